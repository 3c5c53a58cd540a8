#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/base/Value.h"
#include "src/data/BagInfoLogicDelegate.h"

namespace eng {
class LuaStack;
class Node;
}  // namespace eng

namespace skyjoust {

class FightBridgeDelegate;
class PreFightBridgeDelegate;

// The two-way bridge to the Lua scripts. Native to script: each operation calls one named global of the
// scripts ("call with result": protected, one integer back, 0 on any failure; "direct": no result).
// Script to native: the class table "CppToLua" whose functions the scripts call with the colon form.
// Dialogs answer later through notifyFeedback, which runs the callback stored when the dialog opened.
class CppToLua {
public:
    using Feedback = std::function<void(bool)>;
    // Named nodes handed to the scripts as a table of typed objects (the targets of a tutorial step).
    using NodeMap = std::map<std::string, eng::Node*>;

    // The first call runs "app/LuaCpp.lua", which defines the globals called here.
    static CppToLua* getInstance();
    static bool hasInstance();
    // Tests start from no bridge.
    static void destroyInstance();
    // Registers the class table "CppToLua" for the scripts.
    static void registerScriptFunctions(eng::LuaStack& stack);
    // What the bag calls: it reaches the bridge through getInstance() and so never outlives it.
    static BagInfoLogicDelegate* bagDelegate();
    // The scenes above the bridge register what the scripts reach of them (null: none). The registration
    // outlives the bridge object; the registered object must outlive its registration.
    static void setFightDelegate(FightBridgeDelegate* delegate);
    static void setPreFightDelegate(PreFightBridgeDelegate* delegate);
    static FightBridgeDelegate* getFightDelegate();
    static PreFightBridgeDelegate* getPreFightDelegate();

    // Native to script: reports, questions and screens.
    void statisticsAchieve(int kind, int value, int count);
    int showGuildLayer(eng::Node* node, int guideId, const eng::ValueMap& values);
    int showGuildLayer(eng::Node* node, int guideId, const NodeMap& targets);
    void enterFightResult(const eng::ValueMap& values);
    int getItemCount(int itemId);
    void setItemCount(int itemId, int count);
    void enterRechargeLayer();
    void enterMainLayer();
    void enterCustomPassScene();
    int consumeGold(int amount);
    bool addClickDragonCount();
    bool addEndlessFightCount();
    unsigned getEndlessFightCount();
    float getStageGoldDes(int stage);
    int getAchieveComplet();
    int getGuildStep();
    int getStageOpen(int stage);
    int getFinishAchieveCount();
    bool hasGuildLayer();
    bool getOperator();
    bool getAchieveFinish(int achievementId);
    bool isGuideCanBeShown(int guideId);
    std::string getText(int textId);
    // False when the scripts could not take the call (no such function, or it failed), so no answer comes.
    bool createFightUILayer(eng::Node* layer, int stage, eng::Node* node);
    void quickBuyItem(eng::Node* layer, int itemId);
    void finishGuideLayer(eng::Node* node, int guideId);

    // Dialogs with an answer: each arms the callback, then opens the script's dialog.
    void showBuyDragonGuide(bool flagA, bool flagB, Feedback callback);
    void showConsumeTip(Feedback callback);
    void showAchievementDialog(Feedback callback);
    void completeAchieve(int achievementId, Feedback callback);
    void showShopDialog(eng::Node* scene, Feedback callback);
    void showDialog(eng::Node* scene, const std::string& text, int kind, Feedback callback);
    void buyShopItem(eng::Node* scene, int itemId, Feedback callback);

    // The banner of achievements the scripts have queued ("g_ShowAchieveDtable").
    void createAchieveShowLayer();

    // Script to native.
    static void enterPreFightScene(int n);
    static void enterFightLayer(int stage);
    // Runs the armed callback with the answer (the handle and n are not used). Nothing when no bridge
    // exists yet or nothing is armed.
    static void notifyFeedback(void* handle, bool answer, int n);
    static void continueFight(void* handle, int n);
    // The calls the scripts make on the running fight; nothing when none runs.
    static void refreshItemCount();
    static void onBtnBuyLife(int n);
    static void fightEnd();
    static void finishedGuideLayer(int guideId);
    static void showedGuildLayer();
    void showFightPasue() {}

    // The answers that reach the core from outside it: a dialog's (value 0 or 1), the fight's continue
    // choice and the revival choice. The observer sees each one that takes effect, before it does (a
    // recording of the input listens here); empty: none.
    enum class Answer { FEEDBACK, CONTINUE_FIGHT, BUY_LIFE };
    using AnswerObserver = std::function<void(Answer, int)>;
    static void setAnswerObserver(AnswerObserver observer);

    bool isWaitingFeedback() const { return waitingFeedback_; }
    bool hasPendingFeedback() const { return static_cast<bool>(pendingFeedback_); }

private:
    CppToLua() = default;
    ~CppToLua() = default;
    static eng::LuaStack* stack();
    void arm(Feedback callback);

    bool waitingFeedback_ = false;
    Feedback pendingFeedback_;
};

}  // namespace skyjoust
