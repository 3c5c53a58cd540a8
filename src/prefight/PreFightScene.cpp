/*
 * Runs the hangar screen, where the player rolls through carousels of dragons and of left and
 * right wing-men, buys, upgrades, and starts a fight. The first onEnter builds it in order:
 * widgets, handlers, the dragon to open on, preview and carousels, then tutorial steps. A page's
 * tag holds the character id, and the current page decides what the preview, marks, prices, bars
 * and bag selection show. Requests to the scripts switch the root widget off, and their answers
 * switch it on again and refresh the display. rollingAllowed_ is shared by the tutorial, the
 * rollback and the dragon preview.
 */
#include "src/prefight/PreFightScene.h"

#include <iconv.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/actions/ActionComposites.h"
#include "engine/actions/ActionIntervals.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/PageView.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "src/battle/FightLayer.h"
#include "src/data/BagInfoLogic.h"
#include "src/data/FlyDragonObject.h"
#include "engine/base/JsonFields.h"
#include "src/data/PartnerPlaneObject.h"
#include "src/data/TableManager.h"
#include "src/prefight/IconNode.h"
#include "src/shell/AudioManage.h"
#include "src/shell/CppToLua.h"

namespace skyjoust {

namespace {

using eng::ui::Widget;
using TouchType = eng::ui::Widget::TouchEventType;

// Also used by updateRelative to dim a wing-man that already flies in the other slot, not just for
// pressed buttons.
constexpr eng::Color3B kPressed{89, 89, 89};
constexpr eng::Color3B kWhite{255, 255, 255};
constexpr eng::Color3B kRed{255, 0, 0};
constexpr float kGiftPackLoop = 1.75f;
constexpr const char* kRollbackKey = "onRollback";

// What the scripts answer later holds the scene: an answer that comes after the scene has gone finds it whole.
using Hold = eng::RefPtr<PreFightScene>;

// The two id ranges do not overlap, and an id outside both gets the price -1 from priceOf.
bool isDragonId(int id) { return id >= 101 && id <= 105; }
bool isPartnerId(int id) { return id >= 301 && id <= 305; }

// The ability bar of each dragon spans a fixed range, filled by level.
struct Range {
    float low, high;
};
Range abilityRange(int id) {
    switch (id) {
        case 101: return {10, 40};
        case 102: return {30, 50};
        case 103: return {40, 70};
        case 104: return {50, 80};
        case 105: return {60, 100};
        default: return {0, 0};
    }
}

// a / b, or 0 when b is 0: a table without the reference character shows empty bars, not a division by zero.
float ratio(float a, float b) { return b == 0 ? 0 : a / b; }
// Keeps a bar visible for weak characters: 4 percent is shown as 10. A ratio of 0, as for a
// missing reference row, also comes out as 10.
float atLeastTen(float percent) { return std::max(percent, 10.0f); }

void playSound(const char* name) {
    eng::AudioEngine::getInstance().playEffect(AudioManage::getAudioFilePath(name), false, 1.0f, 0.0f, 1.0f);
}

// A missing label counts as 0, and so does a text that does not start with a number, because atoi
// returns 0 for it.
int numberShown(const eng::ui::TextAtlas* label) { return label ? std::atoi(label->getString().c_str()) : 0; }

void showIf(eng::Node* node, bool visible) {
    if (node) node->setVisible(visible);
}

// Moves a loading bar from its percent to another over a duration.
class LoadingBarTo : public eng::ActionInterval {
public:
    static LoadingBarTo* create(float duration, float percent) {
        return eng::Factory::create<LoadingBarTo>(duration, percent);
    }
    LoadingBarTo* clone() const override { return create(duration_, to_); }
    // The starting value is read when the action starts, not when it is created, so the bar moves
    // on from whatever it shows at that moment. This is also why clone needs to copy only the
    // duration and the end value.
    void startWithTarget(eng::Node* target) override {
        ActionInterval::startWithTarget(target);
        if (auto* bar = dynamic_cast<eng::ui::LoadingBar*>(target)) from_ = bar->getPercent();
    }
    // Linear between the two ends: from 20 to 60, t = 0.25 gives 20 + 40 * 0.25 = 30.
    void update(float t) override {
        if (auto* bar = dynamic_cast<eng::ui::LoadingBar*>(target_)) bar->setPercent(from_ + (to_ - from_) * t);
    }

private:
    friend struct eng::Factory;
    LoadingBarTo() = default;
    bool init(float duration, float percent) {
        to_ = percent;
        return ActionInterval::init(duration);
    }
    float from_ = 0, to_ = 0;
};
constexpr int kBarActionTag = 7001;

// A picture of the loaded sheets, else a picture file.
eng::Sprite* picture(const std::string& name) {
    if (eng::SpriteFrame* frame = eng::SpriteFrameCache::getInstance().findSpriteFrame(name))
        return eng::Sprite::createWithSpriteFrame(frame);
    return eng::Sprite::create(name);
}

}  // namespace

PreFightScene* PreFightScene::create(int stage) { return eng::Factory::create<PreFightScene>(stage); }

bool PreFightScene::init(int stage) {
    if (!eng::Scene::init()) return false;
    stage_ = stage;
    bag_ = &BagInfoLogic::getInstance();
    scripts_ = CppToLua::getInstance();
    return true;
}

PreFightScene::~PreFightScene() = default;

// Gives null when there is no director, no running scene, or a running scene of another type, so
// callers have to test the result.
PreFightScene* PreFightScene::getRunning() {
    if (!eng::Director::hasInstance()) return nullptr;
    return dynamic_cast<PreFightScene*>(eng::Director::getInstance().getRunningScene());
}

// This is a plain switch, not a counter: with nested requests the last call wins. Before onEnter
// has made the root widget it does nothing.
void PreFightScene::setRootEnabled(bool enabled) {
    if (root_) root_->setEnabled(enabled);
}

// The screen

void PreFightScene::onEnter() {
    eng::Scene::onEnter();
    // A scene can be entered more than once, for example after another scene was pushed over it.
    // Without this test the widgets, listeners and children would be added a second time.
    if (built_) return;
    built_ = true;

    root_ = eng::ui::LayoutReader::createWidgetFromJsonFile(kLayoutFile);
    if (!root_) root_ = eng::ui::Layout::create();  // a screen without its layout still works, empty
    findWidgets();
    attachHandlers();
    auto* keys = eng::EventListenerKeyboard::create();
    keys->onKeyPressed = [this](eng::KeyCode code, eng::Event* event) { onKeyPressed(code, event); };
    keys->onKeyReleased = [this](eng::KeyCode code, eng::Event* event) { onKeyReleased(code, event); };
    eng::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(keys, this);

    startGiftPackEffects();

    const eng::Size& visible = eng::Director::getInstance().getVisibleSize();
    root_->setAnchorPoint({0.5f, 0.5f});
    root_->setPosition(visible.width / 2, visible.height / 2);
    addChild(root_.get());

    // Has to come before showView, because the preview and the carousels open on the character ids
    // the bag holds as loaded. The tutorial steps come last: they read the preview's level and may
    // switch off the finished screen.
    chooseLoadedDragon();
    showView();
    runTutorialSteps();
}

void PreFightScene::onExit() { eng::Scene::onExit(); }

// Looks the widgets up once by name. A widget that is absent or of another kind becomes null, and
// the code that uses it later tests for that, so a layout without some of them still runs.
void PreFightScene::findWidgets() {
    Widget* root = root_.get();
    auto find = [root](const char* name) { return eng::ui::Helper::seekWidgetByName(root, name); };
    auto button = [&](const char* name) { return dynamic_cast<eng::ui::Button*>(find(name)); };
    auto atlas = [&](const char* name) { return dynamic_cast<eng::ui::TextAtlas*>(find(name)); };
    auto bar = [&](const char* name) { return dynamic_cast<eng::ui::LoadingBar*>(find(name)); };

    w_.back = button("pre_fight_return");
    w_.giftGlow = find("gift_bag_bg");
    w_.richGift = button("pre_fight_btn_rich_gift_bag");
    w_.gift = button("pre_fight_btn_gift_bag");
    w_.achievement = button("pre_fight_btn_achievement");
    w_.achievementPrompt = find("footer_achievement_prompt");
    w_.achievementWord = dynamic_cast<eng::ui::ImageView*>(find("achievement_word"));
    w_.shop = button("pre_fight_btn_shop");
    w_.gold = button("pre_fight_btn_gold");
    w_.upgrade = button("btn_upgrade");
    w_.unlock = button("btn_unlock");
    w_.collect = button("btn_collect");
    w_.rollLeft = button("pre_fight_roll_left");
    w_.rollRight = button("pre_fight_roll_right");
    w_.fight = button("pre_fight_btn_fight");
    w_.previewLayer = find("preview_layer");
    w_.pageViewLayer = find("layer_page_view");
    w_.goldLabel = atlas("pre_fight_gold_label_1");
    w_.upgradeLabel = atlas("pre_fight_gold_label_2");
    w_.upgradeGold = find("pre_fight_gold_2");
    w_.upgradeLabelBg = find("pre_fight_gold_label_bg_2");
    w_.maxLevel = find("pre_fight_lable_max_level");
    w_.unlockWord = find("pre_fight_btn_unlock_word");
    w_.unlockMethodWord = find("pre_fight_btn_unlock_method_word");
    w_.unlockLabel = atlas("pre_fight_gold_label_3");
    w_.unlockLabelBg = find("pre_fight_gold_label_bg_3");
    w_.unlockPresent = find("unlock_present");
    w_.unlockPresentValue = atlas("unlock_present_value");
    w_.description = find("pre_fight_description");
    // The place from the layout is kept because updateDescription shifts the panel for wing-men.
    // Working from this saved position stops the shifts from adding up as the player changes tabs.
    if (w_.description) descriptionPosition_ = w_.description->getPosition();
    w_.descriptionText = dynamic_cast<eng::ui::Text*>(find("description_ability"));
    w_.attackBar = bar("attack_bar_current_value");
    w_.attackBarMax = bar("attack_bar_max_value");
    w_.mpGroup = find("description_mp");
    w_.mpBar = bar("mp_bar_current_value");
    w_.mpBarMax = bar("mp_bar_max_value");
    w_.growPointGroup = find("description_grow_point");
    w_.growPointBar = bar("grow_point_current_value");
    w_.growPointBarMax = bar("grow_point_bar_max_value");

    struct Tab {
        int type;
        const char* button;
        const char* frame;
        const char* icon;
        const char* marks;  // the number in the mark names
        IconNode::ICON_TYPE iconType;
    };
    const Tab tabs[] = {
        {DK_DRAGON, "fly_dragon_btn", "fly_dragon_btn_frame", "fly_dragon_icon", "2", IconNode::DRAGON},
        {DK_LEFT_PARTNER, "knight_btn", "knight_btn_frame", "knight_icon", "1", IconNode::LEFT_PARTNER},
        {DK_RIGHT_PARTNER, "partner_plane_btn", "partner_plane_btn_frame", "partner_plane_icon", "3",
         IconNode::RIGHT_PARTNER},
    };
    // These two arrays are indexed by the mark enums, so their order must match the enum values.
    // The number in the middle comes from the tab table: the gray trial mark of the dragon tab is
    // "trial_2_gray".
    const char* markTypes[] = {"mark", "trial", "lock"};
    const char* markStatuses[] = {"light", "gray"};
    for (const Tab& tab : tabs) {
        w_.tabButtons[tab.type] = button(tab.button);
        w_.tabFrames[tab.type] = find(tab.frame);
        Widget* iconLayout = find(tab.icon);
        w_.tabIcons[tab.type] = iconLayout;
        bool dragon = tab.iconType == IconNode::DRAGON;
        IconNode* icons = IconNode::create(tab.iconType, dragon ? eng::Size{90, 80} : eng::Size{90, 90});
        if (!dragon) icons->setScale(0.77f);
        if (iconLayout) iconLayout->addChild(icons);
        else addChild(icons);  // kept alive, never seen
        iconNodes_[tab.type] = icons;
        for (int status = MARK_LIGHT; status <= MARK_GRAY; ++status)
            for (int type = MARK_MARK; type <= MARK_LOCK; ++type) {
                std::string name =
                    std::string(markTypes[type]) + "_" + tab.marks + "_" + markStatuses[status];
                marks_[tab.type][status][type] = dynamic_cast<eng::ui::ImageView*>(find(name.c_str()));
            }
    }
}

// Tints the button while it is held and runs the action on release. A cancelled touch restores the
// colour but plays no sound and runs nothing. The sound is kept as a bare pointer, so it must
// outlive the button, as a string literal does. A null button is skipped.
void PreFightScene::onButton(eng::ui::Button* button, std::function<void()> action, const char* sound) {
    if (!button) return;
    button->addTouchEventListener([button, action = std::move(action), sound](eng::Ref*, TouchType type) {
        if (type == TouchType::BEGAN) {
            button->setColor(kPressed);
        } else if (type == TouchType::ENDED || type == TouchType::CANCELED) {
            button->setColor(kWhite);
            if (type == TouchType::ENDED) {
                playSound(sound);
                action();
            }
        }
    });
}

// Acts on the press itself, unlike onButton, and sets no colour. updateTabButton controls how the
// tab buttons look.
void PreFightScene::onTab(eng::ui::Button* button, std::function<void()> action) {
    if (!button) return;
    button->addTouchEventListener([action = std::move(action)](eng::Ref*, TouchType type) {
        if (type != TouchType::BEGAN) return;
        playSound("button_click");
        action();
    });
}

// Needs findWidgets to have run: the button pointers are copied into the handlers here, so a
// widget found later would not be wired up.
void PreFightScene::attachHandlers() {
    // The handlers take the sender and the touch kind; the wrapper has already filtered for the kind.
    auto call = [this](void (PreFightScene::*handler)(eng::Ref*, TouchType), eng::ui::Button* sender) {
        return [this, handler, sender] { (this->*handler)(sender, TouchType::ENDED); };
    };
    onButton(w_.back, [this] { back(); });
    onButton(w_.richGift, [this] { onGiftPack(2); });
    onButton(w_.gift, [this] { onGiftPack(1); });
    onButton(w_.achievement, [this] { onAchievement(); });
    onButton(w_.shop, [this] { onShop(); });
    onButton(w_.gold, [this] { gainGold(false); }, "get_gold_coin");
    onButton(w_.upgrade, call(&PreFightScene::onUpgradeBtnClicked, w_.upgrade));
    onButton(w_.unlock, call(&PreFightScene::onUnlockBtnClicked, w_.unlock));
    onButton(w_.collect, call(&PreFightScene::onCollectBtnClicked, w_.collect));
    onButton(w_.rollLeft, call(&PreFightScene::onRollLeftBtnClicked, w_.rollLeft));
    onButton(w_.rollRight, call(&PreFightScene::onRollRightBtnClicked, w_.rollRight));
    onButton(w_.fight, call(&PreFightScene::onEnterFightScene, w_.fight));
    auto tab = [this](void (PreFightScene::*handler)(eng::Ref*, TouchType), int type) {
        eng::ui::Button* button = w_.tabButtons[type];
        onTab(button, [this, handler, button] { (this->*handler)(button, TouchType::BEGAN); });
    };
    tab(&PreFightScene::onFlyDragonBtnClicked, DK_DRAGON);
    tab(&PreFightScene::onLBPartnerBtnClicked, DK_LEFT_PARTNER);
    tab(&PreFightScene::onRBPartnerBtnClicked, DK_RIGHT_PARTNER);
}

void PreFightScene::startGiftPackEffects() {
    TableManager& tables = TableManager::getInstance();
    if (w_.giftGlow) {
        // Two endless actions run side by side on the glow. One turns it 30 degrees a second, a
        // full turn in 12 seconds; the other swells it from 0.35 to 0.4 and back once a second.
        // The starting scale equals the lower end, so the first swell begins without a jump.
        w_.giftGlow->setScale(0.35f);
        w_.giftGlow->runAction(eng::RepeatForever::create(eng::RotateBy::create(1.0f, 30)));
        w_.giftGlow->runAction(eng::RepeatForever::create(
            eng::Sequence::create(eng::ScaleTo::create(0.5f, 0.4f), eng::ScaleTo::create(0.5f, 0.35f))));
    }
    // The two gift buttons exclude each other: a non-zero flag in the player table shows the rich
    // one, zero shows the other. onShop reads the same flag again after the shop closes.
    bool rich = eng::json::toInt(tables.getPlayerInfoTableValue("rich_gift_pack")) != 0;
    showIf(w_.richGift, rich);
    showIf(w_.gift, !rich);

    // Each effect plays its first movement once and starts again every 1.75 s.
    auto effect = [](eng::ui::Button* button, const std::string& name, float fx, float fy) {
        if (!button) return;
        eng::ArmatureDataManager::getInstance().addArmatureFileInfo("res/animation/effect/ui_main/" + name +
                                                                    ".ExportJson");
        eng::Armature* armature = eng::Armature::create(name);
        if (!armature) return;
        const eng::Size& size = button->getContentSize();
        armature->setPosition(size.width * fx, size.height * fy);
        button->addChild(armature);
        armature->getAnimation()->playWithIndex(0, 0);
        armature->schedule([armature](float) { armature->getAnimation()->playWithIndex(0, 0); }, kGiftPackLoop,
                           "restart");
    };
    effect(w_.richGift, "tuhaodalibaoshouye", 1 / 1.6f, 1 / 1.3f);
    effect(w_.gift, scripts_->getOperator() ? "yiyuanqianlibaoshouye" : "yimaoqianlibaoshouye", 0.5f, 1 / 1.15f);
    effect(w_.shop, "shop", 1 / 1.7f, 1 / 2.5f);
}

// The dragon the hangar opens on. Outside the tutorial it shows off the strongest dragons: the one of the
// last achievement when that is earned or owned, else the one before it.
void PreFightScene::chooseLoadedDragon() {
    // The three blocks run in order and a later one overrides the dragon set by an earlier one. On
    // stage 14, for instance, 105 replaces the 104 chosen here when both conditions hold.
    if (!scripts_->isGuideCanBeShown(5000001)) {
        rollingAllowed_ = true;
        bag_->setLoadingFlyDragon(scripts_->getAchieveFinish(73) || bag_->isUnlocked(105) ? 105 : 104);
    }
    if (stage_ == 14 && !bag_->isUnlocked(105) && scripts_->isGuideCanBeShown(3000001)) {
        bag_->setTrial(105, 1);
        bag_->setLoadingFlyDragon(105);
    }
    if (stage_ == 4 && scripts_->isGuideCanBeShown(5000001)) {
        // Searches downwards for the highest unlocked dragon and falls back to 101. With 102 and
        // 104 unlocked the loop stops at 104.
        int best = 101;
        for (int id = 105; id >= 102; --id)
            if (bag_->isUnlocked(id)) {
                best = id;
                break;
            }
        bag_->setLoadingFlyDragon(best);
    }
}

// Offers the guides in a fixed order and stops at the first branch that applies, so guide 903 and
// the two stage guides are not tried once 301 or 803 has been shown. If a guide was shown, the
// root widget is switched off at the end.
void PreFightScene::runTutorialSteps() {
    // The script finds the widgets it points at by these names, below the scene it is handed.
    eng::ValueMap targets;
    for (const char* name : {"pre_fight_roll_right", "partner_plane_btn", "pre_fight_btn_fight"}) targets[name] = name;
    auto show = [&](int guide) { return scripts_->showGuildLayer(this, guide, targets) != 0; };
    bool disable = false;
    if (show(301)) {
        disable = true;
    } else if (scripts_->getStageOpen(1) != 0 && show(803)) {
        disable = true;
        // The guide has nothing left to teach a player who already owns the character it leads to,
        // so its steps are closed at once: 803 for dragon 104, and also 804 and 805 when wing-man
        // 305 is owned.
        if (bag_->isUnlocked(104)) {
            scripts_->finishGuideLayer(this, 803);
            if (bag_->isUnlocked(305)) {
                scripts_->finishGuideLayer(this, 804);
                scripts_->finishGuideLayer(this, 805);
            }
        }
    } else {
        if (show(903)) {
            disable = true;
        } else if (stage_ == 4 && scripts_->isGuideCanBeShown(5000001)) {
            // A dragon already at its highest level cannot be upgraded, so the guide is ended here
            // and rolling is allowed. Otherwise rollingAllowed_ is set when the upgrade button is
            // pressed.
            if (preview_ && preview_->getLevel() >= preview_->getLevelMax()) {
                rollingAllowed_ = true;
                scripts_->finishGuideLayer(this, 5000001);
            } else {
                targets["btn_upgrade"] = "btn_upgrade";
                // show must stand on the left of the ||. On the right it would be skipped whenever
                // disable is already true, and the guide would not appear.
                disable = show(5000001) || disable;
            }
        }
        if (stage_ == 14 && !bag_->isUnlocked(105) && scripts_->isGuideCanBeShown(3000001))
            disable = show(3000001) || disable;
    }
    if (disable) setRootEnabled(false);
}

// The order matters. initPreview reads the bag's loaded ids before updatePreview can write to
// them, and initIcon needs the carousels, which updateView builds on its first call.
void PreFightScene::showView() {
    initPreview();
    updateView();
    initIcon();
}

void PreFightScene::updateView() {
    // Comes first because it creates the carousels when there are none. The calls after it take
    // the character id from the current page.
    updatePageView();
    updateTabButton();
    updateMark();
    updatePreview(currentTab_, false);
    updateDescription(DK_CURRENT, -1);
    updateRelative();
}

void PreFightScene::updatePageView() {
    if (pageViews_.empty()) initPageView();
    for (auto& [type, view] : pageViews_) view->setVisible(type == currentTab_);
}

// Uses find rather than the index operator, so asking for a carousel that does not exist yet
// returns null and adds no empty entry. An added entry would also make updatePageView believe that
// the carousels are built.
eng::ui::PageView* PreFightScene::getPageView(int type) const {
    auto it = pageViews_.find(resolve(type));
    return it == pageViews_.end() ? nullptr : it->second;
}

IconNode* PreFightScene::getIconNode(int type) const {
    auto it = iconNodes_.find(resolve(type));
    return it == iconNodes_.end() ? nullptr : it->second;
}

// Input

void PreFightScene::onKeyReleased(eng::KeyCode code, eng::Event*) {
    if (code != eng::KeyCode::BACK) return;
    // While a guide layer is open the back key does nothing, so the player cannot leave in the
    // middle of a step.
    if (scripts_->hasGuildLayer()) return;
    back();
}

void PreFightScene::back() {
    if (stage_ == kEndlessStage) scripts_->enterMainLayer();
    else scripts_->enterCustomPassScene();
}

void PreFightScene::selectTab(int type) {
    currentTab_ = type;
    // A zero duration makes the bars jump to the new character's values. updateDescription sets
    // the duration again afterwards, so later changes within the tab are animated.
    barSeconds_ = 0;
    updateView();
}

void PreFightScene::onFlyDragonBtnClicked(eng::Ref*, TouchType) { selectTab(DK_DRAGON); }

void PreFightScene::onLBPartnerBtnClicked(eng::Ref*, TouchType) { selectTab(DK_LEFT_PARTNER); }

void PreFightScene::onRBPartnerBtnClicked(eng::Ref*, TouchType) {
    selectTab(DK_RIGHT_PARTNER);
    scripts_->finishGuideLayer(this, 804);
}

void PreFightScene::onPageViewEvent(eng::Ref* sender, int) {
    auto* view = dynamic_cast<eng::ui::PageView*>(sender);
    if (!view) return;
    // The carousel is a ring: resting on either end, the page beyond it is moved round, so the same
    // character stays in view with a neighbour on each side.
    int n = view->getPageCount();
    int c = view->getCurPageIndex();
    // With five pages 101 to 105 resting on 105 (index 4), page 101 moves to the end. The order is
    // then 102, 103, 104, 105, 101, and 105 sits at index 3, which is n - 2. The RefPtr keeps the
    // page alive between removal and adding.
    if (n >= 3 && c == n - 1) {
        eng::RefPtr<eng::ui::Layout> first(view->getPage(0));
        view->removePage(first.get());
        view->addPage(first.get());
        view->scrollToPage(n - 2);
    } else if (n >= 3 && c == 0) {
        eng::RefPtr<eng::ui::Layout> last(view->getPage(n - 1));
        view->removePage(last.get());
        view->insertPage(last.get(), 0);
        view->scrollToPage(1);
    }
    handlePageViewEvent(false);
}

// Brings the current tab in line with the page now in view. The old marks are hidden first,
// because the previous character may have been locked and this one may not be.
void PreFightScene::handlePageViewEvent(bool) {
    updateMark(currentTab_, true);
    updateIcon(currentTab_);
    updatePreview(currentTab_, false);
    updateDescription(DK_CURRENT, -1);
    updateRelative();
}

// An index out of range, such as the -1 most callers pass, means the current page. The id is read
// from the page's tag because turning the ring changes which index a character has.
int PreFightScene::getIdByIndex(int type, int index) const {
    eng::ui::PageView* view = getPageView(type);
    if (!view || view->getPageCount() == 0) return BagInfoLogic::NO_CHARACTER;
    if (index < 0 || index >= view->getPageCount()) index = view->getCurPageIndex();
    return view->getPage(index)->getTag();
}

// Moves one page in the given direction. At an end, the page from the far side is first moved next
// to the current one, and the target is worked out from the view's index after that move, not from
// the one read before it. With fewer than two pages there is nothing to turn.
void PreFightScene::doRoll(int type, int direction) {
    eng::ui::PageView* view = getPageView(type);
    if (!view || view->getPageCount() == 0) return;
    int n = view->getPageCount();
    int target = view->getCurPageIndex() + direction;
    // Past an end the ring turns first, so every roll moves one page.
    if (n >= 2 && target < 0) {
        eng::RefPtr<eng::ui::Layout> last(view->getPage(n - 1));
        view->removePage(last.get());
        view->insertPage(last.get(), 0);
        target = view->getCurPageIndex() - 1;
    } else if (n >= 2 && target >= n) {
        eng::RefPtr<eng::ui::Layout> first(view->getPage(0));
        view->removePage(first.get());
        view->addPage(first.get());
        target = view->getCurPageIndex() + 1;
    }
    view->scrollToPage(target);
}

void PreFightScene::onRollLeftBtnClicked(eng::Ref*, TouchType) { doRoll(currentTab_, ROLL_LEFT); }

void PreFightScene::onRollRightBtnClicked(eng::Ref*, TouchType) {
    doRoll(currentTab_, ROLL_RIGHT);
    // Read after the roll, so the guide steps depend on the character rolled to and not on the one
    // left behind.
    int id = getIdByIndex(currentTab_, -1);
    if (id == 104) scripts_->finishGuideLayer(this, 803);
    if (id == 305) scripts_->finishGuideLayer(this, 805);
}

// Buying and upgrading

void PreFightScene::refreshAfterAnswer() {
    updateDescription(DK_CURRENT, -1);
    updateMark();
    updateRelative();
}

void PreFightScene::onUnlockBtnClicked(eng::Ref*, TouchType) { doUnlock(-2, -2, -2); }

// The value -2 stands for "take it from the screen": the current page's id, the gold on the label,
// and the price of that id. It differs from -1, which is a real price value meaning not sold for
// gold.
void PreFightScene::doUnlock(int id, int gold, int price) {
    if (id == -2) id = getIdByIndex(DK_CURRENT, -1);
    if (gold == -2) gold = numberShown(w_.goldLabel);
    // The price of the character being unlocked: the one the price label shows for the current page.
    if (price == -2) price = priceOf(id);

    // Must be tested before the gold comparison. A price of -1 is below any amount of gold, so it
    // would pass as affordable and go straight to the unlock.
    if (price == -1) {
        setRootEnabled(false);
        scripts_->showBuyDragonGuide(true, true, [this, hold = Hold(this)](bool yes) {
            setRootEnabled(true);
            if (!yes) rollback(DK_DRAGON);
            else refreshAfterAnswer();
        });
        return;
    }
    if (gold < price) {
        gainGold(true);
        return;
    }
    // Gold is paid before the bag records the unlock: a refused payment unlocks nothing.
    if (price > 0 && scripts_->consumeGold(price) == 0) {
        gainGold(true);
        return;
    }
    // The root widget stays off from here through the result dialog. Both outcomes open one, and
    // its answer switches the widget on again.
    setRootEnabled(false);
    bag_->setUnclock(id, price, [this, hold = Hold(this), id](bool success) {
        if (success) {
            utilShowDialog(isDragonId(id) ? 1035 : 1036, UI_NOTICE);
            refreshAfterAnswer();
        } else {
            utilShowDialog(1037, UI_NOTICE, [this, id](bool) { rollbackAfterFailedUnlock(id); });
        }
    });
}

// Rolls back the carousel whose current page shows the character. The left wing-man is tested
// before the right, so if both show the same id the left one rolls. Anything else falls to the
// dragon carousel.
void PreFightScene::rollbackAfterFailedUnlock(int id) {
    if (isPartnerId(id) && getIdByIndex(DK_LEFT_PARTNER, -1) == id) rollback(DK_LEFT_PARTNER);
    else if (isPartnerId(id) && getIdByIndex(DK_RIGHT_PARTNER, -1) == id) rollback(DK_RIGHT_PARTNER);
    else rollback(DK_DRAGON);
}

// The flag separates the two uses. An unlock that lacks gold passes true, so a refusal returns the
// dragon carousel to the best character. The gold button and upgrades pass false and leave the
// carousels where they are.
void PreFightScene::gainGold(bool rollbackOnRefusal) {
    setRootEnabled(false);
    scripts_->buyShopItem(this, 3, [this, hold = Hold(this), rollbackOnRefusal](bool yes) {
        setRootEnabled(true);
        updateRelative();
        if (rollbackOnRefusal && !yes) rollback(DK_DRAGON);
    });
}

void PreFightScene::onUpgradeBtnClicked(eng::Ref*, TouchType) {
    // The upgrade button is the goal of the stage 4 guide, so pressing it ends that guide, allows
    // rolling and switches the root widget on, even if the upgrade then fails for lack of gold.
    if (stage_ == 4) {
        scripts_->finishGuideLayer(this, 5000001);
        rollingAllowed_ = true;
        setRootEnabled(true);
    }
    int id = getIdByIndex(currentTab_, -1);
    int level = bagLevel(id);
    int gold = playerGold();
    int cost = upgradeCostOf(currentTab_, id, level);
    if (cost > gold) {
        gainGold(false);
        return;
    }
    TableManager& tables = TableManager::getInstance();
    int highest = currentTab_ == DK_DRAGON ? tables.dragonInfos[id].levelMax : tables.partnerInfos[id].levelMax;
    if (level >= highest) {
        utilShowDialog(1038, UI_NOTICE);
        return;
    }
    // Paid first: the new level is saved only once the gold is gone.
    if (cost > 0 && scripts_->consumeGold(cost) == 0) {
        gainGold(false);
        return;
    }
    if (!bag_->setUpgrade(id, currentTab_)) {
        utilShowDialog(1038, UI_NOTICE);
        return;
    }
    // The flying preview got its level when it was created, so a saved upgrade has to be passed on
    // to it as well. A wing-man is looked up in the slot that belongs to the current tab. If that
    // slot is empty, raised stays null and only the bag has changed.
    PlaneObject* raised = nullptr;
    if (preview_) {
        if (currentTab_ == DK_DRAGON) {
            raised = preview_.get();
        } else {
            auto partners = preview_->getPartnerPlanes();
            auto it = partners.find(currentTab_ == DK_LEFT_PARTNER ? FlyDragonObject::LEFT : FlyDragonObject::RIGHT);
            if (it != partners.end()) raised = it->second;
        }
    }
    if (auto* dragon = dynamic_cast<FlyDragonObject*>(raised)) {
        dragon->reset();
        dragon->levelUp(1);
        dragon->refresh();
    } else if (auto* partner = dynamic_cast<PartnerPlaneObject*>(raised)) {
        partner->reset();
        partner->levelUp(1);
        partner->refresh();
    }
    scripts_->statisticsAchieve(29, 1, 1);
    scripts_->createAchieveShowLayer();
    updateDescription(DK_CURRENT, -1);
    updateRelative();
}

void PreFightScene::onCollectBtnClicked(eng::Ref*, TouchType) {
    int achievement = achievementOf(getIdByIndex(currentTab_, -1));
    setRootEnabled(false);
    scripts_->completeAchieve(achievement, [this, hold = Hold(this)](bool) {
        setRootEnabled(true);
        refreshAfterAnswer();
    });
}

void PreFightScene::onAchievement() {
    setRootEnabled(false);
    scripts_->showAchievementDialog([this, hold = Hold(this)](bool) {
        setRootEnabled(true);
        updateMark();
        updateRelative();
    });
}

void PreFightScene::onShop() {
    setRootEnabled(false);
    scripts_->showShopDialog(this, [this, hold = Hold(this)](bool) {
        setRootEnabled(true);
        // The player may have bought the rich pack inside the shop, so the flag is read again
        // instead of being taken from the answer.
        bool rich = eng::json::toInt(TableManager::getInstance().getPlayerInfoTableValue("rich_gift_pack")) != 0;
        showIf(w_.richGift, rich);
        showIf(w_.gift, !rich);
        updateRelative();
    });
}

void PreFightScene::onGiftPack(int item) {
    setRootEnabled(false);
    scripts_->buyShopItem(this, item, [this, hold = Hold(this), item](bool yes) {
        setRootEnabled(true);
        // Buying item 1 replaces its button with the one for item 2. A refusal, or any answer for
        // item 2, leaves both buttons as they are.
        if (item == 1 && yes) {
            showIf(w_.gift, false);
            showIf(w_.richGift, true);
        }
        updateRelative();
    });
}

// The fight

int PreFightScene::utilCheckLockStatus(int& lockedId) {
    if (!preview_) return LOCK_NO_DRAGON;
    std::vector<int> craft{preview_->getID()};
    for (const auto& [position, partner] : preview_->getPartnerPlanes())
        if (partner) craft.push_back(partner->getID());
    // Trial fights are spent only for a craft that may fly: every member owned or on a trial with a fight
    // left. A locked wing-man never costs the dragon a trial fight.
    for (int id : craft) {
        if (!isLocked(id)) continue;
        if (!isOnTrial(id)) {
            lockedId = id;
            return LOCK_LOCKED;
        }
        // The trial flag alone is not enough: isOnTrial does not look at the number of fights
        // left. The index operator adds no record here, because isOnTrial has just found this id
        // in the bag.
        if (bag_->bagInfos[id].trial_remain_times < 1) {
            lockedId = id;
            return LOCK_TRIAL_REFUSED;
        }
    }
    int status = LOCK_NONE;
    for (int id : craft) {
        if (!isLocked(id)) continue;
        if (!bag_->setTrialRemainTimes(id)) return LOCK_TRIAL_REFUSED;
        status = LOCK_TRIAL;
    }
    return status;
}

void PreFightScene::onEnterFightScene(eng::Ref*, TouchType) {
    int lockedId = -1;
    int status = utilCheckLockStatus(lockedId);
    if (status == LOCK_NO_DRAGON) return;
    if (status == LOCK_NONE || status == LOCK_TRIAL) {
        for (int guide : {303, 806, 903, 3000001}) scripts_->finishGuideLayer(this, guide);
        if (stage_ == kEndlessStage) scripts_->enterRechargeLayer();
        else eng::Director::getInstance().replaceScene(FightLayer::scene(stage_));
        return;
    }
    // Locked, or on a trial with no fight left: offer the unlock.
    if (isDragonId(lockedId)) {
        int achievement = achievementOf(lockedId);
        // The achievement that earns this dragon is already finished, so the player gets a notice
        // instead of an offer to buy it. updateRelative shows the collect button in that same
        // state.
        if (achievement > 0 && scripts_->getAchieveFinish(achievement)) {
            utilShowDialog(1045, UI_NOTICE);
            return;
        }
    }
    int price = priceOf(lockedId);
    // Without a gold price there is no amount to confirm, so the question is skipped and doUnlock
    // handles -1 and 0 itself.
    if (price < 1) {
        doUnlock(lockedId, playerGold(), price);
        return;
    }
    utilShowDialog(1039, UI_QUESTION, [this, lockedId, price](bool yes) {
        if (yes) doUnlock(lockedId, playerGold(), price);
        else rollback(DK_DRAGON);
    });
}

// Rolling back

PreFightScene::RollbackConfig PreFightScene::utilGetRollbackConfig(int type) {
    RollbackConfig config;
    config.type = resolve(type);
    eng::ui::PageView* view = getPageView(config.type);
    if (!view) return config;
    std::map<int, int> indexOf;
    // Indices are collected from the tags each time because the ring may have been turned since
    // the pages were built. An id that has no page counts as index 0.
    for (int i = 0; i < view->getPageCount(); ++i) indexOf[view->getPage(i)->getTag()] = i;
    auto index = [&](int id) {
        auto it = indexOf.find(id);
        return it == indexOf.end() ? 0 : it->second;
    };
    int n = view->getPageCount();
    int c = index(bag_->getBestID(config.type));
    int d = index(getIdByIndex(config.type, -1));
    // The carousel is a ring: the roll takes the shorter way round.
    int e = std::abs(d - c);
    int half = n / 2;
    if (e <= half) {
        config.steps = e;
        config.direction = c < d ? ROLL_LEFT : ROLL_RIGHT;
    } else {
        config.steps = n - e;
        config.direction = c < d ? ROLL_RIGHT : ROLL_LEFT;
    }
    return config;
}

// Starts a timed roll back to the best owned character, one page per tick. While it runs
// rollingAllowed_ is false, so a second request is dropped instead of overwriting the steps in
// rollback_. It is likewise refused during tutorial steps that have not yet allowed rolling.
void PreFightScene::rollback(int type) {
    if (!rollingAllowed_) return;
    RollbackConfig config = utilGetRollbackConfig(type);
    // Already on the best character: there is nothing to roll back.
    if (config.steps <= 0) return;
    rollback_ = config;
    rollingAllowed_ = false;
    schedule([this](float dt) { onRollback(dt); }, kRollbackInterval, kRollbackKey);
}

void PreFightScene::onRollback(float) {
    doRoll(rollback_.type, rollback_.direction);
    updateIcon(rollback_.type);
    updateMark(rollback_.type, true);
    updatePreview(rollback_.type, false);
    // rollingAllowed_ is set again only after the last preview update. updatePreview tests it, so
    // the pages passed on the way back are not counted as dragon clicks and open no purchase
    // guide.
    rollback_.steps -= 1;
    if (rollback_.steps <= 0) {
        rollback_ = RollbackConfig{};
        rollingAllowed_ = true;
        unschedule(kRollbackKey);
    }
}

// Dialogs

void PreFightScene::utilShowDialog(int textId, UI_TYPE kind, std::function<void(bool)> callback) {
    // There is one place for a callback, so opening a second dialog before the first is answered
    // replaces the first one's callback.
    dialogCallback_ = std::move(callback);
    setRootEnabled(false);
    std::string text = scripts_->getText(textId);
    scripts_->showDialog(this, text, kind, [this, hold = Hold(this)](bool answer) {
        setRootEnabled(true);
        if (!dialogCallback_) return;
        // The callback is moved out before it runs because it may open another dialog, as doUnlock
        // does after the price question. Called in place, it would be overwritten while running,
        // and clearing the member afterwards would lose the new callback.
        std::function<void(bool)> callback = std::move(dialogCallback_);
        dialogCallback_ = nullptr;
        callback(answer);
    });
}

void PreFightScene::utilShowDialog(const char* text, UI_TYPE kind, std::function<void(bool)> callback) {
    dialogCallback_ = std::move(callback);
    setRootEnabled(false);
    scripts_->showDialog(this, utilConvert(text), kind, [this, hold = Hold(this)](bool answer) {
        setRootEnabled(true);
        if (!dialogCallback_) return;
        std::function<void(bool)> callback = std::move(dialogCallback_);
        dialogCallback_ = nullptr;
        callback(answer);
    });
}

// Converts GB2312 text to UTF-8. The result is all or nothing: a null text, an unavailable
// converter, an invalid byte sequence or input left over gives an empty string, not a partly
// converted one.
std::string PreFightScene::utilConvert(const char* text) {
    if (!text) return {};
    iconv_t cd = iconv_open("utf-8", "gb2312");
    if (cd == reinterpret_cast<iconv_t>(-1)) return {};
    size_t inLeft = std::strlen(text);
    // Every GB2312 character becomes at most three bytes of UTF-8: four times the length always suffices.
    std::vector<char> out(4 * (inLeft + 1), 0);
    char* in = const_cast<char*>(text);
    char* outPtr = out.data();
    // Ten input bytes give a buffer of 44, of which 43 may be written. The result is cut by the
    // output pointer, so it does not depend on a closing zero.
    size_t outLeft = out.size() - 1;
    size_t done = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (done == static_cast<size_t>(-1) || inLeft != 0) return {};
    return std::string(out.data(), static_cast<size_t>(outPtr - out.data()));
}

// Carousels

eng::ui::Layout* PreFightScene::makePage(int type, int id) {
    TableManager& tables = TableManager::getInstance();
    bool dragon = type == DK_DRAGON;
    const eng::Size size = w_.pageViewLayer ? w_.pageViewLayer->getContentSize() : eng::Size{400, 340};
    const float w = size.width, h = size.height;
    eng::ui::Layout* page = eng::ui::Layout::create();
    page->setContentSize(size);
    // The tag is how the other methods learn which character a page shows, wherever the ring has
    // moved it.
    page->setTag(id);
    page->setClippingEnabled(true);  // a picture wider than its page stays off its neighbours

    std::string file = std::string(kTextureFolder) + (dragon ? "fly_dragon/" : "partner_plane/") +
                       (dragon ? tables.dragonInfos[id].pictureFile : tables.partnerInfos[id].pictureFile);
    eng::ui::ImageView* pictureView = eng::ui::ImageView::create(file);
    pictureView->setScale(1.2f);
    pictureView->setPosition(w / 2, h / 2);
    page->addChild(pictureView, 0, kTagPicture);

    // Places a child inside the picture, using fractions of the page size. As children of the
    // picture, these nodes are enlarged by its 1.2 scale too. Null nodes are passed through, so a
    // missing image drops just that decoration.
    auto on = [&](eng::Node* node, eng::Vec2 anchor, float x, float y, int z, int tag = eng::Node::INVALID_TAG) {
        if (!node) return node;
        node->setAnchorPoint(anchor);
        node->setPosition(x, y);
        pictureView->addChild(node, z, tag);
        return node;
    };
    if (auto* plate = eng::Scale9Sprite::createWithSpriteFrameName("fighting_texture_total_fighting_capacity_bg.png",
                                                                   {20, 20, 24, 24})) {
        plate->setContentSize({135, 80});
        plate->setVisible(false);
        on(plate, {0, 0.5f}, 0, 0.78f * h, 5);
    }
    const std::string& name = dragon ? tables.dragonInfos[id].planeName : tables.partnerInfos[id].planeName;
    if (auto* label = eng::ui::Text::create(name, "Arial", 20)) {
        label->setVisible(false);
        on(label, {0, 0.5f}, 0.05f * w, 0.86f * h, 6);
    }
    int stars = dragon ? tables.dragonInfos[id].stars : tables.partnerInfos[id].stars;
    // The count from the table is limited to the range 0 to 10. On a page 400 wide the stars start
    // at x = 24, 44, 64 and so on.
    for (int i = 0; i < std::clamp(stars, 0, 10); ++i)
        if (eng::Sprite* star = picture("battle_result_texture_star_big_win.png")) {
            star->setScale(0.25f);
            on(star, {0, 0.5f}, 0.06f * w + 20.0f * static_cast<float>(i), 0.635f * h, 6);
        }
    if (auto* plate = eng::Scale9Sprite::createWithSpriteFrameName("fighting_texture_object_description_bg.png",
                                                                   {3, 3, 26, 26})) {
        plate->setContentSize({400, 90});
        on(plate, {0, 0}, 0, 0, 5);
    }
    if (eng::Sprite* lv = picture("common_use_texture_lv.png")) {
        lv->setScale(0.83f);
        on(lv, {0, 0.5f}, 0.06f * w, 0.537f * h, 6);
    }
    if (eng::Sprite* max = picture("common_use_texture_max.png")) {
        max->setScale(0.83f);
        max->setVisible(false);
        on(max, {0, 0.5f}, 0.12f * w, 0.537f * h, 6, kTagMaxMark);
    }
    if (auto* level = eng::ui::TextAtlas::create("", "res/ui/label_atlas_level_number.png", 13, 19, "0")) {
        level->setScale(0.83f);
        on(level, {0, 0.5f}, 0.12f * w, 0.532f * h, 6, kTagLevelLabel);
    }
    if (!dragon)
        if (eng::Sprite* loaded = picture("pre_fight_already_loaded.png")) {
            loaded->setVisible(false);
            loaded->setPosition(0.5f * w, h / 1.6f);
            // The marker hangs on the page, while the level label and the maximum mark hang on the
            // picture. updateRelative and updateDescription search those parents by tag, so moving
            // a node to the other parent would hide it from them.
            page->addChild(loaded, 10, kTagLoadedMarker);
        }
    return page;
}

void PreFightScene::initPageView() {
    TableManager& tables = TableManager::getInstance();
    // Only rows of the tables are characters: a look-up of an absent id adds an empty record under that key,
    // which carries no id of its own.
    std::vector<int> dragons, partners;
    for (const auto& [key, info] : tables.dragonInfos)
        if (info.id == key) dragons.push_back(key);
    for (const auto& [key, info] : tables.partnerInfos)
        if (info.id == key) partners.push_back(key);

    const eng::Size size = w_.pageViewLayer ? w_.pageViewLayer->getContentSize() : eng::Size{400, 340};
    auto indexOf = [](const std::vector<int>& ids, int id) {
        auto it = std::find(ids.begin(), ids.end(), id);
        // The position in the list is preferred, since the tables may not hold all the ids. For an
        // id that is not listed, the value of idToIndex is used, raised to at least 0.
        return it == ids.end() ? std::max(idToIndex(id), 0) : static_cast<int>(it - ids.begin());
    };
    auto build = [&](int type, const std::vector<int>& ids, int shown) {
        eng::ui::PageView* view = eng::ui::PageView::create();
        view->setContentSize(size);
        // The view is registered before its pages are filled, because updateDescription finds it
        // through getPageView. Those calls also write to the shared bars and text, which
        // updateView sets again for the current tab at its end.
        pageViews_[type] = view;
        for (size_t i = 0; i < ids.size(); ++i) {
            view->addPage(makePage(type, ids[i]));
            updateDescription(type, static_cast<int>(i));
        }
        view->addEventListener([this](eng::Ref* sender, eng::ui::PageView::EventType kind) {
            onPageViewEvent(sender, static_cast<int>(kind));
        });
        view->scrollToPage(indexOf(ids, shown));
        if (w_.pageViewLayer) w_.pageViewLayer->addChild(view);
        else addChild(view);
    };
    build(DK_DRAGON, dragons, bag_->getLoadingID(DK_DRAGON));
    int left = bag_->getLoadingID(DK_LEFT_PARTNER), right = bag_->getLoadingID(DK_RIGHT_PARTNER);
    // When a side has no wing-man loaded, its carousel opens on the one from the other side.
    build(DK_LEFT_PARTNER, partners, left != BagInfoLogic::NO_CHARACTER ? left : right);
    build(DK_RIGHT_PARTNER, partners, right != BagInfoLogic::NO_CHARACTER ? right : left);
}

// Description

PreFightScene::Bars PreFightScene::describe(int type, int id, int level) {
    TableManager& tables = TableManager::getInstance();
    Bars bars;
    if (type == DK_LEFT_PARTNER || type == DK_RIGHT_PARTNER) {
        const PartnerInfo info = tables.partnerInfos[id];
        const PartnerInfo ref = tables.partnerInfos[305];
        const float cur = static_cast<float>(tables.partnerLevelInfos[{id, level}].atk);
        const float top = static_cast<float>(tables.partnerLevelInfos[{id, info.levelMax}].atk);
        const float refTop = static_cast<float>(tables.partnerLevelInfos[{305, ref.levelMax}].atk);
        const float refAttack = (refTop / 100 + 1) * static_cast<float>(ref.ability);
        // The level's atk works as a percentage on top of the ability. With atk 50 and ability 20
        // the value is 1.5 * 20 = 30; against a reference of atk 100 and ability 50, which is 100,
        // the bar shows 30 percent.
        bars.attack = atLeastTen(ratio((cur / 100 + 1) * static_cast<float>(info.ability), refAttack) * 100);
        bars.attackMax = atLeastTen(ratio((top / 100 + 1) * static_cast<float>(info.ability), refAttack) * 100);
        return bars;
    }
    const DragonInfo info = tables.dragonInfos[id];
    const DragonInfo ref = tables.dragonInfos[105];
    const DragonLevelInfo cur = tables.dragonLevelInfos[{id, level}];
    const DragonLevelInfo top = tables.dragonLevelInfos[{id, info.levelMax}];
    const DragonLevelInfo refTop = tables.dragonLevelInfos[{105, ref.levelMax}];
    Range range = abilityRange(id);
    // The level moves the bar through the dragon's range: 103 at level 5 of 10 gives 0.5 * (70 -
    // 40) + 40 = 55.
    bars.attack = ratio(static_cast<float>(level), static_cast<float>(info.levelMax)) * (range.high - range.low) +
                  range.low;
    bars.attackMax = range.high;
    auto percent = [](int value, int reference) {
        return atLeastTen(ratio(static_cast<float>(value), static_cast<float>(reference)) * 100);
    };
    bars.mp = percent(cur.mp, refTop.mp);
    bars.mpMax = percent(top.mp, refTop.mp);
    bars.growPoint = percent(cur.growPoint, refTop.growPoint);
    bars.growPointMax = percent(top.growPoint, refTop.growPoint);
    return bars;
}

std::string PreFightScene::descriptionOf(int id) {
    // The texts are fetched from the scripts on the first request and kept. Each run of five ids
    // maps to five consecutive text ids, so 103 uses 1026 and 303 uses 1031. Other ids get an
    // empty string.
    if (descriptions_.empty()) {
        for (int i = 0; i < 5; ++i) {
            descriptions_[101 + i] = scripts_->getText(1024 + i);
            descriptions_[301 + i] = scripts_->getText(1029 + i);
        }
    }
    auto it = descriptions_.find(id);
    return it == descriptions_.end() ? std::string() : it->second;
}

void PreFightScene::setBarPercent(eng::ui::LoadingBar* bar, float percent) const {
    if (!bar) return;
    // Stops a movement still under way, even when the value is set at once. Otherwise the old
    // action would go on writing its own percent over the new one.
    bar->stopActionByTag(kBarActionTag);
    if (barSeconds_ <= 0) {
        bar->setPercent(percent);
        return;
    }
    eng::Action* action = LoadingBarTo::create(barSeconds_, percent);
    action->setTag(kBarActionTag);
    bar->runAction(action);
}

void PreFightScene::updateDescription(int type, int index) {
    type = resolve(type);
    eng::ui::PageView* view = getPageView(type);
    if (!view || view->getPageCount() == 0) return;
    if (index < 0 || index >= view->getPageCount()) index = view->getCurPageIndex();
    eng::ui::Layout* page = view->getPage(index);
    int id = page->getTag();
    int level = bagLevel(id);
    TableManager& tables = TableManager::getInstance();
    bool partner = type != DK_DRAGON;
    // The index operator adds an empty record for an id the table lacks, which initPageView later
    // has to tell apart from real rows. The page ids used here come from those rows.
    int levelMax = partner ? tables.partnerInfos[id].levelMax : tables.dragonInfos[id].levelMax;

    if (eng::Node* pictureNode = page->getChildByTag(kTagPicture)) {
        bool atMax = level >= levelMax;
        if (eng::Node* max = pictureNode->getChildByTag(kTagMaxMark)) max->setVisible(atMax);
        if (auto* label = dynamic_cast<eng::ui::TextAtlas*>(pictureNode->getChildByTag(kTagLevelLabel))) {
            label->setVisible(!atMax);
            // In ASCII ':' follows directly after '9', so a number atlas that starts at "0" can
            // carry the separator as its eleventh picture.
            label->setString(std::to_string(level) + ":" + std::to_string(levelMax));
        }
    }
    if (w_.description) w_.description->setPosition(descriptionPosition_ + (partner ? eng::Vec2{0, -20} : eng::Vec2{}));
    showIf(w_.mpGroup, !partner);
    showIf(w_.growPointGroup, !partner);

    Bars bars = describe(type, id, level);
    setBarPercent(w_.attackBar, bars.attack);
    setBarPercent(w_.attackBarMax, bars.attackMax);
    if (!partner) {
        setBarPercent(w_.mpBar, bars.mp);
        setBarPercent(w_.mpBarMax, bars.mpMax);
        setBarPercent(w_.growPointBar, bars.growPoint);
        setBarPercent(w_.growPointBarMax, bars.growPointMax);
    }
    if (w_.descriptionText) w_.descriptionText->setString(descriptionOf(id));
    // Set at the end, so the zero from selectTab holds for exactly one update and the next one is
    // animated.
    barSeconds_ = kBarSeconds;
}

// Preview

PartnerPlaneObject* PreFightScene::createPartner(int id) const {
    // bagLevel gives 0 for a character the bag does not hold. The preview still needs a flying
    // object, so it is created at level 1 at least.
    return PartnerPlaneObject::create(id, std::max(bagLevel(id), 1));
}

void PreFightScene::createPreviewDragon(int id) {
    FlyDragonObject* dragon = FlyDragonObject::create(id, std::max(bagLevel(id), 1));
    // Assigned before the test, so a failed creation leaves preview_ empty instead of pointing to
    // the previous dragon. Callers test preview_ afterwards.
    preview_ = dragon;
    if (!dragon) return;
    if (w_.previewLayer) {
        const eng::Size& size = w_.previewLayer->getContentSize();
        dragon->setPosition(0.5f * size.width, size.height / 3.2f);
        dragon->setScale(1);
        w_.previewLayer->addChild(dragon, 5);
    }
    dragon->wait(true);
    dragon->startChangeStatus();
}

void PreFightScene::initPreview() {
    int dragon = bag_->getLoadingID(DK_DRAGON);
    // Without a loaded dragon there is nothing to attach wing-men to, so they are left out as
    // well. utilCheckLockStatus reports LOCK_NO_DRAGON for as long as the preview is empty.
    if (dragon == BagInfoLogic::NO_CHARACTER) return;
    createPreviewDragon(dragon);
    if (!preview_) return;
    for (auto [type, position] : {std::pair{DK_LEFT_PARTNER, FlyDragonObject::LEFT},
                                  std::pair{DK_RIGHT_PARTNER, FlyDragonObject::RIGHT}}) {
        int id = bag_->getLoadingID(type);
        if (id == BagInfoLogic::NO_CHARACTER) continue;
        if (PartnerPlaneObject* partner = createPartner(id)) preview_->setPartnerPlane(position, partner, true);
    }
}

// Makes the preview and the bag's selection follow the current page. If the character already
// flies in its place, nothing happens unless force is set, so repeated refreshes do not rebuild
// it.
void PreFightScene::updatePreview(int type, bool force) {
    type = resolve(type);
    int id = getIdByIndex(type, -1);
    if (id == BagInfoLogic::NO_CHARACTER) return;
    if (type == DK_LEFT_PARTNER || type == DK_RIGHT_PARTNER) {
        int position = type == DK_LEFT_PARTNER ? FlyDragonObject::LEFT : FlyDragonObject::RIGHT;
        if (preview_ && preview_->findPartnerPlane(position, id) && !force) return;
        // A wing-man flying in the other slot stays there: this slot is left empty, in the bag too.
        if (preview_)
            if (PartnerPlaneObject* partner = createPartner(id)) preview_->setPartnerPlane(position, partner, true);
        bag_->setLoadingPartnerPlane(id, position);
        return;
    }
    if (preview_ && preview_->getID() == id && !force) return;
    // A change of dragon keeps its wing-men. These references hold them while they are taken off
    // the old dragon, and without them they could be destroyed before the new dragon receives
    // them.
    std::map<int, eng::RefPtr<PartnerPlaneObject>> kept;
    if (eng::RefPtr<FlyDragonObject> old = preview_) {
        for (const auto& [position, partner] : old->getPartnerPlanes()) kept[position] = partner;
        old->stopChangeStatus();
        old->cleanUp(true);
        for (const auto& [position, partner] : kept) old->setPartnerPlane(position, nullptr, false);
        old->removeFromParent();
        preview_ = nullptr;
    }
    createPreviewDragon(id);
    if (preview_)
        for (const auto& [position, partner] : kept) preview_->setPartnerPlane(position, partner.get(), true);
    bag_->setLoadingFlyDragon(id);
    // rollingAllowed_ is tested first, so changes made by a rollback or under a tutorial step do
    // not reach the click counter at all.
    if (rollingAllowed_ && scripts_->addClickDragonCount()) {
        setRootEnabled(false);
        scripts_->showBuyDragonGuide(false, true, [this, hold = Hold(this)](bool) {
            setRootEnabled(true);
            refreshAfterAnswer();
        });
    }
}

// Marks, prices and icons

void PreFightScene::updateMark(int type, bool hideFirst) {
    type = resolve(type);
    auto& marks = marks_[type];
    if (hideFirst)
        for (auto& [status, images] : marks)
            for (auto& [kind, image] : images) showIf(image, false);
    int status = type == currentTab_ ? MARK_LIGHT : MARK_GRAY;
    int id = getIdByIndex(type, -1);
    if (id == BagInfoLogic::NO_CHARACTER || !isLocked(id)) return;
    showIf(marks[status][MARK_MARK], true);
    showIf(marks[status][isOnTrial(id) ? MARK_TRIAL : MARK_LOCK], true);
}

void PreFightScene::updateMark() {
    for (auto& [type, statuses] : marks_)
        for (auto& [status, images] : statuses)
            for (auto& [kind, image] : images) showIf(image, false);
    updateMark(DK_DRAGON, false);
    updateMark(DK_LEFT_PARTNER, false);
    updateMark(DK_RIGHT_PARTNER, false);
}

// Refreshes what depends on the current character together with the player's gold: the dimming,
// buttons, prices and achievement prompt. It is called after nearly every answer from the scripts,
// since gold or ownership may have changed.
void PreFightScene::updateRelative() {
    int id = getIdByIndex(currentTab_, -1);
    int level = bagLevel(id);
    int cost = upgradeCostOf(currentTab_, id, level);
    int price = priceOf(id);

    // A wing-man flying in the other slot is shown dimmed, with the loaded marker.
    for (auto [type, otherSlot] : {std::pair{DK_LEFT_PARTNER, FlyDragonObject::RIGHT},
                                   std::pair{DK_RIGHT_PARTNER, FlyDragonObject::LEFT}}) {
        if (type != currentTab_) continue;
        eng::ui::PageView* view = getPageView(type);
        if (!view || view->getPageCount() == 0) continue;
        eng::ui::Layout* page = view->getPage(view->getCurPageIndex());
        // Checks the opposite slot, because the same wing-man can be listed in both carousels but
        // flies in just one place.
        bool loadedElsewhere = preview_ && preview_->findPartnerPlane(otherSlot, id);
        if (eng::Node* pictureNode = page->getChildByTag(kTagPicture))
            pictureNode->setColor(loadedElsewhere ? kPressed : kWhite);
        showIf(page->getChildByTag(kTagLoadedMarker), loadedElsewhere);
    }

    int achievement = achievementOf(id);
    bool locked = isLocked(id);
    // A locked character whose achievement is finished can be collected, which replaces the unlock
    // button. At most one of the three buttons is therefore visible.
    bool finished = locked && achievement > 0 && scripts_->getAchieveFinish(achievement);
    showIf(w_.upgrade, !locked);
    showIf(w_.unlock, locked && !finished);
    showIf(w_.collect, locked && finished);

    int gold = playerGold();
    if (w_.goldLabel) w_.goldLabel->setString(std::to_string(gold));

    // A cost of 0 is read as "no further level": the price parts disappear and the highest-level
    // label takes their place.
    showIf(w_.upgradeGold, cost != 0);
    showIf(w_.upgradeLabelBg, cost != 0);
    showIf(w_.maxLevel, cost == 0);
    if (w_.upgradeLabel) {
        w_.upgradeLabel->setString(std::to_string(cost));
        w_.upgradeLabel->setColor(gold < cost ? kRed : kWhite);
        w_.upgradeLabel->setVisible(cost != 0);
    }

    // A price of 0 still shows the unlock word but no amount, while -1 switches to the other word.
    showIf(w_.unlockWord, price != -1);
    showIf(w_.unlockMethodWord, price == -1);
    showIf(w_.unlockLabelBg, price > 0);
    if (w_.unlockLabel) {
        w_.unlockLabel->setString(std::to_string(price));
        w_.unlockLabel->setColor(gold < price ? kRed : kWhite);
        w_.unlockLabel->setVisible(price > 0);  // a character not sold for gold shows no price
    }

    showIf(w_.unlockPresent, id == 103 || id == 104);
    if (w_.unlockPresentValue) w_.unlockPresentValue->setString(id == 103 ? ":10" : ":20");

    bool waiting = scripts_->getFinishAchieveCount() > 0;
    showIf(w_.achievementPrompt, waiting);
    if (w_.achievementWord)
        w_.achievementWord->loadTexture(waiting ? "common_use_label_button_achievement_reward_icon_normal.png"
                                                : "common_use_label_button_achievement_icon_normal.png",
                                        Widget::TextureResType::PLIST);
}

void PreFightScene::updateTabButton() {
    for (auto& [type, button] : w_.tabButtons) {
        bool current = type == currentTab_;
        if (button) {
            // The current tab's button is disabled, so pressing it again does not rebuild the same
            // view. This is undone here as soon as another tab is chosen.
            button->setEnabled(!current);
            button->setBright(!current);
        }
        showIf(w_.tabFrames[type], current);
    }
}

void PreFightScene::updateIcon(int type) {
    IconNode* icons = getIconNode(type);
    int id = getIdByIndex(type, -1);
    // These strips are filled through replaceIcon alone, so they hold at most one icon and the
    // refusal for several icons does not arise.
    if (icons && id != BagInfoLogic::NO_CHARACTER) icons->replaceIcon(id);
}

void PreFightScene::initIcon() {
    updateIcon(DK_DRAGON);
    updateIcon(DK_LEFT_PARTNER);
    updateIcon(DK_RIGHT_PARTNER);
}

// Small look-ups

int PreFightScene::bagLevel(int id) const {
    auto it = bag_->bagInfos.find(id);
    return it == bag_->bagInfos.end() ? 0 : it->second.level;
}

// A character the bag does not hold is not the player's.
bool PreFightScene::isLocked(int id) const { return !bag_->isUnlocked(id); }

// Tests the flag only. The number of fights left is checked separately before a fight starts.
bool PreFightScene::isOnTrial(int id) const {
    auto it = bag_->bagInfos.find(id);
    return it != bag_->bagInfos.end() && it->second.is_trial != 0;
}

int PreFightScene::playerGold() const {
    return eng::json::toInt(TableManager::getInstance().getPlayerInfoTableValue("m_nGold"));
}

// The dragons that can be earned through an achievement. The -1 for other ids is why callers test
// for a value above 0 before asking whether it is finished.
int PreFightScene::achievementOf(int id) {
    switch (id) {
        case 103: return 44;
        case 104: return 45;
        case 105: return 73;
        default: return -1;
    }
}

// -1: not for gold; 0: sold through the script shop.
int PreFightScene::priceOf(int id) {
    TableManager& tables = TableManager::getInstance();
    if (isDragonId(id)) return static_cast<int>(tables.dragonInfos[id].unlockPrice);
    if (isPartnerId(id)) return static_cast<int>(tables.partnerInfos[id].unlockPrice);
    return -1;
}

// The cost stands in the row of the present level, so it is the price of leaving that level. For a
// type that is neither dragon nor wing-man it is 0.
int PreFightScene::upgradeCostOf(int type, int id, int level) {
    TableManager& tables = TableManager::getInstance();
    if (type == DK_DRAGON) return tables.dragonLevelInfos[{id, level}].upgradeGold;
    if (type == DK_LEFT_PARTNER || type == DK_RIGHT_PARTNER) return tables.partnerLevelInfos[{id, level}].upgradeGold;
    return 0;
}

}  // namespace skyjoust
