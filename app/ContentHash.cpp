/*
 * Walks a folder tree, gathers the relative paths of its regular files, sorts them, and feeds each
 * path and then that file's bytes into one running 64-bit state. The sort has to come before the
 * hashing, because a directory iterator gives its entries in no specified order and the state
 * depends on the order of its input.
 */
#include "app/ContentHash.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

namespace skyjoust {

namespace {

// FNV-1a, 64 bits.
struct Fnv {
    uint64_t h = 0xCBF29CE484222325ull;
    void add(const char* data, size_t size) {
        for (size_t i = 0; i < size; ++i) {
            h ^= static_cast<unsigned char>(data[i]);
            h *= 0x100000001B3ull;
        }
    }
};

}  // namespace

std::string contentHash(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code error;
    std::vector<std::string> names;
    const fs::path root(folder);
    for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error)) {
        const std::string leaf = it->path().filename().string();
        if (!leaf.empty() && leaf[0] == '.') {
            // Skipping the entry alone would still walk into a hidden folder; this leaves out its
            // whole subtree.
            if (it->is_directory(error)) it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file(error)) names.push_back(it->path().lexically_relative(root).generic_string());
    }
    std::sort(names.begin(), names.end());
    Fnv fnv;
    std::vector<char> buffer(1 << 16);
    for (const std::string& name : names) {
        fnv.add(name.c_str(), name.size() + 1);  // the terminating zero keeps "ab"+"c" apart from "a"+"bc"
        std::ifstream in(root / name, std::ios::binary);
        // The last read usually comes up short and fails, yet gcount still holds its tail: 70000
        // bytes arrive as 65536 and then 4464.
        while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0)
            fnv.add(buffer.data(), static_cast<size_t>(in.gcount()));
        fnv.add("", 1);
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016" PRIx64, fnv.h);
    return hex;
}

}  // namespace skyjoust
