// Reads arbitrary text as a bullet-kind description and resolves every kind.
#include <cstdint>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "src/barrage/BulletShowInfoLib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (eng::setLogSink([](const std::string&) {}), true);
    (void)quiet;
    skyjoust::BulletShowInfoLib* library =
        skyjoust::BulletShowInfoLib::creat(std::string(reinterpret_cast<const char*>(data), size));
    // The bound is inclusive on purpose: with 3 kinds the indexes run from 0 to 3, and the last
    // one tests a look-up past the end.
    for (size_t i = 0; i <= library->getBulletShowInfoCount(); ++i) {
        skyjoust::BulletShowInfo* info = library->getBulletShowInfoByIndex(static_cast<int32_t>(i));
        if (!info) continue;
        const std::string frame = info->frameName(1);
        // A kind found by index must also be found by its own name. Only null fails, so kinds
        // sharing a name still pass.
        if (library->getBulletShowInfoByName(info->getBulletName()) == nullptr) __builtin_trap();
        (void)frame;
    }
    eng::AutoreleasePool::getInstance().clear();  // no frame loop drains it here
    return 0;
}
