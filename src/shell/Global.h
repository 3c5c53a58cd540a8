#pragma once

#include <cstdint>

// Process-wide game switches. Only one so far: whether the optional particle effects (pick-ups, hit
// animations, item and point effects) are added.
class Global {
public:
    static Global* getInstance();
    // Tests start from a fresh record.
    static void destroyInstance();

    bool getShowParticles() const { return showParticles != 0; }
    void setShowParticles(bool on) { showParticles = on ? 1 : 0; }

    uint8_t showParticles = 1;

private:
    Global() = default;
};
