#pragma once

#include "engine/scene/Node.h"

namespace eng {

// A full-screen container: its position is its bottom-left corner and its size the visible size.
class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
};

}  // namespace eng
