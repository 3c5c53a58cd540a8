#pragma once

#include "engine/base/Vec2.h"
#include "src/barrage/LiveNumber.h"

namespace skyjoust {

class BindingDataModel;
class Bullet;
class Emitter;

// What an emitter asks of the barrage system that owns it. The bullets it lists name it by its number.
class EmitterDelegate : public LiveNumber<EmitterDelegate> {
public:
    virtual ~EmitterDelegate() = default;
    virtual void EmitterDestroyNotify() = 0;
    // The emitter a binding names, or null.
    virtual Emitter* getBindingObjectByModel(const BindingDataModel& model) = 0;
    // The plane the pattern aims at; found = false when there is none.
    virtual eng::Vec2 targetPlanePosition(bool* found) = 0;
    // The owner's own position in the space the emitters aim in.
    virtual eng::Vec2 selfPlanePosition() = 0;
    virtual void addNewEmitter(Emitter* emitter) = 0;
    virtual void removeEmitter(Emitter* emitter) = 0;
    virtual void addNewBullet(Bullet* bullet) = 0;
    virtual void removeBullet(Bullet* bullet) = 0;
    // A bullet told of by addNewBullet that the emitter's list lets go of while it flies on: the system
    // holds it from now on.
    virtual void keepBullet(Bullet* bullet) = 0;
};

}  // namespace skyjoust
