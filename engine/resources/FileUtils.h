#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class BackgroundWriter;
class ZipArchive;

using Bytes = std::vector<uint8_t>;

// Every file the engine and the core read goes through here. Names are relative ("res/table/x.json") and
// are looked up under the search paths, then the asset root; absolute paths are used as they are.
// Names under "res/" are looked up first in the mounted resource archive, whose entries carry the full
// name ("res/table/x.json"). A missing file reads as empty.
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

    // The full path of an existing file on disk, or empty (archive entries have no path).
    std::string fullPathForFilename(const std::string& name) const;
    // True for a file on disk or an entry of the mounted archive.
    bool isFileExist(const std::string& name) const;
    std::string getStringFromFile(const std::string& name) const;
    Bytes getDataFromFile(const std::string& name) const;

    // Told of every file read whole from disk: the name asked for and the path it was read from (a
    // designer's tool watches them). Archive entries are not files on disk and are not told.
    using ReadObserver = std::function<void(const std::string& name, const std::string& path)>;
    void setReadObserver(ReadObserver observer) { readObserver_ = std::move(observer); }

    // The folder the game may write to, with a trailing slash; created on first use.
    std::string getWritablePath() const;
    void setWritablePath(const std::string& dir);
    // Writes the whole file at an absolute path. A regular file (or a new one) is replaced through a
    // temporary file beside it, synced and renamed, so a failed write leaves the old file whole; a device or
    // a pipe is written in place. A failure logs one line with the reason and returns false.
    // Waits first for a background write of the same path.
    static bool writeFile(const std::string& path, const Bytes& data);
    // The same durable write, done by one background thread so the caller (a frame) does not wait for the
    // disk. A later write of the path replaces one still waiting; every read, lookup or replacement of the
    // file here waits for it; a scene change and the program's exit flush every write (flushWrites). A
    // failure logs the same line as writeFile, from the writing thread.
    void writeFileInBackground(const std::string& path, Bytes data);
    // Waits until every background write is on disk; false when one since the last flush failed.
    bool flushWrites();
    // A file that did not read (a damaged save) is renamed to PATH.damaged (or .damaged.2, ...) before
    // anything replaces it, and logged; false when it cannot be moved. A missing file needs nothing.
    static bool keepAside(const std::string& path);

    // The resource archive: a zip file held in memory. Mounting replaces the previous archive; damaged
    // bytes mount as an empty archive, log one line and return false.
    bool mountArchive(Bytes zipData);
    // Reads the named file whole (e.g. "res/RESOURCE") and mounts it; a missing file logs one line.
    bool mountArchiveFile(const std::string& name);
    void unmountArchive();
    bool isArchiveEntry(const std::string& name) const;

    // The reader for files that may be encrypted (save files, player info). For a path containing "res/",
    // the mounted archive's entry named from "res/" on is returned as it is. Otherwise the file is read;
    // bytes that start with the signature are decrypted after it with the script key, any others are
    // decrypted whole with the device key. Anything that does not decrypt reads as empty.
    Bytes getDecryptedData(const std::string& path, std::string_view signature, std::string_view scriptKey,
                           std::string_view deviceKey) const;

private:
    FileUtils();
    ~FileUtils();
    bool readFile(const std::string& name, Bytes& out) const;
    // A reader of the named file waits for its background write.
    void waitForWriteOf(const std::string& name) const;

    std::string assetRoot_;
    std::vector<std::string> searchPaths_;
    mutable std::string writablePath_;
    std::unique_ptr<ZipArchive> archive_;
    ReadObserver readObserver_;
    std::unique_ptr<BackgroundWriter> writer_;  // made with the first background write
};

}  // namespace eng
