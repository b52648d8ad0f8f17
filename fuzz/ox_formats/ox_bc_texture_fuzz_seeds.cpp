// Writes seed inputs for the OXBC fuzz target: containers of each format and shape, and raw
// BC7 blocks of every mode. Usage: ox_bc_texture_fuzz_seeds <dir>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ox_formats/bc_codecs.h"
#include "ox_formats/ox_bc_texture.h"

namespace {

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

void save(const std::filesystem::path& dir, const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: ox_bc_fuzz_seeds <dir>\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);

    save(dir, "bc7_srgb_16x8.oxbc", zo::write_ox_bc(zo::encode_bc7(zo::build_rgba_mip_chain(pattern(16, 8), true), true)));
    save(dir, "bc7_linear_6x6.oxbc", zo::write_ox_bc(zo::encode_bc7(zo::build_rgba_mip_chain(pattern(6, 6), false), false)));
    save(dir, "bc5_12x4.oxbc", zo::write_ox_bc(zo::encode_bc5(zo::build_rgba_mip_chain(pattern(12, 4), false))));
    zo::RgbaMipChain one;
    one.levels.push_back(pattern(1, 1));
    one.width = one.height = 1;
    save(dir, "bc7_1x1.oxbc", zo::write_ox_bc(zo::encode_bc7(one, true)));
    auto trimmed = zo::encode_bc7(zo::build_rgba_mip_chain(pattern(32, 32), true), true);
    trimmed.mips[1].data.resize(16);  // short data: refused on reading
    save(dir, "short_mip.oxbc", zo::write_ox_bc(trimmed));

    // One block of every BC7 mode, and the no-mode byte.
    for (int mode = 0; mode <= 8; ++mode) {
        std::vector<uint8_t> block(16);
        for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i * 29 + mode * 7);
        block[0] = mode == 8 ? 0 : static_cast<uint8_t>((block[0] & ~((2u << mode) - 1)) | (1u << mode));
        save(dir, "bc7_block_mode" + std::to_string(mode) + ".bin", block);
    }
    return 0;
}
