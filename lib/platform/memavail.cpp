// mem_available: the fixed test value, or the kernel's estimate of memory that new allocations
// can have without swapping.
#include "platform/memavail.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace korva {

namespace {

bool fixed_value(uint64_t* out) {
    const char* env = std::getenv("KORVA_MEMORY");
    if (!env || !*env) return false;
    char* end = nullptr;
    const unsigned long long v = std::strtoull(env, &end, 10);
    if (*end != 0 || *env == '-') return false;
    *out = v;
    return true;
}

}  // namespace

uint64_t mem_available() {
    uint64_t v = 0;
    if (fixed_value(&v)) return v;
    std::FILE* f = std::fopen("/proc/meminfo", "re");
    if (!f) return 0;
    char line[128];
    while (std::fgets(line, sizeof line, f)) {
        unsigned long long kib = 0;
        if (std::sscanf(line, "MemAvailable: %llu kB", &kib) == 1) {
            v = kib * 1024ULL;
            break;
        }
    }
    std::fclose(f);
    return v;
}

}  // namespace korva
