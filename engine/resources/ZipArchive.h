#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct zip;

namespace eng {

// A zip archive read from bytes held in memory (libzip over zip_source_buffer). Entries are read on demand.
// Damaged bytes open as an archive with no entries.
class ZipArchive {
public:
    // No entry reads larger than this: a damaged or hostile archive cannot claim unbounded memory.
    static constexpr size_t kMaxEntrySize = size_t(256) << 20;

    ZipArchive() = default;
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;
    ~ZipArchive() { close(); }

    // Takes the bytes; false (and no entries) when they are not a readable zip archive.
    bool open(std::vector<uint8_t> data);
    void close();
    bool isOpen() const { return archive_ != nullptr; }

    bool contains(const std::string& name) const;
    // The entry's bytes; false when it is missing, damaged or too large.
    bool read(const std::string& name, std::vector<uint8_t>& out) const;
    // Names of the file entries (folders left out), in archive order.
    std::vector<std::string> entryNames() const;

private:
    bool readIndex(int64_t index, std::vector<uint8_t>& out) const;

    std::vector<uint8_t> data_;  // libzip reads from this buffer for as long as the archive is open
    zip* archive_ = nullptr;
};

}  // namespace eng
