#pragma once

#include <cstdint>

namespace skyjoust {

class Bullet;

// What a bullet tells the emitter that fired it.
class BulletDelegate {
public:
    virtual ~BulletDelegate() = default;
    virtual void bulletDestroyNotify(Bullet* /*bullet*/) {}
    virtual void setBulletHighLight(Bullet* /*bullet*/, bool /*on*/) {}
    virtual int32_t getCurrentFrame() { return 0; }
};

}  // namespace skyjoust
