#include "engine/base/BlockPool.h"

#include <algorithm>
#include <cstring>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// A freed block reads as freed memory to the address checker, all but the link that chains it.
#define ENG_POOL_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define ENG_POOL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define ENG_POOL_POISON(p, n) ((void)(p), (void)(n))
#define ENG_POOL_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace eng {

namespace {
size_t roundUp(size_t size, size_t alignment) { return (size + alignment - 1) / alignment * alignment; }
}  // namespace

// The slabs come from operator new, aligned for any object: a block at a multiple of the rounded size is
// aligned as asked (an alignment above the heap's is not supported and taken as the heap's).
BlockPool::BlockPool(size_t blockSize, size_t blocksPerSlab, size_t alignment)
    : blockSize_(roundUp(std::max(blockSize, sizeof(FreeBlock)),
                         std::clamp(alignment, alignof(FreeBlock), alignof(std::max_align_t)))),
      blocksPerSlab_(std::max<size_t>(blocksPerSlab, 1)) {}

BlockPool::~BlockPool() {
    reserved_ = 0;
    startOver();
}

void* BlockPool::allocate() {
    void* block;
    if (free_) {
        ENG_POOL_UNPOISON(free_, blockSize_);
        block = free_;
        free_ = free_->next;
        // The next block's link is read by the next allocation: a burst of thousands would otherwise wait
        // on memory for each, one after the other.
        if (free_) __builtin_prefetch(free_);
    } else {
        if (fresh_ == freshEnd_) {
            if (carved_ == slabs_.size()) slabs_.push_back(::operator new(slabBytes()));
            fresh_ = static_cast<char*>(slabs_[carved_++]);
            freshEnd_ = fresh_ + slabBytes();
        }
        block = fresh_;
        fresh_ += blockSize_;
    }
    ++live_;
    return block;
}

void BlockPool::deallocate(void* block) {
    if (!block) return;
    auto* freed = static_cast<FreeBlock*>(block);
    freed->next = free_;
    free_ = freed;
    ENG_POOL_POISON(reinterpret_cast<char*>(block) + sizeof(FreeBlock), blockSize_ - sizeof(FreeBlock));
    if (--live_ == 0) startOver();
}

void BlockPool::reserve(size_t blocks) {
    reserved_ = blocks;
    if (live_ == 0) startOver();
    while (slabs_.size() < slabsFor(blocks)) {
        void* slab = ::operator new(slabBytes());
        // Written through, so the pages are there when the blocks are made.
        std::memset(slab, 0, slabBytes());
        slabs_.push_back(slab);
    }
}

void BlockPool::startOver() {
    const size_t keep = slabsFor(reserved_);
    for (size_t i = 0; i < slabs_.size(); ++i) {
        ENG_POOL_UNPOISON(slabs_[i], slabBytes());
        if (i >= keep) ::operator delete(slabs_[i]);
    }
    slabs_.resize(std::min(keep, slabs_.size()));
    carved_ = 0;
    free_ = nullptr;
    fresh_ = freshEnd_ = nullptr;
}

}  // namespace eng
