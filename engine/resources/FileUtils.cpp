#include "engine/resources/FileUtils.h"

#include "engine/base/Log.h"
#include "engine/crypto/Xxtea.h"
#include "engine/resources/BackgroundWriter.h"
#include "engine/resources/ZipArchive.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace eng {

namespace fs = std::filesystem;

namespace {
FileUtils* instance = nullptr;

std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

bool underRes(const std::string& name) { return name.compare(0, 4, "res/") == 0; }

bool readDiskFile(const std::string& path, Bytes& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    auto size = in.tellg();
    if (size < 0) return false;
    in.seekg(0);
    out.resize(static_cast<size_t>(size));
    return static_cast<bool>(in.read(reinterpret_cast<char*>(out.data()), size));
}
}  // namespace

FileUtils& FileUtils::getInstance() {
    if (!instance) instance = new FileUtils();
    return *instance;
}

void FileUtils::destroyInstance() {
    delete instance;
    instance = nullptr;
}

FileUtils::FileUtils() {
    const char* env = std::getenv("SKYJOUST_ASSETS");
    assetRoot_ = withSlash(env && *env ? env : SKYJOUST_SOURCE_DIR "/assets");
}

FileUtils::~FileUtils() = default;

void FileUtils::setAssetRoot(const std::string& dir) { assetRoot_ = withSlash(dir); }

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return {};
    // A file still on its way to disk is looked up once it is there (it may not exist before).
    waitForWriteOf(name);
    std::error_code ec;
    if (name.front() == '/') return fs::is_regular_file(name, ec) ? name : std::string{};
    for (const auto& dir : searchPaths_) {
        std::string path = withSlash(dir) + name;
        if (fs::is_regular_file(path, ec)) return path;
    }
    std::string path = assetRoot_ + name;
    return fs::is_regular_file(path, ec) ? path : std::string{};
}

bool FileUtils::isFileExist(const std::string& name) const {
    return isArchiveEntry(name) || !fullPathForFilename(name).empty();
}

bool FileUtils::readFile(const std::string& name, Bytes& out) const {
    if (isArchiveEntry(name)) return archive_->read(name, out);
    std::string path = fullPathForFilename(name);
    if (path.empty() || !readDiskFile(path, out)) return false;
    if (readObserver_) readObserver_(name, path);
    return true;
}

std::string FileUtils::getStringFromFile(const std::string& name) const {
    Bytes data;
    if (!readFile(name, data)) return {};
    return std::string(data.begin(), data.end());
}

Bytes FileUtils::getDataFromFile(const std::string& name) const {
    Bytes data;
    if (!readFile(name, data)) return {};
    return data;
}

std::string FileUtils::getWritablePath() const {
    if (writablePath_.empty()) {
        const char* xdg = std::getenv("XDG_DATA_HOME");
        const char* home = std::getenv("HOME");
        if (xdg && *xdg) writablePath_ = withSlash(xdg) + "skyjoust/";
        else if (home && *home) writablePath_ = withSlash(home) + ".local/share/skyjoust/";
        else writablePath_ = "/tmp/skyjoust/";
    }
    std::error_code ec;
    fs::create_directories(writablePath_, ec);
    return writablePath_;
}

// Absolute from the start: the names built on it are read back through the same lookup as any other
// file, which takes a relative name as one under the asset root.
void FileUtils::setWritablePath(const std::string& dir) {
    std::error_code ec;
    fs::path absolute = dir.empty() ? fs::path(dir) : fs::absolute(dir, ec);
    writablePath_ = withSlash(ec ? dir : absolute.string());
}

namespace {

// Writes all of data to an open descriptor, through short writes and interruptions.
bool writeAll(int fd, const Bytes& data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// The permissions a new file gets from the process's umask.
mode_t newFileMode() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Replaces the file whole (see writeFile); the background writer's thread runs it too, so it touches no
// state of its own.
bool replaceFile(const std::string& path, const Bytes& data) {
    std::error_code ec;
    std::string target = path;
    if (fs::is_symlink(fs::symlink_status(path, ec))) target = fs::weakly_canonical(path, ec).string();
    fs::file_status status = fs::status(target, ec);
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        // A device or a pipe is written in place: renaming over it would replace the node itself.
        int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
        bool ok = fd >= 0 && writeAll(fd, data);
        int error = errno;
        if (fd >= 0 && ::close(fd) != 0 && ok) ok = false, error = errno;
        if (!ok) log("cannot write %s: %s", path.c_str(), std::strerror(error));
        return ok;
    }
    // A file is replaced whole: the bytes go to a temporary file beside it, reach the disk, and only then take
    // its name, so a crash or a full disk while writing leaves the previous file as it was.
    std::string temporary = target + ".XXXXXX";
    int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        log("cannot write %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    mode_t mode = fs::exists(status) ? static_cast<mode_t>(status.permissions()) : newFileMode();
    bool ok = ::fchmod(fd, mode) == 0 && writeAll(fd, data) && ::fsync(fd) == 0;
    int error = errno;
    if (::close(fd) != 0 && ok) ok = false, error = errno;
    if (ok && ::rename(temporary.c_str(), target.c_str()) != 0) ok = false, error = errno;
    if (!ok) {
        ::unlink(temporary.c_str());
        log("cannot write %s: %s", path.c_str(), std::strerror(error));
        return false;
    }
    // The new name itself reaches the disk with the folder.
    std::string folder = fs::path(target).parent_path().string();
    int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace

void FileUtils::waitForWriteOf(const std::string& name) const {
    if (writer_) writer_->waitFor(name);
}

void FileUtils::writeFileInBackground(const std::string& path, Bytes data) {
    if (!writer_) {
        writer_ = std::make_unique<BackgroundWriter>(replaceFile);
        // The program's exit, whichever way it leaves, waits for the last saves.
        static const bool flushedAtExit = std::atexit([] {
            if (instance) instance->flushWrites();
        }) == 0;
        (void)flushedAtExit;
    }
    writer_->write(path, std::move(data));
}

bool FileUtils::flushWrites() { return !writer_ || writer_->flush(); }

bool FileUtils::writeFile(const std::string& path, const Bytes& data) {
    // Written after a background write of the same file, never overtaken by it.
    if (instance) instance->waitForWriteOf(path);
    return replaceFile(path, data);
}

bool FileUtils::keepAside(const std::string& path) {
    if (instance) instance->waitForWriteOf(path);
    std::error_code ec;
    if (!fs::exists(path, ec)) return true;
    std::string aside = path + ".damaged";
    for (int n = 2; fs::exists(aside, ec); ++n) aside = path + ".damaged." + std::to_string(n);
    if (::rename(path.c_str(), aside.c_str()) != 0) {
        log("%s did not read and could not be kept aside (%s); it is not replaced", path.c_str(),
            std::strerror(errno));
        return false;
    }
    log("%s did not read; kept as %s", path.c_str(), aside.c_str());
    return true;
}

bool FileUtils::mountArchive(Bytes zipData) {
    if (!archive_) archive_ = std::make_unique<ZipArchive>();
    size_t size = zipData.size();
    if (archive_->open(std::move(zipData))) return true;
    log("resource archive not mounted: %zu bytes are not a readable zip archive", size);
    return false;
}

bool FileUtils::mountArchiveFile(const std::string& name) {
    std::string path = fullPathForFilename(name);
    Bytes data;
    if (path.empty() || !readDiskFile(path, data)) {
        log("resource archive not found: %s", name.c_str());
        return false;
    }
    return mountArchive(std::move(data));
}

void FileUtils::unmountArchive() { archive_.reset(); }

bool FileUtils::isArchiveEntry(const std::string& name) const {
    return archive_ && underRes(name) && archive_->contains(name);
}

Bytes FileUtils::getDecryptedData(const std::string& path, std::string_view signature, std::string_view scriptKey,
                                  std::string_view deviceKey) const {
    size_t res = path.find("res/");
    if (res != std::string::npos) {
        std::string entry = path.substr(res);
        Bytes out;
        if (isArchiveEntry(entry) && archive_->read(entry, out)) return out;
    }
    Bytes data;
    // The archive was consulted above under the name from "res/" on; here only the file itself counts.
    std::string full = fullPathForFilename(path);
    if (full.empty() || !readDiskFile(full, data) || data.empty()) return {};
    if (!signature.empty() && data.size() >= signature.size() &&
        std::equal(signature.begin(), signature.end(), data.begin())) {
        return xxteaDecrypt(data.data() + signature.size(), data.size() - signature.size(), scriptKey);
    }
    return xxteaDecrypt(data, deviceKey);
}

}  // namespace eng
