/*
 * Feeds hand-written JSON to the barrage readers and checks what comes out. The bullet, emitter
 * and event tests hand a parsed document to a single object; the later ones go through a
 * BarrageSystem, where positions and bindings are settled against the emitters read so far. The
 * arrays are positional, so their length decides which fields are read, and the tests step that
 * length across the points where another group of fields begins.
 */
#include <string>

#include "src/barrage/EventGroup.h"
#include "src/barrage/ReboundPlate.h"
#include "tests/src/barrage/BarrageFixture.h"

using namespace skyjoust;

namespace {
// Parse copies strings into the document, so `text` may be a temporary. A syntax error isn't
// reported here; the caller just gets a document that holds no array or object.
rapidjson::Document parse(const std::string& text) {
    rapidjson::Document d;
    d.Parse(text.c_str());
    return d;
}

// The 16 fixed bullet elements, then `more` (each preceded by a comma).
std::string bulletElements(const std::string& more) {
    return "[10, 2, 3, 1, 2, 3, 45, false, 4, 90, 0.5, 180, 0.5, 2, true, true" + more + "]";
}
// Alpha must come before this, since the spreads are read from index 17 to 30 and the type at 31.
// The values all differ, so a spread read from a neighbour's place shows up.
const char* kSpreads = ", 1, 0.1, 0.2, 11, 12, 13, 14, 0.3, 5, 0.4, 6, 7, 0.6, 0.7, 4";  // 14 spreads and the type
}  // namespace

using BarrageReaderTest = BarrageTest;

TEST_F(BarrageReaderTest, BulletLayoutLengths) {
    struct Case {
        std::string array;
        int alpha;
        float lifeSpread;
        int type;
        float damage;
        const char* tail;
        bool highlight;
    };
    const std::string withAlpha = std::string(", 128") + kSpreads;
    // Rows grow from 16 to 17, 32 and 36 elements. Whatever a row leaves off must read as its
    // default: alpha 255, spread and type 0, damage 1, no tail name and both closing flags false.
    const Case cases[] = {
        {bulletElements(""), 255, 0, 0, 1, "", false},
        {bulletElements(", 128"), 128, 0, 0, 1, "", false},
        {bulletElements(withAlpha), 128, 1, 4, 1, "", false},  // 32 elements
        {bulletElements(withAlpha + ", 2.5, \"smoke\", true, true"), 128, 1, 4, 2.5f, "smoke", true},  // 36
    };
    for (const Case& c : cases) {
        BulletDataModel m;
        m.deserializeBulletDataModel(parse(c.array));
        SCOPED_TRACE(c.array);
        EXPECT_EQ(m.getBulletLife(), 10);
        EXPECT_EQ(m.getBulletSpeedYRatio(), 2);
        EXPECT_FALSE(m.getBulletDirectionEqualSpeedDirection());
        EXPECT_TRUE(m.getBulletOutScreenRemove());
        EXPECT_TRUE(m.getBulletAtomization());
        EXPECT_EQ(m.getBulletColorA(), c.alpha);
        EXPECT_EQ(m.getBulletLife_random(), c.lifeSpread);
        EXPECT_EQ(m.getBulletType(), c.type);
        EXPECT_EQ(m.getbulletDamage(), c.damage);
        EXPECT_EQ(m.getTailName(), c.tail);
        EXPECT_EQ(m.getBulletHighLightEffect(), c.highlight);
        EXPECT_EQ(m.getReversebulletSpeedDirection(), c.highlight);
    }
}

// In the fixed part the direction stands before the speed, but among the spreads it comes after
// the acceleration's direction. Reading the spreads in the fixed order would give the direction
// 0.3 and the speed 5 instead of 7 and 0.3.
TEST_F(BarrageReaderTest, SpreadsFollowTheirOwnOrder) {
    BulletDataModel m;
    m.deserializeBulletDataModel(parse(bulletElements(std::string(", 128") + kSpreads)));
    EXPECT_FLOAT_EQ(m.getBulletScaleY_random(), 0.2f);
    EXPECT_EQ(m.getBulletColorA_random(), 14);
    EXPECT_FLOAT_EQ(m.getBulletSpeed_random(), 0.3f);
    EXPECT_FLOAT_EQ(m.getBulletSpeedDirection_random(), 5);
    EXPECT_FLOAT_EQ(m.getBulletAccelerationDirection_random(), 6);
    EXPECT_FLOAT_EQ(m.getBulletDirection_random(), 7);  // after the speed and acceleration spreads
    EXPECT_FLOAT_EQ(m.getBulletSpeedYRatio_random(), 0.7f);
}

TEST_F(BarrageReaderTest, ShortOrMistypedBulletArraysReadAsDefaults) {
    BulletDataModel m;
    // Three elements are fewer than the 16 fixed ones, so none is taken: life reads 0, not the 10
    // that is present, and the scale reads 1, not 2.
    m.deserializeBulletDataModel(parse("[10, 2, 3]"));
    EXPECT_EQ(m.getBulletLife(), 0);
    EXPECT_EQ(m.getBulletScaleX(), 1);
    EXPECT_EQ(m.getBulletSpeed(), 1);
    EXPECT_EQ(m.getBulletColorA(), 255);
    // Past the fixed part: an 18-element array reads the spreads it has and nothing beyond.
    BulletDataModel partial;
    partial.deserializeBulletDataModel(parse(bulletElements(", 128, 3")));
    EXPECT_EQ(partial.getBulletLife_random(), 3);
    EXPECT_EQ(partial.getBulletType(), 0);
    // Colours keep their low eight bits; a real where an integer belongs reads truncated.
    BulletDataModel colours;
    // 300 is 256 + 44, so red keeps 44; -1 has all its low bits set and gives 255; 7.9 and the
    // alpha 64.7 lose their fractions.
    colours.deserializeBulletDataModel(parse("[1, 1, 1, 300, -1, 7.9, 0, true, 1, 0, 0, 0, 1, 1, false, false, 64.7]"));
    EXPECT_EQ(colours.getBulletColorR(), 44);
    EXPECT_EQ(colours.getBulletColorG(), 255);
    EXPECT_EQ(colours.getBulletColorB(), 7);
    EXPECT_EQ(colours.getBulletColorA(), 64);
}

TEST_F(BarrageReaderTest, EmitterLayoutLengths) {
    const std::string fixed = "[2, 1, 50, 3, 90, 0, 0, 10, 0, 3, 90, 5, 90, 0, 0";
    const std::string spreads = ", 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0";
    struct Case {
        std::string array;
        int countSpread;
        bool aim;
    };
    // Lengths are 15, 27, 28 and 28. The 2 at index 21 is the point count's spread, and index 27
    // turns aiming on for a JSON true, while the number 1 there leaves it off.
    const Case cases[] = {{fixed + "]", 0, false}, {fixed + spreads + "]", 2, false},
                          {fixed + spreads + ", true]", 2, true}, {fixed + spreads + ", 1]", 2, false}};
    for (const Case& c : cases) {
        EmitterDataModel m;
        m.deserializeEmitterDataModel(parse(c.array));
        SCOPED_TRACE(c.array);
        EXPECT_EQ(m.getBulletId(), 2);
        EXPECT_EQ(m.getEmitterEndFrame(), 50);
        EXPECT_EQ(m.getEmitPointCount(), 3);
        EXPECT_EQ(m.getEmitPeriod(), 5);
        EXPECT_EQ(m.getEmitPointCount_random(), c.countSpread);
        EXPECT_EQ(m.getAimAtSelfPlane(), c.aim);
    }
    EmitterDataModel shortArray;
    shortArray.deserializeEmitterDataModel(parse("[2, 1, 50]"));
    EXPECT_EQ(shortArray.getBulletId(), 0);
    EXPECT_EQ(shortArray.getEmitPointCount(), 1);
    // resetData goes back to the values recorded while reading, so an array that is too short must
    // record its defaults as well.
    shortArray.resetData();  // the defaults were recorded
    EXPECT_EQ(shortArray.getEmitPointCount(), 1);
    EXPECT_EQ(shortArray.getEmitPeriod(), 1);
}

// Condition A starts at index 0, the type joining the conditions is at 3, condition B starts at 4
// and the result property is at 7, followed by change mode, value, curve and duration up to 11.
TEST_F(BarrageReaderTest, EventLayoutAndRecordedValues) {
    EventGroup* group = EventGroup::create();
    group->deserializeEventGroup(
        parse(R"({"interval": [60, 30], "event": [[1, 0, 30, 2, 3, 2, 100, 7, 1.9, 90, 2, 10, 0, 0, 0, 0], [1]]})"),
        EventGroup::Kind::EMITTER);
    EXPECT_EQ(group->getInterval(), 60);
    EXPECT_EQ(group->getIncrement(), 30);
    ASSERT_EQ(group->getEvents().size(), 2u);
    BaseEventClass* e = group->getEvents().at(0);
    EXPECT_EQ(e->getConditionAProperty(), 1);
    EXPECT_EQ(e->getConditionAType(), 0);
    EXPECT_EQ(e->getConditionAValue(), 30);
    EXPECT_EQ(e->getConditionsType(), 2);
    EXPECT_EQ(e->getConditionBProperty(), 3);
    EXPECT_EQ(e->getConditionBValue(), 100);
    EXPECT_EQ(e->getResultProperty(), 7);
    EXPECT_EQ(e->getChangeMode(), 1);  // 1.9 truncated
    EXPECT_EQ(e->getChangeValue_r(), 90);
    EXPECT_EQ(e->getChangeCurve(), 2);
    EXPECT_EQ(e->getDuration(), 10);
    // A short event array reads as a default event.
    EXPECT_EQ(group->getEvents().at(1)->getResultProperty(), 0);
}

// Emitter positions are kept as written, while plate positions count from the window centre: (240,
// 400) plus [10, 20] gives (250, 420).
TEST_F(BarrageReaderTest, PositionsOfEmittersAndPlates) {
    BarrageSystem* system = load(R"({"emitter": [{"position": [0, 0]}, {"position": [30, -20]}],
        "reboundPlate": [{"reboundPlateDataModel": [0, 0, 0, 0, 0, 0, 100, 0, 1], "position": [0, 0]},
                         {"reboundPlateDataModel": [0, 0, 0, 0, 0, 0, 50, 90, 0], "position": [10, 20]}]})");
    ASSERT_EQ(system->getEmitterArray().size(), 2u);
    EXPECT_EQ(system->getEmitterArray().at(0)->getPosition(), eng::Vec2(0, 0));
    Emitter* second = system->getEmitterArray().at(1);
    EXPECT_EQ(second->getPosition(), eng::Vec2(30, -20));
    EXPECT_EQ(second->getConfigPostion(), eng::Vec2(30, -20));
    EXPECT_EQ(second->getPositionY_r(), -20);
    ASSERT_EQ(system->getReboundPlateArray().size(), 2u);
    EXPECT_EQ(system->getReboundPlateArray().at(0)->getPosition(), eng::Vec2(240, 400));  // the window centre
    ReboundPlate* plate = system->getReboundPlateArray().at(1);
    EXPECT_EQ(plate->getPosition(), eng::Vec2(250, 420));
    EXPECT_NEAR(plate->getDirection().x, 0, 1e-4);
    EXPECT_NEAR(plate->getDirection().y, -50, 1e-4);  // clockwise: 90 points down
}

// A binding [a, 1, b] ties emitter a to emitter b and marks b as bound by a. Indexes run over the
// whole list built so far, so a binding sees its own level's emitters and the earlier ones,
// wherever "barragesSystem" stands in the text.
TEST_F(BarrageReaderTest, BarragesSystemElementsAppendAfterTheTopLevel) {
    BarrageSystem* system = load(R"({
        "barragesSystem": [{"system": {"frameCount": 40}, "emitter": [{"position": [2, 0]}],
                            "binding": [[0, 1, 2], [3, 1, 0]]},
                           {"emitter": [{"position": [3, 0]}], "binding": [[1, 1, 3]]}],
        "system": {"frameCount": 10},
        "emitter": [{"position": [0, 0]}, {"position": [1, 0]}],
        "binding": [[0, 1, 1], [1, 1, 2], [5, 1, 0]]})");
    const auto& emitters = system->getEmitterArray();
    ASSERT_EQ(emitters.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(emitters.at(i)->getPositionX(), i);
    EXPECT_EQ(system->getFrameCount(), 40);  // the later "system" wins
    // The top-level binding [1, 1, 2] came before emitter 2 existed: emitter 1 is bound, 2 unmarked then.
    EXPECT_TRUE(emitters.at(1)->getBindingDataModel().getBindingOthers());
    // [0, 1, 2] inside the first element rebinds emitter 0 to emitter 2, which is marked.
    EXPECT_EQ(emitters.at(0)->getBindingDataModel().getTargetId(), 2);
    EXPECT_TRUE(emitters.at(2)->getBeBindingDataModel().getBeBinding());
    EXPECT_EQ(emitters.at(2)->getBeBindingDataModel().getBindingEmitterId(), 0);
    // [3, 1, 0] named emitter 3 before it was read: ignored; [1, 1, 3] in the second element applies.
    EXPECT_TRUE(emitters.at(3)->getBeBindingDataModel().getBeBinding());
    EXPECT_EQ(emitters.at(3)->getBeBindingDataModel().getBindingEmitterId(), 1);
    // Emitter 1 keeps the mark from [0, 1, 1] although emitter 0 has since been rebound to 2:
    // rebinding doesn't take an old mark back.
    EXPECT_TRUE(emitters.at(1)->getBeBindingDataModel().getBeBinding());
    EXPECT_FALSE(emitters.at(0)->getBeBindingDataModel().getBeBinding());
}

TEST_F(BarrageReaderTest, MissingOrBrokenPatternsLoadNothing) {
    // Covers syntax errors, roots that aren't objects, and an "emitter" that isn't an array, whose
    // binding then names emitters that don't exist. Starting the empty system has to work too.
    for (const char* text : {"", "{", "[1, 2]", "null", R"({"emitter": 5, "binding": [[0, 1, 0]]})"}) {
        BarrageSystem* system = load(text);
        EXPECT_TRUE(system->getEmitterArray().empty()) << text;
        system->startSystem();
    }
    BarrageSystem* missing = BarrageSystem::create(cache_, library_, 2);
    missing->deserializeFromeFile(std::string(300, 'x'));  // a long name is just a name
    EXPECT_TRUE(missing->getEmitterArray().empty());
    frames(3);
    EXPECT_EQ(liveBullets(), 0u);
}

TEST_F(BarrageReaderTest, FilesLoadByPatternName) {
    BarrageSystem* system = BarrageSystem::create(cache_, library_, 2);
    // The name has no folder or extension; 120 frames and one emitter are what this pattern holds.
    system->deserializeFromeFile("ring");
    EXPECT_EQ(system->getFrameCount(), 120);
    EXPECT_EQ(system->getEmitterArray().size(), 1u);
}
