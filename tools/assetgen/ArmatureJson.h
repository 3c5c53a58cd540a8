// Writes an effect armature file: the frames it shows go into a sheet beside it, its bones and movements into
// the JSON the engine reads (README: "Armature format"). Effects are frame strips and tweens of a few bones.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tools/assetgen/Sheet.h"

namespace skyjoust {

class ArmatureJson {
public:
    // A bone's pose at a key: position and rotation add to the setup pose, scale multiplies it; display -1 keeps
    // what is shown; `hold` keeps the pose until the next key instead of moving towards it.
    struct Pose {
        float x = 0, y = 0, rotation = 0, scale = 1, opacity = 255;
        int display = -1;
        bool hold = false;
    };
    using Track = std::function<Pose(int frame)>;

    // name: the armature's (and the file's) name; size: its content box around the skeleton's origin.
    ArmatureJson(std::string name, int width, int height);

    // Adds a frame to the armature's sheet; returns its frame name ("<armature>_<frame>.png").
    std::string frame(const std::string& frame, Canvas picture);
    // A bone showing the given frames (display 0 first, -1: none shown until a key says so).
    void bone(const std::string& name, const std::vector<std::string>& frames, float x = 0, float y = 0, int z = 0,
              int display = 0, float scale = 1);
    // A movement; tracks are added to it until the next movement starts.
    void movement(const std::string& name, int length, bool loop);
    // Keys of a bone at frames from, from + step, ... and at `to`, each the pose `track` gives for its frame.
    void track(const std::string& bone, int from, int to, int step, const Track& track);

    // Writes "<folder>/<name>.ExportJson" with its sheet "<folder>/<name>.png/.plist".
    bool write(const std::string& folder);

private:
    struct Bone {
        std::string name;
        std::vector<std::string> frames;
        float x, y, scale;
        int z, display;
    };
    struct BoneKeys {
        std::string bone;
        std::vector<std::pair<int, Pose>> keys;
    };
    struct Movement {
        std::string name;
        int length;
        bool loop;
        std::vector<BoneKeys> bones;
    };

    std::string name_;
    int width_, height_;
    Sheet sheet_{1024};
    std::vector<Bone> bones_;
    std::vector<Movement> movements_;
};

}  // namespace skyjoust
