#pragma once

#include "engine/base/Vec2.h"

namespace eng {
class Label;
class Node;
class Sprite;
class SpriteBatchNode;
}  // namespace eng

namespace skyjoust {

class FightLayer;
struct FightState;

// The heads-up display over the fight and the in-fight tutorial: the pause and shop buttons, the lives, the
// furious gauge, the shield and clear (trick) buttons with their counts and the automatic-shield mark, and
// the gold and score counters drawn from digit strips. Its buttons are served by the fight's touches.
class FightHud {
public:
    static constexpr int kZ = 1200;
    static constexpr int kHintZ = 100002;
    static constexpr int kScoreKills = 50, kScoreItemUses = 260, kScoreElites = 70, kScoreGold = 2,
                         kScoreItems = 10, kScoreOthers = 100;

    FightHud(FightLayer& fight, FightState& state);
    virtual ~FightHud() = default;
    FightHud(const FightHud&) = delete;
    FightHud& operator=(const FightHud&) = delete;

    // Builds the HUD when the fight enters.
    virtual void createUI();
    // Redraws the gold digits from goldCount (no digit for 0).
    void refreshGlodInfo();
    // Recomputes the fight's score into pointCount and, unless it is 0, redraws its digits.
    virtual void refreshPointInfo();
    // The score the counters make: 50 a kill of an ordinary monster, 260 an item used, 70 an elite, 2 a
    // coin, 10 an item collected, 100 any other kill, and every point picked up.
    static int scoreOf(const FightState& state);
    // The scripts changed the trick and shield stocks: the craft takes them and the HUD shows them.
    void refreshItemCount();
    // The count on the clear button follows the craft's tricks; the scripts keep the stock. (The shield
    // count and the lives are the collisions' to draw, on the nodes the HUD hands them.)
    void refreshTrick();

    // The tutorial check after one of the first three waves started.
    virtual void fightGuild(float dt);
    // The scripts finished a tutorial step.
    void finishedGuideLayer(int step);
    // Tutorial step 701 over the shop button once every wave is done; true when the scripts opened it.
    virtual bool showShopGuide();

    // A boss health bar `length` long across the top: the red one on its plate with the skull, or the
    // yellow one that goes over it (null without its picture).
    eng::Node* createBossBar(bool yellow, float length);
    static void setBossBarPercent(eng::Node* bar, float percent);

    // The fight's touches (points in the scene): true when the touch began on a served button, which is
    // then pressed (or, under a second finger, acts at once).
    bool touchButtonBegan(const eng::Vec2& location);
    // A finger that leaves the pressed button releases it without acting.
    void touchButtonMoved(const eng::Vec2& location);
    // The pressed button acts; false when none was pressed.
    bool touchButtonEnded();
    // The pressed button is released without acting.
    void touchButtonCancelled();
    // The pause button pauses only while this is on (the tutorial clears it for a while).
    bool isPauseAllowed() const { return pauseAllowed_; }

    eng::SpriteBatchNode* getBatch() const { return batch_; }
    eng::Sprite* getPauseButton() const { return pauseButton_; }
    eng::Sprite* getLifeIcon() const { return lifeIcon_; }
    eng::Label* getLivesLabel() const { return livesLabel_; }
    eng::Sprite* getFuriousBackground() const { return furiousBackground_; }
    eng::Sprite* getFuriousFill() const { return furiousFill_; }
    eng::Sprite* getShieldButton() const { return shieldButton_; }
    eng::Sprite* getShieldBadge() const { return shieldBadge_; }
    eng::Label* getShieldCountLabel() const { return shieldCountLabel_; }
    eng::Sprite* getAutoShieldMark() const { return autoShieldMark_; }
    eng::Sprite* getTrickButton() const { return trickButton_; }
    eng::Sprite* getTrickBadge() const { return trickBadge_; }
    eng::Label* getTrickCountLabel() const { return trickCountLabel_; }
    eng::Sprite* getShopButton() const { return shopButton_; }
    eng::Sprite* getGoldIcon() const { return goldIcon_; }
    eng::Sprite* getGoldDigits() const { return goldDigits_; }
    eng::Sprite* getScoreIcon() const { return scoreIcon_; }
    eng::Sprite* getScoreDigits() const { return scoreDigits_; }

protected:
    FightLayer& fight_;
    FightState& state_;

private:
    enum class Button { NONE, PAUSE, SHOP, TRICK, SHIELD };

    Button buttonAt(const eng::Vec2& location) const;
    eng::Sprite* spriteOf(Button button) const;
    eng::Sprite* badgeOf(Button button) const;
    void tint(Button button, bool pressed);
    // The shop over the fight: paused with the menu, the shop dialog, normal speed, no skill running.
    void openShop();
    void stopSkillAtCraft();
    // Replaces the first digit of a counter with the digits of value, placed where the counter sits.
    eng::Sprite* redraw(eng::Sprite* old, const char* strip, int value, const eng::Vec2& at);

    eng::SpriteBatchNode* batch_ = nullptr;  // children of the fight, or of the batch
    eng::Sprite* pauseButton_ = nullptr;
    eng::Sprite* lifeIcon_ = nullptr;
    eng::Label* livesLabel_ = nullptr;
    eng::Sprite* furiousBackground_ = nullptr;
    eng::Sprite* furiousFill_ = nullptr;
    eng::Sprite* shieldButton_ = nullptr;
    eng::Sprite* autoShieldMark_ = nullptr;
    eng::Sprite* shieldBadge_ = nullptr;
    eng::Label* shieldCountLabel_ = nullptr;
    eng::Sprite* trickButton_ = nullptr;
    eng::Sprite* trickBadge_ = nullptr;
    eng::Label* trickCountLabel_ = nullptr;
    eng::Sprite* shopButton_ = nullptr;
    eng::Sprite* goldIcon_ = nullptr;
    eng::Sprite* goldDigits_ = nullptr;
    eng::Sprite* scoreIcon_ = nullptr;
    eng::Sprite* scoreDigits_ = nullptr;
    eng::Vec2 goldDigitsAt_, scoreDigitsAt_;
    Button pressed_ = Button::NONE;
    bool pauseAllowed_ = true;
};

}  // namespace skyjoust
