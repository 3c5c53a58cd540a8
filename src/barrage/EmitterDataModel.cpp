/*
 * Moves an emitter's parameters between the pattern file, the recorded values (members ending in
 * _r_) and the live values used while it runs. Reading fills the recorded values and the spreads,
 * and a reset then derives the live values from them, so the same start can be restored after
 * events have changed the emitter. Copying between models takes live values and spreads and leaves
 * the target's recorded emitter values alone. Resets, records and whole-model copies carry the
 * bullet part along through BulletDataModel.
 */
#include "src/barrage/EmitterDataModel.h"

#include "src/barrage/BarrageMath.h"

namespace skyjoust {

// Discards whatever was changed in the live values since the last reset. The motion values are
// drawn anew on each call, so two resets of one record may give different speeds.
void EmitterDataModel::resetData() {
    bulletId_ = bulletId_r_;
    emitterBeginFrame_ = emitterBeginFrame_r_;
    emitterEndFrame_ = emitterEndFrame_r_;
    emitterSpeed_ = getRandom(emitterSpeed_r_, emitterSpeed_random_);
    emitterSpeedDirection_ = getRandom(emitterSpeedDirection_r_, emitterSpeedDirection_random_);
    emitterAcceleration_ = getRandom(emitterAcceleration_r_, emitterAcceleration_random_);
    emitterAccelerationDirection_ = getRandom(emitterAccelerationDirection_r_, emitterAccelerationDirection_random_);
    // From here on the values are taken exactly as recorded. Radius, fan, period, rotation and
    // coordinate offsets have spreads too, but those are not applied in a reset.
    emitterRadius_ = emitterRadius_r_;
    emitPointAngleOffset_ = emitPointAngleOffset_r_;
    emitPointCount_ = emitPointCount_r_;
    emitAngleRange_ = emitAngleRange_r_;
    emitPeriod_ = emitPeriod_r_;
    emitAngleRotation_ = emitAngleRotation_r_;
    coordinateXOffset_ = coordinateXOffset_r_;
    coordinateYOffset_ = coordinateYOffset_r_;
    aimAtSelfPlane_ = aimAtSelfPlane_r_;
    BulletDataModel::resetData();
}

// The reverse of resetData() without the draw: the live values become the ones later resets start
// from. If a reset drew a speed of 6 around a recorded 5, recording now makes 6 the new centre,
// with the spread unchanged.
void EmitterDataModel::recordData() {
    bulletId_r_ = bulletId_;
    emitterBeginFrame_r_ = emitterBeginFrame_;
    emitterEndFrame_r_ = emitterEndFrame_;
    emitterSpeed_r_ = emitterSpeed_;
    emitterSpeedDirection_r_ = emitterSpeedDirection_;
    emitterAcceleration_r_ = emitterAcceleration_;
    emitterAccelerationDirection_r_ = emitterAccelerationDirection_;
    emitterRadius_r_ = emitterRadius_;
    emitPointAngleOffset_r_ = emitPointAngleOffset_;
    emitPointCount_r_ = emitPointCount_;
    emitAngleRange_r_ = emitAngleRange_;
    emitPeriod_r_ = emitPeriod_;
    emitAngleRotation_r_ = emitAngleRotation_;
    coordinateXOffset_r_ = coordinateXOffset_;
    coordinateYOffset_r_ = coordinateYOffset_;
    aimAtSelfPlane_r_ = aimAtSelfPlane_;
    BulletDataModel::recordData();
}

// Leaves the target's _r_ members as they were, the recorded position included. A later
// resetData() on the target therefore brings back its own old values unless recordData() runs
// first.
void EmitterDataModel::copyEmitterPartFrom(const EmitterDataModel& m) {
    bulletId_ = m.bulletId_;
    emitterBeginFrame_ = m.emitterBeginFrame_;
    emitterEndFrame_ = m.emitterEndFrame_;
    emitterSpeed_ = m.emitterSpeed_;
    emitterSpeedDirection_ = m.emitterSpeedDirection_;
    emitterAcceleration_ = m.emitterAcceleration_;
    emitterAccelerationDirection_ = m.emitterAccelerationDirection_;
    emitterRadius_ = m.emitterRadius_;
    emitPointAngleOffset_ = m.emitPointAngleOffset_;
    emitPointCount_ = m.emitPointCount_;
    emitAngleRange_ = m.emitAngleRange_;
    emitPeriod_ = m.emitPeriod_;
    emitAngleRotation_ = m.emitAngleRotation_;
    coordinateXOffset_ = m.coordinateXOffset_;
    coordinateYOffset_ = m.coordinateYOffset_;
    aimAtSelfPlane_ = m.aimAtSelfPlane_;
    // The spreads go along with the values so that the target's draws vary as the source's do.
    // Bullet id, begin frame, end frame and the aim flag have none.
    emitterSpeed_random_ = m.emitterSpeed_random_;
    emitterSpeedDirection_random_ = m.emitterSpeedDirection_random_;
    emitterAcceleration_random_ = m.emitterAcceleration_random_;
    emitterAccelerationDirection_random_ = m.emitterAccelerationDirection_random_;
    emitterRadius_random_ = m.emitterRadius_random_;
    emitPointAngleOffset_random_ = m.emitPointAngleOffset_random_;
    emitPointCount_random_ = m.emitPointCount_random_;
    emitAngleRange_random_ = m.emitAngleRange_random_;
    emitPeriod_random_ = m.emitPeriod_random_;
    emitAngleRotation_random_ = m.emitAngleRotation_random_;
    coordinateXOffset_random_ = m.coordinateXOffset_random_;
    coordinateYOffset_random_ = m.coordinateYOffset_random_;
}

// Callers that will reset the target later need a recordData() after this, because only live
// values and spreads of the emitter part are set.
void EmitterDataModel::setEmitterModel(const EmitterDataModel& m) {
    setBulletModel(m.copyBulletModel(true), true);
    copyEmitterPartFrom(m);
}

EmitterDataModel EmitterDataModel::copyEmitterModel() const {
    EmitterDataModel copy;
    copy.setEmitterModel(*this);
    return copy;
}

// Built on the first call and shared by later ones. The number in a cell is the element's position
// in the file's array, so renumbering a cell changes the file format.
const eng::json::Layout<EmitterDataModel>& EmitterDataModel::fileLayout() {
    using eng::json::Kind;
// Cells name recorded members, not live ones, so values that were read reach the live side only
// through resetData().
#define CELL(i, kind, field, member) {{i, Kind::kind, #field}, JSON_FIELD(EmitterDataModel, r.member)}
    // The recorded values; then, from 16 elements on, the spreads; then, from 28 on, aiming.
    static const eng::json::Layout<EmitterDataModel> layout(
        {CELL(0, Int, BulletId_r, bulletId_r_), CELL(1, Int, EmitterBeginFrame_r, emitterBeginFrame_r_),
         CELL(2, Int, EmitterEndFrame_r, emitterEndFrame_r_), CELL(3, Number, EmitterSpeed_r, emitterSpeed_r_),
         CELL(4, Number, EmitterSpeedDirection_r, emitterSpeedDirection_r_),
         CELL(5, Number, EmitterAcceleration_r, emitterAcceleration_r_),
         CELL(6, Number, EmitterAccelerationDirection_r, emitterAccelerationDirection_r_),
         CELL(7, Number, EmitterRadius_r, emitterRadius_r_),
         CELL(8, Number, EmitPointAngleOffset_r, emitPointAngleOffset_r_),
         CELL(9, Int, EmitPointCount_r, emitPointCount_r_), CELL(10, Number, EmitAngleRange_r, emitAngleRange_r_),
         CELL(11, Number, EmitPeriod_r, emitPeriod_r_), CELL(12, Number, EmitAngleRotation_r, emitAngleRotation_r_),
         CELL(13, Number, CoordinateXOffset_r, coordinateXOffset_r_),
         CELL(14, Number, CoordinateYOffset_r, coordinateYOffset_r_),
         CELL(15, Number, EmitterSpeed_random, emitterSpeed_random_),
         CELL(16, Number, EmitterSpeedDirection_random, emitterSpeedDirection_random_),
         CELL(17, Number, EmitterAcceleration_random, emitterAcceleration_random_),
         CELL(18, Number, EmitterAccelerationDirection_random, emitterAccelerationDirection_random_),
         CELL(19, Number, EmitterRadius_random, emitterRadius_random_),
         CELL(20, Number, EmitPointAngleOffset_random, emitPointAngleOffset_random_),
         CELL(21, Int, EmitPointCount_random, emitPointCount_random_),
         CELL(22, Number, EmitAngleRange_random, emitAngleRange_random_),
         CELL(23, Number, EmitPeriod_random, emitPeriod_random_),
         CELL(24, Number, EmitAngleRotation_random, emitAngleRotation_random_),
         CELL(25, Number, CoordinateXOffset_random, coordinateXOffset_random_),
         CELL(26, Number, CoordinateYOffset_random, coordinateYOffset_random_),
         CELL(27, Flag, AimAtSelfPlane_r, aimAtSelfPlane_r_)},
        15, true, {15, 27, 28});
#undef CELL
    return layout;
}

// A value that is not an array changes nothing, not even the recorded values.
void EmitterDataModel::deserializeEmitterDataModel(const rapidjson::Value& value) {
    if (!value.IsArray()) return;
    if (!fileLayout().read(value, *this)) {
        // Too short for the fixed part: the emitter keeps its defaults, recorded so that a reset keeps them.
        EmitterDataModel::recordData();
        return;
    }
    // Puts the values just read into live use and draws the motion values; the bullet part is
    // reset with them, so live-only changes to the template do not outlast this call.
    EmitterDataModel::resetData();
}

}  // namespace skyjoust
