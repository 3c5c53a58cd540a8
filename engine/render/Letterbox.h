#pragma once

#include <algorithm>

#include "engine/base/Rect.h"
#include "engine/base/Size.h"

namespace eng {

// Where the design space sits in a frame of pixels: as large as fits at its own aspect ratio, centred,
// with bars on the two sides that are left over. Pixels, origin top-left.
inline Rect letterbox(const Size& frame, const Size& design) {
    if (design.width <= 0 || design.height <= 0 || frame.width <= 0 || frame.height <= 0)
        return Rect(0, 0, frame.width, frame.height);
    float scale = std::min(frame.width / design.width, frame.height / design.height);
    float w = design.width * scale, h = design.height * scale;
    return Rect((frame.width - w) / 2, (frame.height - h) / 2, w, h);
}

}  // namespace eng
