/*
 * Runs the linter over asset trees, some sound and some holding planted faults, and compares the
 * text lines it returns with expected ones. The lint() helper of the fixture covers one run: it
 * drops the file singleton, builds a linter on a folder, runs it and hands back the fault list.
 * Most long lists are matched by the start of a line, while the wave loop and bag tests need the
 * whole line. The engine singletons are shared by the whole process, so TearDown destroys them
 * between tests. One test writes its own small tree into the temp folder instead of reading a
 * fixture.
 */
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/SpriteFrameCache.h"
#include "src/data/FileKeys.h"
#include "tools/lint/Lint.h"

namespace skyjoust {

namespace {

class LintTest : public ::testing::Test {
protected:
    // The sink drops each message, so the faults planted in the fixtures do not fill the test
    // output.
    void SetUp() override { eng::setLogSink([](const std::string&) {}); }
    // The singletons and the FileKeys state outlive a test object; left alone, files or frames
    // loaded from one asset tree could still be found while the next test lints another.
    void TearDown() override {
        eng::setLogSink({});
        FileKeys::reset();
        eng::ArmatureDataManager::destroyInstance();
        eng::SpriteFrameCache::destroyInstance();
        eng::FileUtils::destroyInstance();
    }
    // FileUtils is destroyed before the linter is built, so a second call with another folder does
    // not start from the instance the first one used. run() has to come before faults(), and the
    // list is returned by value because the linter dies with this call.
    static std::vector<std::string> lint(const std::string& dir) {
        eng::FileUtils::destroyInstance();
        skyjoust::Lint l(dir);
        l.run();
        return l.faults();
    }
};

// Each fault becomes a failure of its own, so a single run shows the complete list and not just
// the first entry.
TEST_F(LintTest, ShippedAssetsHaveNoFault) {
    const std::vector<std::string> faults = lint(SKYJOUST_ASSETS);
    for (const std::string& f : faults) ADD_FAILURE() << f;
}

// Expected lines are matched as prefixes and extra faults are tolerated. Adding a fault to the
// fixture therefore does not break this test, but changing the wording, the path or the order of
// words inside a line does.
TEST_F(LintTest, EachFaultIsOneLineNamingFileAndPath) {
    // SKYJOUST_FIXTURES is joined to the folder by literal concatenation, so the build has to
    // define it as a quoted string.
    const std::vector<std::string> faults = lint(SKYJOUST_FIXTURES "/lint/bad");
    // Several entries probe a limit: with 3 bullet kinds the valid indices are 0 to 2, so 7 is out
    // of range. For emitterDataModel, 5 elements miss the required 15, while 20 pass that mark but
    // stop inside the second part, which must reach 27.
    const char* const expected[] = {
        "res/table/bullets/faulty.json: system.frameCount: integer written as a real",
        "res/table/bullets/faulty.json: emitter[0].emitterDataModel[1]: integer written as a real",
        "res/table/bullets/faulty.json: emitter[0].emitterDataModel[0]: bullet kind 7 out of range (3 kinds)",
        "res/table/bullets/faulty.json: emitter[0].bulletDataModel[7]: wrong JSON type, expected true or false",
        "res/table/bullets/faulty.json: emitter[0].emitterEvent[0].event[0][7]: result property 30 out of range",
        "res/table/bullets/faulty.json: emitter[1].emitterDataModel: short array: 5 elements, needs 15",
        "res/table/bullets/faulty.json: emitter[2].emitterDataModel: 20 elements: the part from element 15 needs all 27",
        "res/table/bullets/faulty.json: binding[0][2]: emitter 5 out of range (3 emitters read so far)",
        "res/table/bullets/deep.json: (root): not JSON (nested more than 128 levels deep at byte 128)",
        "res/bullets/bullets.json: bulletsInfo.bullets[1][1]: frame count 1",
        "res/bullets/bullets.json: bulletsInfo.bullets[2][2]: missing sprite frame ghost_1.png",
        "res/table/DragonLevelInfoTable.json: Table.0102: row id must be a decimal integer without leading zeros",
        "res/table/DragonLevelInfoTable.json: Table.101[6]: unknown pattern nowhere",
        "res/table/MonsterInfoTable.json: Table.1[6]: missing armature file res/animation/plane/monster/monster_ghost.ExportJson",
        "res/table/MonsterInfoTable.json: Table.1[7][0]: short array: 3 elements, needs 4",
        "res/table/BagInfo.json: (root): missing file",
        "res/animation/plane/monster/monster_bad.ExportJson: monster_bad.body: missing sprite frame wing_1.png",
        "res/animation/plane/monster/monster_bad.ExportJson: monster_bad: no bone bip or BIP",
        "res/animation/plane/monster/monster_bad.ExportJson: monster_bad: no bone peng_gong_1",
        "res/animation/plane/monster/monster_bad.ExportJson: monster_bad: first movement is die, not idle",
    };
    for (const char* line : expected) {
        // rfind with position 0 can match only at the very start of the string, which makes it a
        // starts-with test that ignores any detail after the expected text.
        const bool found = std::any_of(faults.begin(), faults.end(), [&](const std::string& f) { return f.rfind(line, 0) == 0; });
        EXPECT_TRUE(found) << line;
    }
    // The good emitter fields of the faulty pattern raise nothing.
    EXPECT_EQ(std::count_if(faults.begin(), faults.end(),
                            [](const std::string& f) { return f.find("faulty.json: emitter[0].emitterDataModel[2]") != std::string::npos; }),
              0);
}

// What the wave reader, the pattern player and the fight take in silence: authoring faults, patterns that
// never fire, and files the core plays by name that the content lacks.
TEST_F(LintTest, SilentContentFaultsAreReported) {
    const std::vector<std::string> faults = lint(SKYJOUST_FIXTURES "/lint/content");
    // The prefix carries the file name and the separator, so each entry below starts with the JSON
    // path inside that file.
    const std::string wave = "res/table/wave/faulty.json: ";
    // The two never.json lines cover both limits on a first volley. Tick 84 lies before the
    // emitter's last tick 100 but past the 60 frames of the cycle, so the cycle is what stops it;
    // tick 40 is already past the last tick 30.
    const std::string expected[] = {
        wave + "paths[0][0].pathType: integer written as a real",
        wave + "planes[1].planeID: plane 1 recorded twice",
        wave + "planes[0].palneInfo[1]: unit without a position",
        wave + "planes[0].palneInfo[0].palneScale: a scale without a fraction is not applied",
        wave + "planes[1].palneInfo[0].gold: integer written as a real",
        wave + "planes[0].eventIndex[1]: no event 6",
        wave + "planes[1].nextDead[0][0]: no plane 8",
        wave + "wave.startPalne[1]: no plane 3",
        wave + "events[0].nextID: no event 9",
        wave + "events[0].eventData[0].eventArgs[0][0]: no event 7",
        wave + "events[0].eventData[1].eventArgs[0][0]: no plane 42",
        wave + "events[0].eventData[2].eventName: unknown command fireEverything",
        wave + "events[0].eventData[3].eventArgs[1][0]: unknown pattern nowhere",
        wave + "events[0].eventData[4].eventArgs[1][0]: missing particle file res/particle/ghost.plist",
        wave + "events[0].eventData[5].eventArgs[1][0]: missing armature file res/particle/phantom.ExportJson",
        wave + "events[0].eventData[6].eventArgs: recoverHP needs 2 integers",
        wave + "events[0].eventData[7].eventArgs: needs [[integers], [strings]]",
        "res/table/bullets/never.json: emitter[0].emitterDataModel: never fires: its first volley would come on tick 84, "
        "after its last tick 100 and the cycle's 60 frames",
        "res/table/bullets/never.json: emitter[1].emitterDataModel: never fires: its first volley would come on tick 40, "
        "after its last tick 30",
        "res/particle/boss_come/boss_come.ExportJson: (root): missing file (the core plays it)",
        "res/particle/duqou1_1.plist: (root): missing file (the core plays it)",
        "res/sound/android/get_item.ogg: (root): missing file (the core plays the sound \"get_item\")",
    };
    for (const std::string& line : expected) {
        const bool found = std::any_of(faults.begin(), faults.end(), [&](const std::string& f) { return f.rfind(line, 0) == 0; });
        EXPECT_TRUE(found) << line;
    }
    // Sound steps raise nothing: a plane or event that is there, the boss's entrance, an emitter that fires in
    // time, and a binding's target, which only flies as copies.
    for (const std::string& clean : {wave + "events[0].eventData[8]", wave + "events[0].eventData[9]",
                                     std::string("res/table/bullets/never.json: emitter[2].emitterDataModel: never"),
                                     std::string("res/table/bullets/never.json: emitter[3].emitterDataModel: never")})
        EXPECT_FALSE(std::any_of(faults.begin(), faults.end(), [&](const std::string& f) { return f.rfind(clean, 0) == 0; }))
            << clean;
}

// Plane 2 brings in plane 3, which brings in plane 2 again. The message spells out the loop, and
// std::find compares the complete line, so the printed path 2 -> 3 -> 2 has to match too.
TEST_F(LintTest, AWavePlaneThatSpawnsItselfAgainIsAFault) {
    const std::vector<std::string> faults = lint(SKYJOUST_FIXTURES "/lint/waveloop");
    EXPECT_NE(std::find(faults.begin(), faults.end(),
                        "res/table/wave/loop.json: planes: plane 2 spawns itself again (2 -> 3 -> 2): the wave never ends"),
              faults.end());
}

TEST_F(LintTest, AWaveNoStageNamesIsCheckedWhenAdded) {
    namespace fs = std::filesystem;
    // The process id in the folder name keeps test processes running at the same time from writing
    // into, or removing, each other's tree.
    const fs::path dir = fs::temp_directory_path() / ("skyjoust-lint-wave-" + std::to_string(::getpid()));
    fs::create_directories(dir / "res/table/wave");
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the linter reads it. The JSON breaks off inside the planes array and cannot be
    // parsed.
    std::ofstream(dir / "res/table/wave/broken.json") << R"({"planes": [)";
    // This file parses, but its planeID of 1.5 is a real where an integer belongs, so it gets past
    // the parser and reaches the field checks.
    std::ofstream(dir / "res/table/wave/real.json") << R"({"wave": {"startPalne": [1]}, "planes": [{"planeID": 1.5}]})";
    // Lints the temp tree from scratch and returns the faults as one text, a line each, so that a
    // single find searches them all. A null wave adds none; otherwise the bare name, without
    // folder or extension, must be added before run().
    const auto check = [&](const char* wave) {
        eng::FileUtils::destroyInstance();
        skyjoust::Lint l(dir.string());
        if (wave) l.addWave(wave);
        l.run();
        std::string all;
        for (const std::string& f : l.faults()) all += f + "\n";
        return all;
    };
    // Both damaged files already exist at this point, so the absence of their folder from the text
    // shows that presence on disk alone does not get a wave checked.
    EXPECT_EQ(check(nullptr).find("res/table/wave/"), std::string::npos);  // unnamed: not looked at
    EXPECT_NE(check("broken").find("res/table/wave/broken.json: (root): not JSON"), std::string::npos);
    EXPECT_NE(check("real").find("res/table/wave/real.json: planes[0].planeID: integer written as a real (1.500000)"),
              std::string::npos);
    // Failed EXPECT checks do not leave the test, so the folder is removed after them as well.
    fs::remove_all(dir);
}

// The expected line names the whole file, (root), rather than a field, and includes the sealing
// command, so a change to that hint in the linter has to be made here too.
TEST_F(LintTest, ABagThatDoesNotDecryptIsAFault) {
    const std::vector<std::string> faults = lint(SKYJOUST_FIXTURES "/lint/plainbag");
    EXPECT_NE(std::find(faults.begin(), faults.end(),
                        "res/table/BagInfo.json: (root): does not decrypt with the script key (seal it with skyjoust-lint --seal-bag)"),
              faults.end());
}

}  // namespace

}  // namespace skyjoust
