/*
 * Gives each test its own bag on disk and in memory: a folder of its own, fixed keys, and
 * singletons that are dropped and built again. SetUp() makes the folders, then reset() sets the
 * keys and paths, and the bag itself is created by the first bag() call. The bag reads its file at
 * that moment, so installDefaultBag() or installSave() has to run before it. The helpers encrypt
 * and decrypt with the same FileKeys the bag is given, so a test can compare raw bytes as well as
 * plain JSON.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/base/Log.h"
#include "engine/crypto/Xxtea.h"
#include "engine/resources/FileUtils.h"
#include "src/data/BagInfoLogic.h"
#include "src/data/BagInfoLogicDelegate.h"
#include "src/data/FileKeys.h"
#include "src/data/TableManager.h"

namespace skyjoust {

// Records what the bag tells the scripts; the shop answers with `sells` unless `deferShop` keeps the answer.
struct RecordingScripts : BagInfoLogicDelegate {
    void statisticsAchieve(int kind, int value, int count) override {
        // Value and count are checked here on each report, so a test needs to compare only the
        // kinds and their order.
        EXPECT_EQ(value, 1);
        EXPECT_EQ(count, 1);
        kinds.push_back(kind);
    }
    void createAchieveShowLayer() override { ++banners; }
    bool getAchieveFinish(int achievementId) override {
        asked.push_back(achievementId);
        return finished.count(achievementId) > 0;
    }
    void buyShopItem(eng::Node* scene, int itemId, std::function<void(bool)> callback) override {
        EXPECT_EQ(scene, nullptr);
        shopItem = itemId;
        // With deferShop the callback is kept in `pending`, and the purchase stays open until the
        // test calls it with the answer.
        if (deferShop) pending = std::move(callback);
        else callback(sells);
    }
    std::vector<int> kinds;
    int banners = 0;
    std::vector<int> asked;
    std::set<int> finished;
    int shopItem = 0;
    bool sells = false;
    bool deferShop = false;
    std::function<void(bool)> pending;
};

// A fresh writable folder, the device "0123456789abcdef" with the shipped script key, the small tables of
// tests/fixtures/data/tables, and an asset folder of the test's own for the default bag.
class BagTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id separates test runs that go on at the same time, and the suite and test
        // names separate tests within one, as in
        // bag-4242/SaveFileTest.AFailedWriteKeepsThePreviousSave.
        root_ = std::filesystem::path(::testing::TempDir()) / ("bag-" + std::to_string(::getpid())) /
               (std::string(info->test_suite_name()) + "." + info->name());
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "writable");
        std::filesystem::create_directories(root_ / "assets/res/table");
        reset();
        // The sink captures `this`, so TearDown() has to remove it before the fixture is gone.
        eng::setLogSink([this](const std::string& line) { logLines.push_back(line); });
    }
    void TearDown() override {
        eng::setLogSink(nullptr);
        BagInfoLogic::destroyInstance();
        TableManager::destroyInstance();
        eng::FileUtils::destroyInstance();
        FileKeys::reset();
        std::error_code ignored;
        // This removes the folder of the whole process, one level above root_; the error_code form
        // keeps a failed clean-up from throwing.
        std::filesystem::remove_all(root_.parent_path(), ignored);
    }
    // Acts like a restart of the game: what was in memory is lost while the files under root_
    // stay. The script records and logLines are left as they are.
    void reset() {
        BagInfoLogic::destroyInstance();
        TableManager::destroyInstance();
        eng::FileUtils::destroyInstance();
        FileKeys::reset();
        FileKeys::setScriptKey("qel.vind");
        FileKeys::setSignature("vextoni");
        FileKeys::setDeviceId("0123456789abcdef");
        auto& files = eng::FileUtils::getInstance();
        files.setAssetRoot(SKYJOUST_FIXTURES "/data/tables");
        files.addSearchPath((root_ / "assets").string());
        files.setWritablePath((root_ / "writable").string());
    }
    BagInfoLogic& bag() {
        BagInfoLogic& b = BagInfoLogic::getInstance();
        // The delegate is set on each call because reset() may have replaced the instance.
        b.setDelegate(&scripts);
        return b;
    }
    // The shipped bag as an asset file in the script-encrypted form.
    void installDefaultBag(const std::string& json) {
        // The signature stands in clear before the ciphertext; a save, by contrast, has no prefix
        // and uses the device key.
        eng::Bytes data(FileKeys::getSignature().begin(), FileKeys::getSignature().end());
        eng::Bytes cipher = eng::xxteaEncrypt(reinterpret_cast<const uint8_t*>(json.data()), json.size(),
                                              FileKeys::getScriptKey());
        data.insert(data.end(), cipher.begin(), cipher.end());
        writeBytes(root_ / "assets/res/table/BagInfo.json", data);
    }
    void installSave(const std::string& json) {
        writeBytes(savePath(), eng::xxteaEncrypt(reinterpret_cast<const uint8_t*>(json.data()), json.size(),
                                                 FileKeys::deviceKey()));
    }
    static std::string fixtureBag() { return readText(SKYJOUST_FIXTURES "/data/BagInfo.json"); }
    std::filesystem::path savePath() const { return root_ / "writable" / BagInfoLogic::SAVE_FILE; }
    eng::Bytes saveBytes() const { return readBytes(savePath()); }
    std::string decryptedSave() const {
        eng::Bytes plain = eng::xxteaDecrypt(saveBytes(), FileKeys::deviceKey());
        return std::string(plain.begin(), plain.end());
    }

    static void writeBytes(const std::filesystem::path& path, const eng::Bytes& data) {
        // The temporary stream closes at the end of this statement, so the bytes can be read back
        // on return.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), data.size());
    }
    static eng::Bytes readBytes(const std::filesystem::path& path) {
        // A file that cannot be opened gives an empty result, the same as an empty file.
        std::ifstream in(path, std::ios::binary);
        return eng::Bytes(std::istreambuf_iterator<char>(in), {});
    }
    static std::string readText(const std::filesystem::path& path) {
        eng::Bytes b = readBytes(path);
        return std::string(b.begin(), b.end());
    }

    std::filesystem::path root_;
    RecordingScripts scripts;
    std::vector<std::string> logLines;
};

}  // namespace skyjoust
