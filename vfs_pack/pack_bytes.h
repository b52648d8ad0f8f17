// Little-endian fields of the pack formats, read from the archive's bytes.
#pragma once

#include <cstdint>
#include <cstring>

namespace zo {

// The formats are little-endian, as are the hosts we build for: a copy reads them.
inline uint16_t load_u16(const uint8_t* p) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

inline uint32_t load_u32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

inline uint64_t load_u64(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

}  // namespace zo
