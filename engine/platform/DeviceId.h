#pragma once

#include <string>

namespace eng {

// The device's unique identifier string (part of the save file's key). In order: the setting
// (`--device-id`), else the machine's /etc/machine-id, else an id made up once and kept in the writable
// folder as "device-id". The answer is remembered for the run.
class DeviceId {
public:
    static std::string get();
    // The setting; empty clears it.
    static void set(const std::string& id);
    // Where the machine's identifier is read (tests point it elsewhere).
    static void setMachineIdPath(const std::string& path);
    // Forgets the setting and the remembered answer.
    static void reset();
};

}  // namespace eng
