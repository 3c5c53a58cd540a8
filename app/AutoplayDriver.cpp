#include "app/AutoplayDriver.h"

#include <algorithm>
#include <cmath>

#include "engine/events/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "src/barrage/Bullet.h"
#include "src/barrage/BulletTextureCache.h"
#include "src/battle/FightLayer.h"
#include "src/battle/PalyerPlane.h"

namespace {

constexpr uint64_t kSweepFrames = 480;  // one sweep left and back
constexpr float kCruiseHeight = 200.0f;

}  // namespace

void AutoplayDriver::beforeFrame(uint64_t /*frame*/) {
    if (hangar_.beforeFrame()) return;
    skyjoust::FightLayer* fight = skyjoust::FightLayer::getRunningFight();
    skyjoust::PalyerPlane* player = fight ? fight->getPlayer() : nullptr;
    if (!player) {
        down_ = false;
        return;
    }
    eng::Director& director = eng::Director::getInstance();
    eng::EventDispatcher& events = director.getEventDispatcher();
    eng::Size size = director.getVisibleSize();
    if (!down_) {
        finger_ = {size.width / 2, size.height / 2};
        events.handleTouchBegan(0, finger_);
        down_ = true;
        return;
    }
    ++tick_;
    float phase = static_cast<float>(tick_ % kSweepFrames) / kSweepFrames;
    float triangle = phase < 0.5f ? phase * 2 : 2 - phase * 2;
    eng::Vec2 at = player->getPosition();
    float targetX = size.width * (0.2f + 0.6f * triangle);

    const skyjoust::Bullet* nearest = nullptr;
    float nearestDistance = kDodgeRadius;
    if (skyjoust::BulletTextureCache* cache = fight->getEnemyBulletCache()) {
        for (skyjoust::Bullet* bullet : cache->getAllBullets()) {
            float distance = (bullet->getPosition() - at).length();
            if (distance < nearestDistance) {
                nearestDistance = distance;
                nearest = bullet;
            }
        }
    }
    if (nearest) targetX = at.x + (at.x >= nearest->getPositionX() ? kDodgeRadius : -kDodgeRadius);

    eng::Vec2 step{std::clamp(targetX - at.x, -kStep, kStep), std::clamp(kCruiseHeight - at.y, -kStep, kStep)};
    finger_ += step;
    events.handleTouchMoved(0, finger_);
}
