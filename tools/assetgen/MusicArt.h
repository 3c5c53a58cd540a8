// The three music loops (menu, battle, boss), each exactly a whole number of bars of a whole number of samples;
// notes that ring past the end go on at the start, so each loop repeats without a seam.
#pragma once

#include "tools/assetgen/Synth.h"

namespace skyjoust {

class MusicArt {
public:
    static Synth::Samples menu();
    static Synth::Samples battle();
    static Synth::Samples boss();
};

}  // namespace skyjoust
