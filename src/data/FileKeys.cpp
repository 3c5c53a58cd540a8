/*
 * Keeps the launch settings in one process-wide record and hands them to the file reader. The
 * record starts empty, so the setters must run before an encrypted file is read. The device
 * identifier is held by eng::DeviceId instead.
 */
#include "src/data/FileKeys.h"

#include "engine/platform/DeviceId.h"

namespace skyjoust {

namespace {

// No key is built in: the launch sets both from the shipped configuration (or --script-key).
struct Keys {
    std::string scriptKey;
    std::string signature;
};

Keys& keys() {
    static Keys k;
    return k;
}

}  // namespace

void FileKeys::setDeviceId(const std::string& id) { eng::DeviceId::set(id); }
std::string FileKeys::getDeviceId() { return eng::DeviceId::get(); }
void FileKeys::setScriptKey(std::string key) { keys().scriptKey = std::move(key); }
const std::string& FileKeys::getScriptKey() { return keys().scriptKey; }
void FileKeys::setSignature(std::string signature) { keys().signature = std::move(signature); }
const std::string& FileKeys::getSignature() { return keys().signature; }
void FileKeys::reset() {
    keys() = Keys{};
    eng::DeviceId::reset();
}

// Joined anew at each call, identifier first, so a change to either part counts from the next
// read.
std::string FileKeys::deviceKey() { return getDeviceId() + keys().scriptKey; }

eng::Bytes FileKeys::readDecrypted(const std::string& path) {
    return eng::FileUtils::getInstance().getDecryptedData(path, keys().signature, keys().scriptKey, deviceKey());
}

}  // namespace skyjoust
