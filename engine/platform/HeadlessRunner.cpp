/*
 * Steps the Director by a fixed time, asking whether it still animates before each frame, so one
 * already stopped gives 0.
 */
#include "engine/platform/HeadlessRunner.h"

#include "engine/scene/Director.h"

namespace eng {

uint64_t HeadlessRunner::run(uint64_t frames, const std::function<void(uint64_t)>& beforeFrame) {
    Director& director = Director::getInstance();
    uint64_t frame = 0;
    for (; frame < frames && director.isAnimating(); ++frame) {
        if (beforeFrame) beforeFrame(frame);
        director.mainLoop(kFrameSeconds);
    }
    return frame;
}

}  // namespace eng
