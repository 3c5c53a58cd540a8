#include "src/barrage/BulletDataModel.h"

#include "src/barrage/BarrageMath.h"
#include "src/barrage/JsonArray.h"

namespace skyjoust {

void BulletDataModel::resetData() {
    mBulletLife = mBulletLife_r;
    mBulletScaleX = mBulletScaleX_r;
    mBulletScaleY = mBulletScaleY_r;
    mBulletColorR = mBulletColorR_r;
    mBulletColorG = mBulletColorG_r;
    mBulletColorB = mBulletColorB_r;
    mBulletColorA = mBulletColorA_r;
    mBulletDirection = mBulletDirection_r;
    mBulletDirectionEqualSpeedDirection = mBulletDirectionEqualSpeedDirection_r;
    mBulletSpeed = mBulletSpeed_r;
    mBulletSpeedDirection = mBulletSpeedDirection_r;
    mBulletAcceleration = mBulletAcceleration_r;
    mBulletAccelerationDirection = mBulletAccelerationDirection_r;
    mBulletSpeedXRatio = mBulletSpeedXRatio_r;
    mBulletSpeedYRatio = mBulletSpeedYRatio_r;
    mBulletAtomization = mBulletAtomization_r;
    mBulletOutScreenRemove = mBulletOutScreenRemove_r;
    mBulletHighLightEffect = mBulletHighLightEffect_r;
    mReversebulletSpeedDirection = mReversebulletSpeedDirection_r;
}

void BulletDataModel::recordData() {
    mBulletLife_r = mBulletLife;
    mBulletScaleX_r = mBulletScaleX;
    mBulletScaleY_r = mBulletScaleY;
    mBulletColorR_r = mBulletColorR;
    mBulletColorG_r = mBulletColorG;
    mBulletColorB_r = mBulletColorB;
    mBulletColorA_r = mBulletColorA;
    mBulletDirection_r = mBulletDirection;
    mBulletDirectionEqualSpeedDirection_r = mBulletDirectionEqualSpeedDirection;
    mBulletSpeed_r = mBulletSpeed;
    mBulletSpeedDirection_r = mBulletSpeedDirection;
    mBulletAcceleration_r = mBulletAcceleration;
    mBulletAccelerationDirection_r = mBulletAccelerationDirection;
    mBulletSpeedXRatio_r = mBulletSpeedXRatio;
    mBulletSpeedYRatio_r = mBulletSpeedYRatio;
    mBulletAtomization_r = mBulletAtomization;
    mBulletOutScreenRemove_r = mBulletOutScreenRemove;
    mBulletHighLightEffect_r = mBulletHighLightEffect;
    mReversebulletSpeedDirection_r = mReversebulletSpeedDirection;
}

void BulletDataModel::copySpreadsFrom(const BulletDataModel& m) {
    mBulletLife_random = m.mBulletLife_random;
    mBulletScaleX_random = m.mBulletScaleX_random;
    mBulletScaleY_random = m.mBulletScaleY_random;
    mBulletColorR_random = m.mBulletColorR_random;
    mBulletColorG_random = m.mBulletColorG_random;
    mBulletColorB_random = m.mBulletColorB_random;
    mBulletColorA_random = m.mBulletColorA_random;
    mBulletDirection_random = m.mBulletDirection_random;
    mBulletSpeed_random = m.mBulletSpeed_random;
    mBulletSpeedDirection_random = m.mBulletSpeedDirection_random;
    mBulletAcceleration_random = m.mBulletAcceleration_random;
    mBulletAccelerationDirection_random = m.mBulletAccelerationDirection_random;
    mBulletSpeedXRatio_random = m.mBulletSpeedXRatio_random;
    mBulletSpeedYRatio_random = m.mBulletSpeedYRatio_random;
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
    copy.mBulletLife = getRandom(mBulletLife, mBulletLife_random);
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
        copy.mBulletScaleX = getRandom(mBulletScaleX, mBulletScaleX_random);
        copy.mBulletScaleY = getRandom(mBulletScaleY, mBulletScaleY_random);
        copy.mBulletColorR = drawChannel(mBulletColorR, mBulletColorR_random);
        copy.mBulletColorG = drawChannel(mBulletColorG, mBulletColorG_random);
        copy.mBulletColorB = drawChannel(mBulletColorB, mBulletColorB_random);
        copy.mBulletColorA = drawChannel(mBulletColorA, mBulletColorA_random);
        copy.mBulletDirection = getRandom(mBulletDirection, mBulletDirection_random);
        copy.mBulletSpeed = getRandom(mBulletSpeed, mBulletSpeed_random);
        copy.mBulletSpeedDirection = getRandom(mBulletSpeedDirection, mBulletSpeedDirection_random);
        copy.mBulletAcceleration = getRandom(mBulletAcceleration, mBulletAcceleration_random);
        copy.mBulletAccelerationDirection = getRandom(mBulletAccelerationDirection, mBulletAccelerationDirection_random);
        copy.mBulletSpeedXRatio = getRandom(mBulletSpeedXRatio, mBulletSpeedXRatio_random);
        copy.mBulletSpeedYRatio = getRandom(mBulletSpeedYRatio, mBulletSpeedYRatio_random);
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
    const JsonArray a(value);
    const size_t n = a.size();
    if (n < 16) {
        // Too short for the fixed part: the template keeps the default bullet.
        setBulletModel(BulletDataModel(), true);
        BulletDataModel::recordData();
        return;
    }
    a.readNumber(0, mBulletLife_r);
    a.readNumber(1, mBulletScaleX_r);
    a.readNumber(2, mBulletScaleY_r);
    a.readColor(3, mBulletColorR_r);
    a.readColor(4, mBulletColorG_r);
    a.readColor(5, mBulletColorB_r);
    a.readNumber(6, mBulletDirection_r);
    a.readFlag(7, mBulletDirectionEqualSpeedDirection_r);
    a.readNumber(8, mBulletSpeed_r);
    a.readNumber(9, mBulletSpeedDirection_r);
    a.readNumber(10, mBulletAcceleration_r);
    a.readNumber(11, mBulletAccelerationDirection_r);
    a.readNumber(12, mBulletSpeedXRatio_r);
    a.readNumber(13, mBulletSpeedYRatio_r);
    a.readFlag(14, mBulletOutScreenRemove_r);
    a.readFlag(15, mBulletAtomization_r);
    // Alpha is present only in arrays of 17 or more; everything after it shifts with it.
    size_t k = 16;
    mBulletColorA_r = 255;
    if (n >= 17) {
        a.readColor(16, mBulletColorA_r);
        k = 17;
    }
    if (n > k) {
        a.readNumber(k + 0, mBulletLife_random);
        a.readNumber(k + 1, mBulletScaleX_random);
        a.readNumber(k + 2, mBulletScaleY_random);
        a.readColor(k + 3, mBulletColorR_random);
        a.readColor(k + 4, mBulletColorG_random);
        a.readColor(k + 5, mBulletColorB_random);
        a.readColor(k + 6, mBulletColorA_random);
        a.readNumber(k + 7, mBulletSpeed_random);
        a.readNumber(k + 8, mBulletSpeedDirection_random);
        a.readNumber(k + 9, mBulletAcceleration_random);
        a.readNumber(k + 10, mBulletAccelerationDirection_random);
        a.readNumber(k + 11, mBulletDirection_random);
        a.readNumber(k + 12, mBulletSpeedXRatio_random);
        a.readNumber(k + 13, mBulletSpeedYRatio_random);
        a.readInt(k + 14, mBulletType);
        a.readNumber(k + 15, mbulletDamage);
        a.readString(k + 16, mTailName);
        a.readFlag(k + 17, mBulletHighLightEffect_r);
        a.readFlag(k + 18, mReversebulletSpeedDirection_r);
    }
    BulletDataModel::resetData();
}

}  // namespace skyjoust
