// The free-memory measure the painter asks before it takes its optional page copies: the
// machine's available memory (lib/platform/memavail.h) as the 32-bit byte count the painter's
// memory rule works in.
#pragma once
#include <cstdint>

namespace korva {

// Bytes free, at most 0xFFFFFFFF.
uint32_t avail_mem();

}  // namespace korva
