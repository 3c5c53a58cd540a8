/*
 * Checks where the device identifier comes from: an explicit setting, then the text of a machine
 * identifier file, then a made-up value kept in the writable directory. Each test runs under its
 * own temporary root, and the static DeviceId state and the FileUtils instance are reset on both
 * sides of it, so nothing carries over.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/base/Random.h"
#include "engine/platform/DeviceId.h"
#include "engine/resources/FileUtils.h"

namespace {

namespace fs = std::filesystem;
using eng::DeviceId;
using eng::FileUtils;

class DeviceIdTest : public ::testing::Test {
protected:
    void SetUp() override {
        FileUtils::destroyInstance();
        DeviceId::reset();
        // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer
        // to a literal.
        char pattern[] = "/tmp/skyjoust-device-XXXXXX";
        root = fs::path(mkdtemp(pattern));
        FileUtils::getInstance().setWritablePath(root / "writable");
        DeviceId::setMachineIdPath(root / "machine-id");
    }
    void TearDown() override {
        DeviceId::reset();
        FileUtils::destroyInstance();
        fs::remove_all(root);
    }
    void write(const fs::path& path, const std::string& text) {
        fs::create_directories(path.parent_path());
        ASSERT_TRUE(FileUtils::writeFile(path, {text.begin(), text.end()}));
    }
    fs::path root;
};

TEST_F(DeviceIdTest, SettingWinsOverTheMachineIdentifier) {
    write(root / "machine-id", "0123456789abcdef0123456789abcdef\n");
    EXPECT_EQ(DeviceId::get(), "0123456789abcdef0123456789abcdef");
    DeviceId::set("from-the-command-line");
    EXPECT_EQ(DeviceId::get(), "from-the-command-line");
    DeviceId::set("");
    EXPECT_EQ(DeviceId::get(), "0123456789abcdef0123456789abcdef");
}

TEST_F(DeviceIdTest, WithoutAMachineIdentifierOneIsMadeUpOnceAndKept) {
    const std::string unusable[] = {"", "   \n", "bad\x01id\n"};
    for (const std::string& content : unusable) {
        DeviceId::reset();
        DeviceId::setMachineIdPath(root / "machine-id");
        write(root / "machine-id", content);
        // Otherwise the second and third rounds would find the identifier kept by the round
        // before.
        fs::remove(root / "writable/device-id");
        eng::seedRandom(7);
        std::string made = DeviceId::get();
        EXPECT_EQ(made.size(), 32u);
        EXPECT_EQ(FileUtils::getInstance().getStringFromFile((root / "writable/device-id").string()), made + "\n");
        // A later run reads the kept one, whatever the random source says.
        DeviceId::reset();
        DeviceId::setMachineIdPath(root / "machine-id");
        // Another seed would make up another identifier, so equality below shows that the kept
        // file was read.
        eng::seedRandom(8);
        EXPECT_EQ(DeviceId::get(), made);
    }
}

}  // namespace
