#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace eng {

// One thread that writes whole files for the main thread, so a frame that saves does not wait for the disk.
// The bytes are handed over as they are to be stored; the thread runs the given write (the durable one:
// temporary file, sync, rename, folder sync) and touches nothing else. A later write of a path replaces one
// of it still waiting; a path being written is written again afterwards with the newer bytes. Whoever reads
// or replaces a file waits for its write first (waitFor); flush waits for everything.
class BackgroundWriter {
public:
    using Bytes = std::vector<uint8_t>;
    // Writes the bytes to the path, true on success; it reports its own failures (a log line).
    using Write = std::function<bool(const std::string& path, const Bytes& data)>;

    explicit BackgroundWriter(Write write);
    ~BackgroundWriter();  // flushes, then stops the thread
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;

    void write(const std::string& path, Bytes data);
    // Waits until every write handed over so far is done; false when one of those since the last flush failed.
    bool flush();
    // Waits for the writes of the file a reader names: the same path, or a relative name that a written path
    // ends with ("PlayerUserInfo.json" for ".../writable/PlayerUserInfo.json").
    void waitFor(const std::string& name);
    bool isIdle() const { return outstanding_.load(std::memory_order_acquire) == 0; }

private:
    void run();
    bool busyWith(const std::string& name) const;  // under mutex_

    Write write_;
    std::mutex mutex_;
    std::condition_variable work_;
    std::condition_variable done_;
    std::map<std::string, Bytes> waiting_;  // path -> the newest bytes not yet taken up
    std::string writing_;                   // the path on its way to disk, empty when none
    bool stopping_ = false;
    bool failed_ = false;
    std::atomic<size_t> outstanding_{0};  // waiting plus writing: readers skip the lock when nothing is
    std::thread thread_;                  // started with the first write
};

}  // namespace eng
