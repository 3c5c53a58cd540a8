/*
 * Builds the fight's on-screen buttons, icons, counters and boss bars, keeps the numbers current
 * and turns touches into calls on the skills, the collisions and the pause. createUI has to run
 * first, because the counters, the touch tests and the tutorial all work on the nodes it stores.
 * Numbers come from the shared FightState, the craft and the scripts' item counts, and are redrawn
 * by the refresh methods. A touch goes from touchButtonBegan through pressed_ to touchButtonEnded,
 * unless moving off the button or a cancel clears pressed_ first. The tutorial steps shown by
 * fightGuild and showShopGuide have their follow-up in finishedGuideLayer.
 */
#include "src/battle/FightHud.h"

#include <string>

#include "engine/actions/ActionComposites.h"
#include "engine/actions/ActionInstants.h"
#include "engine/actions/ActionIntervals.h"
#include "engine/audio/AudioEngine.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"
#include "engine/ui/Scale9Sprite.h"
#include "src/battle/DigitStrip.h"
#include "src/battle/FightCollisions.h"
#include "src/battle/FightLayer.h"
#include "src/battle/FightSkills.h"
#include "src/battle/FightState.h"
#include "src/battle/ProgressBarNode.h"
#include "src/battle/PalyerPlane.h"
#include "src/shell/AudioManage.h"
#include "src/shell/CppToLua.h"

namespace skyjoust {

namespace {

// Digit pictures, one number strip each; the cell at the left end is the one createUI cuts out as
// the starting 0.
const char* const kGoldStrip = "res/ui/fight_gold_num.png";
const char* const kScoreStrip = "res/ui/fight_point_num.png";
constexpr eng::Color3B kPressed{89, 89, 89};
// The counts on the red badges.
constexpr eng::Color4B kCountColour{255, 255, 255, 255};

// These two stand in a default value for a missing node, so the layout in createUI can go on when
// a picture could not be loaded.
eng::Size sizeOf(const eng::Node* node) { return node ? node->getContentSize() : eng::Size{}; }
eng::Vec2 placeOf(const eng::Node* node) { return node ? node->getPosition() : eng::Vec2{}; }

// A sprite of the HUD's sheet, or null when the frame is missing: the HUD then goes without it.
eng::Sprite* frameSprite(const char* name) {
    return eng::Sprite::createWithSpriteFrameName(std::string(name) + ".png");
}

// May return null, so callers check the label before placing it.
eng::Label* countLabel(const std::string& text) {
    eng::Label* label = eng::Label::createWithSystemFont(text, "Arial", 20);
    if (label) label->setTextColor(kCountColour);
    return label;
}

// The small round badge with an item count at a button's upper right; z is the badge's order, the count
// sits just above it.
void addCountBadge(eng::Sprite* button, int z, eng::Sprite*& badge, eng::Label*& count) {
    // The button must not be null; both callers test it first. Each out parameter ends up null
    // when its node could not be made, and the count is still added without the badge.
    eng::Size size = button->getContentSize();
    // Measured from the button's lower left corner: on an 80 by 80 button this is (60, 20), 20
    // right of the middle and 20 below it.
    eng::Vec2 at(size.width / 2 + 20, size.height / 2 - 20);
    badge = frameSprite("common_use_texture_pop_up_view_title_icon_bg");
    if (badge) {
        badge->setScale(0.4f);
        badge->setPosition(at);
        button->addChild(badge, z);
    }
    count = countLabel("0");
    if (count) {
        count->setPosition(at);
        button->addChild(count, z + 1);
    }
}

}  // namespace

// Draws nothing yet: the nodes appear only with createUI, which already calls the fight's skills
// and collisions.
FightHud::FightHud(FightLayer& fight, FightState& state) : fight_(fight), state_(state) {}

// Layout

void FightHud::createUI() {
    // Call this once per HUD. It does not remove earlier nodes, so a second call would leave the
    // first set on screen with no field pointing to it.
    const eng::Size win = eng::Director::getInstance().getWinSize();
    batch_ = eng::SpriteBatchNode::create("res/ui/resources00.png", 29);
    if (batch_) fight_.addChild(batch_, kZ);
    // The batch's sprites sit in the fight's space (the batch is at its origin); without the batch's
    // picture they go straight into the fight.
    auto inBatch = [this](eng::Sprite* sprite) {
        if (!sprite) return;
        if (batch_) batch_->addChild(sprite);
        else fight_.addChild(sprite, kZ);
    };

    pauseButton_ = frameSprite("battle_field_button_pause_normal");
    eng::Size pause = sizeOf(pauseButton_);
    // Keeps the button 10 units from the left edge and 50 below the top. A 60 by 60 button in a
    // window 960 high is centred at (40, 880). The life icon, gold and score are placed from this
    // point.
    eng::Vec2 pauseAt(pause.width / 2 + 10, win.height - pause.height / 2 - 50);
    if (pauseButton_) pauseButton_->setPosition(pauseAt);
    inBatch(pauseButton_);

    lifeIcon_ = frameSprite("battle_field_texture_life_icon");
    eng::Vec2 lifeAt(pauseAt.x - 5, pauseAt.y - 50);
    eng::Size life = sizeOf(lifeIcon_);
    if (lifeIcon_) lifeIcon_->setPosition(lifeAt);
    inBatch(lifeIcon_);

    furiousBackground_ = frameSprite("fight_furious_bg");
    if (furiousBackground_) {
        furiousBackground_->setAnchorPoint({0.5f, 0});
        // The anchor is at the bottom, so the bar's own height is subtracted as well. With the
        // life icon centred at 830 and 40 high, a bar 200 high starts at 600 and its top, 800, is
        // 10 below the icon.
        furiousBackground_->setPosition(lifeAt.x, lifeAt.y - life.height / 2 - sizeOf(furiousBackground_).height - 10);
        furiousBackground_->setScaleX(0.7f);
        fight_.addChild(furiousBackground_, kZ);
    }
    furiousFill_ = eng::Sprite::create("res/ui/fight_furious_percent.png");
    if (furiousFill_) {
        eng::Vec2 back = placeOf(furiousBackground_);
        furiousFill_->setAnchorPoint({0.5f, 0});
        furiousFill_->setPosition(back.x + 2, back.y);
        furiousFill_->setScaleX(0.7f);
        fight_.addChild(furiousFill_, kZ + 1);
    }
    // Comes after both bar pictures are created, so that the first refresh finds them in place.
    fight_.getSkills().refreshFuriousPrecent();

    PalyerPlane* player = fight_.getPlayer();
    char lives[32];
    // Without a craft the label starts at X 0; later changes to it are left to the collisions.
    std::snprintf(lives, sizeof lives, "X %d", player ? player->getLives() : 0);
    livesLabel_ = eng::Label::createWithSystemFont(lives, "Arial", 20);
    if (livesLabel_) {
        livesLabel_->setAnchorPoint({0, 0.5f});
        livesLabel_->setPosition(lifeAt.x + life.width / 2 + 10, lifeAt.y);
        fight_.addChild(livesLabel_, kZ);
    }

    // The shield and clear buttons, each with its caption, a badge with the count, and for the shield the
    // mark that shows when the automatic shield is off.
    CppToLua* scripts = CppToLua::getInstance();
    // Must be set before the mark below reads it. On the endless stage the switch starts on from a
    // count of 2 (a count of 1 leaves it off and the mark visible); on other stages it starts on
    // when the scripts report a nonzero count for item 101.
    state_.autoShield = state_.stageId == FightLayer::kEndlessStage ? scripts->getEndlessFightCount() > 1
                                                                     : scripts->getItemCount(101) != 0;
    shieldButton_ = frameSprite("icon_super_defence");
    eng::Size shield = sizeOf(shieldButton_);
    eng::Vec2 shieldAt(shield.width / 2 + 20, shield.height / 2 + 30);
    if (shieldButton_) {
        shieldButton_->setPosition(shieldAt);
        fight_.addChild(shieldButton_, kZ);
        if (eng::Sprite* caption = frameSprite("fight_shield_lab")) {
            caption->setPosition(shield.width / 2, -5);
            shieldButton_->addChild(caption, 1205);
        }
        autoShieldMark_ = frameSprite("fight_shield_auto");
        if (autoShieldMark_) {
            autoShieldMark_->setPosition(shield.width / 2, shield.height / 2 + 5);
            autoShieldMark_->setVisible(!state_.autoShield);
            shieldButton_->addChild(autoShieldMark_, 1);
        }
        // The order of 2 puts the badge above the automatic-shield mark at 1, and its count goes
        // to 3. The count reads 0 until a later refresh writes the real number.
        addCountBadge(shieldButton_, 2, shieldBadge_, shieldCountLabel_);
    }

    trickButton_ = frameSprite("icon_clear");
    if (trickButton_) {
        eng::Size trick = sizeOf(trickButton_);
        trickButton_->setPosition(shieldAt.x, shieldAt.y + shield.height / 2 + trick.width / 2 + 20);
        fight_.addChild(trickButton_, kZ);
        if (eng::Sprite* caption = frameSprite("fight_trick_lab")) {
            caption->setPosition(trick.width / 2, -5);
            trickButton_->addChild(caption, 1205);
        }
        addCountBadge(trickButton_, 1201, trickBadge_, trickCountLabel_);
    }

    shopButton_ = frameSprite("common_use_button_shop_icon_normal");
    if (shopButton_) {
        eng::Size shop = sizeOf(shopButton_);
        // The frame's right edge ends 30 units past the window's, while its top edge stays 30
        // below the window's top.
        shopButton_->setPosition(win.width - shop.width / 2 + 30, win.height - shop.height / 2 - 30);
    }
    inBatch(shopButton_);

    // Gold and score: an icon each, right of the pause button, with its digits 25 units right of it.
    goldIcon_ = frameSprite("common_use_texture_golden_coin");
    if (goldIcon_) {
        goldIcon_->setAnchorPoint({0.5f, 0.5f});
        // Lines up the icon's top edge with the pause button's top edge.
        goldIcon_->setPosition(pauseAt.x + pause.width / 2 + 20, pauseAt.y + pause.height / 2 - sizeOf(goldIcon_).height / 2);
        fight_.addChild(goldIcon_, kZ);
    }
    goldDigitsAt_ = placeOf(goldIcon_) + eng::Vec2(25, 0);
    scoreIcon_ = frameSprite("score_6");
    if (scoreIcon_) {
        scoreIcon_->setScale(0.7f);
        scoreIcon_->setAnchorPoint({0.5f, 0.5f});
        scoreIcon_->setPosition(pauseAt.x + pause.width / 2 + 20, pauseAt.y - pause.height / 2 + sizeOf(scoreIcon_).height / 2);
        fight_.addChild(scoreIcon_, kZ);
    }
    scoreDigitsAt_ = placeOf(scoreIcon_) + eng::Vec2(25, 0);
    // Both counters start at a single 0.
    auto zero = [this](const char* strip, const eng::Vec2& at) {
        // Takes one cell from the strip's left end instead of asking DigitStrip for a number. The
        // anchor and position match those in redraw, so the first real number appears in the same
        // spot.
        eng::Sprite* digit = eng::Sprite::create(strip, eng::Rect(0, 0, DigitStrip::kCellWidth, DigitStrip::kCellHeight));
        if (!digit) return digit;
        digit->setAnchorPoint({0, 0.5f});
        digit->setPosition(at);
        fight_.addChild(digit, kZ);
        return digit;
    };
    goldDigits_ = zero(kGoldStrip, goldDigitsAt_);
    scoreDigits_ = zero(kScoreStrip, scoreDigitsAt_);

    // Replaces the 0 on the trick badge with the craft's count, and also writes that count to the
    // scripts.
    refreshTrick();
    // The collisions draw the shield count, the automatic-shield mark and the lives from now on.
    fight_.getCollisions().setCraftDisplay({shieldButton_, shieldCountLabel_, autoShieldMark_, livesLabel_});
}

// Counters

eng::Sprite* FightHud::redraw(eng::Sprite* old, const char* strip, int value, const eng::Vec2& at) {
    // The old sprite leaves the fight before the new one is made, so the caller must store the
    // result over its old pointer. If no strip can be made that result is null, and the next call
    // simply has nothing to remove.
    if (old) old->removeFromParent();
    eng::Sprite* first = DigitStrip::create(strip, value);
    if (!first) return nullptr;
    first->setAnchorPoint({0, 0.5f});
    first->setPosition(at);
    fight_.addChild(first, kZ);
    return first;
}

// Redraws the gold digits only. The score also counts gold, so it needs its own call to
// refreshPointInfo.
void FightHud::refreshGlodInfo() { goldDigits_ = redraw(goldDigits_, kGoldStrip, state_.goldCount, goldDigitsAt_); }

int FightHud::scoreOf(const FightState& state) {
    // Computed from the counters each time and never added to, so repeated calls on an unchanged
    // state give the same score. pickedPoints goes in without a weight.
    return kScoreKills * state.killCounters[0] + kScoreItemUses * state.itemUseCount +
           kScoreElites * state.killCounters[1] + kScoreGold * state.goldCount + kScoreItems * state.itemCount +
           kScoreOthers * state.killCounters[2] + state.pickedPoints;
}

void FightHud::refreshPointInfo() {
    state_.pointCount = scoreOf(state_);
    // A score of 0 leaves the digits as they are.
    if (state_.pointCount != 0) scoreDigits_ = redraw(scoreDigits_, kScoreStrip, state_.pointCount, scoreDigitsAt_);
}

// Takes the counts from the scripts into the craft, then shows them; without a craft nothing
// changes.
void FightHud::refreshItemCount() {
    PalyerPlane* player = fight_.getPlayer();
    if (!player) return;
    CppToLua* scripts = CppToLua::getInstance();
    // Has to come before refreshTrick below, which writes the craft's count back to the scripts'
    // item 0. The other way round, the old count would overwrite the one just fetched.
    player->setTrickCount(scripts->getItemCount(0));
    player->setShieldCount(scripts->getItemCount(1));
    if (trickCountLabel_) trickCountLabel_->setString(std::to_string(player->getTrickCount()));
    if (shieldCountLabel_) shieldCountLabel_->setString(std::to_string(player->getShieldCount()));
    FightCollisions& collisions = fight_.getCollisions();
    // New shields may be raised straight away, but only when shieldState is 0; onShield itself
    // still depends on the automatic switch.
    if (player->getShieldCount() > 0 && state_.shieldState == 0) collisions.onShield();
    collisions.refreshShield();
    refreshTrick();
    collisions.refreshPlayerHeart();
}

// Here the craft is the source: its count goes to the badge and to the scripts, the opposite
// direction to refreshItemCount.
void FightHud::refreshTrick() {
    PalyerPlane* player = fight_.getPlayer();
    if (!player) return;
    if (trickCountLabel_) trickCountLabel_->setString(std::to_string(player->getTrickCount()));
    CppToLua::getInstance()->setItemCount(0, player->getTrickCount());
}

// Boss bars

eng::Node* FightHud::createBossBar(bool yellow, float length) {
    // The bar is returned without a parent, so the caller has to place it and add it. It may be
    // null.
    ProgressBarNode* bar = ProgressBarNode::create(yellow ? "res/ui/pre_fight_bar_yellow.png" : "res/ui/bar_boss.png", 5, length);
    if (!bar || yellow) return bar;
    const float h = bar->getContentSize().height;
    // Only the single pixel at (160, 21) stretches, so the plate's ends keep their shape at any
    // length.
    if (auto* plate = eng::Scale9Sprite::createWithSpriteFrameName("bar_boss_bg.png", eng::Rect(160, 21, 1, 1))) {
        // The plate is longer than the bar at both ends. For a length of 300 it is 350 wide and
        // runs from -13 to 337.
        plate->setContentSize({length + 50, 42});
        plate->setAnchorPoint({0, 0.5f});
        plate->setPosition(-13, h / 2);
        bar->addChild(plate, -2);
    }
    if (eng::Sprite* skull = frameSprite("battle_field_texture_blood_bar_boss")) {
        skull->setAnchorPoint({1, 0.5f});
        skull->setPosition(10, h / 2 + 3);
        bar->addChild(skull, 2);
    }
    return bar;
}

void FightHud::setBossBarPercent(eng::Node* bar, float percent) {
    // A null bar or a node of another type fails the cast and is left alone.
    if (auto* progress = dynamic_cast<ProgressBarNode*>(bar)) progress->updatePercent(percent);
}

// The tutorial

void FightHud::fightGuild(float) {
    // Tries the steps in order and stops at the first one the scripts show; a result of 0 means
    // the step was not shown, and the next is tried.
    CppToLua* scripts = CppToLua::getInstance();
    const CppToLua::NodeMap targets{{"fight_shield", shieldButton_}, {"fight_trick", trickButton_}, {"fight_shop", shopButton_}};
    PalyerPlane* player = fight_.getPlayer();
    for (int step : {401, 501, 601}) {
        // The last step is tried only while the craft exists and has lives left.
        if (step == 601 && !(player && player->getLives() > 0)) break;
        if (scripts->showGuildLayer(&fight_, step, targets) == 0) continue;
        fight_.onPause(false);
        if (step == 601) {
            // The step teaches lifting the finger: the fight stays paused but hears touches again.
            state_.moveEnabled = false;
            // Makes a release on the pause button do nothing but click until step 602 allows
            // pausing again.
            pauseAllowed_ = false;
            eng::Director::getInstance().getEventDispatcher().resumeEventListenersForTarget(&fight_);
        }
        return;
    }
}

bool FightHud::showShopGuide() {
    // Unlike fightGuild this does not pause by itself; the pause comes when step 701 finishes. The
    // result tells whether the guide was shown.
    return CppToLua::getInstance()->showGuildLayer(&fight_, 701, CppToLua::NodeMap{{"fight_shop", shopButton_}}) != 0;
}

void FightHud::finishedGuideLayer(int step) {
    switch (step) {
        case 401:
        case 1001:
            // Resumes before pressing the shield button. With no shields that press pauses the
            // fight for an offer, and resuming afterwards would cancel that pause.
            fight_.onResume();
            fight_.getCollisions().btnOnShield();
            if (step == 1001) {
                CppToLua::getInstance()->addEndlessFightCount();
                state_.endlessCountOn = false;
            }
            break;
        case 501:
            fight_.onResume();
            fight_.getSkills().onTrick();
            break;
        case 601:
            state_.moveEnabled = true;
            // The finger lifted for the lesson is taken off the count here, never going below 0.
            // The fight is not resumed yet; that is left to step 602.
            if (state_.fingerCount > 0) state_.fingerCount -= 1;
            fight_.getSkills().beginSkill();
            break;
        case 602:
            fight_.onResume();
            // Starts again from no fingers and gives back both movement and pausing, which
            // fightGuild took away for step 601.
            state_.fingerCount = 0;
            state_.moveEnabled = true;
            pauseAllowed_ = true;
            break;
        case 701:
            // Opens the shop as openShop does, and additionally pauses the music and plays the
            // click, since no button release does it here.
            fight_.onPause(true);
            eng::AudioEngine::getInstance().pauseBackgroundMusic();
            CppToLua::getInstance()->showShopDialog(&fight_, [](bool) {});
            fight_.setGameSpeed(1.0f);
            stopSkillAtCraft();
            AudioManage::playEffect("button_click");
            break;
        default: break;
    }
}

// Buttons

FightHud::Button FightHud::buttonAt(const eng::Vec2& location) const {
    // The buttons sit in the fight's space, which the screen shake moves.
    const eng::Vec2 at = fight_.convertToNodeSpace(location);
    // The first match wins, so where boxes overlap the earlier button in this list gets the touch.
    // Hidden and missing buttons are passed over, and a badge reaching outside its button's box
    // does not count.
    for (Button button : {Button::PAUSE, Button::SHOP, Button::TRICK, Button::SHIELD}) {
        eng::Sprite* sprite = spriteOf(button);
        if (sprite && sprite->isVisible() && sprite->getBoundingBox().containsPoint(at)) return button;
    }
    return Button::NONE;
}

eng::Sprite* FightHud::spriteOf(Button button) const {
    switch (button) {
        case Button::PAUSE: return pauseButton_;
        case Button::SHOP: return shopButton_;
        case Button::TRICK: return trickButton_;
        case Button::SHIELD: return shieldButton_;
        default: return nullptr;
    }
}

eng::Sprite* FightHud::badgeOf(Button button) const {
    return button == Button::TRICK ? trickBadge_ : button == Button::SHIELD ? shieldBadge_ : nullptr;
}

void FightHud::tint(Button button, bool pressed) {
    const eng::Color3B colour = pressed ? kPressed : eng::Color3B::WHITE;
    // The badge is coloured along with its button; pause and shop have none, so badgeOf gives null
    // for them and it is skipped.
    for (eng::Sprite* sprite : {spriteOf(button), badgeOf(button)})
        if (sprite) sprite->setColor(colour);
}

void FightHud::stopSkillAtCraft() {
    // The skill is ended at the craft's present position; without a craft nothing is called.
    if (PalyerPlane* player = fight_.getPlayer()) fight_.getSkills().stopSkill(player->getPosition(), 1);
}

void FightHud::openShop() {
    fight_.onPause(true);
    CppToLua::getInstance()->showShopDialog(&fight_, [](bool) {});
    fight_.setGameSpeed(1.0f);
    stopSkillAtCraft();
}

bool FightHud::touchButtonBegan(const eng::Vec2& location) {
    if (!state_.controlsEnabled) return false;
    Button button = buttonAt(location);
    if (button == Button::NONE) return false;
    // Normally the press is only remembered and darkened, and the action waits for the release. A
    // button still marked from an earlier press gets its colour back first, so only one is dark at
    // a time.
    if (state_.fingerCount != 2) {
        if (pressed_ != Button::NONE) tint(pressed_, false);
        pressed_ = button;
        tint(button, true);
        return true;
    }
    // A second finger acts at once.
    switch (button) {
        case Button::PAUSE:
            fight_.setGameSpeed(1.0f);
            stopSkillAtCraft();
            break;
        case Button::SHOP: openShop(); break;
        case Button::TRICK: fight_.getSkills().onTrick(); break;
        case Button::SHIELD: fight_.getCollisions().btnOnShield(); break;
        default: break;
    }
    AudioManage::playEffect("button_click");
    return true;
}

void FightHud::touchButtonMoved(const eng::Vec2& location) {
    if (pressed_ == Button::NONE) return;
    eng::Sprite* sprite = spriteOf(pressed_);
    if (sprite && sprite->getBoundingBox().containsPoint(fight_.convertToNodeSpace(location))) return;
    // Leaving the box ends the press for good: sliding back onto the button does not restore it,
    // because pressed_ is already NONE.
    touchButtonCancelled();
}

void FightHud::touchButtonCancelled() {
    if (pressed_ == Button::NONE) return;
    tint(pressed_, false);
    pressed_ = Button::NONE;
}

bool FightHud::touchButtonEnded() {
    // False tells the caller that no button was held, for instance after the finger slid off.
    if (pressed_ == Button::NONE) return false;
    // The copy keeps the right button for the tint below even if the action changes pressed_ in
    // the meantime.
    Button button = pressed_;
    switch (button) {
        case Button::PAUSE:
            if (pauseAllowed_) {
                fight_.setGameSpeed(1.0f);
                stopSkillAtCraft();
                fight_.onPause(true);
            }
            break;
        case Button::SHOP: openShop(); break;
        case Button::TRICK: fight_.getSkills().onTrick(); break;
        case Button::SHIELD: fight_.getCollisions().btnOnShield(); break;
        default: break;
    }
    AudioManage::playEffect("button_click");
    tint(button, false);
    pressed_ = Button::NONE;
    return true;
}

}  // namespace skyjoust
