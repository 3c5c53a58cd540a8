/*
 * Opens a zip archive over bytes it owns and reads entries out of it by name. open() moves the
 * bytes into data_ and builds a libzip source on that buffer without copying, so the buffer must
 * stay unchanged until close() has discarded the archive. Lookups go from name to index, and
 * readIndex() then unpacks the entry in chunks. On failure the output vector is left empty, so
 * partial data never reaches the caller.
 */
#include "engine/resources/ZipArchive.h"

#include <zip.h>

#include <algorithm>

namespace eng {

bool ZipArchive::open(std::vector<uint8_t> data) {
    close();
    if (data.empty()) return false;
    data_ = std::move(data);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(data_.data(), data_.size(), 0, &error);
    if (source) {
        archive_ = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
        // A successful open hands the source to the archive, which frees it later; after a failure
        // it still belongs to this code.
        if (!archive_) zip_source_free(source);
    }
    zip_error_fini(&error);
    if (!archive_) data_.clear();
    return archive_ != nullptr;
}

void ZipArchive::close() {
    // Discarding comes before clearing data_, since the archive's source still points into that
    // buffer.
    if (archive_) zip_discard(archive_);
    archive_ = nullptr;
    data_.clear();
}

namespace {
// Folder entries ("ui/") hold no data and are not files.
bool isFileName(const std::string& name) { return !name.empty() && name.back() != '/'; }
}  // namespace

bool ZipArchive::contains(const std::string& name) const {
    return archive_ && isFileName(name) && zip_name_locate(archive_, name.c_str(), 0) >= 0;
}

bool ZipArchive::read(const std::string& name, std::vector<uint8_t>& out) const {
    out.clear();
    if (!archive_ || !isFileName(name)) return false;
    int64_t index = zip_name_locate(archive_, name.c_str(), 0);
    return index >= 0 && readIndex(index, out);
}

bool ZipArchive::readIndex(int64_t index, std::vector<uint8_t>& out) const {
    out.clear();
    zip_file_t* file = zip_fopen_index(archive_, zip_uint64_t(index), 0);
    if (!file) return false;
    // The size in the directory is only a hint: read until the end, within the bound.
    zip_stat_t st;
    // The reservation is capped at 1 MiB: an entry that declares 3 GiB reserves 1 MiB up front,
    // and the vector grows past that only as real bytes arrive.
    if (zip_stat_index(archive_, zip_uint64_t(index), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE))
        out.reserve(size_t(std::min<zip_uint64_t>(st.size, 1 << 20)));
    uint8_t chunk[16384];
    bool ok = true;
    for (;;) {
        zip_int64_t n = zip_fread(file, chunk, sizeof chunk);
        // The sign is tested first, so a negative error result is not cast to a huge size. The
        // limit is checked before the chunk is appended.
        if (n < 0 || out.size() + size_t(n) > kMaxEntrySize) {
            ok = false;
            break;
        }
        if (n == 0) break;
        out.insert(out.end(), chunk, chunk + n);
    }
    // Closing reports a checksum mismatch found at the end of the data.
    if (zip_fclose(file) != 0) ok = false;
    if (!ok) out.clear();
    return ok;
}

std::vector<std::string> ZipArchive::entryNames() const {
    std::vector<std::string> names;
    if (!archive_) return names;
    zip_int64_t count = zip_get_num_entries(archive_, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(archive_, zip_uint64_t(i), 0);
        if (!name) continue;
        if (isFileName(name)) names.emplace_back(name);
    }
    return names;
}

}  // namespace eng
