#pragma once

#include "engine/scene/Node.h"

namespace eng {

// The root of what the Director runs. Its content size is the visible size.
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
};

}  // namespace eng
