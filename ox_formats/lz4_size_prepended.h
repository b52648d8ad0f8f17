// LZ4 blocks in the size-prepended form of the asset formats: a u32 decompressed size, then one
// raw LZ4 block.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/result.h"

namespace zo {

// Decodes a size-prepended block. A block that yields fewer bytes than announced gives the shorter
// result; one that would yield more, is malformed, or is shorter than 4 bytes fails.
Result<std::vector<uint8_t>> lz4_decompress_size_prepended(std::span<const uint8_t> block);

// The writer side (tools, tests and fuzz seeds).
std::vector<uint8_t> lz4_compress_size_prepended(std::span<const uint8_t> data);

// Little-endian helpers of the file headers.
inline uint32_t read_u32_le(const uint8_t* p) {
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}
inline void append_u32_le(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace zo
