#include <cstring>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/particles/ParticleBatchNode.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/PlistReader.h"
#include "engine/resources/TextureCache.h"
#include "tests/HeadlessFixture.h"

using namespace eng;

namespace {

class ParticleTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        FileUtils::getInstance().setAssetRoot(SKYJOUST_FIXTURES);
    }
    void TearDown() override {
        setLogSink({});
        TextureCache::destroyInstance();
        FileUtils::destroyInstance();
        HeadlessTest::TearDown();
    }
    std::vector<Vec2> run(uint64_t seed) {
        seedRandom(seed);
        ParticleSystem* p = ParticleSystem::create("particles/burst.plist");
        scene->addChild(p);
        frames(20);
        std::vector<Vec2> out;
        for (int i = 0; i < p->getParticleCount(); ++i) out.push_back(p->getParticlePosition(i));
        p->removeFromParent();
        return out;
    }
};

TEST_F(ParticleTest, ReadsTheEmitterKeys) {
    ParticleSystem* p = ParticleSystem::create("particles/burst.plist");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getTotalParticles(), 50);
    EXPECT_FLOAT_EQ(p->getDuration(), 0.5f);
    EXPECT_FLOAT_EQ(p->getEmissionRate(), 25);
    EXPECT_FLOAT_EQ(p->getAngle(), 90);
    EXPECT_FLOAT_EQ(p->getStartColor().g, 0.5f);
    EXPECT_FLOAT_EQ(p->getEndColor().a, 0);
    EXPECT_TRUE(p->getBlendFunc().isAdditive());
    EXPECT_EQ(p->getEmitterMode(), ParticleSystem::Mode::GRAVITY);
    // The texture is named relative to the particle file.
    EXPECT_EQ(p->getTextureFileName(), "particles/spark.png");
    // Without an emission rate the system keeps itself full: 20 particles living 2 s.
    ParticleSystem* swirl = ParticleSystem::create("particles/swirl.plist");
    ASSERT_NE(swirl, nullptr);
    EXPECT_FLOAT_EQ(swirl->getEmissionRate(), 10);
    EXPECT_EQ(swirl->getDuration(), ParticleSystem::DURATION_INFINITY);
}

TEST_F(ParticleTest, CountOverTimeThenAutoRemoval) {
    ParticleSystem* p = ParticleSystem::create("particles/burst.plist");
    p->setAutoRemoveOnFinish(true);
    scene->addChild(p);
    frames(15);  // 0.25 s at 25 per second
    EXPECT_NEAR(p->getParticleCount(), 6, 1);
    frames(16);  // past the 0.5 s duration: emission stops near 12 or 13
    EXPECT_FALSE(p->isActive());
    int emitted = p->getParticleCount();
    EXPECT_NEAR(emitted, 12.5, 1);
    frames(25);  // all still within their 1 s life
    EXPECT_EQ(p->getParticleCount(), emitted);
    EXPECT_EQ(p->getParent(), scene);
    frames(40);  // every particle has died, so the system leaves its parent
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(ParticleTest, EndlessSystemStaysFull) {
    ParticleSystem* p = ParticleSystem::create("particles/swirl.plist");
    scene->addChild(p);
    frames(600);
    EXPECT_TRUE(p->isActive());
    EXPECT_GE(p->getParticleCount(), 19);
    EXPECT_LE(p->getParticleCount(), 20);
    // Radius mode: each particle circles its birth point at a radius shrinking from 100 to 0.
    for (int i = 0; i < p->getParticleCount(); ++i) {
        const ParticleSystem::Particle& part = p->getParticles()[i];
        EXPECT_NEAR(part.pos.distance(part.center), part.radius, 1e-3);
        EXPECT_LE(part.radius, 100.01f);
        EXPECT_LE(std::abs(part.center.x), 5.0f);
    }
    p->stopSystem();
    frames(130);
    EXPECT_EQ(p->getParticleCount(), 0);
    EXPECT_EQ(p->getParent(), scene);  // auto-removal is off by default
    p->resetSystem();
    frames(10);
    EXPECT_GT(p->getParticleCount(), 0);
}

TEST_F(ParticleTest, SameSeedSameParticles) {
    std::vector<Vec2> a = run(7), b = run(7), c = run(8);
    ASSERT_FALSE(a.empty());
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].x, b[i].x);
        EXPECT_EQ(a[i].y, b[i].y);
    }
    bool differs = false;
    for (size_t i = 0; i < std::min(a.size(), c.size()); ++i) differs |= !(a[i] == c[i]);
    EXPECT_TRUE(differs);
}

TEST_F(ParticleTest, ALikeSystemRunsAsItsModelFromEmpty) {
    ParticleSystem* model = ParticleSystem::create("particles/burst.plist");
    ASSERT_NE(model, nullptr);
    scene->addChild(model);
    frames(10);
    ASSERT_GT(model->getParticleCount(), 0);
    RefPtr<ParticleSystem> held(model);
    model->removeFromParent();  // so its emission draws no chance from the runs below
    // What the model has lived through is not copied: the copy starts empty and plays as a new one.
    std::vector<Vec2> fromFile = run(7);
    seedRandom(7);
    ParticleSystem* copy = ParticleSystem::createLike(*model);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getParticleCount(), 0);
    EXPECT_EQ(copy->getTotalParticles(), 50);
    EXPECT_EQ(copy->getTexture(), model->getTexture());
    EXPECT_EQ(copy->getTextureFileName(), "particles/spark.png");
    scene->addChild(copy);
    frames(20);
    ASSERT_EQ(copy->getParticleCount(), static_cast<int>(fromFile.size()));
    for (int i = 0; i < copy->getParticleCount(); ++i) EXPECT_EQ(copy->getParticlePosition(i), fromFile[i]) << i;
    // Settings changed on the model, and its position type, carry over.
    model->setSpeed(7);
    model->setPositionType(ParticleSystem::PositionType::GROUPED);
    ParticleSystem* changed = ParticleSystem::createLike(*model);
    EXPECT_FLOAT_EQ(changed->getSpeed(), 7);
    EXPECT_EQ(changed->getPositionType(), ParticleSystem::PositionType::GROUPED);
}

TEST_F(ParticleTest, SystemsMadeInReservedRoomPlayAsAnyOther) {
    const std::vector<Vec2> fresh = run(7);
    ASSERT_FALSE(fresh.empty());
    // Room for a burst of three: the systems made in it (and in the blocks the ones before left) start empty.
    ParticleSystem::reserve(3, 50);
    EXPECT_EQ(run(7), fresh);
    EXPECT_EQ(run(7), fresh);
    ParticleSystem::reserve(0, 50);
    EXPECT_EQ(run(7), fresh);
}

TEST_F(ParticleTest, PositionTypes) {
    // Moving the emitter after birth: free particles stay in the world, grouped ones move along.
    struct Case {
        ParticleSystem::PositionType type;
        float shiftSeen;
    } cases[] = {{ParticleSystem::PositionType::FREE, -100}, {ParticleSystem::PositionType::RELATIVE, -100},
                 {ParticleSystem::PositionType::GROUPED, 0}};
    for (const Case& c : cases) {
        ParticleSystem* p = ParticleSystem::create("particles/burst.plist");
        p->setPositionType(c.type);
        scene->addChild(p);
        frames(3);
        ASSERT_GT(p->getParticleCount(), 0);
        Vec2 before = p->getParticlePosition(0);
        p->setPosition(100, 0);
        Vec2 after = p->getParticlePosition(0);
        EXPECT_NEAR(after.x - before.x, c.shiftSeen, 1e-3) << static_cast<int>(c.type);
        p->removeFromParent();
    }
}

TEST_F(ParticleTest, BatchCountsItsSystems) {
    ParticleBatchNode* batch = ParticleBatchNode::create("particles/spark.png", 30);
    scene->addChild(batch);
    for (int i = 0; i < 3; ++i) batch->addChild(ParticleSystem::create("particles/swirl.plist"));
    frames(300);
    EXPECT_EQ(batch->getParticleCount(), 30);  // 3 x 20 alive, capped at the capacity
}

TEST_F(ParticleTest, BadFiles) {
    std::vector<std::string> lines;
    setLogSink([&](const std::string& line) { lines.push_back(line); });
    // A missing file is logged once, however often it is asked for (bullets ask once each).
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ParticleSystem::create("particles/missing.plist"), nullptr);
    EXPECT_EQ(lines.size(), 1u);
    const char* texts[] = {"", "<plist>", "<plist><array/></plist>", "<plist><dict></dict></plist>",
                           "<plist><dict><key>maxParticles</key><integer>0</integer></dict></plist>"};
    for (const char* text : texts) {
        ValueMap dict = PlistReader::parse(text).asValueMap();
        auto* p = ParticleSystem::createWithTotalParticles(1);
        EXPECT_FALSE(p->initWithDictionary(dict, "")) << text;
    }
    // A huge count is cut down instead of allocating it.
    const char* huge = "<plist><dict><key>maxParticles</key><real>1e12</real></dict></plist>";
    ValueMap dict = PlistReader::parse(huge).asValueMap();
    auto* p = ParticleSystem::createWithTotalParticles(1);
    ASSERT_TRUE(p->initWithDictionary(dict, ""));
    EXPECT_EQ(p->getTotalParticles(), ParticleSystem::kMaxParticles);

    // A runaway particle size is bounded before anything draws it.
    const char* giant = "<plist><dict><key>maxParticles</key><integer>5</integer><key>duration</key><real>-1</real>"
                        "<key>particleLifespan</key><real>2</real><key>emissionRate</key><real>100</real>"
                        "<key>startParticleSize</key><real>1e38</real><key>finishParticleSize</key><real>1e38</real>"
                        "</dict></plist>";
    auto* big = ParticleSystem::createWithTotalParticles(1);
    ASSERT_TRUE(big->initWithDictionary(PlistReader::parse(giant).asValueMap(), ""));
    scene->addChild(big);
    frames(10);
    ASSERT_GT(big->getParticleCount(), 0);
    for (int i = 0; i < big->getParticleCount(); ++i) EXPECT_LE(big->getParticleSize(i), ParticleSystem::kMaxParticleSize);
}

}  // namespace

namespace {

// Counts what reaches the renderer.
class CountingRenderer : public NullRenderer {
public:
    void drawTriangles(const Vertex*, size_t vertexCount, const int*, size_t, Texture2D* texture,
                       const BlendFunc& blend) override {
        ++calls;
        vertices += vertexCount;
        lastTexture = texture;
        lastBlend = blend;
    }
    int calls = 0;
    size_t vertices = 0;
    Texture2D* lastTexture = nullptr;
    BlendFunc lastBlend;
};

TEST_F(ParticleTest, DrawsAQuadPerParticleAndBatchesInOneCall) {
    ParticleSystem* alone = ParticleSystem::create("particles/burst.plist");
    scene->addChild(alone);
    frames(10);
    ASSERT_NE(alone->getTexture(), nullptr);
    CountingRenderer r;
    scene->visit(r, AffineTransform::IDENTITY);
    EXPECT_EQ(r.calls, 1);
    EXPECT_EQ(r.vertices, static_cast<size_t>(alone->getParticleCount()) * 4);
    EXPECT_EQ(r.lastTexture, alone->getTexture());
    EXPECT_TRUE(r.lastBlend.isAdditive());
    alone->removeFromParent();

    ParticleBatchNode* batch = ParticleBatchNode::create("particles/spark.png", 30);
    scene->addChild(batch);
    for (int i = 0; i < 3; ++i) batch->addChild(ParticleSystem::create("particles/swirl.plist"));
    frames(300);
    CountingRenderer b;
    scene->visit(b, AffineTransform::IDENTITY);
    EXPECT_EQ(b.calls, 1);
    EXPECT_EQ(b.vertices, 30u * 4);  // capped at the batch's capacity
    EXPECT_EQ(b.lastTexture, batch->getTexture());
}

TEST_F(ParticleTest, ARendererThatOnlyCountsGetsTheSameCalls) {
    // A lone system, a batch of systems past its capacity, a batch whose systems are spent, from the first
    // frame (nothing alive yet) on.
    scene->addChild(ParticleSystem::create("particles/swirl.plist"));
    ParticleBatchNode* full = ParticleBatchNode::create("particles/spark.png", 30);
    scene->addChild(full);
    for (int i = 0; i < 3; ++i) full->addChild(ParticleSystem::create("particles/swirl.plist"));
    ParticleBatchNode* spent = ParticleBatchNode::create("particles/spark.png", 30);
    scene->addChild(spent);
    spent->addChild(ParticleSystem::create("particles/burst.plist"));
    for (int frame = 0; frame < 300; frame += 30) {
        NullRenderer making;
        CallCountingRenderer counting;
        for (Renderer* r : {static_cast<Renderer*>(&making), static_cast<Renderer*>(&counting)}) {
            r->beginFrame({});
            scene->visit(*r, AffineTransform::IDENTITY);
            r->endFrame();
        }
        EXPECT_EQ(counting.getDrawCallCount(), making.getDrawCallCount()) << "frame " << frame;
        frames(30);
    }
}

}  // namespace
