#pragma once

#include "engine/armature/ArmatureDataManager.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/TextureCache.h"
#include "src/data/TableManager.h"
#include "tests/HeadlessFixture.h"

// The headless fixture over the shipped content pack (assets/), with every cache that reads it fresh
// before and after each test.
class ShippedAssetsTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        resetContentServices();
        eng::FileUtils::getInstance().setAssetRoot(SKYJOUST_ASSETS);
    }
    void TearDown() override {
        HeadlessTest::TearDown();
        resetContentServices();
    }
    static void resetContentServices() {
        skyjoust::TableManager::destroyInstance();
        eng::ArmatureDataManager::destroyInstance();
        eng::SpriteFrameCache::destroyInstance();
        eng::TextureCache::destroyInstance();
        eng::FileUtils::destroyInstance();
    }
};
