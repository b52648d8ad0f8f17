// Size-prepended LZ4 blocks over liblz4's block API.
#include "ox_formats/lz4_size_prepended.h"

#include <algorithm>
#include <climits>
#include <new>

#include <fmt/format.h>
#include <lz4.h>

namespace zo {

Result<std::vector<uint8_t>> lz4_decompress_size_prepended(std::span<const uint8_t> block) {
    if (block.size() < 4) return make_error(fmt::format("LZ4 block of {} bytes is shorter than its size prefix", block.size()));
    const uint32_t announced = read_u32_le(block.data());
    const auto payload = block.subspan(4);
    if (payload.size() > static_cast<size_t>(LZ4_MAX_INPUT_SIZE)) return make_error("LZ4 block too large");
    // An LZ4 block cannot expand by more than 255x (plus a few bytes), so a larger announced size
    // would only be memory that the block can never fill.
    const uint64_t reachable = uint64_t{payload.size()} * 255 + 64;
    const uint64_t capacity = std::min<uint64_t>({uint64_t{announced}, reachable, uint64_t{INT_MAX}});
    std::vector<uint8_t> out;
    try {
        out.resize(static_cast<size_t>(capacity));
    } catch (const std::bad_alloc&) {
        return make_error(fmt::format("cannot allocate {} bytes for the decompressed data", capacity));
    }
    const int produced = LZ4_decompress_safe(reinterpret_cast<const char*>(payload.data()),
                                             reinterpret_cast<char*>(out.data()), static_cast<int>(payload.size()),
                                             static_cast<int>(capacity));
    if (produced < 0)
        return make_error(fmt::format("malformed LZ4 block, or it decodes to more than {} bytes", announced));
    out.resize(static_cast<size_t>(produced));
    return out;
}

std::vector<uint8_t> lz4_compress_size_prepended(std::span<const uint8_t> data) {
    std::vector<uint8_t> out;
    append_u32_le(out, static_cast<uint32_t>(data.size()));
    const int bound = LZ4_compressBound(static_cast<int>(data.size()));
    out.resize(4 + static_cast<size_t>(bound));
    const int n = LZ4_compress_default(reinterpret_cast<const char*>(data.data()), reinterpret_cast<char*>(out.data() + 4),
                                       static_cast<int>(data.size()), bound);
    out.resize(4 + static_cast<size_t>(std::max(n, 0)));
    return out;
}

}  // namespace zo
