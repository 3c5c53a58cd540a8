#include "engine/scene/Layer.h"

#include "engine/scene/Director.h"

namespace eng {

Layer* Layer::create() {
    auto* layer = new Layer();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool Layer::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setContentSize(Director::getInstance().getVisibleSize());
    return true;
}

}  // namespace eng
