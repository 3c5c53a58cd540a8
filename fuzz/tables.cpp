// Reads arbitrary bytes as one of the data tables or the player-info file and looks cells up: no table may
// crash the reader or make it read out of bounds. The first byte picks the file.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/crypto/Xxtea.h"
#include "engine/resources/FileUtils.h"
#include "src/data/FileKeys.h"
#include "src/data/TableManager.h"

using namespace skyjoust;

namespace {

// The position in this list is what the first byte selects, so reordering or inserting names
// changes which file a saved input tests.
const char* const kFiles[] = {
    "ConfigTable.json", "StageTable.json", "DropTable.json", "ItemTable.json", "PassInfoTable.json",
    "DragonInfoTable.json", "DragonLevelInfoTable.json", "KnightInfoTable.json", "KnightLevelInfoTable.json",
    "PartnerInfoTable.json", "PartnerLevelInfoTable.json", "MonsterInfoTable.json", "BulletTable.json",
    "AchieveTable.json", "RankItemTable.json",
};
constexpr size_t kFileCount = sizeof kFiles / sizeof kFiles[0];

// Set once at start-up, then used by every run.
std::filesystem::path root;

void write(const std::filesystem::path& path, const uint8_t* data, size_t size) {
    // Binary mode keeps the bytes as they are, and opening the file this way replaces any earlier
    // content.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

// The fuzzer calls this once, before any input. The process id in the folder name keeps parallel
// runs from overwriting each other's files.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    root = std::filesystem::temp_directory_path() / ("fuzz_tables." + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "res/table");
    std::filesystem::create_directories(root / "writable");
    eng::FileUtils::getInstance().setAssetRoot(root.string());
    eng::FileUtils::getInstance().setWritablePath((root / "writable").string());
    FileKeys::setDeviceId("fuzz-device");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // The 15 tables plus the player-info file make 16 choices: a first byte of 20 picks index 4,
    // PassInfoTable.json, and 15 or 31 picks player info.
    size_t pick = data[0] % (kFileCount + 1);
    std::filesystem::remove_all(root / "res/table");
    std::filesystem::create_directories(root / "res/table");
    // The old manager goes before the new file is written and getInstance() is called, so that the
    // tables it holds cannot carry over from the previous input.
    TableManager::destroyInstance();
    if (pick < kFileCount) write(root / "res/table" / kFiles[pick], data + 1, size - 1);
    TableManager& t = TableManager::getInstance();

    // Being volatile, the sink keeps the compiler from dropping look-ups whose results are
    // otherwise unused.
    volatile float sink = t.getConfigValueFloat("a") + static_cast<float>(t.getConfigValueString("a").size());
    for (int id : {0, 1, 7, 101}) {
        for (const char* column : {"Waves", "a", "item"}) {
            sink = sink + static_cast<float>(t.getStageTableValue(id, column).GetType());
            sink = sink + static_cast<float>(t.getDropTableValue(id, column).GetType());
            sink = sink + static_cast<float>(t.getRankItemValue(id, column).GetType());
        }
    }
    for (const auto& [id, d] : t.dragonInfos) sink = sink + d.hitEffects[2].size() + d.collisonScale;
    for (const auto& [id, m] : t.monsterInfos) sink = sink + static_cast<float>(m.collideRects.size() + m.hp);
    sink = sink + static_cast<float>(t.dragonLevelInfos.size() + t.knightInfos.size() + t.knightLevelInfos.size() +
                                     t.partnerInfos.size() + t.partnerLevelInfos.size());

    if (pick == kFileCount) {
        // Encrypting with the device key lets the fuzzer's bytes come out of decryption unchanged
        // and reach the reader behind it.
        eng::Bytes cipher = eng::xxteaEncrypt(data + 1, size - 1, FileKeys::deviceKey());
        write(root / "writable/PlayerUserInfo.json", cipher.data(), cipher.size());
        sink = sink + static_cast<float>(t.getPlayerInfoTableValue("m_nGold").GetType());
    }
    return 0;
}
