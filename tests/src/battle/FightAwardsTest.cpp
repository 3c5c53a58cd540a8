#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/actions/Animate.h"
#include "engine/base/BlockPool.h"
#include "engine/base/Pooled.h"
#include "engine/scene/Sprite.h"
#include "src/barrage/Bullet.h"
#include "src/barrage/BulletTextureCache.h"
#include "src/battle/FightAwardNode.h"
#include "tests/src/battle/AwardsTestSupport.h"

using namespace skyjoust;

using skyjoust::FightAwardNode;
using skyjoust::GoldDrop;

namespace {

std::vector<int> itemsOf(const skyjoust::FightAwards& awards) {
    std::vector<int> ids;
    for (const auto& award : awards.getAwardNodes()) ids.push_back(award->getItemId());
    return ids;
}

}  // namespace

TEST_F(AwardsTest, CoinsBurstByTheGoldFactorAndFallToTheCraft) {
    struct Case {
        int gold;
        float factor;
        int coins;
    };
    // The coins are gold x goldFactor, whole, and never fewer than one.
    const Case cases[] = {{10, 0.6f, 6}, {10, 0.018f, 1}, {3, 0.5f, 1}, {200, 0.1f, 20}};
    AwardsFight* fight = enterAwards(1);
    skyjoust::FightAwards& awards = fight->getAwards();
    for (const Case& c : cases) {
        fight->getState().goldFactor = c.factor;
        int before = awards.getFallingCount();
        size_t icons = fight->getCoinBatch()->getChildrenCount();
        fight->runAction(awards.createGoldDrop(c.gold, unitAt(fight, 1, {240, 600})));
        EXPECT_EQ(awards.getFallingCount() - before, c.coins) << c.gold << " x " << c.factor;
        EXPECT_EQ(fight->getCoinBatch()->getChildrenCount() - icons, static_cast<size_t>(c.coins));
    }
    // Points come at 0.6 of their size and are not counted among the falling coins.
    int before = awards.getFallingCount();
    fight->runAction(awards.createPointDrop(4, unitAt(fight, 1, {100, 600})));
    EXPECT_EQ(awards.getFallingCount(), before);
    EXPECT_FLOAT_EQ(fight->getCoinBatch()->getChildren().back()->getScale(), 0.6f);
    EXPECT_EQ(awards.createGoldDrop(0, 50, {100, 100}), nullptr);  // the shower without gold

    // Every icon bursts out, falls to the craft and is counted once.
    int coins = 6 + 1 + 1 + 20;
    for (int i = 0; i < 60 * 20 && !(awards.getFallingList().empty() && fight->getState().goldCount == coins); ++i)
        frames(1);
    EXPECT_EQ(fight->getState().goldCount, coins);
    EXPECT_EQ(fight->getState().pickedPoints, 4);
    EXPECT_TRUE(awards.getFallingList().empty());
    EXPECT_EQ(awards.getFallingCount(), 0);
}

TEST_F(AwardsTest, ADeadUnitLeavesGoldItemsWhenNoLifeIsLeftAndItsDropRow) {
    AwardsFight* fight = enterAwards(1);
    skyjoust::FightAwards& awards = fight->getAwards();
    fight->getPlayer()->setLives(0);
    awards.createDropAnimation(-1, 3, unitAt(fight, 1, {240, 600}));
    EXPECT_EQ(itemsOf(awards), (std::vector<int>{202, 202, 202}));
    EXPECT_EQ(awards.getFallingCount(), 0);  // no coin bursts
    // Row 2 lists 1, 6, 7 and 5: the ultrasound and the blessing are never dropped.
    fight->getPlayer()->setLives(1);
    awards.createDropAnimation(2, 0, unitAt(fight, 1, {240, 600}));
    EXPECT_EQ(itemsOf(awards), (std::vector<int>{202, 202, 202, 1, 5}));
    for (const auto& award : awards.getAwardNodes()) {
        EXPECT_EQ(award->getParent(), fight);
        EXPECT_EQ(award->getLocalZOrder(), 1000);
        EXPECT_EQ(award->getLastPoint(), eng::Vec2(240, 600));
        EXPECT_EQ(award->getBouncesLeft(), 3);
    }
}

TEST_F(AwardsTest, BouncesAreUsedUpOnlyWhileTheWavesRun) {
    AwardsFight* fight = enterAwards(1);
    skyjoust::FightAwards& awards = fight->getAwards();
    skyjoust::FightState& state = fight->getState();
    FightAwardNode* award = awards.addAward(3, {0, 300});
    award->setCollectable(false);  // its flights cross the craft
    award->setLastPoint({100, 500});
    award->setAngle(static_cast<float>(M_PI / 4));

    state.wavesRunning = false;
    awards.createAwardMoveAngle(award, {0, 300});
    EXPECT_EQ(award->getBouncesLeft(), 3);
    EXPECT_EQ(award->getLastPoint(), eng::Vec2(0, 300));
    // It flies edge to edge for as long as the waves stand still.
    frames(60 * 30);
    EXPECT_EQ(award->getBouncesLeft(), 3);
    ASSERT_EQ(awards.getAwardNodes().size(), 1u);
    eng::Vec2 p = award->getPosition();
    EXPECT_TRUE(p.x >= 0 && p.x <= 480 && p.y >= 0 && p.y <= 800) << p.x << "," << p.y;

    // With the waves running the third edge it reaches is its last.
    state.wavesRunning = true;
    eng::RefPtr<FightAwardNode> held(award);
    std::vector<int> left;
    for (int i = 0; i < 60 * 30 && award->getParent(); ++i) {
        frames(1);
        if (left.empty() || left.back() != award->getBouncesLeft()) left.push_back(award->getBouncesLeft());
    }
    EXPECT_EQ(left, (std::vector<int>{3, 2, 1, 0}));
    EXPECT_EQ(award->getParent(), nullptr);
    EXPECT_TRUE(awards.getAwardNodes().empty());
}

TEST_F(AwardsTest, AHundredCoinsAreCountedATickAndTheRestInTheNext) {
    AwardsFight* fight = enterAwards(1);
    skyjoust::FightAwards& awards = fight->getAwards();
    const eng::Vec2 craft = fight->getPlayer()->getPosition();
    for (int i = 0; i < 150; ++i) {
        eng::Sprite* icon = awards.createDropGoldIcon();
        awards.addIcon(icon, craft + eng::Vec2(10, 10), true);
        GoldDrop drop;
        drop.icon = icon;
        awards.startGoldFall(drop);
    }
    // One far away falls toward the craft, and never past it in y.
    eng::Sprite* far = awards.createDropPointIcon();
    awards.addIcon(far, craft + eng::Vec2(0, 300), false);
    GoldDrop point;
    point.icon = far;
    point.kind = GoldDrop::kPoint;
    awards.startGoldFall(point);

    awards.updateGoldFall(1.0f / 60);
    EXPECT_EQ(fight->getState().goldCount, 100);
    EXPECT_EQ(awards.getFallingList().size(), 51u);
    EXPECT_EQ(awards.getFallingCount(), 50);
    EXPECT_GT(fight->getState().goldSoundCooldown, 0);
    EXPECT_TRUE(fight->isScheduled("playGoldSound"));
    awards.updateGoldFall(1.0f / 60);
    EXPECT_EQ(fight->getState().goldCount, 150);
    ASSERT_EQ(awards.getFallingList().size(), 1u);
    EXPECT_LT(far->getPositionY(), craft.y + 300);
    EXPECT_GE(far->getPositionY(), craft.y);
    // The gold counter shows 150.
    eng::Sprite* digits = fight->getHud().getGoldDigits();
    ASSERT_NE(digits, nullptr);
    EXPECT_FLOAT_EQ(digits->getTextureRect().origin.x, 17);
}

TEST_F(AwardsTest, PickUpsTakeEffectAndTimersEnd) {
    AwardsFight* fight = enterAwards(1);
    skyjoust::FightAwards& awards = fight->getAwards();
    skyjoust::FightState& state = fight->getState();
    PalyerPlane* player = fight->getPlayer();

    // Two black holes: keys 101 and 102, placed within (40..439, 100..699).
    awards.doAwardEfect(5);
    awards.doAwardEfect(5);
    EXPECT_EQ(fight->skills().calls, (std::vector<std::string>{"blackHole101", "blackHole102"}));
    ASSERT_EQ(state.blackHolePositions.size(), 2u);
    for (const auto& [key, at] : state.blackHolePositions) {
        EXPECT_TRUE(at.x >= 40 && at.x < 440 && at.y >= 100 && at.y < 700) << key;
        EXPECT_FLOAT_EQ(state.awardTimers.at(key), 6);
    }
    int shields = player->getShieldCount();
    awards.doAwardEfect(2);
    EXPECT_EQ(player->getShieldCount(), shields + 1);
    awards.doAwardEfect(4);
    EXPECT_TRUE(state.forceFieldOn);
    awards.doAwardEfect(202);  // the coin: no item
    EXPECT_EQ(state.itemCount, 4);
    EXPECT_EQ(state.pointCount, 40);

    // A held time warp takes the next blessing's place; the one after it blesses.
    awards.doAwardEfect(201);
    awards.doAwardEfect(7);
    EXPECT_FALSE(state.blessingActive);
    EXPECT_FALSE(awards.isItem201Held());
    awards.doAwardEfect(7);
    EXPECT_TRUE(state.blessingActive);

    awards.updateAwardEffect(5.9f);
    EXPECT_EQ(state.blackHolePositions.size(), 2u);
    awards.updateAwardEffect(0.2f);
    EXPECT_TRUE(state.blackHolePositions.empty());
    EXPECT_TRUE(state.forceFieldOn);  // 8 s
    awards.updateAwardEffect(2.0f);
    EXPECT_FALSE(state.forceFieldOn);
    EXPECT_TRUE(state.blessingActive);  // 10 s
    awards.updateAwardEffect(2.0f);
    EXPECT_FALSE(state.blessingActive);
    EXPECT_TRUE(state.awardTimers.empty());
}

TEST_F(AwardsTest, TheCraftCollectsWhatItTouchesWhileItLives) {
    AwardsFight* fight = enterAwards(1);
    skyjoust::FightAwards& awards = fight->getAwards();
    PalyerPlane* player = fight->getPlayer();
    const eng::Vec2 craft = player->getPosition();
    FightAwardNode* touching = awards.addAward(3, craft);
    FightAwardNode* held = awards.addAward(3, craft);
    held->setCollectable(false);
    FightAwardNode* away = awards.addAward(3, craft + eng::Vec2(0, 300));
    int tricks = player->getTrickCount();

    player->setLives(0);
    awards.updateAwardCollision();
    EXPECT_EQ(awards.getAwardNodes().size(), 3u);

    player->setLives(1);
    awards.updateAwardCollision();
    EXPECT_EQ(player->getTrickCount(), tricks + 1);
    EXPECT_EQ(touching->getParent(), nullptr);
    EXPECT_EQ(awards.getAwardNodes().size(), 2u);
    EXPECT_EQ(held->getParent(), fight);
    EXPECT_EQ(away->getParent(), fight);
    EXPECT_EQ(fight->skills().calls, (std::vector<std::string>{"receive"}));
}

TEST_F(AwardsTest, BulletsTurnIntoPointsWithinTheRange) {
    AwardsFight* fight = enterAwards(1);
    skyjoust::FightAwards& awards = fight->getAwards();
    skyjoust::BulletTextureCache* cache = fight->getEnemyBulletCache();
    const eng::Vec2 craft = fight->getPlayer()->getPosition();
    auto bulletAt = [&](const eng::Vec2& at) {
        skyjoust::Bullet* b = skyjoust::Bullet::createByIndex(cache, fight->getEnemyBulletLib(), 0);
        b->setPosition(at);
        b->setTexture(cache->getTexture());  // the fixture's two sheets name their frames alike
        EXPECT_TRUE(cache->addToNormal(b, 0, 0));
        return eng::RefPtr<skyjoust::Bullet>(b);
    };
    auto edge = bulletAt(craft + eng::Vec2(0, 200));
    auto inside = bulletAt(craft + eng::Vec2(120, 159.9f));  // 199.9 away
    awards.skillBulletGold(200, 0, 0);
    EXPECT_FALSE(edge->isDestroyed());
    EXPECT_TRUE(inside->isDestroyed());
    ASSERT_EQ(awards.getFallingList().size(), 1u);
    EXPECT_EQ(awards.getFallingList()[0].kind, GoldDrop::kPoint);
    EXPECT_EQ(awards.getFallingCount(), 1);

    // Every bullet, spread over 1.2 s by distance: gold that appears large where the bullet was.
    awards.skillBulletGold(-1, 1.2f, 1);
    EXPECT_FALSE(edge->isDestroyed());
    frames(20);  // 200 of the window's 933 diagonal: after 0.26 s
    EXPECT_TRUE(edge->isDestroyed());
    EXPECT_EQ(awards.getFallingCount(), 2);
    EXPECT_FLOAT_EQ(fight->getCoinBatch()->getChildren().back()->getScale(), 1.8f);
}

TEST_F(AwardsTest, KillsCountByMonsterTypeWithEndlessStatistics) {
    AwardsFight* fight = enterAwards(FightLayer::kEndlessStage);
    skyjoust::FightAwards& awards = fight->getAwards();
    for (int monster : {1, 2, 3, 3, 3, 3, 3, 4}) awards.addKillMonster(unitAt(fight, monster, {240, 500}));
    const skyjoust::FightState& state = fight->getState();
    EXPECT_EQ(state.killCounters, (std::array<int, 3>{1, 1, 6}));
    EXPECT_EQ(state.killCount, 8);
    EXPECT_EQ(state.pointCount, 50 + 70 + 600);
    // 23 for every kill, 24 for every endless kill, 18 at the fifth kill of the third kind, 17 for the boss.
    EXPECT_EQ(luaInt("(function() local n = 0; for _, k in ipairs(stats) do if k == 23 then n = n + 1 end end; return n end)()"), 8);
    EXPECT_EQ(luaInt("(function() local n = 0; for _, k in ipairs(stats) do if k == 18 then n = n + 1 end end; return n end)()"), 1);
    EXPECT_EQ(luaInt("(function() for _, k in ipairs(stats) do if k == 17 then return 1 end end; return 0 end)()"), 1);
}

TEST_F(AwardsTest, TimersStandStillWhileTheBossWarningPlays) {
    AwardsFight* fight = enterAwards(1);
    skyjoust::FightAwards& awards = fight->getAwards();
    awards.doAwardEfect(4);
    fight->createBossAppr();
    ASSERT_TRUE(fight->isBossWarningPlaying());
    awards.updateAwardEffect(20);
    EXPECT_TRUE(fight->getState().forceFieldOn);
    frames(6 * 60);  // the warning is over
    ASSERT_FALSE(fight->isBossWarningPlaying());
    awards.updateAwardEffect(20);
    EXPECT_FALSE(fight->getState().forceFieldOn);
}

TEST_F(AwardsTest, FourAttackUpsFillTheFuriousGaugeAndItsEndDropsThemAgain) {
    AwardsFight* fight = enterAwards(1);
    skyjoust::FightAwards& awards = fight->getAwards();
    skyjoust::FightState& state = fight->getState();
    skyjoust::FightSkills& skills = fight->getSkills();
    PalyerPlane* player = fight->getPlayer();
    ASSERT_EQ(player->getAttackUpsLocked(), 0);  // level 1 of 5
    const float furious = player->getDragon()->getFuriousTime();
    ASSERT_GT(furious, 0);
    for (int i = 0; i < 4; ++i) awards.doAwardEfect(1);
    EXPECT_TRUE(player->isFuriousMode());
    EXPECT_FLOAT_EQ(state.furiousDuration, furious);

    // The gauge grows at 500 a second to its full 204; then the furious state runs and the gauge drains.
    awards.updateAwardEffect(0.2f);
    EXPECT_FLOAT_EQ(skills.getFuriousShown(), 100);
    awards.updateAwardEffect(0.3f);
    EXPECT_FLOAT_EQ(state.furiousTimeLeft, furious);
    EXPECT_FLOAT_EQ(state.awardTimers.at(8), furious);
    awards.updateAwardEffect(furious / 2);
    EXPECT_NEAR(skills.getFuriousShown(), 102, 1e-3);
    EXPECT_TRUE(player->isFuriousMode());

    // Its end takes the levels back; the three gained beyond the first fly off as attack pick-ups.
    awards.updateAwardEffect(furious);
    EXPECT_FALSE(player->isFuriousMode());
    EXPECT_EQ(player->getAttackUps(), 0);
    EXPECT_FLOAT_EQ(skills.getFuriousShown(), 0);
    ASSERT_EQ(itemsOf(awards), (std::vector<int>{1, 1, 1}));
    for (const auto& award : awards.getAwardNodes()) EXPECT_FALSE(award->isCollectable());
    frames(60);  // out beside the craft, then off to the edges: collectable on the way
    for (const auto& award : awards.getAwardNodes()) EXPECT_TRUE(award->isCollectable());
}

// Endless mode makes room before its first frame for the largest burst of score points its waves hold, and
// keeps it: a burst of that size takes no new slab from the pools of a point's icon, loop and flight. A
// fight that bursts no points (any stage but endless mode, its waves' points as they may be) keeps none.
TEST_F(AwardsTest, EndlessModeKeepsRoomForItsLargestBurst) {
    // Stage 1 and endless mode fly the one wave, whose largest unit bursts into 300 points.
    eng::FileUtils::getInstance().setSearchPaths({SKYJOUST_FIXTURES "/burst", SKYJOUST_FIXTURES "/awards"});
    TableManager::destroyInstance();
    const eng::BlockPool* pools[] = {&eng::PoolOf<eng::Pooled<eng::Sprite>>::pool(),
                                     &eng::PoolOf<eng::Pooled<eng::Animate>>::pool(),
                                     &eng::PoolOf<eng::Pooled<eng::Sequence>>::pool(),
                                     &eng::PoolOf<eng::Pooled<eng::MoveTo>>::pool()};
    auto slabBytes = [&] {
        std::vector<size_t> bytes;
        for (const eng::BlockPool* pool : pools) bytes.push_back(pool->getReservedBytes());
        return bytes;
    };

    AwardsFight* fight = enterAwards(FightLayer::kEndlessStage);
    for (const eng::BlockPool* pool : pools) EXPECT_GE(pool->getReservedBlocks(), 300u);
    const std::vector<size_t> before = slabBytes();
    fight->runAction(fight->getAwards().createPointDrop(300, unitAt(fight, 4, {240, 500})));
    frames(2);
    EXPECT_EQ(eng::PoolOf<eng::Pooled<eng::Sprite>>::pool().getLiveCount(), 300u);
    EXPECT_EQ(slabBytes(), before);

    enterAwards(1);
    frames(1);  // the endless fight is gone
    for (const eng::BlockPool* pool : pools) EXPECT_EQ(pool->getReservedBlocks(), 0u);
}
