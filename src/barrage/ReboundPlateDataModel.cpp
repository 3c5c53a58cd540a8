/*
 * Ties each position of a plate's JSON array to the member it fills, for ReboundPlate to read
 * itself through.
 */
#include "src/barrage/ReboundPlateDataModel.h"

namespace skyjoust {

const eng::json::Layout<ReboundPlateDataModel>& ReboundPlateDataModel::fileLayout() {
    using eng::json::Kind;
// Element 6, for example, is an Int labelled "ReboundPlateLength" that goes to
// reboundPlateLength_. The index is the position in the file, so renumbering a cell changes which
// value it takes.
#define CELL(i, kind, field, member) {{i, Kind::kind, #field}, JSON_FIELD(ReboundPlateDataModel, r.member)}
    // Built on the first call and shared by all plates after that.
    static const eng::json::Layout<ReboundPlateDataModel> layout(
        {CELL(0, Int, ReboundPlateBeginFrame, reboundPlateBeginFrame_),
         CELL(1, Int, ReboundPlateEndFrame, reboundPlateEndFrame_),
         CELL(2, Number, ReboundPlateSpeed, reboundPlateSpeed_),
         CELL(3, Number, ReboundPlateSpeedDirection, reboundPlateSpeedDirection_),
         CELL(4, Number, ReboundPlateAcceleration, reboundPlateAcceleration_),
         CELL(5, Number, ReboundPlateAccelerationDirection, reboundPlateAccelerationDirection_),
         CELL(6, Int, ReboundPlateLength, reboundPlateLength_), CELL(7, Int, ReboundPlateAngle, reboundPlateAngle_),
         CELL(8, Int, ReboundPlateReboundCount, reboundPlateReboundCount_)},
        9, true);
#undef CELL
    return layout;
}

}  // namespace skyjoust
