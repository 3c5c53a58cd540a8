#pragma once

#include <cstdint>

namespace eng {

// Many objects updated by one loop of their own rather than one scheduler entry each, yet in the order of
// their scheduling among the scheduler's per-frame updates of priority 0: each member takes its place with
// Scheduler::takeUpdateOrder() when it starts, as a scheduled node takes its place in the update list.
class UpdateRun {
public:
    virtual ~UpdateRun() = default;
    // A scheduler pass begins: no member has been updated in it yet.
    virtual void beginUpdatePass() = 0;
    // Updates, in order, the members not yet updated in this pass whose order numbers are below `order`.
    virtual void runUpdatesBefore(uint64_t order, float dt) = 0;
    virtual void endUpdatePass() = 0;
};

}  // namespace eng
