/*
 * Registers one static bridge object with the script side, which creates pre-fight scenes and
 * returns the running one's root widget, or null when there is none.
 */
#include "src/prefight/PreFightBridge.h"

#include "src/prefight/PreFightScene.h"
#include "src/shell/CppToLua.h"

namespace skyjoust {

void PreFightBridge::install() {
    static PreFightBridge bridge;
    CppToLua::setPreFightDelegate(&bridge);
}

eng::Scene* PreFightBridge::createPreFightScene(int n) { return PreFightScene::create(n); }

eng::ui::Widget* PreFightBridge::getRunningRootWidget() {
    PreFightScene* scene = PreFightScene::getRunning();
    return scene ? scene->getRoot() : nullptr;
}

}  // namespace skyjoust
