// Reads arbitrary bytes as the save file, then plays a few bag operations that save it again: no save may
// crash the reader or make it read out of bounds, and a bag that read writes back to text that reads the
// same. The first byte's low bit picks a save that decrypts (the rest encrypted with the device key) or raw
// bytes.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/crypto/Xxtea.h"
#include "engine/resources/FileUtils.h"
#include "src/data/BagInfoLogic.h"
#include "src/data/FileKeys.h"

using namespace skyjoust;

namespace {

std::filesystem::path root;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    root = std::filesystem::temp_directory_path() / ("fuzz_bag." + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "writable");
    eng::FileUtils::getInstance().setAssetRoot((root / "assets").string());
    eng::FileUtils::getInstance().setWritablePath((root / "writable").string());
    FileKeys::setDeviceId("fuzz-device");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    std::filesystem::remove_all(root / "writable");
    std::filesystem::create_directories(root / "writable");
    eng::Bytes save(data + 1, data + size);
    if (data[0] & 1) save = eng::xxteaEncrypt(save, FileKeys::deviceKey());
    std::ofstream(root / "writable" / BagInfoLogic::SAVE_FILE, std::ios::binary)
        .write(reinterpret_cast<const char*>(save.data()), static_cast<std::streamsize>(save.size()));

    BagInfoLogic::destroyInstance();
    BagInfoLogic& bag = BagInfoLogic::getInstance();
    std::string written = bag.writeBagJson();
    if (!bag.readBagJson(written) || bag.writeBagJson() != written) std::abort();

    int first = bag.bagInfos.empty() ? 301 : bag.bagInfos.begin()->first;
    volatile int sink = bag.getLoadingID(BagInfoLogic::TYPE_DRAGON) + bag.getLoadingID(BagInfoLogic::TYPE_LEFT_PARTNER) +
                        bag.getBestID(BagInfoLogic::TYPE_DRAGON) + bag.getBestID(BagInfoLogic::TYPE_RIGHT_PARTNER);
    bag.setLoadingPartnerPlane(first, 2);
    sink = sink + bag.setTrialRemainTimes(first);
    (void)sink;
    return 0;
}
