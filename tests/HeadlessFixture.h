#pragma once

#include <gtest/gtest.h>

#include "engine/base/Clock.h"
#include "engine/base/Random.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/HeadlessRunner.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "src/barrage/PatternCache.h"

// Fresh engine singletons, a seeded random source, and a running empty scene for every test.
class HeadlessTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Director::destroyInstance();
        eng::SpriteFrameCache::destroyInstance();
        eng::TextureCache::destroyInstance();
        // Patterns and particle files of another test's asset folder.
        skyjoust::PatternCache::destroyInstance();
        eng::ParticleSystem::clearFileCache();
        eng::seedRandom(12345);
        eng::Clock::setFixed(1000.0, 1'700'000'000'000);
        scene = eng::Scene::create();
        eng::Director::getInstance().runWithScene(scene);
        frames(1);  // the scene change happens at the end of a frame
    }
    void TearDown() override {
        eng::Director::destroyInstance();
        eng::Clock::useSystem();
    }
    static void frames(uint64_t n) { eng::HeadlessRunner::run(n); }
    static eng::Director& director() { return eng::Director::getInstance(); }

    eng::Scene* scene = nullptr;
};
