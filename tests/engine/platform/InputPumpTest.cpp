#include "engine/platform/InputPump.h"

#include <SDL.h>

#include <optional>

#include "engine/events/EventListener.h"
#include "engine/events/Touch.h"
#include "tests/HeadlessFixture.h"

namespace {

class InputPumpTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // A window twice the design size: window pixels map onto design points.
        pumpHolder.emplace(director().getEventDispatcher(), eng::Size(960, 1600), eng::Size(480, 800));
    }
    std::optional<eng::InputPump> pumpHolder;
    eng::InputPump& pump() { return *pumpHolder; }

    static SDL_Event mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        return e;
    }
    static SDL_Event window(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        return e;
    }
    static SDL_Event key(Uint32 type, SDL_Keycode sym) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        return e;
    }
};

}  // namespace

TEST_F(InputPumpTest, TheMouseIsFingerZeroInDesignPoints) {
    std::vector<std::string> seen;
    auto* listener = eng::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](eng::Touch* t, eng::Event*) {
        seen.push_back("began " + std::to_string(t->getId()) + " " + std::to_string(int(t->getLocation().x)) +
                       "," + std::to_string(int(t->getLocation().y)));
        return true;
    };
    listener->onTouchMoved = [&](eng::Touch* t, eng::Event*) {
        seen.push_back("moved " + std::to_string(int(t->getLocation().x)) + "," + std::to_string(int(t->getLocation().y)));
    };
    listener->onTouchEnded = [&](eng::Touch*, eng::Event*) { seen.push_back("ended"); };
    director().getEventDispatcher().addEventListenerWithFixedPriority(listener, 1);

    pump().handle(mouse(SDL_MOUSEMOTION, 10, 10));  // no button held: not a touch
    pump().handle(mouse(SDL_MOUSEBUTTONDOWN, 100, 1600));
    pump().handle(mouse(SDL_MOUSEMOTION, 200, 800));
    pump().handle(mouse(SDL_MOUSEBUTTONUP, 200, 800));
    EXPECT_EQ(seen, (std::vector<std::string>{"began 0 50,0", "moved 100,400", "ended"}));
}

TEST_F(InputPumpTest, EscapeIsTheBackKey) {
    std::vector<std::pair<eng::KeyCode, bool>> keys;
    auto* listener = eng::EventListenerKeyboard::create();
    listener->onKeyPressed = [&](eng::KeyCode k, eng::Event*) { keys.emplace_back(k, true); };
    listener->onKeyReleased = [&](eng::KeyCode k, eng::Event*) { keys.emplace_back(k, false); };
    director().getEventDispatcher().addEventListenerWithFixedPriority(listener, 1);
    pump().handle(key(SDL_KEYDOWN, SDLK_ESCAPE));
    pump().handle(key(SDL_KEYUP, SDLK_ESCAPE));
    pump().handle(key(SDL_KEYUP, SDLK_a));
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0], std::make_pair(eng::KeyCode::BACK, true));
    EXPECT_EQ(keys[1], std::make_pair(eng::KeyCode::BACK, false));
}

TEST_F(InputPumpTest, MinimiseAndRestoreAreOneTransitionEach) {
    int background = 0, foreground = 0;
    pump().onBackground = [&] { ++background; };
    pump().onForeground = [&] { ++foreground; };
    pump().handle(window(SDL_WINDOWEVENT_RESTORED));  // not in the background: nothing to come back from
    pump().handle(window(SDL_WINDOWEVENT_MINIMIZED));
    pump().handle(window(SDL_WINDOWEVENT_MINIMIZED));
    EXPECT_EQ(background, 1);
    EXPECT_TRUE(pump().isInBackground());
    pump().handle(window(SDL_WINDOWEVENT_RESTORED));
    pump().handle(window(SDL_WINDOWEVENT_RESTORED));
    EXPECT_EQ(foreground, 1);
    EXPECT_FALSE(pump().isInBackground());
}
