/*
 * Lets libzip write the entries to a temporary file, reads the bytes back and deletes the file.
 */
#pragma once

#include <zip.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

// Builds a small zip archive in memory for tests: (name, content) pairs, stored or deflated.
inline std::vector<uint8_t> makeZip(const std::vector<std::pair<std::string, std::string>>& entries,
                                    bool deflate = false) {
    namespace fs = std::filesystem;
    // The process id keeps test processes that run side by side apart. Calls within one process
    // share the name, so they must not overlap.
    fs::path path = fs::temp_directory_path() / ("skyjoust-zip-" + std::to_string(::getpid()) + ".zip");
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) return {};
    for (const auto& [name, content] : entries) {
        // A trailing slash makes a directory entry and its content is ignored. The name must not
        // be empty, as back() needs a character.
        if (name.back() == '/') {
            zip_dir_add(archive, name.c_str(), ZIP_FL_ENC_UTF_8);
            continue;
        }
        // libzip reads the content at zip_close; the strings outlive that.
        zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
        zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE);
        zip_set_file_compression(archive, zip_uint64_t(index), deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
    }
    // The archive is written out here, so reading the file has to wait for this call.
    zip_close(archive);
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::remove(path);
    return bytes;
}
