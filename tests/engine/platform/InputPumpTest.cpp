/*
 * Feeds hand-built SDL events into an InputPump and compares the touches, engine keys and
 * callbacks that come out. Mouse events become touches in design points, with y turned to run
 * upwards, while movement keys and a pad's stick or D-pad drive a finger that moves only when
 * tick() is called. The first fixture builds the pump and the events; the second adds listeners
 * that write what they receive into one list, which take() returns and empties between steps. The
 * order of handle() and tick() calls therefore decides what each check sees.
 */
#include "engine/platform/InputPump.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>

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
    // Held in an optional because the pump is built only in SetUp, after the base fixture has run,
    // from the director's dispatcher.
    std::optional<eng::InputPump> pumpHolder;
    eng::InputPump& pump() { return *pumpHolder; }

    // SDL_Event is a union, so the position goes into the member that matches the type: motion for
    // a move, button for a press or release.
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
    // The window is twice the design size and y is flipped: x = 100 / 2 = 50 and y = (1600 - 1600)
    // / 2 = 0. The move to 200,800 gives 100,400 in the same way.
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
    // A has no engine key of its own (it is a movement key), so its release adds nothing and the
    // count stays at two.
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
    // Already in the background, so the second event must not call onBackground again; the
    // repeated restore below is held to the same rule.
    pump().handle(window(SDL_WINDOWEVENT_MINIMIZED));
    EXPECT_EQ(background, 1);
    EXPECT_TRUE(pump().isInBackground());
    pump().handle(window(SDL_WINDOWEVENT_RESTORED));
    pump().handle(window(SDL_WINDOWEVENT_RESTORED));
    EXPECT_EQ(foreground, 1);
    EXPECT_FALSE(pump().isInBackground());
}

namespace {

// Every touch and key the pump hands on, as text.
class DesktopInputTest : public InputPumpTest {
protected:
    // The base SetUp comes first because it builds the pump that fingerHome is set on. Both
    // listeners write to the same list, so the order between touches and keys is checked as well.
    void SetUp() override {
        InputPumpTest::SetUp();
        auto* touches = eng::EventListenerTouchOneByOne::create();
        auto where = [](eng::Touch* t) { return " " + at(t->getLocation().x, t->getLocation().y); };
        touches->onTouchBegan = [this, where](eng::Touch* t, eng::Event*) {
            seen.push_back("began" + where(t));
            return true;
        };
        touches->onTouchMoved = [this, where](eng::Touch* t, eng::Event*) { seen.push_back("moved" + where(t)); };
        touches->onTouchEnded = [this, where](eng::Touch* t, eng::Event*) { seen.push_back("ended" + where(t)); };
        touches->onTouchCancelled = [this](eng::Touch*, eng::Event*) { seen.push_back("cancelled"); };
        auto* keys = eng::EventListenerKeyboard::create();
        keys->onKeyPressed = [this](eng::KeyCode k, eng::Event*) { seen.push_back("press " + keyName(k)); };
        keys->onKeyReleased = [this](eng::KeyCode k, eng::Event*) { seen.push_back("release " + keyName(k)); };
        director().getEventDispatcher().addEventListenerWithFixedPriority(touches, 1);
        director().getEventDispatcher().addEventListenerWithFixedPriority(keys, 1);
        // Where the pump's own finger lands whenever it goes down. It stays at 100,100 however far
        // the finger has moved, which lets the tests tell a new touch from a continued one.
        pump().fingerHome = [] { return eng::Vec2(100, 100); };
    }
    // %g prints whole values without a decimal point, so 105 reads as "105", and rounds others to
    // six significant digits. Expected positions that are calculated go through the same function,
    // so tiny float differences do not fail a comparison.
    static std::string at(float x, float y) {
        char text[48];
        std::snprintf(text, sizeof text, "%g,%g", x, y);
        return text;
    }
    static std::string keyName(eng::KeyCode k) {
        switch (k) {
        case eng::KeyCode::BACK: return "back";
        case eng::KeyCode::SHIELD: return "shield";
        case eng::KeyCode::TRICK: return "trick";
        default: return "other";
        }
    }
    void press(SDL_Keycode sym, bool down = true, Uint16 mod = 0) {
        SDL_Event e = key(down ? SDL_KEYDOWN : SDL_KEYUP, sym);
        e.key.keysym.mod = mod;
        pump().handle(e);
    }
    void padButton(Uint8 button, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.button = button;
        pump().handle(e);
    }
    void padAxis(Uint8 axis, Sint16 value) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.axis = axis;
        e.caxis.value = value;
        pump().handle(e);
    }
    void ticks(int n) {
        for (int i = 0; i < n; ++i) pump().tick();
    }
    // Leaves the list empty, so the next check sees only what came after this call.
    std::vector<std::string> take() { return std::exchange(seen, {}); }

    std::vector<std::string> seen;
};

}  // namespace

TEST_F(DesktopInputTest, MovementKeysSlideAFingerOfTheirOwnAndTheSkillKeyLiftsIt) {
    ticks(2);  // nothing held: no finger
    EXPECT_TRUE(take().empty());
    press(SDLK_RIGHT);
    // The first tick both puts the finger down at its home and moves it, the second only moves it:
    // 100 to 105 to 110, five points a tick.
    ticks(2);
    EXPECT_EQ(take(), (std::vector<std::string>{"began 100,100", "moved 105,100", "moved 110,100"}));
    press(SDLK_LSHIFT);  // focus: slower
    press(SDLK_w);       // a diagonal goes no faster than a straight line
    ticks(1);
    // Each axis gets the speed divided by the square root of 2, so the two together cover exactly
    // kFocusSpeed in one tick.
    const float step = eng::InputPump::kFocusSpeed / std::sqrt(2.0f);
    EXPECT_EQ(take(), std::vector<std::string>{"moved " + at(110 + step, 100 + step)});
    press(SDLK_RIGHT, false);
    press(SDLK_w, false);
    press(SDLK_LSHIFT, false);
    ticks(3);  // the finger stays down, still
    EXPECT_TRUE(take().empty());

    // The press lifts the finger where it was left, the release does nothing, and the next press
    // puts it down at fingerHome, not at the place it was lifted from.
    press(SDLK_SPACE);  // lifted: the fight's skill
    press(SDLK_SPACE, false);
    press(SDLK_SPACE);  // down again where the craft is: ends the skill there
    EXPECT_EQ(take(), (std::vector<std::string>{"ended " + at(110 + step, 100 + step), "began 100,100"}));
    press(SDLK_SPACE, false);
    // Lifts the finger again, so a repeat that was wrongly obeyed would show up as another "began"
    // in the list below.
    press(SDLK_SPACE);
    // A held key's repeats do nothing; the bound item keys and pause become the engine's keys.
    SDL_Event repeat = key(SDL_KEYDOWN, SDLK_SPACE);
    repeat.key.repeat = 1;
    pump().handle(repeat);
    press(SDLK_q);
    press(SDLK_q, false);
    // X is only pressed and P only released, so each gives a single entry: "press trick" and
    // "release back".
    press(SDLK_x);
    press(SDLK_p, false);
    EXPECT_EQ(take(), (std::vector<std::string>{"ended 100,100", "press shield", "release shield", "press trick",
                                                "release back"}));
}

TEST_F(DesktopInputTest, TheMouseTakesTheFingerAndLosingTheFocusLetsGoOfTheKeys) {
    press(SDLK_a);
    ticks(1);
    // Pressing the button cancels the finger the key was moving, at 95,100, before the mouse
    // starts its own touch at 50,0. The tick that follows adds no "moved" although A is still
    // down.
    pump().handle(mouse(SDL_MOUSEBUTTONDOWN, 100, 1600));
    ticks(1);  // the key is still held, but the mouse has the finger
    pump().handle(mouse(SDL_MOUSEBUTTONUP, 100, 1600));
    EXPECT_EQ(take(), (std::vector<std::string>{"began 100,100", "moved 95,100", "cancelled", "began 50,0",
                                                "ended 50,0"}));
    int lost = 0;
    pump().onFocusLost = [&] { ++lost; };
    // Losing the focus has to clear the held A, since its key-up never arrives here. If A still
    // counted as held, the ticks would put a finger down and move it.
    pump().handle(window(SDL_WINDOWEVENT_FOCUS_LOST));
    ticks(2);  // the release of A went to another window
    EXPECT_EQ(lost, 1);
    EXPECT_TRUE(take().empty());
}

TEST_F(DesktopInputTest, RebindingReplacesTheKeys) {
    eng::InputBindings bindings = eng::InputBindings::defaults();
    // The list for this action is replaced, not added to, so Q no longer raises the shield and
    // only K does.
    bindings.keys[eng::InputBindings::SHIELD] = {SDLK_k};
    pump().setBindings(bindings);
    press(SDLK_q);
    press(SDLK_k);
    EXPECT_EQ(take(), (std::vector<std::string>{"press shield"}));
}

TEST_F(DesktopInputTest, APadMovesWithItsStickAndDpadAndItsButtonsAreTheKeys) {
    // About 18% of the full travel of 32767, too little to put the finger down.
    padAxis(SDL_CONTROLLER_AXIS_LEFTX, 6000);  // inside the dead zone
    ticks(1);
    EXPECT_TRUE(take().empty());
    // Full deflection moves as fast as a key, 100 to 105. With the trigger held the step shrinks
    // to 2, so y goes from 100 to 102, and the D-pad at normal speed then takes it down by 5 to
    // 97.
    padAxis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    padAxis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    ticks(1);
    padAxis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    padAxis(SDL_CONTROLLER_AXIS_LEFTY, -32767);  // pushed away from the player: up the screen
    padAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);  // focus
    ticks(1);
    padAxis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    padAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0);
    padButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    ticks(1);
    padButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
    EXPECT_EQ(take(), (std::vector<std::string>{"began 100,100", "moved 105,100", "moved 105,102", "moved 105,97"}));

    // A lifts the finger as the space bar does, at the 105,97 where the D-pad left it. B and X are
    // never released here, so they appear only as presses.
    padButton(SDL_CONTROLLER_BUTTON_A, true);
    padButton(SDL_CONTROLLER_BUTTON_A, false);
    padButton(SDL_CONTROLLER_BUTTON_B, true);
    padButton(SDL_CONTROLLER_BUTTON_X, true);
    padButton(SDL_CONTROLLER_BUTTON_START, true);
    padButton(SDL_CONTROLLER_BUTTON_START, false);
    EXPECT_EQ(take(), (std::vector<std::string>{"ended 105,97", "press shield", "press trick", "press back",
                                                "release back"}));

    // Pulled out mid-move: the craft does not drift on.
    padAxis(SDL_CONTROLLER_AXIS_LEFTX, -32767);
    SDL_Event removed{};
    removed.type = SDL_CONTROLLERDEVICEREMOVED;
    removed.cdevice.which = 7;
    pump().handle(removed);
    ticks(2);
    EXPECT_TRUE(take().empty());
}

TEST_F(DesktopInputTest, TheMouseIsMappedThroughTheLetterboxAndFullScreenIsF11OrAltEnter) {
    // 960 x 800 pixels show the 480 x 800 scene at its own size between two bars of 240 pixels.
    pump().setFrameSize(eng::Size(960, 800));
    pump().handle(mouse(SDL_MOUSEBUTTONDOWN, 240, 800));
    pump().handle(mouse(SDL_MOUSEMOTION, 720, 0));
    pump().handle(mouse(SDL_MOUSEBUTTONUP, 480, 400));
    EXPECT_EQ(take(), (std::vector<std::string>{"began 0,0", "moved 480,800", "ended 240,400"}));

    int toggles = 0;
    pump().onToggleFullScreen = [&] { ++toggles; };
    // F11 counts on its press and not on its release, and Enter counts only with Alt held, which
    // makes two toggles out of four events.
    press(SDLK_F11);
    press(SDLK_F11, false);
    press(SDLK_RETURN);  // Enter alone is nothing
    press(SDLK_RETURN, true, KMOD_LALT);
    EXPECT_EQ(toggles, 2);
    EXPECT_TRUE(take().empty());
}

TEST_F(DesktopInputTest, F3TogglesTheOverlayAndNothingElse) {
    int toggles = 0;
    pump().onToggleOverlay = [&] { ++toggles; };
    // Two presses and one release give two toggles, and the empty list shows that F3 reaches
    // neither the touch nor the key listener.
    press(SDLK_F3);
    press(SDLK_F3, false);
    press(SDLK_F3);
    EXPECT_EQ(toggles, 2);
    EXPECT_TRUE(take().empty());
}
