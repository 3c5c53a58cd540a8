/*
 * Passes whole-file writes from callers to one worker thread. write() puts the bytes in waiting_
 * under their path; run() takes out one entry at a time, marks it in writing_ and calls write_
 * with the lock released. done_ then wakes flush() and waitFor(), which test both members under
 * mutex_.
 */
#include "engine/resources/BackgroundWriter.h"

#include <utility>

namespace eng {

namespace {
// "save.json" matches "/a/save.json" but not "/a/oldsave.json", where no slash comes before it.
bool names(const std::string& path, const std::string& name) {
    if (path == name) return true;
    if (name.empty() || name.front() == '/' || path.size() <= name.size()) return false;
    return path.compare(path.size() - name.size(), name.size(), name) == 0 &&
           path[path.size() - name.size() - 1] == '/';
}
}  // namespace

BackgroundWriter::BackgroundWriter(Write write) : write_(std::move(write)) {}

BackgroundWriter::~BackgroundWriter() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the mutex, so the worker cannot miss it between testing its condition and
        // going to sleep.
        stopping_ = true;
    }
    work_.notify_one();
    // The thread leaves only once nothing waits: every write handed over reaches the disk.
    if (thread_.joinable()) thread_.join();
}

void BackgroundWriter::write(const std::string& path, Bytes data) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        waiting_.insert_or_assign(path, std::move(data));
        // Recounted from the map, since replacing a waiting path adds no entry.
        outstanding_.store(waiting_.size() + (writing_.empty() ? 0 : 1), std::memory_order_release);
        if (!thread_.joinable()) thread_ = std::thread(&BackgroundWriter::run, this);
    }
    work_.notify_one();
}

bool BackgroundWriter::flush() {
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return waiting_.empty() && writing_.empty(); });
    const bool ok = !failed_;
    // Cleared here, so a failure is reported by one flush only.
    failed_ = false;
    return ok;
}

void BackgroundWriter::waitFor(const std::string& name) {
    if (isIdle()) return;
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this, &name] { return !busyWith(name); });
}

bool BackgroundWriter::busyWith(const std::string& name) const {
    if (!writing_.empty() && names(writing_, name)) return true;
    for (const auto& entry : waiting_)
        if (names(entry.first, name)) return true;
    return false;
}

void BackgroundWriter::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        work_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
        if (waiting_.empty()) return;
        // Entries go in path order, not the order handed over. Extracting the node frees the path,
        // so newer bytes for it can wait while these are written.
        auto next = waiting_.extract(waiting_.begin());
        writing_ = next.key();
        lock.unlock();
        const bool ok = write_(next.key(), next.mapped());
        lock.lock();
        if (!ok) failed_ = true;
        writing_.clear();
        outstanding_.store(waiting_.size(), std::memory_order_release);
        done_.notify_all();
    }
}

}  // namespace eng
