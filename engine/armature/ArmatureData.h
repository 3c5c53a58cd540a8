#pragma once

#include <string>
#include <vector>

#include "engine/base/Size.h"
#include "engine/base/Vec2.h"

namespace eng {

// A bone's local pose: position in its parent's space, scale, rotation in clockwise degrees.
struct BonePose {
    float x = 0, y = 0;
    float scaleX = 1, scaleY = 1;
    float rotation = 0;
};

// What a bone can show: a sprite frame, or another armature by name.
struct DisplayData {
    enum class Type { SPRITE, ARMATURE };
    Type type = Type::SPRITE;
    std::string name;
    BonePose offset;  // the display's place on its bone
};

struct BoneData {
    std::string name;
    int parent = -1;  // index into ArmatureData::bones; always before this bone
    BonePose setup;
    int z = 0;
    int display = 0;  // shown at creation; -1 for none
    std::vector<DisplayData> displays;
};

// One key of a bone's timeline. Position and rotation add to the setup pose, scale multiplies it.
struct FrameData {
    static constexpr int kKeepDisplay = -2;
    int frame = 0;
    BonePose pose;
    int opacity = 255;
    int display = kKeepDisplay;  // switch the bone's display when this key is reached
    bool tween = true;           // interpolate towards the next key
};

struct MovementBoneData {
    int bone = -1;  // index into ArmatureData::bones
    std::vector<FrameData> frames;  // sorted by frame
};

struct FrameEventData {
    int frame = 0;
    std::string name;
    int bone = -1;  // the bone the event belongs to, or -1
};

struct MovementData {
    std::string name;
    int length = 0;  // in frames
    bool loop = true;
    std::vector<MovementBoneData> bones;
    std::vector<FrameEventData> events;  // sorted by frame
};

struct ArmatureData {
    std::string name;
    Size contentSize;
    Vec2 anchor{0.5f, 0.5f};
    float frameRate = 60;
    std::vector<BoneData> bones;
    std::vector<MovementData> movements;

    int boneIndex(const std::string& boneName) const;
    int movementIndex(const std::string& movementName) const;
};

}  // namespace eng
