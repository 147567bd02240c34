// avail_mem: the platform's count, held within what the measure's type can hold.
#include "choicesmith/freemem.h"

#include "platform/memavail.h"

namespace korva {

uint32_t avail_mem() {
    const uint64_t v = mem_available();
    return v > 0xFFFFFFFFULL ? 0xFFFFFFFFU : static_cast<uint32_t>(v);
}

}  // namespace korva
