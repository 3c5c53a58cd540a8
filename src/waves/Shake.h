#pragma once

#include "engine/actions/Action.h"
#include "engine/base/Vec2.h"

namespace skyjoust {

// Jitters the target around where it stood at the start, by up to `strength` on each axis; puts it back
// when it stops.
class Shake : public eng::ActionInterval {
public:
    static Shake* create(float duration, float strength);
    Shake* clone() const override;
    Shake* reverse() const override;
    void startWithTarget(eng::Node* target) override;
    void update(float t) override;
    void stop() override;

protected:
    Shake() = default;

private:
    friend struct eng::Factory;
    bool init(float duration, float strength);

    float strength_ = 0;
    eng::Vec2 startPosition_;
};

}  // namespace skyjoust
