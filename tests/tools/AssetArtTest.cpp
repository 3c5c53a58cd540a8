// The generated art, read the way the game reads it: sheets whose frames lie inside their pictures, bullet
// cores and hit areas bright enough for the pixel collision test, and the frame names the game asks for.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/Image.h"
#include "engine/resources/PlistReader.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/TextureCache.h"
#include "tests/HeadlessFixture.h"

using namespace eng;

namespace {

// The pixel collision test's acceptance of a pixel.
bool collisionCounts(const Color4B& c) {
    // Brightness is weighted by how strongly the eye sees each channel, so a saturated colour can
    // fail: pure red (255, 0, 0) reaches only about 76 and pure green about 150, while yellow
    // (255, 255, 0) reaches about 226 and counts. Alpha must be at least 101.
    return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b >= 155 && c.a > 100;
}

// Points the engine at the game's real assets instead of test fixtures, so a failure here means
// that the art and the names or sizes expected of it have drifted apart.
class AssetArtTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        FileUtils::getInstance().setAssetRoot(SKYJOUST_ASSETS);
    }
    void TearDown() override {
        // The caches are singletons that outlive a test; dropping them here keeps sheets and
        // textures from leaking into the next one.
        SpriteFrameCache::destroyInstance();
        TextureCache::destroyInstance();
        FileUtils::destroyInstance();
        HeadlessTest::TearDown();
    }

    static ValueMap frames(const std::string& plist) {
        ValueMap root = PlistReader::readDictionary(plist);
        return root["frames"].asValueMap();
    }
    // Gives the picture's name as the sheet's metadata has it, without a folder: "resources00.png"
    // for res/ui/resources.plist. A caller that opens the picture has to put the folder in front.
    static std::string texture(const std::string& plist) {
        ValueMap root = PlistReader::readDictionary(plist);
        ValueMap meta = root["metadata"].asValueMap();
        return meta["textureFileName"].asString();
    }
    // Counts the pixels of r that the collision test would accept. The right and bottom edges are
    // exclusive, so x 10 with width 3 covers columns 10, 11 and 12. The loops do not clip, so r
    // has to lie inside the picture.
    static int countingPixels(const Image& img, const Rect& r) {
        int n = 0;
        for (int y = static_cast<int>(r.origin.y); y < r.origin.y + r.size.height; ++y)
            for (int x = static_cast<int>(r.origin.x); x < r.origin.x + r.size.width; ++x)
                n += collisionCounts(img.getPixel(x, y));
        return n;
    }
};

TEST_F(AssetArtTest, EverySheetFrameLiesInsideItsPicture) {
    for (const char* plist : {"res/bullets/bullets.plist", "res/bullets/self_plane_bullets.plist", "res/ui/resources.plist",
                              "res/ui/battle_golden_coin.plist", "res/animation/plane/fly_dragon/dragon_101.plist",
                              "res/animation/plane/monster/boss_hydra.plist", "res/animation/effect/bomb/explosion.plist"}) {
        // Keeps everything up to and including the last slash, "res/ui/" for a sheet in res/ui,
        // because the picture lies beside its sheet.
        std::string folder = std::string(plist).substr(0, std::string(plist).rfind('/') + 1);
        RefPtr<Image> img(Image::create(folder + texture(plist)));
        ASSERT_TRUE(img) << plist;
        ValueMap f = frames(plist);
        // Without this check a sheet that yields no frames would pass, as the loop below would
        // have nothing to test.
        EXPECT_GT(f.size(), 0u) << plist;
        for (auto& [name, v] : f) {
            ValueMap frame = v.asValueMap();
            Rect r = SpriteFrameCache::parseRect(frame["frame"].asString());
            Size s = SpriteFrameCache::parseSize(frame["sourceSize"].asString());
            EXPECT_GE(r.origin.x, 0) << name;
            EXPECT_GE(r.origin.y, 0) << name;
            // Equality is allowed because the sum is one past the last column: a frame at x 90
            // with width 10 ends at column 99 of a picture 100 wide.
            EXPECT_LE(r.origin.x + r.size.width, img->getWidth()) << name;
            EXPECT_LE(r.origin.y + r.size.height, img->getHeight()) << name;
            EXPECT_EQ(r.size.width, s.width) << name;
            // Unrotated frames keep their width and height as they lie on the sheet, which the
            // bounds checks above take for granted.
            EXPECT_FALSE(frame["rotated"].asBool()) << name;
        }
    }
}

TEST_F(AssetArtTest, EnemyBulletsHaveBrightCoresAndFitTheCollisionBuffer) {
    RefPtr<Image> sheet(Image::create("res/bullets/bullets.png"));
    ASSERT_TRUE(sheet);
    for (auto& [name, v] : frames("res/bullets/bullets.plist")) {
        ValueMap frame = v.asValueMap();
        Rect r = SpriteFrameCache::parseRect(frame["frame"].asString());
        // The collision scratch buffer covers overlaps of at most 100 x 100 pixels.
        EXPECT_LE(r.size.width, 100) << name;
        EXPECT_LE(r.size.height, 100) << name;
        // rfind with position 0 matches only at the start of the name. The sheet also holds frames
        // that are not bullets, such as "emit_effect.png"; they must fit the size limit but need
        // no bright core.
        if (name.rfind("bullet_", 0) == 0) {
            EXPECT_GT(countingPixels(*sheet, r), 0) << name;
        }
    }
}

TEST_F(AssetArtTest, ABulletHitsWithItsCoreWhateverItsColour) {
    RefPtr<Image> sheet(Image::create("res/bullets/bullets.png"));
    ASSERT_TRUE(sheet);
    ValueMap all = frames("res/bullets/bullets.plist");
    auto hitPixels = [&](const std::string& name) {
        ValueMap frame = all[name].asValueMap();
        return countingPixels(*sheet, SpriteFrameCache::parseRect(frame["frame"].asString()));
    };
    // Compared as the radius of a disc of the same area: the soft rim of the core may add a pixel, no more.
    auto radius = [](int pixels) { return std::sqrt(pixels / 3.14159); };
    for (const char* shape : {"round_small", "round", "round_big", "rice", "needle", "star", "orb"}) {
        // Red is the measure for the other colours of a shape. If red has 100 counting pixels its
        // radius is about 5.64; a colour with 120 has 6.18 and passes, one with 150 has 6.91 and
        // fails.
        double red = radius(hitPixels(std::string("bullet_") + shape + "_red_1.png"));
        // Takes at least 4 counting pixels, as 3 give a radius of about 0.98. It also stops a
        // shape with no core in any colour from passing because all its radii are equally zero.
        EXPECT_GT(red, 1.0) << shape;
        for (const char* colour : {"orange", "yellow", "green", "cyan", "blue", "purple", "pink", "white"})
            EXPECT_NEAR(radius(hitPixels(std::string("bullet_") + shape + "_" + colour + "_1.png")), red, 1.0)
                << shape << " " << colour;
    }
}

TEST_F(AssetArtTest, EveryDragonHasAHitAreaAndThreeMarkerFrames) {
    ValueMap bulletFrames = frames("res/bullets/bullets.plist");
    char buf[64];
    for (int id = 101; id <= 105; ++id) {
        std::snprintf(buf, sizeof buf, "res/collison/collison_%d_0.png", id);
        RefPtr<Image> img(Image::create(buf));
        ASSERT_TRUE(img) << buf;
        // The limit is on the area, the same 10000 pixels as a 100 x 100 overlap, and not on each
        // side.
        EXPECT_LE(img->getWidth() * img->getHeight(), 10000) << buf;
        int bright = countingPixels(*img, Rect(0, 0, img->getWidth(), img->getHeight()));
        EXPECT_GT(bright, 20) << buf;
        // The rim of the picture stays clear, so the hit area is smaller than the picture.
        for (int x = 0; x < img->getWidth(); ++x) EXPECT_FALSE(collisionCounts(img->getPixel(x, 0))) << buf;
        // The hit area is a picture of its own, numbered 0, while markers 1 to 3 are frames of the
        // bullet sheet. buf is reused for their names, so from here on a failure message names the
        // marker.
        for (int f = 1; f <= 3; ++f) {
            std::snprintf(buf, sizeof buf, "collison_%d_%d.png", id, f);
            EXPECT_EQ(bulletFrames.count(buf), 1u) << buf;
        }
    }
}

TEST_F(AssetArtTest, TheFightFindsItsNamedFrames) {
    ValueMap hud = frames("res/ui/resources.plist");
    for (const char* name : {"battle_field_button_pause_normal.png", "battle_field_texture_life_icon.png", "fight_furious_bg.png",
                             "icon_super_defence.png", "fight_shield_lab.png", "fight_shield_auto.png",
                             "common_use_texture_pop_up_view_title_icon_bg.png", "icon_clear.png", "fight_trick_lab.png",
                             "common_use_button_shop_icon_normal.png", "common_use_texture_golden_coin.png", "score_6.png",
                             "guild_finger_img.png", "fight_item_item_bg.png", "bar_boss_bg.png",
                             "battle_field_texture_blood_bar_boss.png", "common_use_texture_lv.png",
                             "common_use_texture_max.png", "common_use_texture_furious.png"})
        EXPECT_EQ(hud.count(name), 1u) << name;
    EXPECT_EQ(texture("res/ui/resources.plist"), "resources00.png");
    ValueMap coins = frames("res/ui/battle_golden_coin.plist");
    // The numbers start at 1 and have no leading zeros, "glod_1.png" to "glod_16.png", and the
    // spelling has to match the sheet exactly.
    for (int i = 1; i <= 16; ++i) EXPECT_EQ(coins.count("glod_" + std::to_string(i) + ".png"), 1u) << i;
    for (int i = 1; i <= 8; ++i) EXPECT_EQ(coins.count("battle_point_score_" + std::to_string(i) + ".png"), 1u) << i;
    EXPECT_EQ(frames("res/bullets/bullets.plist").count("emit_effect.png"), 1u);
    // The picture's extension cannot be derived from the sheet's name: this one is a .jpg, whereas
    // the picture of res/ui/resources.plist is a .png.
    EXPECT_EQ(texture("res/bullets/self_plane_bullets.plist"), "self_plane_bullets.jpg");
}

TEST_F(AssetArtTest, TheEngineLoadsBothBulletSheetsWithTheirPictures) {
    auto& cache = SpriteFrameCache::getInstance();
    // Both sheets go into the one shared cache before any lookup, so a frame is found by its name
    // alone, whichever sheet it came from.
    cache.addSpriteFramesWithFile("res/bullets/bullets.plist");
    cache.addSpriteFramesWithFile("res/bullets/self_plane_bullets.plist");
    for (const char* name : {"bullet_round_red_1.png", "collison_101_1.png", "player_bolt_red_1.png"}) {
        SpriteFrame* f = cache.findSpriteFrame(name);
        ASSERT_NE(f, nullptr) << name;
        EXPECT_NE(f->getTexture(), nullptr) << name;
    }
}

TEST_F(AssetArtTest, DigitStripsHaveTheCellsTheHudCuts) {
    struct Strip {
        const char* file;
        int width, height;
    };
    // Ten cells of 17 x 21 for gold and score; the level atlas holds "0".."9" and ":" in 13 x 19 cells.
    for (Strip s : {Strip{"res/ui/fight_gold_num.png", 170, 21}, Strip{"res/ui/fight_point_num.png", 170, 21},
                    Strip{"res/ui/label_atlas_level_number.png", 143, 19}}) {
        // The widths are whole numbers of cells: 10 x 17 = 170, and 11 x 13 = 143, where ":" is
        // the eleventh cell because it follows "9" in ASCII. A strip even one pixel off would no
        // longer divide into these cells.
        RefPtr<Image> img(Image::create(s.file));
        ASSERT_TRUE(img) << s.file;
        EXPECT_EQ(img->getWidth(), s.width) << s.file;
        EXPECT_EQ(img->getHeight(), s.height) << s.file;
    }
    RefPtr<Image> bg(Image::create("res/bg.jpg"));
    ASSERT_TRUE(bg);
    EXPECT_EQ(bg->getWidth(), 480);
    EXPECT_EQ(bg->getHeight(), 1024);
}

}  // namespace
