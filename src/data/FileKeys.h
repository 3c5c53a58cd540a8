#pragma once

#include <string>

#include "engine/resources/FileUtils.h"

namespace skyjoust {

// The launch settings that unlock the files the core reads and writes in the writable folder: the script
// signature and key, and the device identifier. The device key (identifier followed by the script key, of
// which the cipher uses the first 16 bytes) is only ever built in memory.
class FileKeys {
public:
    // The device identifier of the platform (eng::DeviceId); setting it overrides the machine's.
    static void setDeviceId(const std::string& id);
    static std::string getDeviceId();
    static void setScriptKey(std::string key);
    static const std::string& getScriptKey();
    static void setSignature(std::string signature);
    static const std::string& getSignature();
    // Forgets every key and identifier; tests start from here.
    static void reset();

    static std::string deviceKey();
    // The bytes of a save or player-info file: plain from the resource archive, else decrypted with the
    // script key (signature first) or the device key. Empty when nothing decrypts.
    static eng::Bytes readDecrypted(const std::string& path);
};

}  // namespace skyjoust
