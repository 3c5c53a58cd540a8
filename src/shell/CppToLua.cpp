/*
 * Carries calls between the native game and its Lua scripts. Outgoing methods push their arguments
 * on the Lua stack and call a script global by name; with no Lua engine they yield 0, false or an
 * empty string. Incoming calls land in small lua_State functions that read the arguments and pass
 * them to static methods, which forward to the registered delegates, or to the bag. A dialog uses
 * both directions: its callback is stored before the script opens it, and notifyFeedback runs it
 * later. All dialogs share one callback slot, so only the newest can be answered.
 */
#include "src/shell/CppToLua.h"

#include "engine/resources/SpriteFrameCache.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "engine/actions/ActionComposites.h"
#include "engine/actions/ActionIntervals.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/script/LuaBindings.h"
#include "engine/script/LuaEngine.h"
#include "engine/ui/Button.h"
#include "src/data/BagInfoLogic.h"
#include "src/data/BagInfoLogicDelegate.h"
#include "src/data/TableManager.h"
#include "src/shell/FightBridgeDelegate.h"
#include "src/shell/LambdaCallFunc.h"
#include "src/shell/PreFightBridgeDelegate.h"

namespace skyjoust {

namespace {

CppToLua* instance = nullptr;
// Neither delegate is owned here, and destroyInstance leaves both registered.
FightBridgeDelegate* fightDelegate = nullptr;
PreFightBridgeDelegate* preFightDelegate = nullptr;

CppToLua::AnswerObserver& answerObserver() {
    static CppToLua::AnswerObserver observer;
    return observer;
}

// A native object the scripts only hand back: pushed as a light user datum (nil for none, so that a script's
// "if node then" means what it says).
struct Handle {
    void* pointer;
};
// A native node pushed as a typed script object.
struct TypedNode {
    eng::Node* node;
};

// The overload is picked by the argument's static type. A bare node pointer or a char pointer
// would convert to bool and reach the script as true, so nodes travel wrapped in Handle or
// TypedNode and text as std::string.
void push(eng::LuaStack& s, int value) { s.pushInt(value); }
void push(eng::LuaStack& s, bool value) { s.pushBoolean(value); }
void push(eng::LuaStack& s, const std::string& value) { s.pushString(value); }
void push(eng::LuaStack& s, Handle value) {
    if (value.pointer) s.pushLightUserData(value.pointer);
    else s.pushNil();
}
void push(eng::LuaStack& s, TypedNode value) { eng::pushNode(s.getLuaState(), value.node); }
void push(eng::LuaStack& s, const eng::ValueMap& value) { s.pushValueMap(value); }
void push(eng::LuaStack& s, const CppToLua::NodeMap& nodes) {
    lua_State* L = s.getLuaState();
    lua_createtable(L, 0, static_cast<int>(nodes.size()));
    for (const auto& [name, node] : nodes) {
        // pushNode leaves the node on top with the table just below it, at -2; lua_setfield pops
        // the node again, so after the loop only the table remains, as the call's argument.
        eng::pushNode(L, node);
        lua_setfield(L, -2, name.c_str());
    }
}

// Script numbers arrive as doubles and are truncated toward zero; out of the int range they saturate
// (NaN reads as 0) rather than overflow.
int toInt(lua_State* L, int index) {
    // A missing or non-numeric argument reads as 0. Examples: 2.9 gives 2, -2.9 gives -2, and 1e12
    // gives 2147483647.
    double number = lua_tonumber(L, index);
    // NaN fails both range comparisons below and would reach the cast, whose result is undefined
    // for it.
    if (std::isnan(number)) return 0;
    if (number >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (number <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(number);
}

// The fight's side of the bridge when a fight is running; null otherwise.
FightBridgeDelegate* runningFight() {
    // A registered delegate alone is not enough: it stays registered between fights, so it is
    // asked for a live layer each time.
    return fightDelegate && fightDelegate->getRunningFight() ? fightDelegate : nullptr;
}

}  // namespace

// The Lua engine should exist before the first call, because the script is loaded only at the
// moment the instance is made.
CppToLua* CppToLua::getInstance() {
    if (!instance) {
        instance = new CppToLua();
        // After the instance exists: the script may already call back into the bridge while it loads.
        if (eng::LuaStack* s = stack()) s->executeScriptFile("app/LuaCpp.lua");
    }
    return instance;
}

bool CppToLua::hasInstance() { return instance != nullptr; }

// A callback still waiting is dropped without being run. The next getInstance makes a new bridge
// and loads the script again.
void CppToLua::destroyInstance() {
    delete instance;
    instance = nullptr;
}

namespace {

class BagDelegate : public BagInfoLogicDelegate {
public:
    void statisticsAchieve(int kind, int value, int count) override {
        CppToLua::getInstance()->statisticsAchieve(kind, value, count);
    }
    void createAchieveShowLayer() override { CppToLua::getInstance()->createAchieveShowLayer(); }
    bool getAchieveFinish(int achievementId) override { return CppToLua::getInstance()->getAchieveFinish(achievementId); }
    void buyShopItem(eng::Node* scene, int itemId, std::function<void(bool)> callback) override {
        CppToLua::getInstance()->buyShopItem(scene, itemId, std::move(callback));
    }
};

}  // namespace

BagInfoLogicDelegate* CppToLua::bagDelegate() {
    // The object has no state of its own, so one static serves every bridge and the pointer stays
    // valid across destroyInstance.
    static BagDelegate delegate;
    return &delegate;
}

void CppToLua::setFightDelegate(FightBridgeDelegate* delegate) { fightDelegate = delegate; }

void CppToLua::setPreFightDelegate(PreFightBridgeDelegate* delegate) { preFightDelegate = delegate; }

FightBridgeDelegate* CppToLua::getFightDelegate() { return fightDelegate; }

PreFightBridgeDelegate* CppToLua::getPreFightDelegate() { return preFightDelegate; }

// Null while no Lua engine exists; the call helpers and getText test for that.
eng::LuaStack* CppToLua::stack() {
    return eng::LuaEngine::hasInstance() ? &eng::LuaEngine::getInstance().getLuaStack() : nullptr;
}

namespace {

// The fold pushes the arguments from left to right, so the script receives them in the order
// written: statisticsAchieve(1, 5, 2) pushes 1, 5, 2 and calls with a count of 3. A result of 0
// can be a real answer or a call that could not be made.
template <typename... Args>
int callWithResultOn(eng::LuaStack* s, const char* name, const Args&... args) {
    if (!s) return 0;
    (push(*s, args), ...);
    return s->executeGlobalFunction(name, static_cast<int>(sizeof...(args)));
}

// Pushes in the same way, but the bool tells only whether the call was made, not what the script
// returned.
template <typename... Args>
bool callDirectOn(eng::LuaStack* s, const char* name, const Args&... args) {
    if (!s) return false;
    (push(*s, args), ...);
    return s->callGlobalFunction(name, static_cast<int>(sizeof...(args)));
}

}  // namespace

// Native to script

void CppToLua::statisticsAchieve(int kind, int value, int count) {
    callWithResultOn(stack(), "statisticsAchieve", kind, value, count);
}

// Both overloads call the same script global; only the third argument differs, a table of plain
// values here and a table of typed nodes in the other.
int CppToLua::showGuildLayer(eng::Node* node, int guideId, const eng::ValueMap& values) {
    return callWithResultOn(stack(), "showGuildLayer", TypedNode{node}, guideId, values);
}

int CppToLua::showGuildLayer(eng::Node* node, int guideId, const NodeMap& targets) {
    return callWithResultOn(stack(), "showGuildLayer", TypedNode{node}, guideId, targets);
}

// The string is the global's name on the Lua side, so its spelling has to match the scripts and
// not this method.
void CppToLua::enterFightResult(const eng::ValueMap& values) { callWithResultOn(stack(), "EnterFightReult", values); }

int CppToLua::getItemCount(int itemId) { return callWithResultOn(stack(), "getItemCount", itemId); }

void CppToLua::setItemCount(int itemId, int count) { callWithResultOn(stack(), "setItemCount", itemId, count); }

void CppToLua::enterRechargeLayer() { callWithResultOn(stack(), "enterRechargeScene"); }

void CppToLua::enterMainLayer() { callWithResultOn(stack(), "enterMainLayer"); }

void CppToLua::enterCustomPassScene() { callWithResultOn(stack(), "enterCustomPassScene"); }

int CppToLua::consumeGold(int amount) { return callWithResultOn(stack(), "consumeGold", amount); }

// Shares the script function addCount with addEndlessFightCount; the argument, 1 here and 2 there,
// selects which count is meant.
bool CppToLua::addClickDragonCount() { return callWithResultOn(stack(), "addCount", 1) != 0; }

bool CppToLua::addEndlessFightCount() { return callWithResultOn(stack(), "addCount", 2) != 0; }

unsigned CppToLua::getEndlessFightCount() { return static_cast<unsigned>(callWithResultOn(stack(), "getWaveCount")); }

// The answer crosses the bridge as an int, so the float holds a whole number.
float CppToLua::getStageGoldDes(int stage) {
    return static_cast<float>(callWithResultOn(stack(), "getStageGoldDes", stage));
}

int CppToLua::getAchieveComplet() { return callWithResultOn(stack(), "getAchieveComplet"); }

int CppToLua::getGuildStep() { return callWithResultOn(stack(), "getGuildStep"); }

int CppToLua::getStageOpen(int stage) { return callWithResultOn(stack(), "getStageOpen", stage); }

int CppToLua::getFinishAchieveCount() { return callWithResultOn(stack(), "getFinishAchieveCount"); }

bool CppToLua::hasGuildLayer() { return callWithResultOn(stack(), "hasGuildLayer") != 0; }

bool CppToLua::getOperator() { return callWithResultOn(stack(), "getOperator") != 0; }

bool CppToLua::getAchieveFinish(int achievementId) {
    return callWithResultOn(stack(), "getAchieveFinish", achievementId) != 0;
}

bool CppToLua::isGuideCanBeShown(int guideId) { return callWithResultOn(stack(), "isGuideCanBeShown", guideId) != 0; }

std::string CppToLua::getText(int textId) {
    eng::LuaStack* s = stack();
    if (!s) return {};
    // The helper brings back only an int, so the script leaves the text in the global g_Text,
    // which is read once the call has returned.
    callWithResultOn(s, "getText", textId);
    return s->getGlobalString("g_Text");
}

// The layer goes out as a plain pointer. continueFight compares the pointer it gets back with the
// running fight's layer, also converted from eng::Node*, so the two can match.
bool CppToLua::createFightUILayer(eng::Node* layer, int stage, eng::Node* node) {
    return callDirectOn(stack(), "createFightUILayer", Handle{layer}, stage, Handle{node});
}

void CppToLua::quickBuyItem(eng::Node* layer, int itemId) {
    callDirectOn(stack(), "quickBuyItem", Handle{layer}, itemId);
}

void CppToLua::finishGuideLayer(eng::Node* node, int guideId) {
    callDirectOn(stack(), "finishGuideLayer", Handle{node}, guideId);
}

// Dialogs

void CppToLua::arm(Feedback callback) {
    // Arming replaces a callback that is still waiting, and the replaced one is never run. The
    // flag is kept apart from the callback so that notifyFeedback can tell whether a new dialog
    // was opened while it ran the old answer.
    waitingFeedback_ = true;
    pendingFeedback_ = std::move(callback);
}

void CppToLua::showBuyDragonGuide(bool flagA, bool flagB, Feedback callback) {
    // Armed before the call, here and in the dialogs below, because the script may answer while
    // the call is still running.
    arm(std::move(callback));
    callWithResultOn(stack(), "showBuyDragonGuide", flagA, flagB);
}

void CppToLua::showConsumeTip(Feedback callback) {
    arm(std::move(callback));
    callWithResultOn(stack(), "showConsumeTip");
}

void CppToLua::showAchievementDialog(Feedback callback) {
    arm(std::move(callback));
    callWithResultOn(stack(), "createAchieveLayer");
}

void CppToLua::completeAchieve(int achievementId, Feedback callback) {
    arm(std::move(callback));
    callWithResultOn(stack(), "completeAchieve", achievementId);
}

void CppToLua::showShopDialog(eng::Node* scene, Feedback callback) {
    arm(std::move(callback));
    callDirectOn(stack(), "showShopDialog", Handle{scene});
}

void CppToLua::showDialog(eng::Node* scene, const std::string& text, int kind, Feedback callback) {
    arm(std::move(callback));
    callDirectOn(stack(), "showDialog", Handle{scene}, text, kind);
}

void CppToLua::buyShopItem(eng::Node* scene, int itemId, Feedback callback) {
    arm(std::move(callback));
    callDirectOn(stack(), "buyShopItem", Handle{scene}, itemId);
}

void CppToLua::setAnswerObserver(AnswerObserver observer) { answerObserver() = std::move(observer); }

void CppToLua::notifyFeedback(void* /*handle*/, bool answer, int /*n*/) {
    // Tests the pointer instead of calling getInstance, so a stray answer neither creates a bridge
    // nor loads the script.
    if (!instance || !instance->pendingFeedback_) return;
    if (answerObserver()) answerObserver()(Answer::FEEDBACK, answer ? 1 : 0);
    CppToLua& self = *instance;
    // Cleared before the callback runs. If answer A opens dialog B, arm sets the flag again and
    // stores B, and the test at the end then leaves B in place.
    self.waitingFeedback_ = false;
    // The callback runs from a local: opening another dialog inside it replaces the stored one.
    Feedback callback = std::move(self.pendingFeedback_);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly.
    self.pendingFeedback_ = nullptr;
    // The callback must not destroy the bridge: self is read again after it returns.
    callback(answer);
    // Still false: the callback opened no new dialog, so a later answer finds nothing armed.
    if (!self.waitingFeedback_) self.pendingFeedback_ = nullptr;
}

// Script to native

void CppToLua::enterPreFightScene(int n) {
    if (!preFightDelegate) {
        eng::logOnce("CppToLua: enterPreFightScene: no pre-fight scene in this build");
        return;
    }
    // When the delegate returns null, the current scene stays.
    if (eng::Scene* scene = preFightDelegate->createPreFightScene(n))
        eng::Director::getInstance().replaceScene(scene, 0.3f, eng::Color3B{0, 0, 0});
}

void CppToLua::enterFightLayer(int stage) {
    if (!fightDelegate) {
        eng::logOnce("CppToLua: enterFightLayer: no fight in this build");
        return;
    }
    // The result is passed on untested, so createFightScene has to return a scene.
    eng::Director::getInstance().replaceScene(fightDelegate->createFightScene(stage));
}

void CppToLua::continueFight(void* handle, int n) {
    // Only the layer of the running fight counts: any other pointer a script hands back is never touched.
    FightBridgeDelegate* fight = runningFight();
    // runningFight guarantees a layer that is not null, so a nil handle from the script can never
    // match.
    if (!fight || handle != static_cast<void*>(fight->getRunningFight())) return;
    // Reported only after the handle has matched, so a stale answer is not observed.
    if (answerObserver()) answerObserver()(Answer::CONTINUE_FIGHT, n);
    fight->continueFight(n);
}

void CppToLua::refreshItemCount() {
    if (FightBridgeDelegate* fight = runningFight()) fight->refreshItemCount();
}

void CppToLua::onBtnBuyLife(int n) {
    // Takes no handle, so the choice applies to whichever fight is running.
    FightBridgeDelegate* fight = runningFight();
    if (!fight) return;
    if (answerObserver()) answerObserver()(Answer::BUY_LIFE, n);
    fight->onBtnBuyLife(n);
}

void CppToLua::fightEnd() {
    if (FightBridgeDelegate* fight = runningFight()) fight->endFight();
}

void CppToLua::finishedGuideLayer(int guideId) {
    if (FightBridgeDelegate* fight = runningFight()) fight->finishedGuideLayer(guideId);
}

// Pauses the fight without its menu: a tutorial step is showing over it.
void CppToLua::showedGuildLayer() {
    if (FightBridgeDelegate* fight = runningFight()) fight->onPause(false);
}

namespace {

int luaEnterPreFightScene(lua_State* L) {
    // The colon form puts the class table at index 1, so the script's own arguments start at 2:
    // CppToLua:enterPreFightScene(3) has the 3 there. The 0 returned is the number of results.
    CppToLua::enterPreFightScene(toInt(L, 2));
    return 0;
}

int luaEnterFightLayer(lua_State* L) {
    CppToLua::enterFightLayer(toInt(L, 2));
    return 0;
}

int luaNotifyFeedback(lua_State* L) {
    // A missing or nil answer counts as yes. Otherwise Lua's rule applies, under which only false
    // is false, so a script passing the number 0 also answers yes.
    bool answer = lua_isnoneornil(L, 3) ? true : lua_toboolean(L, 3) != 0;
    CppToLua::notifyFeedback(lua_touserdata(L, 2), answer, toInt(L, 4));
    return 0;
}

int luaContinueFight(lua_State* L) {
    CppToLua::continueFight(lua_touserdata(L, 2), toInt(L, 3));
    return 0;
}

int luaRefreshItemCount(lua_State* /*L*/) {
    CppToLua::refreshItemCount();
    return 0;
}

int luaOnBtnBuyLife(lua_State* L) {
    CppToLua::onBtnBuyLife(toInt(L, 2));
    return 0;
}

int luaFightEnd(lua_State* /*L*/) {
    CppToLua::fightEnd();
    return 0;
}

int luaFinishedGuideLayer(lua_State* L) {
    CppToLua::finishedGuideLayer(toInt(L, 2));
    return 0;
}

int luaShowedGuildLayer(lua_State* /*L*/) {
    CppToLua::showedGuildLayer();
    return 0;
}

int luaBagUnlock(lua_State* L) {
    // The script chooses only the first argument. The returned 1 tells Lua that the value just
    // pushed is the result.
    lua_pushinteger(L, BagInfoLogic::getInstance().setUnclock(toInt(L, 2), 1, nullptr));
    return 1;
}

int luaIsUnlocked(lua_State* L) {
    lua_pushboolean(L, BagInfoLogic::getInstance().isUnlocked(toInt(L, 2)));
    return 1;
}

// Accepts the call and does nothing, so a script using it does not fail on a nil field.
int luaIosBuyItem(lua_State* /*L*/) { return 0; }

}  // namespace

void CppToLua::registerScriptFunctions(eng::LuaStack& s) {
    // The keys are the names the scripts call. The functions behind them use static methods and
    // BagInfoLogic, so the table can be registered before a bridge exists.
    s.registerClass("CppToLua", {
                                    {"enterPreFightScene", luaEnterPreFightScene},
                                    {"enterFightLayer", luaEnterFightLayer},
                                    {"notifyFeedback", luaNotifyFeedback},
                                    {"continueFight", luaContinueFight},
                                    {"refreshItemCount", luaRefreshItemCount},
                                    {"onBtnBuyLife", luaOnBtnBuyLife},
                                    {"BagUnlock", luaBagUnlock},
                                    {"fightEnd", luaFightEnd},
                                    {"finishedGuideLayer", luaFinishedGuideLayer},
                                    {"showedGuildLayer", luaShowedGuildLayer},
                                    {"isUnlocked", luaIsUnlocked},
                                    {"iosBuyItem", luaIosBuyItem},
                                });
}

void CppToLua::createAchieveShowLayer() {
    eng::LuaStack* s = stack();
    if (!s) return;
    // The order matters: this call comes before the global table is read, and the ids are copied
    // into a local vector before the reset call.
    callWithResultOn(s, "getShowAchieveDtable");
    std::vector<int> ids;
    for (const eng::Value& value : s->getGlobalTableValues("g_ShowAchieveDtable")) ids.push_back(value.asInt());
    callWithResultOn(s, "resetShowAchieveDtable");
    // Each id adds one line below, so past this point lines.front() has an element to return.
    if (ids.empty()) return;

    eng::Director& director = eng::Director::getInstance();
    eng::Scene* running = director.getRunningScene();
    if (!running) return;
    const eng::Size& win = director.getWinSize();
    // The banner may rise before any fight has registered the interface sheet that holds its picture.
    eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile("res/ui/resources.plist");
    auto* button = eng::ui::Button::create("achievement_top_bg.png", "", "", eng::ui::Widget::TextureResType::PLIST);
    // Centred, 50 units in from the top: a 960 by 640 window gives (480, 590).
    button->setPosition(win.width * 0.5f, win.height - 50);
    running->addChild(button, 1000);
    button->addTouchEventListener([button](eng::Ref*, eng::ui::Widget::TouchEventType type) {
        // One touch reports several phases; reacting to ENDED alone opens the dialog once per tap.
        if (type != eng::ui::Widget::TouchEventType::ENDED) return;
        // Over the pre-fight scene its widgets stay still until the dialog answers; the reference keeps the
        // widget for an answer that comes after the scene has gone.
        eng::RefPtr<eng::ui::Widget> root(preFightDelegate ? preFightDelegate->getRunningRootWidget() : nullptr);
        if (root) root->setEnabled(false);
        // A second tap would arm again and replace the callback already waiting.
        button->setEnabled(false);
        // Looks the bridge up at the time of the tap instead of capturing this, since the banner
        // may outlast the bridge object. Either answer enables the widgets again.
        CppToLua::getInstance()->showAchievementDialog([root](bool) {
            if (root) root->setEnabled(true);
        });
    });

    std::vector<std::string> lines;
    TableManager& tables = TableManager::getInstance();
    std::string prefix = tables.getConfigValueString("achieve_get_str");
    for (int id : ids) {
        const rapidjson::Value& name = tables.getAchievementValue(id, "name");
        char line[100];
        // Keeps at most 99 bytes and cuts the rest. An id whose name is not a string gives the
        // prefix and a space.
        std::snprintf(line, sizeof line, "%s %s", prefix.c_str(), name.IsString() ? name.GetString() : "");
        lines.emplace_back(line);
    }
    auto* label = eng::Label::createWithSystemFont(lines.front(), "Arial", 20);
    label->setColor(eng::Color3B{0, 0, 0});
    // The label is the button's child, so its position is measured within the button: a 400 by 60
    // button gives (200, 30).
    label->setPosition(button->getContentSize().width / 2, button->getContentSize().height / 2);
    button->addChild(label, 1);
    // All the sequences start together: their first steps run in one frame, so the last line stays up
    // until the last sequence removes the banner after 2 * n seconds.
    for (size_t i = 0; i < lines.size(); ++i) {
        // The text is captured by copy because the vector is gone when the action runs later. The
        // label can be a bare pointer, since the action runs on that label.
        std::vector<eng::FiniteTimeAction*> steps{
            LambdaCallFunc::create([label, line = lines[i]] { label->setString(line); }),
            eng::DelayTime::create(2.0f * static_cast<float>(i + 1)),
        };
        // Only the last sequence removes the button, because its wait is the longest: three lines
        // wait 2, 4 and 6 seconds, and the banner goes after 6. Removing it earlier would take
        // away the label the other sequences run on.
        if (i + 1 == lines.size()) steps.push_back(LambdaCallFunc::create([button] { button->removeFromParent(); }));
        label->runAction(eng::Sequence::create(steps));
    }
}

}  // namespace skyjoust
