#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/base/Create.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Value.h"
#include "engine/events/Event.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"

namespace skyjoust {
class BagInfoLogic;
class CppToLua;
class FlyDragonObject;
class PartnerPlaneObject;
}  // namespace skyjoust

namespace eng {
namespace ui {
class Button;
class ImageView;
class Layout;
class LoadingBar;
class PageView;
class Text;
class TextAtlas;
}  // namespace ui
}  // namespace eng

namespace skyjoust {

class IconNode;

// The hangar before a fight: three endless carousels (dragons, the left and the right wing-man slot), a
// live preview of the chosen dragon with its wing-men shooting, the chosen character's description, and
// the buttons to unlock, try, upgrade, buy gold, open the shop, the achievements and the gift packs, go
// back, and start the fight. Choosing a page loads that character into the bag. Everything the player
// buys goes through the scripts, which answer later; the root widget is disabled while they are asked.
class PreFightScene : public eng::Scene {
public:
    enum DK_TYPE { DK_DRAGON = 1000, DK_LEFT_PARTNER = 2000, DK_RIGHT_PARTNER = 3000, DK_CURRENT = 4000 };
    enum MARK_TYPE { MARK_MARK = 0, MARK_TRIAL = 1, MARK_LOCK = 2 };
    enum MARK_STATUS { MARK_LIGHT = 0, MARK_GRAY = 1 };
    enum UI_TYPE { UI_QUESTION = 1, UI_NOTICE = 2 };
    enum ROLL_DIRECTION_FLAG { ROLL_LEFT = -1, ROLL_RIGHT = 1 };

    // What utilCheckLockStatus finds in the craft.
    enum LockStatus { LOCK_NONE = 0, LOCK_LOCKED = 1, LOCK_TRIAL = 2, LOCK_NO_DRAGON = 3, LOCK_TRIAL_REFUSED = 4 };

    struct RollbackConfig {
        int steps = 0;
        int type = DK_DRAGON;
        int direction = ROLL_RIGHT;
    };

    static constexpr const char* kLayoutFile = "res/ui/ui_pre_fight.ExportJson";
    static constexpr const char* kTextureFolder = "res/images/texture/";
    static constexpr float kRollbackInterval = 0.3f;
    static constexpr float kBarSeconds = 0.2f;
    static constexpr int kEndlessStage = 100;
    // Tags on a carousel page.
    static constexpr int kTagPicture = 3000;
    static constexpr int kTagLevelLabel = 3003;
    static constexpr int kTagMaxMark = 3004;
    static constexpr int kTagLoadedMarker = 3006;

    static PreFightScene* create(int stage);
    bool init(int stage);
    using eng::Scene::init;

    void onEnter() override;
    void onExit() override;
    void onKeyReleased(eng::KeyCode code, eng::Event* event);
    void onKeyPressed(eng::KeyCode, eng::Event*) {}
    void onLoadBtnClicked(eng::Ref*, eng::ui::Widget::TouchEventType) {}
    void onUnloadBtnClicked(eng::Ref*, eng::ui::Widget::TouchEventType) {}

    // Button handlers: sender and touch kind.
    void onUpgradeBtnClicked(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    void onUnlockBtnClicked(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    void onCollectBtnClicked(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    void onRollLeftBtnClicked(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    void onRollRightBtnClicked(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    void onEnterFightScene(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    void onFlyDragonBtnClicked(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    void onLBPartnerBtnClicked(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    void onRBPartnerBtnClicked(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    void onPageViewEvent(eng::Ref* sender, int eventType);
    void handlePageViewEvent(bool force);

    static int idToIndex(int id) { return id % 10 - 1; }
    // The character on page index of the tab; an index outside the pages means the current page. 1 (no
    // character) when the tab has no pages.
    int getIdByIndex(int type, int index) const;
    void doRoll(int type, int direction);
    // -2 in any argument: the current page's character, the gold shown, the price of that character.
    void doUnlock(int id, int gold, int price);
    void gainGold(bool rollbackOnRefusal);
    void rollback(int type);
    void onRollback(float dt);
    RollbackConfig utilGetRollbackConfig(int type);
    int utilCheckLockStatus(int& lockedId);
    void utilShowDialog(int textId, UI_TYPE kind, std::function<void(bool)> callback = nullptr);
    void utilShowDialog(const char* text, UI_TYPE kind, std::function<void(bool)> callback = nullptr);
    // GB2312 to UTF-8; empty when the text does not convert.
    static std::string utilConvert(const char* text);

    void showView();
    void updateView();
    void updatePageView();

    // The display side: carousels, description, preview, marks, prices and icons.
    void initPageView();
    void updateDescription(int type, int index);
    void initPreview();
    void updatePreview(int type, bool force);
    void updateMark(int type, bool hideFirst);
    void updateMark();
    void updateRelative();
    void updateTabButton();
    void updateIcon(int type);
    void initIcon();

    // The bars of the description panel, in percent, for a character at a level.
    struct Bars {
        float attack = 0, attackMax = 0, mp = 0, mpMax = 0, growPoint = 0, growPointMax = 0;
    };
    static Bars describe(int type, int id, int level);

    int getStage() const { return stage_; }
    int getCurrentTab() const { return currentTab_; }
    eng::ui::Widget* getRoot() const { return root_.get(); }
    eng::ui::PageView* getPageView(int type) const;
    IconNode* getIconNode(int type) const;
    FlyDragonObject* getPreviewDragon() const { return preview_.get(); }
    bool isRollingAllowed() const { return rollingAllowed_; }
    void setRollingAllowed(bool allowed) { rollingAllowed_ = allowed; }
    const RollbackConfig& getRollbackState() const { return rollback_; }
    // The running scene when it is the pre-fight scene; null otherwise.
    static PreFightScene* getRunning();
    // The achievement banner's tap: the root widget is off while the achievement dialog is open.
    void setRootEnabled(bool enabled);

protected:
    PreFightScene() = default;
    ~PreFightScene() override;
    friend struct eng::Factory;

private:
    struct Widgets {
        eng::ui::Button* back = nullptr;
        eng::ui::Widget* giftGlow = nullptr;
        eng::ui::Button* richGift = nullptr;
        eng::ui::Button* gift = nullptr;
        eng::ui::Button* achievement = nullptr;
        eng::ui::Widget* achievementPrompt = nullptr;
        eng::ui::ImageView* achievementWord = nullptr;
        eng::ui::Button* shop = nullptr;
        eng::ui::Button* gold = nullptr;
        eng::ui::Button* upgrade = nullptr;
        eng::ui::Button* unlock = nullptr;
        eng::ui::Button* collect = nullptr;
        eng::ui::Button* rollLeft = nullptr;
        eng::ui::Button* rollRight = nullptr;
        eng::ui::Button* fight = nullptr;
        eng::ui::Widget* previewLayer = nullptr;
        eng::ui::Widget* pageViewLayer = nullptr;
        eng::ui::TextAtlas* goldLabel = nullptr;
        eng::ui::TextAtlas* upgradeLabel = nullptr;
        eng::ui::Widget* upgradeGold = nullptr;
        eng::ui::Widget* upgradeLabelBg = nullptr;
        eng::ui::Widget* maxLevel = nullptr;
        eng::ui::Widget* unlockWord = nullptr;
        eng::ui::Widget* unlockMethodWord = nullptr;
        eng::ui::TextAtlas* unlockLabel = nullptr;
        eng::ui::Widget* unlockLabelBg = nullptr;
        eng::ui::Widget* unlockPresent = nullptr;
        eng::ui::TextAtlas* unlockPresentValue = nullptr;
        eng::ui::Widget* description = nullptr;
        eng::ui::Text* descriptionText = nullptr;
        eng::ui::LoadingBar* attackBar = nullptr;
        eng::ui::LoadingBar* attackBarMax = nullptr;
        eng::ui::Widget* mpGroup = nullptr;
        eng::ui::LoadingBar* mpBar = nullptr;
        eng::ui::LoadingBar* mpBarMax = nullptr;
        eng::ui::Widget* growPointGroup = nullptr;
        eng::ui::LoadingBar* growPointBar = nullptr;
        eng::ui::LoadingBar* growPointBarMax = nullptr;
        std::map<int, eng::ui::Button*> tabButtons;
        std::map<int, eng::ui::Widget*> tabFrames;
        std::map<int, eng::ui::Widget*> tabIcons;
    };

    void findWidgets();
    void attachHandlers();
    void startGiftPackEffects();
    void chooseLoadedDragon();
    void runTutorialSteps();
    void back();
    void onGiftPack(int item);
    void onShop();
    void onAchievement();
    // Touch began tints the button, ended or cancelled tints it back; only ended acts, after the sound.
    void onButton(eng::ui::Button* button, std::function<void()> action, const char* sound = "button_click");
    void onTab(eng::ui::Button* button, std::function<void()> action);
    void selectTab(int type);
    int resolve(int type) const { return type == DK_CURRENT ? currentTab_ : type; }
    void refreshAfterAnswer();
    void rollbackAfterFailedUnlock(int id);
    eng::ui::Layout* makePage(int type, int id);
    // The preview dragon for id at its bag level, placed in the preview layer.
    void createPreviewDragon(int id);
    PartnerPlaneObject* createPartner(int id) const;
    int bagLevel(int id) const;
    bool isLocked(int id) const;
    bool isOnTrial(int id) const;
    int playerGold() const;
    void setBarPercent(eng::ui::LoadingBar* bar, float percent) const;
    std::string descriptionOf(int id);
    static int achievementOf(int id);
    static int priceOf(int id);
    static int upgradeCostOf(int type, int id, int level);

    int stage_ = 1;
    int currentTab_ = DK_DRAGON;
    BagInfoLogic* bag_ = nullptr;
    CppToLua* scripts_ = nullptr;
    std::map<int, eng::ui::PageView*> pageViews_;  // children of "layer_page_view"
    std::map<int, std::map<int, std::map<int, eng::ui::ImageView*>>> marks_;
    std::map<int, IconNode*> iconNodes_;  // children of the tab icon layouts
    eng::RefPtr<FlyDragonObject> preview_;
    RollbackConfig rollback_;
    bool rollingAllowed_ = false;
    float barSeconds_ = kBarSeconds;
    std::function<void(bool)> dialogCallback_;
    eng::RefPtr<eng::ui::Widget> root_;
    Widgets w_;
    eng::Vec2 descriptionPosition_;
    std::map<int, std::string> descriptions_;
    bool built_ = false;
};

}  // namespace skyjoust
