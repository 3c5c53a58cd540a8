#include "src/shell/LaunchHandler.h"

#include "engine/platform/HeadlessView.h"
#include "tests/HeadlessFixture.h"

namespace {

class LaunchHandlerTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        director().getEventDispatcher().addCustomEventListener(LaunchHandler::kBackgroundEvent,
                                                               [this](eng::EventCustom*) { ++backgroundEvents; });
    }
    int backgroundEvents = 0;
};

}  // namespace

TEST_F(LaunchHandlerTest, BackgroundStopsTheFramesAndSendsTheEventOncePerTransition) {
    LaunchHandler handler(LaunchSettings{});
    handler.didEnterBackground();
    EXPECT_FALSE(director().isAnimating());
    EXPECT_TRUE(director().isPaused());
    EXPECT_EQ(backgroundEvents, 1);
    handler.didEnterBackground();  // already there: no new transition
    EXPECT_EQ(backgroundEvents, 1);

    handler.willEnterForeground();
    EXPECT_TRUE(director().isAnimating());
    EXPECT_FALSE(director().isPaused());
    EXPECT_EQ(backgroundEvents, 1);  // coming back sends nothing

    handler.didEnterBackground();
    EXPECT_EQ(backgroundEvents, 2);
}
