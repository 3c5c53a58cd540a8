#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

#include "engine/base/BlockPool.h"

using eng::BlockPool;

TEST(BlockPoolTest, BlocksAreDistinctAlignedAndReusedLastFreedFirst) {
    BlockPool pool(40, 4);  // a slab holds four
    EXPECT_EQ(pool.getBlockSize() % alignof(std::max_align_t), 0u);
    std::vector<void*> blocks;
    for (int i = 0; i < 10; ++i) blocks.push_back(pool.allocate());  // three slabs
    std::set<void*> distinct(blocks.begin(), blocks.end());
    EXPECT_EQ(distinct.size(), blocks.size());
    for (void* b : blocks) EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % alignof(std::max_align_t), 0u);
    // Within a slab the blocks follow one another.
    EXPECT_EQ(static_cast<char*>(blocks[1]) - static_cast<char*>(blocks[0]), static_cast<ptrdiff_t>(pool.getBlockSize()));
    EXPECT_EQ(pool.getLiveCount(), 10u);
    EXPECT_EQ(pool.getReservedBytes(), 3 * 4 * pool.getBlockSize());
    pool.deallocate(blocks[2]);
    pool.deallocate(blocks[7]);
    EXPECT_EQ(pool.allocate(), blocks[7]);
    EXPECT_EQ(pool.allocate(), blocks[2]);
    EXPECT_EQ(pool.getReservedBytes(), 3 * 4 * pool.getBlockSize());  // nothing new was taken
    pool.deallocate(nullptr);  // nothing happens
    EXPECT_EQ(pool.getLiveCount(), 10u);
    for (void* b : blocks) pool.deallocate(b);
}

TEST(BlockPoolTest, BlocksAreRoundedToTheAlignmentAsked) {
    struct Case {
        size_t size, alignment, block;
    };
    for (const Case& c : {Case{40, 8, 40}, Case{36, 8, 40}, Case{40, 16, 48}, Case{4, 4, 8}, Case{40, 64, 48}}) {
        BlockPool pool(c.size, 4, c.alignment);
        EXPECT_EQ(pool.getBlockSize(), c.block) << c.size << " " << c.alignment;
        void* a = pool.allocate();
        void* b = pool.allocate();
        EXPECT_EQ(static_cast<char*>(b) - static_cast<char*>(a), static_cast<ptrdiff_t>(c.block));
        EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % std::min(c.alignment, alignof(std::max_align_t)), 0u);
        pool.deallocate(a);
        pool.deallocate(b);
    }
}

TEST(BlockPoolTest, TheSlabsGoBackWhenTheLastBlockDoes) {
    BlockPool pool(24, 8);
    void* a = pool.allocate();
    void* b = pool.allocate();
    pool.deallocate(a);
    EXPECT_GT(pool.getReservedBytes(), 0u);
    pool.deallocate(b);
    EXPECT_EQ(pool.getLiveCount(), 0u);
    EXPECT_EQ(pool.getReservedBytes(), 0u);
    // And the pool serves again from a fresh slab.
    void* c = pool.allocate();
    EXPECT_NE(c, nullptr);
    EXPECT_EQ(pool.getReservedBytes(), 8 * pool.getBlockSize());
    pool.deallocate(c);
}

TEST(BlockPoolTest, AReserveIsHeldWhileEmptyAndServedFromItsFirstSlab) {
    BlockPool pool(32, 4);
    pool.reserve(10);  // three slabs, before any block is asked for
    const size_t slab = 4 * pool.getBlockSize();
    EXPECT_EQ(pool.getReservedBytes(), 3 * slab);
    std::vector<void*> blocks;
    for (int i = 0; i < 13; ++i) blocks.push_back(pool.allocate());  // one slab past the reserve
    EXPECT_EQ(pool.getReservedBytes(), 4 * slab);
    EXPECT_EQ(std::set<void*>(blocks.begin(), blocks.end()).size(), blocks.size());
    for (void* b : blocks) pool.deallocate(b);
    // Empty, the pool keeps the reserve only, and gives out the same first blocks again.
    EXPECT_EQ(pool.getReservedBytes(), 3 * slab);
    void* again = pool.allocate();
    EXPECT_EQ(again, blocks[0]);
    EXPECT_EQ(pool.allocate(), blocks[1]);
    pool.deallocate(again);
    pool.reserve(0);  // a block is still in use: the slabs stay until it goes
    EXPECT_EQ(pool.getReservedBytes(), 3 * slab);
    pool.deallocate(blocks[1]);
    EXPECT_EQ(pool.getReservedBytes(), 0u);
    pool.reserve(2);
    EXPECT_EQ(pool.getReservedBytes(), slab);
    pool.reserve(0);  // empty: at once
    EXPECT_EQ(pool.getReservedBytes(), 0u);
}
