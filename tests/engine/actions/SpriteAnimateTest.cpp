/*
 * Plays animations on a sprite one tick at a time and records which frame is visible after each
 * tick. The fixture loads three frames into a list whose order gives the indexes, and the tests
 * compare the recorded index sequence with the expected one. Reversed playback and targets that
 * are not sprites are covered as well.
 */
#include <gtest/gtest.h>

#include "engine/actions/Animate.h"
#include "engine/scene/Sprite.h"
#include "tests/engine/PictureFixture.h"

using namespace eng;

namespace {
class SpriteAnimateTest : public PictureTest {
protected:
    void SetUp() override {
        PictureTest::SetUp();
        auto& cache = SpriteFrameCache::getInstance();
        cache.addSpriteFramesWithFile("sheet.plist");
        for (const char* name : {"plain.png", "rot.png", "trim.png"}) frameList.push_back(cache.findSpriteFrame(name));
        sprite = Sprite::create("white4.png");
        scene->addChild(sprite);
    }
    // Turns the visible picture into its index in frameList, or -1 when the sprite shows none of
    // them.
    int shownFrame() const {
        for (size_t i = 0; i < frameList.size(); ++i)
            if (sprite->isFrameDisplayed(frameList[i])) return static_cast<int>(i);
        return -1;
    }
    std::vector<SpriteFrame*> frameList;
    Sprite* sprite = nullptr;
};
}  // namespace

TEST_F(SpriteAnimateTest, EachFrameShowsForItsDelay) {
    Animation* animation = Animation::createWithSpriteFrames(frameList, 0.1f);
    EXPECT_FLOAT_EQ(animation->getDuration(), 0.3f);
    sprite->runAction(Animate::create(animation));
    std::vector<int> seen;
    for (int f = 0; f < 20; ++f) {
        // The sample is taken after the tick, so frame 0 is seen five times, not six: the sixth
        // tick reaches 0.1 s and already shows frame 1.
        frames(1);
        seen.push_back(shownFrame());
    }
    // 0.1 s is six frames at 60 a second.
    EXPECT_EQ(seen, (std::vector<int>{0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2}));
}

TEST_F(SpriteAnimateTest, DelayUnitsLoopsAndRestoringTheFirstFrame) {
    Animation* animation = Animation::create();
    animation->addSpriteFrame(frameList[0], 2);
    animation->addSpriteFrame(frameList[1], 1);
    animation->setDelayPerUnit(0.05f);
    animation->setLoops(2);
    animation->setRestoreOriginalFrame(true);
    // This frame is not in the animation, so a 2 in the record can only mean that it was restored.
    sprite->setSpriteFrame(frameList[2]);
    Animate* animate = Animate::create(animation);
    // Three units of 0.05 s, played twice: 3 * 0.05 * 2 = 0.3.
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.3f);
    sprite->runAction(animate);
    std::vector<int> seen;
    for (int f = 0; f < 19; ++f) {
        frames(1);
        seen.push_back(shownFrame());
    }
    // A loop is 0.15 s (nine frames); the second frame starts 0.1 s into it; at the end the first frame is back.
    EXPECT_EQ(seen, (std::vector<int>{0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1, 2, 2}));
}

TEST_F(SpriteAnimateTest, ReverseAndNonSpriteTargets) {
    RefPtr<Animation> animation = Animation::createWithSpriteFrames(frameList, 0.1f);  // outlives the frames below
    Animate* backwards = Animate::create(animation)->reverse();
    ASSERT_NE(backwards, nullptr);
    sprite->runAction(backwards);
    frames(1);
    EXPECT_EQ(shownFrame(), 2);
    Node* plain = Node::create();
    scene->addChild(plain);
    plain->runAction(Animate::create(animation));
    // Half a second outlasts the 0.3 s animation, so the action must have finished and been
    // removed.
    frames(30);
    EXPECT_EQ(plain->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(Animate::create(nullptr), nullptr);
}
