#pragma once

namespace eng {
class Node;
class Scene;
}  // namespace eng

namespace skyjoust {

// What the script bridge asks of the fight, which sits above it: the battle registers one with
// CppToLua::setFightDelegate. Every call but createFightScene goes to the running fight (the running
// scene's child with tag 1 when it is a fight) and does nothing when none runs.
class FightBridgeDelegate {
public:
    virtual ~FightBridgeDelegate() = default;

    // A scene holding the fight of the stage (100: endless mode).
    virtual eng::Scene* createFightScene(int stage) = 0;
    // The running fight's layer, the handle the scripts were given; null when no fight runs.
    virtual eng::Node* getRunningFight() = 0;

    // The scripts' answer to the fight's menu: resume, revive or give up.
    virtual void continueFight(int choice) = 0;
    virtual void endFight() = 0;
    // Pauses the fight; with showMenu the scripts are asked to open the pause menu over it.
    virtual void onPause(bool showMenu) = 0;
    // The scripts changed the player's consumables: the HUD shows the new counts.
    virtual void refreshItemCount() = 0;
    // The player bought a life from the revival offer.
    virtual void onBtnBuyLife(int n) = 0;
    // A tutorial step over the fight was performed.
    virtual void finishedGuideLayer(int guideId) = 0;
};

}  // namespace skyjoust
