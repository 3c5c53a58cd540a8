#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

using Bytes = std::vector<uint8_t>;

// Every file the engine and the core read goes through here. Names are relative ("res/table/x.json") and
// are looked up under the search paths, then the asset root; absolute paths are used as they are.
// A missing file reads as empty.
class FileUtils {
public:
    static FileUtils& getInstance();
    static void destroyInstance();

    // The asset root (default: the in-tree assets/ folder, or $SKYJOUST_ASSETS).
    void setAssetRoot(const std::string& dir);
    const std::string& getAssetRoot() const { return assetRoot_; }
    // Extra folders searched before the asset root, in order.
    void setSearchPaths(const std::vector<std::string>& dirs) { searchPaths_ = dirs; }
    void addSearchPath(const std::string& dir) { searchPaths_.push_back(dir); }
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }

    // The full path of an existing file, or empty.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;
    std::string getStringFromFile(const std::string& name) const;
    Bytes getDataFromFile(const std::string& name) const;

    // The folder the game may write to, with a trailing slash; created on first use.
    std::string getWritablePath() const;
    void setWritablePath(const std::string& dir);
    // Writes the whole file at an absolute path; returns false on any failure.
    static bool writeFile(const std::string& path, const Bytes& data);

private:
    FileUtils();
    bool readFile(const std::string& name, Bytes& out) const;

    std::string assetRoot_;
    std::vector<std::string> searchPaths_;
    mutable std::string writablePath_;
};

}  // namespace eng
