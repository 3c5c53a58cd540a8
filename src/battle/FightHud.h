#pragma once

namespace skyjoust {

class FightLayer;
struct FightState;

// The heads-up display over the fight (buttons, lives, gauges, gold and score digits) and the in-fight
// tutorial.
class FightHud {
public:
    FightHud(FightLayer& fight, FightState& state);
    virtual ~FightHud() = default;
    FightHud(const FightHud&) = delete;
    FightHud& operator=(const FightHud&) = delete;

    // Builds the HUD when the fight enters.
    virtual void createUI();
    // Recomputes the fight's score into pointCount and redraws its digits.
    virtual void refreshPointInfo();
    // The tutorial check after one of the first three waves started.
    virtual void fightGuild(float dt);
    // Tutorial step 701 over the shop button once every wave is done; true when the scripts opened it.
    virtual bool showShopGuide();

protected:
    FightLayer& fight_;
    FightState& state_;
};

}  // namespace skyjoust
