// The fight's and the pre-fight scene's effect animations: explosions, the boss warning, the shield break,
// the furious burst, the sprint, the screen-clearing trick, the blessing, the attack-up, the bosses' rage
// circles, the gold shower, the thunder warning of the waves and the glints of the gift and shop buttons.
// Each is an armature file with its own sheet beside it; its first movement is the one the game plays.
#pragma once

namespace skyjoust {

class EffectArmatures {
public:
    static bool writeAll();
};

}  // namespace skyjoust
