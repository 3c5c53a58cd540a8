#include <cmath>
#include <memory>
#include <string>

#include "engine/render/SdlRenderer.h"
#include "engine/resources/Image.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Label.h"
#include "src/battle/FightCollisions.h"
#include "src/battle/FightCounters.h"
#include "src/battle/FightOverlay.h"
#include "src/waves/EnemyPlane.h"
#include "src/waves/EnemySprite.h"
#include "src/waves/FightWaveNode.h"
#include "tests/src/battle/FightTestSupport.h"

using namespace skyjoust;

namespace {

class FightOverlayTest : public FightTest {
protected:
    void TearDown() override {
        FightOverlay::setShown(false);
        FightOverlay::forgetLastFrame();
        director().setRenderer(nullptr);
        FightTest::TearDown();
        renderer.reset();
    }
    static FightOverlay* overlayOf(FightLayer* fight) {
        return dynamic_cast<FightOverlay*>(fight->getChildByName(FightOverlay::kName));
    }
    // The colour under design point (x, y) of the last frame drawn (one pixel a point, y up).
    eng::Color4B pixelAt(float x, float y) const {
        eng::Image frame;
        if (!renderer->readPixels(frame)) return {};
        return frame.getPixel(static_cast<int>(x), 799 - static_cast<int>(y));
    }
    static bool is(const eng::Color4B& pixel, const eng::Color4F& color) {
        auto near = [](uint8_t got, float want) { return std::abs(got - want * 255) <= 3; };
        return near(pixel.r, color.r) && near(pixel.g, color.g) && near(pixel.b, color.b);
    }

    std::unique_ptr<eng::SdlRenderer> renderer;
};

}  // namespace

TEST_F(FightOverlayTest, ShownItFollowsTheRunningFightAndEveryNewOne) {
    FightLayer* fight = enterFight(3);
    ASSERT_NE(fight, nullptr);
    EXPECT_EQ(overlayOf(fight), nullptr);
    FightOverlay::setShown(true);
    ASSERT_NE(overlayOf(fight), nullptr);
    const size_t children = fight->getChildrenCount();
    FightOverlay::setShown(true);  // one is enough
    FightOverlay::attachTo(*fight);
    EXPECT_EQ(fight->getChildrenCount(), children);
    FightOverlay::setShown(false);
    frames(1);
    EXPECT_EQ(overlayOf(fight), nullptr);

    FightOverlay::setShown(true);
    FightLayer* next = enterFight(1);
    ASSERT_NE(next, nullptr);
    ASSERT_NE(next, fight);
    EXPECT_NE(overlayOf(next), nullptr);
}

TEST_F(FightOverlayTest, TheBoxOutlinesLieWhereTheCollisionPassesTestTheEnemies) {
    renderer = eng::SdlRenderer::createOffscreen(480, 800, eng::Size(480, 800));
    ASSERT_NE(renderer, nullptr);
    director().setRenderer(renderer.get());
    FightOverlay::setShown(true);
    // Stage 3: one plane standing at (0, 0) with two units of monster "m" at (240, 600) and (100, 600), each
    // shifted by its bip bone (5, 10); its one hit bone, 20 × 20, sits on the unit's position.
    FightLayer* fight = enterFight(3);
    ASSERT_NE(fight, nullptr);
    frames(70);  // the entry, then the wave
    ASSERT_EQ(fight->getActiveWaves().count(1), 1u);
    const auto& planes = fight->getActiveWaves().at(1)->getPlanes();
    ASSERT_EQ(planes.size(), 1u);
    EnemySprite* unit = planes.begin()->second->getUnit(0);
    ASSERT_NE(unit, nullptr);
    ASSERT_EQ(unit->getBodyBones().size(), 1u);
    const eng::Rect box{225, 580, 20, 20};
    EXPECT_EQ(unit->getBoneBox(*unit->getBodyBones()[0]).origin, box.origin);

    // The pass hits a bullet just inside the box and not one just outside.
    float y = 0;
    EXPECT_TRUE(unit->isCollison({box.getMinX(), box.getMinY(), 1, 1}, &y, false));
    EXPECT_TRUE(unit->isCollison({box.getMaxX() - 1, box.getMaxY() - 1, 1, 1}, &y, false));
    EXPECT_FALSE(unit->isCollison({box.getMinX() - 2, box.getMidY(), 1, 1}, &y, false));
    EXPECT_FALSE(unit->isCollison({box.getMidX(), box.getMaxY() + 1, 1, 1}, &y, false));

    // The outline is drawn on those very edges, and nothing of it just outside or inside them.
    const float midX = box.getMidX(), midY = box.getMidY();
    for (auto [x, yy] : {std::pair{box.getMinX(), midY}, {box.getMaxX() - 1, midY}, {midX, box.getMinY()},
                         {midX, box.getMaxY() - 1}})
        EXPECT_TRUE(is(pixelAt(x, yy), FightOverlay::kHitBoxColor)) << x << "," << yy;
    for (auto [x, yy] : {std::pair{box.getMinX() - 2, midY}, {box.getMinX() + 2, midY}, {midX, box.getMaxY() + 1},
                         {midX, box.getMaxY() - 3}})
        EXPECT_FALSE(is(pixelAt(x, yy), FightOverlay::kHitBoxColor)) << x << "," << yy;
    // The second unit's box too.
    EXPECT_TRUE(is(pixelAt(85, 590), FightOverlay::kHitBoxColor));
    const std::string text = FightOverlay::describe(*fight, {70, -1, FightCounters::of(fight)});
    EXPECT_NE(text.find("enemies: 2\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nwave 1 target: "), std::string::npos) << text;
    EXPECT_NE(text.find(" s, 1 plane"), std::string::npos) << text;

    // A moving hazard: the rectangle it hurts the craft with.
    eng::Node* hazard = eng::Node::create();
    hazard->setContentSize({30, 12});
    hazard->setPosition(300, 400);
    fight->addChild(hazard);
    fight->addHarmfulParticle(hazard);
    frames(1);
    const eng::Rect hurts = FightCollisions::harmfulRect(*hazard);
    EXPECT_TRUE(is(pixelAt(hurts.getMinX(), hurts.getMidY()), FightOverlay::kHazardColor));
    EXPECT_TRUE(is(pixelAt(hurts.getMaxX() - 1, hurts.getMidY()), FightOverlay::kHazardColor));
    EXPECT_FALSE(is(pixelAt(hurts.getMinX() - 2, hurts.getMidY()), FightOverlay::kHazardColor));

    // The craft's hit area: the rectangle the enemy bullets are tested against.
    const eng::Rect area = fight->getPlayer()->getCollisonRect();
    ASSERT_GT(area.size.width, 2);
    EXPECT_TRUE(is(pixelAt(area.getMinX(), area.getMidY()), FightOverlay::kHitAreaColor));
    EXPECT_FALSE(is(pixelAt(area.getMinX() - 2, area.getMidY()), FightOverlay::kHitAreaColor));
}

TEST_F(FightOverlayTest, TheTextNamesTheCountersTheWavesAndTheirTimers) {
    // Stage 1: wave 1 at the beginning, 2 half a second after its end, 3 a second after its start.
    FightLayer* fight = enterFight(1);
    ASSERT_NE(fight, nullptr);
    FightCounters counters;
    counters.enemyBullets = 12;
    counters.playerBullets = 3;
    counters.enemies = 2;
    counters.drawCalls = 40;
    const std::string before = FightOverlay::describe(*fight, {9, 1.5, counters});
    EXPECT_NE(before.find("frame 9  1.50 ms  40 draw calls\nbullets: 12 enemy, 3 player\nenemies: 2\nfight "), std::string::npos)
        << before;
    EXPECT_NE(before.find("next 1 first: when the waves begin\n"
                          "next 2 after_end: 0.5 s after the end of 1\n"
                          "next 3 after_start: 1.0 s after the start of 1"),
              std::string::npos)
        << before;

    frames(70);  // the entry; wave 1 (no planes) began and ended: waves 2 and 3 count down
    const std::string after = FightOverlay::describe(*fight, {79, -1, counters});
    EXPECT_EQ(after.rfind("frame 79  40 draw calls\n", 0), 0u) << after;
    EXPECT_EQ(after.find("next 1"), std::string::npos) << after;
    EXPECT_NE(after.find("next 2 after_end: in 0."), std::string::npos) << after;
    EXPECT_NE(after.find("next 3 after_start: in 0."), std::string::npos) << after;
}
