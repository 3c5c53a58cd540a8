#include "engine/particles/ParticleBatchNode.h"

#include <algorithm>

#include "engine/particles/ParticleSystem.h"

namespace eng {

ParticleBatchNode* ParticleBatchNode::create(const std::string& textureFile, int capacity) {
    auto* batch = new ParticleBatchNode();
    if (batch->init(textureFile, capacity)) {
        batch->autorelease();
        return batch;
    }
    delete batch;
    return nullptr;
}

bool ParticleBatchNode::init(const std::string& textureFile, int capacity) {
    textureFileName_ = textureFile;
    capacity_ = std::clamp(capacity, 1, ParticleSystem::kMaxParticles);
    return true;
}

int ParticleBatchNode::getParticleCount() const {
    int count = 0;
    for (const Node* child : children_)
        if (auto* system = dynamic_cast<const ParticleSystem*>(child)) count += system->getParticleCount();
    return std::min(count, capacity_);
}

}  // namespace eng
