/*
 * Moves a playhead, counted in frames, through one movement and writes the resulting poses,
 * opacities and displays to the armature's bones. play() and playWithIndex() both go through
 * start(), which resets the state and shows frame 0 at once; update() then advances the playhead,
 * fires events and calls applyPose(). Callbacks may start or stop movements in the middle of an
 * update. Each such call changes generation_, the fire functions report the change by returning
 * false, and update() returns at once without touching the new state.
 */
#include "engine/armature/ArmatureAnimation.h"

#include <algorithm>
#include <cmath>

#include "engine/armature/Armature.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"

namespace eng {

namespace {

// The playhead is a float sum of frame steps; this much slack keeps a key on frame n on tick n.
constexpr float kEpsilon = 1e-3f;
// More wraps than this in one update (a huge dt on a short loop) are folded into one.
constexpr int kMaxWrapsPerUpdate = 64;

float lerp(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace

ArmatureAnimation* ArmatureAnimation::create(Armature* armature) {
    return Factory::create<ArmatureAnimation>(armature);
}

void ArmatureAnimation::play(const std::string& name, int loop) {
    const ArmatureData* data = armature_->getArmatureData();
    int index = data ? data->movementIndex(name) : -1;
    if (index < 0) {
        logOnce("armature " + armature_->getArmatureName() + ": no movement \"" + name + "\"");
        return;
    }
    start(index, loop);
}

void ArmatureAnimation::playWithIndex(int index, int loop) {
    const ArmatureData* data = armature_->getArmatureData();
    if (!data || index < 0 || index >= static_cast<int>(data->movements.size())) {
        logOnce("armature " + armature_->getArmatureName() + ": no movement " + std::to_string(index));
        return;
    }
    start(index, loop);
}

void ArmatureAnimation::start(int index, int loop) {
    const ArmatureData* data = armature_->getArmatureData();
    // This points into the data the armature holds, so it stays valid for as long as the armature
    // does.
    movement_ = &data->movements[static_cast<size_t>(index)];
    loop_ = loop < 0 ? movement_->loop : loop > 0;
    frame_ = 0;
    // Events fire when they lie after eventFrom_, so -1 lets those on frame 0 fire; starting at 0
    // would lose them.
    eventFrom_ = -1;
    paused_ = false;
    complete_ = false;
    // START waits for the next update(), so a callback set right after play() still receives it.
    startPending_ = true;
    ++generation_;
    // SIZE_MAX equals no key index, so the first applyPose() applies the display of the current
    // key on every timeline.
    lastKey_.assign(movement_->bones.size(), SIZE_MAX);
    // Bones the movement does not key rest in their setup pose.
    for (Bone* bone : armature_->getBones()) {
        bone->setPose(bone->getSetupPose());
        bone->setOpacity(255);
    }
    applyPose(0);
    armature_->updateBones();
}

// The bones keep the pose they have. The new generation makes an update() that is in the middle of
// a callback give up before it reads the null movement_.
void ArmatureAnimation::stop() {
    movement_ = nullptr;
    complete_ = false;
    startPending_ = false;
    ++generation_;
}

const std::string& ArmatureAnimation::getCurrentMovementID() const {
    static const std::string none;
    return movement_ ? movement_->name : none;
}

int ArmatureAnimation::getMovementCount() const {
    const ArmatureData* data = armature_->getArmatureData();
    return data ? static_cast<int>(data->movements.size()) : 0;
}

// The slack makes a playhead of 2.9995 count as frame 3.
int ArmatureAnimation::getCurrentFrameIndex() const { return static_cast<int>(frame_ + kEpsilon); }

bool ArmatureAnimation::fireMovementEvent(MovementEventType type) {
    if (!movementCallback_) return true;
    unsigned generation = generation_;
    std::string id = movement_->name;  // the callback may replace the movement
    // Calling a copy keeps the function alive even if it sets another callback while it runs.
    MovementEventCallback callback = movementCallback_;
    callback(armature_, type, id);
    return generation == generation_;
}

bool ArmatureAnimation::fireFrameEvents(float from, float to) {
    if (!frameCallback_) return true;
    unsigned generation = generation_;
    const MovementData* movement = movement_;
    for (const FrameEventData& event : movement->events) {
        float f = static_cast<float>(event.frame);
        // The window excludes its start and includes its end: from 3 to 5 fires frames 4 and 5, as
        // 3 has fired before. The same slack on both sides keeps an event from firing twice or
        // being missed between two updates.
        if (f <= from + kEpsilon || f > to + kEpsilon) continue;
        Bone* bone = event.bone >= 0 ? armature_->getBones().at(static_cast<size_t>(event.bone)) : nullptr;
        FrameEventCallback callback = frameCallback_;
        callback(bone, event.name, event.frame, static_cast<int>(to + kEpsilon));
        // After a restart the rest of the old movement's events are dropped.
        if (generation != generation_) return false;
    }
    return true;
}

void ArmatureAnimation::update(float dt) {
    if (!movement_ || paused_ || complete_) return;
    // A callback may release the armature that owns this object, and members are still read after
    // it returns.
    RefPtr<ArmatureAnimation> hold(this);
    if (startPending_) {
        startPending_ = false;
        if (!fireMovementEvent(MovementEventType::START)) return;
    }
    float length = static_cast<float>(movement_->length);
    float step = dt * armature_->getArmatureData()->frameRate * speedScale_;
    // A negative, infinite or NaN step counts as zero, so the playhead never runs backwards within
    // a pass.
    float to = frame_ + (std::isfinite(step) && step > 0 ? step : 0);

    // A movement of length 0 comes here even when it loops, because the wrapping below would never
    // end with nothing to subtract.
    if (!loop_ || length <= 0) {
        if (to + kEpsilon >= length) {
            if (!fireFrameEvents(eventFrom_, length)) return;
            frame_ = length;
            eventFrom_ = length;
            applyPose(length);
            complete_ = true;
            fireMovementEvent(MovementEventType::COMPLETE);
            return;
        }
    } else {
        int wraps = 0;
        // With length 10, a playhead at 9 and a step of 3, to is 12: events in (9, 10] fire, to
        // becomes 2, and eventFrom_ = -1 lets the final call fire frames 0 to 2.
        while (to + kEpsilon >= length) {
            if (!fireFrameEvents(eventFrom_, length)) return;
            to -= length;
            if (++wraps >= kMaxWrapsPerUpdate) to = std::fmod(std::max(to, 0.0f), length);
            eventFrom_ = -1;
            if (!fireMovementEvent(MovementEventType::LOOP_COMPLETE)) return;
        }
        // The slack can wrap slightly early, for example at 9.9995 of 10, which leaves a tiny
        // negative value.
        to = std::max(to, 0.0f);
    }
    if (!fireFrameEvents(eventFrom_, to)) return;
    frame_ = to;
    eventFrom_ = to;
    applyPose(to);
}

void ArmatureAnimation::applyPose(float frame) {
    const RefVector<Bone>& bones = armature_->getBones();
    for (size_t t = 0; t < movement_->bones.size(); ++t) {
        const MovementBoneData& timeline = movement_->bones[t];
        Bone* bone = bones.at(static_cast<size_t>(timeline.bone));
        if (!bone) continue;
        const std::vector<FrameData>& keys = timeline.frames;
        // Finds the last key that has been reached. Before the first key, key 0 applies; of
        // several keys on one frame the last wins.
        size_t k = 0;
        while (k + 1 < keys.size() && static_cast<float>(keys[k + 1].frame) <= frame + kEpsilon) ++k;
        const FrameData& key = keys[k];
        BonePose offset = key.pose;
        float opacity = static_cast<float>(key.opacity);
        // The slack above may pick a key just ahead of the playhead. Requiring frame to be past it
        // avoids a negative u.
        if (key.tween && k + 1 < keys.size() && frame > static_cast<float>(key.frame)) {
            const FrameData& next = keys[k + 1];
            float span = static_cast<float>(next.frame - key.frame);
            // Keys on frames 10 and 20 give u = 0.5 at frame 15. Rotation is interpolated as a
            // plain number, so 350 to 10 turns back through 180 rather than across 0.
            float u = span > 0 ? std::min((frame - static_cast<float>(key.frame)) / span, 1.0f) : 0;
            offset.x = lerp(key.pose.x, next.pose.x, u);
            offset.y = lerp(key.pose.y, next.pose.y, u);
            offset.scaleX = lerp(key.pose.scaleX, next.pose.scaleX, u);
            offset.scaleY = lerp(key.pose.scaleY, next.pose.scaleY, u);
            offset.rotation = lerp(key.pose.rotation, next.pose.rotation, u);
            opacity = lerp(opacity, static_cast<float>(next.opacity), u);
        }
        const BonePose& setup = bone->getSetupPose();
        bone->setPose({setup.x + offset.x, setup.y + offset.y, setup.scaleX * offset.scaleX,
                       setup.scaleY * offset.scaleY, setup.rotation + offset.rotation});
        bone->setOpacity(static_cast<uint8_t>(std::clamp(opacity, 0.0f, 255.0f)));
        // A key switches the display once, when it is reached; in between, others may change it.
        if (lastKey_[t] != k) {
            lastKey_[t] = k;
            // An index of -1 is passed on as a switch to no display; only kKeepDisplay leaves the
            // bone as it is.
            if (key.display != FrameData::kKeepDisplay) bone->changeDisplayWithIndex(key.display, false);
        }
    }
}

}  // namespace eng
