/*
 * Publishes the engine to Lua scripts as a global table `eng` that holds one table per bound
 * class. Classes are described by ClassBinding tables of C functions, which registerEngineBindings
 * walks to fill the LuaStack. Statics are called with a colon on the class table, so argument 1 is
 * that table and the real arguments start at 2; methods find their object at 1. Arguments come in
 * through the small readers at the top, and nodes and actions go back out through pushNode and
 * pushAction. Script functions handed over for timers, touches and actions are kept in shared
 * LuaFunction objects inside engine closures and run later on the stack that push() returns.
 */
#include "engine/script/LuaBindings.h"

#include "engine/base/Log.h"

#include <cmath>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/crypto/Xxtea.h"
#include "engine/platform/DeviceId.h"
#include "engine/resources/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/script/LuaFunction.h"
#include "engine/script/LuaStack.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/Widget.h"

// Lua raises errors with longjmp, so these functions never raise: they read arguments with the
// non-raising lua_to* calls and quietly do nothing when the object is not what they expect.

namespace eng {

namespace {

// Reading arguments
float number(lua_State* L, int index) { return static_cast<float>(lua_tonumber(L, index)); }

// Reads a number as an int, clamped to the int range, because casting a double outside that range
// is undefined in C++. Fractions are cut towards zero, so -2.7 gives -2. A missing or non-numeric
// argument reads as 0, which callers use as their default.
int integer(lua_State* L, int index) {
    double d = lua_tonumber(L, index);
    // NaN compares false with both limits below and would otherwise reach the cast.
    if (std::isnan(d)) return 0;
    if (d >= double(INT_MAX)) return INT_MAX;
    if (d <= double(INT_MIN)) return INT_MIN;
    return static_cast<int>(d);
}

// Clamps instead of wrapping: 300 gives 255, where a bare cast would give 44, and -5 gives 0. A
// missing argument gives 0, so callers that want another default test for it first.
uint8_t byte(lua_State* L, int index) {
    int v = integer(L, index);
    return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

// Nil and a missing argument both give `absent`. Anything else follows Lua's idea of truth, in
// which 0 and "" are true, so a script has to pass false itself to switch something off.
bool flag(lua_State* L, int index, bool absent) {
    return lua_isnoneornil(L, index) ? absent : lua_toboolean(L, index) != 0;
}

// Accepts real strings only: lua_tolstring would turn a number into a string in place on the Lua
// stack. A number therefore reads as "", and scripts must pass "5" rather than 5. The length is
// carried along, so zero bytes inside the text survive.
std::string text(lua_State* L, int index) {
    size_t size = 0;
    const char* s = lua_type(L, index) == LUA_TSTRING ? lua_tolstring(L, index, &size) : nullptr;
    return s ? std::string(s, size) : std::string();
}

// The dynamic_cast checks the real C++ type, so an object of another class gives null just as a
// null object does. Callers need a single null test to cover both.
template <typename T>
T* object(lua_State* L, int index) {
    return dynamic_cast<T*>(LuaStack::toObject(L, index));
}

// The default index is the object a method was called on; other positions are given for node
// arguments such as the child of addChild.
Node* node(lua_State* L, int index = 1) { return object<Node>(L, index); }

// Dereferences without a test, so the state must be one that LuaStack::fromState can find.
LuaStack& stackOf(lua_State* L) { return *LuaStack::fromState(L); }

// Returns the number of results so that a binding can return this call directly, as in: local w, h
// = eng.Director:getWinSize().
int pushed(lua_State* L, float a, float b) {
    lua_pushnumber(L, a);
    lua_pushnumber(L, b);
    return 2;
}

// The script class of a node: the most derived one that is bound. Classes added here go first.
const char* scriptClassOf(Ref* ref) {
    // A cast also succeeds for every class derived from the one it names, so the order decides: if
    // Widget were tested before Button, a button would reach the scripts as a plain Widget,
    // without loadTextures.
    if (dynamic_cast<Label*>(ref)) return "Label";
    if (dynamic_cast<DrawNode*>(ref)) return "DrawNode";
    if (dynamic_cast<ui::TextAtlas*>(ref)) return "TextAtlas";
    if (dynamic_cast<ui::Text*>(ref)) return "Text";
    if (dynamic_cast<ui::LoadingBar*>(ref)) return "LoadingBar";
    if (dynamic_cast<ui::ImageView*>(ref)) return "ImageView";
    if (dynamic_cast<ui::Button*>(ref)) return "Button";
    if (dynamic_cast<ui::Layout*>(ref)) return "Layout";
    if (dynamic_cast<ui::Widget*>(ref)) return "Widget";
    if (dynamic_cast<Scene*>(ref)) return "Scene";
    if (dynamic_cast<Layer*>(ref)) return "Layer";
    // Null fails all the casts and ends here, as does a node whose class has no binding; such a
    // node offers the scripts just the Node methods.
    return "Node";
}

// One script class serves all actions. The concrete type is not lost, since
// object<FiniteTimeAction> and object<ActionInterval> find it again with a cast when an action is
// passed back.
void pushAction(lua_State* L, Action* action) { stackOf(L).pushObject(action, "Action"); }

// A script callback for a timer or a call-back action, kept for as long as the engine holds it.
std::shared_ptr<LuaFunction> callback(lua_State* L, int index) {
    // The LuaFunction is built from whatever stands at the index and then asked whether it is
    // usable, so a caller sees null for anything that is not. Shared ownership lets copies of an
    // engine closure hold the same function, which is let go with the last of them.
    auto function = std::make_shared<LuaFunction>(stackOf(L), index);
    return function->isValid() ? function : nullptr;
}

// Gives the script's own key, or a fresh one: "lua.1", then "lua.2" and so on. The counter is
// shared by all nodes and both kinds of timer, so two generated keys do not meet on one node. A
// numeric key reads as "" and is replaced too.
std::string scheduleKey(lua_State* L, int index) {
    static unsigned next = 0;
    std::string key = text(L, index);
    return key.empty() ? "lua." + std::to_string(++next) : key;
}

// The finite actions from position `first` on; nulls and other values are left out.
std::vector<FiniteTimeAction*> finiteActions(lua_State* L, int first) {
    std::vector<FiniteTimeAction*> actions;
    // Runs to the top of the stack rather than to the first nil. Sequence:create(move, nil, fade)
    // has its class table at 1 and a top of 4, so positions 2 to 4 are visited and the result is
    // {move, fade}, in argument order. It may be empty.
    for (int i = first; i <= lua_gettop(L); ++i) {
        if (auto* a = object<FiniteTimeAction>(L, i)) actions.push_back(a);
    }
    return actions;
}

// Describes one entry of `eng`. The lists are vectors walked by their size, so they need no
// closing null entry as plain luaL_Reg arrays do. A binding with neither methods nor a base is a
// mere set of constructors and gets no object class.
struct ClassBinding {
    // The key under `eng`, and also the object class name; it must match what scriptClassOf or
    // pushAction returns for such objects, or they would not get these methods.
    const char* name;
    // The name of another binding whose methods the objects have as well, or null.
    const char* base;
    std::vector<luaL_Reg> statics;  // on the class table: eng.Name:function(...)
    std::vector<luaL_Reg> methods;  // on objects: object:method(...)
};

// ---- Director -------------------------------------------------------------------------------------------

const ClassBinding director{
    "Director", nullptr,
    {
        {"getRunningScene", [](lua_State* L) { pushNode(L, Director::getInstance().getRunningScene()); return 1; }},
        // replaceScene(scene [, fadeSeconds [, r, g, b]])
        {"replaceScene", [](lua_State* L) {
             // Without a real scene the call is ignored and the running scene stays.
             auto* scene = object<Scene>(L, 2);
             if (!scene) return 0;
             // A missing duration reads as 0, and 0, a negative value and NaN all fail the test
             // below, so they change the scene at once. Missing colour parts read as 0:
             // replaceScene(s, 0.5) fades with black.
             float fade = number(L, 3);
             if (fade > 0) Director::getInstance().replaceScene(scene, fade, Color3B{byte(L, 4), byte(L, 5), byte(L, 6)});
             else Director::getInstance().replaceScene(scene);
             return 0;
         }},
        {"getWinSize", [](lua_State* L) {
             const Size& s = Director::getInstance().getWinSize();
             return pushed(L, s.width, s.height);
         }},
        {"getVisibleSize", [](lua_State* L) {
             const Size& s = Director::getInstance().getVisibleSize();
             return pushed(L, s.width, s.height);
         }},
        {"getVisibleOrigin", [](lua_State* L) {
             Vec2 o = Director::getInstance().getVisibleOrigin();
             return pushed(L, o.x, o.y);
         }},
    },
    {}};

// ---- Nodes ----------------------------------------------------------------------------------------------

const ClassBinding nodeClass{
    "Node", nullptr,
    {{"create", [](lua_State* L) { pushNode(L, Node::create()); return 1; }}},
    {
        {"setPosition", [](lua_State* L) { if (auto* n = node(L)) n->setPosition(number(L, 2), number(L, 3)); return 0; }},
        {"getPosition", [](lua_State* L) { auto* n = node(L); return n ? pushed(L, n->getPositionX(), n->getPositionY()) : 0; }},
        {"setContentSize", [](lua_State* L) { if (auto* n = node(L)) n->setContentSize(Size{number(L, 2), number(L, 3)}); return 0; }},
        {"getContentSize", [](lua_State* L) {
             // For something that is not a node no values are returned, so the script sees nil
             // rather than a size of 0, 0.
             auto* n = node(L);
             return n ? pushed(L, n->getContentSize().width, n->getContentSize().height) : 0;
         }},
        {"setAnchorPoint", [](lua_State* L) { if (auto* n = node(L)) n->setAnchorPoint(Vec2{number(L, 2), number(L, 3)}); return 0; }},
        {"setScale", [](lua_State* L) {
             // One factor scales both axes: setScale(2) sets 2 and 2, while setScale(2, 1)
             // stretches the width alone.
             if (auto* n = node(L)) n->setScale(number(L, 2), lua_isnoneornil(L, 3) ? number(L, 2) : number(L, 3));
             return 0;
         }},
        {"setRotation", [](lua_State* L) { if (auto* n = node(L)) n->setRotation(number(L, 2)); return 0; }},
        {"setVisible", [](lua_State* L) { if (auto* n = node(L)) n->setVisible(flag(L, 2, true)); return 0; }},
        {"isVisible", [](lua_State* L) { auto* n = node(L); lua_pushboolean(L, n && n->isVisible()); return 1; }},
        {"setOpacity", [](lua_State* L) { if (auto* n = node(L)) n->setOpacity(byte(L, 2)); return 0; }},
        {"getOpacity", [](lua_State* L) { auto* n = node(L); lua_pushinteger(L, n ? n->getOpacity() : 0); return 1; }},
        {"setColor", [](lua_State* L) { if (auto* n = node(L)) n->setColor(Color3B{byte(L, 2), byte(L, 3), byte(L, 4)}); return 0; }},
        {"setTag", [](lua_State* L) { if (auto* n = node(L)) n->setTag(integer(L, 2)); return 0; }},
        {"getTag", [](lua_State* L) { auto* n = node(L); lua_pushinteger(L, n ? n->getTag() : Node::INVALID_TAG); return 1; }},
        {"setName", [](lua_State* L) { if (auto* n = node(L)) n->setName(text(L, 2)); return 0; }},
        {"getName", [](lua_State* L) {
             auto* n = node(L);
             lua_pushstring(L, n ? n->getName().c_str() : "");
             return 1;
         }},
        {"setLocalZOrder", [](lua_State* L) { if (auto* n = node(L)) n->setLocalZOrder(integer(L, 2)); return 0; }},
        // addChild(child [, z [, tag]])
        {"addChild", [](lua_State* L) {
             auto* n = node(L);
             auto* child = node(L, 2);
             // A child that already has a parent is refused, not moved: a script must take it out
             // of the old parent first. A node cannot be added to itself.
             if (!n || !child || child == n || child->getParent()) return 0;
             // A tag selects the three-argument form, where a nil z reads as 0. Without a tag a
             // missing z keeps the child's own order. So for a child of z 5, addChild(c, nil, 7)
             // places it at 0, but addChild(c) leaves it at 5.
             if (!lua_isnoneornil(L, 4)) n->addChild(child, integer(L, 3), integer(L, 4));
             else n->addChild(child, lua_isnoneornil(L, 3) ? child->getLocalZOrder() : integer(L, 3));
             return 0;
         }},
        {"removeChild", [](lua_State* L) {
             auto* n = node(L);
             auto* child = node(L, 2);
             // Does nothing for a node that is not a direct child. Cleanup is on unless the script
             // passes false.
             if (n && child && child->getParent() == n) n->removeChild(child, flag(L, 3, true));
             return 0;
         }},
        {"removeFromParent", [](lua_State* L) { if (auto* n = node(L)) n->removeFromParentAndCleanup(flag(L, 2, true)); return 0; }},
        {"removeAllChildren", [](lua_State* L) { if (auto* n = node(L)) n->removeAllChildren(); return 0; }},
        {"getChildByTag", [](lua_State* L) { auto* n = node(L); pushNode(L, n ? n->getChildByTag(integer(L, 2)) : nullptr); return 1; }},
        {"getChildByName", [](lua_State* L) {
             Node* found = nullptr;
             if (auto* n = node(L)) found = n->getChildByName(text(L, 2));
             pushNode(L, found);
             return 1;
         }},
        {"getChildren", [](lua_State* L) {
             auto* n = node(L);
             lua_newtable(L);
             // The table is already pushed, so a wrong object yields an empty list and a script's
             // loop over the result still works.
             if (!n) return 1;
             // Lua sequences start at 1. The table is a copy of the list at this moment; adding or
             // removing children later does not change it.
             int i = 1;
             for (Node* child : n->getChildren()) {
                 pushNode(L, child);
                 // The child lies on top of the table, hence -2; rawseti pops it, which leaves the
                 // table on top for the next round and for the return.
                 lua_rawseti(L, -2, i++);
             }
             return 1;
         }},
        {"getChildrenCount", [](lua_State* L) { auto* n = node(L); lua_pushinteger(L, n ? int(n->getChildrenCount()) : 0); return 1; }},
        {"getParent", [](lua_State* L) { auto* n = node(L); pushNode(L, n ? n->getParent() : nullptr); return 1; }},
        {"runAction", [](lua_State* L) {
             auto* n = node(L);
             auto* action = object<Action>(L, 2);
             // An action that has a target is already in use by a node, so it is not started
             // again; the script then gets no result.
             if (!n || !action || action->getTarget()) return 0;
             n->runAction(action);
             // Hands back the very object the script passed in, so an action can be created, run
             // and kept in one expression.
             lua_pushvalue(L, 2);
             return 1;
         }},
        {"stopAction", [](lua_State* L) { auto* n = node(L); auto* a = object<Action>(L, 2); if (n && a) n->stopAction(a); return 0; }},
        {"stopAllActions", [](lua_State* L) { if (auto* n = node(L)) n->stopAllActions(); return 0; }},
        // schedule(function(dt) ... end, interval [, key]) -> key; the callback repeats until unscheduled.
        {"schedule", [](lua_State* L) {
             auto* n = node(L);
             auto function = callback(L, 2);
             // Nothing is scheduled and no key is returned unless both the node and the function
             // are usable.
             if (!n || !function) return 0;
             std::string key = scheduleKey(L, 4);
             // A callback the guard had to stop would only be stopped again every time: it is unscheduled.
             n->schedule([function, n, key](float dt) {
                 // push() puts the function on the Lua stack and gives that stack, or null when it
                 // cannot be called. The argument count given to executeFunction must match what
                 // is pushed after it, here dt alone.
                 if (LuaStack* s = function->push()) {
                     s->pushFloat(dt);
                     s->executeFunction(1);
                     // This asks about the latest call, so it has to come straight after
                     // executeFunction, before anything else runs on the stack.
                     if (s->wasLastCallStopped()) {
                         eng::log("[LUA ERROR] scheduled callback %s stopped by the guard: unscheduled", key.c_str());
                         n->unschedule(key);
                     }
                 }
             }, number(L, 3), key);
             // The key goes back to the script even when it was generated here, as it is what
             // unschedule needs.
             lua_pushstring(L, key.c_str());
             return 1;
         }},
        // scheduleOnce(function(dt) ... end, delay [, key]) -> key
        {"scheduleOnce", [](lua_State* L) {
             auto* n = node(L);
             auto function = callback(L, 2);
             if (!n || !function) return 0;
             std::string key = scheduleKey(L, 4);
             // No check for a stopped call is needed as in schedule, because this timer does not
             // fire a second time.
             n->scheduleOnce([function](float dt) {
                 if (LuaStack* s = function->push()) {
                     s->pushFloat(dt);
                     s->executeFunction(1);
                 }
             }, number(L, 3), key);
             lua_pushstring(L, key.c_str());
             return 1;
         }},
        {"unschedule", [](lua_State* L) { if (auto* n = node(L)) n->unschedule(text(L, 2)); return 0; }},
    }};

// Has no methods of its own, but the base makes registerBinding create an object class for it,
// through which scenes get the Node methods.
const ClassBinding sceneClass{"Scene", "Node", {{"create", [](lua_State* L) { pushNode(L, Scene::create()); return 1; }}}, {}};
const ClassBinding layerClass{"Layer", "Node", {{"create", [](lua_State* L) { pushNode(L, Layer::create()); return 1; }}}, {}};

// ---- Pictures and widgets for script menus ---------------------------------------------------------------

Color4F colour(lua_State* L, int first) {
    // Reads four positions from `first` on. In drawSolidRect the corners take 2 to 5 and the
    // colour 6 to 9, so a call ending in 1, 0, 0 leaves 9 empty and gives opaque red. Parts are
    // passed on unclamped.
    auto part = [L](int index) { return lua_isnoneornil(L, index) ? 1.0f : number(L, index); };
    return Color4F{part(first), part(first + 1), part(first + 2), part(first + 3)};
}

// eng.Label:create(text, font, size): a system-font label, centred on its position.
const ClassBinding labelClass{
    "Label", "Node",
    {{"create", [](lua_State* L) {
        // The default is taken for a missing size alone; a size of 0 is passed on as 0.
        float size = lua_isnoneornil(L, 4) ? 20 : number(L, 4);
        // A missing font and a value that is not a string both read as "", which selects Arial
        // below.
        std::string font = text(L, 3);
        pushNode(L, Label::createWithSystemFont(text(L, 2), font.empty() ? "Arial" : font, size));
        return 1;
    }}},
    {
        {"setString", [](lua_State* L) { if (auto* l = object<Label>(L, 1)) l->setString(text(L, 2)); return 0; }},
        {"getString", [](lua_State* L) {
            auto* l = object<Label>(L, 1);
            // Lua makes its own copy here, so the script's string does not change with the label.
            // The copy ends at the first zero byte.
            lua_pushstring(L, l ? l->getString().c_str() : "");
            return 1;
        }},
    }};

// Colours are r, g, b, a from 0 to 1 (a missing part is 1).
const ClassBinding drawNodeClass{
    "DrawNode", "Node",
    {{"create", [](lua_State* L) { pushNode(L, DrawNode::create()); return 1; }}},
    {
        {"drawSolidRect", [](lua_State* L) {
            if (auto* d = object<DrawNode>(L, 1))
                d->drawSolidRect(Vec2{number(L, 2), number(L, 3)}, Vec2{number(L, 4), number(L, 5)}, colour(L, 6));
            return 0;
        }},
        {"drawRect", [](lua_State* L) {
            if (auto* d = object<DrawNode>(L, 1))
                d->drawRect(Vec2{number(L, 2), number(L, 3)}, Vec2{number(L, 4), number(L, 5)}, colour(L, 6));
            return 0;
        }},
        {"clear", [](lua_State* L) { if (auto* d = object<DrawNode>(L, 1)) d->clear(); return 0; }},
    }};

// A touch area of its content size. The listener gets (widget, kind): 0 began, 1 moved, 2 ended, 3 cancelled.
const ClassBinding widgetClass{
    "Widget", "Node",
    {{"create", [](lua_State* L) { pushNode(L, ui::Widget::create()); return 1; }}},
    {
        {"setTouchEnabled", [](lua_State* L) { if (auto* w = object<ui::Widget>(L, 1)) w->setTouchEnabled(flag(L, 2, true)); return 0; }},
        {"setEnabled", [](lua_State* L) { if (auto* w = object<ui::Widget>(L, 1)) w->setEnabled(flag(L, 2, true)); return 0; }},
        {"isEnabled", [](lua_State* L) { auto* w = object<ui::Widget>(L, 1); lua_pushboolean(L, w && w->isEnabled()); return 1; }},
        {"isTouchEnabled", [](lua_State* L) { auto* w = object<ui::Widget>(L, 1); lua_pushboolean(L, w && w->isTouchEnabled()); return 1; }},
        {"setBright", [](lua_State* L) { if (auto* w = object<ui::Widget>(L, 1)) w->setBright(flag(L, 2, true)); return 0; }},
        {"isBright", [](lua_State* L) { auto* w = object<ui::Widget>(L, 1); lua_pushboolean(L, w && w->isBright()); return 1; }},
        // seekWidgetByName(name): this widget or the first of that name below it, or nil.
        {"seekWidgetByName", [](lua_State* L) { pushNode(L, ui::Helper::seekWidgetByName(object<ui::Widget>(L, 1), text(L, 2))); return 1; }},
        {"addTouchEventListener", [](lua_State* L) {
            auto* w = object<ui::Widget>(L, 1);
            auto function = callback(L, 2);
            if (!w) return 0;
            // Passing nil, or anything that is no function, takes the present listener away.
            if (!function) {
                w->addTouchEventListener(nullptr);
                return 0;
            }
            w->addTouchEventListener([function](Ref* sender, ui::Widget::TouchEventType type) {
                // Pushes the function first, then its arguments in the order the script sees them,
                // as Lua's calling convention requires.
                LuaStack* s = function->push();
                if (!s) return;
                // Uses the state of the stack the function was pushed on, not the L of the
                // registering call, which may have been a coroutine that has ended since.
                pushNode(s->getLuaState(), dynamic_cast<Node*>(sender));
                // The enum's numeric values are part of the script interface: reordering
                // TouchEventType would change what existing listeners receive.
                s->pushInt(static_cast<int>(type));
                s->executeFunction(2);
            });
            return 0;
        }},
    }};

// Pictures are files, or frames of the frame cache when the last argument is true.
ui::Widget::TextureResType resType(lua_State* L, int index) {
    // Follows flag(), so 0 as the last argument also selects the frame cache.
    return flag(L, index, false) ? ui::Widget::TextureResType::PLIST : ui::Widget::TextureResType::LOCAL;
}

// eng.Layout:create(); eng.Layout:createFromFile(path): the root of a layout file, or nil.
const ClassBinding layoutClass{
    "Layout", "Widget",
    {
        {"create", [](lua_State* L) { pushNode(L, ui::Layout::create()); return 1; }},
        {"createFromFile", [](lua_State* L) { pushNode(L, ui::LayoutReader::createWidgetFromJsonFile(text(L, 2))); return 1; }},
    },
    {
        {"setClippingEnabled", [](lua_State* L) { if (auto* l = object<ui::Layout>(L, 1)) l->setClippingEnabled(flag(L, 2, true)); return 0; }},
        // setBackGroundColor(r, g, b [, a]) with parts 0..255.
        {"setBackGroundColor", [](lua_State* L) {
            auto* l = object<ui::Layout>(L, 1);
            if (!l) return 0;
            // The colour type is set along with the colour, so a script needs no separate call to
            // switch the layout to a plain fill.
            l->setBackGroundColorType(ui::Layout::BackGroundColorType::SOLID);
            l->setBackGroundColor(Color3B{byte(L, 2), byte(L, 3), byte(L, 4)});
            // Tested before reading, because byte() would turn a missing opacity into 0 and make
            // the background invisible.
            l->setBackGroundColorOpacity(lua_isnoneornil(L, 5) ? 255 : byte(L, 5));
            return 0;
        }},
    }};

// eng.Button:create(normal [, pressed [, disabled [, fromFrames]]])
const ClassBinding buttonClass{
    "Button", "Widget",
    {{"create", [](lua_State* L) {
        // Pictures left out arrive as empty names. The frame flag comes after all three, so a
        // script that skips one must still pass nil in its place.
        pushNode(L, ui::Button::create(text(L, 2), text(L, 3), text(L, 4), resType(L, 5)));
        return 1;
    }}},
    {
        {"loadTextures", [](lua_State* L) {
            if (auto* b = object<ui::Button>(L, 1)) b->loadTextures(text(L, 2), text(L, 3), text(L, 4), resType(L, 5));
            return 0;
        }},
    }};

// eng.ImageView:create(name [, fromFrame])
const ClassBinding imageViewClass{
    "ImageView", "Widget",
    {{"create", [](lua_State* L) { pushNode(L, ui::ImageView::create(text(L, 2), resType(L, 3))); return 1; }}},
    {
        {"loadTexture", [](lua_State* L) { if (auto* i = object<ui::ImageView>(L, 1)) i->loadTexture(text(L, 2), resType(L, 3)); return 0; }},
    }};

// eng.LoadingBar:create(name, percent [, fromFrame])
const ClassBinding loadingBarClass{
    "LoadingBar", "Widget",
    {{"create", [](lua_State* L) { pushNode(L, ui::LoadingBar::create(text(L, 2), number(L, 3), resType(L, 4))); return 1; }}},
    {
        {"setPercent", [](lua_State* L) { if (auto* b = object<ui::LoadingBar>(L, 1)) b->setPercent(number(L, 2)); return 0; }},
        {"getPercent", [](lua_State* L) { auto* b = object<ui::LoadingBar>(L, 1); lua_pushnumber(L, b ? b->getPercent() : 0); return 1; }},
    }};

// eng.Text:create(text [, font [, size]]): a text widget, "Arial" 20 by default.
const ClassBinding textClass{
    "Text", "Widget",
    {{"create", [](lua_State* L) {
        std::string font = text(L, 3);
        pushNode(L, ui::Text::create(text(L, 2), font.empty() ? "Arial" : font, lua_isnoneornil(L, 4) ? 20 : number(L, 4)));
        return 1;
    }}},
    {
        {"setString", [](lua_State* L) { if (auto* t = object<ui::Text>(L, 1)) t->setString(text(L, 2)); return 0; }},
        {"getString", [](lua_State* L) {
            auto* t = object<ui::Text>(L, 1);
            lua_pushstring(L, t ? t->getString().c_str() : "");
            return 1;
        }},
        // setTextColor(r, g, b [, a]) with parts 0..255.
        {"setTextColor", [](lua_State* L) {
            // A missing alpha means opaque. The uint8_t{255} keeps both branches of the choice the
            // same type; a plain 255 would make the result an int, which the braces refuse to
            // narrow.
            if (auto* t = object<ui::Text>(L, 1))
                t->setTextColor(Color4B{byte(L, 2), byte(L, 3), byte(L, 4), lua_isnoneornil(L, 5) ? uint8_t{255} : byte(L, 5)});
            return 0;
        }},
    }};

// eng.TextAtlas:create(text, charMapFile, itemWidth, itemHeight, startChar)
const ClassBinding textAtlasClass{
    "TextAtlas", "Widget",
    {{"create", [](lua_State* L) {
        // The start character is read as a string, so a script writes "0" with quotes; the number
        // 0 would read as "".
        pushNode(L, ui::TextAtlas::create(text(L, 2), text(L, 3), integer(L, 4), integer(L, 5), text(L, 6)));
        return 1;
    }}},
    {
        {"setString", [](lua_State* L) { if (auto* t = object<ui::TextAtlas>(L, 1)) t->setString(text(L, 2)); return 0; }},
        {"getString", [](lua_State* L) {
            auto* t = object<ui::TextAtlas>(L, 1);
            lua_pushstring(L, t ? t->getString().c_str() : "");
            return 1;
        }},
    }};

// ---- Sound and files ------------------------------------------------------------------------------------

const ClassBinding audioClass{
    "Audio", nullptr,
    {
        {"preloadEffect", [](lua_State* L) { AudioEngine::getInstance().preloadEffect(text(L, 2)); return 0; }},
        // playEffect(path [, loop [, pitch [, pan [, gain]]]]) -> id (0: nothing plays)
        {"playEffect", [](lua_State* L) {
             // Pitch and gain need a default of 1 spelled out, since a missing number reads as 0.
             // For pan that 0 is the wanted default, so it is read directly.
             unsigned id = AudioEngine::getInstance().playEffect(
                 text(L, 2), flag(L, 3, false), lua_isnoneornil(L, 4) ? 1.0f : number(L, 4), number(L, 5),
                 lua_isnoneornil(L, 6) ? 1.0f : number(L, 6));
             lua_pushnumber(L, id);
             return 1;
         }},
        {"stopEffect", [](lua_State* L) { AudioEngine::getInstance().stopEffect(unsigned(integer(L, 2))); return 0; }},
        {"stopAllEffects", [](lua_State*) { AudioEngine::getInstance().stopAllEffects(); return 0; }},
        {"playBackgroundMusic", [](lua_State* L) {
             AudioEngine::getInstance().playBackgroundMusic(text(L, 2), flag(L, 3, false));
             return 0;
         }},
        {"pauseBackgroundMusic", [](lua_State*) { AudioEngine::getInstance().pauseBackgroundMusic(); return 0; }},
        {"resumeBackgroundMusic", [](lua_State*) { AudioEngine::getInstance().resumeBackgroundMusic(); return 0; }},
        {"stopBackgroundMusic", [](lua_State*) { AudioEngine::getInstance().stopBackgroundMusic(); return 0; }},
    },
    {}};

// The key of files the game keeps in the writable folder: the device identifier, then the script key.
std::string deviceKey(lua_State* L) { return DeviceId::get() + stackOf(L).getXXTEAKey(); }

// The functions treat paths differently: writeEncryptedString and keepAside put the writable
// folder in front of the name themselves, while the ones that read or look for a file pass the
// script's path on as it stands.
const ClassBinding filesClass{
    "FileUtils", nullptr,
    {
        {"getWritablePath", [](lua_State* L) {
             lua_pushstring(L, FileUtils::getInstance().getWritablePath().c_str());
             return 1;
         }},
        {"isFileExist", [](lua_State* L) { lua_pushboolean(L, FileUtils::getInstance().isFileExist(text(L, 2))); return 1; }},
        {"getStringFromFile", [](lua_State* L) {
             std::string content = FileUtils::getInstance().getStringFromFile(text(L, 2));
             // Pushed with its length, so binary content with zero bytes reaches the script whole.
             lua_pushlstring(L, content.data(), content.size());
             return 1;
         }},
        // Reads a file kept encrypted (as the engine's own save files are); "" when it does not decrypt.
        {"getDecryptedString", [](lua_State* L) {
             LuaStack& stack = stackOf(L);
             // The device key here and the one in writeEncryptedString come from the same function
             // and must stay equal. Changing how deviceKey is put together would leave files
             // already written with the old key unreadable.
             Bytes content = FileUtils::getInstance().getDecryptedData(text(L, 2), stack.getXXTEASign(),
                                                                       stack.getXXTEAKey(), deviceKey(L));
             lua_pushlstring(L, reinterpret_cast<const char*>(content.data()), content.size());
             return 1;
         }},
        // Writes text encrypted with the device key under the writable folder; true when taken. The bytes are
        // sealed now and reach the disk from the background writer (a save in a frame does not wait for it);
        // reading the file back waits for them, and a failed write is logged as any other.
        {"writeEncryptedString", [](lua_State* L) {
             std::string name = text(L, 2), content = text(L, 3);
             // Refuses an empty name, an empty text and any name with two dots in a row, so
             // "a..txt" is turned down as well. In these cases nothing is written and the script
             // gets false; an empty text therefore does not clear an earlier file.
             bool ok = !name.empty() && name.find("..") == std::string::npos && !content.empty();
             if (ok) {
                 FileUtils& files = FileUtils::getInstance();
                 files.writeFileInBackground(files.getWritablePath() + name,
                                             xxteaEncrypt(reinterpret_cast<const uint8_t*>(content.data()),
                                                          content.size(), deviceKey(L)));
             }
             lua_pushboolean(L, ok);
             return 1;
         }},
        // Moves a file of the writable folder that did not read aside (NAME.damaged), with a log line.
        {"keepAside", [](lua_State* L) {
             std::string name = text(L, 2);
             // The name is tested first and && stops there, so a refused name touches no file. The
             // result is true only if the move itself reports success.
             bool ok = !name.empty() && name.find("..") == std::string::npos &&
                       FileUtils::keepAside(FileUtils::getInstance().getWritablePath() + name);
             lua_pushboolean(L, ok);
             return 1;
         }},
    },
    {}};

// ---- Actions --------------------------------------------------------------------------------------------

const ClassBinding actionClass{"Action", nullptr, {}, {
    {"setTag", [](lua_State* L) { if (auto* a = object<Action>(L, 1)) a->setTag(integer(L, 2)); return 0; }},
    {"getTag", [](lua_State* L) { auto* a = object<Action>(L, 1); lua_pushinteger(L, a ? a->getTag() : Action::INVALID_TAG); return 1; }},
    {"isDone", [](lua_State* L) { auto* a = object<Action>(L, 1); lua_pushboolean(L, !a || a->isDone()); return 1; }},
}};

// Constructors only: every action is an "Action" object to the scripts.
const ClassBinding actionConstructors[] = {
    {"MoveTo", nullptr, {{"create", [](lua_State* L) { pushAction(L, MoveTo::create(number(L, 2), Vec2{number(L, 3), number(L, 4)})); return 1; }}}, {}},
    {"MoveBy", nullptr, {{"create", [](lua_State* L) { pushAction(L, MoveBy::create(number(L, 2), Vec2{number(L, 3), number(L, 4)})); return 1; }}}, {}},
    {"ScaleTo", nullptr, {{"create", [](lua_State* L) {
         // One factor serves both axes, as in setScale: ScaleTo:create(0.5, 2) scales to 2 and 2
         // in half a second.
         pushAction(L, ScaleTo::create(number(L, 2), number(L, 3), lua_isnoneornil(L, 4) ? number(L, 3) : number(L, 4)));
         return 1;
     }}}, {}},
    {"RotateBy", nullptr, {{"create", [](lua_State* L) { pushAction(L, RotateBy::create(number(L, 2), number(L, 3))); return 1; }}}, {}},
    {"FadeIn", nullptr, {{"create", [](lua_State* L) { pushAction(L, FadeIn::create(number(L, 2))); return 1; }}}, {}},
    {"FadeOut", nullptr, {{"create", [](lua_State* L) { pushAction(L, FadeOut::create(number(L, 2))); return 1; }}}, {}},
    {"FadeTo", nullptr, {{"create", [](lua_State* L) { pushAction(L, FadeTo::create(number(L, 2), byte(L, 3))); return 1; }}}, {}},
    {"DelayTime", nullptr, {{"create", [](lua_State* L) { pushAction(L, DelayTime::create(number(L, 2))); return 1; }}}, {}},
    {"Show", nullptr, {{"create", [](lua_State* L) { pushAction(L, Show::create()); return 1; }}}, {}},
    {"Hide", nullptr, {{"create", [](lua_State* L) { pushAction(L, Hide::create()); return 1; }}}, {}},
    {"RemoveSelf", nullptr, {{"create", [](lua_State* L) { pushAction(L, RemoveSelf::create(flag(L, 2, true))); return 1; }}}, {}},
    {"Sequence", nullptr, {{"create", [](lua_State* L) { pushAction(L, Sequence::create(finiteActions(L, 2))); return 1; }}}, {}},
    {"Spawn", nullptr, {{"create", [](lua_State* L) { pushAction(L, Spawn::create(finiteActions(L, 2))); return 1; }}}, {}},
    {"RepeatForever", nullptr, {{"create", [](lua_State* L) {
         // Takes an ActionInterval and nothing else; for any other value RepeatForever is not
         // called and a null action is pushed.
         auto* a = object<ActionInterval>(L, 2);
         pushAction(L, a ? RepeatForever::create(a) : nullptr);
         return 1;
     }}}, {}},
    {"CallFunc", nullptr, {{"create", [](lua_State* L) {
         auto function = callback(L, 2);
         // Gives nil for something that is no function. finiteActions leaves nil out, so a
         // Sequence built with it still runs its other actions.
         if (!function) {
             lua_pushnil(L);
             return 1;
         }
         // The closure holds the script function for as long as the action keeps it, so the
         // function outlives the script call that created it.
         pushAction(L, CallFunc::create([function] {
             if (LuaStack* s = function->push()) s->executeFunction(0);
         }));
         return 1;
     }}}, {}},
};

// Adds one class to the LuaStack and to `eng`, which must already exist. The Lua stack ends at the
// height it had: the two tables pushed here are taken off by the last setfield and the pop.
void registerBinding(LuaStack& stack, const ClassBinding& binding) {
    lua_State* L = stack.getLuaState();
    // Skips the object class for pure constructors such as MoveTo, whose results are "Action"
    // objects. A base alone is enough to need one, as with Scene and Layer.
    if (!binding.methods.empty() || binding.base) stack.registerObjectClass(binding.name, binding.base, binding.methods);
    lua_getglobal(L, "eng");
    lua_newtable(L);
    for (const luaL_Reg& f : binding.statics) {
        lua_pushcfunction(L, f.func);
        // setfield pops the function, so the class table is on top again for the next round.
        lua_setfield(L, -2, f.name);
    }
    // Now the class table is the value and `eng` lies below it. A second binding of the same name
    // would replace the first one here.
    lua_setfield(L, -2, binding.name);
    lua_pop(L, 1);
}

}  // namespace

// The class follows the node's real type, not the pointer's, so getParent on a scene's child gives
// a Scene object. Null is passed on to pushObject, as lookups that find nothing depend on.
void pushNode(lua_State* L, Node* n) { stackOf(L).pushObject(n, scriptClassOf(n)); }

// Call this after static initialisation: the binding tables hold vectors that are built at program
// start, in no fixed order relative to those of other source files.
void registerEngineBindings(LuaStack& stack) {
    lua_State* L = stack.getLuaState();
    // Starts from an empty table, so anything put into `eng` earlier is dropped. It has to come
    // before the loops, since registerBinding fetches the table by name.
    lua_newtable(L);
    lua_setglobal(L, "eng");
    // The list names bases before the classes built on them: Node before Scene, Label and Widget,
    // and Widget before Layout and Button. A new class belongs after its base.
    for (const ClassBinding* binding :
         {&director, &nodeClass, &sceneClass, &layerClass, &labelClass, &drawNodeClass, &widgetClass, &layoutClass,
          &buttonClass, &imageViewClass, &loadingBarClass, &textClass, &textAtlasClass, &actionClass, &audioClass,
          &filesClass})
        registerBinding(stack, *binding);
    // These have no base and no methods, so they just add their create functions, and their order
    // does not matter.
    for (const ClassBinding& binding : actionConstructors) registerBinding(stack, binding);
}

}  // namespace eng
