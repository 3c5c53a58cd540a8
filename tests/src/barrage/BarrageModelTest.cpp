/*
 * Checks the number helpers of the barrage code and the two value models behind its patterns. A
 * setting in a model can have a live value, a recorded twin ending in `_r` and a spread ending in
 * `_random`; the tests fill these in and check which of them a copy, a record or a reset carries
 * over. Draws come from one shared generator, so the order of calls matters: where exact draws are
 * compared the generator is seeded first, while other checks use bounds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/base/Random.h"
#include "src/barrage/BarrageMath.h"
#include "src/barrage/EmitterDataModel.h"

using namespace skyjoust;

TEST(BarrageRandomTest, FollowsTheSharedFormulas) {
    eng::seedRandom(7);
    // Initialisers in one declaration run left to right, so r1, r2 and r3 are the first three
    // draws after the seed. Seeding with 7 again replays them for the calls below.
    const int32_t r1 = eng::random31(), r2 = eng::random31(), r3 = eng::random31();
    eng::seedRandom(7);
    EXPECT_EQ(getRandom(10, 0), 10);  // no spread draws nothing
    // The modulus is twice the spread, so results run from 7 to 12 and never reach 13. Matching r1
    // also proves that the call above used up no draw.
    EXPECT_EQ(getRandom(10, 3), 10 + r1 % 6 - 3);
    // The float form keeps eight decimal digits of the draw as a fraction, here spreading 2 over
    // roughly -3 to 7.
    EXPECT_FLOAT_EQ(getRandom(2.0f, 5.0f), 2.0f + static_cast<float>(r2 % 100000000) / 1e8f * 10.0f - 5.0f);
    EXPECT_FLOAT_EQ(fgRangeRand(1.0f, 3.0f), 1.0f + 2.0f * static_cast<float>(r3) / 2147483648.0f);
    // Extreme spreads from a file neither overflow nor divide by zero.
    EXPECT_GE(getRandom(0, 2147483647), -2147483647);
}

TEST(BarrageMathTest, AngelConvertNormalisesToCounterClockwise) {
    struct Case { float in, out; };
    // Turns are dropped before the sign is flipped: 730 becomes 10, then 360 - 10 = 350. A full
    // turn reads 360, never 0.
    for (Case c : {Case{0, 360}, {90, 270}, {360, 360}, {-10, 10}, {730, 350}, {-370, 10}})
        EXPECT_FLOAT_EQ(angelConvert(c.in), c.out) << c.in;
}

TEST(BarrageMathTest, TruncationClampsAndNaNReadsZero) {
    EXPECT_EQ(truncToInt(2.9), 2);
    EXPECT_EQ(truncToInt(-2.9), -2);
    // Converting an out-of-range double to int is undefined in C++, hence the clamp to the int
    // limits.
    EXPECT_EQ(truncToInt(1e30), 2147483647);
    EXPECT_EQ(truncToInt(-1e30), -2147483647 - 1);
    // NaN fails every ordered comparison, so range checks alone would let it through to the
    // conversion.
    EXPECT_EQ(truncToInt(std::nan("")), 0);
}

TEST(BulletDataModelTest, CopyDrawsLifeAndRaisesNegativeDrawsToZero) {
    BulletDataModel m;
    m.setBulletLife(2);
    m.setBulletLife_random(5);
    eng::seedRandom(1);
    bool sawZero = false;
    for (int i = 0; i < 500; ++i) {
        for (bool exact : {true, false}) {
            const float life = m.copyBulletModel(exact).getBulletLife();
            // Life 2 with spread 5 reaches down to -3 before the raise to zero, and stays below 7.
            EXPECT_GE(life, 0);
            EXPECT_LT(life, 7);
            sawZero |= life == 0;
        }
    }
    EXPECT_TRUE(sawZero);
}

TEST(BulletDataModelTest, ColourDrawsWrapInEightBits) {
    BulletDataModel m;
    m.setBulletColorR(250);
    m.setBulletColorR_random(10);
    std::set<int> seen;
    eng::seedRandom(3);
    for (int i = 0; i < 2000; ++i) seen.insert(m.copyBulletModel(false).getBulletColorR());
    // The draw covers 240 to 259; 256 to 259 wrap to 0 to 3, so nothing may land between 3 and
    // 240.
    for (int v : seen) EXPECT_TRUE((v >= 240 && v <= 255) || v <= 3) << v;
    EXPECT_TRUE(seen.count(0) && seen.count(3) && seen.count(240) && seen.count(255));
}

TEST(BulletDataModelTest, ExactCopyKeepsValuesAndSpreadsRandomCopyDropsSpreads) {
    BulletDataModel m;
    m.setBulletSpeed(4);
    m.setBulletSpeed_random(1);
    m.setBulletScaleX(2);
    m.setBulletScaleX_random(0.5f);
    m.setBulletType(4);
    m.setbulletDamage(3);
    m.setTailName("tail");
    m.setBulletTypeId(9);
    m.setBulletSpeed_r(99);

    const BulletDataModel exact = m.copyBulletModel(true);
    EXPECT_EQ(exact.getBulletSpeed(), 4);
    EXPECT_EQ(exact.getBulletSpeed_random(), 1);
    EXPECT_EQ(exact.getBulletScaleX_random(), 0.5f);
    EXPECT_EQ(exact.getBulletType(), 4);
    EXPECT_EQ(exact.getbulletDamage(), 3);
    EXPECT_EQ(exact.getTailName(), "tail");
    EXPECT_EQ(exact.getBulletTypeId(), 1);  // kept at its default
    EXPECT_EQ(exact.getBulletSpeed_r(), 0);

    const BulletDataModel drawn = m.copyBulletModel(false);
    EXPECT_GE(drawn.getBulletSpeed(), 3);
    EXPECT_LT(drawn.getBulletSpeed(), 5);
    EXPECT_EQ(drawn.getBulletSpeed_random(), 0);
    // The drawn copy has no spreads left, so copying it again repeats its values instead of
    // drawing anew.
    const BulletDataModel again = drawn.copyBulletModel(false);
    EXPECT_EQ(again.getBulletSpeed(), drawn.getBulletSpeed());
    EXPECT_EQ(again.getBulletScaleX(), drawn.getBulletScaleX());
}

TEST(BulletDataModelTest, ResetRestoresRecordedValuesButNotTheKind) {
    BulletDataModel m;
    m.setBulletSpeed(3);
    m.setBulletTypeId(5);
    m.recordData();
    m.setBulletSpeed(10);
    // A reset that restored the kind would now yield 2, so the 5 below shows that this recorded
    // value is ignored.
    m.setBulletTypeId_r(2);
    m.resetData();
    EXPECT_EQ(m.getBulletSpeed(), 3);
    EXPECT_EQ(m.getBulletTypeId(), 5);
}

TEST(BulletDataModelTest, SetBulletModelCopiesSpreadsOnlyWhenAsked) {
    BulletDataModel source;
    source.setBulletLife(30);
    source.setBulletLife_random(4);
    source.setBulletTypeId(7);
    BulletDataModel a, b;
    a.setBulletModel(source, false);
    b.setBulletModel(source, true);
    EXPECT_EQ(a.getBulletLife(), 30);
    EXPECT_EQ(a.getBulletLife_random(), 0);
    EXPECT_EQ(b.getBulletLife_random(), 4);
    EXPECT_EQ(b.getBulletTypeId(), 1);
}

// The shown values (scale, tint, picture direction, kind, damage) are one block for every copy that draws
// the template's own; a change to any holder's leaves every other holder's as it was.
TEST(BulletDataModelTest, CopiesShareTheShownValuesUntilOneChanges) {
    BulletDataModel pattern;
    pattern.setBulletScaleX(2);
    pattern.setBulletColorG(9);
    pattern.setBulletType(3);
    pattern.setbulletDamage(4);
    BulletDataModel a = pattern.copyBulletModel(false), b;
    b.setBulletModel(pattern.copyBulletModel(false), false);
    EXPECT_TRUE(a.sharesShownWith(pattern));
    EXPECT_TRUE(b.sharesShownWith(pattern));

    b.setBulletColorG(10);
    // A plain equality test would take -0 for the present 0 and drop the write, losing the sign.
    a.setBulletDirection(-0.0f);  // -0 is not 0: a value of its own
    pattern.setbulletDamage(5);
    EXPECT_FALSE(b.sharesShownWith(pattern));
    EXPECT_FALSE(a.sharesShownWith(pattern));
    EXPECT_TRUE(std::signbit(a.getBulletDirection()));
    // Both keep the values from before the split: damage stays 4 here although the pattern now has
    // 5.
    for (const BulletDataModel* m : {&a, &b}) {
        EXPECT_EQ(m->getBulletScaleX(), 2);
        EXPECT_EQ(m->getBulletType(), 3);
        EXPECT_EQ(m->getbulletDamage(), 4);
    }
    EXPECT_EQ(a.getBulletColorG(), 9);
    EXPECT_EQ(b.getBulletColorG(), 10);
    EXPECT_EQ(pattern.getbulletDamage(), 5);
    EXPECT_EQ(pattern.getBulletColorG(), 9);

    // A spread draws values of the copy's own; setting a value back to what it shares changes nothing.
    pattern.setBulletScaleY_random(1);
    eng::seedRandom(3);
    const BulletDataModel drawn = pattern.copyBulletModel(false);
    EXPECT_FALSE(drawn.sharesShownWith(pattern));
    // An exact copy takes the scale spread along without drawing from it, so it still shares the
    // block.
    BulletDataModel same = pattern.copyBulletModel(true);
    same.setBulletColorG(9);
    EXPECT_TRUE(same.sharesShownWith(pattern));
}

TEST(EmitterDataModelTest, ResetDrawsOnlyTheMotionValues) {
    EmitterDataModel m;
    m.setEmitterSpeed_r(5);
    m.setEmitterSpeed_random(1);
    m.setEmitterRadius_r(20);
    m.setEmitterRadius_random(10);
    m.setEmitPointCount_r(6);
    m.setBulletSpeed_r(2);
    eng::seedRandom(11);
    m.resetData();
    // The live speed is drawn around the recorded 5 with spread 1, giving 4 up to but not
    // including 6.
    EXPECT_GE(m.getEmitterSpeed(), 4);
    EXPECT_LT(m.getEmitterSpeed(), 6);
    EXPECT_EQ(m.getEmitterRadius(), 20);  // spreads of the fan apply per volley, not here
    EXPECT_EQ(m.getEmitPointCount(), 6);
    EXPECT_EQ(m.getBulletSpeed(), 2);
}

TEST(EmitterDataModelTest, CopyCarriesLiveValuesAndSpreadsNotRecorded) {
    EmitterDataModel m;
    m.setEmitPointCount(7);
    m.setEmitPointCount_random(2);
    m.setEmitPointCount_r(3);
    m.setBulletSpeed(6);
    m.setBulletSpeed_random(1);
    const EmitterDataModel copy = m.copyEmitterModel();
    EXPECT_EQ(copy.getEmitPointCount(), 7);
    EXPECT_EQ(copy.getEmitPointCount_random(), 2);
    // The recorded 3 stays behind, so a reset of the copy would need its own recorded values
    // first.
    EXPECT_EQ(copy.getEmitPointCount_r(), 0);
    EXPECT_EQ(copy.getBulletSpeed(), 6);
    EXPECT_EQ(copy.getBulletSpeed_random(), 1);
}
