#pragma once

#include "engine/base/Color.h"
#include "engine/base/Rect.h"

namespace eng {

// Where the scene is drawn. Nodes talk to it from their draw(); the Director brackets each frame.
// Coordinates are in design points, y up; the renderer maps them to its pixels.
class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void beginFrame(const Color4B& clearColor) = 0;
    virtual void endFrame() = 0;
    // A translucent rectangle over everything drawn so far (scene fades).
    virtual void fillRect(const Rect& rect, const Color4B& color) = 0;
};

// Draws nothing: the headless default.
class NullRenderer : public Renderer {
public:
    void beginFrame(const Color4B&) override {}
    void endFrame() override {}
    void fillRect(const Rect&, const Color4B&) override {}
};

}  // namespace eng
