/*
 * Checks how bullet kinds are read from a JSON description, how a kind's name format becomes a
 * concrete frame name, and how the texture cache layers and lists bullets. The parsing tests build
 * their own libraries from inline text, while the later ones work on the fixture's library_ and
 * cache_. Frames are looked up by name in the shared SpriteFrameCache, so adding or removing one
 * there changes what a kind and Bullet::createByIndex find.
 */
#include "tests/src/barrage/BarrageFixture.h"

using namespace skyjoust;

using BulletShowInfoLibTest = BarrageTest;

TEST_F(BulletShowInfoLibTest, DuplicateNamesKeepTheirIndexAndTheLaterWinsByName) {
    BulletShowInfoLib* lib = BulletShowInfoLib::creat(
        R"({"bulletsInfo": {"bullets": [["A", 2, "a_%d.png", 0.1], ["B", 1, "b_%02d.png", 0.2], ["A", 3, "c_%d.png", 0.3], 7]}})");
    // The bare 7 describes no kind yet still takes index 3, so the count is 4 and index 4 is the
    // first to give null.
    ASSERT_EQ(lib->getBulletShowInfoCount(), 4u);
    EXPECT_EQ(lib->getBulletShowInfoByIndex(0)->getBulletFrameName(), "a_%d.png");
    EXPECT_EQ(lib->getBulletShowInfoByIndex(2)->getBulletFrameName(), "c_%d.png");
    EXPECT_EQ(lib->getBulletShowInfoByName("A"), lib->getBulletShowInfoByIndex(2));
    EXPECT_EQ(lib->getBulletShowInfoByName("C"), nullptr);
    EXPECT_EQ(lib->getBulletShowInfoByIndex(4), nullptr);
    EXPECT_EQ(lib->getBulletShowInfoByIndex(3)->getBulletName(), "");  // malformed: a default kind
    EXPECT_EQ(lib->getBulletShowInfoByIndex(1)->frameName(1), "b_01.png");
}

TEST_F(BulletShowInfoLibTest, BrokenDescriptionsGiveAnEmptyLibrary) {
    for (const char* text : {"", "{", R"({"other": 1})", R"({"bulletsInfo": {"bullets": []}})", "[1]"}) {
        BulletShowInfoLib* lib = BulletShowInfoLib::creat(text);
        ASSERT_NE(lib, nullptr);
        EXPECT_EQ(lib->getBulletShowInfoCount(), 0u) << text;
    }
}

TEST_F(BulletShowInfoLibTest, FrameNamesTakeOnlyOneIntegerConversion) {
    BulletShowInfo* info = BulletShowInfo::create();
    struct Case { const char* format; const char* name; };
    // The number goes into the first integer conversion only, so "%d_%d" gives "1_%d". "%s" and
    // "%n" stay as plain text, since printf would look for arguments that are not there; "%%"
    // shrinks to one percent sign.
    for (Case c : {Case{"b%d.png", "b1.png"}, {"b%03i.png", "b001.png"}, {"%s%n%d", "%s%n1"}, {"100%%_%d", "100%_1"},
                   {"%d_%d", "1_%d"}, {"plain.png", "plain.png"}, {"end%", "end%"}}) {
        info->setBulletFrameName(c.format);
        EXPECT_EQ(info->frameName(1), c.name) << c.format;
    }
}

// A bullet starts with its kind's kept frame; the kept frame follows what the frame cache holds by that name.
TEST_F(BulletShowInfoLibTest, TheKeptFirstFrameFollowsTheFrameCache) {
    eng::SpriteFrameCache& frames = eng::SpriteFrameCache::getInstance();
    BulletShowInfo* red = library_->getBulletShowInfoByIndex(0);
    eng::SpriteFrame* sheet = red->getFirstFrame();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet, frames.findSpriteFrame(red->frameName(1)));
    EXPECT_EQ(Bullet::createByIndex(cache_, library_, 0)->getSpriteFrame(), sheet);

    // The RefPtr keeps this frame alive while the cache drops it below, so it can be added again
    // under another name.
    eng::RefPtr<eng::SpriteFrame> other(eng::SpriteFrame::createWithTexture(cache_->getTexture(), {0, 0, 4, 4}));
    frames.addSpriteFrame(other.get(), red->frameName(1));
    EXPECT_EQ(red->getFirstFrame(), other.get());
    frames.removeSpriteFrameByName(red->frameName(1));
    EXPECT_EQ(red->getFirstFrame(), nullptr);
    EXPECT_EQ(Bullet::createByIndex(cache_, library_, 0), nullptr);
    frames.addSpriteFrame(other.get(), "other_1.png");
    red->setBulletFrameName("other_%d.png");
    EXPECT_EQ(red->getFirstFrame(), other.get());
    // A new frame cache holds none of the old frames.
    eng::SpriteFrameCache::destroyInstance();
    EXPECT_EQ(red->getFirstFrame(), nullptr);
}

TEST_F(BulletShowInfoLibTest, TextureCacheZOrderAndBullets) {
    EXPECT_EQ(BulletTextureCache::zOrderOf(0, 3), 3);
    EXPECT_EQ(BulletTextureCache::zOrderOf(2, 5), 20005);
    // Each group spans 10000 orders, so 2 and 5 give 20005. This group would pass the int range
    // and is held at the largest int.
    EXPECT_EQ(BulletTextureCache::zOrderOf(4000000000u, 5), 2147483647);
    EXPECT_TRUE(cache_->getHighLightBatch()->getBlendFunc().isAdditive());
    EXPECT_FALSE(cache_->getNormalBatch()->getBlendFunc().isAdditive());
    Bullet* a = Bullet::createByIndex(cache_, library_, 0);
    Bullet* b = Bullet::createByIndex(cache_, library_, 1);
    // The highlighted bullet goes in first, so the order checked below comes from the batches and
    // not from the order of adding.
    cache_->addToHighLight(a, 0, 1);
    cache_->addToNormal(b, 1, 1);
    auto all = cache_->getAllBullets();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all.at(0), b);  // normal batch first
    EXPECT_EQ(all.at(1), a);
}

// The sheet names its picture relative to itself ("bullets.png" beside "res/bullets/bullets.plist").
TEST_F(BulletShowInfoLibTest, ACacheFromAPlistTakesThePictureBesideIt) {
    BulletTextureCache* cache = BulletTextureCache::createWithPlistName("res/bullets/bullets.plist");
    ASSERT_NE(cache, nullptr);
    ASSERT_NE(cache->getTexture(), nullptr);
    EXPECT_EQ(cache->getTexture(), cache_->getTexture());
}
