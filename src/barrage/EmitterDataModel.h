#pragma once

#include "engine/base/JsonLayout.h"
#include "src/barrage/BarrageParam.h"
#include "src/barrage/BulletDataModel.h"

namespace skyjoust {

// The parameters of one emitter. Its bullet part is the template of every bullet it fires.
class EmitterDataModel : public BulletDataModel {
public:
    EmitterDataModel() = default;
    EmitterDataModel(const EmitterDataModel&) = default;
    EmitterDataModel& operator=(const EmitterDataModel&) = default;

    BARRAGE_PARAM_R(int32_t, BulletId, bulletId, 0)
    BARRAGE_PARAM_R(int32_t, EmitterBeginFrame, emitterBeginFrame, 0)
    BARRAGE_PARAM_R(int32_t, EmitterEndFrame, emitterEndFrame, 0)
    BARRAGE_PARAM_RR(float, EmitterSpeed, emitterSpeed, 0)
    BARRAGE_PARAM_RR(float, EmitterSpeedDirection, emitterSpeedDirection, 0)
    BARRAGE_PARAM_RR(float, EmitterAcceleration, emitterAcceleration, 0)
    BARRAGE_PARAM_RR(float, EmitterAccelerationDirection, emitterAccelerationDirection, 0)
    BARRAGE_PARAM_RR(float, EmitterRadius, emitterRadius, 0)
    BARRAGE_PARAM_RR(float, EmitPointAngleOffset, emitPointAngleOffset, 0)
    BARRAGE_PARAM_RR(int32_t, EmitPointCount, emitPointCount, 1)
    BARRAGE_PARAM_RR(float, EmitAngleRange, emitAngleRange, 0)
    BARRAGE_PARAM_RR(float, EmitPeriod, emitPeriod, 1.0f)
    BARRAGE_PARAM_RR(float, EmitAngleRotation, emitAngleRotation, 0)
    BARRAGE_PARAM_RR(float, CoordinateXOffset, coordinateXOffset, 1.0f)
    BARRAGE_PARAM_RR(float, CoordinateYOffset, coordinateYOffset, 1.0f)
    BARRAGE_PARAM_R(bool, AimAtSelfPlane, aimAtSelfPlane, false)

public:
    float getPositionX_r() const { return positionX_r_; }
    void setPositionX_r(float x) { positionX_r_ = x; }
    float getPositionY_r() const { return positionY_r_; }
    void setPositionY_r(float y) { positionY_r_ = y; }

    // Recorded values back into the live ones; the four motion values are drawn around their spreads.
    // Then the bullet part's reset.
    void resetData();
    void recordData();
    // The bullet part from an exact copy of m's, then m's emitter values and spreads.
    void setEmitterModel(const EmitterDataModel& m);
    // A new record with this one's live values and spreads; its recorded values stay 0.
    EmitterDataModel copyEmitterModel() const;

    // Reads the emitter model layout of a pattern file into the recorded values and spreads.
    void deserializeEmitterDataModel(const rapidjson::Value& value);
    // "emitterDataModel": 15, 27 or 28 elements.
    static const eng::json::Layout<EmitterDataModel>& fileLayout();

private:
    void copyEmitterPartFrom(const EmitterDataModel& m);
    float positionX_r_ = 0;
    float positionY_r_ = 0;
};

}  // namespace skyjoust
