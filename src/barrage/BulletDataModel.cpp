/*
 * Moves a bullet's parameters between their live values, their recorded values and their random
 * spreads. A pattern file is read into the recorded block and reset from there into the live
 * values, and copyBulletModel then draws single bullets from the resulting template. Flight values
 * may be held in a bullet's flight entry, so code here calls readFlight before reading them and
 * flightParametersChanged before overwriting them. The recorded block is made only on a first
 * write, and reads without one fall back on a shared constant of zeros.
 */
#include "src/barrage/BulletDataModel.h"

#include "src/barrage/BarrageMath.h"

namespace skyjoust {

// Stands in for a missing recorded block, so the copy loops need no null checks. Its values are
// T(), not the live defaults: a scale reads 0 here, not 1.
const BulletDataModel::Recorded BulletDataModel::kNothingRecorded{};

// getTailName returns a reference, so the empty name has to outlive the call; a static string
// does.
const std::string& BulletDataModel::noTail() {
    static const std::string none;
    return none;
}

// The members already hold their defaults when the assignment runs, so plainLane_ is false and no
// flight is handed back.
BulletDataModel::BulletDataModel(const BulletDataModel& other) { *this = other; }

// Takes everything but flightKept_ and plainLane_, which describe how the target itself is flown
// and must not come from another bullet.
BulletDataModel& BulletDataModel::operator=(const BulletDataModel& other) {
    if (this == &other) return *this;
    // The source's speed and direction may still be in its flight entry; without this the copy
    // would get outdated ones.
    other.readFlight();
    flightParametersChanged();
#define COPY_LIVE(T, Name, name, init) name##_ = other.name##_;
    BULLET_PARAMS_FLIGHT_WITH_SPREAD(COPY_LIVE)
    BULLET_PARAMS_RECORDED(COPY_LIVE)
#undef COPY_LIVE
    shown_ = other.shown_;
    // Each model owns its block, so it is cloned; a source without one also drops the target's.
    recorded_ = other.recorded_ ? std::make_unique<Recorded>(*other.recorded_) : nullptr;
    return *this;
}

// With no recorded block every value reset here becomes 0 or false, scale and alpha included, so a
// model needs recordData or a file read first.
void BulletDataModel::resetData() {
    flightParametersChanged();
    const Recorded& r = recorded_ ? *recorded_ : kNothingRecorded;
    // Starts from the present values because damage and bulletType have no recorded counterpart
    // and must survive the reset.
    Shown shown = shown_.get();
#define RESET_SHOWN(T, Name, name, init) shown.name = r.Name##_r;
    BULLET_PARAMS_SHOWN_WITH_SPREAD(RESET_SHOWN)
#undef RESET_SHOWN
    shown_.assign(shown);
#define RESET(T, Name, name, init) name##_ = r.Name##_r;
    BULLET_PARAMS_FLIGHT_WITH_SPREAD(RESET)
#undef RESET
    bulletDirectionEqualSpeedDirection_ = r.BulletDirectionEqualSpeedDirection_r;
    bulletAtomization_ = r.BulletAtomization_r;
    bulletOutScreenRemove_ = r.BulletOutScreenRemove_r;
    bulletHighLightEffect_ = r.BulletHighLightEffect_r;
    reversebulletSpeedDirection_ = r.ReversebulletSpeedDirection_r;
}

// Only reads the live values, so a bullet in flight is not handed back. Spreads and tail name stay
// as they were.
void BulletDataModel::recordData() {
    readFlight();
    Recorded& r = recorded();
    const Shown& shown = shown_.get();
#define RECORD_SHOWN(T, Name, name, init) r.Name##_r = shown.name;
    BULLET_PARAMS_SHOWN_WITH_SPREAD(RECORD_SHOWN)
#undef RECORD_SHOWN
#define RECORD(T, Name, name, init) r.Name##_r = name##_;
    BULLET_PARAMS_FLIGHT_WITH_SPREAD(RECORD)
#undef RECORD
    r.BulletDirectionEqualSpeedDirection_r = bulletDirectionEqualSpeedDirection_;
    r.BulletAtomization_r = bulletAtomization_;
    r.BulletOutScreenRemove_r = bulletOutScreenRemove_;
    r.BulletHighLightEffect_r = bulletHighLightEffect_;
    r.ReversebulletSpeedDirection_r = reversebulletSpeedDirection_;
}

// When only the source lacks a block, the target's spreads are set to 0. When only the target
// lacks one, it is made, with its recorded values at 0.
void BulletDataModel::copySpreadsFrom(const BulletDataModel& m) {
    if (!m.recorded_ && !recorded_) return;  // nothing to copy, nothing to clear
    const Recorded& from = m.recorded_ ? *m.recorded_ : kNothingRecorded;
    Recorded& to = recorded();
#define COPY_SPREAD(T, Name, name, init) to.Name##_random = from.Name##_random;
    BULLET_PARAMS_WITH_SPREAD(COPY_SPREAD)
#undef COPY_SPREAD
}

// The fields are written out one by one, as in copyBulletModel, so a parameter added to the macro
// lists is not picked up by either until it is added there.
void BulletDataModel::setBulletModel(const BulletDataModel& m, bool withSpread) {
    m.readFlight();
    flightParametersChanged();
    bulletLife_ = m.bulletLife_;
    shown_ = m.shown_;  // the scale, tint, picture direction, kind and damage
    bulletDirectionEqualSpeedDirection_ = m.bulletDirectionEqualSpeedDirection_;
    bulletSpeed_ = m.bulletSpeed_;
    bulletSpeedDirection_ = m.bulletSpeedDirection_;
    bulletAcceleration_ = m.bulletAcceleration_;
    bulletAccelerationDirection_ = m.bulletAccelerationDirection_;
    bulletSpeedXRatio_ = m.bulletSpeedXRatio_;
    bulletSpeedYRatio_ = m.bulletSpeedYRatio_;
    bulletOutScreenRemove_ = m.bulletOutScreenRemove_;
    bulletAtomization_ = m.bulletAtomization_;
    // An empty name makes no recorded block, but clears the old name where a block exists.
    setTailName(m.getTailName());
    bulletHighLightEffect_ = m.bulletHighLightEffect_;
    reversebulletSpeedDirection_ = m.reversebulletSpeedDirection_;
    if (withSpread) copySpreadsFrom(m);
}

namespace {
// For example, a draw of 260 becomes 4 and one of -3 becomes 253.
uint8_t drawChannel(uint8_t value, uint8_t spread) {
    // The low eight bits: a draw past 255 or below 0 wraps around.
    return static_cast<uint8_t>(static_cast<uint32_t>(getRandom(int32_t{value}, int32_t{spread})) & 0xFF);
}
}  // namespace

// The copy keeps the default BulletTypeId and gets no recorded values, so recordData must come
// before any resetData on it.
BulletDataModel BulletDataModel::copyBulletModel(bool exact) const {
    readFlight();
    BulletDataModel copy;
    // Life takes the first draw, ahead of those below; moving it would change which random number
    // each value gets.
    copy.bulletLife_ = getRandom(bulletLife_, getBulletLife_random());
    // A spread wider than the life can draw below zero; such a bullet gets a life of 0.
    if (copy.bulletLife_ < 0) copy.bulletLife_ = 0;
    if (exact) {
        copy.shown_ = shown_;
        copy.bulletSpeed_ = bulletSpeed_;
        copy.bulletSpeedDirection_ = bulletSpeedDirection_;
        copy.bulletAcceleration_ = bulletAcceleration_;
        copy.bulletAccelerationDirection_ = bulletAccelerationDirection_;
        copy.bulletSpeedXRatio_ = bulletSpeedXRatio_;
        copy.bulletSpeedYRatio_ = bulletSpeedYRatio_;
        copy.copySpreadsFrom(*this);
    } else {
        // Drawn in this order (each draw takes the next random number); a copy drawn to the template's own
        // values shares them.
        Shown shown = shown_.get();
        shown.bulletScaleX = getRandom(shown.bulletScaleX, getBulletScaleX_random());
        shown.bulletScaleY = getRandom(shown.bulletScaleY, getBulletScaleY_random());
        shown.bulletColorR = drawChannel(shown.bulletColorR, getBulletColorR_random());
        shown.bulletColorG = drawChannel(shown.bulletColorG, getBulletColorG_random());
        shown.bulletColorB = drawChannel(shown.bulletColorB, getBulletColorB_random());
        shown.bulletColorA = drawChannel(shown.bulletColorA, getBulletColorA_random());
        shown.bulletDirection = getRandom(shown.bulletDirection, getBulletDirection_random());
        // Damage and its kind are not drawn: they came along with the template's values.
        copy.shown_.assign(shown, shown_);
        copy.bulletSpeed_ = getRandom(bulletSpeed_, getBulletSpeed_random());
        copy.bulletSpeedDirection_ = getRandom(bulletSpeedDirection_, getBulletSpeedDirection_random());
        copy.bulletAcceleration_ = getRandom(bulletAcceleration_, getBulletAcceleration_random());
        copy.bulletAccelerationDirection_ = getRandom(bulletAccelerationDirection_, getBulletAccelerationDirection_random());
        copy.bulletSpeedXRatio_ = getRandom(bulletSpeedXRatio_, getBulletSpeedXRatio_random());
        copy.bulletSpeedYRatio_ = getRandom(bulletSpeedYRatio_, getBulletSpeedYRatio_random());
    }
    copy.bulletDirectionEqualSpeedDirection_ = bulletDirectionEqualSpeedDirection_;
    copy.bulletOutScreenRemove_ = bulletOutScreenRemove_;
    copy.bulletAtomization_ = bulletAtomization_;
    copy.setTailName(getTailName());
    copy.bulletHighLightEffect_ = bulletHighLightEffect_;
    copy.reversebulletSpeedDirection_ = reversebulletSpeedDirection_;
    return copy;
}

const eng::json::Layout<BulletDataModel>& BulletDataModel::fileLayout() {
    using eng::json::Kind;
// CELL writes through recorded(), so the first such element read makes the block. LIVE serves the
// damage and its kind, which have no recorded value and go straight into the live ones.
#define CELL(i, kind, field) {{i, Kind::kind, #field}, JSON_FIELD(BulletDataModel, r.recorded().field)}
#define LIVE(i, kind, field, member) {{i, Kind::kind, #field}, JSON_FIELD(BulletDataModel, r.member)}
    // The recorded values (alpha, from 17 elements on, else opaque); then the spreads, in their own order,
    // and the damage kind; then, each when present, damage, tail, glow and reversal.
    static const eng::json::Layout<BulletDataModel> layout(
        {CELL(0, Number, BulletLife_r), CELL(1, Number, BulletScaleX_r), CELL(2, Number, BulletScaleY_r),
         CELL(3, Int, BulletColorR_r), CELL(4, Int, BulletColorG_r), CELL(5, Int, BulletColorB_r),
         CELL(6, Number, BulletDirection_r), CELL(7, Flag, BulletDirectionEqualSpeedDirection_r),
         CELL(8, Number, BulletSpeed_r), CELL(9, Number, BulletSpeedDirection_r),
         CELL(10, Number, BulletAcceleration_r), CELL(11, Number, BulletAccelerationDirection_r),
         CELL(12, Number, BulletSpeedXRatio_r), CELL(13, Number, BulletSpeedYRatio_r),
         CELL(14, Flag, BulletOutScreenRemove_r), CELL(15, Flag, BulletAtomization_r),
         {{16, Kind::Int, "BulletColorA_r"}, JSON_FIELD(BulletDataModel, r.recorded().BulletColorA_r), 255},
         CELL(17, Number, BulletLife_random), CELL(18, Number, BulletScaleX_random),
         CELL(19, Number, BulletScaleY_random), CELL(20, Int, BulletColorR_random),
         CELL(21, Int, BulletColorG_random), CELL(22, Int, BulletColorB_random), CELL(23, Int, BulletColorA_random),
         CELL(24, Number, BulletSpeed_random), CELL(25, Number, BulletSpeedDirection_random),
         CELL(26, Number, BulletAcceleration_random), CELL(27, Number, BulletAccelerationDirection_random),
         CELL(28, Number, BulletDirection_random), CELL(29, Number, BulletSpeedXRatio_random),
         CELL(30, Number, BulletSpeedYRatio_random), LIVE(31, Int, BulletType, shown_.edit().bulletType),
         LIVE(32, Number, bulletDamage, shown_.edit().bulletDamage), CELL(33, String, tailName),
         CELL(34, Flag, BulletHighLightEffect_r), CELL(35, Flag, ReversebulletSpeedDirection_r)},
        16, true);
#undef CELL
#undef LIVE
    return layout;
}

// A value that is not an array leaves the model untouched.
void BulletDataModel::deserializeBulletDataModel(const rapidjson::Value& value) {
    if (!value.IsArray()) return;
    if (!fileLayout().read(value, *this)) {
        // Too short for the fixed part: the template keeps the default bullet.
        setBulletModel(BulletDataModel(), true);
        // Records the defaults just set, so that a later resetData brings back scale 1 and alpha
        // 255 instead of zeros.
        BulletDataModel::recordData();
        return;
    }
    // Only the recorded side was filled, apart from damage and its kind; this makes the values
    // live and leaves those two as read.
    BulletDataModel::resetData();
}

}  // namespace skyjoust
