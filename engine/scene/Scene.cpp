#include "engine/scene/Scene.h"

#include "engine/scene/Director.h"

namespace eng {

Scene* Scene::create() { return Factory::create<Scene>(); }

bool Scene::init() {
    // Sizes the scene to the Director's visible area, with a middle anchor that is ignored for
    // positioning.
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setContentSize(Director::getInstance().getVisibleSize());
    return true;
}

}  // namespace eng
