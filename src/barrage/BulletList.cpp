/*
 * Holds bullets in order of arrival, with one reference to each. A bullet carries its own slot
 * number, so finding or removing it needs no search, and it can be in only one list at a time.
 * Removal leaves a null gap, which anything reading the items must skip until compaction closes
 * it.
 */
#include "src/barrage/BulletList.h"

#include "src/barrage/Bullet.h"
#include "src/barrage/EmitterDelegate.h"
#include "src/barrage/SparingGrowth.h"

namespace skyjoust {

void BulletList::pushBack(Bullet* bullet) {
    if (!bullet || bullet->listSlot_ >= 0) return;
    bullet->retain();
    bullet->listSlot_ = static_cast<int32_t>(items_.size());
    pushBackSparingRoom(items_, bullet);
}

bool BulletList::erase(Bullet* bullet) {
    if (!bullet) return false;
    const int32_t slot = bullet->listSlot_;
    // The slot may belong to another list, so the pointer found there must match as well.
    if (slot < 0 || static_cast<size_t>(slot) >= items_.size() || items_[static_cast<size_t>(slot)] != bullet)
        return false;
    items_[static_cast<size_t>(slot)] = nullptr;
    bullet->listSlot_ = -1;
    ++holes_;
    compactIfSparse();
    // Last, once slot and gaps are settled: the release may end the bullet's life.
    letGo(bullet);
    return true;
}

void BulletList::letGo(Bullet* bullet) const {
    // Offered to its system while this list's reference still keeps it alive.
    if (kind_ == FIRED)
        if (EmitterDelegate* system = bullet->getReportedTo()) system->keepBullet(bullet);
    bullet->release();
}

void BulletList::clear() {
    std::vector<Bullet*> old;
    // Emptied first, so whatever letGo sets off meets an empty list and cannot disturb this loop.
    old.swap(items_);
    holes_ = 0;
    for (Bullet* b : old) {
        if (!b) continue;
        b->listSlot_ = -1;
        letGo(b);
    }
}

bool BulletList::contains(const Bullet* bullet) const {
    if (!bullet) return false;
    const int32_t slot = bullet->listSlot_;
    return slot >= 0 && static_cast<size_t>(slot) < items_.size() && items_[static_cast<size_t>(slot)] == bullet;
}

std::vector<Bullet*> BulletList::toVector() const {
    std::vector<Bullet*> out;
    out.reserve(size());
    for (Bullet* b : items_)
        if (b) out.push_back(b);
    return out;
}

void BulletList::compactIfSparse() {
    // Halving keeps removal amortised constant; never while someone walks the list.
    if (iterating_ > 0 || holes_ < 16 || holes_ * 2 < items_.size()) return;
    size_t out = 0;
    for (size_t i = 0; i < items_.size(); ++i) {
        Bullet* b = items_[i];
        if (!b) continue;
        b->listSlot_ = static_cast<int32_t>(out);
        // Writing in place is sound because out never passes i; the order is kept.
        items_[out++] = b;
    }
    items_.resize(out);
    holes_ = 0;
}

}  // namespace skyjoust
