/*
 * Keeps the player's characters, one row per id with level, lock, trial and loaded state, and
 * stores them as an encrypted JSON table. The first getInstance reads the save, or the default bag
 * where there is no save; methods that change a row write the whole table back through serialize.
 * Which characters are loaded is also cached outside the rows, filled by lazyInit and updated by
 * the two setLoading methods. Purchases and achievements go through a delegate that may be absent.
 */
#include "src/data/BagInfoLogic.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/base/JsonDocument.h"
#include "engine/base/Log.h"
#include "engine/crypto/Xxtea.h"
#include "engine/resources/FileUtils.h"
#include "src/data/BagInfoLogicDelegate.h"
#include "src/data/FileKeys.h"
#include "src/data/TableManager.h"

namespace skyjoust {

using namespace eng::json;

namespace {

BagInfoLogic* instance = nullptr;


bool isDragon(int id) { return id > 100 && id < 200; }
bool isPartner(int id) { return id >= 301 && id <= 399; }

}  // namespace

BagInfoLogic& BagInfoLogic::getInstance() {
    if (!instance) {
        instance = new BagInfoLogic();
        instance->deserialize();
    }
    return *instance;
}

void BagInfoLogic::destroyInstance() {
    delete instance;
    instance = nullptr;
}

BagInfoLogic::BagInfoLogic() = default;

bool BagInfoLogic::deserialize() {
    auto& files = eng::FileUtils::getInstance();
    std::string path = files.getWritablePath() + SAVE_FILE;
    bool fromSave = files.isFileExist(path);
    if (!fromSave) {
        path = DEFAULT_BAG;
        if (!files.isFileExist(path)) {
            bagInfos.clear();
            eng::log("json file is not find [%s]", path.c_str());
            return false;
        }
    }
    eng::Bytes bytes = FileKeys::readDecrypted(path);
    if (!readBagJson(std::string(bytes.begin(), bytes.end()))) {
        eng::log("get json data err!");
        // Marks only an unreadable save, so that serialize puts it aside before writing. The
        // default bag is not the file serialize writes and needs no mark.
        saveDamaged_ = fromSave;
        return false;
    }
    return true;
}

const eng::json::Layout<BagInfoLogic::BagInfo>& BagInfoLogic::rowLayout() {
    using eng::json::Kind;
// The index is the cell's place in a saved row, and the field name doubles as the column name, so
// reordering cells or renaming a field changes the file. writeBagJson lists its values by hand and
// must keep the same order.
#define CELL(i, kind, field) {{i, Kind::kind, #field}, JSON_FIELD(BagInfo, r.field), 0}
    static const eng::json::Layout<BagInfo> layout(
        {CELL(0, Int, id), CELL(1, Int, flag), CELL(2, String, name), CELL(3, Int, level), CELL(4, Int, is_loading),
         CELL(5, Int, loading_position), CELL(6, Int, is_locking), CELL(7, Int, is_trial),
         CELL(8, Int, trial_remain_times)},
        9);
#undef CELL
    return layout;
}

bool BagInfoLogic::readBagJson(const std::string& text) {
    bagInfos.clear();
    rapidjson::Document doc;
    if (!eng::json::parse(doc, text) || !doc.IsArray()) return false;
    // Row 0 names the columns; the cells are read by position all the same.
    for (rapidjson::SizeType i = 1; i < doc.Size(); ++i) {
        const rapidjson::Value& row = doc[i];
        if (!row.IsArray()) continue;
        BagInfo b;
        rowLayout().read(row, b);
        // When an id occurs twice, emplace keeps the first row.
        bagInfos.emplace(b.id, std::move(b));
    }
    return true;
}

std::string BagInfoLogic::writeBagJson() const {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartArray();
    writer.StartArray();
    for (size_t i = 0; i < rowLayout().columnCount(); ++i) writer.String(rowLayout().column(i).name);
    writer.EndArray();
    for (const auto& [id, b] : bagInfos) {
        writer.StartArray();
        writer.Int(id);  // the key: an entry made by a look-up carries no id of its own
        writer.Int(b.flag);
        writer.String(b.name.data(), static_cast<rapidjson::SizeType>(b.name.size()));
        writer.Int(b.level);
        writer.Int(b.is_loading);
        writer.Int(b.loading_position);
        writer.Int(b.is_locking);
        writer.Int(b.is_trial);
        writer.Int(b.trial_remain_times);
        writer.EndArray();
    }
    writer.EndArray();
    return std::string(buffer.GetString(), buffer.GetSize());
}

bool BagInfoLogic::serialize() {
    std::string path = eng::FileUtils::getInstance().getWritablePath() + SAVE_FILE;
    std::string text = writeBagJson();
    // If the old file cannot be put aside, nothing is written and the mark stays, so the next
    // serialize tries again.
    if (saveDamaged_) {
        if (!eng::FileUtils::keepAside(path)) return false;
        saveDamaged_ = false;
    }
    eng::Bytes data = eng::xxteaEncrypt(reinterpret_cast<const uint8_t*>(text.data()), text.size(),
                                        FileKeys::deviceKey());
    return eng::FileUtils::writeFile(path, data);
}

BagInfoLogic::BagInfo& BagInfoLogic::entry(int id) {
    BagInfo& b = bagInfos[id];
    b.id = id;
    return b;
}

void BagInfoLogic::lazyInit() {
    if (lazyInitDone_) return;
    lazyInitDone_ = true;
    for (const auto& [id, b] : bagInfos) {
        // If several dragons are marked as loaded, the last in map order wins. For a wing-man slot
        // emplace keeps the first, and so also one that setLoadingPartnerPlane stored before this
        // scan.
        if (isDragon(id) && b.is_loading != 0) {
            loadingDragonId_ = id;
        } else if (isPartner(id) && b.is_loading != 0) {
            if (b.loading_position == POSITION_LEFT || b.loading_position == POSITION_RIGHT)
                loadingPartners_.emplace(b.loading_position, id);
        }
    }
}

int BagInfoLogic::getLoadingID(int type, std::vector<int>&&) {
    lazyInit();
    if (type == TYPE_DRAGON) return loadingDragonId_;
    int position = type == TYPE_LEFT_PARTNER ? POSITION_LEFT : type == TYPE_RIGHT_PARTNER ? POSITION_RIGHT : 0;
    auto it = loadingPartners_.find(position);
    return it == loadingPartners_.end() ? NO_CHARACTER : it->second;
}

bool BagInfoLogic::isUnlocked(int id) const {
    // Using find keeps a query from adding a row; an id without a row counts as locked.
    auto it = bagInfos.find(id);
    return it != bagInfos.end() && it->second.is_locking == 0;
}

// The callback is stored first because a positive mode runs unclockFinished before this method
// returns. Mode 0 buys through the delegate, or fails at once without one; a negative mode only
// stores the callback. The return value is 1 in each case, so the outcome is told through the
// callback alone.
int BagInfoLogic::setUnclock(int id, int mode, std::function<void(bool)> callback) {
    unclockCallback_ = std::move(callback);
    auto completion = [this, id](bool success) { unclockFinished(id, success); };
    if (mode > 0) {
        completion(true);
    } else if (mode == 0) {
        if (delegate_) delegate_->buyShopItem(nullptr, id, completion);
        else completion(false);
    }
    return 1;
}

void BagInfoLogic::unclockFinished(int id, bool success) {
    if (success) {
        BagInfo& b = entry(id);
        b.is_locking = 0;
        b.is_trial = 0;
        b.trial_remain_times = -1;
        // One unlock can count for several kinds: 103 counts for 14 and 33, 302 only for 15.
        if (id == 103 || id == 104) statisticsAchieve(14);
        if (id < 106) statisticsAchieve(33);
        if (id >= 301 && id <= 305) statisticsAchieve(15);
        showAchievement();
        serialize();
    }
    // A copy: the callback may start another unlock, which replaces the stored one.
    if (auto callback = unclockCallback_) callback(success);
}

int BagInfoLogic::setTrial(int id, int times) {
    BagInfo& b = entry(id);
    // An unlocked character is left unchanged; for a locked one, 0 times ends the trial.
    if (b.is_locking == 0) return 1;
    b.trial_remain_times = times;
    b.is_trial = times > 0;
    serialize();
    return 1;
}

// Spends one trial use and tells whether the character may be used; an unlocked one spends
// nothing. With 1 use left the call returns true and ends the trial, and the next call returns
// false.
bool BagInfoLogic::setTrialRemainTimes(int id) {
    BagInfo& b = entry(id);
    if (b.is_locking == 0) return true;
    if (b.is_trial == 0 || b.trial_remain_times < 1) return false;
    b.trial_remain_times -= 1;
    b.is_trial = b.trial_remain_times > 0;
    serialize();
    return true;
}

bool BagInfoLogic::setUpgrade(int id, int type) {
    int highest = 0;
    bool partner = type == TYPE_LEFT_PARTNER || type == TYPE_RIGHT_PARTNER;
    if (partner) highest = TableManager::getInstance().partnerInfos[id].levelMax;
    else if (type == TYPE_DRAGON) highest = TableManager::getInstance().dragonInfos[id].levelMax;
    BagInfo& b = entry(id);
    // For another type the highest level stays 0, so a row at level 0 or above is refused. With a
    // maximum of 10, level 9 rises to 10 and is reported as an achievement; at 10 nothing changes
    // or is saved.
    if (b.level >= highest) return false;
    b.level += 1;
    if (b.level == highest && (partner || type == TYPE_DRAGON)) {
        statisticsAchieve(partner ? 32 : 31);
        showAchievement();
    }
    serialize();
    return true;
}

void BagInfoLogic::setLoadingFlyDragon(int id) {
    for (auto& [entryId, b] : bagInfos) {
        // Sets and clears the mark in one pass, so no two rows with flag 1 stay loaded together.
        if (b.flag == 1) b.is_loading = entryId == id;
    }
    loadingDragonId_ = id;
    serialize();
}

void BagInfoLogic::setLoadingPartnerPlane(int id, int position) {
    for (auto& [entryId, b] : bagInfos) {
        // Frees the slot in the row and in the cache together, since getLoadingID answers from the
        // cache while the file is written from the rows.
        if (b.flag == 3 && entryId != id && b.is_loading == 1 && b.loading_position == position) {
            b.is_loading = 0;
            b.loading_position = 0;
            loadingPartners_.erase(position);
        }
    }
    // A wing-man already loaded in the other slot stays there.
    auto it = bagInfos.find(id);
    if (it != bagInfos.end() && it->second.flag == 3 && it->second.loading_position == 0) {
        it->second.is_loading = 1;
        it->second.loading_position = position;
        loadingPartners_[position] = id;
    }
    serialize();
}

int BagInfoLogic::getBestID(int type) {
    // This starting range holds no id, so an unknown type ends in NO_CHARACTER.
    int low = 0, high = -1;
    if (type == TYPE_LEFT_PARTNER || type == TYPE_RIGHT_PARTNER) low = 301, high = 399;
    else if (type == TYPE_DRAGON) low = 101, high = 199;
    // Characters that an achievement opens count as usable once it is finished.
    static const std::map<int, int> achievements = {{103, 44}, {104, 45}, {105, 73}};
    // Walks from the end of the map, so with ascending ids the highest usable one wins: a locked
    // 105 whose achievement 73 is finished comes before an unlocked 104.
    for (auto it = bagInfos.rbegin(); it != bagInfos.rend(); ++it) {
        int id = it->first;
        if (id < low || id > high) continue;
        if (it->second.is_locking == 0) return id;
        auto achievement = achievements.find(id);
        if (achievement != achievements.end() && delegate_ && delegate_->getAchieveFinish(achievement->second))
            return id;
    }
    return NO_CHARACTER;
}

void BagInfoLogic::statisticsAchieve(int kind) {
    if (delegate_) delegate_->statisticsAchieve(kind, 1, 1);
}

void BagInfoLogic::showAchievement() {
    if (delegate_) delegate_->createAchieveShowLayer();
}

}  // namespace skyjoust
