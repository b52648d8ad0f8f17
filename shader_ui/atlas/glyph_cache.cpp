#include "shader_ui/atlas/glyph_cache.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include <fmt/format.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include "platform/numeric.h"
#include "platform/utf8.h"
#include "shader_ui/atlas/ui_atlas.h"
#include "shader_ui/panels/inline_icons.h"

namespace zo {

struct UiFontFaceImpl {
    std::shared_ptr<FT_LibraryRec_> library;
    std::shared_ptr<const std::vector<uint8_t>> bytes;  // FreeType reads the file in place
    FT_Face face = nullptr;
    uint32_t pixel_size = 0;  // the size last set on the face

    ~UiFontFaceImpl() {
        if (face) FT_Done_Face(face);
    }
};

namespace {

constexpr size_t kGlyphCacheReserve = 7168;
constexpr uint32_t kSpace = 0x20;
// Largest glyph bitmap (at four times the size) worth rendering: anything bigger could never be
// packed, and a hostile font must not make FreeType allocate without bound.
constexpr int64_t kMaxRasterSide = 16384;

struct Raster {
    int32_t xmin = 0;  // left edge
    int32_t ymin = 0;  // bottom edge above the baseline
    uint32_t width = 0;
    uint32_t height = 0;
    float advance = 0.0f;
    bool too_large = false;
    std::vector<uint8_t> coverage;  // width x height, rows top to bottom

    uint8_t at(int64_t x, int64_t y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return 0;
        return coverage[static_cast<size_t>(y) * width + static_cast<size_t>(x)];
    }
};

std::string freetype_message(FT_Error err) {
    if (const char* s = FT_Error_String(err)) return s;
    return fmt::format("FreeType error {}", err);
}

Result<UiFontFace> parse_face(const std::shared_ptr<FT_LibraryRec_>& library,
                              const std::shared_ptr<const std::vector<uint8_t>>& bytes) {
    auto impl = std::make_shared<UiFontFaceImpl>();
    impl->library = library;
    impl->bytes = bytes;
    const FT_Error err = FT_New_Memory_Face(library.get(), bytes->data(), static_cast<FT_Long>(bytes->size()), 0, &impl->face);
    if (err) {
        impl->face = nullptr;
        return make_error(freetype_message(err));
    }
    if (!FT_IS_SCALABLE(impl->face)) return make_error("not a scalable outline font");
    if (impl->face->num_glyphs <= 0) return make_error("the font has no glyphs");
    return UiFontFace{std::move(impl)};
}

UiFontFaceImpl* face_for(const TextAtlas& atlas, uint8_t slot) {
    const auto it = atlas.fonts.find(slot);
    return it == atlas.fonts.end() ? nullptr : it->second.impl.get();
}

bool set_size(UiFontFaceImpl& f, uint32_t pixel_size) {
    if (f.pixel_size == pixel_size) return true;
    if (FT_Set_Pixel_Sizes(f.face, 0, pixel_size) != 0) return false;
    f.pixel_size = pixel_size;
    return true;
}

// The glyph for a codepoint at a pixel size as an unhinted coverage bitmap. A glyph that fails to
// load gives an empty raster with no advance.
Raster rasterise(UiFontFaceImpl& f, uint32_t codepoint, uint32_t pixel_size) {
    Raster r;
    if (!set_size(f, pixel_size)) return r;
    const FT_UInt index = FT_Get_Char_Index(f.face, codepoint);  // 0 when missing: glyph 0 is drawn
    if (FT_Load_Glyph(f.face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return r;
    FT_GlyphSlot slot = f.face->glyph;
    r.advance = static_cast<float>(slot->linearHoriAdvance) / 65536.0f;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE || slot->outline.n_points == 0) return r;
    FT_BBox box;
    FT_Outline_Get_CBox(&slot->outline, &box);
    if ((int64_t{box.xMax} - box.xMin) / 64 > kMaxRasterSide || (int64_t{box.yMax} - box.yMin) / 64 > kMaxRasterSide) {
        r.too_large = true;
        return r;
    }
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return r;
    const FT_Bitmap& bm = slot->bitmap;
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY || bm.width == 0 || bm.rows == 0) return r;
    r.xmin = slot->bitmap_left;
    r.ymin = slot->bitmap_top - static_cast<int32_t>(bm.rows);
    r.width = bm.width;
    r.height = bm.rows;
    r.coverage.resize(size_t{r.width} * r.height);
    for (uint32_t y = 0; y < r.height; ++y) {
        const unsigned char* row = bm.pitch >= 0 ? bm.buffer + size_t{y} * static_cast<size_t>(bm.pitch)
                                                 : bm.buffer + size_t{r.height - 1 - y} * static_cast<size_t>(-bm.pitch);
        std::copy(row, row + r.width, r.coverage.begin() + static_cast<ptrdiff_t>(size_t{y} * r.width));
    }
    return r;
}

float sanitize_size(float size) { return size == size ? size : 0.0f; }

uint8_t q(float t) { return static_cast<uint8_t>(std::lround(std::clamp(t, 0.0f, 1.0f) * 255.0f)); }

GlyphEntry white_entry(const TextAtlas& atlas) {
    GlyphEntry e;
    const auto white = atlas.regions.find(kWhiteRegionKey);
    if (white != atlas.regions.end()) {
        e.uv = {white->second.u0, white->second.v0, white->second.u1, white->second.v1};
        e.width = white->second.width;
        e.height = white->second.height;
    }
    e.ink_centre = {0.5f, 0.5f};
    e.has_bitmap = false;
    return e;
}

float round_quarter(float v) { return std::round(v / 4.0f); }

// Ordinary styles: rasterise at four times the size and box-filter 4 x 4.
std::pair<GlyphEntry, bool> outline_glyph(TextAtlas& atlas, UiFontFaceImpl& face, float size, uint32_t codepoint) {
    const uint32_t r = static_cast<uint32_t>(std::round(std::clamp(size, 7.0f, 64.0f))) * 4;
    const Raster raster = rasterise(face, codepoint, r);
    if (raster.too_large) {
        GlyphEntry e = white_entry(atlas);
        e.x_offset = 0.0f;
        e.y_offset = 0.0f;
        e.advance = std::max(round_quarter(raster.advance), 1.0f);
        return {e, false};
    }
    if (raster.width == 0 || raster.height == 0) {
        GlyphEntry e = white_entry(atlas);
        e.x_offset = round_quarter(static_cast<float>(raster.xmin));
        e.y_offset = round_quarter(static_cast<float>(raster.ymin));
        e.advance = round_quarter(raster.advance);
        return {e, true};
    }
    const uint32_t mw = (raster.width + 3) / 4;
    const uint32_t mh = (raster.height + 3) / 4;
    std::vector<float> mask(size_t{mw} * mh);
    for (uint32_t my = 0; my < mh; ++my) {
        for (uint32_t mx = 0; mx < mw; ++mx) {
            uint32_t sum = 0;
            for (uint32_t sy = 0; sy < 4; ++sy)
                for (uint32_t sx = 0; sx < 4; ++sx) sum += raster.at(int64_t{mx} * 4 + sx, int64_t{my} * 4 + sy);
            mask[size_t{my} * mw + mx] = static_cast<float>(sum) / 255.0f * 0.0625f;
        }
    }
    const float advance = std::max(round_quarter(raster.advance), 1.0f);
    const auto block = ui_atlas_insert_glyph_mask(atlas, mw, mh, mask);
    if (!block) {
        GlyphEntry e = white_entry(atlas);
        e.advance = advance;
        return {e, false};
    }
    GlyphEntry e;
    e.uv = {block->region.u0, block->region.v0, block->region.u1, block->region.v1};
    e.width = static_cast<float>(mw + 4);
    e.height = static_cast<float>(mh + 4);
    e.x_offset = round_quarter(static_cast<float>(raster.xmin)) - 2.0f;
    e.y_offset = round_quarter(static_cast<float>(raster.ymin)) - 2.0f;
    e.advance = advance;
    e.ink_centre = block->ink_centre;
    e.has_bitmap = true;
    return {e, true};
}

// Offsets of the combat glyph's glow with their falloff weights; weight 0 offsets are left out.
struct GlowTap {
    int dx;
    int dy;
    float weight;
};

const std::vector<GlowTap>& glow_taps() {
    static const std::vector<GlowTap> taps = [] {
        std::vector<GlowTap> t;
        for (int dy = -5; dy <= 5; ++dy) {
            for (int dx = -5; dx <= 5; ++dx) {
                if (dx * dx + dy * dy > 20) continue;
                const float w = std::clamp(4.45f - std::sqrt(static_cast<float>(dx * dx + dy * dy)), 0.0f, 1.0f);
                if (w > 0.0f) t.push_back({dx, dy, w});
            }
        }
        return t;
    }();
    return taps;
}

// Style 3: a bitmap at twice the display size with a wide glow, a drop shadow and a vertical
// gradient for the two-colour fill.
std::pair<GlyphEntry, bool> combat_glyph(TextAtlas& atlas, UiFontFaceImpl& face, float size, uint32_t codepoint) {
    const float s = std::round(std::clamp(size, 9.0f, 48.0f));
    const Raster raster = rasterise(face, codepoint, static_cast<uint32_t>(s) * 4);
    const float advance = std::max(raster.advance / 4.0f + 0.35f, 1.0f);
    if (raster.too_large) {
        GlyphEntry e = white_entry(atlas);
        e.advance = advance;
        return {e, false};
    }
    const int64_t w4 = raster.width;
    const int64_t h4 = raster.height;
    if (w4 == 0 || h4 == 0) {
        GlyphEntry e = white_entry(atlas);
        e.x_offset = static_cast<float>(raster.xmin) / 4.0f;
        e.y_offset = static_cast<float>(raster.ymin) / 4.0f;
        e.advance = codepoint == kSpace ? std::max(s * 0.28f, 3.5f) : std::max(raster.advance / 4.0f, 1.0f);
        return {e, true};
    }
    const int64_t hw = (w4 + 1) / 2;
    const int64_t hh = (h4 + 1) / 2;
    const uint32_t W = static_cast<uint32_t>(hw + 12);
    const uint32_t H = static_cast<uint32_t>(hh + 12);

    float total = 0.0f;
    float sum_x = 0.0f;
    float sum_y = 0.0f;
    for (int64_t row = 0; row < hh; ++row) {
        for (int64_t col = 0; col < hw; ++col) {
            const float m = (static_cast<float>(raster.at(2 * col, 2 * row)) + raster.at(2 * col + 1, 2 * row) +
                             raster.at(2 * col, 2 * row + 1) + raster.at(2 * col + 1, 2 * row + 1)) /
                            4.0f / 255.0f;
            if (m > 0.01f) {
                total += m;
                sum_x += m * (static_cast<float>(col) + 0.5f);
                sum_y += m * (static_cast<float>(row) + 0.5f);
            }
        }
    }
    std::array<float, 2> ink{static_cast<float>(W) * 0.25f, static_cast<float>(H) * 0.25f};
    if (total > 0.0001f) ink = {(sum_x / total + 6.0f) * 0.5f, (sum_y / total + 6.0f) * 0.5f};

    const auto pos = ui_atlas_skyline_alloc(atlas.skyline, W, H);
    if (!pos) {
        GlyphEntry e = white_entry(atlas);
        e.advance = advance;
        return {e, false};
    }

    // Coverage padded by the glow radius, so the taps need no bounds checks.
    constexpr int64_t kPad = 5;
    const int64_t x_lo = -12, y_lo = -12;  // first sample position
    const int64_t pw = 2 * int64_t{W} + 2 * kPad;
    const int64_t ph = 2 * int64_t{H} + 2 * kPad;
    std::vector<float> padded(static_cast<size_t>(pw * ph), 0.0f);
    for (int64_t y = 0; y < h4; ++y) {
        for (int64_t x = 0; x < w4; ++x) {
            padded[static_cast<size_t>((y - y_lo + kPad) * pw + (x - x_lo + kPad))] = raster.at(x, y) / 255.0f;
        }
    }
    const auto c = [&](int64_t x, int64_t y) { return padded[static_cast<size_t>((y - y_lo + kPad) * pw + (x - x_lo + kPad))]; };
    const std::vector<GlowTap>& taps = glow_taps();
    const float inv_h = 1.0f / static_cast<float>(std::max<int64_t>(h4, 1));

    uint8_t* dst = atlas.pixels.data();
    for (uint32_t Y = 0; Y < H; ++Y) {
        uint8_t* out = dst + size_t{pos->y + Y} * kAtlasRowBytes + size_t{pos->x} * 4;
        for (uint32_t X = 0; X < W; ++X, out += 4) {
            float fill = 0.0f, halo = 0.0f, gradient = 0.0f;
            for (int64_t oy = 0; oy < 2; ++oy) {
                const int64_t sy = 2 * int64_t{Y} - 12 + oy;
                for (int64_t ox = 0; ox < 2; ++ox) {
                    const int64_t sx = 2 * int64_t{X} - 12 + ox;
                    fill += c(sx, sy);
                    float glow = 0.0f;
                    for (const GlowTap& t : taps) glow = std::max(glow, t.weight * c(sx + t.dx, sy + t.dy));
                    const float shadow = 0.88f * c(sx - 2, sy - 3);
                    halo += std::min(1.0f, std::max(glow, shadow));
                    gradient += std::clamp((static_cast<float>(sy) + 0.5f) * inv_h, 0.0f, 1.0f);
                }
            }
            out[0] = q(fill * 0.25f);
            out[1] = q(halo * 0.25f);
            out[2] = q(gradient * 0.25f);
            out[3] = std::max(out[0], out[1]);
        }
    }
    ui_atlas_widen_dirty_rows(atlas.dirty_rows, pos->y, H);

    GlyphEntry e;
    e.uv = {static_cast<float>(pos->x) / kAtlasWidth, static_cast<float>(pos->y) / kAtlasHeight,
            static_cast<float>(pos->x + W) / kAtlasWidth, static_cast<float>(pos->y + H) / kAtlasHeight};
    e.width = static_cast<float>(W) * 0.5f;
    e.height = static_cast<float>(H) * 0.5f;
    e.x_offset = static_cast<float>(raster.xmin) / 4.0f - 3.0f;
    e.y_offset = static_cast<float>(raster.ymin) / 4.0f - 3.0f;
    e.advance = advance;
    e.ink_centre = ink;
    e.has_bitmap = true;
    return {e, true};
}

// Calls fn for every codepoint; an invalid sequence is one U+FFFD, by the same rule as utf8_lossy.
template <typename Fn>
void for_each_codepoint(std::string_view text, Fn&& fn) {
    for (size_t i = 0; i < text.size();) {
        char32_t cp = 0;
        size_t len = 0;
        if (utf8_decode_at(text, i, cp, len)) {
            fn(static_cast<uint32_t>(cp));
            i += len;
            continue;
        }
        // Rare: repair the rest once and decode the repaired text, which is valid throughout.
        const std::string repaired = utf8_lossy(text.substr(i));
        for (size_t j = 0; j < repaired.size();) {
            if (!utf8_decode_at(repaired, j, cp, len)) break;
            fn(static_cast<uint32_t>(cp));
            j += len;
        }
        return;
    }
}

}  // namespace

uint8_t ui_fold_style(uint8_t style) {
    switch (style) {
        case 2:
        case 5: return 1;
        case 4: return 0;
        default: return style;
    }
}

uint16_t ui_glyph_key_size(float size) {
    const float px = std::round(std::clamp(sanitize_size(size), 8.5f, 68.0f) * 1.1f);
    return static_cast<uint16_t>(std::clamp(px, 0.0f, 65535.0f));
}

Status ui_text_atlas_load_fonts(TextAtlas& atlas, std::span<const uint8_t> regular, std::span<const uint8_t> semibold) {
    FT_Library raw = nullptr;
    if (const FT_Error err = FT_Init_FreeType(&raw); err != 0)
        return make_error(fmt::format("{}: {}", kFailedLoadRegular, freetype_message(err)));
    std::shared_ptr<FT_LibraryRec_> library(raw, [](FT_Library l) { FT_Done_FreeType(l); });

    const auto regular_bytes = std::make_shared<const std::vector<uint8_t>>(regular.begin(), regular.end());
    const auto semibold_bytes = std::make_shared<const std::vector<uint8_t>>(semibold.begin(), semibold.end());
    struct Slot {
        uint8_t style;
        const std::shared_ptr<const std::vector<uint8_t>>* bytes;
        std::string_view failure;
    };
    // Regular first, so a broken Regular file is the one reported. Each slot holds its own face, so
    // slots used at different sizes do not resize one another's.
    const Slot slots[] = {{0, &regular_bytes, kFailedLoadRegular},   {4, &regular_bytes, kFailedLoadRegular},
                          {1, &semibold_bytes, kFailedLoadSemiBold}, {2, &semibold_bytes, kFailedLoadSemiBold},
                          {3, &semibold_bytes, kFailedLoadSemiBold}, {5, &semibold_bytes, kFailedLoadSemiBold}};
    std::map<uint8_t, UiFontFace> fonts;
    for (const Slot& slot : slots) {
        auto face = parse_face(library, *slot.bytes);
        if (!face) return std::unexpected(error_with_context(std::string(slot.failure), std::move(face.error())));
        fonts.emplace(slot.style, std::move(*face));
    }
    atlas.fonts = std::move(fonts);
    return {};
}

Result<TextAtlas> ui_text_atlas_new(std::span<const uint8_t> regular, std::span<const uint8_t> semibold) {
    TextAtlas atlas = ui_atlas_blank();
    if (auto loaded = ui_text_atlas_load_fonts(atlas, regular, semibold); !loaded) return forward_error(std::move(loaded.error()));
    atlas.glyphs.reserve(kGlyphCacheReserve);
    ui_atlas_make_item_slot_nebula(atlas);
    catalog_register_palette_icons(atlas);
    catalog_register_resource_icons(atlas);
    ui_glyph_warmup(atlas);
    return atlas;
}

std::optional<GlyphMaskBlock> ui_atlas_insert_glyph_mask(TextAtlas& atlas, uint32_t w, uint32_t h,
                                                         std::span<const float> coverage) {
    if (atlas.pixels.empty() || uint64_t{w} * h > coverage.size()) return std::nullopt;
    const auto v = [&](int64_t x, int64_t y) -> float {
        if (x < 0 || y < 0 || x >= w || y >= h) return 0.0f;
        return coverage[static_cast<size_t>(y) * w + static_cast<size_t>(x)];
    };

    float total = 0.0f, sum_x = 0.0f, sum_y = 0.0f;
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
            const float value = v(x, y);
            if (value > 0.01f) {
                total += value;
                sum_x += value * (static_cast<float>(x) + 0.5f);
                sum_y += value * (static_cast<float>(y) + 0.5f);
            }
        }
    }
    const uint32_t bw = w + 4;
    const uint32_t bh = h + 4;
    std::array<float, 2> ink{static_cast<float>(bw) / 2.0f, static_cast<float>(bh) / 2.0f};
    if (total > 0.0001f) ink = {sum_x / total + 2.0f, sum_y / total + 2.0f};

    const auto pos = ui_atlas_skyline_alloc(atlas.skyline, bw, bh);
    if (!pos) return std::nullopt;
    uint8_t* dst = atlas.pixels.data();
    for (uint32_t Y = 0; Y < bh; ++Y) {
        uint8_t* out = dst + size_t{pos->y + Y} * kAtlasRowBytes + size_t{pos->x} * 4;
        const int64_t y = int64_t{Y} - 2;
        for (uint32_t X = 0; X < bw; ++X, out += 4) {
            const int64_t x = int64_t{X} - 2;
            const float fill = v(x, y);
            const float cross = std::max(std::max(v(x - 1, y), v(x + 1, y)), std::max(v(x, y - 1), v(x, y + 1)));
            const float halo = std::max(0.96f * v(x - 1, y - 1), 0.44f * cross);
            out[0] = q(fill);
            out[1] = q(halo);
            out[2] = 255;
            out[3] = std::max(out[0], out[1]);
        }
    }
    ui_atlas_widen_dirty_rows(atlas.dirty_rows, pos->y, bh);
    GlyphMaskBlock block;
    block.region = AtlasRegion{static_cast<float>(pos->x) / kAtlasWidth, static_cast<float>(pos->y) / kAtlasHeight,
                               static_cast<float>(pos->x + bw) / kAtlasWidth, static_cast<float>(pos->y + bh) / kAtlasHeight,
                               static_cast<float>(bw), static_cast<float>(bh)};
    block.ink_centre = ink;
    return block;
}

GlyphEntry ui_glyph(TextAtlas& atlas, uint8_t style, float size, uint32_t codepoint) {
    size = sanitize_size(size);
    const uint8_t folded = ui_fold_style(style);
    const GlyphKey key{codepoint, ui_glyph_key_size(size), folded};
    if (const auto it = atlas.glyphs.find(key); it != atlas.glyphs.end()) return it->second;
    UiFontFaceImpl* face = face_for(atlas, folded);
    if (!face || atlas.pixels.empty()) return white_entry(atlas);  // not a style slot, or no atlas yet
    const auto [entry, store] = folded == kTextStyleCombat ? combat_glyph(atlas, *face, size, codepoint)
                                                           : outline_glyph(atlas, *face, size, codepoint);
    if (store) atlas.glyphs.emplace(key, entry);
    return entry;
}

float ui_kerning(const TextAtlas& atlas, uint8_t style, float size, uint32_t left, uint32_t right) {
    UiFontFaceImpl* f = face_for(atlas, ui_fold_style(style));
    if (!f || !FT_HAS_KERNING(f->face) || f->face->units_per_EM == 0) return 0.0f;
    const float r = std::round(std::clamp(sanitize_size(size), 7.0f, 64.0f));
    FT_Vector delta{};
    if (FT_Get_Kerning(f->face, FT_Get_Char_Index(f->face, left), FT_Get_Char_Index(f->face, right),
                       FT_KERNING_UNSCALED, &delta) != 0) {
        return 0.0f;
    }
    const float k = static_cast<float>(delta.x) * r / static_cast<float>(f->face->units_per_EM);
    // Only tightening pairs of almost a pixel or more apply, in whole pixels.
    return k <= -0.85f ? std::trunc(k) : 0.0f;
}

float ui_measure_text(TextAtlas& atlas, uint8_t style, float size, std::string_view text) {
    float width = 0.0f;
    bool first = true;
    uint32_t previous = 0;
    for_each_codepoint(text, [&](uint32_t cp) {
        if (!first) width += ui_kerning(atlas, style, size, previous, cp);
        width += ui_glyph(atlas, style, size, cp).advance;
        previous = cp;
        first = false;
    });
    return width;
}

void ui_glyph_warmup(TextAtlas& atlas) {
    static constexpr float kSizes[] = {7.5f, 8.0f, 8.5f, 9.0f, 9.5f, 10.0f, 10.5f, 11.0f, 11.5f,
                                       12.0f, 12.8f, 13.5f, 14.5f, 15.5f, 16.5f, 18.0f, 20.0f};
    static constexpr uint32_t kSymbols[] = {0x2022, 0x2014, 0x2013, 0x2026, 0x2605, 0x26A1, 0x00D7,
                                            0x2192, 0x2190, 0x2191, 0x2193, 0x00B7, 0x00B1, 0x00B0};
    static constexpr float kCombatSizes[] = {14.0f, 16.0f, 18.0f, 20.0f, 24.0f};
    static constexpr char kCombatChars[] = "0123456789+-x!%MISCRIT ";
    for (const float size : kSizes) {
        const auto request = [&](uint32_t cp) {
            ui_glyph(atlas, kTextStyleRegular, size, cp);
            ui_glyph(atlas, kTextStyleSemiBold, size, cp);
        };
        for (uint32_t cp = 0x20; cp <= 0x7E; ++cp) request(cp);
        for (const uint32_t cp : kSymbols) request(cp);
    }
    for (const float size : kCombatSizes) {
        for (const char ch : std::string_view(kCombatChars)) ui_glyph(atlas, kTextStyleCombat, size, static_cast<uint8_t>(ch));
    }
}

}  // namespace zo
