/*
 * Sets up a node of the Director's visible size that is positioned by its corner but pivots on its
 * middle.
 */
#include "engine/scene/Layer.h"

#include "engine/scene/Director.h"

namespace eng {

Layer* Layer::create() { return Factory::create<Layer>(); }

bool Layer::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setContentSize(Director::getInstance().getVisibleSize());
    return true;
}

}  // namespace eng
