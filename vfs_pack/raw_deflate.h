// Raw DEFLATE streams (no zlib or gzip wrapper).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/result.h"

namespace zo {

// Inflates one stream; bytes after its end are ignored. The output starts at `expected_size` and
// grows as the stream needs, but never beyond what the input could yield (DEFLATE expands at
// most about 1032:1), so a hostile size hint allocates nothing out of proportion. No input at all
// inflates to nothing: an entry of no bytes is stored without a stream.
Result<std::vector<uint8_t>> raw_deflate_decompress(std::span<const uint8_t> input, uint64_t expected_size);

// Inflates into `out` and returns the length produced; a stream that needs more room than `out`
// stops there and returns out.size() + 1, so a caller that expects exactly out.size() bytes sees
// a mismatch.
Result<size_t> raw_deflate_decompress_into(std::span<const uint8_t> input, std::span<uint8_t> out);

// The most bytes `input_size` bytes of DEFLATE stream can inflate to.
uint64_t raw_deflate_max_output(uint64_t input_size);

// Compresses at `level` (0 to 12; 6 is zlib's default).
Result<std::vector<uint8_t>> raw_deflate_compress(std::span<const uint8_t> input, int level = 6);

}  // namespace zo
