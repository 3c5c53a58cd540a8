#include "src/barrage/BulletFlight.h"

#include <bit>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/scene/Director.h"
#include "src/barrage/BarrageMath.h"
#include "src/barrage/Bullet.h"
#include "src/barrage/Emitter.h"
#include "src/barrage/SparingGrowth.h"

namespace skyjoust {

namespace {
constexpr size_t kPrefetchAhead = 8;
// An emptied list keeps room for this many bullets, so that a lone bullet coming and going costs nothing.
constexpr size_t kKeptCapacity = 256;
}  // namespace

BulletFlight& BulletFlight::getInstance() {
    // Kept for the whole run, like the bullets' pool: bullets may outlive any other static.
    static auto* flight = new BulletFlight();
    return *flight;
}

void BulletFlight::start(Bullet* bullet) {
    if (!bullet || isFlying(bullet)) return;
    eng::Scheduler& scheduler = eng::Director::getInstance().getScheduler();
    if (scheduler.getUpdateRun() != this) {
        // A new director: the last one stopped every update when it went, bullets still listed included.
        scheduler.setUpdateRun(this);
        for (Entry& entry : entries_)
            if (entry.bullet) {
                leavePlainLane(entry.bullet);
                entry.bullet->flightSlot_ = -1;
            }
        entries_.clear();
        turning_.clear();
        freeTurning_.clear();
        holes_ = 0;
    }
    bullet->flightSlot_ = static_cast<int32_t>(entries_.size());
    Entry entry;
    entry.bullet = bullet;
    entry.order = scheduler.takeUpdateOrder();
    pushBackSparingRoom(entries_, entry);
}

void BulletFlight::stop(Bullet* bullet) {
    if (!isFlying(bullet)) return;
    leavePlainLane(bullet);
    entries_[static_cast<size_t>(bullet->flightSlot_)].bullet = nullptr;
    bullet->flightSlot_ = -1;
    ++holes_;
    if (size() == 0 && !inPass_ && entries_.capacity() > kKeptCapacity) {
        // The last bullet of a crowd is gone: the list gives its memory back.
        std::vector<Entry>().swap(entries_);
        std::vector<Turning>().swap(turning_);
        std::vector<uint32_t>().swap(freeTurning_);
        holes_ = 0;
        return;
    }
    compactIfSparse();
}

bool BulletFlight::isFlying(const Bullet* bullet) const {
    if (!bullet) return false;
    const int32_t slot = bullet->flightSlot_;
    return slot >= 0 && static_cast<size_t>(slot) < entries_.size() &&
           entries_[static_cast<size_t>(slot)].bullet == bullet;
}

bool BulletFlight::isFlownFromEntry(const Bullet* bullet) const { return isFlying(bullet) && bullet->plainLane_; }

float BulletFlight::getPlainAge(const Bullet* bullet) const {
    return entries_[static_cast<size_t>(bullet->flightSlot_)].age;
}

void BulletFlight::leavePlainLane(Bullet* bullet) {
    if (!bullet->plainLane_) return;
    Entry& entry = entries_[static_cast<size_t>(bullet->flightSlot_)];
    if (entry.lane == Lane::TURNING) {
        // The full frame goes on from the kept velocity: its heading is the velocity's.
        writeBack(bullet);
        const Turning& f = turning_[entry.turning];
        const double v = std::sqrt(f.vx * f.vx + f.vy * f.vy);
        // (The acceleration's screen vector is worked out again when first needed: the same numbers.)
        bullet->course().heading = {entry.direction, false, f.vx / v, f.vy / v};
        bullet->flightKept_ = false;
        freeTurning_.push_back(entry.turning);
    }
    bullet->age_ = entry.age;
    bullet->frameCounter_ = entry.frameCounter;
    bullet->prevPosition_ = bullet->getPosition();
    bullet->plainLane_ = false;
    entry.lane = Lane::FULL;
}

void BulletFlight::writeBack(Bullet* bullet) const {
    const Entry& entry = entries_[static_cast<size_t>(bullet->flightSlot_)];
    const Turning& f = turning_[entry.turning];
    bullet->bulletSpeed_ = static_cast<float>(std::sqrt(f.vx * f.vx + f.vy * f.vy));
    bullet->bulletSpeedDirection_ = entry.direction;
}

void BulletFlight::enterLane(Entry& entry) {
    Bullet* bullet = entry.bullet;
    float until = bullet->bulletLife_;
    bool wakes = false;
    if (!bullet->eventGroups_.empty()) {
        // The next frame's age, as its events read it.
        const int32_t age = truncToInt(bullet->age_);
        const int32_t next = bullet->eventGroups_.firstActingCount(age);
        if (next <= age) return;
        if (static_cast<float>(next) < until) {
            until = static_cast<float>(next);
            wakes = true;
        }
    }
    if (bullet->bulletAcceleration_ > 0) {
        // A velocity of nothing has no heading to turn from: the full frame turns it.
        if (!(bullet->bulletSpeed_ > 0)) return;
        bullet->updateThrust();
        const double s = bullet->bulletSpeed_;
        const Bullet::Course& course = *bullet->course_;
        const Turning f{s * course.heading.cos, s * course.heading.sin, course.thrust.x, course.thrust.y,
                        bullet->bulletSpeedXRatio_, bullet->bulletSpeedYRatio_};
        entry.direction = bullet->bulletSpeedDirection_;
        entry.turnsPicture = bullet->bulletDirectionEqualSpeedDirection_;
        entry.turnsPictureOffset = std::bit_cast<uint32_t>(bullet->getRotationOffset()) !=
                                   std::bit_cast<uint32_t>(Bullet::kNoRotationOffset);
        if (freeTurning_.empty()) {
            entry.turning = static_cast<uint32_t>(turning_.size());
            pushBackSparingRoom(turning_, f);
        } else {
            entry.turning = freeTurning_.back();
            freeTurning_.pop_back();
            turning_[entry.turning] = f;
        }
        entry.lane = Lane::TURNING;
        bullet->flightKept_ = true;
        // The record holds all of the course: its heading is the velocity's.
        bullet->course_.reset();
    } else {
        // The step as the full frame works it out: with the heading and speed kept, the same numbers.
        const eng::Vec2 step = bullet->ordinaryStep();
        entry.stepX = step.x;
        entry.stepY = step.y;
        entry.lane = Lane::PLAIN;
        // A heading worked out from the direction comes out the same again; one an acceleration turned is
        // kept. (No acceleration: its screen vector is not needed.)
        if (bullet->course_->heading.fromDirection) bullet->course_.reset();
    }
    entry.age = bullet->age_;
    entry.until = until;
    entry.wakes = wakes;
    entry.frameCounter = bullet->frameCounter_;
    entry.outScreenRemove = bullet->bulletOutScreenRemove_;
    bullet->plainLane_ = true;
}

void BulletFlight::flyPlain(Entry& entry, float t, int32_t framesPerTick) {
    // The full frame's ordinary move, life and leaving the screen, with the same operations in the same order.
    move(entry.bullet, t * entry.stepX, t * entry.stepY);
    countLife(entry, framesPerTick);
}

void BulletFlight::move(Bullet* bullet, float dx, float dy) {
    // Coordinate by coordinate: a position made in registers and stored whole would wait on its halves.
    eng::Vec2& p = bullet->position_;
    const float x = p.x + dx, y = p.y + dy;
    if (x == p.x && y == p.y) return;
    p.x = x;
    p.y = y;
    bullet->translationDirty_ = true;  // as a node's move marks it
}

// Inlined into the loop, as is countLife: calls around so short a frame cost a sixth of its instructions.
[[gnu::always_inline]] inline bool BulletFlight::flyTurning(Entry& entry, float t, int32_t framesPerTick) {
    Bullet* bullet = entry.bullet;
    Turning& f = turning_[entry.turning];
    const double vx = f.vx + f.ax, vy = f.vy + f.ay;
    // The new velocity along and across the last one (across: a quarter turn clockwise), both times the
    // last speed.
    const double along = f.vx * vx + f.vy * vy;
    if (!(along > 0)) {
        leavePlainLane(bullet);
        return false;
    }
    const double across = f.vy * vx - f.vx * vy;
    // The turn to a float's precision, as the direction keeps it (the velocity keeps the flight's own).
    const float direction =
        entry.direction + arcTangentDegrees(static_cast<float>(across) / static_cast<float>(along));
    entry.direction = direction;
    f.vx = vx;
    f.vy = vy;
    // A step of less than a millionth is none, as the full frame has it. Marked moved without asking whether
    // it did, as a turning bullet nearly always has: one that stands still costs its transform worked out
    // again, where asking cost every frame.
    eng::Vec2& p = bullet->position_;
#if defined(__SSE2__)
    // Both coordinates at once: the same operations on each as below.
    // (two floats in the low half, loaded and stored as one 64-bit lane: a float's alignment is enough)
    const __m128 ratios = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&f.xRatio)));
    const __m128 s = _mm_mul_ps(_mm_cvtpd_ps(_mm_set_pd(vy, vx)), ratios);
    const __m128 kept = _mm_cmpnlt_ps(_mm_andnot_ps(_mm_set1_ps(-0.0f), s), _mm_set1_ps(1e-6f));
    const __m128 step = _mm_mul_ps(_mm_set1_ps(t), _mm_and_ps(s, kept));
    const __m128 at = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&p)));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(&p), _mm_castps_si128(_mm_add_ps(at, step)));
#else
    float sx = static_cast<float>(vx) * f.xRatio;
    float sy = static_cast<float>(vy) * f.yRatio;
    sx = std::fabs(sx) < 1e-6f ? 0.0f : sx;
    sy = std::fabs(sy) < 1e-6f ? 0.0f : sy;
    p.x += t * sx;
    p.y += t * sy;
#endif
    bullet->translationDirty_ = true;
    if (entry.turnsPicture) {
        // As a node's turn marks it: the whole transform is stale. (No offset is -0, which adds nothing.)
        const float rotation = entry.turnsPictureOffset ? direction + bullet->getRotationOffset() : direction;
        if (!(std::bit_cast<uint32_t>(rotation) == std::bit_cast<uint32_t>(bullet->rotation_))) {
            bullet->rotation_ = rotation;
            bullet->transformDirty_ = true;
        }
    }
    countLife(entry, framesPerTick);
    return true;
}

[[gnu::always_inline]] inline void BulletFlight::countLife(Entry& entry, int32_t framesPerTick) {
    if (++entry.frameCounter < framesPerTick) return;
    entry.frameCounter = 0;
    entry.age += 1;
    const bool due = entry.age >= entry.until;
    bool dies = due && !entry.wakes;
    if (!dies && entry.outScreenRemove) dies = !insideFlightArea(entry.bullet->position_, *window_);
    if (dies) entry.bullet->bulletDestroyAction(false);
    else if (due) leavePlainLane(entry.bullet);
}

void BulletFlight::beginUpdatePass() {
    inPass_ = true;
    cursor_ = 0;
    // The director's own size, read where it stands: the director is asked once a pass, not once a bullet.
    window_ = &eng::Director::getInstance().getWinSize();
}

void BulletFlight::runUpdatesBefore(uint64_t order, float dt) {
    // Read by index every time: a bullet's frame may start bullets (the list grows) or stop any bullet.
    // The time scale is read for every plain frame, as the full frame reads it: any frame may change it.
    const eng::Scheduler& scheduler = eng::Director::getInstance().getScheduler();
    while (cursor_ < entries_.size()) {
        Entry& entry = entries_[cursor_];
        if (entry.order >= order) return;
        ++cursor_;
        // The bullets lie all over their pool: the ones a few places on are asked for before their turn.
        if (cursor_ + kPrefetchAhead < entries_.size()) {
            const Entry& next = entries_[cursor_ + kPrefetchAhead];
            if (next.lane == Lane::PLAIN) next.bullet->prefetchPlainState();
            else if (next.lane == Lane::TURNING) {
                next.bullet->prefetchTurningState();
                // (a record may lie across two lines)
                const auto* record = reinterpret_cast<const char*>(&turning_[next.turning]);
                __builtin_prefetch(record, 1);
                __builtin_prefetch(record + sizeof(Turning) - 1, 1);
            }
            else if (next.bullet) next.bullet->prefetchFlightState();
        }
        Bullet* bullet = entry.bullet;
        if (!bullet || bullet->isPaused()) continue;
        if (entry.lane == Lane::PLAIN) {
            const float t = scheduler.getTimeScale();
            flyPlain(entry, t, framesPerTick(t));
            continue;
        }
        if (entry.lane == Lane::TURNING) {
            const float t = scheduler.getTimeScale();
            if (flyTurning(entry, t, framesPerTick(t))) continue;
        }
        // The bullet may destroy itself; it stays alive until its frame returns.
        bullet->retain();
        if (bullet->getIsEmitterCopy()) static_cast<Emitter*>(bullet)->Emitter::frameAction(dt);
        else bullet->Bullet::frameAction(dt);
        // Its frame may have stopped it, or moved the list.
        if (bullet->flightSlot_ == static_cast<int32_t>(cursor_ - 1) && bullet->mayFlyFromEntry())
            enterLane(entries_[cursor_ - 1]);
        bullet->release();
    }
}

void BulletFlight::endUpdatePass() {
    inPass_ = false;
    compactIfSparse();
}

void BulletFlight::compactIfSparse() {
    // Halving keeps removal amortised constant; never while a pass walks the list.
    if (inPass_ || holes_ < 16 || holes_ * 2 < entries_.size()) return;
    size_t out = 0;
    for (const Entry& entry : entries_) {
        if (!entry.bullet) continue;
        entry.bullet->flightSlot_ = static_cast<int32_t>(out);
        entries_[out++] = entry;
    }
    entries_.resize(out);
    holes_ = 0;
}

}  // namespace skyjoust
