// Runs arbitrary text as a wave: spawns its planes from the test monsters, flies their paths, plays
// their events and commands for a second, then takes the wave down.
#include <cstdint>
#include <string>

#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "src/barrage/BulletShowInfoLib.h"
#include "src/barrage/BulletTextureCache.h"
#include "src/waves/FightWaveNode.h"
#include "src/waves/WaveDelegate.h"

namespace {
// One Fight serves all inputs: its scene, cache and library are built on the first call and
// reused, so what a wave leaves in them would carry over to the next input. As delegate it reports
// the player as up and at a fixed aim point.
struct Fight : skyjoust::WaveDelegate {
    eng::Scene* scene;
    skyjoust::BulletTextureCache* cache;
    skyjoust::BulletShowInfoLib* library;
    Fight() {
        eng::setLogSink([](const std::string&) {});
        eng::FileUtils::getInstance().setAssetRoot(SKYJOUST_SOURCE_DIR "/tests/fixtures/waves");
        scene = eng::Scene::create();
        eng::Director::getInstance().runWithScene(scene);
        eng::Director::getInstance().mainLoop(1.0f / 60);
        cache = skyjoust::BulletTextureCache::create("res/bullets/bullets.png");
        scene->addChild(cache);
        library = skyjoust::BulletShowInfoLib::creat(
            eng::FileUtils::getInstance().getStringFromFile("res/bullets/bullets.json"));
        scene->addChild(library);
    }
    skyjoust::BulletTextureCache* getEnemyBulletCache() override { return cache; }
    skyjoust::BulletShowInfoLib* getEnemyBulletLib() override { return library; }
    bool isPlayerDown() override { return false; }
    eng::Vec2 getPlayerAimPoint() override { return {240, 100}; }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Fight fight;
    eng::Director& director = eng::Director::getInstance();
    auto* layer = eng::Node::create();
    fight.scene->addChild(layer);
    auto* runner = skyjoust::FightWaveNode::create();
    runner->setWaveDelegate(&fight);
    layer->addChild(runner);
    runner->createWaveInfoWithText(std::string(reinterpret_cast<const char*>(data), size));
    // Plays at most 60 frames, one second, and leaves early once the wave is finished. onTrick
    // follows the 21st frame, so a wave that ends sooner does not see it.
    for (int i = 0; i < 60 && !runner->getWaveFinished(); ++i) {
        director.mainLoop(1.0f / 60);
        if (i == 20) runner->onTrick();
    }
    // Dropping the layer takes the runner with it. The batches hang under the cache, which stays
    // in the shared scene, so they have to be emptied separately.
    layer->removeFromParent();
    fight.cache->getNormalBatch()->removeAllChildren();
    fight.cache->getHighLightBatch()->removeAllChildren();
    // Anything still scheduled runs here, within this input's call and not in the next one's.
    director.mainLoop(1.0f / 60);
    return 0;
}
