/*
 * Keeps a stamp per watched file and reports a name when a fresh stamp differs from the kept one;
 * poll() only puts a time gate in front of check().
 */
#include "app/FileWatcher.h"

#include <algorithm>

namespace skyjoust {

// A failure at any step gives the default stamp, so a file that stays missing compares equal from
// look to look.
FileWatcher::Stamp FileWatcher::stampOf(const std::string& path) {
    Stamp stamp;
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (error || !std::filesystem::is_regular_file(status)) return stamp;
    stamp.time = std::filesystem::last_write_time(path, error);
    if (error) return {};
    stamp.size = std::filesystem::file_size(path, error);
    if (error) return {};
    stamp.exists = true;
    return stamp;
}

void FileWatcher::watch(const std::string& name, const std::string& path) {
    if (isWatching(name)) return;
    entries_.push_back({name, path, stampOf(path)});
}

bool FileWatcher::isWatching(const std::string& name) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.name == name; });
}

std::vector<std::string> FileWatcher::poll(double now) {
    // The negative start value lets the first call look at once. After a look at 10.0, a call at
    // 10.2 returns nothing and one at 10.25 looks.
    if (lastLook_ >= 0 && now - lastLook_ < kPollSeconds) return {};
    lastLook_ = now;
    return check();
}

std::vector<std::string> FileWatcher::check() {
    std::vector<std::string> changed;
    for (Entry& entry : entries_) {
        Stamp stamp = stampOf(entry.path);
        if (stamp == entry.stamp) continue;
        entry.stamp = stamp;
        changed.push_back(entry.name);
    }
    return changed;
}

}  // namespace skyjoust
