#include "engine/resources/FileUtils.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace eng {

namespace fs = std::filesystem;

namespace {
FileUtils* instance = nullptr;

std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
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

void FileUtils::setAssetRoot(const std::string& dir) { assetRoot_ = withSlash(dir); }

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return {};
    std::error_code ec;
    if (name.front() == '/') return fs::is_regular_file(name, ec) ? name : std::string{};
    for (const auto& dir : searchPaths_) {
        std::string path = withSlash(dir) + name;
        if (fs::is_regular_file(path, ec)) return path;
    }
    std::string path = assetRoot_ + name;
    return fs::is_regular_file(path, ec) ? path : std::string{};
}

bool FileUtils::isFileExist(const std::string& name) const { return !fullPathForFilename(name).empty(); }

bool FileUtils::readFile(const std::string& name, Bytes& out) const {
    std::string path = fullPathForFilename(name);
    if (path.empty()) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    auto size = in.tellg();
    if (size < 0) return false;
    in.seekg(0);
    out.resize(static_cast<size_t>(size));
    return static_cast<bool>(in.read(reinterpret_cast<char*>(out.data()), size));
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

void FileUtils::setWritablePath(const std::string& dir) { writablePath_ = withSlash(dir); }

bool FileUtils::writeFile(const std::string& path, const Bytes& data) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    ok = (std::fclose(f) == 0) && ok;
    return ok;
}

}  // namespace eng
