/*
 * Gathers the quads of child particle systems into one vertex array and draws them in a single
 * call. During a visit each child system's draw finds this node as its parent and calls collect,
 * which appends quads until the capacity is reached. The index array is built once in init and
 * reused by every draw.
 */
#include "engine/particles/ParticleBatchNode.h"

#include <algorithm>

#include "engine/particles/ParticleSystem.h"
#include "engine/resources/TextureCache.h"

namespace eng {

ParticleBatchNode* ParticleBatchNode::create(const std::string& textureFile, int capacity) {
    return Factory::create<ParticleBatchNode>(textureFile, capacity);
}

bool ParticleBatchNode::init(const std::string& textureFile, int capacity) {
    textureFileName_ = textureFile;
    capacity_ = std::clamp(capacity, 1, ParticleSystem::kMaxParticles);
    texture_ = TextureCache::getInstance().addImage(textureFile);
    vertices_.reserve(static_cast<size_t>(capacity_) * 4);
    indices_.resize(static_cast<size_t>(capacity_) * 6);
    // Quad q owns vertices 4q to 4q+3 and indices 6q to 6q+5, so quad 2 uses vertices from 8 and
    // indices from 12.
    for (size_t q = 0; q < static_cast<size_t>(capacity_); ++q)
        for (size_t k = 0; k < 6; ++k) indices_[q * 6 + k] = static_cast<int>(q * 4) + Renderer::kQuadIndices[k];
    return true;
}

int ParticleBatchNode::getParticleCount() const {
    int count = 0;
    for (const Node* child : getChildren())
        if (auto* system = dynamic_cast<const ParticleSystem*>(child)) count += system->getParticleCount();
    return std::min(count, capacity_);
}

void ParticleBatchNode::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    if (!visible_) return;
    // Emptied before the children are visited, since collect appends to it.
    vertices_.clear();
    counting_ = renderer.countsOnly();
    countedQuads_ = 0;
    Node::visit(renderer, parentTransform);
    if (counting_) {
        counting_ = false;
        if (countedQuads_ > 0) renderer.countDrawCall();
        return;
    }
    if (vertices_.empty()) return;
    renderer.drawTriangles(vertices_.data(), vertices_.size(), indices_.data(), vertices_.size() / 4 * 6, texture_.get(),
                           blend_);
}

void ParticleBatchNode::collect(const ParticleSystem* system, const AffineTransform& transform) {
    if (counting_) {
        // A quad for every live particle, as far as there is room.
        const auto live = static_cast<size_t>(system->getParticleCount());
        // The sum never passes the capacity, so the subtraction cannot wrap: with capacity 500 and
        // 450 counted, 100 live particles add 50.
        countedQuads_ += std::min(live, static_cast<size_t>(capacity_) - countedQuads_);
        return;
    }
    size_t room = static_cast<size_t>(capacity_) - vertices_.size() / 4;
    system->appendQuads(vertices_, transform, room, texture_.get());
}

}  // namespace eng
