// Raw DEFLATE streams (no zlib or gzip wrapper).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/result.h"

namespace zo {

// Inflates one stream; bytes after its end are ignored. The output starts at `expected_size` and
// grows as the stream needs, but never beyond what the input could yield (DEFLATE expands at
// most about 1032:1), so a hostile size hint allocates nothing out of proportion.
Result<std::vector<uint8_t>> raw_deflate_decompress(std::span<const uint8_t> input, uint64_t expected_size);

// Compresses at `level` (0 to 12; 6 is zlib's default).
Result<std::vector<uint8_t>> raw_deflate_compress(std::span<const uint8_t> input, int level = 6);

}  // namespace zo
