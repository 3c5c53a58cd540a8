#pragma once

namespace skyjoust {

class TraceTarget;

// What the craft asks of the fight it flies in.
class PalyerPlaneDelegate {
public:
    virtual ~PalyerPlaneDelegate() = default;
    // The target a homing bullet without one takes: the first living enemy, or null when none lives.
    virtual TraceTarget* firstLivingEnemy() const = 0;
};

}  // namespace skyjoust
