#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/Size.h"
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
// A bullet whose frame is plain (no events, no attached effects, no black hole, force field or target to
// trace, no acceleration) is flown from its entry alone once it has flown one frame the full way: the step its last
// frame moved by (the same numbers every frame until something changes), its age, frame counter, life and
// off-screen flag live here, and a frame only adds the step to the sprite's position. Whatever could change
// such a frame (a flight parameter, the position or rotation from outside, an effect, an event, a restart)
// first hands the age and counter back to the bullet, which flies the full way again.
//
// An accelerating bullet in the same state turns instead: its velocity is kept here as a screen vector, in
// double precision, and a frame adds the acceleration to it. The speed is its length and the direction turns
// by the angle between the last velocity and the new one (the arc tangent of a small angle, from its series,
// to the float's precision the direction keeps); the step is the velocity times the ratios. No sine or cosine per frame. The speed and direction are kept
// here too, and written into the bullet's model when anyone reads them there (a frame touches only the
// entry, the position and the rotation). A braked flight whose new velocity
// would point more than a quarter turn back flies that frame the full way (the model turns it the short way
// round instead), as does one whose speed is not above zero. This is not the full frame's arithmetic, and
// need not be: the full frame keeps the speed and direction in the model's floats and rounds them every
// frame, the turning lane keeps the unrounded velocity; over the shipped patterns' flights a bullet turned
// here stands about a thousandth of a unit at most from where the full frame would put it, not on the same
// bit. Which lane a bullet flies is decided by what it holds, the same for every run, so a run is as
// repeatable either way.
//
// A bullet with events flies the same lanes while its events can do nothing: while each waits on its age
// (no other condition) or is over for good. The entry flies it up to the age at which the first of them may
// act, and hands it back there: that frame, and every one its events run in, is flown the full way.
class BulletFlight final : public eng::UpdateRun {
public:
    static BulletFlight& getInstance();

    // Takes the bullet up after everything scheduled so far; a bullet already flying keeps its place.
    void start(Bullet* bullet);
    void stop(Bullet* bullet);
    bool isFlying(const Bullet* bullet) const;
    // Whether the bullet's next frame is flown from its entry (plain or turning) rather than the full way.
    bool isFlownFromEntry(const Bullet* bullet) const;
    // The age of a bullet flown from its entry.
    float getPlainAge(const Bullet* bullet) const;
    // Hands a bullet flown from its entry back to its full frame; nothing for any other.
    void leavePlainLane(Bullet* bullet);
    // Writes a turning bullet's present speed and direction into its model; it flies on from its entry.
    void writeBack(Bullet* bullet) const;
    size_t size() const { return entries_.size() - holes_; }

    void beginUpdatePass() override;
    void runUpdatesBefore(uint64_t order, float dt) override;
    void endUpdatePass() override;

private:
    BulletFlight() = default;
    void compactIfSparse();

    enum class Lane : uint8_t { FULL, PLAIN, TURNING };
    struct Entry {
        Bullet* bullet = nullptr;  // not retained: a bullet leaves the list before it goes; null once stopped
        uint64_t order = 0;
        // Flown from the entry: the plain lane's step per unit of time scale, or the turning lane's slot in
        // turning_ in place of its x.
        union {
            float stepX = 0;
            uint32_t turning;
        };
        // The plain lane's step y, or the turning lane's flight direction.
        union {
            float stepY = 0;
            float direction;
        };
        // The age flown to: the end of life, or when the bullet's events may act again (wakes).
        float age = 0, until = 0;
        int32_t frameCounter = 0;
        Lane lane = Lane::FULL;
        bool wakes : 1 = false;
        bool outScreenRemove : 1 = false;
        // The turning lane's: whether the picture faces the flight, and turned by an offset of the bullet's
        // own (which stays while the bullet is flown from here: its setter hands the bullet back).
        bool turnsPicture : 1 = false;
        bool turnsPictureOffset : 1 = false;
    };
    // The rest of what a turning bullet's frame needs: its velocity (units per frame, before the ratios) and
    // its acceleration, both screen vectors, and the ratios.
    struct Turning {
        double vx, vy;
        double ax, ay;
        float xRatio, yRatio;
    };
    // After a full frame whose next one may be flown from the entry: the bullet is, from then on.
    void enterLane(Entry& entry);
    // One plain frame (the bullet may die in it: the entry may have moved after).
    void flyPlain(Entry& entry, float timeScale, int32_t framesPerTick);
    // One turning frame, or false (the bullet handed back) when this frame must be flown the full way.
    bool flyTurning(Entry& entry, float timeScale, int32_t framesPerTick);
    // The end of a frame flown from the entry: the frame counter, the age, the end of life or of the flight
    // area (the bullet may die here), or its events' turn again (it is handed back).
    void countLife(Entry& entry, int32_t framesPerTick);
    // Moves the sprite by the frame's step, as its own frame would.
    static void move(Bullet* bullet, float dx, float dy);
    std::vector<Entry> entries_;
    std::vector<Turning> turning_;
    std::vector<uint32_t> freeTurning_;
    size_t holes_ = 0;
    // The next entry of the running pass.
    size_t cursor_ = 0;
    // The running pass's window, whose flight area ends a bullet that leaves it.
    const eng::Size* window_ = nullptr;
    bool inPass_ = false;
};

}  // namespace skyjoust
