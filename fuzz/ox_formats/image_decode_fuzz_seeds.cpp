// Writes one small image of each format the decoder reads, each made by that format's own
// library. Usage: image_decode_fuzz_seeds <dir>
#include <filesystem>

#include "ox_formats/image_fixtures.h"
#include "fuzz/seed_files.h"

namespace image_decode_fuzz_seeds {

bool write_all(const std::filesystem::path& dir) {
    using namespace zo::test;
    const uint32_t w = 9, h = 6;
    const Bytes px = pattern_rgba(w, h);
    GifFrame gif;
    gif.sw = w, gif.sh = h, gif.left = 1, gif.top = 1, gif.fw = 4, gif.fh = 3;
    gif.palette = {{0, 0, 0}, {255, 255, 255}, {200, 10, 20}, {30, 40, 250}};
    for (uint32_t i = 0; i < gif.fw * gif.fh; ++i) gif.indices.push_back(static_cast<uint8_t>(i % 4));
    gif.transparent = 0;
    gif.interlaced = true;
    bool ok = true;
    ok &= zo::fuzz::write_seed(dir, "rgba.png", png_file(w, h, PNG_FORMAT_RGBA, px.data()));
    ok &= zo::fuzz::write_seed(dir, "rgba.jpg", jpeg_file(w, h, px, 80));
    ok &= zo::fuzz::write_seed(dir, "lossless.webp", webp_lossless_file(w, h, px));
    ok &= zo::fuzz::write_seed(dir, "frame.gif", gif_file(gif));
    ok &= zo::fuzz::write_seed(dir, "rgba.tif", tiff_file(w, h, px));
    ok &= zo::fuzz::write_seed(dir, "rgba.bmp", bmp_file(w, h, px, true));
    return ok;
}

}  // namespace image_decode_fuzz_seeds

ZO_FUZZ_SEEDS(image_decode_fuzz, image_decode_fuzz_seeds::write_all)
