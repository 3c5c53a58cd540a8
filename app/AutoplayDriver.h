#pragma once

#include <array>
#include <cstdint>

#include "app/HangarAutoplay.h"
#include "app/PilotDialogPolicy.h"
#include "app/PilotPlanner.h"
#include "engine/base/Vec2.h"
#include "engine/events/Event.h"

namespace eng {
class Image;
class Node;
class Sprite;
}  // namespace eng

namespace skyjoust {
class FightLayer;
class PalyerPlane;
}  // namespace skyjoust

namespace skyjoust {

// The autoplay pilot. It plays the hangar's script when the hangar shows (HangarAutoplay), answers the
// scripts' dialogs by tapping their buttons (PilotDialogPolicy), and flies the running fight with one
// finger, as a player would: every input goes through the event dispatcher (touches, and the shield and
// trick keys), so a recording of the input replays the fight without the pilot.
//
// Each frame it reads the fight (enemy bullets with their bright cores, enemy bodies, pick-ups) into a
// PilotView and lets the PilotPlanner pick the safest reachable spot; the finger moves the craft one step
// toward it. When the way is safe it goes for pick-ups, or else under an enemy to shoot it. When the plan
// says a hit is near and cannot be dodged, it lifts the finger for the dragon's skill if MP allows, else
// raises a shield, else clears the screen with a trick; a dense screen is worth the skill, or a trick. It
// reads only the fight's state and uses no randomness, so a seeded run repeats exactly, and it keeps its
// buffers from frame to frame.
class AutoplayDriver {
public:
    AutoplayDriver();
    // Called before every frame with its index.
    void beforeFrame(uint64_t frame);

    // A hit this many frames ahead on the best path cannot be dodged any more.
    static constexpr int kUnavoidable = 5;
    // The skill (free, it refills) is taken for a hit this near, or this many bullets near the craft.
    static constexpr int kSkillDanger = 10;
    static constexpr size_t kSkillDense = 24;
    // A trick (a held item) is spent on this many bullets near the craft.
    static constexpr size_t kTrickDense = 45;
    // No skill while an enemy body is this close: the craft stands still while the finger is up.
    static constexpr float kSkillClearance = 150.0f;
    // The finger comes down again after at least this many frames, once the craft's spot is clear.
    static constexpr int kSkillMinFrames = 30;

    // What the pilot does against a coming hit, when it does anything: the dragon's skill (the finger lifts),
    // a shield or a trick (their keys).
    enum class Defence { NONE, SKILL, SHIELD, TRICK };
    struct Means {
        bool exposed = false;  // a bullet would cost something now (no shield up, no protection)
        bool skillReady = false;
        int shields = 0;
        bool trickReady = false;
    };
    static Defence chooseDefence(const PilotPlan& plan, const Means& means);

    // One line in the log on how the last fight flown went so far: its frames, score, gold and lives lost.
    void logSummary() const;

    // What the pilot saw and planned in the last frame of a fight (tests read it).
    const PilotView& getView() const { return view_; }
    const PilotPlan& getPlan() const { return plan_; }

private:
    // One frame of the fight.
    void fly(FightLayer& fight, PalyerPlane& player);
    // An open dialog of the scripts is answered by a tap on its button; true when one was open.
    bool answerDialog();
    void readView(FightLayer& fight, PalyerPlane& player);
    void readHitArea(const PalyerPlane& player);
    // The radius around a bullet's centre that holds every bright pixel of its picture, before its scale.
    float brightRadius(const eng::Sprite& bullet);
    void chooseGoal(FightLayer& fight, PalyerPlane& player);
    bool skillReady(FightLayer& fight, const PalyerPlane& player) const;
    bool bodyNear(float distance) const;
    void fingerDown(const eng::Vec2& at);
    void fingerUp();
    void pressKey(eng::KeyCode key);

    HangarAutoplay hangar_;
    PilotDialogPolicy dialogs_;
    PilotPlanner planner_;
    PilotView view_;
    PilotPlan plan_;
    const FightLayer* fight_ = nullptr;  // the fight being flown, only compared
    // The last fight's frames flown and what its record held then.
    uint64_t fightFrames_ = 0;
    int stage_ = 0, score_ = 0, gold_ = 0, livesLost_ = 0;
    bool finished_ = false;

    bool down_ = false;
    bool lifted_ = false;  // the finger is up for the skill
    int liftedFor_ = 0;
    eng::Vec2 finger_;
    bool autoShieldAtStart_ = false;

    // The bright part of the collision picture, read again when the picture changes (a revival's dragon).
    const eng::Image* hitImage_ = nullptr;
    eng::Vec2 hitOffset_;  // its centre from the picture's centre, in picture pixels (y up)
    eng::Vec2 hitHalf_;

    // Bright radii by frame rectangle of the bullet sheet (open addressing; 0 marks a free slot).
    struct RadiusSlot {
        uint32_t key = 0;
        float radius = 0;
    };
    std::array<RadiusSlot, 4096> radii_{};

    // Where each enemy unit and pick-up was in the last frame, to tell its speed.
    struct Seen {
        const void* what = nullptr;
        eng::Vec2 at;
    };
    std::array<Seen, 512> seen_{};
    std::array<Seen, 512> seenNow_{};
    size_t seenCount_ = 0;
    size_t seenNowCount_ = 0;
    eng::Vec2 velocityOf(const void* what, const eng::Vec2& at);
};

}  // namespace skyjoust
