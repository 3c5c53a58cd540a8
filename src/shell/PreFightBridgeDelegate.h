#pragma once

namespace eng {
class Scene;
namespace ui { class Widget; }
}  // namespace eng

namespace skyjoust {

// What the script bridge asks of the pre-fight scene, which sits above it: the pre-fight scene registers one
// with CppToLua::setPreFightDelegate.
class PreFightBridgeDelegate {
public:
    virtual ~PreFightBridgeDelegate() = default;

    // The pre-fight scene opened for n; null when it cannot be built.
    virtual eng::Scene* createPreFightScene(int n) = 0;
    // The root widget of the running scene when that scene is the pre-fight scene; null otherwise.
    virtual eng::ui::Widget* getRunningRootWidget() = 0;
};

}  // namespace skyjoust
