#pragma once

#include <cstddef>
#include <new>
#include <utility>

#include "engine/base/BlockPool.h"
#include "engine/base/Create.h"

namespace eng {

// T, made from a pool of its own: for objects of the engine a game makes by the thousand in one frame (the
// icons of a burst and their actions), so that making them is a pointer bump or a pop rather than a heap
// allocation each, and room for a burst can be made ahead (reserve). It is a T in every other way.
//
//     eng::Sprite* icon = eng::Pooled<eng::Sprite>::create(frame);  // as Sprite::createWithSpriteFrame(frame)
template <class T>
class Pooled final : public T {
public:
    // T's init(args...), as T's own create does.
    template <class... Args>
    static Pooled* create(Args&&... args) {
        return Factory::create<Pooled>(std::forward<Args>(args)...);
    }
    // Room for `count` of them, made now and kept while none lives (0: let it go); see BlockPool::reserve.
    static void reserve(size_t count) { PoolOf<Pooled>::pool().reserve(count); }

    static void* operator new(size_t size) { return PoolOf<Pooled>::allocate(size); }
    static void operator delete(void* block, size_t size) { PoolOf<Pooled>::deallocate(block, size); }

private:
    friend struct Factory;
    Pooled() = default;
};

}  // namespace eng
