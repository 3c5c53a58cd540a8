#include "src/barrage/ReboundPlateDataModel.h"

namespace skyjoust {

const eng::json::Layout<ReboundPlateDataModel>& ReboundPlateDataModel::fileLayout() {
    using eng::json::Kind;
#define CELL(i, kind, field) {{i, Kind::kind, #field}, JSON_FIELD(ReboundPlateDataModel, r.m##field)}
    static const eng::json::Layout<ReboundPlateDataModel> layout(
        {CELL(0, Int, ReboundPlateBeginFrame), CELL(1, Int, ReboundPlateEndFrame), CELL(2, Number, ReboundPlateSpeed),
         CELL(3, Number, ReboundPlateSpeedDirection), CELL(4, Number, ReboundPlateAcceleration),
         CELL(5, Number, ReboundPlateAccelerationDirection), CELL(6, Int, ReboundPlateLength),
         CELL(7, Int, ReboundPlateAngle), CELL(8, Int, ReboundPlateReboundCount)},
        9, true);
#undef CELL
    return layout;
}

}  // namespace skyjoust
