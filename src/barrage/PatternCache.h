#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>

#include <rapidjson/document.h>

namespace skyjoust {

// Bullet patterns parsed once and kept by name, so a unit that spawns in the middle of a fight builds its
// barrage without reading or parsing a file. A kept pattern never changes: invalidate() and clear() only
// drop the cache's own hold, so a barrage built from the old document (and anyone still holding it) is
// untouched and the next get() reads the file again. A pattern that is missing or does not read is kept as
// null too, so it is not looked for again on every spawn.
class PatternCache {
public:
    using Pattern = std::shared_ptr<const rapidjson::Document>;

    static PatternCache& getInstance();
    static void destroyInstance();

    // "res/table/bullets/<name>.json".
    static std::string fileName(const std::string& name);

    // The parsed pattern (its root an object), or null when the file is missing or does not read (the log
    // says so once).
    Pattern get(const std::string& name);
    // Reads the pattern now if it is not kept yet.
    void preload(const std::string& name) { get(name); }
    // The file changed: the next get() reads it again.
    void invalidate(const std::string& name);
    // The same by file name ("res/table/bullets/<name>.json"); false, and nothing forgotten, for a file that
    // is no pattern.
    bool invalidateFile(const std::string& fileName);
    void clear();

    bool contains(const std::string& name) const { return patterns_.count(name) != 0; }
    size_t size() const { return patterns_.size(); }
    // Files read so far (every get() that was not answered from the cache).
    size_t getReadCount() const { return reads_; }

private:
    PatternCache() = default;
    static Pattern read(const std::string& name);

    std::unordered_map<std::string, Pattern> patterns_;
    size_t reads_ = 0;
};

}  // namespace skyjoust
