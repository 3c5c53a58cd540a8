// Particle property lists: the reader, then the emitter run for two simulated seconds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/resources/PlistReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::setLogSink([](const std::string&) {});
    eng::ValueMap dict = eng::PlistReader::parse(std::string(reinterpret_cast<const char*>(data), size)).asValueMap();
    // Text that gives no dictionary entries leaves nothing to set an emitter up with, so it goes
    // straight to the clean-up.
    if (!dict.empty()) {
        eng::ParticleSystem* system = eng::ParticleSystem::createWithTotalParticles(1);
        if (system->initWithDictionary(dict, "")) {
            for (int i = 0; i < 120; ++i) system->update(1.0f / 60);
            // The positions are read for the sake of the call alone, after the updates have
            // settled the count.
            for (int i = 0; i < system->getParticleCount(); ++i) system->getParticlePosition(i);
            eng::NullRenderer renderer;
            system->visit(renderer, eng::AffineTransform::IDENTITY);
        }
    }
    // No frame loop runs here, so the pool is emptied by hand.
    eng::AutoreleasePool::getInstance().clear();
    return 0;
}
