#include "src/barrage/EmitterDataModel.h"

#include "src/barrage/BarrageMath.h"
#include "src/barrage/JsonArray.h"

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

void EmitterDataModel::deserializeEmitterDataModel(const rapidjson::Value& value) {
    if (!value.IsArray()) return;
    const JsonArray a(value);
    const size_t n = a.size();
    if (n < 15) {
        // Too short for the fixed part: the emitter keeps its defaults, recorded so that a reset keeps them.
        EmitterDataModel::recordData();
        return;
    }
    a.readInt(0, mBulletId_r);
    a.readInt(1, mEmitterBeginFrame_r);
    a.readInt(2, mEmitterEndFrame_r);
    a.readNumber(3, mEmitterSpeed_r);
    a.readNumber(4, mEmitterSpeedDirection_r);
    a.readNumber(5, mEmitterAcceleration_r);
    a.readNumber(6, mEmitterAccelerationDirection_r);
    a.readNumber(7, mEmitterRadius_r);
    a.readNumber(8, mEmitPointAngleOffset_r);
    a.readInt(9, mEmitPointCount_r);
    a.readNumber(10, mEmitAngleRange_r);
    a.readNumber(11, mEmitPeriod_r);
    a.readNumber(12, mEmitAngleRotation_r);
    a.readNumber(13, mCoordinateXOffset_r);
    a.readNumber(14, mCoordinateYOffset_r);
    if (n >= 16) {
        a.readNumber(15, mEmitterSpeed_random);
        a.readNumber(16, mEmitterSpeedDirection_random);
        a.readNumber(17, mEmitterAcceleration_random);
        a.readNumber(18, mEmitterAccelerationDirection_random);
        a.readNumber(19, mEmitterRadius_random);
        a.readNumber(20, mEmitPointAngleOffset_random);
        a.readInt(21, mEmitPointCount_random);
        a.readNumber(22, mEmitAngleRange_random);
        a.readNumber(23, mEmitPeriod_random);
        a.readNumber(24, mEmitAngleRotation_random);
        a.readNumber(25, mCoordinateXOffset_random);
        a.readNumber(26, mCoordinateYOffset_random);
    }
    if (n >= 28) a.readFlag(27, mAimAtSelfPlane_r);
    EmitterDataModel::resetData();
}

}  // namespace skyjoust
