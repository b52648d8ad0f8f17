// The LZ4 blocks of the asset formats (.oxmesh, .oxmap, .oxrig): a u32 announced size, then one
// raw LZ4 block. Unlike the pack archives' blocks, a block may yield fewer bytes than announced.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/result.h"

namespace zo {

// A block that yields fewer bytes than announced gives the shorter result; one that would yield
// more, is malformed, or is shorter than 4 bytes fails. The output buffer is capped at what the
// block can yield, so a huge announced size costs nothing.
Result<std::vector<uint8_t>> lz4_decompress_asset_block(std::span<const uint8_t> block);

// Little-endian fields of the asset file headers.
inline uint32_t ox_read_u32_le(const uint8_t* p) {
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}
inline void ox_append_u32_le(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace zo
