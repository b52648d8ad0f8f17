#include "shader_ui/atlas/ui_atlas.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/ascii.h"
#include "platform/memory_hints.h"
#include "shader_ui/panels/procedural_noise.h"

namespace zo {
namespace {

constexpr uint32_t kGutter = 4;  // reserved texels around a block: 2 before, 2 after
constexpr uint32_t kWhiteBlock = 4;
constexpr size_t kAtlasUploadScratchKeep = size_t{256} << 10;
// More blocks than this in an upload before any page was given back go as one write of their rows.
constexpr size_t kAtlasBlocksPerWrite = 32;
constexpr uint32_t kNebulaTile = 128;
constexpr uint32_t kNarrowColumns = 32;

// to[g] = max(from[g], from[g + shift]) for g < n, and the least of them: eight at a time where the
// processor has 16-bit maxima (at -O2 the compiler keeps loops of unknown length scalar).
int16_t widen_tops(const int16_t* __restrict from, int16_t* __restrict to, size_t n, size_t shift) {
    size_t g = 0;
    int16_t least = INT16_MAX;
#if defined(__SSE2__)
    __m128i low = _mm_set1_epi16(INT16_MAX);
    for (; g + 8 <= n; g += 8) {
        const __m128i top = _mm_max_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + g)),
                                          _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + g + shift)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + g), top);
        low = _mm_min_epi16(low, top);
    }
    alignas(16) int16_t lanes[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), low);
    for (const int16_t l : lanes) least = std::min(least, l);
#endif
    for (; g < n; ++g) {
        to[g] = std::max(from[g], from[g + shift]);
        least = std::min(least, to[g]);
    }
    return least;
}

// Each column as min(column, INT16_MAX), eight at a time: a column of 2^31 or more is first made
// 2^31 - 1, so the signed saturating pack gives INT16_MAX for it as for every other large column.
void clamp_to_16_bits(const std::array<uint32_t, kSkylineColumns>& skyline, std::array<int16_t, kSkylineColumns>& out) {
    size_t k = 0;
#if defined(__SSE2__)
    const auto below_2_31 = [](__m128i v) {
        const __m128i high = _mm_srai_epi32(v, 31);
        return _mm_or_si128(_mm_andnot_si128(high, v), _mm_srli_epi32(high, 1));
    };
    for (; k + 8 <= kSkylineColumns; k += 8) {
        const __m128i lo = below_2_31(_mm_loadu_si128(reinterpret_cast<const __m128i*>(skyline.data() + k)));
        const __m128i hi = below_2_31(_mm_loadu_si128(reinterpret_cast<const __m128i*>(skyline.data() + k + 4)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out.data() + k), _mm_packs_epi32(lo, hi));
    }
#endif
    for (; k < kSkylineColumns; ++k) out[k] = static_cast<int16_t>(std::min<uint32_t>(skyline[k], INT16_MAX));
}

// The first of n entries equal to `value`, which one of them is: eight at a time where the
// processor compares eight at once (a plain scan costs a quarter of the packer's time).
uint32_t first_equal(const int16_t* v, uint32_t n, int16_t value) {
    uint32_t i = 0;
#if defined(__SSE2__)
    const __m128i want = _mm_set1_epi16(value);
    for (; i + 8 <= n; i += 8) {
        const __m128i eq = _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(v + i)), want);
        if (const uint32_t mask = static_cast<uint32_t>(_mm_movemask_epi8(eq)); mask != 0)
            return i + static_cast<uint32_t>(std::countr_zero(mask)) / 2;
    }
#endif
    while (v[i] != value) ++i;
    return i;
}

// The least of n entries, eight at a time where the processor has 16-bit minima.
int16_t least_of(const int16_t* v, size_t n) {
    size_t g = 0;
    int16_t least = INT16_MAX;
#if defined(__SSE2__)
    __m128i low = _mm_set1_epi16(INT16_MAX);
    for (; g + 8 <= n; g += 8) low = _mm_min_epi16(low, _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + g)));
    alignas(16) int16_t lanes[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), low);
    for (const int16_t l : lanes) least = std::min(least, l);
#endif
    for (; g < n; ++g) least = std::min(least, v[g]);
    return least;
}

// The narrow packer's window tops, kept between allocations: level k holds, for each start g,
// the top of the 2^k columns from g (16-bit columns as clamp_to_16_bits gives them), and the least
// of each block of 64 of them (worked out when a run at that level is next looked for, since each
// glyph size asks for only one or two levels). They describe `seen`; a skyline that differs from it (another
// atlas, or one changed by its owner) rebuilds them, and each allocation updates only the entries
// its columns reach.
constexpr uint32_t kTopLevels = 6;  // widths 1 .. 32, kNarrowColumns
constexpr uint32_t kTopBlock = 64;
constexpr uint32_t kTopBlocks = kSkylineColumns / kTopBlock;
struct SkylineTops {
    bool valid = false;
    std::array<uint32_t, kSkylineColumns> seen{};
    std::array<std::array<int16_t, kSkylineColumns>, kTopLevels> level{};
    std::array<std::array<int16_t, kTopBlocks>, kTopLevels> block_low{};
    std::array<uint32_t, kTopLevels> stale_blocks{};  // bit b: block_low[k][b] is out of date
    std::array<int16_t, kSkylineColumns> run{};
};
static_assert(uint32_t{1} << (kTopLevels - 1) == kNarrowColumns);

// Starts with a whole window at level k.
constexpr uint32_t level_starts(uint32_t k) { return kSkylineColumns - (uint32_t{1} << k) + 1; }

static_assert(kTopBlocks <= 32);
void mark_blocks_stale(SkylineTops& tops, uint32_t k, uint32_t begin, uint32_t end) {
    for (uint32_t b = begin / kTopBlock; b * kTopBlock < end; ++b) tops.stale_blocks[k] |= uint32_t{1} << b;
}

void refresh_block_lows(SkylineTops& tops, uint32_t k) {
    for (uint32_t stale = tops.stale_blocks[k]; stale != 0; stale &= stale - 1) {
        const uint32_t from = static_cast<uint32_t>(std::countr_zero(stale)) * kTopBlock;
        tops.block_low[k][from / kTopBlock] = least_of(tops.level[k].data() + from, std::min(kTopBlock, level_starts(k) - from));
    }
    tops.stale_blocks[k] = 0;
}

SkylineTops& skyline_tops(const std::array<uint32_t, kSkylineColumns>& skyline) {
    thread_local SkylineTops tops;
    if (tops.valid && std::memcmp(tops.seen.data(), skyline.data(), sizeof skyline) == 0) return tops;
    tops.seen = skyline;
    clamp_to_16_bits(skyline, tops.level[0]);
    for (uint32_t k = 1; k < kTopLevels; ++k) {
        const uint32_t half = uint32_t{1} << (k - 1);
        widen_tops(tops.level[k - 1].data(), tops.level[k].data(), level_starts(k), half);
    }
    for (uint32_t k = 0; k < kTopLevels; ++k) mark_blocks_stale(tops, k, 0, level_starts(k));
    tops.valid = true;
    return tops;
}

// Columns [first, first + c) of the skyline became `height`.
void raise_tops(SkylineTops& tops, uint32_t first, uint32_t c, uint32_t height) {
    std::fill_n(tops.seen.begin() + first, c, height);
    std::fill_n(tops.level[0].begin() + first, c, static_cast<int16_t>(std::min<uint32_t>(height, INT16_MAX)));
    mark_blocks_stale(tops, 0, first, first + c);
    for (uint32_t k = 1; k < kTopLevels; ++k) {
        const uint32_t width = uint32_t{1} << k;
        const uint32_t half = width / 2;
        const uint32_t begin = first + 1 > width ? first + 1 - width : 0;
        const uint32_t end = std::min(first + c, level_starts(k));
        widen_tops(tops.level[k - 1].data() + begin, tops.level[k].data() + begin, end - begin, half);
        mark_blocks_stale(tops, k, begin, end);
    }
}

// The lowest top of a run of c columns (2^k <= c < 2^(k + 1)) over the first `starts` starts, and
// the leftmost start with it. Each block's least level entry bounds its runs from below, so the
// block with the least bound goes first and blocks that cannot beat it (lower, or equal and further
// left) are skipped.
std::pair<int16_t, uint32_t> lowest_run(SkylineTops& tops, uint32_t k, uint32_t c, uint32_t starts) {
    const uint32_t shift = c - (uint32_t{1} << k);
    const uint32_t blocks = (starts + kTopBlock - 1) / kTopBlock;
    refresh_block_lows(tops, k);
    const auto& bounds = tops.block_low[k];
    int16_t lowest = INT16_MAX;
    uint32_t at = kSkylineColumns;
    const auto visit = [&](uint32_t b) {
        const uint32_t from = b * kTopBlock;
        const uint32_t n = std::min(kTopBlock, starts - from);
        const int16_t least = widen_tops(tops.level[k].data() + from, tops.run.data() + from, n, shift);
        if (least < lowest || (least == lowest && from < at)) {
            lowest = least;
            at = from + first_equal(tops.run.data() + from, n, least);
        }
    };
    const uint32_t first = static_cast<uint32_t>(std::min_element(bounds.begin(), bounds.begin() + blocks) - bounds.begin());
    visit(first);
    for (uint32_t b = 0; b < blocks; ++b)
        if (b != first && (bounds[b] < lowest || (bounds[b] == lowest && b * kTopBlock < at))) visit(b);
    return {lowest, at};
}

bool has_upper_ascii(std::string_view s) {
    return std::any_of(s.begin(), s.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

bool buffer_holds(const RgbaImage& image) {
    return uint64_t{image.width} * image.height <= image.pixels.size() / 4;
}

AtlasRegion region_at(AtlasPosition p, uint32_t w, uint32_t h) {
    return AtlasRegion{static_cast<float>(p.x) / kAtlasWidth,       static_cast<float>(p.y) / kAtlasHeight,
                       static_cast<float>(p.x + w) / kAtlasWidth,   static_cast<float>(p.y + h) / kAtlasHeight,
                       static_cast<float>(w),                       static_cast<float>(h)};
}

bool is_guild_logo_key(std::string_view lower_key) { return lower_key.starts_with(kGuildLogoKeyPrefix); }

// Area average in premultiplied alpha, so transparent texels do not darken the edges.
RgbaImage normalize_guild_logo(const RgbaImage& src) {
    RgbaImage out{kGuildLogoSize, kGuildLogoSize, std::vector<uint8_t>(size_t{kGuildLogoSize} * kGuildLogoSize * 4)};
    if (src.width == kGuildLogoSize && src.height == kGuildLogoSize) {
        std::memcpy(out.pixels.data(), src.pixels.data(), out.pixels.size());
        return out;
    }
    for (uint32_t dy = 0; dy < kGuildLogoSize; ++dy) {
        uint64_t y0 = uint64_t{dy} * src.height / kGuildLogoSize;
        uint64_t y1 = std::max(y0 + 1, uint64_t{dy + 1} * src.height / kGuildLogoSize);
        for (uint32_t dx = 0; dx < kGuildLogoSize; ++dx) {
            uint64_t x0 = uint64_t{dx} * src.width / kGuildLogoSize;
            uint64_t x1 = std::max(x0 + 1, uint64_t{dx + 1} * src.width / kGuildLogoSize);
            uint64_t sum_a = 0, sum_r = 0, sum_g = 0, sum_b = 0;
            for (uint64_t y = y0; y < y1; ++y) {
                const uint8_t* row = &src.pixels[(y * src.width + x0) * 4];
                for (uint64_t x = x0; x < x1; ++x, row += 4) {
                    sum_a += row[3];
                    sum_r += uint64_t{row[0]} * row[3];
                    sum_g += uint64_t{row[1]} * row[3];
                    sum_b += uint64_t{row[2]} * row[3];
                }
            }
            const uint64_t count = (x1 - x0) * (y1 - y0);
            uint8_t* d = &out.pixels[(size_t{dy} * kGuildLogoSize + dx) * 4];
            if (sum_a > 0) {
                d[0] = static_cast<uint8_t>(sum_r / sum_a);
                d[1] = static_cast<uint8_t>(sum_g / sum_a);
                d[2] = static_cast<uint8_t>(sum_b / sum_a);
            }
            d[3] = static_cast<uint8_t>(sum_a / count);
        }
    }
    return out;
}

// Copies the image to (x, y); a transparent texel takes the alpha-weighted colour of its opaque
// neighbours so that filtering at the edges does not pull in black.
void write_with_bleed(TextAtlas& atlas, AtlasPosition p, const RgbaImage& image) {
    const uint32_t w = image.width;
    const uint32_t h = image.height;
    const uint8_t* src = image.pixels.data();
    uint8_t* dst = atlas.pixels.data();
    for (uint32_t j = 0; j < h; ++j) {
        uint8_t* out = dst + size_t{p.y + j} * kAtlasRowBytes + size_t{p.x} * 4;
        const uint8_t* in = src + size_t{j} * w * 4;
        for (uint32_t i = 0; i < w; ++i, out += 4, in += 4) {
            if (in[3] != 0) {
                std::memcpy(out, in, 4);
                continue;
            }
            uint32_t sum_a = 0, sum_r = 0, sum_g = 0, sum_b = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                const int64_t ny = int64_t{j} + dy;
                if (ny < 0 || ny >= h) continue;
                for (int dx = -1; dx <= 1; ++dx) {
                    const int64_t nx = int64_t{i} + dx;
                    if ((dx == 0 && dy == 0) || nx < 0 || nx >= w) continue;
                    const uint8_t* n = src + (static_cast<size_t>(ny) * w + static_cast<size_t>(nx)) * 4;
                    if (n[3] == 0) continue;
                    sum_a += n[3];
                    sum_r += uint32_t{n[0]} * n[3];
                    sum_g += uint32_t{n[1]} * n[3];
                    sum_b += uint32_t{n[2]} * n[3];
                }
            }
            if (sum_a == 0) {
                std::memcpy(out, in, 4);
            } else {
                out[0] = static_cast<uint8_t>(std::min<uint32_t>(sum_r / sum_a, 255));
                out[1] = static_cast<uint8_t>(std::min<uint32_t>(sum_g / sum_a, 255));
                out[2] = static_cast<uint8_t>(std::min<uint32_t>(sum_b / sum_a, 255));
                out[3] = 0;
            }
        }
    }
}

// Steps 2-5 of the image insert under an already lower-cased key that is not stored yet.
std::optional<AtlasRegion> insert_new(TextAtlas& atlas, std::string key, const RgbaImage& image) {
    if (atlas.pixels.empty()) return std::nullopt;
    const bool logo = is_guild_logo_key(key);
    if (logo && atlas.guild_logo_keys >= kMaxGuildLogoKeys) return std::nullopt;
    const auto pos = ui_atlas_skyline_alloc(atlas.skyline, image.width, image.height);
    if (!pos) return std::nullopt;
    write_with_bleed(atlas, *pos, image);
    ui_atlas_mark_written(atlas, pos->x, pos->y, image.width, image.height);
    const AtlasRegion region = region_at(*pos, image.width, image.height);
    atlas.regions.insert_or_assign(std::move(key), region);
    if (logo) ++atlas.guild_logo_keys;
    return region;
}

}  // namespace

std::string ui_atlas_key(std::string_view key) { return to_ascii_lower(key); }

TextAtlas ui_atlas_blank() {
    TextAtlas atlas;
    // Zeroed pages from the kernel: the 128 MiB store costs nothing until written, and every page
    // can be given back after an upload.
    atlas.pixels.bytes.reset(static_cast<uint8_t*>(allocate_zeroed_pages(kAtlasBytes)));
    if (!atlas.pixels.bytes) throw std::bad_alloc();
    // A block's rows lie 16 KiB apart, each on its own small page: thousands of glyph blocks would
    // miss the address cache on almost every row.
    advise_large_pages(atlas.pixels.data(), kAtlasBytes);
    for (uint32_t y = 0; y < kWhiteBlock; ++y) std::memset(atlas.pixels.data() + size_t{y} * kAtlasRowBytes, 255, kWhiteBlock * 4);
    atlas.skyline.fill(4);
    atlas.skyline[0] = 8;
    atlas.skyline[1] = 8;
    atlas.regions.emplace(std::string(kWhiteRegionKey),
                          AtlasRegion{0.5f / kAtlasWidth, 0.5f / kAtlasHeight, 2.5f / kAtlasWidth, 2.5f / kAtlasHeight, 2.0f, 2.0f});
    // The texture starts zeroed: only the white block needs writing.
    ui_atlas_mark_written(atlas, 0, 0, kWhiteBlock, kWhiteBlock);
    return atlas;
}

std::optional<AtlasPosition> ui_atlas_skyline_alloc(std::array<uint32_t, kSkylineColumns>& skyline, uint32_t w,
                                                    uint32_t h) {
    if (uint64_t{h} + kGutter > kAtlasHeight) return std::nullopt;
    const uint64_t columns = (uint64_t{w} + kGutter) / 4 + (w % 4 != 0 ? 1 : 0);
    if (columns < 1 || columns > kSkylineColumns) return std::nullopt;
    const uint32_t c = static_cast<uint32_t>(columns);
    const uint64_t need = uint64_t{h} + kGutter;

    std::optional<uint32_t> best;
    uint32_t best_top = 0;
    const uint32_t starts = kSkylineColumns - c + 1;
    SkylineTops* tops = nullptr;
    if (c <= kNarrowColumns) {
        // Narrow blocks (every glyph): the top of each run of c columns, in 16 bits for eight-wide
        // maxima, then the first lowest run that fits. A column above 16 bits can hold nothing
        // anyway, so clamping it changes nothing. The tops come from the two overlapping windows
        // of the kept level that cover c columns.
        tops = &skyline_tops(skyline);
        const uint32_t k = static_cast<uint32_t>(std::bit_width(c)) - 1;
        const auto [lowest, at] = lowest_run(*tops, k, c, starts);
        if (uint64_t(lowest) + need <= kAtlasHeight) {
            best = at;
            best_top = static_cast<uint32_t>(lowest);
        }
    } else {
        for (uint32_t g = 0; g < starts; ++g) {
            uint32_t top = 0;
            uint32_t k = g;
            for (; k < g + c; ++k) {
                top = std::max(top, skyline[k]);
                // A column too high for the block, or not strictly below the kept top (the
                // leftmost of equal tops wins), rules out every start that covers it.
                if (uint64_t{skyline[k]} + need > kAtlasHeight || (best && top >= best_top)) break;
            }
            if (k < g + c) {
                g = k;  // the loop's ++g moves past the blocking column
                continue;
            }
            best = g;
            best_top = top;
        }
    }
    if (!best) return std::nullopt;
    const uint32_t new_height = static_cast<uint32_t>(best_top + need);
    std::fill(skyline.begin() + *best, skyline.begin() + *best + c, new_height);
    if (tops) raise_tops(*tops, *best, c, new_height);
    return AtlasPosition{4 * *best + 2, best_top + 2};
}

void ui_atlas_mark_written(TextAtlas& atlas, uint32_t x, uint32_t y, uint32_t w, uint32_t h) {
    const uint32_t first = std::min(y, kAtlasHeight);
    const uint32_t end = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{y} + h, kAtlasHeight));
    const uint32_t left = std::min(x, kAtlasWidth);
    const uint32_t right = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{x} + w, kAtlasWidth));
    DirtyRows& dirty = atlas.dirty_rows;
    if (!dirty.dirty) {
        dirty = DirtyRows{first, end, true};
    } else {
        dirty.first = std::min(dirty.first, first);
        dirty.end = std::max(dirty.end, end);
    }
    if (end > first && right > left) atlas.dirty_rects.push_back({left, first, right - left, end - first});
}

std::optional<AtlasRegion> ui_atlas_region(const TextAtlas& atlas, std::string_view key) {
    // Most keys are written lower-case already; only those with capitals need a folded copy.
    const auto it = has_upper_ascii(key) ? atlas.regions.find(ui_atlas_key(key)) : atlas.regions.find(key);
    if (it == atlas.regions.end()) return std::nullopt;
    return it->second;
}

glm::vec4 ui_atlas_white(const TextAtlas& atlas) {
    const auto it = atlas.regions.find(kWhiteRegionKey);
    if (it == atlas.regions.end()) return glm::vec4(0.0f);  // a placeholder atlas has no texels at all
    return glm::vec4(it->second.u0, it->second.v0, it->second.u1, it->second.v1);
}

glm::vec4 ui_item_slot_nebula_uv(const TextAtlas& atlas) {
    const auto it = atlas.regions.find(kItemSlotNebulaKey);
    if (it == atlas.regions.end()) return ui_atlas_white(atlas);
    return glm::vec4(it->second.u0, it->second.v0, it->second.u1, it->second.v1);
}

std::optional<AtlasRegion> ui_atlas_insert_image(TextAtlas& atlas, std::string_view key, const RgbaImage& image) {
    std::string k = ui_atlas_key(key);
    if (auto it = atlas.regions.find(k); it != atlas.regions.end()) return it->second;
    if (!buffer_holds(image)) return std::nullopt;
    if (is_guild_logo_key(k)) return insert_new(atlas, std::move(k), normalize_guild_logo(image));
    return insert_new(atlas, std::move(k), image);
}

std::optional<AtlasRegion> ui_atlas_replace_image(TextAtlas& atlas, std::string_view key, const RgbaImage& image) {
    if (image.width == 0 || image.height == 0 || !buffer_holds(image) || atlas.pixels.empty()) return std::nullopt;
    std::string k = ui_atlas_key(key);
    RgbaImage normalized;
    const RgbaImage* img = &image;
    if (is_guild_logo_key(k)) {
        normalized = normalize_guild_logo(image);
        img = &normalized;
    }
    const uint32_t w = img->width;
    const uint32_t h = img->height;
    if (auto it = atlas.regions.find(k); it != atlas.regions.end()) {
        const AtlasRegion region = it->second;
        if (std::lround(region.width) == static_cast<long>(w) && std::lround(region.height) == static_cast<long>(h)) {
            const int64_t x = std::lround(kAtlasWidth * region.u0);
            const int64_t y = std::lround(kAtlasHeight * region.v0);
            for (uint32_t j = 0; j < h; ++j) {
                const int64_t ty = y + j;
                if (ty < 0 || ty >= kAtlasHeight) continue;
                for (uint32_t i = 0; i < w; ++i) {
                    const int64_t tx = x + i;
                    if (tx < 0 || tx >= kAtlasWidth) continue;
                    std::memcpy(atlas.pixels.data() + static_cast<size_t>(ty) * kAtlasRowBytes + static_cast<size_t>(tx) * 4,
                                img->pixels.data() + (size_t{j} * w + i) * 4, 4);
                }
            }
            ui_atlas_mark_written(atlas, static_cast<uint32_t>(std::clamp<int64_t>(x, 0, kAtlasWidth)),
                                  static_cast<uint32_t>(std::clamp<int64_t>(y, 0, kAtlasHeight)), w, h);
            return region;
        }
        atlas.regions.erase(it);
        if (is_guild_logo_key(k) && atlas.guild_logo_keys > 0) --atlas.guild_logo_keys;
    }
    return insert_new(atlas, std::move(k), *img);
}

void ui_atlas_make_item_slot_nebula(TextAtlas& atlas) {
    const auto fract = [](float t) { return std::fmod(t, 1.0f); };
    const auto wrap = [&](float t) {
        const float f = fract(t);
        return f < 0.0f ? f + 1.0f : f;
    };
    const auto q = [](float t) { return static_cast<uint8_t>(std::lround(std::clamp(t, 0.0f, 1.0f) * 255.0f)); };

    std::vector<uint8_t> tile(size_t{kNebulaTile} * kNebulaTile * 4);
    for (uint32_t i = 0; i < kNebulaTile; ++i) {
        const float v = (static_cast<float>(i) + 0.5f) / kNebulaTile;
        for (uint32_t j = 0; j < kNebulaTile; ++j) {
            const float u = (static_cast<float>(j) + 0.5f) / kNebulaTile;
            const float a1 = fract(v + 0.37f);
            const float a2 = fract(v + 0.61f);
            const float x1 = wrap(((ui_value_noise(fract(u + 0.43f), a1, 3, 521) - 0.5f) * 0.34f) + (u + 0.43f));
            const float y1 = wrap(((ui_value_noise(fract(u + 0.79f), a2, 3, 631) - 0.5f) * 0.34f) + (v + 0.37f));
            const float blue = ui_value_noise(x1, y1, 4, 733);
            const float x2 = wrap(((ui_value_noise(u, v, 3, 101) - 0.5f) * 0.34f) + u);
            const float x3 = wrap(x2 + 0.27f);
            const float y2 = wrap(((ui_value_noise(u + 0.31f, v + 0.19f, 3, 211) - 0.5f) * 0.34f) + v);
            const float y3 = wrap(y2 + 0.71f);
            const float green = ui_value_noise(x3, y3, 7, 419);
            const float red = ui_value_noise(x2, y2, 4, 307);
            uint8_t* t = &tile[(size_t{i} * kNebulaTile + j) * 4];
            t[0] = q(red);
            t[1] = q(green);
            t[2] = q(blue);
            t[3] = 255;
        }
    }
    constexpr uint32_t kSide = 2 * kNebulaTile;
    RgbaImage image{kSide, kSide, std::vector<uint8_t>(size_t{kSide} * kSide * 4)};
    for (uint32_t y = 0; y < kSide; ++y) {
        for (uint32_t half = 0; half < 2; ++half) {
            std::memcpy(&image.pixels[(size_t{y} * kSide + half * kNebulaTile) * 4],
                        &tile[size_t{y % kNebulaTile} * kNebulaTile * 4], size_t{kNebulaTile} * 4);
        }
    }
    // Nothing is stored when the atlas is already full; slots then fall back to "white".
    (void)ui_atlas_insert_image(atlas, kItemSlotNebulaKey, image);
}

gpu::TextureDescriptor ui_atlas_texture_descriptor(uint32_t rows) {
    gpu::TextureDescriptor desc;
    desc.label = std::string(kAtlasTextureLabel);
    desc.size = {kAtlasWidth, std::clamp(rows, 1u, kAtlasHeight), 1};
    desc.format = gpu::TextureFormat::Rgba8Unorm;
    desc.usage = gpu::TextureUsageCopyDst | gpu::TextureUsageTextureBinding;
    return desc;
}

uint32_t ui_atlas_texture_rows(const TextAtlas& atlas) {
    const uint32_t reached = *std::max_element(atlas.skyline.begin(), atlas.skyline.end());
    uint32_t rows = kAtlasMinTextureRows;
    while (rows < reached && rows < kAtlasHeight) rows *= 2;
    return std::min(rows, kAtlasHeight);
}

float ui_atlas_row_scale(uint32_t rows) {
    return rows == 0 ? 1.0f : static_cast<float>(kAtlasHeight) / static_cast<float>(std::min(rows, kAtlasHeight));
}

Status upload_ui_atlas_dirty_rows(TextAtlas& atlas, const gpu::Queue& queue, gpu::Texture texture) {
    DirtyRows& d = atlas.dirty_rows;
    if (!d.dirty) return {};
    if (!atlas.pixels.empty()) {
        const uint32_t start = std::min(d.first, kAtlasHeight);
        const uint32_t end = std::min(std::max(d.end, start), kAtlasHeight);
        std::vector<uint8_t>& packed = atlas.upload_scratch;
        // Until a page has been given back the store holds every texel written, so a first upload
        // of many blocks (the boot's) goes as one write of its rows: a copy per block there would
        // be hundreds of commands in one submission.
        if (!atlas.pages_given_back && atlas.dirty_rects.size() > kAtlasBlocksPerWrite && end > start) {
            gpu::TexelCopyTextureInfo dst;
            dst.texture = texture;
            dst.origin = {0, start, 0};
            const std::span<const uint8_t> rows(atlas.pixels.data() + size_t{start} * kAtlasRowBytes,
                                                size_t{end - start} * kAtlasRowBytes);
            auto written = gpu::queue_write_texture(queue, dst, rows, {0, kAtlasWidth * 4, end - start},
                                                    {kAtlasWidth, end - start, 1});
            if (!written)
                return std::unexpected(error_with_context("Failed to upload UI atlas rows", std::move(written.error())));
            atlas.dirty_rects.clear();
        }
        for (const AtlasRect& r : atlas.dirty_rects) {
            // Packed rows: a block's rows lie a whole atlas row apart in the store.
            const size_t row_bytes = size_t{r.width} * 4;
            packed.resize(row_bytes * r.height);
            for (uint32_t j = 0; j < r.height; ++j)
                std::memcpy(packed.data() + j * row_bytes,
                            atlas.pixels.data() + size_t{r.y + j} * kAtlasRowBytes + size_t{r.x} * 4, row_bytes);
            gpu::TexelCopyTextureInfo dst;
            dst.texture = texture;
            dst.origin = {r.x, r.y, 0};
            auto written = gpu::queue_write_texture(queue, dst, packed, {0, r.width * 4, r.height}, {r.width, r.height, 1});
            if (!written)
                return std::unexpected(error_with_context("Failed to upload UI atlas rows", std::move(written.error())));
        }
        // A large block's room is not kept for the frames that write a glyph or two.
        if (packed.capacity() > kAtlasUploadScratchKeep) std::vector<uint8_t>().swap(packed);
        give_back_pages(atlas.pixels.data() + size_t{start} * kAtlasRowBytes, size_t{end - start} * kAtlasRowBytes);
        atlas.pages_given_back = true;
    }
    atlas.dirty_rects.clear();
    d = DirtyRows{};
    return {};
}

}  // namespace zo
