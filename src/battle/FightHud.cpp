#include "src/battle/FightHud.h"

#include "src/battle/FightLayer.h"
#include "src/battle/FightState.h"

namespace skyjoust {

FightHud::FightHud(FightLayer& fight, FightState& state) : fight_(fight), state_(state) {}

void FightHud::createUI() {}

void FightHud::refreshPointInfo() {}

void FightHud::fightGuild(float) {}

bool FightHud::showShopGuide() { return false; }

}  // namespace skyjoust
