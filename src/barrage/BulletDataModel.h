#pragma once

#include <cstdint>
#include <string>

#include <rapidjson/document.h>

#include "src/barrage/BarrageParam.h"

namespace skyjoust {

// The parameters of one bullet, or the template of the bullets an emitter fires.
// Angles are clockwise degrees (0 right, 90 down), speeds units per frame, lifetimes life ticks.
class BulletDataModel {
public:
    BulletDataModel() = default;
    BulletDataModel(const BulletDataModel&) = default;
    BulletDataModel& operator=(const BulletDataModel&) = default;
    virtual ~BulletDataModel() = default;

    BARRAGE_PARAM_R(int32_t, BulletTypeId, 1)
    BARRAGE_PARAM_RR(float, BulletLife, 0)
    BARRAGE_PARAM_RR(float, BulletScaleX, 1.0f)
    BARRAGE_PARAM_RR(float, BulletScaleY, 1.0f)
    BARRAGE_PARAM_RR(float, BulletDirection, 0)
    BARRAGE_PARAM_RR(float, BulletSpeed, 1.0f)
    BARRAGE_PARAM_RR(float, BulletSpeedDirection, 0)
    BARRAGE_PARAM_RR(float, BulletAcceleration, 0)
    BARRAGE_PARAM_RR(float, BulletAccelerationDirection, 0)
    BARRAGE_PARAM_RR(float, BulletSpeedXRatio, 1.0f)
    BARRAGE_PARAM_RR(float, BulletSpeedYRatio, 1.0f)
    BARRAGE_PARAM(float, bulletDamage, 1.0f)
    BARRAGE_PARAM(int32_t, BulletType, 0)
    BARRAGE_PARAM_RR(uint8_t, BulletColorR, 255)
    BARRAGE_PARAM_RR(uint8_t, BulletColorG, 255)
    BARRAGE_PARAM_RR(uint8_t, BulletColorB, 255)
    BARRAGE_PARAM_RR(uint8_t, BulletColorA, 255)
    BARRAGE_PARAM_R(bool, BulletDirectionEqualSpeedDirection, true)
    BARRAGE_PARAM_R(bool, BulletAtomization, false)
    BARRAGE_PARAM_R(bool, BulletOutScreenRemove, false)
    BARRAGE_PARAM_R(bool, ReversebulletSpeedDirection, false)
    BARRAGE_PARAM_R(bool, BulletHighLightEffect, false)

public:
    const std::string& getTailName() const { return mTailName; }
    void setTailName(const std::string& name) { mTailName = name; }

    // Recorded values back into the live ones (BulletTypeId excepted).
    virtual void resetData();
    // Live values into the recorded ones (BulletTypeId excepted).
    virtual void recordData();
    // Copies the live values of m (and its spreads when withSpread); BulletTypeId and _r stay.
    void setBulletModel(const BulletDataModel& m, bool withSpread);
    // A new record: life is always drawn; the other values are drawn around their spreads unless exact,
    // and only an exact copy carries the spreads.
    BulletDataModel copyBulletModel(bool exact) const;

    // Reads the bullet model layout of a pattern file into the recorded values and spreads.
    void deserializeBulletDataModel(const rapidjson::Value& value);

private:
    void copySpreadsFrom(const BulletDataModel& m);
    std::string mTailName;
};

}  // namespace skyjoust
