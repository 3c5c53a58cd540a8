#include "src/barrage/EmitterDataModel.h"

#include "src/barrage/BarrageMath.h"

namespace skyjoust {

void EmitterDataModel::resetData() {
    mBulletId = mBulletId_r;
    mEmitterBeginFrame = mEmitterBeginFrame_r;
    mEmitterEndFrame = mEmitterEndFrame_r;
    mEmitterSpeed = getRandom(mEmitterSpeed_r, mEmitterSpeed_random);
    mEmitterSpeedDirection = getRandom(mEmitterSpeedDirection_r, mEmitterSpeedDirection_random);
    mEmitterAcceleration = getRandom(mEmitterAcceleration_r, mEmitterAcceleration_random);
    mEmitterAccelerationDirection = getRandom(mEmitterAccelerationDirection_r, mEmitterAccelerationDirection_random);
    mEmitterRadius = mEmitterRadius_r;
    mEmitPointAngleOffset = mEmitPointAngleOffset_r;
    mEmitPointCount = mEmitPointCount_r;
    mEmitAngleRange = mEmitAngleRange_r;
    mEmitPeriod = mEmitPeriod_r;
    mEmitAngleRotation = mEmitAngleRotation_r;
    mCoordinateXOffset = mCoordinateXOffset_r;
    mCoordinateYOffset = mCoordinateYOffset_r;
    mAimAtSelfPlane = mAimAtSelfPlane_r;
    BulletDataModel::resetData();
}

void EmitterDataModel::recordData() {
    mBulletId_r = mBulletId;
    mEmitterBeginFrame_r = mEmitterBeginFrame;
    mEmitterEndFrame_r = mEmitterEndFrame;
    mEmitterSpeed_r = mEmitterSpeed;
    mEmitterSpeedDirection_r = mEmitterSpeedDirection;
    mEmitterAcceleration_r = mEmitterAcceleration;
    mEmitterAccelerationDirection_r = mEmitterAccelerationDirection;
    mEmitterRadius_r = mEmitterRadius;
    mEmitPointAngleOffset_r = mEmitPointAngleOffset;
    mEmitPointCount_r = mEmitPointCount;
    mEmitAngleRange_r = mEmitAngleRange;
    mEmitPeriod_r = mEmitPeriod;
    mEmitAngleRotation_r = mEmitAngleRotation;
    mCoordinateXOffset_r = mCoordinateXOffset;
    mCoordinateYOffset_r = mCoordinateYOffset;
    mAimAtSelfPlane_r = mAimAtSelfPlane;
    BulletDataModel::recordData();
}

void EmitterDataModel::copyEmitterPartFrom(const EmitterDataModel& m) {
    mBulletId = m.mBulletId;
    mEmitterBeginFrame = m.mEmitterBeginFrame;
    mEmitterEndFrame = m.mEmitterEndFrame;
    mEmitterSpeed = m.mEmitterSpeed;
    mEmitterSpeedDirection = m.mEmitterSpeedDirection;
    mEmitterAcceleration = m.mEmitterAcceleration;
    mEmitterAccelerationDirection = m.mEmitterAccelerationDirection;
    mEmitterRadius = m.mEmitterRadius;
    mEmitPointAngleOffset = m.mEmitPointAngleOffset;
    mEmitPointCount = m.mEmitPointCount;
    mEmitAngleRange = m.mEmitAngleRange;
    mEmitPeriod = m.mEmitPeriod;
    mEmitAngleRotation = m.mEmitAngleRotation;
    mCoordinateXOffset = m.mCoordinateXOffset;
    mCoordinateYOffset = m.mCoordinateYOffset;
    mAimAtSelfPlane = m.mAimAtSelfPlane;
    mEmitterSpeed_random = m.mEmitterSpeed_random;
    mEmitterSpeedDirection_random = m.mEmitterSpeedDirection_random;
    mEmitterAcceleration_random = m.mEmitterAcceleration_random;
    mEmitterAccelerationDirection_random = m.mEmitterAccelerationDirection_random;
    mEmitterRadius_random = m.mEmitterRadius_random;
    mEmitPointAngleOffset_random = m.mEmitPointAngleOffset_random;
    mEmitPointCount_random = m.mEmitPointCount_random;
    mEmitAngleRange_random = m.mEmitAngleRange_random;
    mEmitPeriod_random = m.mEmitPeriod_random;
    mEmitAngleRotation_random = m.mEmitAngleRotation_random;
    mCoordinateXOffset_random = m.mCoordinateXOffset_random;
    mCoordinateYOffset_random = m.mCoordinateYOffset_random;
}

void EmitterDataModel::setEmitterModel(const EmitterDataModel& m) {
    setBulletModel(m.copyBulletModel(true), true);
    copyEmitterPartFrom(m);
}

EmitterDataModel EmitterDataModel::copyEmitterModel() const {
    EmitterDataModel copy;
    copy.setEmitterModel(*this);
    return copy;
}

const eng::json::Layout<EmitterDataModel>& EmitterDataModel::fileLayout() {
    using eng::json::Kind;
#define CELL(i, kind, field) {{i, Kind::kind, #field}, JSON_FIELD(EmitterDataModel, r.m##field)}
    // The recorded values; then, from 16 elements on, the spreads; then, from 28 on, aiming.
    static const eng::json::Layout<EmitterDataModel> layout(
        {CELL(0, Int, BulletId_r), CELL(1, Int, EmitterBeginFrame_r), CELL(2, Int, EmitterEndFrame_r),
         CELL(3, Number, EmitterSpeed_r), CELL(4, Number, EmitterSpeedDirection_r),
         CELL(5, Number, EmitterAcceleration_r), CELL(6, Number, EmitterAccelerationDirection_r),
         CELL(7, Number, EmitterRadius_r), CELL(8, Number, EmitPointAngleOffset_r), CELL(9, Int, EmitPointCount_r),
         CELL(10, Number, EmitAngleRange_r), CELL(11, Number, EmitPeriod_r), CELL(12, Number, EmitAngleRotation_r),
         CELL(13, Number, CoordinateXOffset_r), CELL(14, Number, CoordinateYOffset_r),
         CELL(15, Number, EmitterSpeed_random), CELL(16, Number, EmitterSpeedDirection_random),
         CELL(17, Number, EmitterAcceleration_random), CELL(18, Number, EmitterAccelerationDirection_random),
         CELL(19, Number, EmitterRadius_random), CELL(20, Number, EmitPointAngleOffset_random),
         CELL(21, Int, EmitPointCount_random), CELL(22, Number, EmitAngleRange_random),
         CELL(23, Number, EmitPeriod_random), CELL(24, Number, EmitAngleRotation_random),
         CELL(25, Number, CoordinateXOffset_random), CELL(26, Number, CoordinateYOffset_random),
         CELL(27, Flag, AimAtSelfPlane_r)},
        15, true, {15, 27, 28});
#undef CELL
    return layout;
}

void EmitterDataModel::deserializeEmitterDataModel(const rapidjson::Value& value) {
    if (!value.IsArray()) return;
    if (!fileLayout().read(value, *this)) {
        // Too short for the fixed part: the emitter keeps its defaults, recorded so that a reset keeps them.
        EmitterDataModel::recordData();
        return;
    }
    EmitterDataModel::resetData();
}

}  // namespace skyjoust
