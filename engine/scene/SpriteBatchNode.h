#pragma once

#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Texture2D.h"
#include "engine/scene/Node.h"

namespace eng {

class Sprite;

// Draws all its sprites, which share its texture, with one call to the renderer, in the order of their
// local z-order then arrival. Only sprites may be added. Its vertex buffer is kept between frames and
// grows, when it is drawn, with the number of sprites, so drawing allocates nothing once the batch has
// reached its size; a batch drawn only for a renderer that counts its calls (or not at all) never grows it.
class SpriteBatchNode : public Node {
public:
    static constexpr size_t kDefaultCapacity = 29;

    static SpriteBatchNode* create(const std::string& imageFile, size_t capacity = kDefaultCapacity);
    static SpriteBatchNode* createWithTexture(Texture2D* texture, size_t capacity = kDefaultCapacity);
    using Node::init;
    bool init(Texture2D* texture, size_t capacity);

    Texture2D* getTexture() const { return texture_.get(); }
    void setTexture(Texture2D* texture) { texture_ = texture; }
    const BlendFunc& getBlendFunc() const { return blend_; }
    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    // How many sprites fit before the buffers grow (when next drawn).
    size_t getCapacity() const { return capacity_; }
    void reserveCapacity(size_t capacity);

    using Node::addChild;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    // A child known to be a sprite (a bullet joining its batch): no cast to find that out.
    void addChild(Sprite* sprite, int localZOrder);
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    void visit(Renderer& renderer, const AffineTransform& parentTransform) override;
    // The vertices of the last frame drawn: four per sprite, in drawing order (not made for a renderer that
    // only counts its calls).
    const Vertex* getVertices() const { return vertices_.data(); }
    size_t getQuadCount() const { return quadCount_; }

protected:
    SpriteBatchNode() = default;
    friend struct Factory;
    ~SpriteBatchNode() override;

private:
    // Refuses what the batch cannot draw: nodes that are no sprites, sprites of another texture.
    Sprite* acceptable(Node* child) const;
    bool ofThisTexture(const Sprite* sprite) const;
    // After Node::addChild: the sprite draws through the batch.
    void adopted(Sprite* sprite);
    // The texture of the sprites met last and its size (a sprite may show none, or another since it joined).
    struct LastTexture {
        const Texture2D* texture = nullptr;
        TexelSize texel;
    };
    void appendSprite(Sprite* sprite, const AffineTransform& parentTransform, LastTexture& last);
    void appendQuad(const Sprite* sprite, const AffineTransform& world, LastTexture& last);
    // The quads a sprite and the sprites below it would add, without their vertices.
    static size_t quadsOf(const Sprite* sprite);

    RefPtr<Texture2D> texture_;
    BlendFunc blend_ = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    size_t capacity_ = 0;
    size_t quadCount_ = 0;
    std::vector<Vertex> vertices_;  // capacity × 4, the first quadCount_ × 4 in use
    std::vector<int> indices_;
};

}  // namespace eng
