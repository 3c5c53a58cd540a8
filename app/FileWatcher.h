#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace skyjoust {

// Notices when files on disk change, by looking at their modification times and sizes at most every
// kPollSeconds: no thread, no notification service. The caller hands it the time (a test drives it
// with its own clock, or looks at once with check()).
class FileWatcher {
public:
    static constexpr double kPollSeconds = 0.25;

    // Watches the file at `path` under `name` (the name the game reads it by); what is on disk now is the
    // version already seen. Watching a name again changes nothing.
    void watch(const std::string& name, const std::string& path);
    bool isWatching(const std::string& name) const;
    size_t size() const { return entries_.size(); }

    // When kPollSeconds have passed since the last look: the names whose files changed since then (written,
    // replaced, removed or back again), in the order they were first watched. Otherwise nothing.
    std::vector<std::string> poll(double now);
    // Looks now.
    std::vector<std::string> check();

private:
    struct Stamp {
        bool exists = false;
        std::filesystem::file_time_type time;
        uintmax_t size = 0;
        bool operator==(const Stamp&) const = default;
    };
    struct Entry {
        std::string name;
        std::string path;
        Stamp stamp;
    };
    static Stamp stampOf(const std::string& path);

    std::vector<Entry> entries_;
    double lastLook_ = -1;
};

}  // namespace skyjoust
