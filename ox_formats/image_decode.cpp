#include "ox_formats/image_decode.h"

#include <csetjmp>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include <SDL.h>
#include <fmt/format.h>
#include <gif_lib.h>
#include <png.h>
#include <tiffio.h>
#include <turbojpeg.h>
#include <webp/decode.h>

namespace zo {
namespace {

enum class ImageFormat { Unknown, Png, Jpeg, WebP, Gif, Tiff, Bmp };

bool starts_with(std::span<const uint8_t> bytes, std::initializer_list<uint8_t> magic) {
    return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
}

// Only signatures: a decoder never guesses at a headerless format and takes garbage for an image.
ImageFormat image_format(std::span<const uint8_t> b) {
    if (starts_with(b, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A})) return ImageFormat::Png;
    if (starts_with(b, {0xFF, 0xD8, 0xFF})) return ImageFormat::Jpeg;
    if (b.size() >= 12 && starts_with(b, {'R', 'I', 'F', 'F'}) && std::memcmp(b.data() + 8, "WEBP", 4) == 0) {
        return ImageFormat::WebP;
    }
    if (starts_with(b, {'G', 'I', 'F', '8'})) return ImageFormat::Gif;
    if (starts_with(b, {'I', 'I', 42, 0}) || starts_with(b, {'M', 'M', 0, 42})) return ImageFormat::Tiff;
    if (starts_with(b, {'B', 'M'})) return ImageFormat::Bmp;
    return ImageFormat::Unknown;
}

// The header's size against the caps, before anything is allocated for pixels.
Status check_size(int64_t w, int64_t h, uint32_t max_side) {
    if (w < 1 || h < 1 || w > max_side || h > max_side || static_cast<uint64_t>(w) * static_cast<uint64_t>(h) > kMaxDecodedPixels) {
        return make_error(fmt::format("image of {} x {} pixels exceeds the decoder's size limit", w, h));
    }
    return {};
}

Result<RgbaImage> blank_image(int64_t w, int64_t h, uint32_t max_side) {
    if (auto ok = check_size(w, h, max_side); !ok) return forward_error(std::move(ok.error()));
    RgbaImage image;
    image.width = static_cast<uint32_t>(w);
    image.height = static_cast<uint32_t>(h);
    try {
        image.pixels.assign(size_t{image.width} * image.height * 4, 0);
    } catch (const std::bad_alloc&) {
        return make_error(fmt::format("out of memory for an image of {} x {} pixels", w, h));
    }
    return image;
}

// ---- PNG (libpng) ----

struct PngSource {
    std::span<const uint8_t> bytes;
    size_t at = 0;
    char error[160] = "PNG decoding failed";
};

void png_read_bytes(png_structp png, png_bytep out, size_t n) {
    auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
    if (n > src->bytes.size() - src->at) png_error(png, "unexpected end of PNG data");
    std::memcpy(out, src->bytes.data() + src->at, n);
    src->at += n;
}

[[noreturn]] void png_fail(png_structp png, png_const_charp message) {
    auto* src = static_cast<PngSource*>(png_get_error_ptr(png));
    std::snprintf(src->error, sizeof src->error, "%s", message);
    png_longjmp(png, 1);
}

void png_ignore_warning(png_structp, png_const_charp) {}

struct PngRead {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngRead() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

// libpng reports errors by a long jump back into the function that set it up: the stages keep no
// object with a destructor in their own frames, and all they fill lives in the caller.
bool png_read_header(PngRead& r, png_uint_32& w, png_uint_32& h) {
    if (setjmp(png_jmpbuf(r.png))) return false;
    // Up to the image data: no row buffer exists yet.
    png_read_info(r.png, r.info);
    w = png_get_image_width(r.png, r.info);
    h = png_get_image_height(r.png, r.info);
    return true;
}

bool png_prepare_rows(PngRead& r, png_uint_32 w) {
    if (setjmp(png_jmpbuf(r.png))) return false;
    // Every colour type and depth to 8-bit RGBA, sample values as stored: no gamma conversion,
    // so data textures (normal maps) keep their numbers.
    png_set_expand(r.png);
    png_set_scale_16(r.png);
    png_set_gray_to_rgb(r.png);
    png_set_add_alpha(r.png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(r.png);
    png_read_update_info(r.png, r.info);
    if (png_get_rowbytes(r.png, r.info) != size_t{w} * 4) png_error(r.png, "unexpected row layout");
    return true;
}

bool png_read_rows(PngRead& r, png_bytepp rows) {
    if (setjmp(png_jmpbuf(r.png))) return false;
    png_read_image(r.png, rows);
    return true;
}

Result<RgbaImage> decode_png(std::span<const uint8_t> bytes, uint32_t max_side, ImageBytes source) {
    PngSource src{bytes};
    PngRead r;
    r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &src, png_fail, png_ignore_warning);
    if (!r.png) return make_error("out of memory for the PNG decoder");
    r.info = png_create_info_struct(r.png);
    if (!r.info) return make_error("out of memory for the PNG decoder");
    png_set_read_fn(r.png, &src, png_read_bytes);
    // Ancillary chunks keep the default (a bad CRC drops the chunk with a warning).
    if (source == ImageBytes::Authenticated) png_set_crc_action(r.png, PNG_CRC_QUIET_USE, PNG_CRC_DEFAULT);
    png_uint_32 w = 0, h = 0;
    if (!png_read_header(r, w, h)) return make_error(src.error);
    if (auto ok = check_size(w, h, max_side); !ok) return forward_error(std::move(ok.error()));
    if (!png_prepare_rows(r, w)) return make_error(src.error);
    auto image = blank_image(w, h, max_side);
    if (!image) return image;
    std::vector<png_bytep> rows(h);
    for (png_uint_32 y = 0; y < h; ++y) rows[y] = image->pixels.data() + size_t{y} * w * 4;
    if (!png_read_rows(r, rows.data())) return make_error(src.error);
    return image;
}

// ---- JPEG (TurboJPEG) ----

Result<RgbaImage> decode_jpeg(std::span<const uint8_t> bytes, uint32_t max_side) {
    std::unique_ptr<void, int (*)(tjhandle)> tj(tjInitDecompress(), &tjDestroy);
    if (!tj) return make_error("out of memory for the JPEG decoder");
    int w = 0, h = 0, subsampling = 0, colourspace = 0;
    const auto size = static_cast<unsigned long>(bytes.size());
    if (tjDecompressHeader3(tj.get(), bytes.data(), size, &w, &h, &subsampling, &colourspace) != 0) {
        return make_error(tjGetErrorStr2(tj.get()));
    }
    auto image = blank_image(w, h, max_side);
    if (!image) return image;
    // A truncated or damaged stream is an error, not an image with grey blocks; a progressive
    // stream may not run to thousands of scans.
    const int flags = TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS;
    if (tjDecompress2(tj.get(), bytes.data(), size, image->pixels.data(), w, w * 4, h, TJPF_RGBA, flags) != 0) {
        return make_error(tjGetErrorStr2(tj.get()));
    }
    return image;
}

// ---- WebP (libwebp) ----

Result<RgbaImage> decode_webp(std::span<const uint8_t> bytes, uint32_t max_side) {
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(bytes.data(), bytes.size(), &features) != VP8_STATUS_OK) {
        return make_error("unreadable WebP header");
    }
    if (features.has_animation) return make_error("animated WebP images are not supported");
    auto image = blank_image(features.width, features.height, max_side);
    if (!image) return image;
    if (!WebPDecodeRGBAInto(bytes.data(), bytes.size(), image->pixels.data(), image->pixels.size(),
                            static_cast<int>(image->width * 4))) {
        return make_error("corrupt WebP data");
    }
    return image;
}

// ---- GIF (giflib): the first frame on its logical screen ----

struct GifSource {
    std::span<const uint8_t> bytes;
    size_t at = 0;
};

int gif_read_bytes(GifFileType* gif, GifByteType* out, int n) {
    auto* src = static_cast<GifSource*>(gif->UserData);
    if (n <= 0) return 0;
    const size_t take = std::min(static_cast<size_t>(n), src->bytes.size() - src->at);
    std::memcpy(out, src->bytes.data() + src->at, take);
    src->at += take;
    return static_cast<int>(take);
}

std::string gif_error(int code) {
    const char* text = GifErrorString(code);
    return text ? text : fmt::format("GIF error {}", code);
}

// Row y of an interlaced frame, given the order rows arrive in: every 8th from 0, every 8th
// from 4, every 4th from 2, every 2nd from 1.
uint32_t interlaced_row(uint32_t i, uint32_t height) {
    constexpr uint32_t kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
        const uint32_t rows = height > kStart[pass] ? (height - kStart[pass] + kStep[pass] - 1) / kStep[pass] : 0;
        if (i < rows) return kStart[pass] + i * kStep[pass];
        i -= rows;
    }
    return height;  // past the last row: dropped
}

// Frames in order on the full canvas, each handed to `frame` with its delay in hundredths of a
// second; at most `max_frames`. `opened` tells a file that never opened from a broken frame.
Status gif_frames(std::span<const uint8_t> bytes, uint32_t max_side, size_t max_frames, const GifFrameSink& frame,
                  bool& opened) {
    opened = false;
    GifSource src{bytes};
    int err = 0;
    const auto close = [](GifFileType* g) {
        int ignored = 0;
        DGifCloseFile(g, &ignored);
    };
    std::unique_ptr<GifFileType, decltype(close)> gif(DGifOpen(&src, gif_read_bytes, &err), close);
    if (!gif) return make_error(gif_error(err));
    auto image = blank_image(gif->SWidth, gif->SHeight, max_side);
    if (!image) return forward_error(std::move(image.error()));
    opened = true;
    std::vector<uint8_t> previous;
    int transparent = NO_TRANSPARENT_COLOR;
    int disposal = DISPOSAL_UNSPECIFIED;
    uint32_t delay = 0;
    size_t count = 0;
    while (count < max_frames) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR) return make_error(gif_error(gif->Error));
        if (type == TERMINATE_RECORD_TYPE) break;
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR) return make_error(gif_error(gif->Error));
            if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) {
                GraphicsControlBlock gcb;
                if (DGifExtensionToGCB(block[0], block + 1, &gcb) == GIF_OK) {
                    transparent = gcb.TransparentColor;
                    disposal = gcb.DisposalMode;
                    delay = static_cast<uint32_t>(std::max(gcb.DelayTime, 0));
                }
            }
            while (block) {
                if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR) return make_error(gif_error(gif->Error));
            }
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE) continue;
        if (DGifGetImageDesc(gif.get()) == GIF_ERROR) return make_error(gif_error(gif->Error));
        const GifImageDesc& desc = gif->Image;
        const ColorMapObject* colours = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
        if (!colours) return make_error("GIF frame has no colour table");
        if (desc.Width <= 0 || desc.Height <= 0) return make_error("GIF frame has no pixels");
        // The frame is decoded whole even where it overhangs the screen: cap its work as well.
        if (uint64_t(desc.Width) * uint64_t(desc.Height) > kMaxDecodedPixels) {
            return make_error(fmt::format("GIF frame of {} x {} pixels exceeds the decoder's size limit", desc.Width, desc.Height));
        }
        if (disposal == DISPOSE_PREVIOUS) previous = image->pixels;
        std::vector<GifPixelType> line(static_cast<size_t>(desc.Width));
        const auto rows = static_cast<uint32_t>(desc.Height);
        for (uint32_t i = 0; i < rows; ++i) {
            if (DGifGetLine(gif.get(), line.data(), desc.Width) == GIF_ERROR) return make_error(gif_error(gif->Error));
            const uint64_t y = uint64_t(desc.Top) + (desc.Interlace ? interlaced_row(i, rows) : i);
            if (y >= image->height) continue;  // the frame may overhang the screen
            for (int x = 0; x < desc.Width; ++x) {
                const uint64_t sx = uint64_t(desc.Left) + uint64_t(x);
                const int index = line[static_cast<size_t>(x)];
                // Transparent pixels, and indices past the table, keep what lies below.
                if (sx >= image->width || index == transparent || index >= colours->ColorCount) continue;
                uint8_t* p = &image->pixels[(y * image->width + sx) * 4];
                p[0] = colours->Colors[index].Red;
                p[1] = colours->Colors[index].Green;
                p[2] = colours->Colors[index].Blue;
                p[3] = 255;
            }
        }
        ++count;
        if (auto ok = frame(*image, delay); !ok) return ok;
        if (disposal == DISPOSE_BACKGROUND) {
            for (uint64_t y = std::max(desc.Top, 0); y < std::min<uint64_t>(uint64_t(desc.Top) + rows, image->height); ++y) {
                const uint64_t x0 = std::min<uint64_t>(uint64_t(std::max(desc.Left, 0)), image->width);
                const uint64_t x1 = std::min<uint64_t>(uint64_t(desc.Left) + uint64_t(desc.Width), image->width);
                if (x1 > x0) std::memset(&image->pixels[(y * image->width + x0) * 4], 0, (x1 - x0) * 4);
            }
        } else if (disposal == DISPOSE_PREVIOUS && !previous.empty()) {
            image->pixels.swap(previous);
        }
        transparent = NO_TRANSPARENT_COLOR;
        disposal = DISPOSAL_UNSPECIFIED;
        delay = 0;
    }
    if (count == 0) return make_error("GIF file holds no image");
    return {};
}

Result<RgbaImage> decode_gif(std::span<const uint8_t> bytes, uint32_t max_side) {
    RgbaImage first;
    bool opened = false;
    auto ok = gif_frames(bytes, max_side, 1, [&](const RgbaImage& img, uint32_t) -> Status {
        first = img;
        return {};
    }, opened);
    if (!ok) return forward_error(std::move(ok.error()));
    return first;
}

// ---- TIFF (libtiff): the first page ----

struct TiffSource {
    std::span<const uint8_t> bytes;
    uint64_t at = 0;
    std::string error = "TIFF decoding failed";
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
    const uint64_t base = whence == SEEK_CUR ? s->at : whence == SEEK_END ? s->bytes.size() : 0;
    s->at = base + off;
    return s->at;
}
int tiff_close(thandle_t) { return 0; }
toff_t tiff_size(thandle_t h) { return static_cast<TiffSource*>(h)->bytes.size(); }
int tiff_map(thandle_t, void**, toff_t*) { return 0; }
void tiff_unmap(thandle_t, void*, toff_t) {}
int tiff_keep_error(TIFF*, void* user, const char*, const char* format, va_list args) {
    char text[256];
    std::vsnprintf(text, sizeof text, format, args);
    static_cast<TiffSource*>(user)->error = text;
    return 1;
}
int tiff_ignore_warning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

Result<RgbaImage> decode_tiff(std::span<const uint8_t> bytes, uint32_t max_side) {
    TiffSource src{bytes};
    std::unique_ptr<TIFFOpenOptions, void (*)(TIFFOpenOptions*)> opts(TIFFOpenOptionsAlloc(), &TIFFOpenOptionsFree);
    if (!opts) return make_error("out of memory for the TIFF decoder");
    TIFFOpenOptionsSetErrorHandlerExtR(opts.get(), tiff_keep_error, &src);
    TIFFOpenOptionsSetWarningHandlerExtR(opts.get(), tiff_ignore_warning, &src);
    // No single allocation of the library beyond what the largest allowed image needs, whatever
    // the file claims about its strips and tiles.
    const uint64_t most_pixels = std::min<uint64_t>(uint64_t{max_side} * max_side, kMaxDecodedPixels);
    TIFFOpenOptionsSetMaxSingleMemAlloc(opts.get(), static_cast<tmsize_t>(most_pixels * 4 + (1 << 20)));
    std::unique_ptr<TIFF, void (*)(TIFF*)> tif(
        TIFFClientOpenExt("image", "rm", &src, tiff_read, tiff_write, tiff_seek, tiff_close, tiff_size, tiff_map,
                          tiff_unmap, opts.get()),
        &TIFFClose);
    if (!tif) return make_error(src.error);
    uint32_t w = 0, h = 0;
    if (!TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &w) || !TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &h)) {
        return make_error("TIFF image has no size");
    }
    auto image = blank_image(w, h, max_side);
    if (!image) return image;
    // The library fills the pixel buffer with packed words (R in the low byte) in place.
    if (!TIFFReadRGBAImageOriented(tif.get(), w, h, reinterpret_cast<uint32_t*>(image->pixels.data()),
                                   ORIENTATION_TOPLEFT, 1)) {
        return make_error(src.error);
    }
    for (size_t i = 0; i < size_t{w} * h; ++i) {
        // The library hands out premultiplied colour: back to straight alpha.
        uint32_t p = 0;
        std::memcpy(&p, &image->pixels[i * 4], 4);
        const uint32_t a = TIFFGetA(p);
        const auto straight = [a](uint32_t c) {
            return static_cast<uint8_t>(a == 0 ? 0 : std::min<uint32_t>(255, (c * 255 + a / 2) / a));
        };
        uint8_t* out = &image->pixels[i * 4];
        out[0] = straight(TIFFGetR(p));
        out[1] = straight(TIFFGetG(p));
        out[2] = straight(TIFFGetB(p));
        out[3] = static_cast<uint8_t>(a);
    }
    return image;
}

// ---- BMP (SDL's loader) ----

int32_t load_i32(const uint8_t* p) {
    return static_cast<int32_t>(uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24);
}

Result<RgbaImage> decode_bmp(std::span<const uint8_t> bytes, uint32_t max_side) {
    // The size from the info header: 16-bit in the oldest (12-byte) form, else signed 32-bit with
    // a negative height for rows stored top down.
    if (bytes.size() < 26) return make_error("BMP header is truncated");
    const int32_t header = load_i32(&bytes[14]);
    int64_t w = 0, h = 0;
    if (header == 12) {
        w = bytes[18] | bytes[19] << 8;
        h = bytes[20] | bytes[21] << 8;
    } else {
        w = load_i32(&bytes[18]);
        h = load_i32(&bytes[22]);
        if (h < 0) h = -h;
    }
    auto image = blank_image(w, h, max_side);
    if (!image) return image;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(std::min<size_t>(bytes.size(), INT32_MAX)));
    if (!rw) return make_error(SDL_GetError());
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> loaded(SDL_LoadBMP_RW(rw, 1), &SDL_FreeSurface);
    if (!loaded) return make_error(SDL_GetError());
    if (loaded->w != w || loaded->h != h) return make_error("BMP size changed while decoding");
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> rgba(
        SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0), &SDL_FreeSurface);
    if (!rgba) return make_error(SDL_GetError());
    const size_t row = size_t{image->width} * 4;
    for (uint32_t y = 0; y < image->height; ++y) {
        std::memcpy(&image->pixels[y * row], static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * rgba->pitch, row);
    }
    return image;
}

}  // namespace

ImageFileKind image_file_kind(std::span<const uint8_t> bytes) {
    switch (image_format(bytes)) {
        case ImageFormat::Png: return ImageFileKind::Png;
        case ImageFormat::Jpeg: return ImageFileKind::Jpeg;
        case ImageFormat::WebP: return ImageFileKind::WebP;
        case ImageFormat::Gif: return ImageFileKind::Gif;
        case ImageFormat::Tiff: return ImageFileKind::Tiff;
        case ImageFormat::Bmp: return ImageFileKind::Bmp;
        case ImageFormat::Unknown: break;
    }
    return ImageFileKind::Unknown;
}

Status decode_gif_frames(std::span<const uint8_t> bytes, uint32_t max_side, size_t max_frames, const GifFrameSink& frame,
                         bool& opened) {
    return gif_frames(bytes, std::min(max_side, kOxBcMaxSide), max_frames, frame, opened);
}

Result<std::vector<uint8_t>> encode_png_rgba(const RgbaImage& image) {
    if (image.width == 0 || image.height == 0 || image.pixels.size() < size_t{image.width} * image.height * 4) {
        return make_error("no pixels to encode");
    }
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = image.width;
    png.height = image.height;
    png.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, image.pixels.data(), 0, nullptr)) {
        return make_error(fmt::format("PNG encoding failed: {}", png.message));
    }
    std::vector<uint8_t> out(size);
    if (!png_image_write_to_memory(&png, out.data(), &size, 0, image.pixels.data(), 0, nullptr)) {
        return make_error(fmt::format("PNG encoding failed: {}", png.message));
    }
    out.resize(size);
    return out;
}

Result<RgbaImage> decode_image_pixels(std::span<const uint8_t> bytes, uint32_t max_side, ImageBytes source) {
    max_side = std::min(max_side, kOxBcMaxSide);
    switch (image_format(bytes)) {
        case ImageFormat::Png: return decode_png(bytes, max_side, source);
        case ImageFormat::Jpeg: return decode_jpeg(bytes, max_side);
        case ImageFormat::WebP: return decode_webp(bytes, max_side);
        case ImageFormat::Gif: return decode_gif(bytes, max_side);
        case ImageFormat::Tiff: return decode_tiff(bytes, max_side);
        case ImageFormat::Bmp: return decode_bmp(bytes, max_side);
        case ImageFormat::Unknown: break;
    }
    return make_error("unrecognised image format");
}

}  // namespace zo
