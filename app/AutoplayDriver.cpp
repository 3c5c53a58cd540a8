#include "app/AutoplayDriver.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/resources/Image.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteBatchNode.h"
#include "src/barrage/Bullet.h"
#include "src/barrage/BulletTextureCache.h"
#include "src/battle/CollisionDetection.h"
#include "src/battle/FightAwardNode.h"
#include "src/battle/FightAwards.h"
#include "src/battle/FightCollisions.h"
#include "src/battle/FightLayer.h"
#include "src/battle/FightSkills.h"
#include "src/battle/PalyerPlane.h"
#include "src/data/TableManager.h"
#include "src/waves/EnemyPlane.h"
#include "src/waves/EnemySprite.h"
#include "src/waves/FightWaveNode.h"

namespace skyjoust {

namespace {

// The scripts name an open dialog "dialog.KIND" and its buttons "dialog.yes", "dialog.no" or "dialog.ok".
constexpr std::string_view kDialogPrefix = "dialog.";
// Only threats this near the craft are read at all.
constexpr float kReadRadius = 420.0f;
// The craft's hit area keeps this far from the window's sides and bottom, and below this share of its height.
constexpr float kEdgeMargin = 6.0f;
constexpr float kTopShare = 0.62f;
// Where the craft waits without a pick-up to fetch: under an enemy, this high.
constexpr float kCruiseHeight = 170.0f;
constexpr float kPickupWeight = 0.35f;
constexpr float kAimWeight = 0.08f;
constexpr float kRestWeight = 0.03f;
// A speed seen above this many points a frame is a jump (a new bullet, a revival), not a flight.
constexpr float kMaxSpeed = 40.0f;
constexpr float kDegrees = 3.14159265f / 180.0f;

eng::EventDispatcher& dispatcher() { return eng::Director::getInstance().getEventDispatcher(); }

}  // namespace

AutoplayDriver::AutoplayDriver() { view_.threats.reserve(8192); }

void AutoplayDriver::beforeFrame(uint64_t /*frame*/) {
    // A dialog covers whatever scene is running (the hangar's too) and waits for its tap.
    if (answerDialog()) return;
    if (hangar_.beforeFrame()) return;
    FightLayer* fight = FightLayer::getRunningFight();
    PalyerPlane* player = fight ? fight->getPlayer() : nullptr;
    if (!player) {
        down_ = false;
        lifted_ = false;
        fight_ = nullptr;
        return;
    }
    if (fight != fight_) {
        fight_ = fight;
        dialogs_.newFight();
        down_ = lifted_ = false;
        hitImage_ = nullptr;
        seenCount_ = 0;
        autoShieldAtStart_ = fight->getState().autoShield;
        fightFrames_ = 0;
    }
    const FightState& state = fight->getState();
    if (!state.fightFinished) ++fightFrames_;
    stage_ = state.stageId;
    score_ = state.pointCount;
    gold_ = state.goldCount;
    livesLost_ = state.livesLost;
    finished_ = state.fightFinished;
    fly(*fight, *player);
}

void AutoplayDriver::logSummary() const {
    if (fightFrames_ == 0) return;
    // The fight may have handed its record after the pilot's last look.
    const FightLayer* fight = FightLayer::getRunningFight();
    const bool finished = finished_ || (fight && fight == fight_ && fight->getState().fightFinished);
    eng::log("autoplay: stage %d, %llu frames flown, score %d, gold %d, lives lost %d, %s", stage_,
             static_cast<unsigned long long>(fightFrames_), score_, gold_, livesLost_,
             finished ? "fight over" : "still flying");
}

bool AutoplayDriver::answerDialog() {
    eng::Scene* scene = eng::Director::getInstance().getRunningScene();
    if (!scene) return false;
    eng::Node* panel = nullptr;
    for (eng::Node* child : scene->getChildren())
        if (child && child->isVisible() && std::string_view(child->getName()).starts_with(kDialogPrefix)) panel = child;
    if (!panel) return false;
    fingerUp();
    lifted_ = false;
    const std::string_view kind = std::string_view(panel->getName()).substr(kDialogPrefix.size());
    const bool yes = dialogs_.answer(kind);
    eng::Node* button = panel->getChildByName(yes ? "dialog.yes" : "dialog.no");
    if (!button) button = panel->getChildByName("dialog.ok");
    if (!button) return true;  // nothing to tap: the dialog waits for the scripts
    const eng::Size& size = button->getContentSize();
    const eng::Vec2 at = button->convertToWorldSpace({size.width / 2, size.height / 2});
    dispatcher().handleTouchBegan(0, at);
    dispatcher().handleTouchEnded(0, at);
    return true;
}

void AutoplayDriver::fingerDown(const eng::Vec2& at) {
    finger_ = at;
    dispatcher().handleTouchBegan(0, finger_);
    down_ = true;
}

void AutoplayDriver::fingerUp() {
    if (down_) dispatcher().handleTouchEnded(0, finger_);
    down_ = false;
}

void AutoplayDriver::pressKey(eng::KeyCode key) {
    dispatcher().handleKey(key, true);
    dispatcher().handleKey(key, false);
}

// Reading the fight

eng::Vec2 AutoplayDriver::velocityOf(const void* what, const eng::Vec2& at) {
    eng::Vec2 velocity{0, 0};
    for (size_t i = 0; i < seenCount_; ++i)
        if (seen_[i].what == what) {
            velocity = at - seen_[i].at;
            if (velocity.length() > kMaxSpeed) velocity = {0, 0};
            break;
        }
    if (seenNowCount_ < seenNow_.size()) seenNow_[seenNowCount_++] = {what, at};
    return velocity;
}

void AutoplayDriver::readHitArea(const PalyerPlane& player) {
    const eng::Image* image = CollisionDetection::GetInstance()->getCollisionImage();
    if (image == hitImage_) return;
    hitImage_ = image;
    hitOffset_ = {0, 0};
    hitHalf_ = {0, 0};
    const int w = image ? image->getWidth() : 0, h = image ? image->getHeight() : 0;
    const CollisionDetection* detection = CollisionDetection::GetInstance();
    int minX = w, minY = h, maxX = -1, maxY = -1;
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col) {
            if (!detection->isHitAreaPixel(col, row)) continue;
            const int y = h - 1 - row;  // y up
            minX = std::min(minX, col), maxX = std::max(maxX, col);
            minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
    if (maxX < 0) {
        // No bright pixel: the whole rectangle stands for the hit area.
        const eng::Rect area = player.getCollisonRect();
        hitHalf_ = {area.size.width / 2, area.size.height / 2};
        return;
    }
    hitHalf_ = {static_cast<float>(maxX + 1 - minX) / 2, static_cast<float>(maxY + 1 - minY) / 2};
    hitOffset_ = {static_cast<float>(minX + maxX + 1) / 2 - static_cast<float>(w) / 2,
                  static_cast<float>(minY + maxY + 1) / 2 - static_cast<float>(h) / 2};
}

float AutoplayDriver::brightRadius(const eng::Sprite& bullet) {
    const eng::Rect& frame = bullet.getTextureRect();
    const int fx = static_cast<int>(frame.origin.x), fy = static_cast<int>(frame.origin.y);
    const int fw = static_cast<int>(frame.size.width), fh = static_cast<int>(frame.size.height);
    const uint32_t key = static_cast<uint32_t>(fx) * 8192u + static_cast<uint32_t>(fy) + 1u;
    size_t slot = (key * 2654435761u) % radii_.size();
    for (size_t probe = 0; probe < radii_.size(); ++probe, slot = (slot + 1) % radii_.size()) {
        if (radii_[slot].key == key) return radii_[slot].radius;
        if (radii_[slot].key == 0) break;
    }
    // First sight of this picture: the farthest bright pixel from its centre.
    const eng::Image* sheet = CollisionDetection::GetInstance()->getBulletSheet();
    float radius = 0;
    bool any = false;
    if (sheet && fw > 0 && fh > 0) {
        const bool rotated = bullet.isTextureRectRotated();
        const int sw = rotated ? fh : fw, sh = rotated ? fw : fh;  // as stored in the sheet
        for (int row = 0; row < sh; ++row)
            for (int col = 0; col < sw; ++col) {
                const int x = fx + col, y = fy + row;
                if (x < 0 || y < 0 || x >= sheet->getWidth() || y >= sheet->getHeight()) continue;
                const uint8_t* p = sheet->getData() + (static_cast<size_t>(y) * sheet->getWidth() + x) * 4;
                if (!CollisionDetection::checkColor(p[0], p[1], p[2], p[3])) continue;
                const float dx = static_cast<float>(col) + 0.5f - static_cast<float>(sw) / 2;
                const float dy = static_cast<float>(row) + 0.5f - static_cast<float>(sh) / 2;
                radius = std::max(radius, std::sqrt(dx * dx + dy * dy) + 0.71f);
                any = true;
            }
    }
    if (!any) radius = 0.5f * std::max(frame.size.width, frame.size.height);
    if (radii_[slot].key == 0) radii_[slot] = {key, radius};
    return radius;
}

void AutoplayDriver::readView(FightLayer& fight, PalyerPlane& player) {
    eng::Size size = eng::Director::getInstance().getVisibleSize();
    readHitArea(player);
    const eng::Rect area = player.getCollisonRect();
    view_.craft = area.size.width > 0 ? eng::Vec2{area.getMidX(), area.getMidY()} : player.getPosition();
    view_.bodyHalf = {area.size.width / 2, area.size.height / 2};
    view_.bulletHalf = hitHalf_;
    view_.bulletOffset = hitOffset_;
    // The collision rectangle must stay inside the window, or the finger's move is refused whole.
    const float hx = view_.bodyHalf.x + kEdgeMargin, hy = view_.bodyHalf.y + kEdgeMargin;
    view_.bounds = eng::Rect(hx, hy, std::max(0.0f, size.width - 2 * hx),
                             std::max(0.0f, size.height * kTopShare - hy));

    view_.threats.clear();
    seenNowCount_ = 0;
    auto near = [&](const eng::Vec2& p) { return (p - view_.craft).length() < kReadRadius; };
    if (BulletTextureCache* cache = fight.getEnemyBulletCache()) {
        for (eng::SpriteBatchNode* batch : {cache->getNormalBatch(), cache->getHighLightBatch()}) {
            if (!batch) continue;
            // Read with its gaps, in the same order as without them: the pilot's view closes none of them.
            for (eng::Node* child : batch->getChildrenWithGaps()) {
                if (!child || !child->isVisible() || !near(child->getPosition())) continue;
                auto* bullet = dynamic_cast<Bullet*>(child);
                if (!bullet || bullet->isDestroyed()) continue;
                // Its flight of one frame, as its speed and direction give it (accelerations and events turn it
                // later, which the next frame's plan sees).
                const float heading = bullet->getBulletSpeedDirection() * kDegrees;
                const float speed = bullet->getBulletSpeed();
                const eng::Vec2 velocity{speed * std::cos(heading) * bullet->getBulletSpeedXRatio(),
                                         -speed * std::sin(heading) * bullet->getBulletSpeedYRatio()};
                const float scale = std::max(std::abs(bullet->getScaleX()), std::abs(bullet->getScaleY()));
                const float radius = brightRadius(*bullet) * scale;
                view_.threats.push_back({bullet->getPosition(), velocity, {radius, radius}, false});
            }
        }
    }
    for (const auto& [id, wave] : fight.getActiveWaves())
        for (const auto& [planeId, plane] : wave->getPlanes())
            for (const auto& [index, unit] : plane->getUnitMap()) {
                if (!unit || unit->isDying()) continue;
                eng::Rect box = unit->getBoundingBox();
                if (eng::Node* parent = unit->getParent()) box.origin += parent->getPosition();
                const eng::Vec2 centre{box.getMidX(), box.getMidY()};
                const eng::Vec2 velocity = velocityOf(unit, centre);
                if (!near(centre) && (centre - view_.craft).length() > kReadRadius + box.size.width + box.size.height)
                    continue;
                view_.threats.push_back({centre, velocity, {box.size.width / 2, box.size.height / 2}, true});
            }
    // Moving hazards (lightning, meteors) hurt the collision rectangle as bodies do.
    for (const eng::RefPtr<eng::Node>& particle : fight.getCollisions().getHarmfulParticles()) {
        if (!particle) continue;
        const eng::Rect box = FightCollisions::harmfulRect(*particle);
        const eng::Vec2 centre{box.getMidX(), box.getMidY()};
        const eng::Vec2 velocity = velocityOf(particle.get(), centre);
        if (!near(centre) && (centre - view_.craft).length() > kReadRadius + box.size.width + box.size.height) continue;
        view_.threats.push_back({centre, velocity, {box.size.width / 2, box.size.height / 2}, true});
    }
}

void AutoplayDriver::chooseGoal(FightLayer& fight, PalyerPlane& player) {
    eng::Size size = eng::Director::getInstance().getVisibleSize();
    // A pick-up is fetched by the craft's own rectangle, which sits off the hit area.
    const eng::Rect craftRect = player.getPlayerPlaneRect();
    const eng::Vec2 reachOffset = eng::Vec2{craftRect.getMidX(), craftRect.getMidY()} - view_.craft;
    view_.hasGoal = false;
    float bestDistance = 0;
    if (!fight.getState().fightWon)
        for (const eng::RefPtr<FightAwardNode>& award : fight.getAwards().getAwardNodes()) {
            if (!award || !award->isCollectable()) continue;
            const eng::Rect r = award->getCollisonRect();
            const eng::Vec2 centre{r.getMidX(), r.getMidY()};
            const eng::Vec2 velocity = velocityOf(award.get(), centre);
            // Where it will be when the craft gets there, roughly.
            const float frames = std::min(40.0f, (centre - view_.craft).length() / PilotPlanner::kSpeed);
            const eng::Vec2 goal = centre + velocity * frames - reachOffset;
            if (!view_.bounds.containsPoint(goal)) continue;
            const float distance = (goal - view_.craft).length();
            if (view_.hasGoal && distance >= bestDistance) continue;
            view_.hasGoal = true;
            view_.goal = goal;
            view_.goalWeight = kPickupWeight;
            bestDistance = distance;
        }
    if (view_.hasGoal) return;
    // Otherwise under the nearest enemy (the guns fire upward), or in the middle.
    bool aimed = false;
    float aimX = size.width / 2;
    for (const PilotThreat& threat : view_.threats) {
        if (!threat.body || threat.position.y < view_.craft.y + 60) continue;
        if (!aimed || std::abs(threat.position.x - view_.craft.x) < std::abs(aimX - view_.craft.x)) aimX = threat.position.x;
        aimed = true;
    }
    if (!aimed)
        for (const auto& [id, wave] : fight.getActiveWaves())
            for (const auto& [planeId, plane] : wave->getPlanes())
                for (const auto& [index, unit] : plane->getUnitMap()) {
                    if (!unit || unit->isDying()) continue;
                    eng::Vec2 at = unit->getCollosinPos();
                    if (at.y > size.height || at.x < 0 || at.x > size.width) continue;
                    if (!aimed || std::abs(at.x - view_.craft.x) < std::abs(aimX - view_.craft.x)) aimX = at.x;
                    aimed = true;
                }
    view_.hasGoal = true;
    view_.goal = {aimX, kCruiseHeight};
    view_.goalWeight = aimed ? kAimWeight : kRestWeight;
}

bool AutoplayDriver::skillReady(FightLayer& fight, const PalyerPlane& player) const {
    const FightState& state = fight.getState();
    FightSkills& skills = fight.getSkills();
    if (!state.entryFinished || !state.controlsEnabled || !state.moveEnabled || skills.isSkillRunning()) return false;
    if (!player.getDragon()) return false;
    const auto& infos = TableManager::getInstance().dragonInfos;
    auto info = infos.find(player.getDragon()->getID());
    const float needed = info != infos.end() ? info->second.skillMP : skills.getMPMax();
    return skills.getMP() >= needed && !bodyNear(kSkillClearance);
}

bool AutoplayDriver::bodyNear(float distance) const {
    for (const PilotThreat& threat : view_.threats) {
        if (!threat.body) continue;
        const float dx = std::max(std::abs(threat.position.x - view_.craft.x) - threat.half.x - view_.bodyHalf.x, 0.0f);
        const float dy = std::max(std::abs(threat.position.y - view_.craft.y) - threat.half.y - view_.bodyHalf.y, 0.0f);
        if (std::sqrt(dx * dx + dy * dy) < distance) return true;
    }
    return false;
}

// Flying

AutoplayDriver::Defence AutoplayDriver::chooseDefence(const PilotPlan& plan, const Means& means) {
    if (!means.exposed) return Defence::NONE;
    // The skill refills by itself: it is spent first, on danger or a dense screen.
    if (means.skillReady && (plan.firstHit <= kSkillDanger || plan.dense >= kSkillDense)) return Defence::SKILL;
    const bool cornered = plan.firstHit <= kUnavoidable;
    if (cornered && means.shields > 0) return Defence::SHIELD;
    if (means.trickReady && (cornered || plan.dense >= kTrickDense)) return Defence::TRICK;
    return Defence::NONE;
}

void AutoplayDriver::fly(FightLayer& fight, PalyerPlane& player) {
    eng::Size size = eng::Director::getInstance().getVisibleSize();
    readView(fight, player);
    chooseGoal(fight, player);
    std::swap(seen_, seenNow_);
    seenCount_ = seenNowCount_;
    plan_ = planner_.plan(view_);

    // The finger comes down away from the HUD's buttons; the craft follows its moves, not its place.
    const eng::Vec2 home{size.width / 2, std::clamp(player.getPositionY(), size.height * 0.25f, size.height * 0.6f)};
    FightSkills& skills = fight.getSkills();
    const FightState& state = fight.getState();
    const int dragon = player.getDragon() ? player.getDragon()->getID() : 0;

    if (lifted_) {
        ++liftedFor_;
        // The black hole runs until MP is gone whatever the finger does: fly on with it.
        const bool flyOn = dragon == FightSkills::SKILL_HOLE;
        const bool over = !skills.isSkillRunning();
        const bool clear = liftedFor_ >= kSkillMinFrames && plan_.firstHit == PilotPlanner::kClear;
        if (flyOn || over || clear || bodyNear(kSkillClearance / 2)) {
            lifted_ = false;
            // The dash ends where the finger comes down: at the safest spot found, when it is clear of the HUD.
            eng::Vec2 at = home;
            if (dragon == FightSkills::SKILL_DASH)
                at = {std::clamp(plan_.target.x, size.width * 0.2f, size.width * 0.8f),
                      std::clamp(plan_.target.y - 30, size.height * 0.2f, size.height * 0.6f)};
            fingerDown(at);
        }
        return;
    }
    if (!down_) {
        fingerDown(home);
        return;
    }

    // Hits matter only while a bullet would cost something: no shield up, none in its grace, no protection.
    Means means;
    means.exposed = state.bulletsHitPlayer && state.shieldState == 0 && !player.isHitProtected() &&
                    player.getLives() > 0 && state.controlsEnabled;
    means.skillReady = skillReady(fight, player);
    means.shields = player.getShieldCount();
    means.trickReady = player.getTrickCount() > 0 && !skills.isTrickRunning() && skills.isTrickAllowed() &&
                       state.controlsEnabled && !state.fightFinished;
    switch (chooseDefence(plan_, means)) {
        case Defence::SKILL:
            fingerUp();
            lifted_ = true;
            liftedFor_ = 0;
            return;
        case Defence::SHIELD:
            pressKey(eng::KeyCode::SHIELD);
            break;
        case Defence::TRICK:
            pressKey(eng::KeyCode::TRICK);
            break;
        case Defence::NONE:
            // A shield raised by hand also switched the automatic shield on: switch it back off in the grace
            // period of its break (which no press changes), so the next shield waits for its need too.
            if (state.shieldState == 2 && state.autoShield && !autoShieldAtStart_ && state.controlsEnabled)
                pressKey(eng::KeyCode::SHIELD);
            break;
    }
    finger_ += plan_.step;
    dispatcher().handleTouchMoved(0, finger_);
}

}  // namespace skyjoust
