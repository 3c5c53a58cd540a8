/*
 * Gives events their target emitter: the general getEmitterTarget() is answered by the
 * implementer's getEmitter().
 */
#pragma once

#include "src/barrage/BaseEventClassDelegate.h"

namespace skyjoust {

class Emitter;

class EmitterEventDelegate : public BaseEventClassDelegate {
public:
    virtual Emitter* getEmitter() = 0;
    Emitter* getEmitterTarget() final { return getEmitter(); }
};

}  // namespace skyjoust
