#include "app/AutoplayDriver.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/events/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/SpriteBatchNode.h"
#include "src/barrage/Bullet.h"
#include "src/barrage/BulletTextureCache.h"
#include "src/battle/FightLayer.h"
#include "src/battle/FightSkills.h"
#include "src/battle/PalyerPlane.h"
#include "src/waves/EnemyPlane.h"
#include "src/waves/EnemySprite.h"
#include "src/waves/FightWaveNode.h"

namespace skyjoust {

namespace {

constexpr uint64_t kSweepFrames = 480;  // one sweep left and back
constexpr float kCruiseHeight = 200.0f;
constexpr float kBulletClearance = 22.0f;
constexpr float kBodyClearance = 48.0f;
constexpr float kEdgeMargin = 24.0f;

}  // namespace

bool AutoplayDriver::skillWanted(skyjoust::FightLayer& fight, const skyjoust::PalyerPlane& player) const {
    const skyjoust::FightState& state = fight.getState();
    skyjoust::FightSkills& skills = fight.getSkills();
    if (!state.entryFinished || !state.controlsEnabled || skills.isSkillRunning() || skills.getMP() < skills.getMPMax())
        return false;
    // The craft stands still while the finger is up: not with a body about to ram it.
    bool near = false;
    for (const auto& [id, wave] : fight.getActiveWaves())
        for (const auto& [planeId, plane] : wave->getPlanes())
            for (const auto& [index, unit] : plane->getUnitMap()) {
                if (!unit || unit->isDying()) continue;
                float gap = (unit->getCollosinPos() - player.getPosition()).length();
                if (gap < kSkillClearance) return false;
                near = near || gap < kSkillReach;
            }
    return near;
}

void AutoplayDriver::beforeFrame(uint64_t /*frame*/) {
    if (hangar_.beforeFrame()) return;
    FightLayer* fight = FightLayer::getRunningFight();
    PalyerPlane* player = fight ? fight->getPlayer() : nullptr;
    if (!player) {
        down_ = false;
        lifted_ = false;
        return;
    }
    eng::Director& director = eng::Director::getInstance();
    eng::EventDispatcher& events = director.getEventDispatcher();
    eng::Size size = director.getVisibleSize();
    if (lifted_) {
        if (++liftedFor_ < kSkillFrames) return;
        lifted_ = false;
        // Down at the craft's height in the middle, where no button of the HUD is (the dash lands there).
        finger_ = {size.width / 2, player->getPositionY()};
        events.handleTouchBegan(0, finger_);
        return;
    }
    if (!down_) {
        finger_ = {size.width / 2, size.height / 2};
        events.handleTouchBegan(0, finger_);
        down_ = true;
        return;
    }
    ++tick_;
    float phase = static_cast<float>(tick_ % kSweepFrames) / kSweepFrames;
    float triangle = phase < 0.5f ? phase * 2 : 2 - phase * 2;
    const eng::Vec2 at = player->getPosition();
    const eng::Vec2 goal{size.width * (0.2f + 0.6f * triangle), kCruiseHeight};
    eng::Rect area = player->getCollisonRect();
    const eng::Vec2 hit = area.size.width > 0 ? eng::Vec2{area.getMidX(), area.getMidY()} : at;

    threats_.clear();
    auto near = [&](const eng::Vec2& p) { return (p - hit).length() < kDodgeRadius; };
    if (BulletTextureCache* cache = fight->getEnemyBulletCache()) {
        for (eng::SpriteBatchNode* batch : {cache->getNormalBatch(), cache->getHighLightBatch()}) {
            if (!batch) continue;
            for (eng::Node* child : batch->getChildren()) {
                if (!child->isVisible() || !near(child->getPosition())) continue;
                auto* bullet = dynamic_cast<Bullet*>(child);
                if (!bullet) continue;
                Segment step = bullet->getSegment();
                threats_.push_back({step.start, step.end - step.start, kBulletClearance});
            }
        }
    }
    for (const auto& [id, wave] : fight->getActiveWaves())
        for (const auto& [planeId, plane] : wave->getPlanes())
            for (const auto& [index, unit] : plane->getUnitMap())
                if (unit && !unit->isDying() && near(unit->getCollosinPos()))
                    threats_.push_back({unit->getCollosinPos(), {0, 0}, kBodyClearance});

    if (threats_.size() >= kSkillThreats && skillWanted(*fight, *player)) {
        events.handleTouchEnded(0, finger_);
        lifted_ = true;
        liftedFor_ = 0;
        return;
    }

    // Each candidate step is kept up for the frames looked ahead; the closest approach within them costs.
    eng::Vec2 best{0, 0};
    float bestCost = std::numeric_limits<float>::max();
    for (int ix = -2; ix <= 2; ++ix) {
        for (int iy = -2; iy <= 2; ++iy) {
            const eng::Vec2 step{kStep * static_cast<float>(ix) / 2, kStep * static_cast<float>(iy) / 2};
            const eng::Vec2 next = hit + step;
            if (next.x < kEdgeMargin || next.x > size.width - kEdgeMargin || next.y < kEdgeMargin ||
                next.y > size.height * 0.6f)
                continue;
            float cost = 0;
            for (const Threat& threat : threats_) {
                for (int t = 1; t <= kLookAhead; t += 1) {
                    const float ft = static_cast<float>(t);
                    float gap = (threat.position + threat.velocity * ft - (hit + step * ft)).length();
                    if (gap < threat.clearance) {
                        float depth = threat.clearance - gap;
                        cost += depth * depth * (1.0f + static_cast<float>(kLookAhead - t) / kLookAhead);
                    }
                }
            }
            // Without danger the craft drifts back toward its sweep.
            cost += 0.02f * (goal - next).length();
            if (cost < bestCost) {
                bestCost = cost;
                best = step;
            }
        }
    }
    finger_ += best;
    events.handleTouchMoved(0, finger_);
}

}  // namespace skyjoust
