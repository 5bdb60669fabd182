// Counts the heap allocations of the benchmark program while counting is switched on (the
// global allocation functions are replaced in alloc_count.cpp).
#pragma once

#include <cstdint>

void qdx_bench_CountAllocations(bool on);
uint64_t qdx_bench_Allocations();
void qdx_bench_ResetAllocations();
