#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <rapidjson/document.h>

#include "engine/base/JsonLayout.h"

namespace skyjoust {

// The parameters of one bullet, or the template of the bullets an emitter fires.
// Angles are clockwise degrees (0 right, 90 down), speeds units per frame, lifetimes life ticks.
// The bullet parameters with a recorded value and a random spread, and those with a recorded value only:
// (type, name, default of the live value).
#define BULLET_PARAMS_WITH_SPREAD(X)               \
    X(float, BulletLife, 0)                        \
    X(float, BulletScaleX, 1.0f)                   \
    X(float, BulletScaleY, 1.0f)                   \
    X(float, BulletDirection, 0)                   \
    X(float, BulletSpeed, 1.0f)                    \
    X(float, BulletSpeedDirection, 0)              \
    X(float, BulletAcceleration, 0)                \
    X(float, BulletAccelerationDirection, 0)       \
    X(float, BulletSpeedXRatio, 1.0f)              \
    X(float, BulletSpeedYRatio, 1.0f)              \
    X(uint8_t, BulletColorR, 255)                  \
    X(uint8_t, BulletColorG, 255)                  \
    X(uint8_t, BulletColorB, 255)                  \
    X(uint8_t, BulletColorA, 255)
#define BULLET_PARAMS_RECORDED(X)                      \
    X(int32_t, BulletTypeId, 1)                        \
    X(bool, BulletDirectionEqualSpeedDirection, true)  \
    X(bool, BulletAtomization, false)                  \
    X(bool, BulletOutScreenRemove, false)              \
    X(bool, ReversebulletSpeedDirection, false)        \
    X(bool, BulletHighLightEffect, false)

// The parameters of one bullet, or the template of the bullets an emitter fires.
// Angles are clockwise degrees (0 right, 90 down), speeds units per frame, lifetimes life ticks.
// Tens of thousands of bullets carry one each and never read their recorded values or spreads, so those
// live in a block of their own, made when first set; until then they read 0.
class BulletDataModel {
public:
    BulletDataModel() = default;
    BulletDataModel(const BulletDataModel& other);
    BulletDataModel& operator=(const BulletDataModel& other);
    BulletDataModel(BulletDataModel&&) noexcept = default;
    BulletDataModel& operator=(BulletDataModel&&) noexcept = default;
    virtual ~BulletDataModel() = default;

#define BULLET_LIVE_ACCESSORS(T, Name, init)            \
    T get##Name() const { return m##Name; }             \
    void set##Name(T value) { m##Name = value; }        \
    T get##Name##_r() const { return mRecorded ? mRecorded->Name##_r : T(); } \
    void set##Name##_r(T value) { recorded().Name##_r = value; }
#define BULLET_SPREAD_ACCESSORS(T, Name, init)                                          \
    T get##Name##_random() const { return mRecorded ? mRecorded->Name##_random : T(); } \
    void set##Name##_random(T value) { recorded().Name##_random = value; }
    BULLET_PARAMS_WITH_SPREAD(BULLET_LIVE_ACCESSORS)
    BULLET_PARAMS_WITH_SPREAD(BULLET_SPREAD_ACCESSORS)
    BULLET_PARAMS_RECORDED(BULLET_LIVE_ACCESSORS)
#undef BULLET_LIVE_ACCESSORS
#undef BULLET_SPREAD_ACCESSORS

    float getbulletDamage() const { return mbulletDamage; }
    void setbulletDamage(float damage) { mbulletDamage = damage; }
    int32_t getBulletType() const { return mBulletType; }
    void setBulletType(int32_t type) { mBulletType = type; }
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
    // "bulletDataModel": 16 to 36 elements.
    static const eng::json::Layout<BulletDataModel>& fileLayout();

protected:
#define BULLET_LIVE_FIELD(T, Name, init) T m##Name = init;
    BULLET_PARAMS_WITH_SPREAD(BULLET_LIVE_FIELD)
    BULLET_PARAMS_RECORDED(BULLET_LIVE_FIELD)
#undef BULLET_LIVE_FIELD
    float mbulletDamage = 1.0f;
    int32_t mBulletType = 0;

private:
    struct Recorded {
#define BULLET_RECORDED_FIELD(T, Name, init) T Name##_r = T();
#define BULLET_SPREAD_FIELD(T, Name, init) T Name##_random = T();
        BULLET_PARAMS_WITH_SPREAD(BULLET_RECORDED_FIELD)
        BULLET_PARAMS_RECORDED(BULLET_RECORDED_FIELD)
        BULLET_PARAMS_WITH_SPREAD(BULLET_SPREAD_FIELD)
#undef BULLET_RECORDED_FIELD
#undef BULLET_SPREAD_FIELD
    };
    static const Recorded kNothingRecorded;
    Recorded& recorded() {
        if (!mRecorded) mRecorded = std::make_unique<Recorded>();
        return *mRecorded;
    }
    void copySpreadsFrom(const BulletDataModel& m);

    std::unique_ptr<Recorded> mRecorded;
    std::string mTailName;
};

}  // namespace skyjoust
