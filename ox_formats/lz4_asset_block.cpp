// Asset-format LZ4 blocks over liblz4's block API.
#include "ox_formats/lz4_asset_block.h"

#include <algorithm>
#include <climits>
#include <new>

#include <fmt/format.h>
#include <lz4.h>

namespace zo {

Result<std::vector<uint8_t>> lz4_decompress_asset_block(std::span<const uint8_t> block) {
    if (block.size() < 4)
        return make_error(fmt::format("LZ4 block of {} bytes is shorter than its size prefix", block.size()));
    const uint32_t announced = ox_read_u32_le(block.data());
    const auto payload = block.subspan(4);
    if (payload.size() > static_cast<size_t>(LZ4_MAX_INPUT_SIZE)) return make_error("LZ4 block too large");
    // Each further byte of an LZ4 length field adds 255 output bytes: no block yields more than
    // about 255 bytes per input byte, so a larger announced size is memory it could never fill.
    const uint64_t reachable = uint64_t{payload.size()} * 255 + 64;
    const uint64_t capacity = std::min<uint64_t>({uint64_t{announced}, reachable, uint64_t{INT_MAX}});
    std::vector<uint8_t> out;
    try {
        out.resize(static_cast<size_t>(capacity));
    } catch (const std::bad_alloc&) {
        return make_error(fmt::format("cannot allocate {} bytes for the decompressed data", capacity));
    }
    char empty = 0;  // the decoder wants a valid pointer even for no output
    char* dst = capacity ? reinterpret_cast<char*>(out.data()) : &empty;
    const int produced = LZ4_decompress_safe(reinterpret_cast<const char*>(payload.data()), dst,
                                             static_cast<int>(payload.size()), static_cast<int>(capacity));
    if (produced < 0)
        return make_error(fmt::format("malformed LZ4 block, or it decodes to more than {} bytes", announced));
    out.resize(static_cast<size_t>(produced));
    return out;
}

}  // namespace zo
