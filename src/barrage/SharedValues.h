#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "engine/base/BlockPool.h"

namespace skyjoust {

// A record of plain values that many holders share until one of them changes it (copy on write): tens of
// thousands of bullets show the values their pattern gave them all, and each then holds a pointer where a
// copy of the record would take its whole size. No block stands for T's defaults. Blocks come from a pool.
// Values compare by their bits, so a change to -0 or to another NaN is a change too.
template <typename T>
class SharedValues {
    static_assert(std::is_trivially_copyable_v<T>, "compared and copied by its bits (T keeps no padding)");

public:
    SharedValues() = default;
    SharedValues(const SharedValues& other) : block_(other.block_) {
        if (block_) ++block_->holders;
    }
    SharedValues& operator=(const SharedValues& other) {
        if (other.block_) ++other.block_->holders;
        release();
        block_ = other.block_;
        return *this;
    }
    SharedValues(SharedValues&& other) noexcept : block_(other.block_) { other.block_ = nullptr; }
    SharedValues& operator=(SharedValues&& other) noexcept {
        if (this != &other) {
            release();
            block_ = other.block_;
            other.block_ = nullptr;
        }
        return *this;
    }
    ~SharedValues() { release(); }

    const T& get() const { return block_ ? block_->values : kDefaults; }
    // Sets one value, taking a block of its own first when the value changes and the block is shared.
    template <typename V>
    void set(V T::*field, V value) {
        if (!sameBits(get().*field, value)) edit().*field = value;
    }
    // Holds these values: its block as it is when they are its own, no block for the defaults, else a block
    // of its own.
    void assign(const T& values) {
        if (sameBits(values, get())) return;
        if (sameBits(values, kDefaults)) release();
        else edit() = values;
    }
    // The same, sharing other's block when they are other's.
    void assign(const T& values, const SharedValues& other) {
        if (sameBits(values, other.get())) *this = other;
        else assign(values);
    }
    // The values to change in place: a block of this holder's own.
    T& edit() {
        if (!block_) {
            block_ = new Block{kDefaults, 1};
        } else if (block_->holders > 1) {
            --block_->holders;
            block_ = new Block{block_->values, 1};
        }
        return block_->values;
    }
    // Whether another holder shows the same block (for tests and the bench).
    bool sharesWith(const SharedValues& other) const { return block_ == other.block_; }

private:
    struct Block {
        static void* operator new(size_t size) { return eng::PoolOf<Block>::allocate(size); }
        static void operator delete(void* block, size_t size) { eng::PoolOf<Block>::deallocate(block, size); }
        T values;
        uint32_t holders;
    };
    template <typename V>
    static bool sameBits(const V& a, const V& b) {
        return std::memcmp(&a, &b, sizeof(V)) == 0;
    }
    void release() {
        if (block_ && --block_->holders == 0) delete block_;
        block_ = nullptr;
    }
    static constexpr T kDefaults{};
    Block* block_ = nullptr;
};

}  // namespace skyjoust
