/*
 * Drives scene changes and pausing through the director, one simulated frame at a time. A
 * one-second fade takes sixty frames, so the swap falls on frame 30 and the fade ends on frame 60,
 * and the expectations are written against those counts. Scenes report their lifecycle calls into
 * a shared log, whose order shows which scene was left, entered and finally shown.
 */
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/scene/Director.h"
#include "tests/HeadlessFixture.h"

namespace {

using namespace eng;

using DirectorTest = HeadlessTest;

// A scene that logs its life.
class LoggedScene : public Scene {
public:
    static LoggedScene* create(std::string name, std::vector<std::string>* log) {
        return Factory::create<LoggedScene>(std::move(name), log);
    }
    using Scene::init;
    // The log is stored before the inherited init() runs; the using declaration keeps that
    // overload visible beside this one.
    bool init(std::string name, std::vector<std::string>* log) {
        name_ = std::move(name);
        log_ = log;
        return init();
    }
    void onEnter() override {
        Scene::onEnter();
        log_->push_back(name_ + " enter");
    }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        log_->push_back(name_ + " shown");
    }
    void onExit() override {
        Scene::onExit();
        log_->push_back(name_ + " exit");
    }

private:
    std::string name_;
    // Not owned and used unchecked by each hook, so the vector must outlive the scene.
    std::vector<std::string>* log_ = nullptr;
};

TEST_F(DirectorTest, FadeSwapsScenesAtItsMidpointWithInputOff) {
    std::vector<std::string> log;
    auto* first = LoggedScene::create("first", &log);
    director().replaceScene(first);
    frames(1);
    int moves = 0;
    Node* mover = Node::create();
    first->addChild(mover);
    // The zero delay and the call finish in one frame and then repeat, so moves counts the frames
    // in which the outgoing scene's actions ran.
    mover->runAction(RepeatForever::create(Sequence::create(DelayTime::create(0), CallFunc::create([&] { ++moves; }))));

    log.clear();
    auto* second = LoggedScene::create("second", &log);
    director().replaceScene(second, 1, Color3B::BLACK);
    EXPECT_TRUE(director().isInTransition());
    EXPECT_FALSE(director().getEventDispatcher().isEnabled());
    frames(29);
    EXPECT_EQ(director().getRunningScene(), first);
    EXPECT_EQ(moves, 29) << "the outgoing scene runs until the swap";
    frames(1);
    EXPECT_EQ(director().getRunningScene(), second);
    // The log holds neither scene's "shown": entering happens at the swap, but that call waits for
    // the fade to end.
    EXPECT_EQ(log, (std::vector<std::string>{"first exit", "second enter"}));
    frames(10);
    EXPECT_EQ(moves, 30) << "the old scene was cleaned up";
    frames(20);
    EXPECT_FALSE(director().isInTransition());
    EXPECT_TRUE(director().getEventDispatcher().isEnabled());
    EXPECT_EQ(log.back(), "second shown");
    Director::destroyInstance();  // the scene logs its exit into `log`, which ends here
}

// The direct request comes at frame 10, before the first fade's swap at frame 30. Sixty more
// frames would expose a fade that was still pending.
TEST_F(DirectorTest, TheLatestSceneRequestWins) {
    director().replaceScene(Scene::create(), 1, Color3B::BLACK);
    frames(10);
    Scene* direct = Scene::create();
    director().replaceScene(direct);
    frames(60);
    EXPECT_EQ(director().getRunningScene(), direct);
    EXPECT_FALSE(director().isInTransition());
    EXPECT_TRUE(director().getEventDispatcher().isEnabled());
    // A fade asked for during a fade starts over towards the new scene.
    director().replaceScene(Scene::create(), 1, Color3B::BLACK);
    frames(10);
    Scene* third = Scene::create();
    director().replaceScene(third, 1, Color3B::BLACK);
    frames(60);
    EXPECT_EQ(director().getRunningScene(), third);
}

TEST_F(DirectorTest, PauseStopsActionsAndUpdates) {
    Node* n = Node::create();
    scene->addChild(n);
    n->runAction(MoveBy::create(1, {60, 0}));
    director().pause();
    frames(30);
    // Had the action run, x would be 30 here. A full second is still needed after the resume, so
    // paused time does not count towards the action.
    EXPECT_EQ(n->getPositionX(), 0);
    director().resume();
    frames(60);
    EXPECT_FLOAT_EQ(n->getPositionX(), 60);
}

}  // namespace
