// Reading RIFF/WAVE bytes: the fields are little-endian, chunks are named by four characters.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "vfs_pack/pack_bytes.h"  // load_u16, load_u32: the same little-endian fields
#include "zo_audio/dance_clip.h"

namespace zo {

inline constexpr uint16_t kFormatPcm = 1;

// `id` has four characters.
inline bool chunk_is(const WaveChunk& c, std::string_view id) { return std::memcmp(c.id.data(), id.data(), 4) == 0; }

}  // namespace zo
