#pragma once

#include <cstdint>

namespace skyjoust {

// Process-wide game switches. Only one so far: whether the optional particle effects (pick-ups, hit
// animations, item and point effects) are added.
class Global {
public:
    static Global* getInstance();
    // Tests start from a fresh record.
    static void destroyInstance();

    bool getShowParticles() const { return showParticles_ != 0; }
    void setShowParticles(bool on) { showParticles_ = on ? 1 : 0; }

private:
    Global() = default;

    uint8_t showParticles_ = 1;  // one byte, on from the start
};

}  // namespace skyjoust
