/*
 * Reads all table files into JSON documents when the single instance is built, then converts the
 * character tables into typed records and empties their documents. The other tables stay as
 * documents: the configuration is looked up by key, the rest by row id and column name. The player
 * file takes the same path through prepareTableText() and parseTableText(), but is decrypted and
 * parsed again for each request into a document of its own.
 */
#include "src/data/TableManager.h"

#include "engine/base/JsonDocument.h"
#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"
#include "src/data/FileKeys.h"
#include "src/data/TableLayouts.h"

namespace skyjoust {

using namespace eng::json;

namespace {

TableManager* instance = nullptr;

// The order must match enum Table, since entry i is loaded into documents_[i]: BULLET is 12, so
// the bullet table has to be the thirteenth entry. A table added to one list needs its place in
// the other.
constexpr const char* kTableFiles[] = {
    "res/table/ConfigTable.json",
    "res/table/StageTable.json",
    "res/table/DropTable.json",
    "res/table/ItemTable.json",
    "res/table/PassInfoTable.json",
    "res/table/DragonInfoTable.json",
    "res/table/DragonLevelInfoTable.json",
    "res/table/KnightInfoTable.json",
    "res/table/KnightLevelInfoTable.json",
    "res/table/PartnerInfoTable.json",
    "res/table/PartnerLevelInfoTable.json",
    "res/table/MonsterInfoTable.json",
    "res/table/BulletTable.json",
    "res/table/AchieveTable.json",
    "res/table/RankItemTable.json",
};

}  // namespace

TableManager& TableManager::getInstance() {
    if (!instance) instance = new TableManager();
    return *instance;
}

void TableManager::destroyInstance() {
    // References into the documents and records of the old instance end here; the next
    // getInstance() loads the files anew.
    delete instance;
    instance = nullptr;
}

TableManager::TableManager() { initTables(); }

std::string TableManager::prepareTableText(const std::string& text) {
    auto start = text.find('{');
    return start == std::string::npos ? std::string() : text.substr(start);
}

void TableManager::parseTableText(rapidjson::Document& doc, const std::string& text) {
    // A fresh document each time: re-parsing into the same one would keep the old pool memory.
    rapidjson::Document fresh;
    eng::json::parse(fresh, text);
    // The old content of doc moves into the local document and is freed on return, so references
    // taken from doc earlier are no longer valid.
    doc.Swap(fresh);
}

void TableManager::initTables() {
    auto& files = eng::FileUtils::getInstance();
    for (int i = 0; i < TABLE_COUNT; ++i) {
        parseTableText(documents_[i], prepareTableText(files.getStringFromFile(kTableFiles[i])));
        // A missing table reads as empty and the game goes on; the log says once which.
        if (!documents_[i].IsObject())
            eng::logOnce(std::string(files.isFileExist(kTableFiles[i]) ? "data table does not read: "
                                                                        : "data table missing: ") +
                         kTableFiles[i] + " (assets " + files.getAssetRoot() + ")");
    }
    // The conversions come after the loop because they take their rows from the documents it has
    // filled.
    initDragonInfo();
    initDragonLevelInfo();
    initKnightInfo();
    initKnightLevelInfo();
    initPartnerInfo();
    initPartnerLevelInfo();
    initMonsterInfo();
}

const rapidjson::Value& TableManager::getConfigTableValue(const std::string& key) const {
    return member(documents_[CONFIG], key);
}

float TableManager::getConfigValueFloat(const std::string& key) const { return toFloat(getConfigTableValue(key)); }

std::string TableManager::getConfigValueString(const std::string& key) const {
    return toString(getConfigTableValue(key));
}

const rapidjson::Value& TableManager::cell(Table table, int id, const std::string& column) const {
    const rapidjson::Value& doc = documents_[table];
    const rapidjson::Value& index = member(member(doc, "Column"), column);
    // With Column = {"id": 0, "name": 1} and Table = {"7": [7, "x"]}, asking for row 7 and "name"
    // finds position 1 and returns "x". The test turns away an unknown column, and also a position
    // that is negative or not a whole number.
    if (!index.IsUint()) return null();
    return at(member(member(doc, "Table"), std::to_string(id)), index.GetUint());
}

const rapidjson::Value& TableManager::getStageTableValue(int id, const std::string& column) const {
    return cell(STAGE, id, column);
}
bool TableManager::hasStage(int id) const {
    // Only an array counts as a row, whatever its length.
    return member(member(documents_[STAGE], "Table"), std::to_string(id)).IsArray();
}
const rapidjson::Value& TableManager::getDropTableValue(int id, const std::string& column) const {
    return cell(DROP, id, column);
}
const rapidjson::Value& TableManager::getItemTableValue(int id, const std::string& column) const {
    return cell(ITEM, id, column);
}
const rapidjson::Value& TableManager::getPassInfoValue(int id, const std::string& column) const {
    return cell(PASS_INFO, id, column);
}
const rapidjson::Value& TableManager::getBulletTableValue(int id, const std::string& column) const {
    return cell(BULLET, id, column);
}
const rapidjson::Value& TableManager::getAchievementValue(int id, const std::string& column) const {
    return cell(ACHIEVEMENT, id, column);
}
const rapidjson::Value& TableManager::getRankItemValue(int id, const std::string& column) const {
    return cell(RANK_ITEM, id, column);
}

const rapidjson::Value& TableManager::getPlayerInfoTableValue(const std::string& key) {
    auto& files = eng::FileUtils::getInstance();
    eng::Bytes bytes = FileKeys::readDecrypted(files.getWritablePath() + "PlayerUserInfo.json");
    // The decrypted bytes are treated like table text, so whatever precedes the first brace is
    // dropped before parsing.
    parseTableText(playerInfo_, prepareTableText(std::string(bytes.begin(), bytes.end())));
    return member(playerInfo_, key);
}

// Hands each row to build and then frees the document. The row is valid only during that call, so
// build must copy what it wants to keep, and a table can be converted only once per load.
template <typename Build>
void TableManager::eachRow(Table table, Build build) {
    rapidjson::Document& doc = documents_[table];
    const rapidjson::Value& rows = member(doc, "Table");
    if (rows.IsObject()) {
        // The key comes from the cells, not the member name.
        for (const auto& row : rows.GetObject()) build(row.value);
    }
    // The swap gives the parsed rows and their memory pool to a temporary that dies at the end of
    // the statement. Emptying doc in place would keep the pool.
    rapidjson::Document().Swap(doc);
    // The swap left doc null; as an empty array it has no "Table", so a further pass over it finds
    // no rows.
    doc.SetArray();
}

void TableManager::initDragonInfo() {
    eachRow(DRAGON_INFO, [this](const rapidjson::Value& row) {
        DragonInfo r;
        dragonInfoLayout().read(row, r);
        // emplace() keeps the record already stored under an id, so of two rows with the same id
        // the first one counts.
        dragonInfos.emplace(r.id, std::move(r));
    });
}

void TableManager::initDragonLevelInfo() {
    eachRow(DRAGON_LEVEL_INFO, [this](const rapidjson::Value& row) {
        DragonLevelInfo r;
        dragonLevelInfoLayout().read(row, r);
        // Several rows share an id, one for each level, so both numbers form the key: level 2 of
        // dragon 3 is stored under {3, 2}.
        dragonLevelInfos.emplace(tKey{r.id, r.level}, std::move(r));
    });
}

void TableManager::initKnightInfo() {
    eachRow(KNIGHT_INFO, [this](const rapidjson::Value& row) {
        KnightInfo r;
        knightInfoLayout().read(row, r);
        knightInfos.emplace(r.id, std::move(r));
    });
}

void TableManager::initKnightLevelInfo() {
    eachRow(KNIGHT_LEVEL_INFO, [this](const rapidjson::Value& row) {
        KnightLevelInfo r;
        knightLevelInfoLayout().read(row, r);
        // The record is copied, not moved; the layout fills just four whole numbers in it.
        knightLevelInfos.emplace(tKey{r.id, r.level}, r);
    });
}

void TableManager::initPartnerInfo() {
    eachRow(PARTNER_INFO, [this](const rapidjson::Value& row) {
        PartnerInfo r;
        partnerInfoLayout().read(row, r);
        // Using r.id beside the move works because it is an int, which moving the record leaves
        // unchanged.
        partnerInfos.emplace(r.id, std::move(r));
    });
}

void TableManager::initPartnerLevelInfo() {
    eachRow(PARTNER_LEVEL_INFO, [this](const rapidjson::Value& row) {
        PartnerLevelInfo r;
        partnerLevelInfoLayout().read(row, r);
        partnerLevelInfos.emplace(tKey{r.id, r.level}, std::move(r));
    });
}

void TableManager::initMonsterInfo() {
    eachRow(MONSTER_INFO, [this](const rapidjson::Value& row) {
        MonsterInfo r;
        monsterInfoLayout().read(row, r);
        // Monster rows carry no level, so the id alone is the key.
        monsterInfos.emplace(r.id, std::move(r));
    });
}

}  // namespace skyjoust
