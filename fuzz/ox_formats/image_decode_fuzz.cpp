// Image files come from packs and user folders: decode anything as PNG, JPEG, WebP, GIF, TIFF or
// BMP, then run the cut-out fill and the mip chain over what comes out. Seeds: one file of each
// format, written by image_decode_fuzz_seeds.
#include <cstddef>
#include <cstdint>
#include <span>

#include "ox_formats/image_decode.h"
#include "ox_formats/ox_bc_texture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    // A small cap keeps each run far below the fuzzer's memory limit; the checks are the same.
    auto image = zo::decode_image_pixels(bytes, 512);
    if (!image) return 0;
    if (image->width < 1 || image->height < 1 || image->width > 512 || image->height > 512 ||
        image->pixels.size() != size_t{image->width} * image->height * 4) {
        __builtin_trap();
    }
    const auto chain = zo::build_rgba_mip_chain(std::move(*image), true);
    if (chain.levels.empty() || chain.levels.back().width != 1 || chain.levels.back().height != 1) __builtin_trap();
    return 0;
}
