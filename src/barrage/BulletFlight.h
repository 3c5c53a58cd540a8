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
class BulletFlight final : public eng::UpdateRun {
public:
    static BulletFlight& getInstance();

    // Takes the bullet up after everything scheduled so far; a bullet already flying keeps its place.
    void start(Bullet* bullet);
    void stop(Bullet* bullet);
    bool isFlying(const Bullet* bullet) const;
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
    };
    std::vector<Entry> entries_;
    size_t holes_ = 0;
    // The next entry of the running pass.
    size_t cursor_ = 0;
    bool inPass_ = false;
};

}  // namespace skyjoust
