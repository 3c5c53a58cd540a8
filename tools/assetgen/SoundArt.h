// The game's sounds: the effects and the three music loops, synthesised and written as Ogg Vorbis to
// res/sound/android/<name>.ogg, with res/sound/.gitignore listing them (they are built, not committed).
#pragma once

namespace skyjoust {

class SoundArt {
public:
    static bool writeAll();
};

}  // namespace skyjoust
