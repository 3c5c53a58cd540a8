#pragma once

#include <array>
#include <map>
#include <string>

#include <rapidjson/document.h>

#include "src/data/DragonInfo.h"
#include "src/data/DragonLevelInfo.h"
#include "src/data/KnightInfo.h"
#include "engine/base/JsonFields.h"
#include "src/data/KnightLevelInfo.h"
#include "src/data/MonsterInfo.h"
#include "src/data/PartnerInfo.h"
#include "src/data/PartnerLevelInfo.h"
#include "src/data/tKey.h"

namespace skyjoust {

// The game's design data, loaded once from res/table/. Row tables answer cell look-ups; the character tables
// become typed records. Nothing here fails: a missing file, row, column or key reads as a null value, zero or
// an empty string, and the record maps add a zero record for a key they do not hold. Convert the values the
// getters return with eng::json::toInt, toFloat and toString (engine/base/JsonFields.h): they read a null value,
// or one of another type, as 0 or "" where RapidJSON's own getters would not.
class TableManager {
public:
    static TableManager& getInstance();
    // Tests and tools start again from the files.
    static void destroyInstance();

    void initTables();

    // The configuration table is one flat object of keys.
    const rapidjson::Value& getConfigTableValue(const std::string& key) const;
    float getConfigValueFloat(const std::string& key) const;
    std::string getConfigValueString(const std::string& key) const;

    // The cell Table[id printed in decimal][Column[column]] of a row table.
    const rapidjson::Value& getStageTableValue(int id, const std::string& column) const;
    // True when the stage table has a row for the stage.
    bool hasStage(int id) const;
    const rapidjson::Value& getDropTableValue(int id, const std::string& column) const;
    const rapidjson::Value& getItemTableValue(int id, const std::string& column) const;
    const rapidjson::Value& getPassInfoValue(int id, const std::string& column) const;
    const rapidjson::Value& getBulletTableValue(int id, const std::string& column) const;
    const rapidjson::Value& getAchievementValue(int id, const std::string& column) const;
    const rapidjson::Value& getRankItemValue(int id, const std::string& column) const;

    // Read afresh from the writable folder on every call (the scripts rewrite it): button handlers and scene
    // set-up only, never per frame. The reference stays valid until the next call.
    const rapidjson::Value& getPlayerInfoTableValue(const std::string& key);

    // Everything before the first "{" goes (byte-order marks, editor junk); no "{" leaves nothing.
    static std::string prepareTableText(const std::string& text);
    // Parses prepared text into doc; a parse failure leaves doc null.
    static void parseTableText(rapidjson::Document& doc, const std::string& text);

    std::map<int, DragonInfo> dragonInfos;
    std::map<tKey, DragonLevelInfo> dragonLevelInfos;
    std::map<int, KnightInfo> knightInfos;
    std::map<tKey, KnightLevelInfo> knightLevelInfos;
    std::map<int, PartnerInfo> partnerInfos;
    std::map<tKey, PartnerLevelInfo> partnerLevelInfos;
    std::map<int, MonsterInfo> monsterInfos;

private:
    // The files in loading order; the character tables are converted and emptied after loading.
    enum Table {
        CONFIG, STAGE, DROP, ITEM, PASS_INFO,
        DRAGON_INFO, DRAGON_LEVEL_INFO, KNIGHT_INFO, KNIGHT_LEVEL_INFO, PARTNER_INFO, PARTNER_LEVEL_INFO,
        MONSTER_INFO, BULLET, ACHIEVEMENT, RANK_ITEM,
        TABLE_COUNT
    };

    TableManager();
    const rapidjson::Value& cell(Table table, int id, const std::string& column) const;
    // The rows of a character table, in document order; empty when "Table" is missing or not an object.
    template <typename Build>
    void eachRow(Table table, Build build);

    void initDragonInfo();
    void initDragonLevelInfo();
    void initKnightInfo();
    void initKnightLevelInfo();
    void initPartnerInfo();
    void initPartnerLevelInfo();
    void initMonsterInfo();

    std::array<rapidjson::Document, TABLE_COUNT> documents_;
    rapidjson::Document playerInfo_;
};

}  // namespace skyjoust
