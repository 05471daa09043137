/*
 * Puts malloc and free under the program's global operator new and delete, which keep two atomic
 * totals, allocations made and bytes still held, for the bench functions to read.
 */
#include "allocation_counter.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::size_t> allocations{0};
std::atomic<long long> liveBytes{0};

void release(void* p) noexcept {
  if (!p) return;
  // Measured before the free, and the same way operator new added it, so each block's share
  // cancels out.
  liveBytes.fetch_sub(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
  std::free(p);
}
}  // namespace

std::size_t bench::allocationCount() noexcept { return allocations.load(std::memory_order_relaxed); }
long long bench::liveHeapBytes() noexcept { return liveBytes.load(std::memory_order_relaxed); }

void bench::reportAllocationsSince(benchmark::State& state, std::size_t before, const char* counter) {
  // Call after the timed loop: 300 allocations since before, over 100 iterations, give 3.
  state.counters[counter] =
      benchmark::Counter(static_cast<double>(allocationCount() - before) / static_cast<double>(state.iterations()));
}

// GCC sees free() of a pointer that came from operator new and warns, not knowing that this
// operator new is malloc underneath.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which would be taken here for exhaustion and throw.
  if (void* p = std::malloc(size ? size : 1)) {
    liveBytes.fetch_add(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
    return p;
  }
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
#pragma GCC diagnostic pop
