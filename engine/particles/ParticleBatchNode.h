#pragma once

#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Texture2D.h"

#include "engine/scene/Node.h"

namespace eng {

class ParticleSystem;

// Draws the particle systems added to it with one texture, in one batch. Systems keep simulating
// themselves; the batch only gathers their quads, up to its capacity of particles.
class ParticleBatchNode : public Node {
public:
    static constexpr int kDefaultCapacity = 500;

    static ParticleBatchNode* create(const std::string& textureFile, int capacity = kDefaultCapacity);
    using Node::init;
    bool init(const std::string& textureFile, int capacity);

    const std::string& getTextureFileName() const { return textureFileName_; }
    int getCapacity() const { return capacity_; }
    Texture2D* getTexture() const { return texture_.get(); }
    const BlendFunc& getBlendFunc() const { return blend_; }
    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    // Live particles of the child systems, at most the capacity.
    int getParticleCount() const;

    // Child systems hand over their quads while the batch is visited; the batch draws them in one call.
    void visit(Renderer& renderer, const AffineTransform& parentTransform) override;
    void collect(const ParticleSystem* system, const AffineTransform& transform);

protected:
    ParticleBatchNode() = default;
    friend struct Factory;

private:
    std::string textureFileName_;
    RefPtr<Texture2D> texture_;
    BlendFunc blend_ = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    int capacity_ = kDefaultCapacity;
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
    // Set while the batch is visited for a renderer that only counts: the systems' quads are counted, not made.
    bool counting_ = false;
    size_t countedQuads_ = 0;
};

}  // namespace eng
