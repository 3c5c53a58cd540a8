#pragma once

#include "engine/base/RefVector.h"

namespace skyjoust {

class Emitter;
class ReboundPlate;

// What a rebound plate asks of its barrage system: the emitters whose bullets it reflects.
class ReboundPlateDelegate {
public:
    virtual ~ReboundPlateDelegate() = default;
    // A copy of the emitter list; the returned list holds a reference to each emitter.
    virtual eng::RefVector<Emitter> getBulletsVector(ReboundPlate* plate) = 0;
};

}  // namespace skyjoust
