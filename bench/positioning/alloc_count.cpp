// The global allocation functions of the benchmark program, counting while switched on.
#include "bench/positioning/alloc_count.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<bool> g_on{false};
std::atomic<uint64_t> g_count{0};

// Its own function, so that a debugger can stop at a counted allocation.
[[gnu::noinline]] void Counted() { g_count.fetch_add(1, std::memory_order_relaxed); }

void* Allocate(size_t n)
{
    if (g_on.load(std::memory_order_relaxed)) Counted();
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
}  // namespace

void qdx_bench_CountAllocations(bool on) { g_on = on; }
uint64_t qdx_bench_Allocations() { return g_count.load(); }
void qdx_bench_ResetAllocations() { g_count = 0; }

void* operator new(size_t n) { return Allocate(n); }
void* operator new[](size_t n) { return Allocate(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
