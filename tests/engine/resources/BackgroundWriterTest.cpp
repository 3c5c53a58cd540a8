#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

#include "engine/resources/BackgroundWriter.h"

namespace {

using eng::BackgroundWriter;

std::string text(const BackgroundWriter::Bytes& b) { return {b.begin(), b.end()}; }
BackgroundWriter::Bytes bytes(const std::string& s) { return {s.begin(), s.end()}; }

// While the first save of a file is on its way, later saves of it wait, and only the newest of them is
// written after it; another file's save is written too. The writer is held inside its first write until
// the test has handed over the others, so the order does not depend on timing.
TEST(BackgroundWriterTest, ALaterSaveReplacesOneStillWaiting) {
    std::promise<void> entered, release;
    std::shared_future<void> released = release.get_future().share();
    std::vector<std::string> written;  // touched by the writer only until the flush returns
    BackgroundWriter writer([&](const std::string& path, const BackgroundWriter::Bytes& data) {
        if (written.empty()) {
            entered.set_value();
            released.wait();
        }
        written.push_back(path + "=" + text(data));
        return true;
    });
    writer.write("/w/a", bytes("1"));
    entered.get_future().wait();
    EXPECT_FALSE(writer.isIdle());
    writer.write("/w/a", bytes("2"));
    writer.write("/w/b", bytes("x"));
    writer.write("/w/a", bytes("3"));
    release.set_value();
    EXPECT_TRUE(writer.flush());
    EXPECT_TRUE(writer.isIdle());
    EXPECT_EQ(written, (std::vector<std::string>{"/w/a=1", "/w/a=3", "/w/b=x"}));
}

}  // namespace
