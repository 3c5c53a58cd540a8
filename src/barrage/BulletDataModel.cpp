#include "src/barrage/BulletDataModel.h"

#include "engine/base/JsonFields.h"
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

void BulletDataModel::deserializeBulletDataModel(const rapidjson::Value& value) {
    if (!value.IsArray()) return;
    const size_t n = (value.IsArray() ? value.Size() : 0u);
    if (n < 16) {
        // Too short for the fixed part: the template keeps the default bullet.
        setBulletModel(BulletDataModel(), true);
        BulletDataModel::recordData();
        return;
    }
    Recorded& r = recorded();
    eng::json::readNumber(eng::json::at(value, 0), r.BulletLife_r);
    eng::json::readNumber(eng::json::at(value, 1), r.BulletScaleX_r);
    eng::json::readNumber(eng::json::at(value, 2), r.BulletScaleY_r);
    eng::json::readColor(eng::json::at(value, 3), r.BulletColorR_r);
    eng::json::readColor(eng::json::at(value, 4), r.BulletColorG_r);
    eng::json::readColor(eng::json::at(value, 5), r.BulletColorB_r);
    eng::json::readNumber(eng::json::at(value, 6), r.BulletDirection_r);
    eng::json::readFlag(eng::json::at(value, 7), r.BulletDirectionEqualSpeedDirection_r);
    eng::json::readNumber(eng::json::at(value, 8), r.BulletSpeed_r);
    eng::json::readNumber(eng::json::at(value, 9), r.BulletSpeedDirection_r);
    eng::json::readNumber(eng::json::at(value, 10), r.BulletAcceleration_r);
    eng::json::readNumber(eng::json::at(value, 11), r.BulletAccelerationDirection_r);
    eng::json::readNumber(eng::json::at(value, 12), r.BulletSpeedXRatio_r);
    eng::json::readNumber(eng::json::at(value, 13), r.BulletSpeedYRatio_r);
    eng::json::readFlag(eng::json::at(value, 14), r.BulletOutScreenRemove_r);
    eng::json::readFlag(eng::json::at(value, 15), r.BulletAtomization_r);
    // Alpha is present only in arrays of 17 or more; everything after it shifts with it.
    size_t k = 16;
    r.BulletColorA_r = 255;
    if (n >= 17) {
        eng::json::readColor(eng::json::at(value, 16), r.BulletColorA_r);
        k = 17;
    }
    if (n > k) {
        eng::json::readNumber(eng::json::at(value, k + 0), r.BulletLife_random);
        eng::json::readNumber(eng::json::at(value, k + 1), r.BulletScaleX_random);
        eng::json::readNumber(eng::json::at(value, k + 2), r.BulletScaleY_random);
        eng::json::readColor(eng::json::at(value, k + 3), r.BulletColorR_random);
        eng::json::readColor(eng::json::at(value, k + 4), r.BulletColorG_random);
        eng::json::readColor(eng::json::at(value, k + 5), r.BulletColorB_random);
        eng::json::readColor(eng::json::at(value, k + 6), r.BulletColorA_random);
        eng::json::readNumber(eng::json::at(value, k + 7), r.BulletSpeed_random);
        eng::json::readNumber(eng::json::at(value, k + 8), r.BulletSpeedDirection_random);
        eng::json::readNumber(eng::json::at(value, k + 9), r.BulletAcceleration_random);
        eng::json::readNumber(eng::json::at(value, k + 10), r.BulletAccelerationDirection_random);
        eng::json::readNumber(eng::json::at(value, k + 11), r.BulletDirection_random);
        eng::json::readNumber(eng::json::at(value, k + 12), r.BulletSpeedXRatio_random);
        eng::json::readNumber(eng::json::at(value, k + 13), r.BulletSpeedYRatio_random);
        eng::json::readInt(eng::json::at(value, k + 14), mBulletType);
        eng::json::readNumber(eng::json::at(value, k + 15), mbulletDamage);
        eng::json::readString(eng::json::at(value, k + 16), mTailName);
        eng::json::readFlag(eng::json::at(value, k + 17), r.BulletHighLightEffect_r);
        eng::json::readFlag(eng::json::at(value, k + 18), r.ReversebulletSpeedDirection_r);
    }
    BulletDataModel::resetData();
}

}  // namespace skyjoust
