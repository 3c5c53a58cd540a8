/*
 * Plays the pre-fight scene by sending touches to its widgets, one script step at a time.
 * beforeFrame() counts frames down; when a pause ends it first prints the line of the step
 * finished before, then runs the current one, so that a line shows the state after the page has
 * come to rest. A step that returns false runs again after the next pause. The place in the script
 * is held between frames in next_, tries_, wait_ and pending_.
 */
#include "app/HangarAutoplay.h"

#include <cstdio>

#include "engine/events/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/ui/Helper.h"
#include "engine/ui/Widget.h"
#include "engine/base/JsonFields.h"
#include "src/data/BagInfoLogic.h"
#include "src/data/TableManager.h"
#include "src/prefight/PreFightScene.h"

namespace skyjoust {

namespace {

// The runs a step gets before the script moves on regardless, so a character that never comes up
// cannot hold up the run: 8 runs at 75 frames each are 600 frames.
constexpr int kMaxRolls = 8;

// A finger down and up on the middle of the widget, as a player taps it; false when it is not on screen.
bool tap(PreFightScene& scene, const char* name) {
    eng::ui::Widget* widget = eng::ui::Helper::seekWidgetByName(scene.getRoot(), name);
    if (!widget || !widget->isVisible()) return false;
    const eng::Size& size = widget->getContentSize();
    eng::Vec2 at = widget->convertToWorldSpace({size.width / 2, size.height / 2});
    eng::EventDispatcher& events = eng::Director::getInstance().getEventDispatcher();
    // Both events carry touch id 0 and the same point, with no frame between them, so they make
    // one tap without a drag.
    events.handleTouchBegan(0, at);
    events.handleTouchEnded(0, at);
    return true;
}

int gold() { return eng::json::toInt(TableManager::getInstance().getPlayerInfoTableValue("m_nGold")); }

bool owned(int id) { return BagInfoLogic::getInstance().isUnlocked(id); }

}  // namespace

std::vector<HangarAutoplay::Step> HangarAutoplay::script() {
    auto turn = [](const char* tab) {
        // The tab is captured as a bare pointer, which is enough because the callers pass string
        // literals or null. Null stays on the tab already shown.
        return [tab](PreFightScene& scene) {
            if (tab) tap(scene, tab);
            tap(scene, "pre_fight_roll_right");
            return true;
        };
    };
    // best: the bag's best character of the tab; otherwise any the player owns.
    auto rollTo = [](const char* tab, int type, bool best) {
        return [tab, type, best](PreFightScene& scene) {
            tap(scene, tab);
            int id = scene.getIdByIndex(type, -1);
            // A page that already fits ends the step without a roll. Otherwise it rolls once and
            // returns false, so the next page is judged only after a pause.
            if (best ? id == BagInfoLogic::getInstance().getBestID(type) : owned(id)) return true;
            tap(scene, "pre_fight_roll_left");
            return false;
        };
    };
    return {
        {"turn the dragons", turn(nullptr)},
        {"turn the left wing-men", turn("knight_btn")},
        {"turn the right wing-men", turn("partner_plane_btn")},
        // Back on the dragons, one roll at a time to the first locked dragon, then the unlock button.
        {"try a locked dragon",
         [](PreFightScene& scene) {
             tap(scene, "fly_dragon_btn");
             // The comma drops tap()'s result: the step ends here whether or not the button was on
             // screen.
             if (!owned(scene.getIdByIndex(PreFightScene::DK_DRAGON, -1))) return tap(scene, "btn_unlock"), true;
             tap(scene, "pre_fight_roll_right");
             return false;
         }},
        // Each slot rolled, one page at a time, to a character the player owns: showing it loads it.
        {"load the best dragon", rollTo("fly_dragon_btn", PreFightScene::DK_DRAGON, true)},
        {"load the best left wing-man", rollTo("knight_btn", PreFightScene::DK_LEFT_PARTNER, true)},
        {"load an owned right wing-man", rollTo("partner_plane_btn", PreFightScene::DK_RIGHT_PARTNER, false)},
        {"upgrade when the gold allows",
         [](PreFightScene& scene) {
             tap(scene, "fly_dragon_btn");
             int id = scene.getIdByIndex(PreFightScene::DK_DRAGON, -1);
             int level = BagInfoLogic::getInstance().bagInfos[id].level;
             int cost = TableManager::getInstance().dragonLevelInfos[{id, level}].upgradeGold;
             // With 500 gold a cost of 500 is tapped and one of 501 is not; a cost of 0 or less
             // never is. The step is done either way.
             if (cost > 0 && cost <= gold()) tap(scene, "btn_upgrade");
             return true;
         }},
        // Reported at once: the fight takes the screen.
        {"fight",
         [](PreFightScene& scene) {
             tap(scene, "fly_dragon_btn");
             return tap(scene, "pre_fight_btn_fight"), true;
         },
         true},
    };
}

bool HangarAutoplay::beforeFrame() {
    auto* scene = dynamic_cast<PreFightScene*>(eng::Director::getInstance().getRunningScene());
    // During a transition the countdown stands still, so no tap is sent until the scene has
    // settled in.
    if (!scene || eng::Director::getInstance().isInTransition()) return false;
    // From 75, the first 74 calls return here and the 75th goes on.
    if (--wait_ > 0) return true;
    wait_ = kStepFrames;
    if (!pending_.empty()) {
        report(*scene, pending_);
        pending_.clear();
    }
    // The last step's line has been printed by now; later calls only tell that the hangar is still
    // running.
    if (next_ >= steps_.size()) return true;
    const Step& step = steps_[next_];
    // tries_ counts only the runs that returned false. The eighth one ends the step just as
    // success does, and the step is reported under its name all the same.
    if (step.run(*scene) || ++tries_ >= kMaxRolls) {
        if (step.reportAtOnce) report(*scene, step.name);
        else pending_ = step.name;
        ++next_;
        tries_ = 0;
    }
    return true;
}

void HangarAutoplay::report(PreFightScene& scene, const std::string& step) const {
    BagInfoLogic& bag = BagInfoLogic::getInstance();
    // The step's name goes in unescaped, so names in the script must hold no quotes or
    // backslashes.
    std::string line = "{\"step\":\"" + step + "\",\"tab\":" + std::to_string(scene.getCurrentTab()) +
                       ",\"page\":" + std::to_string(scene.getIdByIndex(PreFightScene::DK_CURRENT, -1)) +
                       ",\"dragon\":" + std::to_string(bag.getLoadingID(PreFightScene::DK_DRAGON)) +
                       ",\"left\":" + std::to_string(bag.getLoadingID(PreFightScene::DK_LEFT_PARTNER)) +
                       ",\"right\":" + std::to_string(bag.getLoadingID(PreFightScene::DK_RIGHT_PARTNER)) +
                       ",\"gold\":" + std::to_string(gold()) + ",\"bag\":[";
    bool first = true;
    for (const auto& [id, b] : bag.bagInfos) {
        char row[160];
        // The row fits: 64 fixed characters with the comma, one digit for "owned" and at most 11
        // for each of the six other numbers make 131. A new field needs this sum done again.
        std::snprintf(row, sizeof row,
                      "%s{\"id\":%d,\"owned\":%d,\"level\":%d,\"loading\":%d,\"slot\":%d,\"trial\":%d,\"trials\":%d}",
                      first ? "" : ",", id, b.is_locking == 0, b.level, b.is_loading, b.loading_position, b.is_trial,
                      b.trial_remain_times);
        line += row;
        first = false;
    }
    line += "]}\n";
    std::fputs(line.c_str(), stdout);
    // Flushed per line, so a reader on a pipe sees each step as it happens.
    std::fflush(stdout);
}

}  // namespace skyjoust
