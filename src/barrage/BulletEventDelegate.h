/*
 * Subclasses supply getBullet; the final getBulletTarget hands that bullet to the events.
 */
#pragma once

#include "src/barrage/BaseEventClassDelegate.h"

namespace skyjoust {

class Bullet;

class BulletEventDelegate : public BaseEventClassDelegate {
public:
    virtual Bullet* getBullet() = 0;
    Bullet* getBulletTarget() final { return getBullet(); }
};

}  // namespace skyjoust
