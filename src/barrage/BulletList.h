#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace skyjoust {

class Bullet;

// The bullets an emitter fired, or those a barrage system was told of that outlived the emitter that fired
// them: in order of arrival, each retained while listed. A bullet stands in one list at a time: a fired one
// that its emitter's list lets go while a live system still counts it passes to that system's list
// (EmitterDelegate::keepBullet). Tens of thousands live at once and die in any order, so removal marks the
// bullet's slot (each bullet knows its slot) and the list compacts itself once holes make up half of it.
class BulletList {
public:
    enum Kind : uint8_t { FIRED = 0, KEPT = 1 };

    explicit BulletList(Kind kind) : kind_(kind) {}
    BulletList(const BulletList&) = delete;
    BulletList& operator=(const BulletList&) = delete;
    ~BulletList() { clear(); }

    void pushBack(Bullet* bullet);
    // Removes and releases the bullet; false when it is not in this list.
    bool erase(Bullet* bullet);
    void clear();
    bool contains(const Bullet* bullet) const;
    size_t size() const { return items_.size() - holes_; }
    bool empty() const { return size() == 0; }

    // Calls f(Bullet*) for every member in order. f may erase members, the current one included, and may
    // add members (they are visited too).
    template <typename F>
    void forEach(F&& f) {
        ++iterating_;
        for (size_t i = 0; i < items_.size(); ++i)
            if (Bullet* b = items_[i]) f(b);
        --iterating_;
        compactIfSparse();
    }
    // The members in order, not retained.
    std::vector<Bullet*> toVector() const;

private:
    void compactIfSparse();
    // Gives up the list's reference to a bullet that has left it.
    void letGo(Bullet* bullet) const;
    std::vector<Bullet*> items_;
    size_t holes_ = 0;
    int iterating_ = 0;
    Kind kind_;
};

}  // namespace skyjoust
