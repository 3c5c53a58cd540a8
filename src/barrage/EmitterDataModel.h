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

    BARRAGE_PARAM_R(int32_t, BulletId, 0)
    BARRAGE_PARAM_R(int32_t, EmitterBeginFrame, 0)
    BARRAGE_PARAM_R(int32_t, EmitterEndFrame, 0)
    BARRAGE_PARAM_RR(float, EmitterSpeed, 0)
    BARRAGE_PARAM_RR(float, EmitterSpeedDirection, 0)
    BARRAGE_PARAM_RR(float, EmitterAcceleration, 0)
    BARRAGE_PARAM_RR(float, EmitterAccelerationDirection, 0)
    BARRAGE_PARAM_RR(float, EmitterRadius, 0)
    BARRAGE_PARAM_RR(float, EmitPointAngleOffset, 0)
    BARRAGE_PARAM_RR(int32_t, EmitPointCount, 1)
    BARRAGE_PARAM_RR(float, EmitAngleRange, 0)
    BARRAGE_PARAM_RR(float, EmitPeriod, 1.0f)
    BARRAGE_PARAM_RR(float, EmitAngleRotation, 0)
    BARRAGE_PARAM_RR(float, CoordinateXOffset, 1.0f)
    BARRAGE_PARAM_RR(float, CoordinateYOffset, 1.0f)
    BARRAGE_PARAM_R(bool, AimAtSelfPlane, false)

public:
    float getPositionX_r() const { return mPositionX_r; }
    void setPositionX_r(float x) { mPositionX_r = x; }
    float getPositionY_r() const { return mPositionY_r; }
    void setPositionY_r(float y) { mPositionY_r = y; }

    // Recorded values back into the live ones; the four motion values are drawn around their spreads.
    // Then the bullet part's reset.
    void resetData() override;
    void recordData() override;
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
    float mPositionX_r = 0;
    float mPositionY_r = 0;
};

}  // namespace skyjoust
