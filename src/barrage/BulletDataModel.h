#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <rapidjson/document.h>

#include "engine/base/JsonLayout.h"
#include "src/barrage/SharedValues.h"

namespace skyjoust {

// The parameters of one bullet, or the template of the bullets an emitter fires.
// Angles are clockwise degrees (0 right, 90 down), speeds units per frame, lifetimes life ticks.
// The bullet parameters with a recorded value and a random spread, and those with a recorded value only:
// (type, name, default of the live value).
// Those a bullet reads every frame of its flight (the FLIGHT lists) are kept last, next to the bullet's own
// flight state; those it only shows when it starts first.
#define BULLET_PARAMS_SHOWN_WITH_SPREAD(X)                 \
    X(float, BulletScaleX, bulletScaleX, 1.0f)            \
    X(float, BulletScaleY, bulletScaleY, 1.0f)            \
    X(float, BulletDirection, bulletDirection, 0)         \
    X(uint8_t, BulletColorR, bulletColorR, 255)           \
    X(uint8_t, BulletColorG, bulletColorG, 255)           \
    X(uint8_t, BulletColorB, bulletColorB, 255)           \
    X(uint8_t, BulletColorA, bulletColorA, 255)
#define BULLET_PARAMS_FLIGHT_WITH_SPREAD(X)                              \
    X(float, BulletLife, bulletLife, 0)                                 \
    X(float, BulletSpeed, bulletSpeed, 1.0f)                            \
    X(float, BulletSpeedDirection, bulletSpeedDirection, 0)             \
    X(float, BulletAcceleration, bulletAcceleration, 0)                 \
    X(float, BulletAccelerationDirection, bulletAccelerationDirection, 0) \
    X(float, BulletSpeedXRatio, bulletSpeedXRatio, 1.0f)                \
    X(float, BulletSpeedYRatio, bulletSpeedYRatio, 1.0f)
#define BULLET_PARAMS_WITH_SPREAD(X) BULLET_PARAMS_SHOWN_WITH_SPREAD(X) BULLET_PARAMS_FLIGHT_WITH_SPREAD(X)
#define BULLET_PARAMS_SHOWN_RECORDED_NUMBER(X) X(int32_t, BulletTypeId, bulletTypeId, 1)
#define BULLET_PARAMS_SHOWN_RECORDED_FLAGS(X)                                      \
    X(bool, BulletAtomization, bulletAtomization, false)                          \
    X(bool, ReversebulletSpeedDirection, reversebulletSpeedDirection, false)      \
    X(bool, BulletHighLightEffect, bulletHighLightEffect, false)
#define BULLET_PARAMS_SHOWN_RECORDED(X) BULLET_PARAMS_SHOWN_RECORDED_NUMBER(X) BULLET_PARAMS_SHOWN_RECORDED_FLAGS(X)
#define BULLET_PARAMS_FLIGHT_RECORDED(X)                                                   \
    X(bool, BulletDirectionEqualSpeedDirection, bulletDirectionEqualSpeedDirection, true) \
    X(bool, BulletOutScreenRemove, bulletOutScreenRemove, false)
#define BULLET_PARAMS_RECORDED(X) BULLET_PARAMS_SHOWN_RECORDED(X) BULLET_PARAMS_FLIGHT_RECORDED(X)

// The parameters of one bullet, or the template of the bullets an emitter fires.
// Angles are clockwise degrees (0 right, 90 down), speeds units per frame, lifetimes life ticks.
// Tens of thousands of bullets carry one each and never read their recorded values or spreads, nor name a
// tail, so those live in a block of their own, made when first set; until then they read 0 (and no tail).
// What a bullet shows and hits with (scale, picture direction, tint, damage and its kind) is mostly what
// its pattern gave every bullet: those values are shared, and a model that changes one takes its own copy.
class BulletDataModel {
public:
    // The shared values (no padding: they are compared by their bits).
    struct Shown {
#define BULLET_SHOWN_FIELD(T, Name, name, init) T name = init;
        BULLET_PARAMS_SHOWN_WITH_SPREAD(BULLET_SHOWN_FIELD)
#undef BULLET_SHOWN_FIELD
        float bulletDamage = 1.0f;
        int32_t bulletType = 0;
    };
    static_assert(sizeof(Shown) == 24, "no padding");

    BulletDataModel() = default;
    BulletDataModel(const BulletDataModel& other);
    BulletDataModel& operator=(const BulletDataModel& other);
    BulletDataModel(BulletDataModel&&) noexcept = default;
    BulletDataModel& operator=(BulletDataModel&&) noexcept = default;
    // Not polymorphic: tens of thousands of bullets carry one, and a table of its own would cost each of them
    // eight bytes. An emitter's model hides the reset and the record with its own.
    ~BulletDataModel() = default;

#define BULLET_LIVE_ACCESSORS(T, Name, name, init)            \
    T get##Name() const { return name##_; }             \
    void set##Name(T value) { name##_ = value; }        \
    T get##Name##_r() const { return recorded_ ? recorded_->Name##_r : T(); } \
    void set##Name##_r(T value) { recorded().Name##_r = value; }
#define BULLET_SHOWN_ACCESSORS(T, Name, name, init)                              \
    T get##Name() const { return shown_.get().name; }                              \
    void set##Name(T value) { shown_.set(&Shown::name, value); }                   \
    T get##Name##_r() const { return recorded_ ? recorded_->Name##_r : T(); }      \
    void set##Name##_r(T value) { recorded().Name##_r = value; }
#define BULLET_SPREAD_ACCESSORS(T, Name, name, init)                                          \
    T get##Name##_random() const { return recorded_ ? recorded_->Name##_random : T(); } \
    void set##Name##_random(T value) { recorded().Name##_random = value; }
    // A flight parameter reads the present flight (see readFlight); its setter first tells the flight
    // (flightParametersChanged).
#define BULLET_FLIGHT_ACCESSORS(T, Name, name, init)                            \
    T get##Name() const {                                                       \
        readFlight();                                                           \
        return name##_;                                                         \
    }                                                                           \
    void set##Name(T value) {                                                   \
        flightParametersChanged();                                              \
        name##_ = value;                                                        \
    }                                                                           \
    T get##Name##_r() const { return recorded_ ? recorded_->Name##_r : T(); }   \
    void set##Name##_r(T value) { recorded().Name##_r = value; }
    BULLET_PARAMS_SHOWN_WITH_SPREAD(BULLET_SHOWN_ACCESSORS)
    BULLET_PARAMS_FLIGHT_WITH_SPREAD(BULLET_FLIGHT_ACCESSORS)
    BULLET_PARAMS_WITH_SPREAD(BULLET_SPREAD_ACCESSORS)
    BULLET_PARAMS_SHOWN_RECORDED(BULLET_LIVE_ACCESSORS)
    BULLET_PARAMS_FLIGHT_RECORDED(BULLET_FLIGHT_ACCESSORS)
#undef BULLET_LIVE_ACCESSORS
#undef BULLET_SHOWN_ACCESSORS
#undef BULLET_FLIGHT_ACCESSORS
#undef BULLET_SPREAD_ACCESSORS

    float getbulletDamage() const { return shown_.get().bulletDamage; }
    void setbulletDamage(float damage) { shown_.set(&Shown::bulletDamage, damage); }
    int32_t getBulletType() const { return shown_.get().bulletType; }
    void setBulletType(int32_t type) { shown_.set(&Shown::bulletType, type); }
    const Shown& getShown() const { return shown_.get(); }
    // Whether the two models show one shared block of these values.
    bool sharesShownWith(const BulletDataModel& other) const { return shown_.sharesWith(other.shown_); }
    const std::string& getTailName() const { return recorded_ ? recorded_->tailName : noTail(); }
    void setTailName(const std::string& name) {
        if (recorded_ || !name.empty()) recorded().tailName = name;
    }

    // Recorded values back into the live ones (BulletTypeId excepted).
    void resetData();
    // Live values into the recorded ones (BulletTypeId excepted).
    void recordData();
    // Copies the live values of m (and its spreads when withSpread); BulletTypeId and _r stay.
    void setBulletModel(const BulletDataModel& m, bool withSpread);
    // A new record: life is always drawn; the other values are drawn around their spreads unless exact,
    // and only an exact copy carries the spreads.
    BulletDataModel copyBulletModel(bool exact) const;

    // Reads the bullet model layout of a pattern file into the recorded values and spreads.
    void deserializeBulletDataModel(const rapidjson::Value& value);
    // "bulletDataModel": 16 to 36 elements.
    static const eng::json::Layout<BulletDataModel>& fileLayout();

private:
    struct Recorded {
#define BULLET_RECORDED_FIELD(T, Name, name, init) T Name##_r = T();
#define BULLET_SPREAD_FIELD(T, Name, name, init) T Name##_random = T();
        BULLET_PARAMS_WITH_SPREAD(BULLET_RECORDED_FIELD)
        BULLET_PARAMS_RECORDED(BULLET_RECORDED_FIELD)
        BULLET_PARAMS_WITH_SPREAD(BULLET_SPREAD_FIELD)
        std::string tailName;  // no shipped pattern names a tail
#undef BULLET_RECORDED_FIELD
#undef BULLET_SPREAD_FIELD
    };
    static const Recorded kNothingRecorded;
    Recorded& recorded() {
        if (!recorded_) recorded_ = std::make_unique<Recorded>();
        return *recorded_;
    }
    void copySpreadsFrom(const BulletDataModel& m);

    static const std::string& noTail();

    std::unique_ptr<Recorded> recorded_;

    // What the two flags below ask of the bullet that carries the model (only a bullet's model is ever
    // flown from a flight entry): defined with the bullet.
    void handBackFlight();
    void writeBackFlight() const;

protected:
    // Called whenever a flight parameter is about to change from outside the flight itself: a bullet flown
    // from its flight entry (plainLane_) stops flying from its kept step (see BulletFlight), its present
    // flight written back first.
    void flightParametersChanged() {
        if (plainLane_) handBackFlight();
    }
    // A bullet flown from its flight entry may keep its present speed and direction there (flightKept_):
    // whatever reads them asks for them first.
    void readFlight() const {
        if (flightKept_) writeBackFlight();
    }

#define BULLET_LIVE_FIELD(T, Name, name, init) T name##_ = init;
#define BULLET_LIVE_FLAG(T, Name, name, init) T name##_ : 1 = init;
    SharedValues<Shown> shown_;
    BULLET_PARAMS_SHOWN_RECORDED_NUMBER(BULLET_LIVE_FIELD)
    // What every frame of a flight reads: last, so that a bullet finds it beside its own flight state.
    BULLET_PARAMS_FLIGHT_WITH_SPREAD(BULLET_LIVE_FIELD)
    // The flags in one byte, the bullet's own small members right after it.
    BULLET_PARAMS_SHOWN_RECORDED_FLAGS(BULLET_LIVE_FLAG)
    BULLET_PARAMS_FLIGHT_RECORDED(BULLET_LIVE_FLAG)
#undef BULLET_LIVE_FIELD
#undef BULLET_LIVE_FLAG
    bool flightKept_ : 1 = false;
    // The bullet's: flown from its flight entry (see BulletFlight): its age, frame counter and previous
    // position are kept there, and an accelerating flight's velocity.
    bool plainLane_ : 1 = false;
};

}  // namespace skyjoust
