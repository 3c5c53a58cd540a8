#include "engine/actions/ActionManager.h"

#include "engine/actions/Action.h"
#include "engine/scene/Node.h"

namespace eng {

ActionManager::~ActionManager() { removeAllActions(); }

void ActionManager::addAction(Action* action, Node* target) {
    if (!action || !target) return;
    if (action->attached_) return;  // already running
    action->startWithTarget(target);
    action->attached_ = true;
    // Append to the target's list so look-ups by tag find the oldest first.
    Action** link = &target->rare().firstAction;
    while (*link) link = &(*link)->nextForTarget_;
    *link = action;
    ++running_;
    if (action->queued_) return;  // detached earlier this frame and still in the list
    action->retain();
    action->queued_ = true;
    actions_.push_back(action);
}

void ActionManager::detach(Action* action) {
    if (!action->attached_) return;
    Node* target = action->originalTarget_;
    if (target && target->rare_) {
        for (Action** link = &target->rare_->firstAction; *link; link = &(*link)->nextForTarget_) {
            if (*link == action) {
                *link = action->nextForTarget_;
                break;
            }
        }
    }
    action->nextForTarget_ = nullptr;
    action->attached_ = false;
    action->stop();
    action->stopped_ = true;
    --running_;
    hasStopped_ = true;
}

void ActionManager::update(float dt) {
    const size_t count = actions_.size();
    // The list only grows during the pass, unless removeAllActions() empties it.
    for (size_t i = 0; i < count && i < actions_.size(); ++i) {
        Action* action = actions_[i];
        if (!action->attached_) continue;
        Node* target = action->originalTarget_;
        if (target->paused_) continue;
        // Keep the target alive while its action runs: a callback may remove or release it.
        target->retain();
        action->step(dt);
        if (action->attached_ && action->isDone()) detach(action);
        target->release();
    }
    if (hasStopped_) {
        hasStopped_ = false;
        size_t out = 0;
        for (size_t i = 0; i < actions_.size(); ++i) {
            Action* action = actions_[i];
            if (!action->attached_) {
                action->queued_ = false;
                action->release();
                continue;
            }
            actions_[out++] = action;
        }
        actions_.resize(out);
    }
}

void ActionManager::removeAction(Action* action) {
    if (action) detach(action);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    if (!target) return;
    while (Action* first = target->firstAction()) detach(first);
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (!target) return;
    for (Action* a = target->firstAction(); a; a = a->nextForTarget_) {
        if (a->tag_ == tag) {
            detach(a);
            return;
        }
    }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    if (!target) return;
    for (Action* a = target->firstAction(); a;) {
        Action* next = a->nextForTarget_;
        if (a->tag_ == tag) detach(a);
        a = next;
    }
}

void ActionManager::removeAllActions() {
    // Detach everything before releasing anything: a released action may free a node (TargetedAction
    // holds one) whose other actions come later in the list.
    for (Action* action : actions_) {
        if (!action->attached_) continue;
        action->originalTarget_->rare_->firstAction = nullptr;  // an attached action's target has the block
        action->nextForTarget_ = nullptr;
        action->attached_ = false;
        action->stop();
        action->stopped_ = true;
    }
    std::vector<Action*> old;
    old.swap(actions_);
    running_ = 0;
    hasStopped_ = false;
    for (Action* action : old) {
        action->queued_ = false;
        action->release();
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (!target) return nullptr;
    for (Action* a = target->firstAction(); a; a = a->nextForTarget_)
        if (a->tag_ == tag) return a;
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    size_t n = 0;
    if (target)
        for (Action* a = target->firstAction(); a; a = a->nextForTarget_) ++n;
    return n;
}

}  // namespace eng
