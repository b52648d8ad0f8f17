#include "render_engine/app/client_app/pack_image.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include <stb_image.h>
#include <tiffio.h>
#include <webp/decode.h>

namespace zo {
namespace {

bool starts_with(std::span<const uint8_t> b, std::initializer_list<uint8_t> magic) {
    return b.size() >= magic.size() && std::memcmp(b.data(), magic.begin(), magic.size()) == 0;
}

bool is_webp(std::span<const uint8_t> b) {
    return b.size() >= 12 && starts_with(b, {'R', 'I', 'F', 'F'}) && std::memcmp(b.data() + 8, "WEBP", 4) == 0;
}

bool is_tiff(std::span<const uint8_t> b) {
    return starts_with(b, {'I', 'I', 42, 0}) || starts_with(b, {'M', 'M', 0, 42});
}

bool side_ok(int64_t w, int64_t h, uint32_t max_side) { return w >= 1 && h >= 1 && w <= max_side && h <= max_side; }

std::optional<RgbaImage> decode_webp(std::span<const uint8_t> bytes, uint32_t max_side) {
    int w = 0, h = 0;
    if (!WebPGetInfo(bytes.data(), bytes.size(), &w, &h) || !side_ok(w, h, max_side)) return std::nullopt;
    RgbaImage image;
    image.width = static_cast<uint32_t>(w);
    image.height = static_cast<uint32_t>(h);
    image.pixels.resize(size_t{image.width} * image.height * 4);
    if (!WebPDecodeRGBAInto(bytes.data(), bytes.size(), image.pixels.data(), image.pixels.size(),
                            static_cast<int>(image.width * 4))) {
        return std::nullopt;
    }
    return image;
}

// libtiff reads through these callbacks from memory.
struct TiffSource {
    std::span<const uint8_t> bytes;
    uint64_t at = 0;
};

tmsize_t tiff_read(thandle_t h, void* buf, tmsize_t n) {
    auto* s = static_cast<TiffSource*>(h);
    if (n <= 0 || s->at >= s->bytes.size()) return 0;
    const uint64_t take = std::min<uint64_t>(static_cast<uint64_t>(n), s->bytes.size() - s->at);
    std::memcpy(buf, s->bytes.data() + s->at, take);
    s->at += take;
    return static_cast<tmsize_t>(take);
}
tmsize_t tiff_write(thandle_t, void*, tmsize_t) { return 0; }
toff_t tiff_seek(thandle_t h, toff_t off, int whence) {
    auto* s = static_cast<TiffSource*>(h);
    uint64_t base = whence == SEEK_CUR ? s->at : whence == SEEK_END ? s->bytes.size() : 0;
    s->at = base + off;
    return s->at;
}
int tiff_close(thandle_t) { return 0; }
toff_t tiff_size(thandle_t h) { return static_cast<TiffSource*>(h)->bytes.size(); }
int tiff_map(thandle_t, void**, toff_t*) { return 0; }
void tiff_unmap(thandle_t, void*, toff_t) {}
int tiff_quiet(TIFF*, void*, const char*, const char*, va_list) { return 1; }

std::optional<RgbaImage> decode_tiff(std::span<const uint8_t> bytes, uint32_t max_side) {
    TiffSource src{bytes, 0};
    TIFFOpenOptions* opts = TIFFOpenOptionsAlloc();
    if (!opts) return std::nullopt;
    TIFFOpenOptionsSetErrorHandlerExtR(opts, tiff_quiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(opts, tiff_quiet, nullptr);
    // A cap on any single allocation of the library, whatever the file claims.
    TIFFOpenOptionsSetMaxSingleMemAlloc(opts, static_cast<tmsize_t>(uint64_t{max_side} * max_side * 4 + (1 << 20)));
    TIFF* tif = TIFFClientOpenExt("pack image", "rm", &src, tiff_read, tiff_write, tiff_seek, tiff_close, tiff_size,
                                  tiff_map, tiff_unmap, opts);
    TIFFOpenOptionsFree(opts);
    if (!tif) return std::nullopt;
    uint32_t w = 0, h = 0;
    std::optional<RgbaImage> out;
    if (TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w) && TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h) &&
        side_ok(w, h, max_side)) {
        std::vector<uint32_t> raster(size_t{w} * h);
        if (TIFFReadRGBAImageOriented(tif, w, h, raster.data(), ORIENTATION_TOPLEFT, 0)) {
            RgbaImage image;
            image.width = w;
            image.height = h;
            image.pixels.resize(raster.size() * 4);
            for (size_t i = 0; i < raster.size(); ++i) {
                // The library hands out premultiplied colour; cursors take straight alpha.
                const uint32_t p = raster[i];
                const uint32_t a = TIFFGetA(p);
                const auto straight = [a](uint32_t c) {
                    return static_cast<uint8_t>(a == 0 ? 0 : std::min<uint32_t>(255, (c * 255 + a / 2) / a));
                };
                image.pixels[i * 4 + 0] = straight(TIFFGetR(p));
                image.pixels[i * 4 + 1] = straight(TIFFGetG(p));
                image.pixels[i * 4 + 2] = straight(TIFFGetB(p));
                image.pixels[i * 4 + 3] = static_cast<uint8_t>(a);
            }
            out = std::move(image);
        }
    }
    TIFFClose(tif);
    return out;
}

}  // namespace

std::optional<RgbaImage> decode_rgba_capped(std::span<const uint8_t> bytes, uint32_t max_side) {
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX)) return std::nullopt;
    if (is_webp(bytes)) return decode_webp(bytes, max_side);
    if (is_tiff(bytes)) return decode_tiff(bytes, max_side);
    int w = 0, h = 0, comp = 0;
    if (!stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &comp)) return std::nullopt;
    if (!side_ok(w, h, max_side)) return std::nullopt;
    // PNG, JPEG, GIF and BMP, recognised by signature there.
    auto image = decode_image_rgba8(bytes, false);
    if (!image) return std::nullopt;
    return std::move(*image);
}

std::optional<RgbaImage> read_pack_image_rgba(const PackSet& packs, std::string_view path) {
    auto bytes = read_asset(packs, path);
    if (!bytes) return std::nullopt;
    return decode_rgba_capped(*bytes, kMaxPackImageSide);
}

}  // namespace zo
