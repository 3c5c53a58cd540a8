// Reads arbitrary text as a barrage pattern, then plays it for a few frames.
#include <cstdint>
#include <string>

#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "src/barrage/BarrageSystem.h"
#include "src/barrage/BulletShowInfoLib.h"
#include "src/barrage/BulletTextureCache.h"

namespace {
// The scene, texture cache and bullet library that the inputs share. It is built once, on the
// first input, so each run pays only for its own pattern.
struct Stage {
    eng::Scene* scene;
    skyjoust::BulletTextureCache* cache;
    skyjoust::BulletShowInfoLib* library;
    Stage() {
        eng::setLogSink([](const std::string&) {});
        // The asset root must be set before the picture and the description below are loaded by
        // relative path.
        eng::FileUtils::getInstance().setAssetRoot(SKYJOUST_SOURCE_DIR "/tests/fixtures/barrage");
        scene = eng::Scene::create();
        eng::Director::getInstance().runWithScene(scene);
        eng::Director::getInstance().mainLoop(1.0f / 60);
        cache = skyjoust::BulletTextureCache::create("res/bullets/bullets.png");
        scene->addChild(cache);
        library = skyjoust::BulletShowInfoLib::creat(
            eng::FileUtils::getInstance().getStringFromFile("res/bullets/bullets.json"));
        scene->addChild(library);
    }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Stage stage;
    eng::Director& director = eng::Director::getInstance();
    auto* system = skyjoust::BarrageSystem::create(stage.cache, stage.library, 2);
    // The pattern is read before the system joins the scene and starts, so the frames that follow
    // play this input.
    system->deserializeBarrage(std::string(reinterpret_cast<const char*>(data), size));
    stage.scene->addChild(system);
    system->startSystem();
    for (int i = 0; i < 8; ++i) director.mainLoop(1.0f / 60);
    system->cleanUp();
    system->removeFromParent();
    // The batches belong to the shared cache and outlive the system, so they are emptied to keep
    // bullets from piling up across inputs.
    stage.cache->getNormalBatch()->removeAllChildren();
    stage.cache->getHighLightBatch()->removeAllChildren();
    // One more frame lets the loop drain the autorelease pool after the removals.
    director.mainLoop(1.0f / 60);
    return 0;
}
