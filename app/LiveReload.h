#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/FileWatcher.h"

namespace skyjoust {

// Keeps what a designer plays in step with the data files they edit. Every data file the game reads
// from disk ("res/.../*.json": patterns, bullet kinds, waves, tables) is watched from its first read. A
// changed file is checked with skyjoust-lint's checks: one that reads well becomes the version the game
// reads and the caller restarts what it plays; one that does not (broken JSON, a wrong cell, gone) is
// set aside: its last good version is put on a shelf that the file services search first, so the
// game keeps reading that one until the file is mended, and its lint lines are the message to show.
//
// Poll only between frames: the checks let go of the objects they made at once.
class LiveReload {
public:
    LiveReload();
    ~LiveReload();
    LiveReload(const LiveReload&) = delete;
    LiveReload& operator=(const LiveReload&) = delete;

    // A wave file to check though no stage names it (the wave played on its own).
    void addWave(const std::string& name) { waves_.push_back(name); }

    // At most every FileWatcher::kPollSeconds of `now`: true when a changed file was taken up.
    bool poll(double now);
    // Looks now.
    bool check();

    bool isWatching(const std::string& name) const { return watcher_.isWatching(name); }
    // The lint lines ("file: path: what") of every watched file that does not read now, one a line;
    // empty when all read.
    std::string getMessage() const;
    // Told of each file taken up anew, so that what keeps files by name forgets the old version.
    std::function<void(const std::string& name)> onReloaded;

private:
    void onRead(const std::string& name, const std::string& path);
    bool takeUp(const std::vector<std::string>& changed);
    std::vector<std::string> lint() const;
    std::string shelfPath(const std::string& name) const { return shelf_ + name; }
    // The shelf is made (and searched first) when a file first needs it.
    bool openShelf();

    FileWatcher watcher_;
    std::string shelf_;  // a folder of our own, with a trailing slash; empty until needed
    std::vector<std::string> waves_;
    std::map<std::string, std::string> good_;                  // name -> the bytes of its last good version
    std::map<std::string, std::string> paths_;                 // name -> the file on disk
    std::map<std::string, std::vector<std::string>> faults_;  // name -> its lint lines, while it does not read
    bool linting_ = false;
};

}  // namespace skyjoust
