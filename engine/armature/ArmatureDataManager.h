#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/armature/ArmatureData.h"

namespace eng {

// Armature files parsed once, by armature name. A file holds one or more armatures and names the
// sprite sheets their bones show.
class ArmatureDataManager {
public:
    static ArmatureDataManager& getInstance();
    static void destroyInstance();

    // Reads the file and registers every armature in it, loading its sprite sheets into the frame
    // cache. A file already registered is not read again. A missing or malformed file registers
    // nothing, logs one line and returns false.
    bool addArmatureFileInfo(const std::string& path);
    // The same for text already read: key names it for removal and for reading it once.
    bool addArmatureFileText(const std::string& key, const std::string& text);
    void removeArmatureFileInfo(const std::string& path);
    // Null when no registered file defines the name. Armatures share the data they were made from.
    std::shared_ptr<const ArmatureData> getArmatureData(const std::string& name) const;

    struct FileContents {
        std::vector<ArmatureData> armatures;
        std::vector<std::string> sheets;  // as written in the file
    };
    // The reader on its own: false (and the reason) when the text is not a valid armature file.
    static bool parse(const std::string& text, FileContents& out, std::string& error);

private:
    ArmatureDataManager() = default;
    static void loadSheet(const std::string& plist);

    struct FileEntry {
        std::vector<std::string> names;
    };
    std::map<std::string, std::shared_ptr<const ArmatureData>> armatures_;
    std::map<std::string, FileEntry> files_;
};

}  // namespace eng
