// Armature files: the reader, then every armature built and every movement played for a while.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::setLogSink([](const std::string&) {});
    std::string text(reinterpret_cast<const char*>(data), size);
    eng::ArmatureDataManager::FileContents contents;
    std::string error;
    // Parsing here yields the armature names and skips text that does not parse. The manager is
    // then given the same text, so that create() can find each armature by name.
    if (eng::ArmatureDataManager::parse(text, contents, error)) {
        auto& manager = eng::ArmatureDataManager::getInstance();
        manager.addArmatureFileText("fuzz.ExportJson", text);
        for (const eng::ArmatureData& data : contents.armatures) {
            eng::Armature* armature = eng::Armature::create(data.name);
            if (!armature) continue;
            armature->getAnimation()->setFrameEventCallFunc([](eng::Bone*, const std::string&, int, int) {});
            armature->getBoundingBox();
            // The caps bound the time per input: at most 8 movements of 40 steps, each movement
            // running 40/7, or about 5.7, simulated seconds.
            for (int m = 0; m < armature->getAnimation()->getMovementCount() && m < 8; ++m) {
                armature->getAnimation()->playWithIndex(m);
                for (int i = 0; i < 40; ++i) armature->update(1.0f / 7);
            }
        }
        // The manager outlives this call, so its data is dropped to keep one input's armatures out
        // of the next.
        eng::ArmatureDataManager::destroyInstance();
    }
    eng::AutoreleasePool::getInstance().clear();
    return 0;
}
