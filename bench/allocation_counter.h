// Counts heap allocations made through the global operator new, so that a benchmark can report
// allocations per iteration beside its time. Linking allocation_counter.cpp replaces the global
// operators for the whole benchmark program.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>

namespace bench {

std::size_t allocationCount() noexcept;
// Bytes held by blocks from operator new that are not deleted yet (as the allocator sized them).
long long liveHeapBytes() noexcept;

// Sets a counter (allocations per iteration) from the count taken before the timed loop.
void reportAllocationsSince(benchmark::State& state, std::size_t before, const char* counter = "allocs/iter");

}  // namespace bench
