// LZ4 blocks in size-prepended form: a u32 little-endian plaintext length, then one LZ4 block.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/result.h"

namespace zo {

// Fails on corrupt data, on a block that does not decode to exactly the prefixed length, and on
// a prefix larger than the block could ever expand to (so hostile prefixes allocate nothing).
Result<std::vector<uint8_t>> lz4_decompress_size_prepended(std::span<const uint8_t> input);

// Fails only when the input is beyond what one LZ4 block can hold (about 2 GiB).
Result<std::vector<uint8_t>> lz4_compress_size_prepended(std::span<const uint8_t> input);

}  // namespace zo
