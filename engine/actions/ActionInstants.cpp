/*
 * Wraps single changes to a node, and plain function calls, as actions that do their work in
 * update and ignore the time passed in. Those with arguments store them in init, and clone builds
 * a fresh action from them.
 */
#include "engine/actions/ActionInstants.h"

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

namespace eng {

Show* Show::create() { return Factory::create<Show>(); }

Show* Show::clone() const { return create(); }

// The opposite action, not a return to the earlier state: reversing Show hides even a node that
// was visible before.
ActionInstant* Show::reverse() const { return Hide::create(); }

void Show::update(float /*t*/) { target_->setVisible(true); }

Hide* Hide::create() { return Factory::create<Hide>(); }

Hide* Hide::clone() const { return create(); }

ActionInstant* Hide::reverse() const { return Show::create(); }

void Hide::update(float /*t*/) { target_->setVisible(false); }

Place* Place::create(const Vec2& position) { return Factory::create<Place>(position); }

bool Place::init(const Vec2& position) {
    position_ = position;
    return true;
}

Place* Place::clone() const { return create(position_); }

void Place::update(float /*t*/) { target_->setPosition(position_); }

RemoveSelf* RemoveSelf::create(bool cleanup) { return Factory::create<RemoveSelf>(cleanup); }

bool RemoveSelf::init(bool cleanup) {
    cleanup_ = cleanup;
    return true;
}

RemoveSelf* RemoveSelf::clone() const { return create(cleanup_); }

// Nothing may use target_ after this call, since removal can release the node.
void RemoveSelf::update(float /*t*/) { target_->removeFromParentAndCleanup(cleanup_); }

CallFunc* CallFunc::create(std::function<void()> function) {
    return Factory::create<CallFunc>(std::move(function));
}

bool CallFunc::init(std::function<void()> function) {
    function_ = std::move(function);
    return true;
}

CallFunc* CallFunc::clone() const { return create(function_); }

// Firing goes through the virtual execute, so a subclass's version is covered by the same guard.
void CallFunc::update(float /*t*/) {
    // The function may stop this action and let the manager release it; stay alive until it returns.
    RefPtr<CallFunc> self(this);
    execute();
}

void CallFunc::execute() {
    // Calling an empty std::function would throw, so an empty one does nothing.
    if (function_) function_();
}

}  // namespace eng
