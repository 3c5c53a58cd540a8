/*
 * Checks what happens to the save file when writing or reading it goes wrong. The bag saves as
 * part of each change, so the tests make a change under a bad condition and then compare the bytes
 * on disk, the state in memory and the log. A write that fails must leave the old save whole, and
 * a save that cannot be read must be moved aside rather than lost. The last test covers the player
 * information file, which TableManager reads with the same device key.
 */
#include "tests/src/data/BagTestSupport.h"

#include <sstream>

#include "tests/DiskFull.h"

namespace skyjoust {

namespace {

// The case table below works through a SaveFileTest reference, where protected members of the base
// would be out of reach; the using lines make these two public.
class SaveFileTest : public BagTest {
public:
    using BagTest::installSave;
    using BagTest::savePath;
};

// A full disk in the middle of a save: the previous save stays whole, the change stays in memory.
TEST_F(SaveFileTest, AFailedWriteKeepsThePreviousSave) {
    installDefaultBag(fixtureBag());
    bag().setLoadingFlyDragon(101);
    eng::Bytes before = saveBytes();
    {
        // The disk counts as full only while this object lives, so writes work again after the
        // closing brace.
        DiskFull full;
        bag().setLoadingFlyDragon(102);
        EXPECT_EQ(saveBytes(), before);
        EXPECT_FALSE(bag().serialize());
    }
    EXPECT_EQ(saveBytes(), before);
    EXPECT_EQ(bag().getLoadingID(BagInfoLogic::TYPE_DRAGON), 102);
    EXPECT_EQ(bag().bagInfos[102].is_loading, 1);
    // The folder must hold exactly one entry, the save itself.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(savePath().parent_path()),
                            std::filesystem::directory_iterator()),
              1)
        << "a temporary was left beside the save";

    EXPECT_TRUE(bag().serialize());  // the disk has room again
    // Drops the bag in memory, so the 102 read next can only come from the file.
    reset();
    EXPECT_EQ(bag().getLoadingID(BagInfoLogic::TYPE_DRAGON), 102);
}

// A save whose name cannot be taken (here a folder stands in the way) fails with a log line.
TEST_F(SaveFileTest, ASaveThatCannotTakeItsNameFails) {
    // The bag is created before the folder takes the name, so that only saving meets the obstacle
    // and not loading.
    bag();
    std::filesystem::create_directory(savePath());
    logLines.clear();
    bag().setTrial(104, 2);
    EXPECT_FALSE(bag().serialize());
    EXPECT_EQ(bag().bagInfos[104].trial_remain_times, 0);  // 104 was owned: nothing changed
    EXPECT_TRUE(std::filesystem::is_directory(savePath()));
    ASSERT_FALSE(logLines.empty());
    EXPECT_NE(logLines.back().find("cannot write"), std::string::npos) << logLines.back();
}

// A damaged save, or one from another device, is kept aside before the first save replaces it.
TEST_F(SaveFileTest, AnUnreadableSaveIsKeptAside) {
    struct Case { const char* what; std::function<void(SaveFileTest&)> write; };
    const std::vector<Case> cases = {
        {"damaged", [](SaveFileTest& t) { writeBytes(t.savePath(), eng::Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9}); }},
        {"empty", [](SaveFileTest& t) { writeBytes(t.savePath(), {}); }},
        {"other device", [](SaveFileTest& t) {
             // The save is encrypted under another device's id and then the first id is put back,
             // so the bytes are sound but the key no longer fits.
             FileKeys::setDeviceId("another-phone-id");
             t.installSave(fixtureBag());
             FileKeys::setDeviceId("0123456789abcdef");
         }},
        {"not a bag", [](SaveFileTest& t) { t.installSave("{\"id\": 101}"); }},
    };
    for (const Case& c : cases) {
        // Files set aside by the previous case have to go, or this case's copy would get the name
        // ending in ".2".
        std::filesystem::remove_all(root_ / "writable");
        std::filesystem::create_directories(root_ / "writable");
        reset();
        installDefaultBag(fixtureBag());
        c.write(*this);
        eng::Bytes original = saveBytes();
        logLines.clear();

        BagInfoLogic& b = bag();
        EXPECT_TRUE(b.bagInfos.empty()) << c.what;  // the default bag is not consulted
        EXPECT_EQ(logLines, std::vector<std::string>{"get json data err!"}) << c.what;
        EXPECT_EQ(saveBytes(), original) << c.what;  // reading alone changes nothing

        // The first change saves the bag, and that save is what moves the unreadable file aside.
        // Its log line is the second one, after the line from reading.
        b.setUnclock(104, 1, nullptr);
        std::string aside = savePath().string() + ".damaged";
        EXPECT_EQ(readBytes(aside), original) << c.what;
        EXPECT_NE(decryptedSave().find("[104,"), std::string::npos) << c.what;
        ASSERT_EQ(logLines.size(), 2u) << c.what;
        EXPECT_NE(logLines[1].find("kept as " + aside), std::string::npos) << c.what;

        // The file now in place was written by this bag, so it is replaced without another copy.
        b.setUnclock(103, 1, nullptr);  // later saves replace the new save as usual
        EXPECT_EQ(readBytes(aside), original) << c.what;
        EXPECT_FALSE(std::filesystem::exists(aside + ".2")) << c.what;
    }
}

// When the name ending in ".damaged" is taken, the next copy gets ".damaged.2", so both the old
// byte 42 and the new three bytes survive.
TEST_F(SaveFileTest, AnEarlierDamagedSaveIsNotOverwritten) {
    writeBytes(savePath().string() + ".damaged", {42});
    writeBytes(savePath(), {1, 2, 3});
    bag().setUnclock(101, 1, nullptr);
    EXPECT_EQ(readBytes(savePath().string() + ".damaged"), eng::Bytes{42});
    EXPECT_EQ(readBytes(savePath().string() + ".damaged.2"), (eng::Bytes{1, 2, 3}));
}

TEST_F(SaveFileTest, PlayerInfoIsReadAfreshThroughTheDecryptingReader) {
    // The same TableManager is used throughout; a new value such as 500 turning into 20 can
    // therefore only come from reading the file on each call.
    TableManager& tables = TableManager::getInstance();
    EXPECT_TRUE(tables.getPlayerInfoTableValue("m_nGold").IsNull());
    auto writePlayerInfo = [&](const std::string& json) {
        writeBytes(root_ / "writable/PlayerUserInfo.json",
                   eng::xxteaEncrypt(reinterpret_cast<const uint8_t*>(json.data()), json.size(), FileKeys::deviceKey()));
    };
    writePlayerInfo("\xEF\xBB\xBF{\"m_nGold\": 500, \"rich_gift_pack\": 1}");
    EXPECT_EQ(tables.getPlayerInfoTableValue("m_nGold").GetInt(), 500);
    EXPECT_EQ(tables.getPlayerInfoTableValue("rich_gift_pack").GetInt(), 1);
    writePlayerInfo("{\"m_nGold\": 20}");
    EXPECT_EQ(tables.getPlayerInfoTableValue("m_nGold").GetInt(), 20);
    // The second file has no such key, which shows that values from the earlier read are not
    // carried over.
    EXPECT_TRUE(tables.getPlayerInfoTableValue("rich_gift_pack").IsNull());
    writeBytes(root_ / "writable/PlayerUserInfo.json", {'{', '}'});  // plain text does not decrypt
    EXPECT_TRUE(tables.getPlayerInfoTableValue("m_nGold").IsNull());
}

}  // namespace

}  // namespace skyjoust
