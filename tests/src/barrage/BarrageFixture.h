#pragma once

#include <string>

#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/TextureCache.h"
#include "src/barrage/BarrageSystem.h"
#include "src/barrage/BulletShowInfoLib.h"
#include "src/barrage/BulletTextureCache.h"
#include "src/barrage/Emitter.h"
#include "tests/HeadlessFixture.h"

// A running scene with the enemy bullet sheet of the barrage fixtures: a texture cache and a library
// with the kinds "red", "green" and "blue" (indices 0, 1, 2).
class BarrageTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        eng::FileUtils::getInstance().setAssetRoot(SKYJOUST_FIXTURES "/barrage");
        eng::setLogSink([](const std::string&) {});
        skyjoust::Emitter::resetEmitterZOreder();
        cache_ = skyjoust::BulletTextureCache::create("res/bullets/bullets.png");
        scene->addChild(cache_);
        library_ = skyjoust::BulletShowInfoLib::creat(
            eng::FileUtils::getInstance().getStringFromFile("res/bullets/bullets.json"));
        scene->addChild(library_);
    }
    void TearDown() override {
        eng::setLogSink({});
        HeadlessTest::TearDown();
        eng::SpriteFrameCache::destroyInstance();
        eng::TextureCache::destroyInstance();
        eng::FileUtils::destroyInstance();
    }

    // A system of the given side with the pattern text loaded, added to the scene.
    skyjoust::BarrageSystem* load(const std::string& json, int owner = 2) {
        auto* system = skyjoust::BarrageSystem::create(cache_, library_, owner);
        system->deserializeBarrage(json);
        scene->addChild(system);
        return system;
    }
    // A one-emitter pattern: the emitter array, the bullet array and extra emitter members (",..." JSON).
    static std::string pattern(const std::string& emitterModel, const std::string& bulletModel,
                               const std::string& extra = "", int frameCount = 1000) {
        return R"({"system": {"frameCount": )" + std::to_string(frameCount) + R"(}, "emitter": [{"emitterDataModel": )" +
               emitterModel + R"(, "bulletDataModel": )" + bulletModel + extra + "}]}";
    }
    size_t liveBullets() const {
        return cache_->getNormalBatch()->getChildrenCount() + cache_->getHighLightBatch()->getChildrenCount();
    }

    skyjoust::BulletTextureCache* cache_ = nullptr;
    skyjoust::BulletShowInfoLib* library_ = nullptr;
};

// Emitter model arrays (15 elements): id, begin, end, speed, speed dir, acc, acc dir, radius, offset,
// count, range, period, rotation, x offset, y offset.
inline std::string emitterArray(int begin, int end, int count, double range, double period, double rotation,
                                double radius = 0, double offset = 0) {
    return "[0, " + std::to_string(begin) + ", " + std::to_string(end) + ", 0, 0, 0, 0, " + std::to_string(radius) +
           ", " + std::to_string(offset) + ", " + std::to_string(count) + ", " + std::to_string(range) + ", " +
           std::to_string(period) + ", " + std::to_string(rotation) + ", 0, 0]";
}

// Bullet model arrays (16 elements): life, scale x/y, r, g, b, direction, follows speed, speed, speed dir,
// acc, acc dir, x/y ratio, out-of-screen removal, atomisation.
inline std::string bulletArray(double life, double speed, double acc = 0, double accDir = 0, bool outRemove = false) {
    return "[" + std::to_string(life) + ", 1, 1, 255, 255, 255, 0, true, " + std::to_string(speed) + ", 0, " +
           std::to_string(acc) + ", " + std::to_string(accDir) + ", 1, 1, " + (outRemove ? "true" : "false") +
           ", false]";
}
