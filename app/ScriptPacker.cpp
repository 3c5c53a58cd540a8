#include "app/ScriptPacker.h"

#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/crypto/Xxtea.h"
#include "engine/resources/FileUtils.h"

namespace fs = std::filesystem;

namespace skyjoust {

namespace {
// 1980-01-01, the first day a zip entry can carry.
constexpr zip_uint16_t kFirstDosDay = (1 << 5) | 1;
}  // namespace

int packScripts(const std::string& folder, const std::string& archivePath, const std::string& key,
                const std::string& signature) {
    std::error_code error;
    if (!fs::is_directory(folder, error)) {
        std::fprintf(stderr, "pack-scripts: %s is not a folder\n", folder.c_str());
        return 1;
    }
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder, error))
        if (entry.is_regular_file() && entry.path().extension() == ".lua") files.push_back(entry.path());
    std::sort(files.begin(), files.end());

    // libzip reads the entry buffers when the archive is closed: they live until then.
    std::vector<std::vector<uint8_t>> sealed;
    sealed.reserve(files.size());
    fs::create_directories(fs::path(archivePath).parent_path(), error);
    // libzip writes a file of its own: it is built in the temporary folder, then put in place whole (a regular
    // file is replaced by a rename, so several build folders may pack at once; a device is written in place).
    std::string temporary = (fs::temp_directory_path(error) / ("skyjoust-scripts-" + std::to_string(::getpid()))).string();
    int zipError = 0;
    zip_t* archive = zip_open(temporary.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &zipError);
    if (!archive) {
        std::fprintf(stderr, "pack-scripts: cannot write %s\n", temporary.c_str());
        return 1;
    }
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::vector<uint8_t> plain{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::vector<uint8_t> bytes(signature.begin(), signature.end());
        std::vector<uint8_t> cipher = eng::xxteaEncrypt(plain, key);
        bytes.insert(bytes.end(), cipher.begin(), cipher.end());
        sealed.push_back(std::move(bytes));
        std::string name = fs::relative(file, folder).generic_string();
        zip_source_t* source = zip_source_buffer(archive, sealed.back().data(), sealed.back().size(), 0);
        zip_int64_t index = source ? zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE) : -1;
        if (index < 0) {
            if (source) zip_source_free(source);
            std::fprintf(stderr, "pack-scripts: cannot add %s (%s)\n", name.c_str(), zip_strerror(archive));
            zip_discard(archive);
            return 1;
        }
        zip_file_set_dostime(archive, zip_uint64_t(index), 0, kFirstDosDay, 0);
    }
    if (zip_close(archive) != 0) {
        std::fprintf(stderr, "pack-scripts: cannot write %s (%s)\n", temporary.c_str(), zip_strerror(archive));
        zip_discard(archive);
        return 1;
    }
    std::ifstream packed(temporary, std::ios::binary);
    eng::Bytes bytes{std::istreambuf_iterator<char>(packed), std::istreambuf_iterator<char>()};
    packed.close();
    fs::remove(temporary, error);
    if (bytes.empty() || !eng::FileUtils::writeFile(archivePath, bytes)) {
        std::fprintf(stderr, "pack-scripts: cannot write %s\n", archivePath.c_str());
        return 1;
    }
    std::printf("pack-scripts: %zu scripts into %s\n", files.size(), archivePath.c_str());
    return 0;
}

}  // namespace skyjoust
