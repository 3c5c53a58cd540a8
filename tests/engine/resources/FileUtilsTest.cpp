#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/crypto/Xxtea.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/ZipArchive.h"
#include "tests/DiskFull.h"
#include "tests/engine/ZipMaker.h"

namespace {

namespace fs = std::filesystem;
using eng::Bytes;
using eng::FileUtils;

Bytes bytes(const std::string& s) { return {s.begin(), s.end()}; }
std::string text(const Bytes& b) { return {b.begin(), b.end()}; }

// A fresh FileUtils over an empty temporary asset root and writable folder.
class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        FileUtils::destroyInstance();
        char pattern[] = "/tmp/skyjoust-files-XXXXXX";
        root = fs::path(mkdtemp(pattern));
        files().setAssetRoot(root / "assets");
        files().setWritablePath(root / "writable");
        eng::setLogSink([this](const std::string& line) { logged.push_back(line); });
    }
    void TearDown() override {
        eng::setLogSink({});
        FileUtils::destroyInstance();
        fs::remove_all(root);
    }
    static FileUtils& files() { return FileUtils::getInstance(); }
    void put(const std::string& name, const Bytes& data) {
        fs::path path = root / "assets" / name;
        fs::create_directories(path.parent_path());
        ASSERT_TRUE(FileUtils::writeFile(path, data));
    }

    fs::path root;
    std::vector<std::string> logged;
};

TEST_F(FileUtilsTest, ArchiveIsConsultedFirstForNamesUnderRes) {
    put("res/a.txt", bytes("disk a"));
    put("other/b.txt", bytes("disk b"));
    ASSERT_TRUE(files().mountArchive(makeZip({{"res/a.txt", "archive a"},
                                              {"res/only.txt", "archive only"},
                                              {"other/b.txt", "archive b"}},
                                             true)));
    EXPECT_EQ(files().getStringFromFile("res/a.txt"), "archive a");
    EXPECT_EQ(files().getStringFromFile("res/only.txt"), "archive only");
    EXPECT_TRUE(files().isFileExist("res/only.txt"));
    EXPECT_TRUE(files().fullPathForFilename("res/only.txt").empty()) << "archive entries have no path";
    // Only names under res/ are looked up in the archive.
    EXPECT_EQ(files().getStringFromFile("other/b.txt"), "disk b");
    EXPECT_FALSE(files().isFileExist("res/missing.txt"));
    EXPECT_TRUE(files().getDataFromFile("res/missing.txt").empty());

    files().unmountArchive();
    EXPECT_EQ(files().getStringFromFile("res/a.txt"), "disk a");
    EXPECT_FALSE(files().isFileExist("res/only.txt"));
}

TEST_F(FileUtilsTest, ArchiveFileIsReadWholeAndMounted) {
    put("res/RESOURCE", makeZip({{"res/table/ConfigTable.json", "{}"}}));
    EXPECT_TRUE(files().mountArchiveFile("res/RESOURCE"));
    EXPECT_EQ(files().getStringFromFile("res/table/ConfigTable.json"), "{}");
    logged.clear();
    EXPECT_FALSE(files().mountArchiveFile("res/NOPE"));
    EXPECT_EQ(logged.size(), 1u);
}

TEST_F(FileUtilsTest, MountingAgainReplacesTheArchive) {
    ASSERT_TRUE(files().mountArchive(makeZip({{"res/a.txt", "first"}})));
    ASSERT_TRUE(files().mountArchive(makeZip({{"res/b.txt", "second"}})));
    EXPECT_FALSE(files().isFileExist("res/a.txt"));
    EXPECT_EQ(files().getStringFromFile("res/b.txt"), "second");
}

TEST_F(FileUtilsTest, DamagedArchiveMountsEmptyAndLogsOneLine) {
    Bytes good = makeZip({{"res/a.txt", "archive a"}});
    ASSERT_GT(good.size(), 30u);
    const std::pair<const char*, Bytes> cases[] = {
        {"empty", {}},
        {"not a zip", bytes("PK\x03\x04 but nothing after")},
        {"truncated", Bytes(good.begin(), good.begin() + long(good.size() / 2))},
        {"directory cut off", Bytes(good.begin(), good.end() - 10)},
    };
    put("res/a.txt", bytes("disk a"));
    for (const auto& [what, data] : cases) {
        logged.clear();
        EXPECT_FALSE(files().mountArchive(data)) << what;
        EXPECT_EQ(logged.size(), 1u) << what;
        EXPECT_EQ(files().getStringFromFile("res/a.txt"), "disk a") << what;
    }
}

TEST_F(FileUtilsTest, DamagedEntryReadsAsEmpty) {
    Bytes zip = makeZip({{"res/a.txt", "archive content here"}});
    // Flip a byte of the stored content: the checksum no longer matches.
    std::string s = text(zip);
    size_t at = s.find("archive content");
    ASSERT_NE(at, std::string::npos);
    zip[at] ^= 0x20;
    put("res/a.txt", bytes("disk a"));
    ASSERT_TRUE(files().mountArchive(zip));
    EXPECT_TRUE(files().getDataFromFile("res/a.txt").empty());
}

TEST_F(FileUtilsTest, ArchiveListsFileEntriesOnly) {
    eng::ZipArchive archive;
    ASSERT_TRUE(archive.open(makeZip({{"main.lua", "x"}, {"ui/", ""}, {"ui/menu.lua", "y"}})));
    EXPECT_EQ(archive.entryNames(), (std::vector<std::string>{"main.lua", "ui/menu.lua"}));
    Bytes out;
    EXPECT_TRUE(archive.read("ui/menu.lua", out));
    EXPECT_EQ(text(out), "y");
    EXPECT_FALSE(archive.read("ui/", out));
}

TEST_F(FileUtilsTest, DecryptingReaderRules) {
    const std::string sign = "vextoni", scriptKey = "qel.vind", deviceKey = "device-1234qel.vind";
    const Bytes plain = bytes("[[\"id\",\"flag\"],[101,1]]");
    Bytes signedBytes = bytes(sign);
    Bytes body = eng::xxteaEncrypt(plain, scriptKey);
    signedBytes.insert(signedBytes.end(), body.begin(), body.end());

    ASSERT_TRUE(files().mountArchive(makeZip({{"res/table/BagInfo.json", "archive plain"}})));
    put("res/table/BagInfo.json", signedBytes);
    put("res/table/Signed.json", signedBytes);
    put("res/table/Garbage.json", bytes("not encrypted at all"));
    std::string saveFile = files().getWritablePath() + "BagUserInfo.json";
    ASSERT_TRUE(FileUtils::writeFile(saveFile, eng::xxteaEncrypt(plain, deviceKey)));
    std::string foreignFile = files().getWritablePath() + "Foreign.json";
    ASSERT_TRUE(FileUtils::writeFile(foreignFile, eng::xxteaEncrypt(plain, "other-devicqel.vind")));
    Bytes wrongScriptKey = bytes(sign);
    Bytes other = eng::xxteaEncrypt(plain, "wrongkey");
    wrongScriptKey.insert(wrongScriptKey.end(), other.begin(), other.end());
    put("res/table/WrongKey.json", wrongScriptKey);
    put("res/table/JustSign.json", bytes(sign));

    struct Case {
        std::string path;
        std::string expected;
    };
    const Case cases[] = {
        {"res/table/BagInfo.json", "archive plain"},                                  // archive wins, as it is
        {(root / "assets/res/table/BagInfo.json").string(), "archive plain"},         // named from "res/" on
        {"res/table/Signed.json", text(plain)},                                       // signature, script key
        {saveFile, text(plain)},                                                      // device key
        {foreignFile, ""},                                                            // another device's file
        {"res/table/WrongKey.json", ""},
        {"res/table/JustSign.json", ""},
        {"res/table/Garbage.json", ""},
        {"res/table/Missing.json", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text(files().getDecryptedData(c.path, sign, scriptKey, deviceKey)), c.expected) << c.path;

    files().unmountArchive();
    EXPECT_EQ(text(files().getDecryptedData("res/table/BagInfo.json", sign, scriptKey, deviceKey)), text(plain));
}

}  // namespace

// A write replaces a file whole or not at all: one that fails half-way (here the file-size limit stands in
// for a full disk) leaves the old file as it was, no temporary beside it, and a line in the log.
TEST_F(FileUtilsTest, AFailedWriteKeepsTheOldFileAndSaysWhy) {
    fs::path path = root / "save.json";
    ASSERT_TRUE(FileUtils::writeFile(path, bytes("old save")));
    EXPECT_TRUE(FileUtils::writeFile(path, bytes("new save")));
    EXPECT_EQ(text(files().getDataFromFile(path)), "new save");

    logged.clear();
    bool written;
    {
        DiskFull full;
        written = FileUtils::writeFile(path, Bytes(4096, 'x'));
    }

    EXPECT_FALSE(written);
    EXPECT_EQ(text(files().getDataFromFile(path)), "new save");
    EXPECT_EQ(std::distance(fs::directory_iterator(root), fs::directory_iterator()), 1) << "a temporary was left";
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("cannot write " + path.string()), std::string::npos) << logged[0];

    logged.clear();
    EXPECT_FALSE(FileUtils::writeFile(root / "no-such-folder" / "x", bytes("x")));
    EXPECT_EQ(logged.size(), 1u);
}

// A device is written in place: a full one reports the failure, and the device node stays where it is.
TEST_F(FileUtilsTest, ADeviceIsWrittenInPlace) {
    EXPECT_FALSE(FileUtils::writeFile("/dev/full", bytes("bytes")));
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
    EXPECT_EQ(logged.size(), 1u);
    EXPECT_TRUE(FileUtils::writeFile("/dev/null", bytes("bytes")));
}

// A writable folder given relative to the working folder (--writable data) is where the game reads its
// saves back from, not a name under the asset root.
TEST_F(FileUtilsTest, ARelativeWritableFolderReadsBackWhatWasWrittenThere) {
    const fs::path before = fs::current_path();
    fs::current_path(root);
    files().setWritablePath("saves");
    fs::current_path(before);
    EXPECT_EQ(files().getWritablePath(), (root / "saves").string() + "/");
    ASSERT_TRUE(FileUtils::writeFile(files().getWritablePath() + "PlayerUserInfo.json", bytes("{}")));
    EXPECT_TRUE(files().isFileExist(files().getWritablePath() + "PlayerUserInfo.json"));
    EXPECT_EQ(text(files().getDataFromFile(files().getWritablePath() + "PlayerUserInfo.json")), "{}");
}

// Saves made in the background read back at once: a read, a lookup of a file not yet on disk, and a
// synchronous write of the same file all wait for it, and the newest bytes win.
TEST_F(FileUtilsTest, BackgroundWritesAreSeenByEveryReaderAndNeverOvertakeALaterWrite) {
    const std::string path = files().getWritablePath() + "PlayerUserInfo.json";
    files().writeFileInBackground(path, bytes("first"));
    files().writeFileInBackground(path, bytes("second"));
    EXPECT_TRUE(files().isFileExist("PlayerUserInfo.json") || files().isFileExist(path));
    EXPECT_EQ(text(files().getDataFromFile(path)), "second");

    files().writeFileInBackground(path, bytes("queued"));
    ASSERT_TRUE(FileUtils::writeFile(path, bytes("written now")));
    EXPECT_TRUE(files().flushWrites());
    EXPECT_EQ(text(files().getDataFromFile(path)), "written now");

    files().writeFileInBackground(path, bytes("then kept aside"));
    EXPECT_TRUE(FileUtils::keepAside(path));
    EXPECT_EQ(text(files().getDataFromFile(path + ".damaged")), "then kept aside");
    EXPECT_TRUE(logged.size() == 1 && logged[0].find("kept as") != std::string::npos);
}

// A background write that fails says so as a synchronous one does (one line, the old file kept), and the
// flush after it reports the failure once.
TEST_F(FileUtilsTest, AFailedBackgroundWriteIsLoggedAndReportedByTheFlush) {
    const fs::path path = root / "save.json";
    ASSERT_TRUE(FileUtils::writeFile(path, bytes("old save")));
    files().writeFileInBackground(root / "no-such-folder" / "x", bytes("x"));
    {
        DiskFull full;
        files().writeFileInBackground(path, Bytes(4096, 'x'));
        EXPECT_FALSE(files().flushWrites());
    }
    EXPECT_EQ(text(files().getDataFromFile(path)), "old save");
    ASSERT_EQ(logged.size(), 2u);
    for (const auto& line : logged) EXPECT_NE(line.find("cannot write "), std::string::npos) << line;
    EXPECT_TRUE(files().flushWrites()) << "a failure is reported once";
}

// Nothing handed to the background writer is lost when the program ends, by exit or by taking the file
// utilities down.
TEST_F(FileUtilsTest, TheProgramsExitWritesWhatIsStillWaiting) {
    const std::string path = files().getWritablePath() + "PlayerUserInfo.json";
    EXPECT_EXIT(
        {
            files().writeFileInBackground(path, bytes("saved before exit"));
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(text(files().getDataFromFile(path)), "saved before exit");

    files().writeFileInBackground(path, bytes("saved before teardown"));
    FileUtils::destroyInstance();
    EXPECT_EQ(text(files().getDataFromFile(path)), "saved before teardown");
}
