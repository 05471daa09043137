// Counts heap allocations made through the global operator new, so that a benchmark can report
// allocations per iteration beside its time. Linking allocation_counter.cpp replaces the global
// operators for the whole benchmark program.
#pragma once

#include <cstddef>

namespace bench {

std::size_t allocationCount() noexcept;

}  // namespace bench
