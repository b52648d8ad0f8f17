// Cached texture containers are user-writable: read them, check them, decode them, and decode the
// raw bytes as BC7 and BC4 blocks. Seeds: the tool target ox_bc_texture_fuzz_seeds
// (tools/ox_bc_fuzz_seeds) writes them into <build>/fuzz/ox_bc_texture_fuzz_seeds/.
#include <cstddef>
#include <cstdint>
#include <span>

#include "ox_formats/bc_codecs.h"
#include "ox_formats/ox_bc_texture.h"

namespace {

// Decoding allocates the full image; keep single runs far below the fuzzer's memory limit.
constexpr uint64_t kMaxFuzzPixels = uint64_t{1} << 22;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    if (auto texture = zo::read_ox_bc(bytes)) {
        // Reading keeps every byte: writing it back must give the input again.
        const auto again = zo::write_ox_bc(*texture);
        if (again.size() != size || !std::equal(again.begin(), again.end(), data)) __builtin_trap();
        uint64_t pixels = 0;
        for (const auto& mip : texture->mips) {
            (void)zo::ox_bc_mip_consistent(mip);
            pixels += uint64_t{std::max(mip.width, 1u)} * std::max(mip.height, 1u);
        }
        if (pixels <= kMaxFuzzPixels) {
            // read_ox_bc refuses oversized mips, so decoding what it returns never fails.
            const auto chain = zo::ox_bc_decode_rgba8(*texture);
            if (!chain || chain->levels.size() != texture->mips.size()) __builtin_trap();
        }
        zo::ox_bc_trim_mips(*texture, static_cast<uint32_t>(size));
        if (texture->mips.empty()) __builtin_trap();
    }
    uint8_t out[64];
    for (size_t at = 0; at + 16 <= size; at += 16) zo::bc7_decode_block(data + at, out);
    for (size_t at = 0; at + 8 <= size; at += 8) (void)zo::decode_bc4_block(data + at);
    return 0;
}
