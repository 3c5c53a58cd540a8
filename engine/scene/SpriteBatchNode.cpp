/*
 * Draws a whole tree of sprites that share one texture with a single draw call. Adding a child
 * checks its type and texture and marks the sprite as batched; removing it, or destroying the
 * batch, clears the mark. On each visit the visible sprites are walked in drawing order, their
 * quads are written from the start of a shared vertex buffer, and the filled part goes to the
 * renderer. The index buffer is filled only when capacity grows, since its pattern does not depend
 * on the sprites.
 */
#include "engine/scene/SpriteBatchNode.h"

#include "engine/base/Log.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/Sprite.h"

namespace eng {

SpriteBatchNode* SpriteBatchNode::create(const std::string& imageFile, size_t capacity) {
    return createWithTexture(TextureCache::getInstance().addImage(imageFile), capacity);
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture, size_t capacity) {
    return Factory::create<SpriteBatchNode>(texture, capacity);
}

bool SpriteBatchNode::init(Texture2D* texture, size_t capacity) {
    // A null texture fails here, which also covers an image that create could not load. Later code
    // uses texture_ without testing it.
    if (!texture || !init()) return false;
    texture_ = texture;
    reserveCapacity(capacity == 0 ? kDefaultCapacity : capacity);
    return true;
}

// The base class is destroyed after this body, so the list of children is still whole here.
SpriteBatchNode::~SpriteBatchNode() {
    // The children may outlive us (someone else holds them): they must not point back here.
    for (Node* child : getChildren()) static_cast<Sprite*>(child)->setBatchNode(nullptr);
}

// Capacity is counted in quads and never shrinks. Growing in the middle of a visit is fine, as
// resize keeps the quads already written.
void SpriteBatchNode::reserveCapacity(size_t capacity) {
    if (capacity <= capacity_) return;
    capacity_ = capacity;
    vertices_.resize(capacity * 4);
    size_t old = indices_.size() / 6;
    indices_.resize(capacity * 6);
    // Only the new quads need indices. Each quad owns four vertices in a row, so quad 3 adds 12 to
    // the pattern in kQuadIndices.
    for (size_t q = old; q < capacity; ++q)
        for (size_t k = 0; k < 6; ++k) indices_[q * 6 + k] = static_cast<int>(q * 4) + Renderer::kQuadIndices[k];
}

// This check is what lets the rest of the class cast direct children to Sprite without testing
// them.
Sprite* SpriteBatchNode::acceptable(Node* child) const {
    auto* sprite = dynamic_cast<Sprite*>(child);
    if (!sprite) {
        logOnce("SpriteBatchNode: only sprites can be added to a batch");
        return nullptr;
    }
    return ofThisTexture(sprite) ? sprite : nullptr;
}

// A sprite with no texture yet is let in.
bool SpriteBatchNode::ofThisTexture(const Sprite* sprite) const {
    if (sprite->getTexture() && sprite->getTexture() != texture_.get()) {
        logOnce("SpriteBatchNode: a sprite of another texture cannot join the batch of \"" + texture_->getPath() + "\"");
        return false;
    }
    return true;
}

void SpriteBatchNode::adopted(Sprite* sprite) {
    // Node::addChild has no result to test, so the parent shows whether the child was really
    // taken.
    if (sprite->getParent() != this) return;
    sprite->setBatchNode(this);
}

void SpriteBatchNode::addChild(Node* child, int localZOrder) {
    addChild(child, localZOrder, child ? child->getTag() : INVALID_TAG);
}

void SpriteBatchNode::addChild(Node* child, int localZOrder, int tag) {
    // A child that already has a parent is left where it is, without a log line.
    if (!child || child->getParent()) return;
    Sprite* sprite = acceptable(child);
    if (!sprite) return;
    Node::addChild(child, localZOrder, tag);
    adopted(sprite);
}

// Skips the type check that the Node overloads need, but keeps the one on the texture.
void SpriteBatchNode::addChild(Sprite* sprite, int localZOrder) {
    if (!sprite || sprite->getParent() || !ofThisTexture(sprite)) return;
    Node::addChild(sprite, localZOrder);
    adopted(sprite);
}

void SpriteBatchNode::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!child || child->getParent()) return;
    child->setName(name);
    addChild(child, localZOrder, child->getTag());
}

void SpriteBatchNode::removeChild(Node* child, bool cleanup) {
    if (!child || child->getParent() != this) return;
    // The mark is cleared first because the removal may drop the last reference to the child. The
    // parent test above makes the cast valid.
    static_cast<Sprite*>(child)->setBatchNode(nullptr);
    Node::removeChild(child, cleanup);
}

void SpriteBatchNode::removeAllChildrenWithCleanup(bool cleanup) {
    // Has to come before the removal, after which the children can no longer be reached from here.
    for (Node* child : getChildren()) static_cast<Sprite*>(child)->setBatchNode(nullptr);
    Node::removeAllChildrenWithCleanup(cleanup);
}

// Writes one quad at quadCount_. The texel size is worked out again only when the texture differs
// from the previous sprite's, so a run of sprites with one texture pays for it once.
inline void SpriteBatchNode::appendQuad(const Sprite* sprite, const AffineTransform& world, LastTexture& last) {
    const Size& size = sprite->getTextureRect().size;
    // quadsOf applies the same test; the two must agree, or the counted and the drawn results
    // would differ.
    if (size.width <= 0 || size.height <= 0) return;
    // Nested sprites can outnumber the direct children the buffers were sized for.
    if (quadCount_ == capacity_) reserveCapacity(capacity_ * 2);
    if (sprite->getTexture() != last.texture) {
        last.texture = sprite->getTexture();
        last.texel = TexelSize::of(last.texture);
    }
    // The address is taken after any growth, since resizing may move the buffer.
    sprite->makeQuad(&vertices_[quadCount_ * 4], world, last.texel);
    ++quadCount_;
}

// Writes a sprite and its descendants in drawing order. An invisible sprite hides its whole
// subtree, and a child that is not a sprite is passed over along with everything below it.
void SpriteBatchNode::appendSprite(Sprite* sprite, const AffineTransform& parentTransform, LastTexture& last) {
    if (!sprite->visible_) return;
    const AffineTransform world = parentTransform.concat(sprite->getNodeToParentTransform());
    sprite->sortAllChildren();
    const auto& kids = sprite->getChildrenWithGaps();
    size_t i = 0;
    // Children with a negative z order go behind their parent: with orders -1, 0 and 2, the first
    // is written, then the parent's own quad, then the other two. This relies on the sort just
    // above.
    for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i)
        if (auto* s = dynamic_cast<Sprite*>(kids[i])) appendSprite(s, world, last);
    appendQuad(sprite, world, last);
    for (; i < kids.size(); ++i)
        if (auto* s = dynamic_cast<Sprite*>(kids[i])) appendSprite(s, world, last);
}

// Follows the rules of appendSprite for what is visible, but needs no sorting because order does
// not change a count. A gap in the list is null, which dynamic_cast passes through as null.
size_t SpriteBatchNode::quadsOf(const Sprite* sprite) {
    if (!sprite->visible_) return 0;
    const Size& size = sprite->getTextureRect().size;
    size_t quads = size.width > 0 && size.height > 0 ? 1 : 0;
    for (const Node* kid : sprite->getChildrenWithGaps())
        if (auto* s = dynamic_cast<const Sprite*>(kid)) quads += quadsOf(s);
    return quads;
}

void SpriteBatchNode::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    if (!visible_) return;
    sortAllChildren();
    // Quads are rebuilt on each visit, so a sprite that moved needs no bookkeeping in the batch.
    quadCount_ = 0;
    if (renderer.countsOnly()) {
        // The same call, counted: the quads' order, transforms and vertices matter to no one.
        for (const Node* child : getChildrenWithGaps())
            if (child) quadCount_ += quadsOf(static_cast<const Sprite*>(child));
        // One call however many quads there are, and none for zero, just as the drawing path below
        // does.
        if (quadCount_ > 0) renderer.countDrawCall();
        return;
    }
    // The buffers grow only here: a batch that is never drawn for a renderer reading vertices (headless)
    // holds no room for its sprites.
    const size_t count = getChildrenCount();
    // Takes the larger of double and needed: from 100, a count of 101 gives 200, while 500 gives
    // 500. Nested sprites are not in this count, so appendQuad may grow the buffers again.
    if (count > capacity_) reserveCapacity(capacity_ * 2 > count ? capacity_ * 2 : count);
    AffineTransform world = parentTransform.concat(getNodeToParentTransform());
    LastTexture last;
    const std::vector<Node*>& sprites = getChildrenWithGaps();
    for (size_t i = 0; i < sprites.size(); ++i) {
        auto* sprite = static_cast<Sprite*>(sprites[i]);
        if (!sprite) continue;
        // Most sprites of a batch (every bullet) have no children: their quad is made here, inline.
        if (sprite->getChildrenWithGaps().empty()) {
            if (sprite->visible_) appendQuad(sprite, world.concat(sprite->getNodeToParentTransform()), last);
        } else {
            appendSprite(sprite, world, last);
        }
    }
    if (quadCount_ == 0) return;
    // Only the filled front of the buffers is passed. The batch's texture and blend apply to all
    // the quads; a sprite's own blend function is not used here.
    renderer.drawTriangles(vertices_.data(), quadCount_ * 4, indices_.data(), quadCount_ * 6, texture_.get(), blend_);
}

}  // namespace eng
