#include "src/barrage/BulletDataModel.h"

#include "src/barrage/BarrageMath.h"

namespace skyjoust {

const BulletDataModel::Recorded BulletDataModel::kNothingRecorded{};

BulletDataModel::BulletDataModel(const BulletDataModel& other) { *this = other; }

BulletDataModel& BulletDataModel::operator=(const BulletDataModel& other) {
    if (this == &other) return *this;
#define COPY_LIVE(T, Name, init) m##Name = other.m##Name;
    BULLET_PARAMS_WITH_SPREAD(COPY_LIVE)
    BULLET_PARAMS_RECORDED(COPY_LIVE)
#undef COPY_LIVE
    mbulletDamage = other.mbulletDamage;
    mBulletType = other.mBulletType;
    mTailName = other.mTailName;
    mRecorded = other.mRecorded ? std::make_unique<Recorded>(*other.mRecorded) : nullptr;
    return *this;
}

void BulletDataModel::resetData() {
    const Recorded& r = mRecorded ? *mRecorded : kNothingRecorded;
#define RESET(T, Name, init) m##Name = r.Name##_r;
    BULLET_PARAMS_WITH_SPREAD(RESET)
#undef RESET
    mBulletDirectionEqualSpeedDirection = r.BulletDirectionEqualSpeedDirection_r;
    mBulletAtomization = r.BulletAtomization_r;
    mBulletOutScreenRemove = r.BulletOutScreenRemove_r;
    mBulletHighLightEffect = r.BulletHighLightEffect_r;
    mReversebulletSpeedDirection = r.ReversebulletSpeedDirection_r;
}

void BulletDataModel::recordData() {
    Recorded& r = recorded();
#define RECORD(T, Name, init) r.Name##_r = m##Name;
    BULLET_PARAMS_WITH_SPREAD(RECORD)
#undef RECORD
    r.BulletDirectionEqualSpeedDirection_r = mBulletDirectionEqualSpeedDirection;
    r.BulletAtomization_r = mBulletAtomization;
    r.BulletOutScreenRemove_r = mBulletOutScreenRemove;
    r.BulletHighLightEffect_r = mBulletHighLightEffect;
    r.ReversebulletSpeedDirection_r = mReversebulletSpeedDirection;
}

void BulletDataModel::copySpreadsFrom(const BulletDataModel& m) {
    if (!m.mRecorded && !mRecorded) return;  // nothing to copy, nothing to clear
    const Recorded& from = m.mRecorded ? *m.mRecorded : kNothingRecorded;
    Recorded& to = recorded();
#define COPY_SPREAD(T, Name, init) to.Name##_random = from.Name##_random;
    BULLET_PARAMS_WITH_SPREAD(COPY_SPREAD)
#undef COPY_SPREAD
}

void BulletDataModel::setBulletModel(const BulletDataModel& m, bool withSpread) {
    mBulletLife = m.mBulletLife;
    mBulletScaleX = m.mBulletScaleX;
    mBulletScaleY = m.mBulletScaleY;
    mBulletColorR = m.mBulletColorR;
    mBulletColorG = m.mBulletColorG;
    mBulletColorB = m.mBulletColorB;
    mBulletColorA = m.mBulletColorA;
    mBulletDirection = m.mBulletDirection;
    mBulletDirectionEqualSpeedDirection = m.mBulletDirectionEqualSpeedDirection;
    mBulletSpeed = m.mBulletSpeed;
    mBulletSpeedDirection = m.mBulletSpeedDirection;
    mBulletAcceleration = m.mBulletAcceleration;
    mBulletAccelerationDirection = m.mBulletAccelerationDirection;
    mBulletSpeedXRatio = m.mBulletSpeedXRatio;
    mBulletSpeedYRatio = m.mBulletSpeedYRatio;
    mBulletOutScreenRemove = m.mBulletOutScreenRemove;
    mBulletAtomization = m.mBulletAtomization;
    mBulletType = m.mBulletType;
    mbulletDamage = m.mbulletDamage;
    mTailName = m.mTailName;
    mBulletHighLightEffect = m.mBulletHighLightEffect;
    mReversebulletSpeedDirection = m.mReversebulletSpeedDirection;
    if (withSpread) copySpreadsFrom(m);
}

namespace {
uint8_t drawChannel(uint8_t value, uint8_t spread) {
    // The low eight bits: a draw past 255 or below 0 wraps around.
    return static_cast<uint8_t>(static_cast<uint32_t>(getRandom(int32_t{value}, int32_t{spread})) & 0xFF);
}
}  // namespace

BulletDataModel BulletDataModel::copyBulletModel(bool exact) const {
    BulletDataModel copy;
    copy.mBulletLife = getRandom(mBulletLife, getBulletLife_random());
    if (copy.mBulletLife < 0) copy.mBulletLife = 0;
    if (exact) {
        copy.mBulletScaleX = mBulletScaleX;
        copy.mBulletScaleY = mBulletScaleY;
        copy.mBulletColorR = mBulletColorR;
        copy.mBulletColorG = mBulletColorG;
        copy.mBulletColorB = mBulletColorB;
        copy.mBulletColorA = mBulletColorA;
        copy.mBulletDirection = mBulletDirection;
        copy.mBulletSpeed = mBulletSpeed;
        copy.mBulletSpeedDirection = mBulletSpeedDirection;
        copy.mBulletAcceleration = mBulletAcceleration;
        copy.mBulletAccelerationDirection = mBulletAccelerationDirection;
        copy.mBulletSpeedXRatio = mBulletSpeedXRatio;
        copy.mBulletSpeedYRatio = mBulletSpeedYRatio;
        copy.copySpreadsFrom(*this);
    } else {
        copy.mBulletScaleX = getRandom(mBulletScaleX, getBulletScaleX_random());
        copy.mBulletScaleY = getRandom(mBulletScaleY, getBulletScaleY_random());
        copy.mBulletColorR = drawChannel(mBulletColorR, getBulletColorR_random());
        copy.mBulletColorG = drawChannel(mBulletColorG, getBulletColorG_random());
        copy.mBulletColorB = drawChannel(mBulletColorB, getBulletColorB_random());
        copy.mBulletColorA = drawChannel(mBulletColorA, getBulletColorA_random());
        copy.mBulletDirection = getRandom(mBulletDirection, getBulletDirection_random());
        copy.mBulletSpeed = getRandom(mBulletSpeed, getBulletSpeed_random());
        copy.mBulletSpeedDirection = getRandom(mBulletSpeedDirection, getBulletSpeedDirection_random());
        copy.mBulletAcceleration = getRandom(mBulletAcceleration, getBulletAcceleration_random());
        copy.mBulletAccelerationDirection = getRandom(mBulletAccelerationDirection, getBulletAccelerationDirection_random());
        copy.mBulletSpeedXRatio = getRandom(mBulletSpeedXRatio, getBulletSpeedXRatio_random());
        copy.mBulletSpeedYRatio = getRandom(mBulletSpeedYRatio, getBulletSpeedYRatio_random());
    }
    copy.mBulletDirectionEqualSpeedDirection = mBulletDirectionEqualSpeedDirection;
    copy.mBulletOutScreenRemove = mBulletOutScreenRemove;
    copy.mBulletAtomization = mBulletAtomization;
    copy.mBulletType = mBulletType;
    copy.mbulletDamage = mbulletDamage;
    copy.mTailName = mTailName;
    copy.mBulletHighLightEffect = mBulletHighLightEffect;
    copy.mReversebulletSpeedDirection = mReversebulletSpeedDirection;
    return copy;
}

const eng::json::Layout<BulletDataModel>& BulletDataModel::fileLayout() {
    using eng::json::Kind;
#define CELL(i, kind, field) {{i, Kind::kind, #field}, JSON_FIELD(BulletDataModel, r.recorded().field)}
#define LIVE(i, kind, field) {{i, Kind::kind, #field}, JSON_FIELD(BulletDataModel, r.m##field)}
    // The recorded values (alpha, from 17 elements on, else opaque); then the spreads, in their own order,
    // and the damage kind; then, each when present, damage, tail, glow and reversal.
    static const eng::json::Layout<BulletDataModel> layout(
        {CELL(0, Number, BulletLife_r), CELL(1, Number, BulletScaleX_r), CELL(2, Number, BulletScaleY_r),
         CELL(3, Int, BulletColorR_r), CELL(4, Int, BulletColorG_r), CELL(5, Int, BulletColorB_r),
         CELL(6, Number, BulletDirection_r), CELL(7, Flag, BulletDirectionEqualSpeedDirection_r),
         CELL(8, Number, BulletSpeed_r), CELL(9, Number, BulletSpeedDirection_r), CELL(10, Number, BulletAcceleration_r),
         CELL(11, Number, BulletAccelerationDirection_r), CELL(12, Number, BulletSpeedXRatio_r),
         CELL(13, Number, BulletSpeedYRatio_r), CELL(14, Flag, BulletOutScreenRemove_r),
         CELL(15, Flag, BulletAtomization_r),
         {{16, Kind::Int, "BulletColorA_r"}, JSON_FIELD(BulletDataModel, r.recorded().BulletColorA_r), 255},
         CELL(17, Number, BulletLife_random), CELL(18, Number, BulletScaleX_random),
         CELL(19, Number, BulletScaleY_random), CELL(20, Int, BulletColorR_random), CELL(21, Int, BulletColorG_random),
         CELL(22, Int, BulletColorB_random), CELL(23, Int, BulletColorA_random), CELL(24, Number, BulletSpeed_random),
         CELL(25, Number, BulletSpeedDirection_random), CELL(26, Number, BulletAcceleration_random),
         CELL(27, Number, BulletAccelerationDirection_random), CELL(28, Number, BulletDirection_random),
         CELL(29, Number, BulletSpeedXRatio_random), CELL(30, Number, BulletSpeedYRatio_random),
         LIVE(31, Int, BulletType), LIVE(32, Number, bulletDamage), LIVE(33, String, TailName),
         CELL(34, Flag, BulletHighLightEffect_r), CELL(35, Flag, ReversebulletSpeedDirection_r)},
        16, true);
#undef CELL
#undef LIVE
    return layout;
}

void BulletDataModel::deserializeBulletDataModel(const rapidjson::Value& value) {
    if (!value.IsArray()) return;
    if (!fileLayout().read(value, *this)) {
        // Too short for the fixed part: the template keeps the default bullet.
        setBulletModel(BulletDataModel(), true);
        BulletDataModel::recordData();
        return;
    }
    BulletDataModel::resetData();
}

}  // namespace skyjoust
