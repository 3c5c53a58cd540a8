/*
 * Drives the show and import commands against a bag save in a temporary folder. Import checks a
 * JSON table and writes it as the encrypted save; show decrypts the save and prints it one row a
 * line; both return 0 or 1 and report through the streams they are given. The steps of the first
 * test build on each other: the save from the one good import must still be there after the
 * refused ones.
 */
#include "app/SaveCommand.h"

#include <fstream>
#include <sstream>

#include "tests/src/data/BagTestSupport.h"

namespace skyjoust {

namespace {

class SaveCommandTest : public BagTest {
public:
    using BagTest::savePath;
};

TEST_F(SaveCommandTest, ShowAndImport) {
    std::ostringstream out, err;
    std::string writable = (root_ / "writable").string();
    EXPECT_EQ(SaveCommand::show(writable, out, err), 1);
    EXPECT_NE(err.str().find("no save file"), std::string::npos);

    std::string file = (root_ / "bag.json").string();
    { std::ofstream(file) << R"([["id","flag","name"], [301, 3, "Wing"], [101, 1, "Red"]])"; }
    // The rows come in as 301, 101 and are stored sorted by id, and columns the file leaves out
    // are filled with 0.
    EXPECT_EQ(SaveCommand::import(writable, file, out, err), 0);
    EXPECT_EQ(out.str(), "wrote 2 characters to " + savePath().string() + "\n");
    EXPECT_EQ(decryptedSave(),
              R"([["id","flag","name","level","is_loading","loading_position","is_locking","is_trial","trial_remain_times"],)"
              R"([101,1,"Red",0,0,0,0,0,0],[301,3,"Wing",0,0,0,0,0,0]])");

    // The stream still holds the import's message, which would spoil the exact comparison below.
    out.str("");
    EXPECT_EQ(SaveCommand::show(writable, out, err), 0);
    EXPECT_EQ(out.str(),
              "[\n  [\"id\",\"flag\",\"name\",\"level\",\"is_loading\",\"loading_position\",\"is_locking\",\"is_trial\","
              "\"trial_remain_times\"],\n  [101,1,\"Red\",0,0,0,0,0,0],\n  [301,3,\"Wing\",0,0,0,0,0,0]\n]\n");

    { std::ofstream(file) << "{}"; }
    err.str("");
    EXPECT_EQ(SaveCommand::import(writable, file, out, err), 1);
    EXPECT_NE(err.str().find("not a bag"), std::string::npos);
    EXPECT_EQ(SaveCommand::import(writable, file + ".missing", out, err), 1);
    // A cell of the wrong kind is refused, naming the row and the cell; nothing is written.
    const std::pair<const char*, const char*> wrongKinds[] = {
        {R"([["id"], [1.9e3, 1.5, 7, "s"]])", ": row 1: cell 0 (id) is not an integer"},
        {R"([["id"], [101, 1, "Red"], [301, 1.5]])", ": row 2: cell 1 (flag) is not an integer"},
        {R"([["id"], [101, 1, 7]])", ": row 1: cell 2 (name) is not a string"},
        {R"([["id"], 101])", ": row 1: not an array of cells"},
    };
    for (const auto& [text, message] : wrongKinds) {
        { std::ofstream(file) << text; }
        err.str("");
        EXPECT_EQ(SaveCommand::import(writable, file, out, err), 1) << text;
        // Just the first bad cell is reported: 1.9e3 is refused at cell 0 although its value is
        // whole, and the 1.5 after it is not mentioned.
        EXPECT_EQ(err.str(), file + message + "\n") << text;
    }
    EXPECT_EQ(SaveCommand::show(writable, out, err), 0);  // the save is untouched

    // The key depends on the device id, so the same untouched file can no longer be read.
    FileKeys::setDeviceId("another-phone-id");
    EXPECT_EQ(SaveCommand::show(writable, out, err), 1);
    EXPECT_NE(err.str().find("does not decrypt"), std::string::npos);
}

TEST_F(SaveCommandTest, ADeeplyNestedSaveIsRefusedNotWalked) {
    // Each row is written back out by a recursive writer, so the reader must refuse what nests this deep.
    installSave(std::string(200000, '[') + std::string(200000, ']'));
    std::ostringstream out, err;
    // The brackets balance, so it is the depth that is refused, with the same message as for a
    // save that does not decrypt.
    EXPECT_EQ(SaveCommand::show((root_ / "writable").string(), out, err), 1);
    EXPECT_NE(err.str().find("does not decrypt"), std::string::npos);
}

}  // namespace

}  // namespace skyjoust
