// Encodes mono samples as Ogg Vorbis with libvorbisenc. Fixed quality and a serial number taken from the
// file's name, so the same sound gives the same bytes on every build.
#pragma once

#include <string>
#include <vector>

namespace skyjoust {

class OggVorbis {
public:
    // samples in -1..1 at `rate` Hz; quality -0.1 .. 1 (libvorbis' VBR scale). Empty on failure.
    static std::vector<unsigned char> encode(const std::vector<float>& samples, int rate, float quality,
                                             const std::string& name);
};

}  // namespace skyjoust
