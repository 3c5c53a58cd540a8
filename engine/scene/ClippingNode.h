#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

namespace eng {

// Shows its children only inside its stencil. The stencil is rectangular: the axis-aligned bounds of
// what a DrawNode stencil drew, or of another node's content rectangle, under the stencil's transform
// (the stencil is placed in this node's space and is not drawn).
class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);

    Node* getStencil() const { return stencil_.get(); }
    void setStencil(Node* stencil);
    // Kept for callers that set them; a rectangle has no alpha to test and is never inverted here.
    float getAlphaThreshold() const { return alphaThreshold_; }
    void setAlphaThreshold(float threshold) { alphaThreshold_ = threshold; }
    bool isInverted() const { return inverted_; }
    void setInverted(bool inverted) { inverted_ = inverted; }

    // The clipping rectangle in the space the transform maps to.
    Rect getClipRect(const AffineTransform& transform) const;

    void onEnter() override;
    void onExit() override;
    void visit(Renderer& renderer, const AffineTransform& parentTransform) override;

protected:
    ClippingNode() = default;
    friend struct Factory;
    using Node::init;
    bool init(Node* stencil);

private:
    RefPtr<Node> stencil_;
    float alphaThreshold_ = 1;
    bool inverted_ = false;
};

}  // namespace eng
