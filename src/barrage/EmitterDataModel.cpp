#include "src/barrage/EmitterDataModel.h"

#include "engine/base/JsonFields.h"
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

void EmitterDataModel::deserializeEmitterDataModel(const rapidjson::Value& value) {
    if (!value.IsArray()) return;
    const size_t n = (value.IsArray() ? value.Size() : 0u);
    if (n < 15) {
        // Too short for the fixed part: the emitter keeps its defaults, recorded so that a reset keeps them.
        EmitterDataModel::recordData();
        return;
    }
    eng::json::readInt(eng::json::at(value, 0), mBulletId_r);
    eng::json::readInt(eng::json::at(value, 1), mEmitterBeginFrame_r);
    eng::json::readInt(eng::json::at(value, 2), mEmitterEndFrame_r);
    eng::json::readNumber(eng::json::at(value, 3), mEmitterSpeed_r);
    eng::json::readNumber(eng::json::at(value, 4), mEmitterSpeedDirection_r);
    eng::json::readNumber(eng::json::at(value, 5), mEmitterAcceleration_r);
    eng::json::readNumber(eng::json::at(value, 6), mEmitterAccelerationDirection_r);
    eng::json::readNumber(eng::json::at(value, 7), mEmitterRadius_r);
    eng::json::readNumber(eng::json::at(value, 8), mEmitPointAngleOffset_r);
    eng::json::readInt(eng::json::at(value, 9), mEmitPointCount_r);
    eng::json::readNumber(eng::json::at(value, 10), mEmitAngleRange_r);
    eng::json::readNumber(eng::json::at(value, 11), mEmitPeriod_r);
    eng::json::readNumber(eng::json::at(value, 12), mEmitAngleRotation_r);
    eng::json::readNumber(eng::json::at(value, 13), mCoordinateXOffset_r);
    eng::json::readNumber(eng::json::at(value, 14), mCoordinateYOffset_r);
    if (n >= 16) {
        eng::json::readNumber(eng::json::at(value, 15), mEmitterSpeed_random);
        eng::json::readNumber(eng::json::at(value, 16), mEmitterSpeedDirection_random);
        eng::json::readNumber(eng::json::at(value, 17), mEmitterAcceleration_random);
        eng::json::readNumber(eng::json::at(value, 18), mEmitterAccelerationDirection_random);
        eng::json::readNumber(eng::json::at(value, 19), mEmitterRadius_random);
        eng::json::readNumber(eng::json::at(value, 20), mEmitPointAngleOffset_random);
        eng::json::readInt(eng::json::at(value, 21), mEmitPointCount_random);
        eng::json::readNumber(eng::json::at(value, 22), mEmitAngleRange_random);
        eng::json::readNumber(eng::json::at(value, 23), mEmitPeriod_random);
        eng::json::readNumber(eng::json::at(value, 24), mEmitAngleRotation_random);
        eng::json::readNumber(eng::json::at(value, 25), mCoordinateXOffset_random);
        eng::json::readNumber(eng::json::at(value, 26), mCoordinateYOffset_random);
    }
    if (n >= 28) eng::json::readFlag(eng::json::at(value, 27), mAimAtSelfPlane_r);
    EmitterDataModel::resetData();
}

}  // namespace skyjoust
