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

// Decodes into `out` when the prefix equals out.size(); returns the prefixed length either way, so
// a caller that expects out.size() bytes sees a mismatch without any decoding. Fails as above.
Result<size_t> lz4_decompress_size_prepended_into(std::span<const uint8_t> input, std::span<uint8_t> out);

// The most bytes a size-prepended block of `input_size` bytes can decode to.
uint64_t lz4_size_prepended_max_output(uint64_t input_size);

// Fails only when the input is beyond what one LZ4 block can hold (about 2 GiB).
Result<std::vector<uint8_t>> lz4_compress_size_prepended(std::span<const uint8_t> input);

}  // namespace zo
