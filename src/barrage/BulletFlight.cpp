#include "src/barrage/BulletFlight.h"

#include "engine/scene/Director.h"
#include "src/barrage/BarrageMath.h"
#include "src/barrage/Bullet.h"
#include "src/barrage/Emitter.h"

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
        holes_ = 0;
    }
    bullet->flightSlot_ = static_cast<int32_t>(entries_.size());
    entries_.push_back(Entry{bullet, scheduler.takeUpdateOrder()});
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

float BulletFlight::getPlainAge(const Bullet* bullet) const {
    return entries_[static_cast<size_t>(bullet->flightSlot_)].age;
}

void BulletFlight::leavePlainLane(Bullet* bullet) {
    if (!bullet->plainLane_) return;
    Entry& entry = entries_[static_cast<size_t>(bullet->flightSlot_)];
    bullet->age_ = entry.age;
    bullet->frameCounter_ = entry.frameCounter;
    bullet->prevPosition_ = bullet->getPosition();
    bullet->plainLane_ = false;
    entry.plain = false;
}

void BulletFlight::enterPlainLane(Entry& entry) {
    Bullet* bullet = entry.bullet;
    // The step as the full frame works it out: with the heading and speed kept, the same numbers.
    const eng::Vec2 step = bullet->ordinaryStep();
    entry.stepX = step.x;
    entry.stepY = step.y;
    entry.age = bullet->age_;
    entry.life = bullet->bulletLife_;
    entry.frameCounter = bullet->frameCounter_;
    entry.outScreenRemove = bullet->bulletOutScreenRemove_;
    entry.plain = true;
    bullet->plainLane_ = true;
}

void BulletFlight::flyPlain(Entry& entry, float t, int32_t framesPerTick) {
    // The full frame's ordinary move, life and leaving the screen, with the same operations in the same order.
    Bullet* bullet = entry.bullet;
    const eng::Vec2 p{bullet->position_.x + t * entry.stepX, bullet->position_.y + t * entry.stepY};
    if (!(p == bullet->position_)) {
        bullet->position_ = p;
        bullet->translationDirty_ = true;  // as a node's move marks it
    }
    if (++entry.frameCounter < framesPerTick) return;
    entry.frameCounter = 0;
    entry.age += 1;
    bool dies = entry.age >= entry.life;
    if (!dies && entry.outScreenRemove) dies = !insideFlightArea(p, eng::Director::getInstance().getWinSize());
    if (dies) bullet->bulletDestroyAction(false);
}

void BulletFlight::beginUpdatePass() {
    inPass_ = true;
    cursor_ = 0;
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
            if (next.plain) next.bullet->prefetchPlainState();
            else if (next.bullet) next.bullet->prefetchFlightState();
        }
        Bullet* bullet = entry.bullet;
        if (!bullet || bullet->isPaused()) continue;
        if (entry.plain) {
            const float t = scheduler.getTimeScale();
            flyPlain(entry, t, framesPerTick(t));
            continue;
        }
        // The bullet may destroy itself; it stays alive until its frame returns.
        bullet->retain();
        if (bullet->getIsEmitterCopy()) static_cast<Emitter*>(bullet)->Emitter::frameAction(dt);
        else bullet->Bullet::frameAction(dt);
        // Its frame may have stopped it, or moved the list.
        if (bullet->flightSlot_ == static_cast<int32_t>(cursor_ - 1) && bullet->isNextFramePlain())
            enterPlainLane(entries_[cursor_ - 1]);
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
