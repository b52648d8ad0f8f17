#include "shader_ui/atlas/glyph_cache.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/lanes4.h"
#include "platform/utf8.h"
#include "shader_ui/atlas/ui_atlas.h"
#include "shader_ui/atlas/utf8_codepoints.h"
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
// Zero cells after a padded mask, so a row of texels may be read in whole groups past its end.
constexpr size_t kRowSlack = 16;
// Cells of a mask buffer kept for the next glyph; a larger one (a huge glyph) is freed after use.
constexpr size_t kKeptMaskCells = size_t{1} << 16;

template <typename T>
void release_if_large(std::vector<T>& buffer) {
    if (buffer.capacity() > kKeptMaskCells) buffer = {};
}

struct Raster {
    int32_t xmin = 0;  // left edge
    int32_t ymin = 0;  // bottom edge above the baseline
    uint32_t width = 0;
    uint32_t height = 0;
    float advance = 0.0f;
    bool too_large = false;
    // Rows top to bottom, `pitch` bytes apart; FreeType's own buffer, valid until the face renders
    // its next glyph.
    const uint8_t* coverage = nullptr;
    ptrdiff_t pitch = 0;

    const uint8_t* row(uint32_t y) const { return coverage + static_cast<ptrdiff_t>(y) * pitch; }
    // Whether n bytes from column x of row y lie inside the bitmap's buffer (past the row's end
    // they belong to the next row in memory, or to nothing after the last).
    bool holds(uint32_t y, uint32_t x, uint32_t n) const {
        const size_t stride = static_cast<size_t>(pitch < 0 ? -pitch : pitch);
        const size_t row_in_memory = pitch < 0 ? height - 1 - y : y;
        return row_in_memory * stride + x + n <= stride * height;
    }
    uint8_t at(int64_t x, int64_t y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return 0;
        return row(static_cast<uint32_t>(y))[x];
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

// Bitmaps the warm-up asks for twice: its combat glyphs are SemiBold at pixel sizes its ordinary
// SemiBold glyphs were drawn at a moment before. Set only while the warm-up runs; a copy is kept
// of the combat font's bitmaps at the wanted codepoints and sizes, and a later request for the
// same font bytes, codepoint and size reads the copy instead of loading and rendering the outline
// again (FreeType draws the same bytes from the same file, size and flags).
struct KeptBitmap {
    uint32_t codepoint = 0;
    uint32_t pixel_size = 0;
    Raster raster;  // coverage points into `bytes`
    std::vector<uint8_t> bytes;
};
struct KeptBitmaps {
    const void* font = nullptr;  // the combat style's font bytes
    std::span<const uint32_t> pixel_sizes;
    std::array<bool, 128> codepoints{};
    std::vector<KeptBitmap> kept;

    bool wanted(const void* bytes, uint32_t codepoint, uint32_t pixel_size) const {
        return bytes == font && codepoint < codepoints.size() && codepoints[codepoint] &&
               std::find(pixel_sizes.begin(), pixel_sizes.end(), pixel_size) != pixel_sizes.end();
    }
};
thread_local KeptBitmaps* kept_bitmaps = nullptr;

void keep_bitmap(KeptBitmaps& keep, uint32_t codepoint, uint32_t pixel_size, const Raster& r) {
    KeptBitmap& k = keep.kept.emplace_back();
    k.codepoint = codepoint;
    k.pixel_size = pixel_size;
    k.raster = r;
    // Top to bottom, FreeType's row stride kept, so reads within a row's padding stay in the copy.
    const size_t stride = static_cast<size_t>(r.pitch < 0 ? -r.pitch : r.pitch);
    k.bytes.resize(stride * r.height);
    for (uint32_t y = 0; y < r.height; ++y) std::memcpy(k.bytes.data() + size_t{y} * stride, r.row(y), stride);
    k.raster.coverage = k.bytes.data();
    k.raster.pitch = static_cast<ptrdiff_t>(stride);
}

Raster render_outline(UiFontFaceImpl& f, uint32_t codepoint, uint32_t pixel_size);

// Combat glyphs are drawn from a bitmap at four times their whole size.
uint32_t combat_pixel_size(float size) { return static_cast<uint32_t>(std::round(std::clamp(size, 9.0f, 48.0f))) * 4; }

// The glyph for a codepoint at a pixel size as an unhinted coverage bitmap. A glyph that fails to
// load gives an empty raster with no advance.
Raster rasterise(UiFontFaceImpl& f, uint32_t codepoint, uint32_t pixel_size) {
    KeptBitmaps* const keep = kept_bitmaps;
    if (!keep || !keep->wanted(f.bytes.get(), codepoint, pixel_size)) return render_outline(f, codepoint, pixel_size);
    for (const KeptBitmap& k : keep->kept)
        if (k.codepoint == codepoint && k.pixel_size == pixel_size) return k.raster;
    const Raster r = render_outline(f, codepoint, pixel_size);
    if (r.width != 0 && r.height != 0) keep_bitmap(*keep, codepoint, pixel_size, r);
    return r;
}

Raster render_outline(UiFontFaceImpl& f, uint32_t codepoint, uint32_t pixel_size) {
    Raster r;
    if (!set_size(f, pixel_size)) return r;
    const FT_UInt index = FT_Get_Char_Index(f.face, codepoint);  // 0 when missing: glyph 0 is drawn
    if (FT_Load_Glyph(f.face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return r;
    FT_GlyphSlot slot = f.face->glyph;
    r.advance = static_cast<float>(slot->linearHoriAdvance) / 65536.0f;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE || slot->outline.n_points == 0) return r;
    // The loaded glyph's metrics are its outline's box (26.6 fixed point).
    if (int64_t{slot->metrics.width} / 64 > kMaxRasterSide || int64_t{slot->metrics.height} / 64 > kMaxRasterSide) {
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
    // A negative pitch means the rows are stored bottom-up.
    r.pitch = bm.pitch;
    r.coverage = bm.pitch >= 0 ? bm.buffer : bm.buffer + static_cast<ptrdiff_t>(r.height - 1) * -bm.pitch;
    return r;
}

float sanitize_size(float size) { return size == size ? size : 0.0f; }

// round(x) for 0 <= x < 2^23, halves away from zero: exact in double, and one instruction where
// the library round is a call (this runs for every texel of every glyph).
int32_t round_non_negative(float x) { return static_cast<int32_t>(static_cast<double>(x) + 0.5); }

uint8_t q(float t) { return static_cast<uint8_t>(round_non_negative(std::clamp(t, 0.0f, 1.0f) * 255.0f)); }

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

// Asks for the atlas lines a new block will cover before it is drawn: its rows lie 16 KiB apart,
// each on its own page and mostly out of cache, and the misses then overlap instead of stalling
// the texel stores one row at a time.
void prefetch_block_rows(const TextAtlas& atlas, AtlasPosition pos, uint32_t w, uint32_t h) {
#if defined(__SSE2__)
    const uint8_t* first = atlas.pixels.data() + size_t{pos.y} * kAtlasRowBytes + size_t{pos.x} * 4;
    const size_t last = 4 * size_t{w} - 1;
    for (uint32_t y = 0; y < h; ++y, first += kAtlasRowBytes) {
        _mm_prefetch(reinterpret_cast<const char*>(first), _MM_HINT_T0);
        _mm_prefetch(reinterpret_cast<const char*>(first + last), _MM_HINT_T0);
    }
#else
    (void)atlas, (void)pos, (void)w, (void)h;
#endif
}

// The ink centre's weighted sums over a mask's cells, taken row by row, left to right. A cell's
// weight is its coverage 0..1 when above 0.01, else 0; adding a weight of 0 leaves the sums as
// they are, so no cell needs a branch.
struct InkSums {
    float total = 0.0f;
    float sum_x = 0.0f;
    float sum_y = 0.0f;

    void add(float v, uint32_t x, float fy) {
        total += v;
        sum_x += v * (static_cast<float>(x) + 0.5f);
        sum_y += v * fy;
    }
};

// Calls add(x) for each x < n with cells[x] >= least, in order. Most cells of a glyph's box hold
// no ink, and a cell without ink adds 0 to every sum (x + 0 = x, and no sum is -0), so skipping
// them leaves the sums as they are while the additions that remain still run in order. Reads up
// to 7 cells past n.
template <typename Add>
void for_each_inked(const uint16_t* cells, uint32_t n, uint16_t least, Add add) {
#if defined(__SSE2__)
    // Sums are at most 4,080, so signed 16-bit comparisons order them.
    const __m128i below = _mm_set1_epi16(static_cast<int16_t>(least - 1));
    for (uint32_t x = 0; x < n; x += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + x));
        uint32_t inked = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpgt_epi16(v, below))) & 0x5555u;  // a bit a cell
        if (n - x < 8) inked &= (1u << (2 * (n - x))) - 1;
        for (; inked != 0; inked &= inked - 1) add(x + static_cast<uint32_t>(std::countr_zero(inked)) / 2);
    }
#else
    for (uint32_t x = 0; x < n; ++x)
        if (cells[x] >= least) add(x);
#endif
}

// A mask the atlas could never hold, refused before anything is sized by it.
bool mask_fits_atlas(uint32_t w, uint32_t h) { return w <= kAtlasWidth - 4 && h <= kAtlasHeight - 4; }

// A w x h mask with kMaskPad cells of zeros around it (block texels reach 2 cells out, their halo
// one more) and kRowSlack zero cells after it, rows pw = w + 2 kMaskPad apart: the buffer is
// resized and zeroed, and the result points at mask cell (0, 0). Kept between glyphs: the warm-up
// draws thousands, each a fresh allocation otherwise.
constexpr int64_t kMaskPad = 3;
template <typename Cell>
Cell* padded_mask(std::vector<Cell>& buffer, uint32_t w, uint32_t h) {
    const int64_t pw = int64_t{w} + 2 * kMaskPad;
    buffer.assign(static_cast<size_t>(pw * (int64_t{h} + 2 * kMaskPad)) + kRowSlack, Cell{});
    return buffer.data() + kMaskPad * pw + kMaskPad;
}

// A glyph block from a w x h mask of cells (floats, or 4 x 4 coverage sums) laid out by
// padded_mask, and its ink sums, with texels(row, pw, out, n) writing a row of n block texels from
// the cells under them (neighbours at +-1 and +-pw; up to 16 cells past the last row may be read).
template <typename Cell, typename Texels>
std::optional<GlyphMaskBlock> insert_glyph_block(TextAtlas& atlas, uint32_t w, uint32_t h, const Cell* cells, const InkSums& sums,
                                                 Texels texels) {
    if (atlas.pixels.empty() || !mask_fits_atlas(w, h)) return std::nullopt;
    const uint32_t bw = w + 4;
    const uint32_t bh = h + 4;
    std::array<float, 2> ink{static_cast<float>(bw) / 2.0f, static_cast<float>(bh) / 2.0f};
    if (sums.total > 0.0001f) ink = {sums.sum_x / sums.total + 2.0f, sums.sum_y / sums.total + 2.0f};

    const auto pos = ui_atlas_skyline_alloc(atlas.skyline, bw, bh);
    if (!pos) return std::nullopt;
    prefetch_block_rows(atlas, *pos, bw, bh);
    const int64_t pw = int64_t{w} + 2 * kMaskPad;
    uint8_t* dst = atlas.pixels.data();
    // The first and last rows see only padding (their cells, neighbours and diagonals are all 0):
    // fill 0, halo 0, 255, 0.
    const auto blank_row = [&](uint32_t Y) {
        static_assert(std::endian::native == std::endian::little);
        constexpr uint32_t kBlank = 0x00FF0000u;
        uint8_t* out = dst + size_t{pos->y + Y} * kAtlasRowBytes + size_t{pos->x} * 4;
        for (uint32_t X = 0; X < bw; ++X) std::memcpy(out + 4 * X, &kBlank, 4);
    };
    blank_row(0);
    for (uint32_t Y = 1; Y + 1 < bh; ++Y) {
        uint8_t* out = dst + size_t{pos->y + Y} * kAtlasRowBytes + size_t{pos->x} * 4;
        // Block texel (X, Y) shows mask cell (X - 2, Y - 2).
        const Cell* row = cells + (int64_t{Y} - 2) * pw - 2;
        texels(row, pw, out, bw);
    }
    blank_row(bh - 1);
    ui_atlas_mark_written(atlas, pos->x, pos->y, bw, bh);
    GlyphMaskBlock block;
    block.region = AtlasRegion{static_cast<float>(pos->x) / kAtlasWidth, static_cast<float>(pos->y) / kAtlasHeight,
                               static_cast<float>(pos->x + bw) / kAtlasWidth, static_cast<float>(pos->y + bh) / kAtlasHeight,
                               static_cast<float>(bw), static_cast<float>(bh)};
    block.ink_centre = ink;
    return block;
}

// An ordinary glyph's mask cell is a sum of 16 coverages, 0..4080, so every value the block rule
// can meet is one of 4081: its quantised fill and halo terms come from tables. The halo rule's
// maxima commute with the (monotonic) scaling and rounding, so the bytes equal the float rule's.
struct MaskTables {
    std::array<float, 4081> value;      // sum / 255 x 1/16
    std::array<float, 4081> ink;        // value where above 0.01, else 0
    std::array<uint8_t, 4081> fill;     // q(value)
    std::array<uint8_t, 4081> diagonal; // q(0.96 x value)
    std::array<uint8_t, 4081> edge;     // q(0.44 x value)
    uint16_t ink_from = 0;              // the least sum with ink (ink grows with the sum)
};

const MaskTables& mask_tables() {
    static const MaskTables tables = [] {
        MaskTables t{};
        for (size_t s = 0; s < t.value.size(); ++s) {
            t.value[s] = static_cast<float>(s) / 255.0f * 0.0625f;
            t.ink[s] = t.value[s] > 0.01f ? t.value[s] : 0.0f;
            t.fill[s] = q(t.value[s]);
            t.diagonal[s] = q(0.96f * t.value[s]);
            t.edge[s] = q(0.44f * t.value[s]);
        }
        while (t.ink[t.ink_from] == 0.0f) ++t.ink_from;
        return t;
    }();
    return tables;
}

#if defined(__SSE2__)
// q() on four lanes of 0 <= t, as q4() rounds.
__m128i q_sse(__m128 t) {
    t = _mm_mul_ps(_mm_min_ps(t, _mm_set1_ps(1.0f)), _mm_set1_ps(255.0f));
    const __m128i whole = _mm_cvttps_epi32(t);
    const __m128 frac = _mm_sub_ps(t, _mm_cvtepi32_ps(whole));
    return _mm_sub_epi32(whole, _mm_castps_si128(_mm_cmpge_ps(frac, _mm_set1_ps(0.5f))));
}

// The halo byte of four texels from their diagonal cells and cross maxima (32-bit lanes): the
// tables' rule computed as they were built, with max(q(a), q(b)) as q(max(a, b)) since q() is
// monotonic.
__m128i halo_sse(__m128i diagonal, __m128i cross) {
    const auto value = [](__m128i s) {
        return _mm_mul_ps(_mm_div_ps(_mm_cvtepi32_ps(s), _mm_set1_ps(255.0f)), _mm_set1_ps(0.0625f));
    };
    return q_sse(_mm_max_ps(_mm_mul_ps(_mm_set1_ps(0.96f), value(diagonal)), _mm_mul_ps(_mm_set1_ps(0.44f), value(cross))));
}

// The first n (1 to 7) of eight texels, four in each vector, in pieces of four, two and one
// (a variable-length copy would be a call per row).
void store_texels(uint8_t* out, __m128i first, __m128i second, uint32_t n) {
    if (n >= 4) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), first);
        first = second;
        out += 16;
        n -= 4;
    }
    if (n >= 2) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), first);
        first = _mm_srli_si128(first, 8);
        out += 8;
        n -= 2;
    }
    if (n != 0) {
        const int32_t texel = _mm_cvtsi128_si32(first);
        std::memcpy(out, &texel, 4);
    }
}

// A row of block texels from sum cells, each fill, halo, 255 and the larger of the two (bytes in
// memory order), eight at a time. A sum is at most 4,080, so signed 16-bit maxima order the sums,
// and the fill q(s / 255 / 16) is (s + 8) >> 4 for every sum (the table's value for each).
void sum_texel_row(const MaskTables&, const uint16_t* v, int64_t pw, uint8_t* out, uint32_t n) {
    const auto load = [](const uint16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
    const __m128i zero = _mm_setzero_si128();
    uint32_t x = 0;
    for (; x < n; x += 8, v += 8) {
        const __m128i cross = _mm_max_epi16(_mm_max_epi16(load(v - 1), load(v + 1)), _mm_max_epi16(load(v - pw), load(v + pw)));
        const __m128i diagonal = load(v - pw - 1);
        const __m128i fill = _mm_srli_epi16(_mm_add_epi16(load(v), _mm_set1_epi16(8)), 4);
        const __m128i halo = _mm_packs_epi32(halo_sse(_mm_unpacklo_epi16(diagonal, zero), _mm_unpacklo_epi16(cross, zero)),
                                             halo_sse(_mm_unpackhi_epi16(diagonal, zero), _mm_unpackhi_epi16(cross, zero)));
        const __m128i low = _mm_or_si128(fill, _mm_slli_epi16(halo, 8));
        const __m128i high = _mm_or_si128(_mm_set1_epi16(0xFF), _mm_slli_epi16(_mm_max_epi16(fill, halo), 8));
        const __m128i first = _mm_unpacklo_epi16(low, high);
        const __m128i second = _mm_unpackhi_epi16(low, high);
        if (n - x >= 8) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * x), first);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * x + 16), second);
        } else {
            store_texels(out + 4 * x, first, second, n - x);
        }
    }
}
#else
void sum_texel_row(const MaskTables& t, const uint16_t* v, int64_t pw, uint8_t* out, uint32_t n) {
    static_assert(std::endian::native == std::endian::little);
    for (uint32_t x = 0; x < n; ++x, ++v) {
        const uint16_t cross = std::max(std::max(v[-1], v[1]), std::max(v[-pw], v[pw]));
        const uint32_t fill = t.fill[v[0]];
        const uint32_t halo = std::max(t.diagonal[v[-pw - 1]], t.edge[cross]);
        const uint32_t texel = fill | halo << 8 | 0xFFu << 16 | std::max(fill, halo) << 24;
        std::memcpy(out + 4 * x, &texel, 4);
    }
}
#endif

std::optional<GlyphMaskBlock> insert_glyph_sums(TextAtlas& atlas, uint32_t w, uint32_t h, const uint16_t* sums, const InkSums& ink) {
    const MaskTables& t = mask_tables();
    return insert_glyph_block(
        atlas, w, h, sums, ink,
        [&t](const uint16_t* row, int64_t pw, uint8_t* out, uint32_t n) { sum_texel_row(t, row, pw, out, n); });
}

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
    const float advance = std::max(round_quarter(raster.advance), 1.0f);
    if (!mask_fits_atlas(mw, mh)) {
        GlyphEntry e = white_entry(atlas);
        e.advance = advance;
        return {e, false};
    }
    // Sums of 4 x 4 source cells (sources beyond the bitmap count 0), then / 255 x 1/16.
    thread_local std::vector<uint16_t> mask;
    uint16_t* const sums = padded_mask(mask, mw, mh);
    const int64_t pw = int64_t{mw} + 2 * kMaskPad;
    const uint32_t whole = raster.width / 4;
    const MaskTables& tables = mask_tables();
    InkSums ink;
    for (uint32_t my = 0; my < mh; ++my) {
        const uint32_t rows = std::min(4u, raster.height - 4 * my);
        const uint8_t* row[4];
        for (uint32_t k = 0; k < rows; ++k) row[k] = raster.row(4 * my + k);
        uint16_t* out = sums + my * pw;
        uint32_t cx = 0;
#if defined(__SSE2__)
        // Four cells at a time: sixteen bytes of each row widened to 16 bits and added (at most
        // 1,020), then each cell's four columns added in 32-bit lanes.
        for (; cx + 4 <= whole; cx += 4) {
            __m128i low = _mm_setzero_si128(), high = _mm_setzero_si128();
            for (uint32_t k = 0; k < rows; ++k) {
                const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row[k] + 4 * cx));
                low = _mm_add_epi16(low, _mm_unpacklo_epi8(bytes, _mm_setzero_si128()));
                high = _mm_add_epi16(high, _mm_unpackhi_epi8(bytes, _mm_setzero_si128()));
            }
            const auto cells = [](__m128i columns) {  // column pairs, then pairs of pairs in lanes 0 and 2
                const __m128i pairs = _mm_madd_epi16(columns, _mm_set1_epi16(1));
                return _mm_add_epi32(pairs, _mm_srli_epi64(pairs, 32));
            };
            const __m128i four = _mm_castps_si128(
                _mm_shuffle_ps(_mm_castsi128_ps(cells(low)), _mm_castsi128_ps(cells(high)), _MM_SHUFFLE(2, 0, 2, 0)));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + cx), _mm_packs_epi32(four, four));
        }
#endif
        // Two cells at a time, eight bytes of each row in one word: the bytes' pair sums in 16-bit
        // lanes (at most 2,040 over four rows), then the pairs' sums in 32-bit lanes.
        constexpr uint64_t kBytes = 0x00FF00FF00FF00FFull;
        constexpr uint64_t kPairs = 0x0000FFFF0000FFFFull;
        for (; cx + 2 <= whole; cx += 2) {
            uint64_t pairs = 0;
            for (uint32_t k = 0; k < rows; ++k) {
                uint64_t word;
                std::memcpy(&word, row[k] + 4 * cx, 8);
                pairs += (word & kBytes) + (word >> 8 & kBytes);
            }
            const uint64_t cells = (pairs & kPairs) + (pairs >> 16 & kPairs);
            out[cx] = static_cast<uint16_t>(cells);
            out[cx + 1] = static_cast<uint16_t>(cells >> 32);
        }
        // An odd whole cell, and the last cell when part of it lies past the bitmap: four bytes of
        // each row, those past the bitmap masked off (little-endian: the first bytes are the low
        // ones), read as a word where the word lies in the buffer.
        static_assert(std::endian::native == std::endian::little);
        for (; cx < mw; ++cx) {
            const uint32_t present = std::min(4u, raster.width - 4 * cx);
            const uint32_t keep = present == 4 ? ~0u : (1u << (8 * present)) - 1;
            uint32_t pairs = 0;
            for (uint32_t k = 0; k < rows; ++k) {
                uint32_t word = 0;
                if (raster.holds(4 * my + k, 4 * cx, 4)) {
                    std::memcpy(&word, row[k] + 4 * cx, 4);
                    word &= keep;
                } else {
                    std::memcpy(&word, row[k] + 4 * cx, present);
                }
                pairs += (word & 0x00FF00FFu) + (word >> 8 & 0x00FF00FFu);
            }
            out[cx] = static_cast<uint16_t>((pairs & 0xFFFFu) + (pairs >> 16));
        }
        // The row's ink while its sums are at hand; the next row's sums overlap these additions.
        const float fy = static_cast<float>(my) + 0.5f;
        for_each_inked(out, mw, tables.ink_from, [&](uint32_t x) { ink.add(tables.ink[out[x]], x, fy); });
    }
    const auto block = insert_glyph_sums(atlas, mw, mh, sums, ink);
    release_if_large(mask);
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

// The combat glyph's grids are tens of thousands of cells each, so its passes go four cells at a
// time.
// q() lane by lane: clamp, scale, then round half up as floor(v) + (v - floor(v) >= 0.5), which
// for 0 <= v <= 255 equals the double rule exactly (floor and the difference are exact in float).
I32x4 q4(F32x4 t) {
    t = lanes_min(lanes_max(t, lanes_splat(0.0f)), lanes_splat(1.0f)) * 255.0f;
    const I32x4 whole = __builtin_convertvector(t, I32x4);
    const F32x4 frac = t - __builtin_convertvector(whole, F32x4);
    return whole - (frac >= 0.5f);  // a true lane is -1
}

// The combat glyph's working grids, kept between glyphs like the mask buffers.
struct CombatScratch {
    std::vector<float> padded, glow, zero;
    std::vector<uint16_t> cell_sums;  // one row of the ink centre's 2 x 2 byte sums
    std::array<std::vector<float>, 5> ring_rows;  // the glow's per-row maxima, by vertical distance
};
CombatScratch& combat_scratch() {
    thread_local CombatScratch scratch;
    return scratch;
}

// The combat glyph's glow: at each point the largest clamp(4.45 - |d|, 0, 1) x c(p + d) over the
// offsets d with |d|^2 <= 20. The weight is 1 for |d|^2 <= 10 and one constant per ring beyond
// it; |d|^2 = 20 weighs 0. A positive constant times a maximum equals the maximum of the weighted
// taps, and the maximum of the same taps is the same in any grouping (coverage has no NaN and no
// -0), so this is the tap-by-tap result. Each row first gets, for every vertical distance k = 0..4,
// the weighted maximum of its taps at that distance (r_k); a point then takes the maximum of
// r_0 on its row and r_k on the rows k above and below.
// `c` is a pw x ph grid, pw a multiple of 4, whose columns from ink_end on are 0; glow is
// computed for rows y0 .. y1 - 1 over columns 12 .. ink_end + 3 (past the ink's reach of 4 cells
// it is 0 anyway; in whole groups of four, at most to pw - 12), and is 0 in every other cell of
// those rows; rows y0 - 4 .. y1 + 3 must lie in the grid, and rows of `c` other than y0 + 5 ..
// y1 - 6 (the ink) are 0. Other rows are not written.
void combat_glow(CombatScratch& s, int64_t pw, int64_t ink_end, int64_t y0, int64_t y1) {
    const auto weight = [](int d2) { return std::clamp(4.45f - std::sqrt(static_cast<float>(d2)), 0.0f, 1.0f); };
    static const float w13 = weight(13), w16 = weight(16), w17 = weight(17), w18 = weight(18);
    const float* const c = s.padded.data();
    const int64_t x1 = std::min(pw - 12, 12 + (ink_end + 4 - 12 + 3) / 4 * 4);
    float* const r0 = s.ring_rows[0].data();
    float* const r1 = s.ring_rows[1].data();
    float* const r2 = s.ring_rows[2].data();
    float* const r3 = s.ring_rows[3].data();
    float* const r4 = s.ring_rows[4].data();
    // Horizontal offsets by vertical distance: |dy| <= 1 reaches |dx| <= 3 at weight 1 and |dx| = 4
    // at w16 (dy 0) or w17 (dy 1); |dy| = 2: |dx| <= 2, and 3 at w13; |dy| = 3: |dx| <= 1, 2 at w13,
    // 3 at w18; |dy| = 4: dx = 0 at w16, 1 at w17.
    for (int64_t y = y0 - 4; y < y1 + 4; ++y) {
        const float* cr = c + y * pw;
        const int64_t o = y * pw;
        if (y < y0 + 5 || y >= y1 - 5) {  // a row without ink: every maximum is 0
            for (float* r : {r0, r1, r2, r3, r4}) std::fill(r + o + 12, r + o + x1, 0.0f);
            continue;
        }
        for (int64_t x = 12; x < x1; x += 4) {
            const auto at = [cr, x](int64_t dx) { return lanes_load(cr + x + dx); };
            const F32x4 centre = at(0);
            const F32x4 p1 = lanes_max(at(-1), at(1)), p2 = lanes_max(at(-2), at(2)), p3 = lanes_max(at(-3), at(3));
            const F32x4 p4 = lanes_max(at(-4), at(4));
            const F32x4 h1 = lanes_max(centre, p1), h2 = lanes_max(h1, p2), h3 = lanes_max(h2, p3);
            lanes_store(r0 + o + x, lanes_max(h3, w16 * p4));
            lanes_store(r1 + o + x, lanes_max(h3, w17 * p4));
            lanes_store(r2 + o + x, lanes_max(h2, w13 * p3));
            lanes_store(r3 + o + x, lanes_max(lanes_max(h1, w13 * p2), w18 * p3));
            lanes_store(r4 + o + x, lanes_max(w16 * centre, w17 * p1));
        }
    }
    for (int64_t y = y0; y < y1; ++y) {
        const int64_t o = y * pw;
        const float *a0 = r0 + o, *a1 = r1 + o - pw, *b1 = r1 + o + pw, *a2 = r2 + o - 2 * pw, *b2 = r2 + o + 2 * pw,
                    *a3 = r3 + o - 3 * pw, *b3 = r3 + o + 3 * pw, *a4 = r4 + o - 4 * pw, *b4 = r4 + o + 4 * pw;
        float* out = s.glow.data() + o;
        std::fill(out, out + 12, 0.0f);
        std::fill(out + x1, out + pw, 0.0f);
        for (int64_t x = 12; x < x1; x += 4) {
            const auto at = [x](const float* r) { return lanes_load(r + x); };
            const F32x4 g = lanes_max(lanes_max(lanes_max(at(a0), lanes_max(at(a1), at(b1))), lanes_max(at(a2), at(b2))),
                                      lanes_max(lanes_max(at(a3), at(b3)), lanes_max(at(a4), at(b4))));
            lanes_store(out + x, g);
        }
    }
}

// Coverage byte / 255, and the mean of up to four bytes by their sum (sum / 4 / 255), as the
// combat rules compute them.
struct CombatTables {
    std::array<float, 256> unit;
    std::array<float, 1021> mean;
    uint16_t ink_from = 0;  // the least sum whose mean is above 0.01 (the mean grows with the sum)
};
const CombatTables& combat_tables() {
    static const CombatTables tables = [] {
        CombatTables t{};
        for (size_t b = 0; b < t.unit.size(); ++b) t.unit[b] = static_cast<float>(b) / 255.0f;
        for (size_t s = 0; s < t.mean.size(); ++s) t.mean[s] = static_cast<float>(s) / 4.0f / 255.0f;
        while (!(t.mean[t.ink_from] > 0.01f)) ++t.ink_from;
        return t;
    }();
    return tables;
}

// Style 3: a bitmap at twice the display size with a wide glow, a drop shadow and a vertical
// gradient for the two-colour fill.
std::pair<GlyphEntry, bool> combat_glyph(TextAtlas& atlas, UiFontFaceImpl& face, float size, uint32_t codepoint) {
    const float s = std::round(std::clamp(size, 9.0f, 48.0f));
    const Raster raster = rasterise(face, codepoint, combat_pixel_size(size));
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
    const CombatTables& tables = combat_tables();
    CombatScratch& scratch = combat_scratch();

    // Ink centre over the half-size cells, each the mean of its 2 x 2 samples (0 beyond the
    // bitmap); the byte sum is exact, so the mean is read from a table.
    float total = 0.0f;
    float sum_x = 0.0f;
    float sum_y = 0.0f;
    scratch.zero.assign(static_cast<size_t>(w4) + 1, 0.0f);
    const uint8_t* const no_row = reinterpret_cast<const uint8_t*>(scratch.zero.data());  // zero bytes
    if (scratch.cell_sums.size() < static_cast<size_t>(hw) + 8) scratch.cell_sums.resize(static_cast<size_t>(hw) + 8);
    uint16_t* const sums = scratch.cell_sums.data();
    for (int64_t row = 0; row < hh; ++row) {
        const uint8_t* r0 = raster.row(static_cast<uint32_t>(2 * row));
        const uint8_t* r1 = 2 * row + 1 < h4 ? raster.row(static_cast<uint32_t>(2 * row + 1)) : no_row;
        const float fy = static_cast<float>(row) + 0.5f;
        int64_t col = 0;
#if defined(__SSE2__)
        // Eight cells at a time while their sixteen bytes lie in the row: the two rows widened and
        // added, then neighbouring columns added in 32-bit lanes.
        for (; 2 * col + 16 <= w4; col += 8) {
            const auto bytes = [col](const uint8_t* r) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(r + 2 * col)); };
            const __m128i a = bytes(r0), b = bytes(r1), zero = _mm_setzero_si128(), one = _mm_set1_epi16(1);
            const __m128i low = _mm_madd_epi16(_mm_add_epi16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero)), one);
            const __m128i high = _mm_madd_epi16(_mm_add_epi16(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero)), one);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(sums + col), _mm_packs_epi32(low, high));
        }
#endif
        for (; col < hw; ++col) {
            const bool pair = 2 * col + 1 < w4;
            sums[col] = static_cast<uint16_t>(uint32_t{r0[2 * col]} + (pair ? r0[2 * col + 1] : 0u) + r1[2 * col] +
                                              (pair ? r1[2 * col + 1] : 0u));
        }
        for_each_inked(sums, static_cast<uint32_t>(hw), tables.ink_from, [&](uint32_t x) {
            const float m = tables.mean[sums[x]];
            total += m;
            sum_x += m * (static_cast<float>(x) + 0.5f);
            sum_y += m * fy;
        });
    }
    std::array<float, 2> ink{static_cast<float>(W) * 0.25f, static_cast<float>(H) * 0.25f};
    if (total > 0.0001f) ink = {(sum_x / total + 6.0f) * 0.5f, (sum_y / total + 6.0f) * 0.5f};

    const auto pos = ui_atlas_skyline_alloc(atlas.skyline, W, H);
    if (!pos) {
        GlyphEntry e = white_entry(atlas);
        e.advance = advance;
        return {e, false};
    }
    prefetch_block_rows(atlas, *pos, W, H);

    // Work on the sample grid the block reads: source x from -12 to 2W - 13 (y likewise), padded
    // by the glow radius so no tap needs a bounds check, and on the right to whole groups of four
    // with room for the glow's passes.
    constexpr int64_t kPad = 5;
    constexpr int64_t kOrigin = -12;
    const int64_t gw = 2 * int64_t{W};
    const int64_t gh = 2 * int64_t{H};
    const int64_t pw = (gw + 2 * kPad + 3) / 4 * 4 + 8;
    const int64_t ph = gh + 2 * kPad;
    const size_t cells = static_cast<size_t>(pw * ph);
    scratch.padded.assign(cells, 0.0f);
    if (scratch.glow.size() < cells) scratch.glow.resize(cells);
    for (std::vector<float>& v : scratch.ring_rows)
        if (v.size() < cells) v.resize(cells);
    const auto at = [&](int64_t x, int64_t y) -> size_t { return static_cast<size_t>((y - kOrigin + kPad) * pw + (x - kOrigin + kPad)); };
    for (int64_t y = 0; y < h4; ++y) {
        const uint8_t* row = raster.row(static_cast<uint32_t>(y));
        float* out = &scratch.padded[at(0, y)];
        for (int64_t x = 0; x < w4; ++x) out[x] = tables.unit[row[x]];
    }
    // Glow reaches 5 rows beyond the ink: rows [-5, h4 + 5) in raster coordinates.
    const int64_t glow_y0 = kPad - kOrigin - 5;
    const int64_t glow_y1 = kPad - kOrigin + h4 + 5;
    combat_glow(scratch, pw, kPad - kOrigin + w4, glow_y0, glow_y1);
    scratch.zero.assign(static_cast<size_t>(pw), 0.0f);
    const float glyph_h = static_cast<float>(std::max<int64_t>(h4, 1));

    // Per texel, the sums of its 2 x 2 fill and halo samples in the order (0,0), (1,0), (0,1), (1,1),
    // the halo sample being min(1, max(glow, 0.88 x shadow)).
    const size_t groups = (size_t{W} + 3) / 4;  // texels in fours; the last group may run past W
    const size_t whole_groups = W / 4;
    uint8_t* dst = atlas.pixels.data();
    for (uint32_t Y = 0; Y < H; ++Y) {
        uint8_t* out = dst + size_t{pos->y + Y} * kAtlasRowBytes + size_t{pos->x} * 4;
        const int64_t sy0 = 2 * int64_t{Y} + kOrigin;
        // The gradient depends on the row alone: the same four-sample sum for the whole row.
        const float g0 = std::clamp((static_cast<float>(sy0) + 0.5f) / glyph_h, 0.0f, 1.0f);
        const float g1 = std::clamp((static_cast<float>(sy0 + 1) + 0.5f) / glyph_h, 0.0f, 1.0f);
        const int32_t gradient_byte = q((((g0 + g0) + g1) + g1) * 0.25f);
        const I32x4 gradient = I32x4{gradient_byte, gradient_byte, gradient_byte, gradient_byte} << 16;
        // The two sample rows of this texel row, each from its first sample (x = kOrigin); the
        // shadow reads 2 cells left and 3 up.
        const float *fill[2], *shadow[2], *glow[2];
        for (int64_t oy = 0; oy < 2; ++oy) {
            const int64_t sy = sy0 + oy;
            fill[oy] = scratch.padded.data() + at(kOrigin, sy);
            shadow[oy] = scratch.padded.data() + at(kOrigin - 2, sy - 3);
            const int64_t grid_row = sy - kOrigin + kPad;
            glow[oy] = grid_row >= glow_y0 && grid_row < glow_y1 ? scratch.glow.data() + at(kOrigin, sy) : scratch.zero.data();
        }
        for (size_t k = 0; k < groups; ++k) {
            const size_t i = 8 * k;
            // Eight samples split into the even and the odd ones: the texels' left and right columns.
            const auto split = [](F32x4 lo, F32x4 hi) {
                return std::pair{__builtin_shufflevector(lo, hi, 0, 2, 4, 6), __builtin_shufflevector(lo, hi, 1, 3, 5, 7)};
            };
            const auto halo = [&shadow, &glow](size_t oy, size_t at) {
                return lanes_min(lanes_splat(1.0f), lanes_max(lanes_load(glow[oy] + at), 0.88f * lanes_load(shadow[oy] + at)));
            };
            const auto [f0e, f0o] = split(lanes_load(fill[0] + i), lanes_load(fill[0] + i + 4));
            const auto [f1e, f1o] = split(lanes_load(fill[1] + i), lanes_load(fill[1] + i + 4));
            const auto [h0e, h0o] = split(halo(0, i), halo(0, i + 4));
            const auto [h1e, h1o] = split(halo(1, i), halo(1, i + 4));
            const I32x4 f = q4((((f0e + f0o) + f1e) + f1o) * 0.25f);
            const I32x4 h = q4((((h0e + h0o) + h1e) + h1o) * 0.25f);
            const I32x4 top = f < h ? h : f;
            const I32x4 texel = f | h << 8 | gradient | top << 24;
            if (k < whole_groups) {
                std::memcpy(out + 16 * k, &texel, sizeof texel);
            } else {
#if defined(__SSE2__)
                store_texels(out + 16 * k, reinterpret_cast<__m128i>(texel), __m128i{}, W - 4 * static_cast<uint32_t>(k));
#else
                std::memcpy(out + 16 * k, &texel, 4 * (W - 4 * k));
#endif
            }
        }
    }
    ui_atlas_mark_written(atlas, pos->x, pos->y, W, H);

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

}  // namespace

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
    if (uint64_t{w} * h > coverage.size() || atlas.pixels.empty() || !mask_fits_atlas(w, h)) return std::nullopt;
    InkSums ink;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const float v = coverage[size_t{y} * w + x];
            ink.add(v > 0.01f ? v : 0.0f, x, static_cast<float>(y) + 0.5f);
        }
    thread_local std::vector<float> mask;
    float* const cells = padded_mask(mask, w, h);
    for (uint32_t y = 0; y < h; ++y)
        std::copy_n(coverage.data() + size_t{y} * w, w, cells + y * (int64_t{w} + 2 * kMaskPad));
    const auto block = insert_glyph_block(
        atlas, w, h, cells, ink,
        [](const float* row, int64_t pw, uint8_t* out, uint32_t n) {
            for (uint32_t x = 0; x < n; ++x, out += 4) {
                const float* v = row + x;
                const float cross = std::max(std::max(v[-1], v[1]), std::max(v[-pw], v[pw]));
                const float halo = std::max(0.96f * v[-pw - 1], 0.44f * cross);
                out[0] = q(v[0]);
                out[1] = q(halo);
                out[2] = 255;
                out[3] = std::max(out[0], out[1]);
            }
        });
    release_if_large(mask);
    return block;
}

GlyphEntry ui_glyph_rasterise(TextAtlas& atlas, uint8_t style, float size, uint32_t codepoint) {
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

namespace {

float kerning_uncached(UiFontFaceImpl* f, float r, uint32_t left, uint32_t right) {
    FT_Vector delta{};
    if (FT_Get_Kerning(f->face, FT_Get_Char_Index(f->face, left), FT_Get_Char_Index(f->face, right),
                       FT_KERNING_UNSCALED, &delta) != 0) {
        return 0.0f;
    }
    const float k = static_cast<float>(delta.x) * r / static_cast<float>(f->face->units_per_EM);
    // Only tightening pairs of almost a pixel or more apply, in whole pixels.
    return k <= -0.85f ? std::trunc(k) : 0.0f;
}

}  // namespace

float ui_kerning(const TextAtlas& atlas, uint8_t style, float size, uint32_t left, uint32_t right) {
    const uint8_t slot = ui_fold_style(style);
    const float r = std::round(std::clamp(sanitize_size(size), 7.0f, 64.0f));
    const bool ascii = left < 128 && right < 128 && slot < atlas.ascii_kerning.size();
    if (ascii) {
        const auto& table = atlas.ascii_kerning[slot][static_cast<size_t>(r) - kKernMinSize];
        if (table && table->pairs[left * 128 + right] != kKernUnknown)
            return static_cast<float>(table->pairs[left * 128 + right]);
    }
    UiFontFaceImpl* f = face_for(atlas, slot);
    if (!f || !FT_HAS_KERNING(f->face) || f->face->units_per_EM == 0) return 0.0f;
    if (!ascii) return kerning_uncached(f, r, left, right);
    auto& table = atlas.ascii_kerning[slot][static_cast<size_t>(r) - kKernMinSize];
    if (!table) table = std::make_unique<AsciiKernTable>();
    int8_t& cached = table->pairs[left * 128 + right];
    cached = static_cast<int8_t>(std::max(kerning_uncached(f, r, left, right), -126.0f));
    return static_cast<float>(cached);
}

float ui_measure_text(TextAtlas& atlas, uint8_t style, float size, std::string_view text) {
    float width = 0.0f;
    bool first = true;
    uint32_t previous = 0;
    ui_for_each_codepoint(text, [&](uint32_t cp) {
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
    std::array<uint32_t, std::size(kCombatSizes)> combat_pixel_sizes{};
    for (size_t i = 0; i < combat_pixel_sizes.size(); ++i) combat_pixel_sizes[i] = combat_pixel_size(kCombatSizes[i]);
    KeptBitmaps keep;
    if (const UiFontFaceImpl* combat = face_for(atlas, kTextStyleCombat)) keep.font = combat->bytes.get();
    keep.pixel_sizes = combat_pixel_sizes;
    for (const char ch : std::string_view(kCombatChars)) keep.codepoints[static_cast<uint8_t>(ch)] = true;
    keep.kept.reserve(std::size(kCombatChars) * std::size(kCombatSizes));
    struct Keeping {
        KeptBitmaps* outer;
        ~Keeping() { kept_bitmaps = outer; }
    } const keeping{std::exchange(kept_bitmaps, &keep)};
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
