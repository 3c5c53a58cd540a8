#pragma once

#include <cstddef>
#include <vector>

namespace eng {

// Blocks of one size carved from large slabs, for objects made and dropped by the ten thousand a second
// (bullets): they sit packed together in the order they were made, with no heap header each, and making
// one is a pointer bump or a pop. A freed block is the next one given out. When no block is in use any
// more the slabs go back to the heap, so a finished fight leaves nothing behind.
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

    size_t getBlockSize() const { return blockSize_; }
    size_t getLiveCount() const { return live_; }
    // Bytes taken from the heap for slabs.
    size_t getReservedBytes() const { return slabs_.size() * slabBytes(); }

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    size_t slabBytes() const { return blockSize_ * blocksPerSlab_; }
    void releaseSlabs();

    size_t blockSize_;
    size_t blocksPerSlab_;
    std::vector<void*> slabs_;
    FreeBlock* free_ = nullptr;
    // The part of the newest slab never given out yet.
    char* fresh_ = nullptr;
    char* freshEnd_ = nullptr;
    size_t live_ = 0;
};

}  // namespace eng
