// Mounts arbitrary bytes as the resource archive and reads every entry through the file reader.
#include <cstdint>

#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/ZipArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (eng::setLogSink([](const std::string&) {}), true);
    (void)quiet;
    eng::FileUtils& files = eng::FileUtils::getInstance();
    files.mountArchive(eng::Bytes(data, data + size));

    eng::ZipArchive archive;
    // This second copy supplies the entry names; the file reader then looks up the same names in
    // its mounted one.
    archive.open(eng::Bytes(data, data + size));
    for (const auto& name : archive.entryNames()) {
        eng::Bytes out;
        archive.read(name, out);
        // A trap makes the fuzzer report any entry that unpacks past the limit.
        if (out.size() > eng::ZipArchive::kMaxEntrySize) __builtin_trap();
        files.getDataFromFile(name);
        files.getDecryptedData(name, "vextoni", "qel.vind", "device");
    }
    // The file reader is shared, so the next input must not find this archive mounted.
    files.unmountArchive();
    return 0;
}
