// The particle effects (README: "Particles"): their textures and property lists. Bursts are short systems
// the game removes after their time; streams are endless and follow what carries them.
#pragma once

namespace skyjoust {

class ParticleArt {
public:
    static bool writeAll();
};

}  // namespace skyjoust
