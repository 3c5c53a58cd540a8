#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/JsonLayout.h"

namespace skyjoust {

class BagInfoLogicDelegate;

// The player's characters: owned or locked, level, chosen for the next fight, on trial. Loaded once from the
// encrypted save file "BagUserInfo.json" in the writable folder (or the default bag "res/table/BagInfo.json"),
// and written back whole after every change.
class BagInfoLogic {
public:
    struct BagInfo {
        int id = 0;
        int flag = 0;  // 1 dragon, 3 wing-man
        int level = 0;
        int is_loading = 0;
        int loading_position = 0;  // wing-men: slot 1 or 2 while loaded
        int is_locking = 0;        // 1: not owned
        int is_trial = 0;
        int trial_remain_times = 0;  // -1 once unlocked
        std::string name;
    };

    // The category codes of the pre-fight scene, and the slots of the two wing-men.
    static constexpr int TYPE_DRAGON = 1000;
    static constexpr int TYPE_LEFT_PARTNER = 2000;
    static constexpr int TYPE_RIGHT_PARTNER = 3000;
    static constexpr int POSITION_LEFT = 1;
    static constexpr int POSITION_RIGHT = 2;
    // The id that stands for no character.
    static constexpr int NO_CHARACTER = 1;
    static constexpr const char* SAVE_FILE = "BagUserInfo.json";
    static constexpr const char* DEFAULT_BAG = "res/table/BagInfo.json";

    static BagInfoLogic& getInstance();
    static void destroyInstance();

    // Not owned; the script bridge sets it. Without one, statistics and banners go nowhere, no achievement
    // counts as finished and the shop declines.
    void setDelegate(BagInfoLogicDelegate* delegate) { delegate_ = delegate; }

    bool deserialize();
    bool serialize();
    // Replaces the bag with the one in a JSON text of the save layout; false (bag empty) when it is not one.
    bool readBagJson(const std::string& text);
    // The compact JSON text of the save file.
    std::string writeBagJson() const;
    // One row of the save file: [id, flag, name, level, is_loading, loading_position, is_locking, is_trial,
    // trial_remain_times]; the header row holds the column names.
    static const eng::json::Layout<BagInfo>& rowLayout();

    void lazyInit();
    int getLoadingID(int type, std::vector<int>&& unused = {});
    bool isUnlocked(int id) const;
    int setUnclock(int id, int mode, std::function<void(bool)> callback);
    int setTrial(int id, int times);
    bool setTrialRemainTimes(int id);
    bool setUpgrade(int id, int type);
    void setLoadingFlyDragon(int id);
    void setLoadingPartnerPlane(int id, int position);
    int getBestID(int type);

    // Ascending ids; other parts read entries with find-or-insert (operator[]).
    std::map<int, BagInfo> bagInfos;

private:
    BagInfoLogic();
    BagInfo& entry(int id);
    void unclockFinished(int id, bool success);
    void statisticsAchieve(int kind);
    void showAchievement();

    BagInfoLogicDelegate* delegate_ = nullptr;
    bool lazyInitDone_ = false;
    int loadingDragonId_ = NO_CHARACTER;
    std::map<int, int> loadingPartners_;  // slot -> wing-man id
    std::function<void(bool)> unclockCallback_;
    bool saveDamaged_ = false;
};

}  // namespace skyjoust
