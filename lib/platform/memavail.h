// The machine's free memory, in place of the DOS memory blocks the free-memory measure asked
// for: what the kernel reports as available for new allocations (MemAvailable). The setting
// KORVA_MEMORY (a decimal byte count) fixes the answer, so that tests can play a machine with
// little memory. How much of it a program may use is left to the callers.
#pragma once
#include <cstdint>

namespace korva {

// Bytes available: KORVA_MEMORY when it holds a decimal count, else MemAvailable of
// /proc/meminfo; 0 when neither can be read.
uint64_t mem_available();

}  // namespace korva
