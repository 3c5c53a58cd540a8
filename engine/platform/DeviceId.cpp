/*
 * Finds the device id by trying sources in turn until one gives a non-empty string, which is then
 * held in file-level state that the static methods share. The setting is checked first and never
 * copied into that state, so clearing it brings back the answer found before. An id read from a
 * file must pass the same cleaning, and one that fails it counts as absent.
 */
#include "engine/platform/DeviceId.h"

#include "engine/base/Random.h"
#include "engine/resources/FileUtils.h"

namespace eng {

namespace {

constexpr const char* kDefaultMachineIdPath = "/etc/machine-id";
constexpr const char* kKeptFileName = "device-id";

std::string setting;
std::string remembered;
std::string machineIdPath = kDefaultMachineIdPath;

// The first line without surrounding blanks; empty when it holds anything but printable ASCII.
std::string cleaned(const std::string& text) {
    std::string line = text.substr(0, text.find('\n'));
    size_t begin = line.find_first_not_of(" \t\r");
    if (begin == std::string::npos) return {};
    line = line.substr(begin, line.find_last_not_of(" \t\r") - begin + 1);
    for (char c : line) {
        // The range starts above the space, so "ab cd" is refused whole rather than cut to "ab".
        if (c < 0x21 || c > 0x7e) return {};
    }
    return line;
}

std::string madeUp() {
    static const char digits[] = "0123456789abcdef";
    std::string id;
    while (id.size() < 32) {
        // Each draw gives four digits from its low 16 bits, lowest first: 0x1234abcd adds "dcba",
        // and eight draws fill the 32.
        int32_t r = random31();
        for (int i = 0; i < 4; ++i) id += digits[(r >> (4 * i)) & 15];
    }
    return id;
}

}  // namespace

std::string DeviceId::get() {
    if (!setting.empty()) return setting;
    if (!remembered.empty()) return remembered;
    FileUtils& files = FileUtils::getInstance();
    remembered = cleaned(files.getStringFromFile(machineIdPath));
    if (!remembered.empty()) return remembered;
    std::string kept = files.getWritablePath() + kKeptFileName;
    remembered = cleaned(files.getStringFromFile(kept));
    if (!remembered.empty()) return remembered;
    remembered = madeUp();
    std::string line = remembered + "\n";
    FileUtils::writeFile(kept, Bytes(line.begin(), line.end()));
    return remembered;
}

void DeviceId::set(const std::string& id) { setting = id; }

void DeviceId::setMachineIdPath(const std::string& path) {
    machineIdPath = path;
    // Without this, get() would return the old answer and not read the new path.
    remembered.clear();
}

void DeviceId::reset() {
    setting.clear();
    remembered.clear();
    machineIdPath = kDefaultMachineIdPath;
}

}  // namespace eng
