// Reads arbitrary text as a wave file: its paths, events, starting planes and every plane record.
#include <cstdint>
#include <string>

#include "engine/base/Log.h"
#include "src/waves/WaveFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (eng::setLogSink([](const std::string&) {}), true);
    (void)quiet;
    skyjoust::WaveFile wave;
    wave.parse(std::string(reinterpret_cast<const char*>(data), size));
    for (int id : wave.startPlanes()) wave.planeRecords(id);
    return 0;
}
