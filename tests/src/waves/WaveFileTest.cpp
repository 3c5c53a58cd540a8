/*
 * Checks how a wave's JSON text turns into paths, events, planes and units, and what stands in for
 * values that are absent or of the wrong type. The fixture loads one file, "layout", before its
 * tests, which read it back through the getters. The failure tests make their own WaveFile and
 * give it unreadable files through load, or odd JSON written inline through parse. The numbers
 * expected from "layout" come from that file, so the two have to change together.
 */
#include <gtest/gtest.h>

#include "engine/resources/FileUtils.h"
#include "src/waves/WaveFile.h"

using skyjoust::WaveFile;

namespace {
class WaveFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::FileUtils::getInstance().setAssetRoot(SKYJOUST_FIXTURES "/waves");
        // A fatal failure in SetUp keeps the test body from running, so no test indexes into a
        // wave that was not loaded.
        ASSERT_TRUE(wave.load("layout"));
    }
    WaveFile wave;
};
}  // namespace

TEST_F(WaveFileTest, NonArrayGroupsAreSkippedAndTakeNoNumber) {
    // Asserted rather than expected, because indexing a missing group below would be undefined
    // behaviour.
    ASSERT_EQ(wave.getPaths().size(), 2u);
    EXPECT_EQ(wave.getPaths()[0].size(), 3u);
    ASSERT_EQ(wave.getPaths()[1].size(), 1u);
    EXPECT_FLOAT_EQ(wave.getPaths()[1][0].points[0].x, 1);
}

TEST_F(WaveFileTest, SegmentsKeepUnscaledPointsAndCarryTensionAndEaseRate) {
    const auto& group = wave.getPaths()[0];
    EXPECT_EQ(group[0].points.size(), 2u);
    EXPECT_FLOAT_EQ(group[0].points[0].y, 900);
    EXPECT_FLOAT_EQ(group[0].pathTime, 2);
    EXPECT_EQ(group[0].loop, 3);
    EXPECT_EQ(group[0].easeType, 0);
    EXPECT_FLOAT_EQ(group[0].easeArg, 0);
    // No "tension" of its own: the previous segment's 0.5.
    EXPECT_EQ(group[1].pathType, 1);
    EXPECT_FLOAT_EQ(group[1].tension, 0.5f);
    EXPECT_EQ(group[1].easeType, 2);
    EXPECT_FLOAT_EQ(group[1].easeArg, 1.5f);
    // An integer "easeType" without "easeArg": the previous rate.
    EXPECT_EQ(group[2].pathType, -1);
    EXPECT_EQ(group[2].easeType, 3);
    EXPECT_FLOAT_EQ(group[2].easeArg, 1.5f);
    // A fractional "easeType" counts as absent: both easing fields 0.
    EXPECT_EQ(wave.getPaths()[1][0].easeType, 0);
    EXPECT_FLOAT_EQ(wave.getPaths()[1][0].easeArg, 0);
}

TEST_F(WaveFileTest, EventsUseTheLastRecordOfAnIdAndTheirDefaults) {
    const auto& events = wave.getEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_TRUE(events.at(4).eventData.empty());
    EXPECT_EQ(events.at(4).loop, 1);
    EXPECT_EQ(events.at(4).nextID, -1);
    // Steps without a name or without both argument lists are dropped.
    const auto& steps = events.at(5).eventData;
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].eventName, "stopBullet");
    EXPECT_EQ(steps[0].intArgs, std::vector<int>{0});
    EXPECT_EQ(steps[0].strArgs, std::vector<std::string>{"x"});
    EXPECT_EQ(steps[0].loop, 1);
    EXPECT_FLOAT_EQ(steps[0].eventTimeBefore, 0);
}

TEST_F(WaveFileTest, PlaneRecordsOfAnIdInFileOrder) {
    EXPECT_EQ(wave.startPlanes(), (std::vector<int>{1, 3}));
    auto records = wave.planeRecords(1);
    ASSERT_EQ(records.size(), 2u);
    // Both records carry id 1 and are not sorted by path: path 1 stands before path 0.
    EXPECT_EQ(records[0].pathIndex, 1);
    EXPECT_EQ(records[1].pathIndex, 0);
    EXPECT_TRUE(wave.planeRecords(42).empty());
    ASSERT_EQ(wave.planeRecords(3).size(), 1u);
    EXPECT_TRUE(wave.planeRecords(3)[0].units.empty());

    // The reference points into records, so that vector has to stay alive and unchanged until the
    // last check.
    const auto& plane = records[0];
    EXPECT_EQ(plane.eventIndex, std::vector<int>{5});
    EXPECT_EQ(plane.optionalEvent, (std::map<int, int>{{30, 9}, {60, 8}}));
    EXPECT_EQ(plane.optionalPath.size(), 1u);
    ASSERT_EQ(plane.nextAppear.size(), 1u);
    EXPECT_EQ(plane.nextAppear[0].first, 5);
    EXPECT_FLOAT_EQ(plane.nextAppear[0].second, 2);
    ASSERT_EQ(plane.nextDead.size(), 1u);
    EXPECT_EQ(plane.nextDead[0].first, 6);
}

TEST_F(WaveFileTest, UnitsKeepTheirIndexScaleOnlyWithAFractionAndIntegerDrops) {
    // A copy, so the units do not depend on how long the returned records live.
    const auto units = wave.planeRecords(1)[0].units;
    ASSERT_EQ(units.size(), 2u);  // the unit without a position is dropped
    EXPECT_EQ(units[0].index, 0);
    EXPECT_FALSE(units[0].hasScale);  // "palneScale": 2
    EXPECT_FLOAT_EQ(units[0].scale, 1);
    EXPECT_EQ(units[0].dropID, 3);
    EXPECT_EQ(units[0].gold, 9);
    EXPECT_EQ(units[0].point, 4);
    // The dropped unit still uses up its number: the two left are 0 and 2, not 0 and 1.
    EXPECT_EQ(units[1].index, 2);
    EXPECT_TRUE(units[1].hasScale);
    EXPECT_FLOAT_EQ(units[1].scale, 2.0f);  // "palneScale": 2.0
    EXPECT_FLOAT_EQ(units[1].position.y, 0.5f);
    EXPECT_FALSE(units[1].hasGold);  // 1.5 is no integer
    EXPECT_EQ(units[1].gold, 0);
    EXPECT_EQ(units[1].dropID, -1);
}

TEST(WaveFileFailures, MalformedFilesReadAsAnEmptyWave) {
    eng::FileUtils::getInstance().setAssetRoot(SKYJOUST_FIXTURES "/waves");
    for (const char* name : {"missing", "array", "broken"}) {
        // A new object for each name, so nothing from an earlier load can reach the checks. After
        // a failed load the getters must still answer, with empty lists.
        WaveFile wave;
        EXPECT_FALSE(wave.load(name)) << name;
        EXPECT_TRUE(wave.getPaths().empty()) << name;
        EXPECT_TRUE(wave.startPlanes().empty()) << name;
        EXPECT_TRUE(wave.planeRecords(0).empty()) << name;
    }
}

TEST(WaveFileFailures, WrongTypesReadAsDefaults) {
    struct Case { const char* text; size_t groups; size_t events; };
    const Case cases[] = {
        {R"({"paths": {}, "events": 3})", 0, 0},
        {R"({"paths": [], "events": []})", 0, 0},
        {R"({"paths": [[1, "x", {"pathPoint": 5, "pathType": 1.5}]], "events": [7, {"eventData": {}}]})", 1, 1},
        {R"({"paths": [[{"pathPoint": [[1], "x", [1, 2, 3]]}]]})", 1, 0},
    };
    // Wrong types below the top level do not make parse fail. In the third text the group counts
    // despite its stray number and string, and of the two events the 7 is dropped while the object
    // is kept, hence 1 and 1.
    for (const auto& c : cases) {
        WaveFile wave;
        EXPECT_TRUE(wave.parse(c.text)) << c.text;
        EXPECT_EQ(wave.getPaths().size(), c.groups) << c.text;
        EXPECT_EQ(wave.getEvents().size(), c.events) << c.text;
    }
    WaveFile wave;
    // Bad entries are replaced, not removed, so the ones after them keep their positions. Point
    // [1] gets y 0, [1, 2, 3] gets y 2 with its third number unused, and the start list [1.5, "a",
    // 2] reads as 0, 0, 2.
    wave.parse(R"({"paths": [[{"pathPoint": [[1], "x", [1, 2, 3]], "pathType": 1.5}]], "wave": {"startPalne": [1.5, "a", 2]}})");
    const auto& segment = wave.getPaths()[0][0];
    EXPECT_EQ(segment.pathType, 0);
    ASSERT_EQ(segment.points.size(), 3u);  // a malformed point keeps its place as (0, 0) or what it has
    EXPECT_FLOAT_EQ(segment.points[0].x, 1);
    EXPECT_FLOAT_EQ(segment.points[0].y, 0);
    EXPECT_FLOAT_EQ(segment.points[2].y, 2);
    EXPECT_EQ(wave.startPlanes(), (std::vector<int>{0, 0, 2}));
}
