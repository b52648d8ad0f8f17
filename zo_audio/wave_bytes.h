// Reading RIFF/WAVE bytes: the fields are little-endian, chunks are named by four characters.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "zo_audio/dance_clip.h"

namespace zo {

inline constexpr uint16_t kFormatPcm = 1;

inline uint16_t load_u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t load_u32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// `id` has four characters.
inline bool chunk_is(const WaveChunk& c, std::string_view id) { return std::memcmp(c.id.data(), id.data(), 4) == 0; }

}  // namespace zo
