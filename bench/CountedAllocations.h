#pragma once

// Every heap allocation of a bench program is counted, so a pass that should allocate nothing can show it:
// read gAllocations before and after. Include this in the one source file of a bench program (it replaces
// the global operator new and delete).

#include <atomic>
#include <cstdlib>
#include <new>

inline std::atomic<long> gAllocations{0};

// Kept out of line, so the compiler does not pair an inlined malloc with a delete.
__attribute__((noinline)) void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
__attribute__((noinline)) void operator delete(void* p) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept { std::free(p); }
