// Little-endian field access on byte buffers: the one way every stored record is read and
// written, field by field, so that files are the same bytes on any host.
#pragma once
#include <cstdint>

namespace korva {

inline uint16_t get16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline int16_t get16s(const uint8_t* p) { return static_cast<int16_t>(get16(p)); }

inline uint32_t get32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline int32_t get32s(const uint8_t* p) { return static_cast<int32_t>(get32(p)); }

inline void put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void put16s(uint8_t* p, int16_t v) { put16(p, static_cast<uint16_t>(v)); }

inline void put32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}
inline void put32s(uint8_t* p, int32_t v) { put32(p, static_cast<uint32_t>(v)); }

}  // namespace korva
