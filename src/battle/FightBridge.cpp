/*
 * Passes script calls on to the fight that is running, looked up afresh on each call and never
 * kept, so a command that arrives when there is none does nothing.
 */
#include "src/battle/FightBridge.h"

#include "src/battle/FightHud.h"
#include "src/battle/FightLayer.h"
#include "src/shell/CppToLua.h"

namespace skyjoust {

void FightBridge::install() {
    // The instance is a function static, so the pointer registered here stays good until the
    // program ends, and a second install registers the same object again.
    static FightBridge bridge;
    CppToLua::setFightDelegate(&bridge);
}

eng::Scene* FightBridge::createFightScene(int stage) { return FightLayer::scene(stage); }

eng::Node* FightBridge::getRunningFight() { return FightLayer::getRunningFight(); }

void FightBridge::continueFight(int choice) {
    if (FightLayer* fight = FightLayer::getRunningFight()) fight->continueFight(choice);
}

void FightBridge::endFight() {
    if (FightLayer* fight = FightLayer::getRunningFight()) fight->endFight();
}

void FightBridge::onPause(bool showMenu) {
    if (FightLayer* fight = FightLayer::getRunningFight()) fight->onPause(showMenu);
}

void FightBridge::refreshItemCount() {
    if (FightLayer* fight = FightLayer::getRunningFight()) fight->getHud().refreshItemCount();
}

void FightBridge::onBtnBuyLife(int n) {
    if (FightLayer* fight = FightLayer::getRunningFight()) fight->onBtnBuyLife(n);
}

void FightBridge::finishedGuideLayer(int guideId) {
    if (FightLayer* fight = FightLayer::getRunningFight()) fight->getHud().finishedGuideLayer(guideId);
}

}  // namespace skyjoust
