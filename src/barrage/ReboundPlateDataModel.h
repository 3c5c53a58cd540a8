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

    BARRAGE_PARAM(int32_t, ReboundPlateBeginFrame, reboundPlateBeginFrame, 0)
    BARRAGE_PARAM(int32_t, ReboundPlateEndFrame, reboundPlateEndFrame, 0)
    BARRAGE_PARAM(float, ReboundPlateSpeed, reboundPlateSpeed, 0)
    BARRAGE_PARAM(float, ReboundPlateSpeedDirection, reboundPlateSpeedDirection, 0)
    BARRAGE_PARAM(float, ReboundPlateAcceleration, reboundPlateAcceleration, 0)
    BARRAGE_PARAM(float, ReboundPlateAccelerationDirection, reboundPlateAccelerationDirection, 0)
    BARRAGE_PARAM(int32_t, ReboundPlateLength, reboundPlateLength, 0)
    BARRAGE_PARAM(int32_t, ReboundPlateAngle, reboundPlateAngle, 0)
    BARRAGE_PARAM(int32_t, ReboundPlateReboundCount, reboundPlateReboundCount, 0)

public:
    // "reboundPlateDataModel": 9 elements.
    static const eng::json::Layout<ReboundPlateDataModel>& fileLayout();
};

}  // namespace skyjoust
