/*
 * Makes the three kinds of event listener through Factory; the touch and keyboard ones start with
 * empty callbacks for the caller to fill in, while a custom one gets its event name and callback
 * at creation.
 */
#include "engine/events/EventListener.h"

namespace eng {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    return Factory::create<EventListenerTouchOneByOne>();
}

EventListenerKeyboard* EventListenerKeyboard::create() { return Factory::create<EventListenerKeyboard>(); }

EventListenerCustom* EventListenerCustom::create(const std::string& eventName,
                                                 std::function<void(EventCustom*)> callback) {
    return Factory::create<EventListenerCustom>(eventName, std::move(callback));
}

bool EventListenerCustom::init(const std::string& eventName, std::function<void(EventCustom*)> callback) {
    eventName_ = eventName;
    callback_ = std::move(callback);
    return true;
}

}  // namespace eng
