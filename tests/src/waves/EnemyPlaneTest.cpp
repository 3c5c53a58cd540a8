/*
 * Plays enemy planes in a running scene and checks their paths, events, health thresholds and
 * deaths. A test parses a small WaveFile, builds a plane from monster numbers, starts a path or
 * event animation and then advances the scene by frames or seconds. Results are read from the
 * plane itself and from the records kept by the runner and the fight. An event runs only if its id
 * was put into the plane's event states before createEventAnimation is called.
 */
#include <cmath>

#include "engine/actions/Actions.h"
#include "src/waves/EllipseBy.h"
#include "src/waves/WaveFile.h"
#include "tests/src/waves/WaveTestSupport.h"

using skyjoust::EnemyPlane;
using skyjoust::EventMap;
using skyjoust::WaveFile;

TEST_F(WaveTest, EllipseStartsAtItsAngleAndTurnsTheWayAsked) {
    struct Case { float angle; bool ccw; eng::Vec2 start; float dxSign; };
    const Case cases[] = {
        {90, false, {100, 250}, +1},  // top of the ellipse, clockwise: moves right
        {90, true, {100, 250}, -1},
        {0, false, {130, 200}, -1},   // right end, clockwise: moves down and left
    };
    for (const auto& c : cases) {
        auto* node = eng::Node::create();
        scene->addChild(node);
        // Centre (100, 200), half-width 30, half-height 50. The angle counts from the right end,
        // so 90 starts at (100, 200 + 50) and 0 at (100 + 30, 200).
        node->runAction(skyjoust::EllipseBy::create(1, {100, 200, 30, 50}, c.angle, c.ccw));
        frames(1);
        eng::Vec2 first = node->getPosition();
        // The first frame already moved it 1/60 of the way: 6 degrees.
        EXPECT_NEAR(first.x, c.start.x, 6);
        // Six degrees shift y by at most 50 * sin 6, about 5.2, so a tolerance of 6 covers the
        // first step.
        EXPECT_NEAR(first.y, c.start.y, 6);
        frames(5);
        // Multiplying by the expected sign lets one comparison serve both directions.
        EXPECT_GT((node->getPosition().x - first.x) * c.dxSign, 0);
        // 66 frames in total, past the 60 of one turn, so the action has ended and holds its last
        // position.
        frames(60);
        EXPECT_NEAR(node->getPosition().x, c.start.x, 0.01);  // one full revolution
        EXPECT_NEAR(node->getPosition().y, c.start.y, 0.01);
    }
}

TEST_F(WaveTest, SegmentsPlayTheirLoopsThenThePlaneIsRemoved) {
    WaveFile wave;
    wave.parse(R"({"paths": [[{"pathType": -1, "pathTime": 0.5, "loop": 3},
                              {"pathType": 0, "pathTime": 0.5, "pathPoint": [[0, 0], [100, 300]]}]]})");
    EnemyPlane* plane = makePlane({1});
    plane->createPathAnimation(wave.getPaths());
    // The first segment plays three times, 1.5 s in all, and the second once for 0.5 s. At 0.6 s
    // the second play is on, at 1.6 s the second segment, and at 2.15 s the path is over.
    seconds(0.6f);
    EXPECT_EQ(plane->getSegmentIndex(), 0);
    EXPECT_EQ(plane->getSegmentRepeat(), 1);
    seconds(1.0f);
    EXPECT_EQ(plane->getSegmentIndex(), 1);
    EXPECT_TRUE(runner.removed.empty());
    seconds(0.55f);
    ASSERT_EQ(runner.removed.size(), 1u);
    EXPECT_NEAR(plane->getPosition().x, 100, 0.01);
    EXPECT_NEAR(plane->getPosition().y, 300, 0.01);
}

TEST_F(WaveTest, ABossPlaneWaitsThreeSecondsOnEveryPlayOfTheFirstSegment) {
    WaveFile wave;
    wave.parse(R"({"paths": [[{"pathType": -1, "pathTime": 0.5, "loop": 2}]]})");
    EnemyPlane* plane = makePlane({3});
    plane->createPathAnimation(wave.getPaths());
    // Each play lasts 3 + 0.5 s. The checks at 3.4 and 3.6 s surround the end of the first play,
    // those at 6.8 and 7.2 s the end of the second.
    seconds(3.4f);
    EXPECT_EQ(plane->getSegmentRepeat(), 0);
    seconds(0.2f);
    EXPECT_EQ(plane->getSegmentRepeat(), 1);
    seconds(3.2f);
    EXPECT_TRUE(runner.removed.empty());
    seconds(0.4f);
    EXPECT_EQ(runner.removed.size(), 1u);
}

TEST_F(WaveTest, AnInvalidPathIndexLeavesThePlaneWhereItIs) {
    WaveFile wave;
    wave.parse(R"({"paths": [[{"pathType": 0, "pathTime": 0.1, "pathPoint": [[1, 1]]}]]})");
    EnemyPlane* plane = makePlane({1});
    plane->setPosition(eng::Vec2(7, 8));
    // The file has one path, so only index 0 is valid. An invalid index starts no path, and so no
    // path end removes the plane.
    for (int index : {-1, 1, 100}) {
        plane->setPathIndex(index);
        plane->createPathAnimation(wave.getPaths());
        seconds(0.5f);
        EXPECT_EQ(plane->getPosition(), eng::Vec2(7, 8));
    }
    EXPECT_TRUE(runner.removed.empty());
}

TEST_F(WaveTest, EventsPlayTheirStepsAndPassesThenHandOver) {
    WaveFile wave;
    wave.parse(R"({"events": [
        {"eventID": 4, "loop": 2, "nextID": 5, "eventData": [
            {"eventName": "a", "eventTimeAfter": 0.1, "eventArgs": [[], []]},
            {"eventName": "b", "eventTimeBefore": 0.1, "eventArgs": [[], []]}]},
        {"eventID": 5, "eventData": [{"eventName": "c", "eventArgs": [[], []], "loop": 2}]},
        {"eventID": 6, "eventData": []}]})");
    EnemyPlane* plane = makePlane({1});
    // This entry marks event 4 as started. Without it the call below would do nothing, as the end
    // of this test shows.
    plane->getEventStates()[4] = {};
    plane->createEventAnimation(wave.getEvents(), 4, false);
    seconds(1);
    // Event 4 makes two passes of a and b, 0.2 s apart within a pass, then hands over to event 5,
    // whose single step repeats twice. The state is erased only when the chain has no further
    // event.
    EXPECT_EQ(runner.commands, (std::vector<std::string>{"a", "b", "a", "b", "c", "c"}));
    EXPECT_TRUE(plane->getEventStates().empty());

    // No steps, no follow-up: ends at its first call.
    plane->getEventStates()[6] = {};
    plane->createEventAnimation(wave.getEvents(), 6, false);
    EXPECT_TRUE(plane->getEventStates().empty());
    // Not started: nothing runs.
    plane->createEventAnimation(wave.getEvents(), 4, false);
    seconds(0.5f);
    EXPECT_EQ(runner.commands.size(), 6u);
}

TEST_F(WaveTest, TheBossEventMakesBossesHittableAfterOneSecond) {
    EnemyPlane* plane = makePlane({3, 1});
    auto* boss = plane->getUnit(0);
    boss->setHittable(false);
    plane->getEventStates()[EnemyPlane::bossEventId] = {};
    // An empty map is enough: the boss event needs no steps from the wave file.
    plane->createEventAnimation(EventMap(), EnemyPlane::bossEventId, false);
    seconds(0.9f);
    EXPECT_FALSE(boss->getHittable());
    seconds(0.2f);
    EXPECT_TRUE(boss->getHittable());
    EXPECT_TRUE(boss->areBossBarsVisible());
    EXPECT_EQ(fight.bossAppearances, 1);
    EXPECT_TRUE(plane->getEventStates().empty());
}

TEST_F(WaveTest, HealthThresholdsFireOnceInAscendingOrderOnlyForUnitZero) {
    WaveFile wave;
    wave.parse(R"({"events": [
        {"eventID": 7, "eventData": [{"eventName": "seven", "eventArgs": [[], []]}, {"eventName": "seven", "eventArgs": [[], []]}]},
        {"eventID": 8, "eventData": [{"eventName": "eight", "eventArgs": [[], []]}, {"eventName": "eight", "eventArgs": [[], []]}]}]})");
    EnemyPlane* plane = makePlane({1, 1});
    plane->getHpThresholds() = {{30, 7}, {60, 8}};
    // 10 is below both thresholds, yet unit 1 triggers nothing and uses none of them up.
    plane->getUnit(1)->setHP(10);
    plane->checkOptionalEvent(1, wave.getEvents());
    EXPECT_EQ(plane->getHpThresholds().size(), 2u);

    // 25 is below 30 and 60, so one check fires both events, the lower threshold first, and
    // removes both entries.
    plane->getUnit(0)->setHP(25);
    plane->checkOptionalEvent(0, wave.getEvents());
    EXPECT_TRUE(plane->getHpThresholds().empty());
    seconds(0.5f);
    // Both fire their first step; only the last one fired keeps running.
    EXPECT_EQ(runner.commands, (std::vector<std::string>{"seven", "eight", "eight"}));
    plane->checkOptionalEvent(0, wave.getEvents());
    seconds(0.2f);
    EXPECT_EQ(runner.commands.size(), 3u);
}

TEST_F(WaveTest, DeadUnitsLeaveThePlaneWhichFinishesAfterItsSpawnLists) {
    EnemyPlane* plane = makePlane({1, 5});
    // Plane 6 is due half a second after the last unit is gone. While this entry exists the plane
    // must not count as finished, or its follower would be lost.
    plane->getNextDead().emplace_back(6, 0.5f);
    plane->getUnit(0)->setDropID(3);
    plane->getUnit(0)->setHP(0);
    frames(1);
    EXPECT_EQ(plane->getUnitMap().size(), 1u);
    EXPECT_EQ(fight.drops, std::vector<int>{3});
    EXPECT_EQ(fight.kills, 1);
    plane->getUnit(1)->onHit(-1, -1, eng::Vec2(), 1, 0);  // the trick: an ordinary unit dies
    frames(1);
    EXPECT_EQ(fight.blasts, 1);  // type 4 blows up
    EXPECT_TRUE(plane->getAllUnitsGone());
    EXPECT_FALSE(plane->getPlaneFinished());
    seconds(0.6f);
    // The delay has run out but the entry stays, since taking it off the list is the runner's
    // part. The clear below stands in for that.
    EXPECT_LE(plane->getNextDead()[0].second, 0);
    plane->getNextDead().clear();  // the runner spawns it and drops the entry
    frames(1);
    EXPECT_TRUE(plane->getPlaneFinished());
    seconds(2);  // the death flights end and the units are gone
    EXPECT_EQ(fight.traceResets >= 2, true);
}

TEST_F(WaveTest, EventsWithoutStepsHandingOverInARingDoNotRecurseWithoutEnd) {
    WaveFile wave;
    wave.parse(R"({"events": [{"eventID": 1, "nextID": 2, "eventData": []},
                              {"eventID": 2, "nextID": 1, "eventData": []}]})");
    EnemyPlane* plane = makePlane({1});
    plane->getEventStates()[1] = {};
    plane->createEventAnimation(wave.getEvents(), 1, false);
    frames(3);
    // The ring goes on a few hand-overs a frame; the plane can still be cleaned up.
    EXPECT_EQ(plane->getEventStates().size(), 1u);
    plane->cleanUp();
    frames(1);
}
