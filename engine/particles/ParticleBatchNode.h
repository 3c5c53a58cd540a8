#pragma once

#include <string>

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
    // Live particles of the child systems, at most the capacity.
    int getParticleCount() const;

protected:
    ParticleBatchNode() = default;

private:
    std::string textureFileName_;
    int capacity_ = kDefaultCapacity;
};

}  // namespace eng
