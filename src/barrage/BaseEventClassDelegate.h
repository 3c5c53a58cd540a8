#pragma once

namespace skyjoust {

class Bullet;
class Emitter;

// The target an event reads its conditions from and applies its change to. The events themselves are
// shared by every target running them, so each call names its target; a target of the other kind reads
// as none.
class BaseEventClassDelegate {
public:
    virtual ~BaseEventClassDelegate() = default;
    virtual Bullet* getBulletTarget() { return nullptr; }
    virtual Emitter* getEmitterTarget() { return nullptr; }
};

}  // namespace skyjoust
