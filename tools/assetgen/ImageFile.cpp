/*
 * Encodes canvases as PNG or JPEG in memory and replaces a file on disk only when its bytes
 * differ. Most writes go below a shared root and are noted in a shared list, while
 * writePictureTo() takes its path as given and leaves no note. The root must be set before the
 * first write that should use it.
 */
#include "tools/assetgen/ImageFile.h"

#include <stb_image_write.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <fstream>
#include <iterator>

#include <unistd.h>

namespace skyjoust {

namespace {

std::string& rootFolder() {
    static std::string r = ".";
    return r;
}

std::vector<std::string>& writtenList() {
    static std::vector<std::string> w;
    return w;
}

// stb may call this several times for one picture, so it must append. The encoders likewise add to
// whatever the vector already holds.
void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<unsigned char>*>(context);
    auto* p = static_cast<unsigned char*>(data);
    out->insert(out->end(), p, p + size);
}

}  // namespace

void ImageFile::setRoot(const std::string& root) { rootFolder() = root; }
const std::string& ImageFile::root() { return rootFolder(); }
const std::vector<std::string>& ImageFile::written() { return writtenList(); }

bool ImageFile::encodePng(const Canvas& c, std::vector<unsigned char>& bytes) {
    std::vector<uint8_t> px = c.rgba8();
    return stbi_write_png_to_func(appendBytes, &bytes, c.width(), c.height(), 4, px.data(), c.width() * 4) != 0;
}

bool ImageFile::writePng(const std::string& relPath, const Canvas& c) {
    std::vector<unsigned char> bytes;
    return encodePng(c, bytes) && writeBytes(relPath, bytes);
}

bool ImageFile::writePictureTo(const std::string& path, const Canvas& c) {
    std::vector<unsigned char> bytes;
    // The test is case sensitive: "a.JPG" is encoded as PNG.
    bool jpeg = path.size() > 4 && path.compare(path.size() - 4, 4, ".jpg") == 0;
    return (jpeg ? encodeJpg(c, 88, bytes) : encodePng(c, bytes)) && writeFile(path, bytes);
}

bool ImageFile::encodeJpg(const Canvas& c, int quality, std::vector<unsigned char>& bytes) {
    // JPEG has no alpha channel, hence three channels per pixel.
    std::vector<uint8_t> px = c.rgbOnBlack8();
    return stbi_write_jpg_to_func(appendBytes, &bytes, c.width(), c.height(), 3, px.data(), quality) != 0;
}

bool ImageFile::writeJpg(const std::string& relPath, const Canvas& c, int quality) {
    std::vector<unsigned char> bytes;
    return encodeJpg(c, quality, bytes) && writeBytes(relPath, bytes);
}

bool ImageFile::writeText(const std::string& relPath, const std::string& text) {
    return writeBytes(relPath, std::vector<unsigned char>(text.begin(), text.end()));
}

bool ImageFile::writeBytes(const std::string& relPath, const std::vector<unsigned char>& bytes) {
    // Noted before the write, so unchanged and failed files are listed too, and a path written
    // twice appears twice.
    writtenList().push_back(relPath);
    return writeFile((std::filesystem::path(rootFolder()) / relPath).string(), bytes);
}

bool ImageFile::writeFile(const std::string& pathName, const std::vector<unsigned char>& bytes) {
    namespace fs = std::filesystem;
    fs::path path(pathName);
    std::error_code ec;
    // The error isn't checked here: if the folder is missing, opening the temporary file below
    // fails and reports it.
    fs::create_directories(path.parent_path(), ec);
    {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::vector<unsigned char> old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // Identical content leaves the file and its modification time untouched.
            if (old == bytes) return true;
        }
    }
    fs::path tmp = path;
    // The temporary file sits beside the target, so the rename stays on one file system, and the
    // process id keeps parallel runs apart.
    tmp += ".tmp" + std::to_string(getpid());
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) {
            std::fprintf(stderr, "assetgen: cannot write %s\n", tmp.c_str());
            return false;
        }
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "assetgen: cannot write %s\n", tmp.c_str());
            return false;
        }
    }
    // The block above has closed the stream by now. On POSIX the rename swaps the file in one
    // step, so a reader sees either the old or the new one.
    fs::rename(tmp, path, ec);
    if (ec) {
        std::fprintf(stderr, "assetgen: cannot rename %s: %s\n", tmp.c_str(), ec.message().c_str());
        return false;
    }
    return true;
}

}  // namespace skyjoust
