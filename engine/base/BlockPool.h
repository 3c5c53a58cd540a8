#pragma once

#include <cstddef>
#include <new>
#include <vector>

namespace eng {

// Blocks of one size carved from large slabs, for objects made and dropped by the ten thousand a second
// (bullets): they sit packed together in the order they were made, with no heap header each, and making
// one is a pointer bump or a pop. A freed block is the next one given out. When no block is in use any
// more the slabs go back to the heap, so a finished fight leaves nothing behind, all but a reserve kept on
// purpose (see reserve()).
// Single-threaded, like everything that uses it.
class BlockPool {
public:
    // Blocks are rounded up to the alignment (the object's own; at least a pointer's): an object of 8-byte
    // alignment packs with no spare bytes where the default would round each block to 16.
    BlockPool(size_t blockSize, size_t blocksPerSlab, size_t alignment = alignof(std::max_align_t));
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;
    ~BlockPool();

    void* allocate();
    void deallocate(void* block);

    // Holds slabs for at least `blocks` blocks, written through now so that their pages are the process's
    // before a frame needs them: a burst of thousands of objects made later takes no heap allocation and
    // no page fault for them. The reserve stays while the pool is empty (it then starts again from its
    // first slab); reserve(0) lets it go with the last block in use (at once when none is).
    void reserve(size_t blocks);
    size_t getReservedBlocks() const { return reserved_; }

    size_t getBlockSize() const { return blockSize_; }
    size_t getLiveCount() const { return live_; }
    // Bytes taken from the heap for slabs.
    size_t getReservedBytes() const { return slabs_.size() * slabBytes(); }

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    size_t slabBytes() const { return blockSize_ * blocksPerSlab_; }
    size_t slabsFor(size_t blocks) const { return (blocks + blocksPerSlab_ - 1) / blocksPerSlab_; }
    // With no block in use: every slab past the reserve goes back to the heap, and the pool serves again
    // from its first slab.
    void startOver();

    size_t blockSize_;
    size_t blocksPerSlab_;
    std::vector<void*> slabs_;
    // Slabs given out from so far, in order; those after them are reserved and not yet used.
    size_t carved_ = 0;
    FreeBlock* free_ = nullptr;
    // The part of the newest carved slab never given out yet.
    char* fresh_ = nullptr;
    char* freshEnd_ = nullptr;
    size_t live_ = 0;
    size_t reserved_ = 0;
};

// The pool of a class whose objects are made by the thousand (a bullet, a particle system), kept for the
// whole run: its objects may outlive any other static, and it holds no memory while none of its blocks
// lives, unless a reserve is kept. The class's own operator new and delete call allocate and deallocate:
// an object of exactly T's size comes from the pool, one of a class derived from T from the heap.
template <class T, size_t BlocksPerSlab = 256>
struct PoolOf {
    static BlockPool& pool() {
        static auto* blocks = new BlockPool(sizeof(T), BlocksPerSlab, alignof(T));
        return *blocks;
    }
    static void* allocate(size_t size) { return size == sizeof(T) ? pool().allocate() : ::operator new(size); }
    static void deallocate(void* block, size_t size) {
        if (size == sizeof(T)) pool().deallocate(block);
        else ::operator delete(block);
    }
};

}  // namespace eng
