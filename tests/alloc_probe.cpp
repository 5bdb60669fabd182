// Replaces the global operator new of the test program it is linked into, to record the
// largest request while an AllocProbe is alive (see alloc_probe.h).
#include "tests/alloc_probe.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<size_t> g_ceiling{0};  // 0: not armed
std::atomic<size_t> g_peak{0};

void* Allocate(size_t n)
{
    size_t ceiling = g_ceiling.load(std::memory_order_relaxed);
    if (ceiling) {
        size_t peak = g_peak.load(std::memory_order_relaxed);
        while (n > peak && !g_peak.compare_exchange_weak(peak, n)) {
        }
        if (n > ceiling) throw std::bad_alloc();
    }
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    return p;
}

}  // namespace

AllocProbe::AllocProbe(size_t ceiling)
{
    g_peak.store(0);
    g_ceiling.store(ceiling);
}

AllocProbe::~AllocProbe() { g_ceiling.store(0); }

size_t AllocProbe::Peak() const { return g_peak.load(); }

void* operator new(size_t n) { return Allocate(n); }
void* operator new[](size_t n) { return Allocate(n); }
// The no-throw forms too (the standard library's temporary buffers use them), so that what
// they hand out comes from the heap the replaced deletes free into.
void* operator new(size_t n, const std::nothrow_t&) noexcept
{
    try {
        return Allocate(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](size_t n, const std::nothrow_t&) noexcept
{
    try {
        return Allocate(n);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
