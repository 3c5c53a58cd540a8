#pragma once

#include <cstdint>

#include "engine/base/JsonLayout.h"
#include "src/barrage/BarrageParam.h"

namespace skyjoust {

// One rebound plate: a still segment from its position along its angle. Only length, angle and rebound
// count shape its behaviour; the frames and motion values are kept as the file gives them.
class ReboundPlateDataModel {
public:
    virtual ~ReboundPlateDataModel() = default;

    BARRAGE_PARAM(int32_t, ReboundPlateBeginFrame, 0)
    BARRAGE_PARAM(int32_t, ReboundPlateEndFrame, 0)
    BARRAGE_PARAM(float, ReboundPlateSpeed, 0)
    BARRAGE_PARAM(float, ReboundPlateSpeedDirection, 0)
    BARRAGE_PARAM(float, ReboundPlateAcceleration, 0)
    BARRAGE_PARAM(float, ReboundPlateAccelerationDirection, 0)
    BARRAGE_PARAM(int32_t, ReboundPlateLength, 0)
    BARRAGE_PARAM(int32_t, ReboundPlateAngle, 0)
    BARRAGE_PARAM(int32_t, ReboundPlateReboundCount, 0)

public:
    // "reboundPlateDataModel": 9 elements.
    static const eng::json::Layout<ReboundPlateDataModel>& fileLayout();
};

}  // namespace skyjoust
