#pragma once

#include "src/shell/FightBridgeDelegate.h"

namespace skyjoust {

// The fight's side of the script bridge: the scripts open a stage's fight and reach the running one through
// it. The program registers it once with install(); so does a test that enters fights through the bridge.
class FightBridge : public FightBridgeDelegate {
public:
    static void install();

    eng::Scene* createFightScene(int stage) override;
    eng::Node* getRunningFight() override;
    void continueFight(int choice) override;
    void endFight() override;
    void onPause(bool showMenu) override;
    void refreshItemCount() override;
    void onBtnBuyLife(int n) override;
    void finishedGuideLayer(int guideId) override;
};

}  // namespace skyjoust
