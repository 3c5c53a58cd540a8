/*
 * Takes edited JSON data files into the running game once they pass the checks. A data file the
 * game reads is put under watch and its bytes are kept as the good version. When a look finds
 * changes, takeUp() judges each changed name: a faulty file has its good bytes written to the
 * shelf, a temporary folder placed first in the search paths, so that reads find those instead. A
 * file that passes leaves the shelf and is announced through onReloaded.
 */
#include "app/LiveReload.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"
#include "tools/lint/Lint.h"

namespace fs = std::filesystem;

namespace skyjoust {

namespace {

bool isDataFile(const std::string& name) {
    // The length test also keeps size() - 5 from wrapping around on a short name.
    return name.compare(0, 4, "res/") == 0 && name.size() > 5 && name.compare(name.size() - 5, 5, ".json") == 0;
}

bool readWhole(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return static_cast<bool>(in) || in.eof();
}

}  // namespace

LiveReload::LiveReload() {
    eng::FileUtils::getInstance().setReadObserver(
        [this](const std::string& name, const std::string& path) { onRead(name, path); });
}

LiveReload::~LiveReload() {
    eng::FileUtils& files = eng::FileUtils::getInstance();
    // The observer holds this object's address, so it must be gone before the members are.
    files.setReadObserver(nullptr);
    if (shelf_.empty()) return;
    std::vector<std::string> paths = files.getSearchPaths();
    std::erase(paths, shelf_);
    files.setSearchPaths(paths);
    std::error_code error;
    fs::remove_all(shelf_, error);
}

bool LiveReload::openShelf() {
    if (!shelf_.empty()) return true;
    std::error_code error;
    std::string pattern = (fs::temp_directory_path(error) / "skyjoust-shelf-XXXXXX").string();
    // mkdtemp writes the final name over the X's, so it needs a buffer of our own to change.
    char* made = ::mkdtemp(pattern.data());
    if (!made) return false;
    // The closing slash keeps the prefix test in onRead() from matching a sibling folder whose
    // name merely begins the same.
    shelf_ = std::string(made) + "/";
    eng::FileUtils& files = eng::FileUtils::getInstance();
    std::vector<std::string> paths = files.getSearchPaths();
    paths.insert(paths.begin(), shelf_);
    files.setSearchPaths(paths);
    return true;
}

void LiveReload::onRead(const std::string& name, const std::string& path) {
    // Only the first read of a name records it; from then on takeUp() alone replaces the good
    // bytes.
    if (linting_ || !isDataFile(name) || watcher_.isWatching(name)) return;
    if (!shelf_.empty() && path.compare(0, shelf_.size(), shelf_) == 0) return;  // a version set aside
    std::string bytes;
    if (!readWhole(path, bytes)) return;
    watcher_.watch(name, path);
    paths_[name] = path;
    good_[name] = std::move(bytes);
}

bool LiveReload::poll(double now) { return takeUp(watcher_.poll(now)); }

bool LiveReload::check() { return takeUp(watcher_.check()); }

std::vector<std::string> LiveReload::lint() const {
    eng::FileUtils& files = eng::FileUtils::getInstance();
    // The checks read what is on disk, not the shelf, and no watching starts from their reads.
    const std::vector<std::string> paths = files.getSearchPaths();
    std::vector<std::string> unshelved = paths;
    if (!shelf_.empty()) std::erase(unshelved, shelf_);
    files.setSearchPaths(unshelved);
    const std::string root = files.getAssetRoot();
    Lint checks(root);
    for (const std::string& wave : waves_) checks.addWave(wave);
    checks.run();
    // The root and the search paths are put back as they were, so the game's next reads still find
    // the shelf.
    files.setAssetRoot(root);
    files.setSearchPaths(paths);
    return checks.faults();
}

bool LiveReload::takeUp(const std::vector<std::string>& changed) {
    if (changed.empty()) return false;
    linting_ = true;
    // One run serves all the changed names, so files edited together are judged in their new state
    // together.
    const std::vector<std::string> lines = lint();
    linting_ = false;
    bool takenUp = false;
    for (const std::string& name : changed) {
        const std::string& path = paths_[name];
        std::vector<std::string> mine;
        std::set<std::string> seen;
        std::error_code error;
        if (!fs::is_regular_file(path, error)) mine.push_back(name + ": (root): missing file");
        // A line counts against a file when it contains the file's name, and repeated lines are
        // kept once. Lines that name no changed file hold nothing back.
        for (const std::string& line : lines)
            if (line.find(name) != std::string::npos && seen.insert(line).second) mine.push_back(line);
        std::string bytes;
        if (mine.empty() && !readWhole(path, bytes)) mine.push_back(name + ": (root): cannot be read");
        if (mine.empty()) {
            good_[name] = std::move(bytes);
            faults_.erase(name);
            // The shelved copy has to go before onReloaded is called, or a listener reading the
            // file would get the old version again.
            if (!shelf_.empty()) fs::remove(shelfPath(name), error);
            eng::log("reloaded %s", name.c_str());
            if (onReloaded) onReloaded(name);
            takenUp = true;
            continue;
        }
        for (const std::string& line : mine) eng::log("%s", line.c_str());  // standard error, unless the log goes elsewhere
        // The game goes on reading the last good version.
        if (faults_.find(name) == faults_.end() && openShelf()) {
            // Written at the first fault only: a second bad edit in a row leaves good_ unchanged,
            // so the copy still holds. Names contain folders, which are made first.
            fs::create_directories(fs::path(shelfPath(name)).parent_path(), error);
            std::ofstream out(shelfPath(name), std::ios::binary | std::ios::trunc);
            out << good_[name];
        }
        // Replaces the lines of an earlier bad edit, so the message tells of the latest one.
        faults_[name] = std::move(mine);
    }
    return takenUp;
}

std::string LiveReload::getMessage() const {
    std::string message;
    for (const auto& [name, lines] : faults_)
        for (const std::string& line : lines) message += (message.empty() ? "" : "\n") + line;
    return message;
}

}  // namespace skyjoust
