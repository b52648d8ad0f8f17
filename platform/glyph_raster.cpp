#include "platform/glyph_raster.h"
#include "platform/windows_text.h"

#include <cstring>
#include <string>

#if defined(_WIN32)
#include <windows.h>
#else
#include <ft2build.h>
#include FT_FREETYPE_H
#endif

namespace zo {

#if defined(_WIN32)

namespace {

constexpr MAT2 kIdentity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};
}  // namespace

Result<EmbeddedFontSet> add_embedded_fonts(std::span<const uint8_t> regular, std::span<const uint8_t> bold) {
    EmbeddedFontSet set;
    set.regular = regular;
    set.bold = bold;
    for (auto bytes : {regular, bold}) {
        DWORD count = 0;
        HANDLE h = AddFontMemResourceEx(const_cast<uint8_t*>(bytes.data()), static_cast<DWORD>(bytes.size()),
                                        nullptr, &count);
        if (!h) {
            remove_embedded_fonts(set);
            return make_error("AddFontMemResourceEx failed");
        }
        set.handles.push_back(h);
    }
    return set;
}

void remove_embedded_fonts(EmbeddedFontSet& fonts) {
    for (void* h : fonts.handles) RemoveFontMemResourceEx(static_cast<HANDLE>(h));
    fonts.handles.clear();
}

Result<GlyphFace> create_glyph_face(const EmbeddedFontSet&, std::string_view family, int char_height_px,
                                    int weight) {
    HFONT font = CreateFontW(-char_height_px, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                             DEFAULT_PITCH | FF_DONTCARE, widen(family).c_str());
    if (!font) return make_error("CreateFontW failed");
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) {
        DeleteObject(font);
        return make_error("CreateCompatibleDC failed");
    }
    SelectObject(dc, font);
    return GlyphFace{font, dc};
}

void destroy_glyph_face(GlyphFace& face) {
    if (face.context) DeleteDC(static_cast<HDC>(face.context));
    if (face.font) DeleteObject(static_cast<HFONT>(face.font));
    face = {};
}

bool glyph_cell_advance(const GlyphFace& face, char32_t code_point, int32_t& advance) {
    GLYPHMETRICS gm{};
    const DWORD r = GetGlyphOutlineW(static_cast<HDC>(face.context), static_cast<UINT>(code_point), GGO_METRICS,
                                     &gm, 0, nullptr, &kIdentity);
    if (r == GDI_ERROR) return false;
    advance = gm.gmCellIncX;
    return true;
}

GlyphRaster rasterize_glyph(const GlyphFace& face, char32_t code_point) {
    GlyphRaster out;
    HDC dc = static_cast<HDC>(face.context);
    GLYPHMETRICS gm{};
    const DWORD size = GetGlyphOutlineW(dc, static_cast<UINT>(code_point), GGO_GRAY8_BITMAP, &gm, 0, nullptr,
                                        &kIdentity);
    if (size == GDI_ERROR) return out;
    if (size == 0 || gm.gmBlackBoxX == 0 || gm.gmBlackBoxY == 0) {
        out.status = GlyphStatus::Empty;
        int32_t adv = 0;
        if (glyph_cell_advance(face, code_point, adv)) out.cell_inc_x = adv;
        return out;
    }
    out.cell_inc_x = gm.gmCellIncX;
    std::vector<uint8_t> buf(size);
    GLYPHMETRICS gm2{};
    if (GetGlyphOutlineW(dc, static_cast<UINT>(code_point), GGO_GRAY8_BITMAP, &gm2, size, buf.data(),
                         &kIdentity) == GDI_ERROR) {
        out.status = GlyphStatus::BitmapFailed;
        return out;
    }
    out.status = GlyphStatus::Bitmap;
    out.cell_inc_x = gm2.gmCellIncX;
    out.origin_x = gm2.gmptGlyphOrigin.x;
    out.origin_y = gm2.gmptGlyphOrigin.y;
    out.width = gm2.gmBlackBoxX;
    out.height = gm2.gmBlackBoxY;
    out.pitch = (out.width + 3u) & ~3u;
    // Never trust the reported size beyond the buffer we own.
    if (uint64_t{out.pitch} * out.height > buf.size()) out.height = static_cast<uint32_t>(buf.size() / out.pitch);
    buf.resize(size_t{out.pitch} * out.height);
    out.levels = std::move(buf);
    return out;
}

#else

Result<EmbeddedFontSet> add_embedded_fonts(std::span<const uint8_t> regular, std::span<const uint8_t> bold) {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) return make_error("FreeType initialisation failed");
    EmbeddedFontSet set;
    set.regular = regular;
    set.bold = bold;
    set.library = lib;
    return set;
}

void remove_embedded_fonts(EmbeddedFontSet& fonts) {
    if (fonts.library) FT_Done_FreeType(static_cast<FT_Library>(fonts.library));
    fonts.library = nullptr;
}

Result<GlyphFace> create_glyph_face(const EmbeddedFontSet& fonts, std::string_view, int char_height_px,
                                    int weight) {
    if (!fonts.library) return make_error("Fonts are not loaded");
    const auto bytes = weight >= 600 ? fonts.bold : fonts.regular;
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(static_cast<FT_Library>(fonts.library), bytes.data(), static_cast<FT_Long>(bytes.size()),
                           0, &face) != 0) {
        return make_error("The embedded font cannot be read");
    }
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(char_height_px)) != 0) {
        FT_Done_Face(face);
        return make_error("The embedded font cannot be sized");
    }
    return GlyphFace{face, nullptr};
}

void destroy_glyph_face(GlyphFace& face) {
    if (face.font) FT_Done_Face(static_cast<FT_Face>(face.font));
    face = {};
}

namespace {
// Hinted advances are whole pixels in 26.6; round like GDI's integer cell increment.
int32_t advance_px(FT_Pos advance_26_6) { return static_cast<int32_t>((advance_26_6 + 32) >> 6); }
}  // namespace

bool glyph_cell_advance(const GlyphFace& face, char32_t code_point, int32_t& advance) {
    auto ft = static_cast<FT_Face>(face.font);
    if (!ft || FT_Load_Char(ft, code_point, FT_LOAD_DEFAULT) != 0) return false;
    advance = advance_px(ft->glyph->advance.x);
    return true;
}

GlyphRaster rasterize_glyph(const GlyphFace& face, char32_t code_point) {
    GlyphRaster out;
    auto ft = static_cast<FT_Face>(face.font);
    if (!ft || FT_Load_Char(ft, code_point, FT_LOAD_DEFAULT) != 0) return out;
    out.cell_inc_x = advance_px(ft->glyph->advance.x);
    if (ft->glyph->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(ft->glyph, FT_RENDER_MODE_NORMAL) != 0) {
        out.status = GlyphStatus::BitmapFailed;
        return out;
    }
    const FT_Bitmap& bm = ft->glyph->bitmap;
    if (bm.width == 0 || bm.rows == 0) {
        out.status = GlyphStatus::Empty;
        return out;
    }
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY || bm.num_grays < 2) {
        out.status = GlyphStatus::BitmapFailed;
        return out;
    }
    out.status = GlyphStatus::Bitmap;
    out.origin_x = ft->glyph->bitmap_left;
    out.origin_y = ft->glyph->bitmap_top;
    out.width = bm.width;
    out.height = bm.rows;
    out.pitch = (out.width + 3u) & ~3u;
    out.levels.assign(size_t{out.pitch} * out.height, 0);
    const uint32_t top = static_cast<uint32_t>(bm.num_grays - 1);
    for (uint32_t y = 0; y < out.height; ++y) {
        const uint8_t* src = bm.pitch >= 0 ? bm.buffer + size_t{y} * static_cast<size_t>(bm.pitch)
                                           : bm.buffer + (size_t{bm.rows} - 1 - y) * static_cast<size_t>(-bm.pitch);
        uint8_t* dst = out.levels.data() + size_t{y} * out.pitch;
        // GDI's 8-bit gray bitmaps carry 65 levels (0..64), not 256.
        for (uint32_t x = 0; x < out.width; ++x) dst[x] = static_cast<uint8_t>((src[x] * 64u + top / 2) / top);
    }
    return out;
}

#endif

}  // namespace zo
