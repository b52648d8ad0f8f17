// Seeds for the OXBC fuzz target: containers of each format and shape, and raw BC7 blocks of
// every mode.
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/seed_files.h"
#include "ox_formats/bc_codecs.h"
#include "ox_formats/ox_bc_texture.h"

namespace ox_bc_texture_fuzz_seeds {

zo::RgbaImage pattern(uint32_t w, uint32_t h) {
    zo::RgbaImage img{w, h, std::vector<uint8_t>(size_t{w} * h * 4)};
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            uint8_t* p = &img.pixels[(size_t{y} * w + x) * 4];
            p[0] = static_cast<uint8_t>(x * 37);
            p[1] = static_cast<uint8_t>(y * 53);
            p[2] = static_cast<uint8_t>((x ^ y) * 11);
            p[3] = static_cast<uint8_t>((x + y) % 3 ? 255 : x * 20);
        }
    return img;
}

bool write_all(const std::filesystem::path& dir) {
    bool ok = true;
    const auto save = [&](const std::string& name, const std::vector<uint8_t>& bytes) {
        ok = zo::fuzz::write_seed(dir, name, bytes) && ok;
    };

    save("bc7_srgb_16x8.oxbc", zo::write_ox_bc(zo::encode_bc7(zo::build_rgba_mip_chain(pattern(16, 8), true), true)));
    save("bc7_linear_6x6.oxbc", zo::write_ox_bc(zo::encode_bc7(zo::build_rgba_mip_chain(pattern(6, 6), false), false)));
    save("bc5_12x4.oxbc", zo::write_ox_bc(zo::encode_bc5(zo::build_rgba_mip_chain(pattern(12, 4), false))));
    zo::RgbaMipChain one;
    one.levels.push_back(pattern(1, 1));
    one.width = one.height = 1;
    save("bc7_1x1.oxbc", zo::write_ox_bc(zo::encode_bc7(one, true)));
    auto trimmed = zo::encode_bc7(zo::build_rgba_mip_chain(pattern(32, 32), true), true);
    trimmed.mips[1].data.resize(16);  // short data: refused on reading
    save("short_mip.oxbc", zo::write_ox_bc(trimmed));

    // One block of every BC7 mode, and the no-mode byte.
    for (int mode = 0; mode <= 8; ++mode) {
        std::vector<uint8_t> block(16);
        for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i * 29 + mode * 7);
        block[0] = mode == 8 ? 0 : static_cast<uint8_t>((block[0] & ~((2u << mode) - 1)) | (1u << mode));
        save("bc7_block_mode" + std::to_string(mode) + ".bin", block);
    }
    return ok;
}

}  // namespace ox_bc_texture_fuzz_seeds

ZO_FUZZ_SEEDS(ox_bc_texture_fuzz, ox_bc_texture_fuzz_seeds::write_all)
