#pragma once

#include <cstddef>
#include <vector>

namespace eng {

class Action;
class Node;

// Steps every running action once per frame, in the order they were started. Actions of a paused node wait.
// Removal marks the action and the list is compacted after the pass, so an action may stop itself, its
// target's other actions, or destroy its target while it runs.
class ActionManager {
public:
    ActionManager() = default;
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;
    ~ActionManager();

    void update(float dt);

    void addAction(Action* action, Node* target);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    size_t getNumberOfRunningActions() const { return running_; }

private:
    void detach(Action* action);

    std::vector<Action*> actions_;  // retained; null-free except for stopped entries awaiting compaction
    size_t running_ = 0;
    bool hasStopped_ = false;
};

}  // namespace eng
