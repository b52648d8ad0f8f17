// Image files of every format the decoder reads, written by each format's own library (not by
// our code), for the decoding tests and the fuzz seeds. Each returns empty bytes on failure.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include <SDL.h>
#include <gif_lib.h>
#include <png.h>
#include <tiffio.h>
#include <turbojpeg.h>
#include <webp/encode.h>

namespace zo::test {

using Bytes = std::vector<uint8_t>;

// A pattern with every channel varied, alpha included (never below 200, so premultiplied round
// trips lose at most one step).
inline Bytes pattern_rgba(uint32_t w, uint32_t h) {
    Bytes px(size_t{w} * h * 4);
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
            uint8_t* p = &px[(size_t{y} * w + x) * 4];
            p[0] = static_cast<uint8_t>(x * 37 + 5);
            p[1] = static_cast<uint8_t>(y * 53 + 9);
            p[2] = static_cast<uint8_t>((x ^ y) * 29);
            p[3] = static_cast<uint8_t>(255 - (x + 2 * y) % 50);
        }
    }
    return px;
}

// libpng's simplified writer. `format` is a PNG_FORMAT_* value; `pixels` match it (two bytes a
// channel for the linear formats, indices for the colour-map formats with `colormap` beside).
inline Bytes png_file(uint32_t w, uint32_t h, uint32_t format, const void* pixels, const void* colormap = nullptr,
                      uint32_t colormap_entries = 0) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = w;
    image.height = h;
    image.format = format;
    image.colormap_entries = colormap_entries;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels, 0, colormap)) return {};
    Bytes out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels, 0, colormap)) return {};
    out.resize(size);
    return out;
}

// TurboJPEG at the given quality, 4:4:4; `gray` writes one channel (`rgba` then holds grey bytes).
inline Bytes jpeg_file(uint32_t w, uint32_t h, const Bytes& pixels, int quality, bool gray = false) {
    tjhandle tj = tjInitCompress();
    if (!tj) return {};
    unsigned char* buf = nullptr;
    unsigned long size = 0;
    const int pf = gray ? TJPF_GRAY : TJPF_RGBA;
    const int pitch = static_cast<int>(w) * (gray ? 1 : 4);
    const int ok = tjCompress2(tj, pixels.data(), static_cast<int>(w), pitch, static_cast<int>(h), pf, &buf, &size,
                               gray ? TJSAMP_GRAY : TJSAMP_444, quality, 0);
    Bytes out;
    if (ok == 0) out.assign(buf, buf + size);
    tjFree(buf);
    tjDestroy(tj);
    return out;
}

inline Bytes webp_lossless_file(uint32_t w, uint32_t h, const Bytes& rgba) {
    uint8_t* buf = nullptr;
    const size_t n = WebPEncodeLosslessRGBA(rgba.data(), static_cast<int>(w), static_cast<int>(h),
                                            static_cast<int>(w * 4), &buf);
    Bytes out(buf, buf + n);
    WebPFree(buf);
    return out;
}

// giflib: a logical screen of sw x sh with one frame of fw x fh at (left, top), its pixels the
// palette indices given row by row; `transparent` is an index or -1.
struct GifFrame {
    uint32_t sw = 0, sh = 0, left = 0, top = 0, fw = 0, fh = 0;
    std::vector<GifColorType> palette;  // a power of two entries, 2 to 256
    Bytes indices;                      // fw x fh
    int transparent = -1;
    bool interlaced = false;
};

inline Bytes gif_file(const GifFrame& f) {
    Bytes out;
    const auto write = [](GifFileType* gif, const GifByteType* data, int n) -> int {
        auto* o = static_cast<Bytes*>(gif->UserData);
        o->insert(o->end(), data, data + n);
        return n;
    };
    int err = 0;
    GifFileType* gif = EGifOpen(&out, write, &err);
    if (!gif) return {};
    ColorMapObject* map = GifMakeMapObject(static_cast<int>(f.palette.size()), f.palette.data());
    bool ok = map && EGifPutScreenDesc(gif, static_cast<int>(f.sw), static_cast<int>(f.sh), 8, 0, map) == GIF_OK;
    if (ok && f.transparent >= 0) {
        GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, 0, f.transparent};
        GifByteType ext[4];
        const size_t n = EGifGCBToExtension(&gcb, ext);
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(n), ext) == GIF_OK;
    }
    ok = ok && EGifPutImageDesc(gif, static_cast<int>(f.left), static_cast<int>(f.top), static_cast<int>(f.fw),
                                static_cast<int>(f.fh), f.interlaced, nullptr) == GIF_OK;
    // An interlaced frame is stored in four passes of rows: 0, 8, 16 ...; 4, 12 ...; 2, 6 ...; 1, 3 ...
    std::vector<uint32_t> order;
    if (f.interlaced) {
        for (uint32_t y = 0; y < f.fh; y += 8) order.push_back(y);
        for (uint32_t y = 4; y < f.fh; y += 8) order.push_back(y);
        for (uint32_t y = 2; y < f.fh; y += 4) order.push_back(y);
        for (uint32_t y = 1; y < f.fh; y += 2) order.push_back(y);
    } else {
        for (uint32_t y = 0; y < f.fh; ++y) order.push_back(y);
    }
    Bytes row(f.fw);
    for (uint32_t y : order) {
        if (!ok) break;
        std::memcpy(row.data(), &f.indices[size_t{y} * f.fw], f.fw);
        ok = EGifPutLine(gif, row.data(), static_cast<int>(f.fw)) == GIF_OK;
    }
    if (map) GifFreeMapObject(map);
    if (EGifCloseFile(gif, &err) != GIF_OK) ok = false;
    return ok ? out : Bytes{};
}

// libtiff writing to memory: 8-bit RGBA with straight (unassociated) alpha, DEFLATE-compressed.
struct TiffSink {
    Bytes bytes;
    uint64_t at = 0;
};
inline Bytes tiff_file(uint32_t w, uint32_t h, const Bytes& rgba) {
    TiffSink sink;
    const auto read = [](thandle_t, void*, tmsize_t) -> tmsize_t { return 0; };
    const auto write = [](thandle_t hnd, void* data, tmsize_t n) -> tmsize_t {
        auto* s = static_cast<TiffSink*>(hnd);
        if (s->bytes.size() < s->at + n) s->bytes.resize(s->at + n);
        std::memcpy(s->bytes.data() + s->at, data, static_cast<size_t>(n));
        s->at += n;
        return n;
    };
    const auto seek = [](thandle_t hnd, toff_t off, int whence) -> toff_t {
        auto* s = static_cast<TiffSink*>(hnd);
        s->at = (whence == SEEK_CUR ? s->at : whence == SEEK_END ? s->bytes.size() : 0) + off;
        return s->at;
    };
    const auto close = [](thandle_t) -> int { return 0; };
    const auto size = [](thandle_t hnd) -> toff_t { return static_cast<TiffSink*>(hnd)->bytes.size(); };
    const auto map = [](thandle_t, void**, toff_t*) -> int { return 0; };
    const auto unmap = [](thandle_t, void*, toff_t) {};
    TIFF* tif = TIFFClientOpen("fixture", "w", &sink, read, write, seek, close, size, map, unmap);
    if (!tif) return {};
    const uint16_t extra[1] = {EXTRASAMPLE_UNASSALPHA};
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 4);
    TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, extra);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 2);
    bool ok = true;
    Bytes row(size_t{w} * 4);
    for (uint32_t y = 0; y < h && ok; ++y) {
        std::memcpy(row.data(), &rgba[size_t{y} * w * 4], row.size());
        ok = TIFFWriteScanline(tif, row.data(), y, 0) == 1;
    }
    TIFFClose(tif);
    return ok ? sink.bytes : Bytes{};
}

// SDL's BMP writer: 32-bit with an alpha mask, or 24-bit without alpha.
inline Bytes bmp_file(uint32_t w, uint32_t h, const Bytes& rgba, bool alpha) {
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), static_cast<int>(w),
                                                          static_cast<int>(h), 32, static_cast<int>(w * 4),
                                                          SDL_PIXELFORMAT_RGBA32);
    if (!src) return {};
    SDL_Surface* surface = alpha ? src : SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_RGB24, 0);
    Bytes out(size_t{w} * h * 4 + 1024);
    SDL_RWops* rw = surface ? SDL_RWFromMem(out.data(), static_cast<int>(out.size())) : nullptr;
    bool ok = rw && SDL_SaveBMP_RW(surface, rw, 0) == 0;
    if (rw) {
        out.resize(ok ? static_cast<size_t>(SDL_RWtell(rw)) : 0);
        SDL_RWclose(rw);
    }
    if (surface != src) SDL_FreeSurface(surface);
    SDL_FreeSurface(src);
    return ok ? out : Bytes{};
}

}  // namespace zo::test
