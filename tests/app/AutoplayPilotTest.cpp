#include <gtest/gtest.h>

#include <cmath>

#include "app/AutoplayDriver.h"
#include "app/PilotDialogPolicy.h"
#include "app/PilotPlanner.h"
#include "src/battle/FightCollisions.h"
#include "tests/src/battle/FightTestSupport.h"

namespace skyjoust {
namespace {

// A craft low on a 480 x 800 screen with a 6 x 6 bright core in a 20 x 20 collision rectangle.
PilotView openSky() {
    PilotView view;
    view.craft = {240, 150};
    view.bulletHalf = {3, 3};
    view.bodyHalf = {10, 10};
    view.bounds = eng::Rect(16, 16, 448, 480);
    return view;
}

bool touches(const PilotView& view, const PilotThreat& bullet) {
    const eng::Vec2 core = view.craft + view.bulletOffset;
    const float dx = std::max(std::abs(bullet.position.x - core.x) - view.bulletHalf.x, 0.0f);
    const float dy = std::max(std::abs(bullet.position.y - core.y) - view.bulletHalf.y, 0.0f);
    return std::sqrt(dx * dx + dy * dy) < bullet.half.x;
}

// Flies the plan frame by frame, the threats on their lines; false as soon as a bullet touches the core.
bool fliesClear(PilotView view, int frames) {
    PilotPlanner planner;
    for (int f = 0; f < frames; ++f) {
        view.craft += planner.plan(view).step;
        for (PilotThreat& threat : view.threats) {
            threat.position += threat.velocity;
            if (!threat.body && touches(view, threat)) return false;
        }
    }
    return true;
}

TEST(PilotPlannerTest, ABulletStraightAtTheCraftIsDodged) {
    PilotView view = openSky();
    view.threats.push_back({{240, 330}, {0, -8}, {6, 6}, false});
    PilotPlanner planner;
    const PilotPlan& plan = planner.plan(view);
    EXPECT_LE(plan.standingHit, PilotPlanner::kLookAhead);  // it would hit a craft that stayed
    EXPECT_EQ(plan.firstHit, PilotPlanner::kClear);
    EXPECT_GT(std::abs(plan.step.x), 0.0f);  // aside, not back along the bullet's line
    EXPECT_TRUE(fliesClear(view, 40));
}

TEST(PilotPlannerTest, AFanOfBulletsIsSlippedThroughAndTheWallIsKeptOff) {
    // Five bullets fanning down at the craft, which sits near the left edge: it gets through without a touch.
    PilotView view = openSky();
    view.craft = {60, 150};
    for (int i = -2; i <= 2; ++i) {
        const float a = (270.0f + 12.0f * static_cast<float>(i)) * 3.14159265f / 180.0f;
        view.threats.push_back({{60, 400}, {6 * std::cos(a), 6 * std::sin(a)}, {5, 5}, false});
    }
    EXPECT_TRUE(fliesClear(view, 60));
}

TEST(PilotPlannerTest, WithNothingComingTheCraftGoesForItsGoalAndStaysInBounds) {
    PilotView view = openSky();
    view.hasGoal = true;
    view.goal = {400, 150};
    view.goalWeight = 0.1f;
    PilotPlanner planner;
    EXPECT_NEAR(planner.plan(view).step.x, PilotPlanner::kSpeed, 0.01f);
    view.goal = {600, 900};  // beyond the bounds: it heads for the nearest corner of them, no further
    for (int f = 0; f < 200; ++f) view.craft += planner.plan(view).step;
    EXPECT_LE(view.craft.x, view.bounds.getMaxX() + 0.01f);
    EXPECT_LE(view.craft.y, view.bounds.getMaxY() + 0.01f);
}

TEST(PilotPlannerTest, ABodyInThePathIsNeverFlownInto) {
    // An enemy's body (30 x 30) sits between the craft and its goal, then drifts down at it.
    PilotView view = openSky();
    view.hasGoal = true;
    view.goal = {240, 300};
    view.goalWeight = 0.1f;
    view.threats.push_back({{240, 220}, {0, -1}, {15, 15}, true});
    PilotPlanner planner;
    for (int f = 0; f < 120; ++f) {
        view.craft += planner.plan(view).step;
        PilotThreat& body = view.threats[0];
        body.position += body.velocity;
        const bool apart = std::abs(body.position.x - view.craft.x) >= body.half.x + view.bodyHalf.x ||
                           std::abs(body.position.y - view.craft.y) >= body.half.y + view.bodyHalf.y;
        ASSERT_TRUE(apart) << "frame " << f;
    }
}

// A ring of bullets closing in on the craft from every side: no reachable spot is safe.
PilotView encircled() {
    PilotView view = openSky();
    for (int i = 0; i < 24; ++i) {
        const float a = 2 * 3.14159265f * static_cast<float>(i) / 24;
        const eng::Vec2 out{std::cos(a), std::sin(a)};
        view.threats.push_back({view.craft + out * 40, out * -6, {6, 6}, false});
    }
    return view;
}

TEST(PilotDefenceTest, NoSafeSpotRaisesAShieldOrTheSkillAndDensityCallsTheTrick) {
    PilotPlanner planner;
    const PilotPlan cornered = planner.plan(encircled());
    ASSERT_LE(cornered.firstHit, AutoplayDriver::kUnavoidable);
    PilotPlan clear;
    clear.firstHit = PilotPlanner::kClear;
    PilotPlan dense = clear;
    dense.dense = AutoplayDriver::kTrickDense;

    using D = AutoplayDriver::Defence;
    struct Case {
        const char* what;
        const PilotPlan& plan;
        AutoplayDriver::Means means;
        D expected;
    } cases[] = {
        {"cornered with shields", cornered, {true, false, 2, true}, D::SHIELD},
        {"cornered with the skill ready", cornered, {true, true, 2, true}, D::SKILL},
        {"cornered without shields", cornered, {true, false, 0, true}, D::TRICK},
        {"cornered with nothing", cornered, {true, false, 0, false}, D::NONE},
        {"cornered behind a shield already", cornered, {false, true, 2, true}, D::NONE},
        {"a clear path", clear, {true, true, 2, true}, D::NONE},
        {"a dense screen", dense, {true, false, 2, true}, D::TRICK},
        {"a dense screen, the skill ready", dense, {true, true, 2, true}, D::SKILL},
    };
    for (const Case& c : cases) EXPECT_EQ(AutoplayDriver::chooseDefence(c.plan, c.means), c.expected) << c.what;
}

TEST(PilotDialogPolicyTest, RevivesOnceAFightThenDeclinesAndBuysNothing) {
    PilotDialogPolicy policy;
    EXPECT_TRUE(policy.answer("revival"));
    EXPECT_FALSE(policy.answer("revival"));
    EXPECT_FALSE(policy.answer("purchase"));
    EXPECT_TRUE(policy.answer("pause"));
    EXPECT_TRUE(policy.answer("question"));
    EXPECT_TRUE(policy.answer("notice"));
    EXPECT_FALSE(policy.answer("something new"));
    policy.newFight();
    EXPECT_TRUE(policy.answer("revival"));
}

// The battle fixtures' fight, with the shipped dialog panel for the revival offer: under autoplay it waits
// for a tap, and the pilot taps it.
class AutoplayPilotFightTest : public FightTest {
protected:
    void SetUp() override {
        FightTest::SetUp();
        CppToLua::registerScriptFunctions(stack());
        lua("package.path = '" SKYJOUST_ASSETS "/scripts/?.lua;' .. package.path");
        lua("g_AppOptions = {headless = true, autoplay = true}");
        lua("function createFightUILayer(layer, stage, node)"
            "  menus = menus + 1"
            "  require('ui.dialog').open('Fly again?', 'revival', function(yes)"
            "    CppToLua:onBtnBuyLife(yes and 1 or 0) CppToLua:continueFight(layer, yes and 1 or 0) end) end");
    }
    void fly(int n) {
        for (int i = 0; i < n; ++i) {
            pilot.beforeFrame(0);
            frames(1);
        }
    }
    // The craft's last life is lost and the offer waits for its answer.
    void loseLastLife(FightLayer& fight) {
        fight.getPlayer()->setLives(1);
        fight.getPlayer()->setHitProtected(false);
        fight.getCollisions().hitPalyerPlane();
        frames(40);  // the death animation, then the offer
        ASSERT_EQ(luaInt("menus"), menusSeen + 1);
        ++menusSeen;
    }
    AutoplayDriver pilot;
    int menusSeen = 0;
};

TEST_F(AutoplayPilotFightTest, TheRevivalOfferIsTakenOnceThenDeclined) {
    FightLayer* fight = enterFight(1);
    ASSERT_NE(fight, nullptr);
    fly(90);  // the entry
    loseLastLife(*fight);
    EXPECT_FALSE(fight->getState().wavesRunning);
    fly(2);
    EXPECT_EQ(fight->getPlayer()->getLives(), fight->getPlayer()->getMaxLives());
    EXPECT_EQ(luaInt("results"), 0);

    fly(60 * 6);  // the flight in and its protection
    loseLastLife(*fight);
    fly(3);
    EXPECT_EQ(luaInt("results"), 1);  // declined: the loss record
    EXPECT_EQ(luaInt("result.result == nil and 1 or 0"), 1);
    EXPECT_EQ(luaInt("result.livesLost"), 2);
}

TEST_F(AutoplayPilotFightTest, MovingHazardsAreSeenAsBodies) {
    FightLayer* fight = enterFight(1);
    ASSERT_NE(fight, nullptr);
    fly(90);
    // A 30 x 30 hazard a little above the craft.
    eng::Node* hazard = eng::Node::create();
    hazard->setContentSize({30, 30});
    hazard->setAnchorPoint({0.5f, 0.5f});
    hazard->setPosition(fight->getPlayer()->getCollisonRect().getMidX(), fight->getPlayer()->getPositionY() + 80);
    fight->addChild(hazard);
    fight->getCollisions().addHarmfulParticle(hazard);
    fly(1);
    const eng::Rect box = FightCollisions::harmfulRect(*hazard);
    bool seen = false;
    for (const PilotThreat& threat : pilot.getView().threats)
        seen = seen || (threat.body && threat.position == eng::Vec2{box.getMidX(), box.getMidY()} &&
                        threat.half == eng::Vec2{15, 15});
    EXPECT_TRUE(seen);
}

}  // namespace
}  // namespace skyjoust
