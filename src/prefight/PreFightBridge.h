#pragma once

#include "src/shell/PreFightBridgeDelegate.h"

namespace skyjoust {

// The pre-fight scene's side of the script bridge: the scripts open the hangar through it, and the
// achievement banner holds the hangar's widgets still while its dialog is open. The program registers it
// once with install(); so does a test that opens the hangar through the bridge.
class PreFightBridge : public PreFightBridgeDelegate {
public:
    static void install();

    eng::Scene* createPreFightScene(int n) override;
    eng::ui::Widget* getRunningRootWidget() override;
};

}  // namespace skyjoust
