#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/armature/ArmatureData.h"
#include "engine/base/Ref.h"

namespace eng {

class Armature;
class Bone;

enum class MovementEventType { START, COMPLETE, LOOP_COMPLETE };

// Plays an armature's movements: a playhead in frames runs at the file's frame rate, bones take the
// pose of their key frames (interpolated), and frame events fire as the playhead passes them.
class ArmatureAnimation : public Ref {
public:
    using MovementEventCallback = std::function<void(Armature*, MovementEventType, const std::string& movementID)>;
    using FrameEventCallback =
        std::function<void(Bone*, const std::string& eventName, int originFrameIndex, int currentFrameIndex)>;

    static ArmatureAnimation* create(Armature* armature);

    // loop: -1 as the movement says, 0 once, 1 forever. An unknown name or index changes nothing.
    void play(const std::string& name, int loop = -1);
    void playWithIndex(int index, int loop = -1);
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    void stop();
    bool isPlaying() const { return movement_ && !paused_ && !complete_; }
    bool isPaused() const { return paused_; }
    bool isComplete() const { return complete_; }

    const std::string& getCurrentMovementID() const;
    int getMovementCount() const;
    int getCurrentFrameIndex() const;
    float getSpeedScale() const { return speedScale_; }
    void setSpeedScale(float scale) { speedScale_ = scale; }

    void setMovementEventCallFunc(MovementEventCallback callback) { movementCallback_ = std::move(callback); }
    void setFrameEventCallFunc(FrameEventCallback callback) { frameCallback_ = std::move(callback); }

    // Advances the playhead by dt seconds and poses the bones. The armature calls it every frame.
    void update(float dt);

private:
    friend struct Factory;
    ArmatureAnimation() = default;
    bool init(Armature* armature) {
        armature_ = armature;
        return true;
    }
    void start(int index, int loop);
    // Fires the events in (from, to]; false when a callback started another movement.
    bool fireFrameEvents(float from, float to);
    bool fireMovementEvent(MovementEventType type);
    void applyPose(float frame);

    Armature* armature_ = nullptr;  // owns this
    const MovementData* movement_ = nullptr;
    float frame_ = 0;
    float eventFrom_ = -1;  // events after this frame fire on the next update
    std::vector<size_t> lastKey_;  // per timeline of the movement: the key whose display was applied
    float speedScale_ = 1;
    bool loop_ = false;
    bool paused_ = false;
    bool complete_ = false;
    bool startPending_ = false;
    unsigned generation_ = 0;  // bumped by every play, so callbacks that restart are noticed
    MovementEventCallback movementCallback_;
    FrameEventCallback frameCallback_;
};

}  // namespace eng
