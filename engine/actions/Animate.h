#pragma once

#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"
#include "engine/resources/Animation.h"

namespace eng {

class Sprite;

// Plays a frame animation on a sprite: each frame is shown from the moment its share of the time begins.
// On a target that is no sprite it only takes its time.
class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    Animate* clone() const override;
    // The same frames backwards.
    Animate* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

    Animation* getAnimation() const { return animation_.get(); }
    // The index of the frame shown last, or -1 before the first.
    int getCurrentFrameIndex() const { return currentFrame_; }

protected:
    Animate() = default;
    friend struct Factory;
    bool init(Animation* animation);

private:
    RefPtr<Animation> animation_;
    RefPtr<SpriteFrame> originalFrame_;
    Sprite* sprite_ = nullptr;
    // Where the next frame starts is worked out as it comes (the delay units before it over the total), so
    // the thousands of icons that loop one shared animation keep no table of their own.
    size_t frameCount_ = 0;
    size_t nextFrame_ = 0;
    float unitsBeforeNext_ = 0;
    unsigned executedLoops_ = 0;
    int currentFrame_ = -1;
};

}  // namespace eng
