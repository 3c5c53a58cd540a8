#include <SDL.h>

#include <optional>

#include "engine/platform/InputPump.h"
#include "src/battle/FightCollisions.h"
#include "src/battle/PalyerPlane.h"
#include "tests/src/battle/FightTestSupport.h"

namespace skyjoust {

namespace {

// A fight flown with the desktop's keys, through the same pump as the window's.
class DesktopControlsTest : public FightTest {
protected:
    void SetUp() override {
        FightTest::SetUp();
        CppToLua::registerScriptFunctions(stack());
        lua("menus = 0 function createFightUILayer(layer, stage, node) menus = menus + 1 end "
            "function quickBuyItem(layer, item) end");
        fight = enterFight(1);
        ASSERT_NE(fight, nullptr);
        frames(90);  // the entry takes 1 s
        pump.emplace(director().getEventDispatcher(), eng::Size(480, 800), director().getVisibleSize());
        pump->fingerHome = [this] { return fight->getPlayer()->getPosition(); };
    }
    void key(SDL_Keycode sym, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = sym;
        pump->handle(e);
    }
    void play(int n) {
        for (int i = 0; i < n; ++i) {
            pump->tick();
            frames(1);
        }
    }

    FightLayer* fight = nullptr;
    std::optional<eng::InputPump> pump;
};

}  // namespace

TEST_F(DesktopControlsTest, TheItemKeysWorkOnlyInPlayAndAnArrowKeyFliesTheCraftSteadilyUpToTheEdge) {
    lua("items[1] = 2");
    FightState& state = fight->getState();
    state.shieldState = 0;
    key(SDLK_q, true);  // the shield key: the shield button's work
    key(SDLK_q, false);
    EXPECT_EQ(state.shieldState, 1);
    key(SDLK_ESCAPE, true);
    key(SDLK_ESCAPE, false);
    ASSERT_TRUE(fight->isPaused());
    EXPECT_EQ(luaInt("menus"), 1);
    key(SDLK_c, true);  // paused: nothing
    EXPECT_EQ(state.shieldState, 1);
    fight->onResume();

    PalyerPlane* craft = fight->getPlayer();
    float x = craft->getPosition().x;
    key(SDLK_RIGHT, true);
    play(4);
    EXPECT_FLOAT_EQ(craft->getPosition().x, x + 4 * eng::InputPump::kMoveSpeed);
    play(200);  // far past the edge: the hit area stops inside the window, as under a finger
    key(SDLK_RIGHT, false);
    float width = director().getWinSize().width;
    EXPECT_LE(craft->getCollisonRect().getMaxX(), width);
    EXPECT_GT(craft->getCollisonRect().getMaxX(), width - eng::InputPump::kMoveSpeed);

    lua("items[0] = 1");
    key(SDLK_e, true);  // the trick key: the clear button's
    EXPECT_EQ(craft->getTrickCount(), 0);  // used, not offered for sale
    EXPECT_FALSE(fight->isPaused());
}

}  // namespace skyjoust
