#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "src/barrage/PatternCache.h"
#include "tests/src/barrage/BarrageFixture.h"

using namespace skyjoust;

namespace {

// The barrage fixtures with one more pattern, "p", in a folder of the test's own that it can rewrite.
class PatternCacheTest : public BarrageTest {
protected:
    void SetUp() override {
        BarrageTest::SetUp();
        root_ = std::filesystem::temp_directory_path() / ("skyjoust-pattern-cache-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root_ / "res/table/bullets");
        eng::FileUtils::getInstance().setAssetRoot(root_.string());
    }
    void TearDown() override {
        std::filesystem::remove_all(root_);
        BarrageTest::TearDown();
    }
    void writePattern(int frameCount) {
        std::ofstream(root_ / "res/table/bullets/p.json")
            << pattern("[0, 1, 120, 0, 0, 0, 0, 10, 0, 12, 360, 20, 90, 0, 0]",
                       "[200, 1, 1, 255, 255, 255, 0, true, 2, 0, 0, 0, 1, 1, true, false]", "", frameCount);
    }
    static int frameCountOf(const PatternCache::Pattern& p) {
        return p ? (*p)["system"]["frameCount"].GetInt() : -1;
    }

    std::filesystem::path root_;
};

TEST_F(PatternCacheTest, OneReadPerNameUntilInvalidated) {
    PatternCache& cache = PatternCache::getInstance();
    writePattern(120);
    PatternCache::Pattern first = cache.get("p");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cache.get("p"), first);
    BarrageSystem* built = BarrageSystem::create(cache_, library_, 2);
    built->deserializeFromeFile("p");  // from the cache, no read
    EXPECT_EQ(cache.getReadCount(), 1u);

    // The file changes: the cache keeps what it read until told.
    writePattern(60);
    EXPECT_EQ(frameCountOf(cache.get("p")), 120);
    cache.invalidate("p");
    EXPECT_FALSE(cache.contains("p"));
    PatternCache::Pattern fresh = cache.get("p");
    EXPECT_NE(fresh, first);
    EXPECT_EQ(frameCountOf(fresh), 60);
    // What was read before is left as it was, and so is the barrage built from it.
    EXPECT_EQ(frameCountOf(first), 120);
    EXPECT_EQ(built->getFrameCount(), 120);
    BarrageSystem* rebuilt = BarrageSystem::create(cache_, library_, 2);
    rebuilt->deserializeFromeFile("p");
    EXPECT_EQ(rebuilt->getFrameCount(), 60);
    EXPECT_EQ(rebuilt->getEmitterArray().size(), 1u);

    // By file name, as the designer's reload reports a changed file; other files are no patterns.
    writePattern(45);
    for (const char* other : {"res/table/wave/p.json", "res/table/bullets/p.plist", "res/table/bullets/.json", "p"})
        EXPECT_FALSE(cache.invalidateFile(other)) << other;
    EXPECT_EQ(frameCountOf(cache.get("p")), 60);
    EXPECT_TRUE(cache.invalidateFile("res/table/bullets/p.json"));
    EXPECT_EQ(frameCountOf(cache.get("p")), 45);

    writePattern(30);
    cache.clear();
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_EQ(frameCountOf(cache.get("p")), 30);
    EXPECT_EQ(cache.getReadCount(), 4u);
}

TEST_F(PatternCacheTest, AMissingOrBrokenPatternIsLookedForOnce) {
    PatternCache& cache = PatternCache::getInstance();
    std::ofstream(root_ / "res/table/bullets/broken.json") << "{\"emitter\": [";
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(cache.get("absent"), nullptr);
        EXPECT_EQ(cache.get("broken"), nullptr);
    }
    EXPECT_EQ(cache.getReadCount(), 2u);
    // Once the file is there (the designer saved it), invalidating the name finds it.
    writePattern(90);
    std::filesystem::rename(root_ / "res/table/bullets/p.json", root_ / "res/table/bullets/absent.json");
    EXPECT_EQ(cache.get("absent"), nullptr);
    cache.invalidate("absent");
    EXPECT_EQ(frameCountOf(cache.get("absent")), 90);
}

}  // namespace
