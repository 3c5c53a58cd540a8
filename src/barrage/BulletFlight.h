#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/scene/UpdateRun.h"

namespace skyjoust {

class Bullet;

// Every flying bullet, in order of starting, updated by one loop rather than one scheduler entry each. The
// scheduler runs the loop among its per-frame updates of priority 0, each bullet where its own entry would
// have stood: after the nodes scheduled before it started, before those scheduled after. A bullet started
// during a pass first flies in the next one; a paused bullet does not fly. Stopping a bullet leaves a gap
// (each bullet knows its slot) that is closed once gaps are half of the list and no pass is running, so a
// bullet removed in the pass, by anyone, is never touched again.
//
// A bullet whose frame is plain (no events, no attached effects, no black hole, force field or tracing, no
// acceleration) is flown from its entry alone once it has flown one frame the full way: the step its last
// frame moved by (the same numbers every frame until something changes), its age, frame counter, life and
// off-screen flag live here, and a frame only adds the step to the sprite's position. Whatever could change
// such a frame (a flight parameter, the position or rotation from outside, an effect, an event, a restart)
// first hands the age and counter back to the bullet, which flies the full way again.
class BulletFlight final : public eng::UpdateRun {
public:
    static BulletFlight& getInstance();

    // Takes the bullet up after everything scheduled so far; a bullet already flying keeps its place.
    void start(Bullet* bullet);
    void stop(Bullet* bullet);
    bool isFlying(const Bullet* bullet) const;
    // The age of a bullet flown from its entry.
    float getPlainAge(const Bullet* bullet) const;
    // Hands a bullet flown from its entry back to its full frame; nothing for any other.
    void leavePlainLane(Bullet* bullet);
    size_t size() const { return entries_.size() - holes_; }

    void beginUpdatePass() override;
    void runUpdatesBefore(uint64_t order, float dt) override;
    void endUpdatePass() override;

private:
    BulletFlight() = default;
    void compactIfSparse();

    struct Entry {
        Bullet* bullet;  // not retained: a bullet leaves the list before it goes; null once stopped
        uint64_t order;
        // The plain lane (valid while plain): the bullet's step per unit of time scale and its life.
        float stepX = 0, stepY = 0;
        float age = 0, life = 0;
        int32_t frameCounter = 0;
        bool plain = false;
        bool outScreenRemove = false;
    };
    // After a full frame whose next one would be plain: the bullet is flown from its entry from then on.
    static void enterPlainLane(Entry& entry);
    // One plain frame (the bullet may die in it: the entry may have moved after).
    static void flyPlain(Entry& entry, float timeScale, int32_t framesPerTick);
    std::vector<Entry> entries_;
    size_t holes_ = 0;
    // The next entry of the running pass.
    size_t cursor_ = 0;
    bool inPass_ = false;
};

}  // namespace skyjoust
