#include "engine/base/AutoreleasePool.h"

#include <algorithm>

#include "engine/base/Ref.h"

namespace eng {

AutoreleasePool& AutoreleasePool::getInstance() {
    static AutoreleasePool pool;
    return pool;
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

void AutoreleasePool::clear() {
    // A destructor may autorelease again; keep draining until nothing is left.
    while (!objects_.empty()) {
        draining_.swap(objects_);
        for (Ref* object : draining_) object->release();
        draining_.clear();
    }
}

}  // namespace eng
