#include "render_engine/assets/boot_splash.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <numbers>
#include <utility>

#include "platform/embedded.h"
#include "platform/environment.h"
#include "platform/file_io.h"
#include "platform/log.h"
#include "platform/utf8.h"
#include "render_engine/float_checks.h"
#include "shader_ui/panels/version_record.h"

ZO_DECLARE_EMBEDDED(zo_spv_boot_backdrop_vs)
ZO_DECLARE_EMBEDDED(zo_spv_boot_splash_fs_backdrop)
ZO_DECLARE_EMBEDDED(zo_spv_boot_splash_fs_foreground_chrome)
ZO_DECLARE_EMBEDDED(zo_spv_boot_splash_fs_backdrop_copy)
ZO_DECLARE_EMBEDDED(zo_spv_boot_splash_fs_backdrop_keyart)
ZO_DECLARE_EMBEDDED(zo_spv_boot_splash_fs_backdrop_preblurred)
ZO_DECLARE_EMBEDDED(zo_spv_boot_fullscreen_vs)
ZO_DECLARE_EMBEDDED(zo_loading_wallpaper_jpg)
ZO_DECLARE_EMBEDDED(zo_loading_logo_png)
ZO_DECLARE_EMBEDDED(zo_boot_font_ttf)

namespace zo {

namespace {

constexpr std::string_view kSplashLogTag = "BootSplash";
constexpr int kStatusPixelSize = 31;
constexpr int kVersionPixelSize = 24;
constexpr int kStatusBaselineRow = 43;
constexpr int kVersionBaselineRow = 30;
constexpr float kStatusSpaceAdvance = 8.37f;
constexpr float kStatusDigitAdvance = 15.5f;
constexpr float kStatusLetterGap = 0.45f;
// The room kept for the bracketed percent, so the line does not shift as the number grows.
constexpr float kStatusPercentAllowance = 97.11f;
constexpr float kStatusMinLeft = 16.0f;
constexpr float kVersionSpaceAdvance = 6.48f;
constexpr float kVersionLetterGap = 0.4f;
constexpr float kVersionStartPen = 12.0f;

bool is_ascii_digit(char32_t c) { return c >= U'0' && c <= U'9'; }


std::u32string decode_utf8_lossy(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        char32_t cp = 0;
        size_t length = 0;
        if (utf8_decode_at(text, i, cp, length)) {
            out.push_back(cp);
            i += length;
        } else {
            out.push_back(U'\uFFFD');
            ++i;
        }
    }
    return out;
}

}  // namespace

// ---- pictures -----------------------------------------------------------------------------------

RgbaImage decode_image_or_solid(std::span<const uint8_t> bytes, std::array<uint8_t, 4> fallback, uint32_t max_side) {
    auto decoded = decode_image_rgba8(bytes, false);
    if (decoded && decoded->width >= 1 && decoded->height >= 1 && decoded->width <= max_side &&
        decoded->height <= max_side && decoded->pixels.size() == size_t{decoded->width} * decoded->height * 4)
        return std::move(*decoded);
    if (!decoded) {
        // No bytes at all is a picture that is simply absent, not worth a line.
        if (!bytes.empty()) log_line(kSplashLogTag, "a picture does not decode: " + error_text(decoded.error()));
    } else {
        log_line(kSplashLogTag, fmt::format("a picture of {}x{} is larger than {} a side", decoded->width, decoded->height,
                                      max_side));
    }
    RgbaImage pixel;
    pixel.width = 1;
    pixel.height = 1;
    pixel.pixels.assign(fallback.begin(), fallback.end());
    return pixel;
}

uint32_t capped_mip_levels(uint32_t width, uint32_t height, uint32_t cap) {
    const uint32_t side = std::max({width, height, 1u});
    return std::min(cap, static_cast<uint32_t>(std::bit_width(side)));
}

VideoFrame wallpaper_frame(const RgbaImage& image) {
    VideoFrame frame = alloc_video_frame(image.width, image.height);
    std::vector<uint8_t>& level0 = frame.levels[0];
    if (level0.size() == image.pixels.size()) {
        for (size_t i = 0; i < level0.size(); i += 4) {
            level0[i] = image.pixels[i + 2];
            level0[i + 1] = image.pixels[i + 1];
            level0[i + 2] = image.pixels[i];
            level0[i + 3] = 255;
        }
    }
    build_video_mips(image.width, image.height, frame);
    return frame;
}

namespace {

float srgb_to_linear(float x) { return x <= 0.04045f ? x / 12.92f : std::pow((x + 0.055f) / 1.055f, 2.4f); }

// Linear value -> sRGB byte, rounded to the nearest: the byte is the number of rounding
// thresholds at or below the value (the thresholds are exact in double, the search cheap).
uint8_t linear_to_srgb_byte(float v) {
    static const auto thresholds = [] {
        std::array<float, 255> t{};
        for (int k = 0; k < 255; ++k) {
            const double s = (k + 0.5) / 255.0;
            const double lin = s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
            // The smallest float whose encoding rounds to k + 1.
            float f = static_cast<float>(lin);
            auto encode = [](double x) { return 255.0 * (x <= 0.0031308 ? 12.92 * x : 1.055 * std::pow(x, 1 / 2.4) - 0.055); };
            while (encode(f) >= k + 0.5) f = std::nextafter(f, 0.0f);
            while (encode(f) < k + 0.5) f = std::nextafter(f, 2.0f);
            t[k] = f;
        }
        return t;
    }();
    return static_cast<uint8_t>(std::upper_bound(thresholds.begin(), thresholds.end(), v) - thresholds.begin());
}

double lanczos3(double x) {
    x = std::abs(x);
    if (x < 1e-9) return 1.0;
    if (x >= 3.0) return 0.0;
    const double px = std::numbers::pi * x;
    return 3.0 * std::sin(px) * std::sin(px / 3.0) / (px * px);
}

// One axis of a three-lobe Lanczos resample: for each output index, its first input index and weights.
struct AxisFilter {
    std::vector<uint32_t> first;
    std::vector<uint32_t> count;
    std::vector<float> weights;  // `taps` a row
    uint32_t taps = 0;
};

AxisFilter lanczos_axis(uint32_t src, uint32_t dst) {
    AxisFilter f;
    const double scale = static_cast<double>(src) / dst;
    const double stretch = std::max(scale, 1.0);
    const double support = 3.0 * stretch;
    f.taps = static_cast<uint32_t>(std::ceil(support) * 2 + 1);
    f.first.resize(dst);
    f.count.resize(dst);
    f.weights.assign(size_t{dst} * f.taps, 0.0f);
    for (uint32_t i = 0; i < dst; ++i) {
        const double centre = (i + 0.5) * scale;
        const auto lo = static_cast<int64_t>(std::max(0.0, std::floor(centre - support)));
        const auto hi = static_cast<int64_t>(std::min<double>(src, std::ceil(centre + support)));
        double total = 0.0;
        std::vector<double> w;
        for (int64_t j = lo; j < hi && w.size() < f.taps; ++j) {
            w.push_back(lanczos3((static_cast<double>(j) + 0.5 - centre) / stretch));
            total += w.back();
        }
        f.first[i] = static_cast<uint32_t>(lo);
        f.count[i] = static_cast<uint32_t>(w.size());
        for (size_t k = 0; k < w.size(); ++k)
            f.weights[size_t{i} * f.taps + k] = static_cast<float>(total != 0.0 ? w[k] / total : 0.0);
    }
    return f;
}

// One RGBA texel in floats, added and scaled as a whole (a vector register where there is one).
typedef float Texel4 __attribute__((vector_size(16)));

Texel4 load_texel(const float* p) {
    Texel4 t;
    std::memcpy(&t, p, sizeof t);
    return t;
}

// Resamples a float RGBA image (4 floats a texel) to dw x dh, rows first.
std::vector<float> lanczos_resample(const std::vector<float>& src, uint32_t sw, uint32_t sh, uint32_t dw, uint32_t dh) {
    const AxisFilter fx = lanczos_axis(sw, dw), fy = lanczos_axis(sh, dh);
    std::vector<float> rows(size_t{dw} * sh * 4);
    for (uint32_t y = 0; y < sh; ++y) {
        const float* in = src.data() + size_t{y} * sw * 4;
        float* out = rows.data() + size_t{y} * dw * 4;
        for (uint32_t x = 0; x < dw; ++x) {
            const float* w = fx.weights.data() + size_t{x} * fx.taps;
            const float* p = in + size_t{fx.first[x]} * 4;
            Texel4 acc{0, 0, 0, 0};
            for (uint32_t k = 0; k < fx.count[x]; ++k) acc += w[k] * load_texel(p + size_t{k} * 4);
            std::memcpy(out + size_t{x} * 4, &acc, sizeof acc);
        }
    }
    std::vector<float> result(size_t{dw} * dh * 4, 0.0f);
    for (uint32_t y = 0; y < dh; ++y) {
        float* out = result.data() + size_t{y} * dw * 4;
        const float* w = fy.weights.data() + size_t{y} * fy.taps;
        for (uint32_t k = 0; k < fy.count[y]; ++k) {
            const float* in = rows.data() + size_t{fy.first[y] + k} * dw * 4;
            const float wk = w[k];
            for (size_t i = 0; i < size_t{dw} * 4; ++i) out[i] += wk * in[i];
        }
    }
    return result;
}

RgbaImage encode_premultiplied(const std::vector<float>& texels, uint32_t w, uint32_t h) {
    RgbaImage out;
    out.width = w;
    out.height = h;
    out.pixels.assign(size_t{w} * h * 4, 0);
    for (size_t i = 0; i < size_t{w} * h; ++i) {
        const float* t = &texels[i * 4];
        const float a = std::clamp(t[3], 0.0f, 1.0f);
        if (a <= 0.0001f) continue;
        uint8_t* o = &out.pixels[i * 4];
        for (int c = 0; c < 3; ++c) o[c] = linear_to_srgb_byte(std::min(std::clamp(t[c], 0.0f, a), 1.0f));
        o[3] = static_cast<uint8_t>(std::lround(a * 255.0f));
    }
    return out;
}

}  // namespace

std::vector<RgbaImage> premultiplied_logo_levels(const RgbaImage& image, uint32_t levels) {
    const uint32_t w = std::max(image.width, 1u), h = std::max(image.height, 1u);
    std::vector<float> linear(size_t{w} * h * 4, 0.0f);
    if (image.pixels.size() == linear.size()) {
        std::array<float, 256> decode{};
        for (int i = 0; i < 256; ++i) decode[i] = srgb_to_linear(i / 255.0f);
        for (size_t i = 0; i < size_t{w} * h; ++i) {
            const float a = image.pixels[i * 4 + 3] / 255.0f;
            for (int c = 0; c < 3; ++c) linear[i * 4 + c] = decode[image.pixels[i * 4 + c]] * a;
            linear[i * 4 + 3] = a;
        }
    }
    std::vector<RgbaImage> out;
    out.reserve(levels);
    for (uint32_t l = 0; l < levels; ++l) {
        const uint32_t lw = video_level_side(w, l), lh = video_level_side(h, l);
        out.push_back(l == 0 ? encode_premultiplied(linear, w, h)
                             : encode_premultiplied(lanczos_resample(linear, w, h, lw, lh), lw, lh));
    }
    return out;
}

namespace {

Status write_level(const gpu::Queue& queue, gpu::Texture texture, uint32_t level, std::span<const uint8_t> bytes,
                   uint32_t w, uint32_t h) {
    gpu::TexelCopyTextureInfo dst;
    dst.texture = texture;
    dst.mip_level = level;
    gpu::TexelCopyBufferLayout layout;
    layout.bytes_per_row = w * 4;
    layout.rows_per_image = h;
    return gpu::queue_write_texture(queue, dst, bytes, layout, {w, h, 1});
}

}  // namespace

Status write_video_frame_levels(const gpu::Queue& queue, gpu::Texture texture, const VideoFrame& frame, uint32_t width,
                                uint32_t height, uint32_t levels) {
    for (uint32_t l = 0; l < std::min(levels, kVideoFrameLevels); ++l) {
        if (auto st = write_level(queue, texture, l, frame.levels[l], video_level_side(width, l),
                                  video_level_side(height, l));
            !st)
            return st;
    }
    return {};
}

// ---- text ---------------------------------------------------------------------------------------

struct BootFont {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    std::vector<uint8_t> bytes;  // FreeType reads from them while the face lives
    BootFontSource source = BootFontSource::Embedded;
    uint32_t units_per_em = 0;
    int pixel_size = 0;
    uint64_t glyphs_rasterised = 0;
};

void BootFontDeleter::operator()(BootFont* font) const {
    if (!font) return;
    if (font->face) FT_Done_Face(font->face);
    if (font->library) FT_Done_FreeType(font->library);
    delete font;
}

BootFontPtr parse_boot_font(std::vector<uint8_t> bytes, BootFontSource source) {
    BootFontPtr font(new BootFont);
    font->bytes = std::move(bytes);
    font->source = source;
    if (FT_Init_FreeType(&font->library) != 0) return nullptr;
    if (font->bytes.empty() || font->bytes.size() > static_cast<size_t>(INT32_MAX)) return nullptr;
    if (FT_New_Memory_Face(font->library, font->bytes.data(), static_cast<FT_Long>(font->bytes.size()), 0,
                           &font->face) != 0)
        return nullptr;
    if (!FT_IS_SCALABLE(font->face) || font->face->units_per_EM == 0) return nullptr;
    font->units_per_em = font->face->units_per_EM;
    return font;
}

BootFontSource boot_font_source(const BootFont& font) { return font.source; }
uint64_t boot_font_glyphs_rasterised(const BootFont& font) { return font.glyphs_rasterised; }

BootFontPtr load_boot_font(const PackSet* packs) {
    if (packs) {
        std::optional<std::pair<std::vector<uint8_t>, BootFontSource>> found;
        if (asset_exists(*packs, kBootFontSemiBoldPath)) {
            if (auto b = read_asset(*packs, kBootFontSemiBoldPath)) found.emplace(std::move(*b), BootFontSource::PackSemiBold);
            else log_line(kSplashLogTag, error_text(b.error()));
        } else if (asset_exists(*packs, kBootFontRegularPath)) {
            if (auto b = read_asset(*packs, kBootFontRegularPath)) found.emplace(std::move(*b), BootFontSource::PackRegular);
            else log_line(kSplashLogTag, error_text(b.error()));
        }
        if (found) {
            if (auto font = parse_boot_font(std::move(found->first), found->second)) return font;
            log_line(kSplashLogTag, "the packed label font does not parse; the built-in one is used");
        }
    }
    const auto embedded = embedded_bytes(zo_boot_font_ttf, zo_boot_font_ttf_size);
    auto font = parse_boot_font(std::vector<uint8_t>(embedded.begin(), embedded.end()), BootFontSource::Embedded);
    if (!font) log_line(kSplashLogTag, "the built-in label font does not parse: the labels stay empty");
    return font;
}

namespace {

struct RasterGlyph {
    int xmin = 0;    // left edge from the pen
    int ymin = 0;    // bottom edge above the baseline
    int width = 0;
    int height = 0;
    float advance = 0.0f;
    std::vector<uint8_t> coverage;  // width x height, top row first
};

uint32_t glyph_index(BootFont& font, char32_t c) { return FT_Get_Char_Index(font.face, c); }

float kerning(BootFont& font, uint32_t left, uint32_t right, int pixel_size) {
    if (!FT_HAS_KERNING(font.face)) return 0.0f;
    FT_Vector k{};
    if (FT_Get_Kerning(font.face, left, right, FT_KERNING_UNSCALED, &k) != 0) return 0.0f;
    return static_cast<float>(k.x) * static_cast<float>(pixel_size) / static_cast<float>(font.units_per_em);
}

RasterGlyph rasterise(BootFont& font, uint32_t glyph, int pixel_size) {
    RasterGlyph g;
    ++font.glyphs_rasterised;
    if (font.pixel_size != pixel_size) {
        if (FT_Set_Pixel_Sizes(font.face, 0, static_cast<FT_UInt>(pixel_size)) != 0) return g;
        font.pixel_size = pixel_size;
    }
    // Unhinted outlines: the labels place glyphs at their own fractional advances.
    if (FT_Load_Glyph(font.face, glyph, FT_LOAD_RENDER | FT_LOAD_NO_HINTING) != 0) return g;
    const FT_GlyphSlot slot = font.face->glyph;
    g.advance = static_cast<float>(slot->linearHoriAdvance) / 65536.0f;
    const FT_Bitmap& bm = slot->bitmap;
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY || bm.width == 0 || bm.rows == 0) return g;
    g.width = static_cast<int>(bm.width);
    g.height = static_cast<int>(bm.rows);
    g.xmin = slot->bitmap_left;
    g.ymin = slot->bitmap_top - g.height;
    g.coverage.resize(size_t(g.width) * size_t(g.height));
    const int pitch = bm.pitch;
    for (int y = 0; y < g.height; ++y) {
        // A negative pitch stores the rows bottom-up.
        const uint8_t* row = pitch >= 0 ? bm.buffer + size_t(y) * size_t(pitch)
                                        : bm.buffer + size_t(g.height - 1 - y) * size_t(-pitch);
        std::memcpy(&g.coverage[size_t(y) * size_t(g.width)], row, size_t(g.width));
    }
    return g;
}

void place_glyph(const RasterGlyph& g, int left, int top, std::span<uint8_t> pixels, uint32_t width, uint32_t height) {
    for (int y = 0; y < g.height; ++y) {
        const int py = top + y;
        if (py < 0 || py >= static_cast<int>(height)) continue;
        for (int x = 0; x < g.width; ++x) {
            const int px = left + x;
            if (px < 0 || px >= static_cast<int>(width)) continue;
            const uint8_t c = g.coverage[size_t(y) * size_t(g.width) + size_t(x)];
            if (c == 0) continue;
            uint8_t* p = &pixels[(size_t(py) * width + size_t(px)) * 4];
            p[0] = std::max(p[0], c);
            p[3] = 255;
        }
    }
}

}  // namespace

float compose_status_label(BootFont& font, std::u32string_view line, size_t chosen_chars, std::span<uint8_t> pixels) {
    const size_t n = line.size();
    std::vector<RasterGlyph> glyphs(n);
    std::vector<float> kern(n, 0.0f), advance(n, 0.0f);
    uint32_t previous = 0;
    for (size_t i = 0; i < n; ++i) {
        const char32_t c = line[i];
        const uint32_t glyph = glyph_index(font, c);
        if (i > 0 && !is_ascii_digit(line[i - 1]) && !is_ascii_digit(c))
            kern[i] = kerning(font, previous, glyph, kStatusPixelSize);
        glyphs[i] = rasterise(font, glyph, kStatusPixelSize);
        advance[i] = c == U' ' ? kStatusSpaceAdvance : is_ascii_digit(c) ? kStatusDigitAdvance : glyphs[i].advance;
        previous = glyph;
    }
    float text_width = 0.0f;
    for (size_t i = 0; i < std::min(chosen_chars, n); ++i) text_width += kern[i] + advance[i] + kStatusLetterGap;
    const float x0 = std::max((kStatusLabelWidth - (kStatusPercentAllowance + text_width)) * 0.5f, kStatusMinLeft);
    float pen = x0;
    for (size_t i = 0; i < n; ++i) {
        const char32_t c = line[i];
        pen += kern[i];
        const RasterGlyph& g = glyphs[i];
        if (c != U' ' && !g.coverage.empty()) {
            // Digits are centred in a fixed cell so the percent does not jitter.
            const float centring = is_ascii_digit(c) ? (kStatusDigitAdvance - g.advance) * 0.5f : 0.0f;
            const int left = static_cast<int>(std::lround(pen + centring)) + g.xmin;
            const int top = kStatusBaselineRow - (g.height + g.ymin);
            place_glyph(g, left, top, pixels, kStatusLabelWidth, kStatusLabelHeight);
        }
        pen += advance[i];
        if (i + 1 < n) pen += kStatusLetterGap;
    }
    return x0 + text_width - kStatusLabelWidth * 0.5f;
}

void compose_version_label(BootFont& font, std::u32string_view text, std::span<uint8_t> pixels) {
    float pen = kVersionStartPen;
    uint32_t previous = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        const uint32_t glyph = glyph_index(font, c);
        if (i > 0) pen += kerning(font, previous, glyph, kVersionPixelSize);
        const RasterGlyph g = rasterise(font, glyph, kVersionPixelSize);
        const float advance = c == U' ' ? kVersionSpaceAdvance : g.advance;
        if (c != U' ' && !g.coverage.empty()) {
            const int left = static_cast<int>(std::lround(pen)) + g.xmin;
            const int top = kVersionBaselineRow - (g.height + g.ymin);
            place_glyph(g, left, top, pixels, kVersionLabelWidth, kVersionLabelHeight);
        }
        pen += advance + kVersionLetterGap;
        previous = glyph;
    }
}

void add_label_shadow(std::span<uint8_t> pixels, uint32_t width, uint32_t height) {
    if (width < 5 || height < 5 || pixels.size() != size_t{width} * height * 4) return;
    auto r = [&](uint32_t x, uint32_t y) { return static_cast<float>(pixels[(size_t{y} * width + x) * 4]); };
    for (uint32_t y = 2; y <= height - 3; ++y) {
        for (uint32_t x = 2; x <= width - 3; ++x) {
            // A soft shadow down and to the right, widened by the glyph's own neighbourhood.
            const float offset = 0.9f * (0.6f * r(x - 2, y - 2) + 0.2f * r(x - 1, y - 2) + 0.2f * r(x - 2, y - 1)) / 255.0f;
            float around = 0.0f;
            for (uint32_t j = y - 1; j <= y + 1; ++j)
                for (uint32_t i = x - 1; i <= x + 1; ++i) around = std::max(around, r(i, j));
            const float s = std::min(std::max(offset, 0.64f * around / 255.0f), 1.0f);
            if (s > 0.002f) {
                uint8_t* p = &pixels[(size_t{y} * width + x) * 4];
                p[1] = static_cast<uint8_t>(std::lround(255.0f * s));
                p[3] = 255;
            }
        }
    }
}

Status finish_label_texture(const gpu::Queue& queue, gpu::Texture texture, std::span<uint8_t> pixels, uint32_t width,
                            uint32_t height) {
    add_label_shadow(pixels, width, height);
    return write_level(queue, texture, 0, pixels, width, height);
}

std::string boot_status_line(std::string_view status, uint8_t stage, int percent) {
    const std::string_view chosen = !status.empty() ? status : kBootStageTexts[std::min<uint8_t>(stage, 7)];
    return fmt::format("{}  [{}%]", chosen, percent);
}

std::optional<std::array<uint32_t, 3>> parse_version_triplet(std::string_view text) {
    while (!text.empty() && (text.front() == 'v' || text.front() == 'V')) text.remove_prefix(1);
    std::array<uint32_t, 3> out{};
    for (size_t part = 0; part < 3; ++part) {
        const size_t dot = text.find('.');
        std::string_view digits = text.substr(0, dot);
        text = dot == std::string_view::npos ? std::string_view{} : text.substr(dot + 1);
        if (part < 2 && dot == std::string_view::npos) return std::nullopt;
        // The standard unsigned parse: an optional '+', then digits only, no overflow.
        if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
        if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), out[part]);
        if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    }
    return out;
}

std::string boot_version_label(std::string_view installed, std::string_view detail) {
    std::string text = fmt::format("CLIENT v{}", installed);
    if (detail.empty() || detail == installed) return text;
    const auto have = parse_version_triplet(installed), next = parse_version_triplet(detail);
    if (!have || !next || *next > *have) text += fmt::format("  ->  v{}", detail);
    return text;
}

std::string read_installed_version(const std::filesystem::path& dir) {
    const std::string fallback(kDefaultInstalledVersion);
    if (dir.empty()) return fallback;
    const std::filesystem::path path = dir / kVersionFileName;
    std::error_code ec;
    // A program without the file (a developer build) is simply unversioned; a file that is there
    // but unusable is worth one line.
    if (!std::filesystem::exists(path, ec)) return fallback;
    auto unusable = [&](std::string_view why) {
        log_line(kSplashLogTag, fmt::format("{}: {}; the version shown is {}", path.string(), why, fallback));
        return fallback;
    };
    auto text = read_file_text(path, kMaxVersionFileBytes);
    if (!text) return unusable(error_text(text.error()));
    if (!is_valid_utf8(*text)) return unusable("not UTF-8 text");
    // The account screens' version label reads the record the same way.
    std::optional<std::string> version = parse_version_record(*text);
    if (!version) return unusable("no version text under \"version\"");
    return std::move(*version);
}

// ---- construction -------------------------------------------------------------------------------

void release_cached_backdrop(BootSplashGpu& g) {
    if (g.quarter_bind_group) gpu::release(g.device, g.quarter_bind_group);
    if (g.keyart_quarter_view) gpu::release(g.device, g.keyart_quarter_view);
    if (g.keyart_quarter) gpu::release(g.device, g.keyart_quarter);
    g.quarter_bind_group = {};
    g.keyart_quarter_view = {};
    g.keyart_quarter = {};
    if (g.cached_backdrop_group) gpu::release(g.device, g.cached_backdrop_group);
    if (g.cached_backdrop_view) gpu::release(g.device, g.cached_backdrop_view);
    if (g.cached_backdrop) gpu::release(g.device, g.cached_backdrop);
    g.cached_backdrop_group = {};
    g.cached_backdrop_view = {};
    g.cached_backdrop = {};
    g.cached_width = g.cached_height = 0;
    g.cached_backdrop_valid = false;
}

namespace {

void release_keyart_levels_copy(BootSplashGpu& g) {
    if (!g.device) return;
    for (auto& p : g.keyart_level_fetches)
        if (p) gpu::release(g.device, std::exchange(p, gpu::RenderPipeline{}));
    if (g.copied_keyart_pipeline) gpu::release(g.device, std::exchange(g.copied_keyart_pipeline, gpu::RenderPipeline{}));
    for (auto group : {&g.copied_keyart_group, &g.keyart_fetch_group})
        if (*group) gpu::release(g.device, std::exchange(*group, gpu::BindGroup{}));
    for (auto& v : g.keyart_levels_copy_targets)
        if (v) gpu::release(g.device, std::exchange(v, gpu::TextureView{}));
    if (g.keyart_levels_copy_view) gpu::release(g.device, std::exchange(g.keyart_levels_copy_view, gpu::TextureView{}));
    if (g.keyart_levels_copy) gpu::release(g.device, std::exchange(g.keyart_levels_copy, gpu::Texture{}));
}

}  // namespace

BootSplashGpu::~BootSplashGpu() {
    if (!device) return;
    release_cached_backdrop(*this);
    release_keyart_levels_copy(*this);
    for (auto p : {keyart_pipeline, preblurred_pipeline, preblurred_inner[0], preblurred_inner[1]})
        if (p) gpu::release(device, p);
    for (auto m : {keyart_fs, preblurred_fs})
        if (m) gpu::release(device, m);
    if (copy_pipeline) gpu::release(device, copy_pipeline);
    if (copy_pipeline_layout) gpu::release(device, copy_pipeline_layout);
    if (copy_layout) gpu::release(device, copy_layout);
    if (copy_fs) gpu::release(device, copy_fs);
    if (copy_vs) gpu::release(device, copy_vs);
    for (auto p : pipelines)
        if (p) gpu::release(device, p);
    for (auto p : sharp_backdrops)
        if (p) gpu::release(device, p);
    for (auto p : sharp_inner_backdrops)
        if (p) gpu::release(device, p);
    if (still_backdrop) gpu::release(device, still_backdrop);
    for (auto p : chrome_halves)
        if (p) gpu::release(device, p);
    if (pipeline_layout) gpu::release(device, pipeline_layout);
    if (bind_group) gpu::release(device, bind_group);
    if (layout) gpu::release(device, layout);
    if (uniforms) gpu::release(device, uniforms);
    if (clamp_sampler) gpu::release(device, clamp_sampler);
    if (repeat_sampler) gpu::release(device, repeat_sampler);
    for (auto v : views)
        if (v) gpu::release(device, v);
    for (auto t : {keyart, bar_frame, sep_trim, logo, status_label, version_label})
        if (t) gpu::release(device, t);
    for (auto m : modules)
        if (m) gpu::release(device, m);
}

BootSplashSources default_boot_splash_sources() {
    BootSplashSources s;
    const std::filesystem::path exe = executable_path();
    s.program_dir = exe.empty() ? std::filesystem::path() : exe.parent_path();
    s.clock = system_clock_source();
    return s;
}

namespace {

// Every entry point's module carries the shader's one label.
constexpr std::string_view kBootSplashModuleLabel = "sh_boot_splash_wgsl";


Result<gpu::Texture> make_splash_texture(const gpu::Device& device, std::string label, uint32_t w, uint32_t h,
                                  uint32_t levels, gpu::TextureFormat format) {
    gpu::TextureDescriptor d;
    d.label = std::move(label);
    d.size = {w, h, 1};
    d.mip_level_count = levels;
    d.format = format;
    d.usage = gpu::TextureUsageTextureBinding | gpu::TextureUsageCopyDst;
    return gpu::create_texture(device, d);
}

std::vector<uint8_t> splash_picture_bytes(const PackSet* packs, std::string_view path, std::span<const uint8_t> embedded) {
    if (packs && asset_exists(*packs, path)) {
        if (auto bytes = read_asset(*packs, path)) return std::move(*bytes);
        else log_line(kSplashLogTag, error_text(bytes.error()));
    }
    return {embedded.begin(), embedded.end()};
}

// The splash's bind group over its uniforms, layers and sampler, with `key_art` as the key art.
gpu::BindGroupDescriptor splash_group_descriptor(const BootSplashGpu& g, std::string label, gpu::TextureView key_art) {
    gpu::BindGroupDescriptor d;
    d.label = std::move(label);
    d.layout = g.layout;
    d.entries = {gpu::bind_buffer(0, g.uniforms),       gpu::bind_view(1, key_art),
                 gpu::bind_view(2, g.views[1]),         gpu::bind_view(3, g.views[2]),
                 gpu::bind_view(4, g.views[3]),         gpu::bind_view(5, g.views[4]),
                 gpu::bind_sampler(6, g.clamp_sampler), gpu::bind_view(7, g.views[5])};
    return d;
}

// The full-screen triangle through the copy shader into one target of `format`.
gpu::RenderPipelineDescriptor copy_pipeline_descriptor(const BootSplashGpu& g, std::string label,
                                                       gpu::TextureFormat format) {
    gpu::RenderPipelineDescriptor p;
    p.label = std::move(label);
    p.layout = g.copy_pipeline_layout;
    p.vertex.module = g.copy_vs;
    p.vertex.entry_point = "vs_main";
    p.primitive.topology = gpu::PrimitiveTopology::TriangleList;
    p.primitive.front_face = gpu::FrontFace::Ccw;
    p.primitive.cull_mode = gpu::CullMode::None;
    gpu::FragmentState f;
    f.module = g.copy_fs;
    f.entry_point = "fs_backdrop_copy";
    f.targets = {gpu::ColorTargetState{format, std::nullopt, gpu::ColorWriteAll}};
    p.fragment = std::move(f);
    return p;
}

// The float copy of the key art's levels 3 and 4 and what fills and reads it (boot_splash.h); an
// error leaves none of it, and the blur reads the key art itself.
Status make_keyart_levels_copy(BootSplashGpu& g, uint32_t width, uint32_t height,
                               gpu::RenderPipelineDescriptor keyart_pipeline) {
    const gpu::Device& device = g.device;
    gpu::TextureDescriptor d;
    d.label = "boot_splash_keyart_levels_copy_tex";
    d.size = {video_level_side(width, 3), video_level_side(height, 3), 1};
    d.mip_level_count = 2;
    d.format = gpu::TextureFormat::Rgba32Float;
    d.usage = gpu::TextureUsageRenderAttachment | gpu::TextureUsageTextureBinding;
    auto texture = gpu::create_texture(device, d);
    if (!texture) return std::unexpected(std::move(texture.error()));
    g.keyart_levels_copy = *texture;
    auto view = gpu::create_texture_view(device, g.keyart_levels_copy);
    if (!view) return std::unexpected(std::move(view.error()));
    g.keyart_levels_copy_view = *view;
    for (uint32_t level = 0; level < 2; ++level) {
        gpu::TextureViewDescriptor v;
        v.label = "boot_splash_keyart_levels_copy_target";
        v.base_mip_level = level;
        v.mip_level_count = 1;
        auto target = gpu::create_texture_view(device, g.keyart_levels_copy, v);
        if (!target) return std::unexpected(std::move(target.error()));
        g.keyart_levels_copy_targets[level] = *target;
    }
    gpu::BindGroupDescriptor fetch;
    fetch.label = "boot_splash_keyart_fetch_bg";
    fetch.layout = g.copy_layout;
    fetch.entries = {gpu::bind_view(0, g.views[0])};
    auto fetch_group = gpu::create_bind_group(device, fetch);
    if (!fetch_group) return std::unexpected(std::move(fetch_group.error()));
    g.keyart_fetch_group = *fetch_group;
    auto read_group = gpu::create_bind_group(
        device, splash_group_descriptor(g, "boot_splash_bg_keyart_levels_copy", g.keyart_levels_copy_view));
    if (!read_group) return std::unexpected(std::move(read_group.error()));
    g.copied_keyart_group = *read_group;
    for (uint32_t i = 0; i < 2; ++i) {
        gpu::RenderPipelineDescriptor p =
            copy_pipeline_descriptor(g, i == 0 ? "boot_splash_keyart_level3_fetch" : "boot_splash_keyart_level4_fetch",
                                     gpu::TextureFormat::Rgba32Float);
        p.fragment->constants = {{0, 3 + i}};
        auto pipeline = gpu::create_render_pipeline(device, p);
        if (!pipeline) return std::unexpected(std::move(pipeline.error()));
        g.keyart_level_fetches[i] = *pipeline;
    }
    keyart_pipeline.label += "_from_levels_copy";
    keyart_pipeline.fragment->constants = {{0, 1}};
    auto pipeline = gpu::create_render_pipeline(device, keyart_pipeline);
    if (!pipeline) return std::unexpected(std::move(pipeline.error()));
    g.copied_keyart_pipeline = *pipeline;
    return {};
}

#define ZO_TRY(var, expr)                                               \
    auto var##_result = (expr);                                         \
    if (!var##_result) return forward_error(std::move(var##_result.error())); \
    auto var = std::move(*var##_result)

}  // namespace

Result<BootSplashRenderer> create_boot_splash(const gpu::Device& device, const gpu::Queue& queue,
                                              gpu::TextureFormat format, const PackSet* packs) {
    return create_boot_splash(device, queue, format, packs, default_boot_splash_sources());
}

Result<BootSplashRenderer> create_boot_splash(const gpu::Device& device, const gpu::Queue& queue,
                                              gpu::TextureFormat format, const PackSet* packs,
                                              const BootSplashSources& sources) {
    BootSplashRenderer splash;
    splash.gpu = std::make_unique<BootSplashGpu>();
    BootSplashGpu& g = *splash.gpu;
    g.device = device;
    g.format = format;
    const uint32_t max_side = std::min(gpu::device_limits(device).max_texture_dimension_2d, kOxBcMaxSide);

    // 1. The shader. The packs' copy of the source is text for another shader language; the
    // modules built into the program are what this renderer runs.
    // Both layers' vertex stage also works out the dust motes, which depend only on the time, and
    // hands the layers the progress and transition their branches read.
    const std::array<std::pair<std::string_view, std::span<const uint8_t>>, 3> spirv{{
        {"fs_backdrop", embedded_bytes(zo_spv_boot_splash_fs_backdrop, zo_spv_boot_splash_fs_backdrop_size)},
        {"fs_foreground_chrome",
         embedded_bytes(zo_spv_boot_splash_fs_foreground_chrome, zo_spv_boot_splash_fs_foreground_chrome_size)},
        {"vs_backdrop", embedded_bytes(zo_spv_boot_backdrop_vs, zo_spv_boot_backdrop_vs_size)},
    }};
    for (size_t i = 0; i < spirv.size(); ++i) {
        ZO_TRY(module, gpu::create_shader_module(device, {std::string(kBootSplashModuleLabel), spirv[i].second}));
        g.modules[i] = module;
    }

    // 2. The wallpaper, as an opaque BGRA frame with the video frames' own levels.
    const RgbaImage wallpaper =
        decode_image_or_solid(splash_picture_bytes(packs, kLoadingWallpaperPath,
                                            embedded_bytes(zo_loading_wallpaper_jpg, zo_loading_wallpaper_jpg_size)),
                              kWallpaperFallbackPixel, max_side);
    splash.wallpaper_width = wallpaper.width;
    splash.wallpaper_height = wallpaper.height;
    g.keyart_levels = capped_mip_levels(wallpaper.width, wallpaper.height, kWallpaperMaxLevels);
    {
        ZO_TRY(texture, make_splash_texture(device, "boot_splash_loader_video_bgra_srgb", wallpaper.width, wallpaper.height,
                                     g.keyart_levels, gpu::TextureFormat::Bgra8UnormSrgb));
        g.keyart = texture;
    }
    ++g.keyart_serial;
    if (auto st = write_video_frame_levels(queue, g.keyart, wallpaper_frame(wallpaper), wallpaper.width,
                                           wallpaper.height, g.keyart_levels);
        !st)
        return forward_error(error_with_context("Uploading the loading-screen wallpaper failed", std::move(st.error())));

    // 3. The video, decoded at the wallpaper's size into the same texture.
    splash.video = start_boot_video(packs, wallpaper.width, wallpaper.height, false);

    // 4. The placeholders of the bar frame and the separator trim.
    const std::array<uint8_t, 4> clear_texel{0, 0, 0, 0};
    for (auto [label, slot] : {std::pair{"boot_splash_bar_frame_srgb", &g.bar_frame},
                               std::pair{"boot_splash_sep_trim_srgb", &g.sep_trim}}) {
        ZO_TRY(texture, make_splash_texture(device, label, 1, 1, 1, gpu::TextureFormat::Rgba8UnormSrgb));
        *slot = texture;
        if (auto st = write_level(queue, texture, 0, clear_texel, 1, 1); !st) return forward_error(std::move(st.error()));
    }

    // 5. The logo, premultiplied in linear light with its reduced levels.
    const RgbaImage logo = decode_image_or_solid(
        splash_picture_bytes(packs, kLoadingLogoPath, embedded_bytes(zo_loading_logo_png, zo_loading_logo_png_size)),
        kLogoFallbackPixel, max_side);
    const uint32_t logo_levels = capped_mip_levels(logo.width, logo.height, kLogoMaxLevels);
    {
        ZO_TRY(texture, make_splash_texture(device, "boot_splash_zo2_logo_pm_mips", logo.width, logo.height, logo_levels,
                                     gpu::TextureFormat::Rgba8UnormSrgb));
        g.logo = texture;
    }
    const std::vector<RgbaImage> logo_mips = premultiplied_logo_levels(logo, logo_levels);
    for (uint32_t l = 0; l < logo_levels; ++l) {
        if (auto st = write_level(queue, g.logo, l, logo_mips[l].pixels, logo_mips[l].width, logo_mips[l].height); !st)
            return forward_error(error_with_context("Uploading the loading-screen logo failed", std::move(st.error())));
    }

    // 6. The label font.
    splash.font = load_boot_font(packs);

    // 7. Label textures, samplers, the uniform buffer, the bindings and the pipelines.
    {
        ZO_TRY(status, make_splash_texture(device, "boot_splash_live_label_tex", kStatusLabelWidth, kStatusLabelHeight, 1,
                                    gpu::TextureFormat::Rgba8Unorm));
        g.status_label = status;
        ZO_TRY(version, make_splash_texture(device, "boot_splash_version_label_tex", kVersionLabelWidth, kVersionLabelHeight,
                                     1, gpu::TextureFormat::Rgba8Unorm));
        g.version_label = version;
    }
    const std::array<gpu::Texture, 6> textures{g.keyart, g.bar_frame, g.sep_trim, g.logo, g.status_label, g.version_label};
    for (size_t i = 0; i < textures.size(); ++i) {
        ZO_TRY(view, gpu::create_texture_view(device, textures[i]));
        g.views[i] = view;
    }
    {
        gpu::SamplerDescriptor clamp;
        clamp.label = "boot_splash_clamp_sampler";
        clamp.mag_filter = clamp.min_filter = clamp.mipmap_filter = gpu::FilterMode::Linear;
        ZO_TRY(clamp_sampler, gpu::create_sampler(device, clamp));
        g.clamp_sampler = clamp_sampler;
        gpu::SamplerDescriptor repeat;
        repeat.label = "boot_splash_repeat_sampler";
        repeat.address_mode_u = repeat.address_mode_v = gpu::AddressMode::Repeat;
        repeat.mag_filter = repeat.min_filter = gpu::FilterMode::Linear;
        repeat.mipmap_filter = gpu::FilterMode::Nearest;
        ZO_TRY(repeat_sampler, gpu::create_sampler(device, repeat));
        g.repeat_sampler = repeat_sampler;
    }
    {
        ZO_TRY(buffer, gpu::create_buffer(device, {"boot_splash_ubuf", sizeof(BootUniforms),
                                                   gpu::BufferUsageUniform | gpu::BufferUsageCopyDst}));
        g.uniforms = buffer;
    }
    {
        constexpr gpu::ShaderStages fs = gpu::ShaderStageFragment;
        gpu::BindGroupLayoutDescriptor d;
        d.label = "boot_splash_bgl";
        d.entries = {gpu::uniform_entry(0, gpu::ShaderStageVertex | fs), gpu::texture_entry(1, fs),
                     gpu::texture_entry(2, fs),  gpu::texture_entry(3, fs),
                     gpu::texture_entry(4, fs),  gpu::texture_entry(5, fs),
                     gpu::sampler_entry(6, fs),  gpu::texture_entry(7, fs)};
        ZO_TRY(layout, gpu::create_bind_group_layout(device, d));
        g.layout = layout;
    }
    {
        ZO_TRY(group, gpu::create_bind_group(device, splash_group_descriptor(g, "boot_splash_bg", g.views[0])));
        g.bind_group = group;
        ZO_TRY(pl, gpu::create_pipeline_layout(device, {"boot_splash_pl_layout", {g.layout}}));
        g.pipeline_layout = pl;
    }
    const struct {
        const char* label;
        size_t fragment;
        std::optional<gpu::BlendState> blend;
    } pipelines[] = {
        {"boot_splash_backdrop_opaque", 0, std::nullopt},
        {"boot_splash_backdrop_fade", 0, gpu::blend_alpha()},
        {"boot_splash_chrome_premult", 1, gpu::blend_premultiplied()},
    };
    const auto descriptor = [&](size_t i) {
        gpu::RenderPipelineDescriptor d;
        d.label = pipelines[i].label;
        d.layout = g.pipeline_layout;
        d.vertex.module = g.modules[2];
        d.vertex.entry_point = "vs_backdrop";
        d.primitive.topology = gpu::PrimitiveTopology::TriangleList;
        d.primitive.front_face = gpu::FrontFace::Ccw;
        d.primitive.cull_mode = gpu::CullMode::None;
        gpu::FragmentState f;
        f.module = g.modules[pipelines[i].fragment];
        f.entry_point = pipelines[i].fragment == 0 ? "fs_backdrop" : "fs_foreground_chrome";
        f.targets = {gpu::ColorTargetState{format, pipelines[i].blend, gpu::ColorWriteAll}};
        d.fragment = std::move(f);
        return d;
    };
    for (size_t i = 0; i < 3; ++i) {
        ZO_TRY(pipeline, gpu::create_render_pipeline(device, descriptor(i)));
        g.pipelines[i] = pipeline;
    }
    for (size_t i = 0; i < g.sharp_backdrops.size(); ++i) {
        gpu::RenderPipelineDescriptor d = descriptor(i);
        d.label += "_sharp";
        d.fragment->constants = {{0, 0}};
        auto pipeline = gpu::create_render_pipeline(device, d);
        if (!pipeline) {  // the blurring backdrops draw every frame instead
            log_line("BootSplash", fmt::format("{}: {}", d.label, error_text(pipeline.error())));
            break;
        }
        g.sharp_backdrops[i] = *pipeline;
    }
    // Edge shading, bottom band, motes: the terms each inner backdrop keeps.
    constexpr std::array<std::array<uint32_t, 3>, 4> kInnerTerms{{{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}}};
    for (size_t i = 0; g.sharp_backdrops[0] && i < g.sharp_inner_backdrops.size(); ++i) {
        gpu::RenderPipelineDescriptor d = descriptor(0);
        d.label += fmt::format("_sharp_inner{}", i);
        d.fragment->constants = {{0, 0}, {1, kInnerTerms[i][0]}, {2, kInnerTerms[i][1]}, {3, kInnerTerms[i][2]}};
        auto pipeline = gpu::create_render_pipeline(device, d);
        if (!pipeline) {  // the sharp backdrop draws the whole window instead
            log_line("BootSplash", fmt::format("{}: {}", d.label, error_text(pipeline.error())));
            for (auto& made : g.sharp_inner_backdrops)
                if (made) gpu::release(device, std::exchange(made, gpu::RenderPipeline{}));
            break;
        }
        g.sharp_inner_backdrops[i] = *pipeline;
    }
    if (g.sharp_inner_backdrops[0]) {
        gpu::RenderPipelineDescriptor d = descriptor(0);
        d.label += "_sharp_still";
        d.fragment->constants = {{0, 0}, {3, 0}};
        auto pipeline = gpu::create_render_pipeline(device, d);
        // Without it the loading screen draws its whole backdrop every frame.
        if (pipeline) g.still_backdrop = *pipeline;
        else log_line("BootSplash", fmt::format("{}: {}", d.label, error_text(pipeline.error())));
    }
    g.mote_boxes = gpu::device_adapter_info(device).device_type == gpu::DeviceType::Cpu;
    for (size_t i = 0; i < g.chrome_halves.size(); ++i) {
        gpu::RenderPipelineDescriptor d = descriptor(2);
        d.label += i == 0 ? "_logo" : "_band";
        d.fragment->constants = {{0, i == 0 ? 1u : 0u}, {1, i == 0 ? 0u : 1u}};
        auto pipeline = gpu::create_render_pipeline(device, d);
        if (!pipeline) {  // the whole chrome draws both rectangles instead
            log_line("BootSplash", fmt::format("{}: {}", d.label, error_text(pipeline.error())));
            for (auto& made : g.chrome_halves)
                if (made) gpu::release(device, std::exchange(made, gpu::RenderPipeline{}));
            break;
        }
        g.chrome_halves[i] = *pipeline;
    }
    {
        ZO_TRY(vs, gpu::create_shader_module(device, {std::string(kBootSplashModuleLabel),
                                                      embedded_bytes(zo_spv_boot_fullscreen_vs, zo_spv_boot_fullscreen_vs_size)}));
        g.copy_vs = vs;
        ZO_TRY(fs, gpu::create_shader_module(device, {std::string(kBootSplashModuleLabel),
                                                      embedded_bytes(zo_spv_boot_splash_fs_backdrop_copy,
                                                                     zo_spv_boot_splash_fs_backdrop_copy_size)}));
        g.copy_fs = fs;
        gpu::BindGroupLayoutDescriptor d;
        d.label = "boot_splash_backdrop_copy_bgl";
        d.entries = {gpu::texture_entry(0, gpu::ShaderStageFragment, gpu::TextureSampleType::UnfilterableFloat)};
        ZO_TRY(layout, gpu::create_bind_group_layout(device, d));
        g.copy_layout = layout;
        ZO_TRY(pl, gpu::create_pipeline_layout(device, {"boot_splash_backdrop_copy_pl_layout", {g.copy_layout}}));
        g.copy_pipeline_layout = pl;
        ZO_TRY(pipeline, gpu::create_render_pipeline(device, copy_pipeline_descriptor(g, "boot_splash_backdrop_copy", format)));
        g.copy_pipeline = pipeline;
    }
    {
        // Without them a playing video's kept backdrop is drawn at full size, as the still art's.
        const auto fail = [](std::string_view what, const Error& e) {
            log_line("BootSplash", fmt::format("{}: {}", what, error_text(e)));
        };
        auto keyart_fs = gpu::create_shader_module(
            device, {std::string(kBootSplashModuleLabel),
                     embedded_bytes(zo_spv_boot_splash_fs_backdrop_keyart, zo_spv_boot_splash_fs_backdrop_keyart_size)});
        auto preblurred_fs = gpu::create_shader_module(
            device, {std::string(kBootSplashModuleLabel), embedded_bytes(zo_spv_boot_splash_fs_backdrop_preblurred,
                                                                          zo_spv_boot_splash_fs_backdrop_preblurred_size)});
        if (keyart_fs) g.keyart_fs = *keyart_fs;
        else fail("fs_backdrop_keyart", keyart_fs.error());
        if (preblurred_fs) g.preblurred_fs = *preblurred_fs;
        else fail("fs_backdrop_preblurred", preblurred_fs.error());
        if (g.keyart_fs && g.preblurred_fs) {
            gpu::RenderPipelineDescriptor k = descriptor(0);
            k.label = "boot_splash_quarter_keyart";
            k.fragment->module = g.keyart_fs;
            k.fragment->entry_point = "fs_backdrop_keyart";
            k.fragment->targets = {gpu::ColorTargetState{kQuarterKeyartFormat, std::nullopt, gpu::ColorWriteAll}};
            gpu::RenderPipelineDescriptor b = descriptor(0);
            b.label = "boot_splash_backdrop_preblurred";
            b.fragment->module = g.preblurred_fs;
            b.fragment->entry_point = "fs_backdrop_preblurred";
            // Drawn only at the transition's end, where the motes have faded out exactly.
            b.fragment->constants = {{3, 0}};
            auto keyart = gpu::create_render_pipeline(device, k);
            auto preblurred = gpu::create_render_pipeline(device, b);
            if (keyart && preblurred) {
                g.keyart_pipeline = *keyart;
                g.preblurred_pipeline = *preblurred;
                for (size_t i = 0; i < g.preblurred_inner.size(); ++i) {
                    gpu::RenderPipelineDescriptor d = b;
                    d.label += i == 0 ? "_inner" : "_inner_band";
                    d.fragment->constants = {{1, 0}, {2, i == 0 ? 0u : 1u}, {3, 0}};
                    auto pipeline = gpu::create_render_pipeline(device, d);
                    if (!pipeline) {  // the kept backdrop is drawn whole instead
                        fail(d.label, pipeline.error());
                        for (auto& made : g.preblurred_inner)
                            if (made) gpu::release(device, std::exchange(made, gpu::RenderPipeline{}));
                        break;
                    }
                    g.preblurred_inner[i] = *pipeline;
                }
                // The blur reads levels 3 and 4 (at the transition's end, fully blurred).
                if (g.keyart_levels == kWallpaperMaxLevels) {
                    if (auto st = make_keyart_levels_copy(g, wallpaper.width, wallpaper.height, k); !st) {
                        fail("the key art's levels copy", st.error());
                        release_keyart_levels_copy(g);
                    }
                }
            } else {
                fail("the quarter-size key-art pipelines", keyart ? preblurred.error() : keyart.error());
                if (keyart) gpu::release(device, *keyart);
                if (preblurred) gpu::release(device, *preblurred);
            }
        }
    }

    // 8. The zeroed label pixels.
    splash.status_label_pixels.assign(size_t{kStatusLabelWidth} * kStatusLabelHeight * 4, 0);
    splash.version_label_pixels.assign(size_t{kVersionLabelWidth} * kVersionLabelHeight * 4, 0);

    // 9. The installed version.
    splash.installed_version = read_installed_version(sources.program_dir);

    // 10. Aspects, the clock.
    splash.art_aspect = static_cast<float>(wallpaper.width) / static_cast<float>(wallpaper.height);
    splash.logo_aspect = static_cast<float>(logo.width) / static_cast<float>(logo.height);
    splash.clock = sources.clock;
    splash.created_ns = splash.clock.monotonic_ns ? splash.clock.monotonic_ns() : 0;
    return splash;
}

// ---- drawing ------------------------------------------------------------------------------------

float smooth_boot_progress(float displayed, float target, uint8_t stage, uint8_t previous_stage, float dt_seconds) {
    const float goal = std::clamp(finite_or(target, 0.0f), 0.005f, 1.0f);
    // Leaving the updater's stages makes the bar jump instead of sliding backwards.
    const float base = stage < 4 && previous_stage >= 4 && previous_stage <= 254 ? goal : finite_or(displayed, goal);
    const float rate = goal >= 0.99f ? 18.0f : 11.0f;
    const float step = std::clamp(finite_or(dt_seconds, 0.0f), 0.0001f, 0.08f);
    return std::clamp(base + (goal - base) * std::min(rate * step, 1.0f), 0.005f, 1.0f);
}

int boot_percent(float displayed) {
    return std::clamp(static_cast<int>(std::lround(finite_or(displayed, 0.0f) * 100.0f)), 1, 100);
}

namespace {

void log_write_failure(const Error& e) {
    // One line per failure kind is plenty: the next frame tries the same write again.
    static std::atomic<bool> logged{false};
    if (!logged.exchange(true)) log_line(kSplashLogTag, "a loading-screen upload failed: " + error_text(e));
}

}  // namespace

namespace {

struct BackdropRegion {
    SplashRect rect;
    size_t pipeline = 0;
};

// Where the chrome can draw anything (its shader's own bounds, a margin of two pixels round them):
// the logo and the band of labels, rail and tip flare along the bottom; one rectangle when they
// meet. A software rasteriser shades every pixel a draw covers, so the chrome is drawn only there.
// The whole target when the logo's aspect is unusable.
std::array<SplashRect, 2> boot_chrome_rects(uint32_t width, uint32_t height, float logo_aspect, size_t& count) {
    const double rx = static_cast<double>(std::max(width, 1u)), ry = static_cast<double>(std::max(height, 1u));
    const double ui = std::clamp(ry / 1080.0, 0.65, 2.50);
    const auto clamp_x = [&](double v) { return static_cast<uint32_t>(std::clamp(v, 0.0, static_cast<double>(width))); };
    const auto clamp_y = [&](double v) { return static_cast<uint32_t>(std::clamp(v, 0.0, static_cast<double>(height))); };
    count = 1;
    if (!std::isfinite(logo_aspect)) return {SplashRect{0, 0, width, height}, SplashRect{}};
    const double logo_w = 310.0 * ui, logo_h = logo_w / std::max(static_cast<double>(logo_aspect), 0.1);
    const double lx = rx * 0.5 - 0.5 * logo_w, ly = 0.508 * ry - 0.5 * logo_h;
    const double rail = std::max(std::round(6.0 * ui), 4.0), y0 = ry - rail, label_y = y0 - 33.0 * ui;
    const double band_top = std::min({label_y - 15.0 * ui, label_y + 2.5 * ui - 11.5 * ui, y0 + 0.5 * rail - 44.0 * ui,
                                      y0 - 0.5 - 1.2 * ui});
    const uint32_t logo_x0 = clamp_x(std::floor(lx) - 2.0), logo_x1 = clamp_x(std::ceil(lx + logo_w) + 2.0);
    const uint32_t logo_y0 = clamp_y(std::floor(ly) - 2.0), logo_y1 = clamp_y(std::ceil(ly + logo_h) + 2.0);
    const uint32_t band_y0 = clamp_y(std::floor(band_top) - 2.0);
    if (logo_y1 >= band_y0) {  // they meet: one rectangle, so nothing is blended twice
        const uint32_t y = std::min(logo_y0, band_y0);
        return {SplashRect{0, y, width, height - y}, SplashRect{}};
    }
    count = 2;
    return {SplashRect{logo_x0, logo_y0, logo_x1 - logo_x0, logo_y1 - logo_y0},
            SplashRect{0, band_y0, width, height - band_y0}};
}

// Where the sharp opaque backdrop is drawn by which pipeline: 0 the whole backdrop, 1 + i the inner
// backdrop i. The inner ones are drawn only where the terms they leave out are exactly neutral, a
// pixel and a half inside each bound (against the rounding of the interpolated position): the edge
// shading is exactly 1 between 0.055 and 0.945 of either side, the bottom band exactly 0 above
// 0.68 of the height, and a mote's glow exactly 0 more than 10.5 radii from its centre (its
// exponential is below the smallest float there), where the centres lie between 0.16 and 0.82 of
// the height and the radii are at most 0.0052 (bounded at 0.0066). Every pixel drawn once.
std::array<BackdropRegion, 8> sharp_backdrop_regions(uint32_t width, uint32_t height, size_t& count) {
    const double w = static_cast<double>(width), h = static_cast<double>(height);
    // The first pixel whose centre is at least a pixel past `at`, the end of those a pixel short of it.
    const auto first_past = [](double at, uint32_t size) {
        return static_cast<uint32_t>(std::clamp(std::ceil(at + 0.5), 0.0, static_cast<double>(size)));
    };
    const auto end_short = [](double at, uint32_t size) {
        return static_cast<uint32_t>(std::clamp(std::floor(at - 1.5) + 1.0, 0.0, static_cast<double>(size)));
    };
    const uint32_t x0 = first_past(0.055 * w, width), x1 = end_short(0.945 * w, width);
    const uint32_t y0 = first_past(0.055 * h, height), y1 = end_short(0.945 * h, height);
    count = 0;
    std::array<BackdropRegion, 8> regions{};
    const auto add = [&](uint32_t x, uint32_t y, uint32_t x_end, uint32_t y_end, size_t pipeline) {
        if (x_end > x && y_end > y) regions[count++] = {SplashRect{x, y, x_end - x, y_end - y}, pipeline};
    };
    if (x1 <= x0 || y1 <= y0) {
        add(0, 0, width, height, 0);
        return regions;
    }
    constexpr double kMoteReach = 10.5 * 0.0066;
    const uint32_t motes_from = std::clamp(end_short((0.16 - kMoteReach) * h, height), y0, y1);
    const uint32_t band_from = std::clamp(end_short(0.68 * h, height), motes_from, y1);
    const uint32_t motes_to = std::clamp(first_past((0.82 + kMoteReach) * h, height), band_from, y1);
    add(0, 0, width, y0, 0);
    add(0, y0, x0, y1, 0);
    add(x0, y0, x1, motes_from, 1);
    add(x0, motes_from, x1, band_from, 2);
    add(x0, band_from, x1, motes_to, 3);
    add(x0, motes_to, x1, y1, 4);
    add(x1, y0, width, y1, 0);
    add(0, y1, width, height, 0);
    return regions;
}

// The backdrop drawn region by region, each by the pipeline its kind selects (0 the whole
// backdrop, 1 + i where sharp inner backdrop i may draw).
void draw_backdrop_regions(gpu::RenderPass& rp, uint32_t width, uint32_t height,
                           const std::array<gpu::RenderPipeline, 5>& by_kind, gpu::BindGroup group) {
    size_t count = 0;
    const std::array<BackdropRegion, 8> regions = sharp_backdrop_regions(width, height, count);
    for (size_t i = 0; i < count; ++i) {
        const BackdropRegion& r = regions[i];
        gpu::set_pipeline(rp, by_kind[r.pipeline]);
        gpu::set_bind_group(rp, 0, group);
        gpu::set_scissor_rect(rp, r.rect.x, r.rect.y, r.rect.w, r.rect.h);
        gpu::draw(rp, 3, 1);
    }
}

}  // namespace

BootMotes boot_motes(float seconds) {
    // In double, so every machine places them alike (and smoothly, days in).
    const double t = seconds;
    const auto fract = [](double v) { return v - std::floor(v); };
    BootMotes motes{};
    for (int k = 0; k < 8; ++k) {
        const double f = k;
        const double seed_x = fract(std::sin(71.13 * f + 0.37) * 43758.5453);
        const double seed_y = fract(std::sin(119.71 * f + 0.83) * 24634.6345);
        const double x = fract(seed_x + t * (0.007 + 0.003 * (k % 3)) + 0.014 * std::sin(0.45 * t + 1.9 * f));
        const double y = 0.16 + 0.66 * fract(seed_y - t * (0.005 + 0.002 * (k % 2)) + 0.010 * std::cos(0.38 * t + f));
        const double radius = 0.0024 + 0.0014 * (k % 3);
        const double twinkle = 0.55 + 0.45 * std::sin(t * (1.2 + 0.19 * f) + 2.4 * f);
        motes[static_cast<size_t>(k)] = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(radius),
                                         static_cast<float>(twinkle)};
    }
    return motes;
}

std::array<SplashRect, 8> boot_mote_boxes(uint32_t width, uint32_t height, const BootMotes& motes, size_t& count) {
    std::array<SplashRect, 8> boxes{};
    count = 0;
    if (width == 0 || height == 0) return boxes;
    const bool finite = std::all_of(motes.begin(), motes.end(), [](const std::array<float, 4>& m) {
        return std::all_of(m.begin(), m.end(), [](float v) { return std::isfinite(v); });
    });
    if (!finite) {  // motes nowhere in particular: everywhere
        boxes[count++] = SplashRect{0, 0, width, height};
        return boxes;
    }
    // The pixels whose centres lie within `reach` of `centre` (in pixels), and two more each side
    // against the rounding of the interpolated position.
    const auto pixels = [](double centre, double reach, uint32_t size) {
        const double n = static_cast<double>(size);
        return std::pair{std::clamp(std::floor(centre - reach - 0.5) - 2.0, 0.0, n),
                         std::clamp(std::ceil(centre + reach - 0.5) + 3.0, 0.0, n)};
    };
    const double w = static_cast<double>(width), h = static_cast<double>(height);
    for (const std::array<float, 4>& m : motes) {
        // The glow's distance is in heights on both axes (the shader scales x by the aspect).
        const double reach = 10.5 * std::abs(static_cast<double>(m[2])) * h;
        const auto [x0, x1] = pixels(static_cast<double>(m[0]) * w, reach, width);
        const auto [y0, y1] = pixels(static_cast<double>(m[1]) * h, reach, height);
        if (x1 > x0 && y1 > y0)
            boxes[count++] = SplashRect{static_cast<uint32_t>(x0), static_cast<uint32_t>(y0), static_cast<uint32_t>(x1 - x0),
                                        static_cast<uint32_t>(y1 - y0)};
    }
    return boxes;
}

namespace {

// Fully blurred, at the transition's end, the backdrop reads the key art at level 3.6 of the
// shader's bokeh (3.60 x the blur) alone: levels 3 and 4, or the last one of a smaller key art.
// Video frames then skip the larger levels (four fifths of the bytes); an earlier stage of the
// transition, which reads them, has them written again from the frame shown.
constexpr uint32_t kBlurredKeyartLevel = 3;
uint32_t first_keyart_level_read(const BootSplashGpu& g, float transition) {
    return transition >= 1.0f ? std::min(kBlurredKeyartLevel, std::max(g.keyart_levels, 1u) - 1) : 0;
}

// A video frame uploaded is a key-art write even if the upload stops part-way.
void pump_splash_video(BootSplashRenderer& splash, const gpu::Queue& queue, float transition) {
    BootSplashGpu& g = *splash.gpu;
    // The login screen's kept backdrop at half the video's rate: a new frame after one shown is
    // passed over (the decoder then publishes the next), the one after that is shown.
    const bool halved = splash.video_half_rate && splash.keep_backdrop && transition >= 1.0f;
    if (halved && !splash.video_frame_passed && boot_video_showing(splash) && pass_over_bg_video_frame(*splash.video)) {
        splash.video_frame_passed = true;
        return;
    }
    if (pump_bg_video(*splash.video, queue, g.keyart, splash.wallpaper_width, splash.wallpaper_height, g.keyart_levels,
                      first_keyart_level_read(g, transition))) {
        ++g.keyart_serial;
        splash.video_frame_passed = false;
    }
}

// The descriptor of a pass into one colour target, cleared to the splash's clear colour unless
// loaded; untimed.
gpu::RenderPassDescriptor& splash_pass_descriptor(BootSplashRenderer& splash, std::string_view label,
                                                  gpu::TextureView target, gpu::LoadOp load_op) {
    gpu::RenderPassDescriptor& pass = splash.gpu->pass;
    pass.label.assign(label);
    gpu::RenderPassColorAttachment colour;
    colour.view = target;
    colour.load_op = load_op;
    colour.clear_value = kBootSplashClear;
    pass.color_attachments.clear();
    pass.color_attachments.push_back(colour);
    pass.depth_stencil_attachment.reset();
    pass.timestamp_writes.reset();
    return pass;
}

// One timed pass into one colour target, cleared to the splash's clear colour unless loaded.
gpu::RenderPass begin_splash_pass(BootSplashRenderer& splash, gpu::CommandEncoder& encoder, std::string_view label,
                                  gpu::TextureView target, gpu::LoadOp load_op) {
    gpu::RenderPassDescriptor& pass = splash_pass_descriptor(splash, label, target, load_op);
    time_render_pass(splash.pass_timing, pass);
    return gpu::begin_render_pass(encoder, pass);
}

// The quarter-size texture of the blurred key art and the bind group that reads it, at the
// target's size; false when they cannot be made (the kept backdrop is then drawn at full size).
bool ensure_quarter_keyart(BootSplashGpu& g, uint32_t width, uint32_t height) {
    if (g.quarter_bind_group) return true;
    if (!g.keyart_pipeline || !g.preblurred_pipeline) return false;
    gpu::TextureDescriptor d;
    d.label = "boot_splash_quarter_keyart_tex";
    d.size = {quarter_keyart_side(width, g.keyart_divisor), quarter_keyart_side(height, g.keyart_divisor), 1};
    d.format = kQuarterKeyartFormat;
    d.usage = gpu::TextureUsageRenderAttachment | gpu::TextureUsageTextureBinding;
    auto texture = gpu::create_texture(g.device, d);
    if (!texture) {
        log_write_failure(texture.error());
        return false;
    }
    g.keyart_quarter = *texture;
    auto view = gpu::create_texture_view(g.device, g.keyart_quarter);
    if (!view) {
        log_write_failure(view.error());
        gpu::release(g.device, g.keyart_quarter);
        g.keyart_quarter = {};
        return false;
    }
    g.keyart_quarter_view = *view;
    auto group =
        gpu::create_bind_group(g.device, splash_group_descriptor(g, "boot_splash_bg_quarter_keyart", g.keyart_quarter_view));
    if (!group) {
        log_write_failure(group.error());
        gpu::release(g.device, g.keyart_quarter_view);
        gpu::release(g.device, g.keyart_quarter);
        g.keyart_quarter_view = {};
        g.keyart_quarter = {};
        return false;
    }
    g.quarter_bind_group = *group;
    return true;
}

// Makes sure the kept backdrop holds this frame's (uniforms already written): drawn again into
// it when the size, the key art or its aspect changed. False when its texture cannot be made.
// A video frame's backdrop is drawn from its blurred key art at a quarter of the size.
// `still`: the loading screen's sharp backdrop without the motes, drawn by region as the frame draws
// it (each region's pipeline without the motes), instead of the transition's end.
bool fill_cached_backdrop(BootSplashRenderer& splash, gpu::CommandEncoder& encoder, uint32_t width, uint32_t height,
                          bool still) {
    BootSplashGpu& g = *splash.gpu;
    if (g.cached_backdrop_valid && g.cached_width == width && g.cached_height == height &&
        g.cached_keyart_serial == g.keyart_serial && g.cached_art_aspect == splash.art_aspect && g.cached_still == still)
        return true;
    if (!g.cached_backdrop || g.cached_width != width || g.cached_height != height) {
        release_cached_backdrop(g);
        gpu::TextureDescriptor d;
        d.label = "boot_splash_kept_backdrop_tex";
        d.size = {width, height, 1};
        d.format = g.format;
        d.usage = gpu::TextureUsageRenderAttachment | gpu::TextureUsageTextureBinding | gpu::TextureUsageCopySrc;
        auto texture = gpu::create_texture(g.device, d);
        if (!texture) {
            log_write_failure(texture.error());
            return false;
        }
        g.cached_backdrop = *texture;
        auto view = gpu::create_texture_view(g.device, g.cached_backdrop);
        if (!view) {
            log_write_failure(view.error());
            release_cached_backdrop(g);
            return false;
        }
        g.cached_backdrop_view = *view;
        gpu::BindGroupDescriptor bd;
        bd.label = "boot_splash_kept_backdrop_bg";
        bd.layout = g.copy_layout;
        bd.entries = {gpu::bind_view(0, g.cached_backdrop_view)};
        auto group = gpu::create_bind_group(g.device, bd);
        if (!group) {
            log_write_failure(group.error());
            release_cached_backdrop(g);
            return false;
        }
        g.cached_backdrop_group = *group;
        g.cached_width = width;
        g.cached_height = height;
    }
    // The pass is ended and the kept backdrop marked as drawn for this frame's fields.
    const auto kept = [&](gpu::RenderPass& rp) {
        gpu::end_render_pass(rp);
        ++g.kept_backdrop_draws;
        g.cached_keyart_serial = g.keyart_serial;
        g.cached_art_aspect = splash.art_aspect;
        g.cached_still = still;
        g.cached_backdrop_valid = true;
        return true;
    };
    if (still) {
        gpu::RenderPass rp =
            begin_splash_pass(splash, encoder, "BootSplash_KeptBackdrop", g.cached_backdrop_view, gpu::LoadOp::Clear);
        // The inner backdrops with the motes (1, and 2 with the band) by those without: 0 and 3.
        const auto& inner = g.sharp_inner_backdrops;
        draw_backdrop_regions(rp, width, height, {g.still_backdrop, inner[0], inner[0], inner[3], inner[3]}, g.bind_group);
        return kept(rp);
    }
    const bool from_quarter = boot_video_showing(splash) && ensure_quarter_keyart(g, width, height);
    if (from_quarter) {
        const bool levels_copied = static_cast<bool>(g.copied_keyart_pipeline);
        for (size_t i = 0; levels_copied && i < 2; ++i) {
            gpu::RenderPass rp = begin_splash_pass(splash, encoder, "BootSplash_KeptKeyArtLevels",
                                                   g.keyart_levels_copy_targets[i], gpu::LoadOp::Clear);
            gpu::set_pipeline(rp, g.keyart_level_fetches[i]);
            gpu::set_bind_group(rp, 0, g.keyart_fetch_group);
            gpu::draw(rp, 3, 1);
            gpu::end_render_pass(rp);
        }
        gpu::RenderPass rp =
            begin_splash_pass(splash, encoder, "BootSplash_KeptKeyArt", g.keyart_quarter_view, gpu::LoadOp::Clear);
        gpu::set_pipeline(rp, levels_copied ? g.copied_keyart_pipeline : g.keyart_pipeline);
        gpu::set_bind_group(rp, 0, levels_copied ? g.copied_keyart_group : g.bind_group);
        gpu::draw(rp, 3, 1);
        gpu::end_render_pass(rp);
        ++g.quarter_keyart_draws;
    }
    gpu::RenderPass rp =
        begin_splash_pass(splash, encoder, "BootSplash_KeptBackdrop", g.cached_backdrop_view, gpu::LoadOp::Clear);
    if (from_quarter && g.preblurred_inner[0]) {
        // At the transition's end the motes are off everywhere: the inner regions without them.
        const gpu::RenderPipeline whole = g.preblurred_pipeline, inner = g.preblurred_inner[0], band = g.preblurred_inner[1];
        draw_backdrop_regions(rp, width, height, {whole, inner, inner, band, band}, g.quarter_bind_group);
    } else {
        gpu::set_pipeline(rp, from_quarter ? g.preblurred_pipeline : g.pipelines[0]);
        gpu::set_bind_group(rp, 0, from_quarter ? g.quarter_bind_group : g.bind_group);
        gpu::draw(rp, 3, 1);
    }
    return kept(rp);
}

// Whether the kept backdrop can be copied into this target: a copy destination of the kept
// texture's format, at least the frame's size. Asked once per texture (a swapchain's few images).
bool takes_backdrop_copy(BootSplashGpu& g, gpu::Texture target, uint32_t width, uint32_t height) {
    if (!target) return false;
    for (const BootSplashGpu::CopyTarget& t : g.copy_targets)
        if (t.texture == target) return t.takes_copy;
    const gpu::TextureDescriptor d = gpu::texture_descriptor(g.device, target);
    BootSplashGpu::CopyTarget& slot = g.copy_targets[g.next_copy_target];
    g.next_copy_target = (g.next_copy_target + 1) % g.copy_targets.size();
    slot.texture = target;
    slot.takes_copy = (d.usage & gpu::TextureUsageCopyDst) != 0 && d.format == g.format && d.sample_count == 1 &&
                      d.size.width >= width && d.size.height >= height;
    return slot.takes_copy;
}

// The kept backdrop copied into the target, after an empty pass that takes `timed`'s starting
// timestamp when it has one (a copy has no timestamps of its own).
void copy_kept_backdrop_timed_from(gpu::CommandEncoder& encoder, const BootSplashGpu& g, gpu::Texture target,
                                   uint32_t width, uint32_t height, const gpu::RenderPassDescriptor& timed) {
    if (timed.timestamp_writes) {
        gpu::ComputePassDescriptor before;
        before.label = timed.label;
        before.timestamp_writes = gpu::PassTimestampWrites{timed.timestamp_writes->query_set,
                                                           timed.timestamp_writes->beginning_of_pass_write_index, {}};
        gpu::ComputePass p = gpu::begin_compute_pass(encoder, before);
        gpu::end_compute_pass(p);
    }
    gpu::TexelCopyTextureInfo src, dst;
    src.texture = g.cached_backdrop;
    dst.texture = target;
    gpu::copy_texture_to_texture(encoder, src, dst, {width, height, 1});
}

// The kept backdrop copied into the target, between two empty passes whose timestamps time the
// copy under the loading screen's pass label (a copy has no timestamps of its own).
void copy_kept_backdrop(BootSplashRenderer& splash, gpu::CommandEncoder& encoder, gpu::Texture target, uint32_t width,
                        uint32_t height) {
    BootSplashGpu& g = *splash.gpu;
    gpu::RenderPassDescriptor timed;
    timed.label = kBootSplashPassLabel;
    time_render_pass(splash.pass_timing, timed);
    copy_kept_backdrop_timed_from(encoder, g, target, width, height, timed);
    if (timed.timestamp_writes) {
        gpu::ComputePassDescriptor after;
        after.label = timed.label;
        after.timestamp_writes =
            gpu::PassTimestampWrites{timed.timestamp_writes->query_set, {}, timed.timestamp_writes->end_of_pass_write_index};
        gpu::ComputePass p = gpu::begin_compute_pass(encoder, after);
        gpu::end_compute_pass(p);
    }
}

// A pass over the target holding the kept backdrop: copied in just before it where the target takes
// a copy (the pass timed from the copy's start), else put back by the pass's first draw.
gpu::RenderPass begin_over_kept_backdrop(BootSplashRenderer& splash, gpu::CommandEncoder& encoder,
                                         gpu::TextureView target, gpu::Texture target_texture, uint32_t width,
                                         uint32_t height) {
    BootSplashGpu& g = *splash.gpu;
    if (!takes_backdrop_copy(g, target_texture, width, height)) {
        gpu::RenderPass rp = begin_splash_pass(splash, encoder, kBootSplashPassLabel, target, gpu::LoadOp::Clear);
        gpu::set_pipeline(rp, g.copy_pipeline);
        gpu::set_bind_group(rp, 0, g.cached_backdrop_group);
        gpu::draw(rp, 3, 1);
        return rp;
    }
    gpu::RenderPassDescriptor& pass = splash_pass_descriptor(splash, kBootSplashPassLabel, target, gpu::LoadOp::Load);
    time_render_pass(splash.pass_timing, pass);
    copy_kept_backdrop_timed_from(encoder, g, target_texture, width, height, pass);
    if (pass.timestamp_writes) pass.timestamp_writes->beginning_of_pass_write_index.reset();
    return gpu::begin_render_pass(encoder, pass);
}

// The chrome over its own rectangles, until the account screens have taken over.
void draw_boot_chrome(BootSplashRenderer& splash, gpu::RenderPass& rp, uint32_t width, uint32_t height,
                      float transition) {
    if (transition >= 0.995f) return;
    BootSplashGpu& g = *splash.gpu;
    gpu::set_pipeline(rp, g.pipelines[2]);
    gpu::set_bind_group(rp, 0, g.bind_group);
    size_t count = 0;
    const std::array<SplashRect, 2> rects = boot_chrome_rects(width, height, splash.logo_aspect, count);
    // Apart, the logo's rectangle holds nothing of the band's and the band's nothing of the logo.
    const bool apart = count == 2 && g.chrome_halves[0] && g.chrome_halves[1];
    for (size_t i = 0; i < count; ++i) {
        if (rects[i].w == 0 || rects[i].h == 0) continue;
        if (apart) {
            gpu::set_pipeline(rp, g.chrome_halves[i]);
            gpu::set_bind_group(rp, 0, g.bind_group);
        }
        gpu::set_scissor_rect(rp, rects[i].x, rects[i].y, rects[i].w, rects[i].h);
        gpu::draw(rp, 3, 1);
    }
}

}  // namespace

bool boot_video_showing(const BootSplashRenderer& splash) { return splash.video && splash.video->last_shown != 0; }

void draw_boot_splash(BootSplashRenderer& splash, gpu::CommandEncoder& encoder, const gpu::Queue& queue,
                      gpu::TextureView target, gpu::Texture target_texture, uint32_t width, uint32_t height,
                      float progress, uint8_t stage, float opacity, float login_blend, float dt_seconds) {
    if (!splash.gpu) return;
    BootSplashGpu& g = *splash.gpu;
    const float master_alpha = std::clamp(finite_or(opacity, 1.0f), 0.0f, 1.0f);
    const float transition = std::clamp(finite_or(login_blend, 0.0f), 0.0f, 1.0f);

    // 1-2. The bar.
    splash.displayed_progress =
        smooth_boot_progress(splash.displayed_progress, progress, stage, splash.label_key.stage, dt_seconds);
    const int percent = boot_percent(splash.displayed_progress);

    // 3. The status label, composed only when its content changes.
    const BootLabelKey key{static_cast<uint8_t>(percent), stage, splash.status_version};
    if (key != splash.label_key) {
        splash.label_key = key;
        std::fill(splash.status_label_pixels.begin(), splash.status_label_pixels.end(), 0);
        splash.status_label = boot_status_line(splash.status_text, stage, percent);
        if (splash.font) {
            const std::u32string line = decode_utf8_lossy(splash.status_label);
            const std::string_view chosen =
                !splash.status_text.empty() ? std::string_view(splash.status_text) : kBootStageTexts[std::min<uint8_t>(stage, 7)];
            const size_t chosen_chars = decode_utf8_lossy(chosen).size();
            splash.bracket_x = compose_status_label(*splash.font, line, chosen_chars, splash.status_label_pixels);
            if (auto st = finish_label_texture(queue, g.status_label, splash.status_label_pixels, kStatusLabelWidth,
                                               kStatusLabelHeight);
                !st)
                log_write_failure(st.error());
        }
    }

    // 4. The version label, looked at again only when what it is made from changed: a steady frame
    // allocates nothing.
    if (!splash.version_label_composed || splash.version_label_installed != splash.installed_version ||
        splash.version_label_detail != splash.detail_text) {
        splash.version_label_composed = true;
        splash.version_label_installed = splash.installed_version;
        splash.version_label_detail = splash.detail_text;
        std::string version = boot_version_label(splash.installed_version, splash.detail_text);
        if (version != splash.version_label) {
            splash.version_label = std::move(version);
            std::fill(splash.version_label_pixels.begin(), splash.version_label_pixels.end(), 0);
            if (splash.font) {
                compose_version_label(*splash.font, decode_utf8_lossy(splash.version_label),
                                      splash.version_label_pixels);
                if (auto st = finish_label_texture(queue, g.version_label, splash.version_label_pixels,
                                                   kVersionLabelWidth, kVersionLabelHeight);
                    !st)
                    log_write_failure(st.error());
            }
        }
    }

    // 5. The video, or another attempt to start one.
    if (splash.video) {
        pump_splash_video(splash, queue, transition);
    } else {
        splash.video_retry_timer += std::clamp(finite_or(dt_seconds, 0.0f), 0.0f, kVideoRetryMaxStep);
        if (splash.video_retry_timer >= kVideoRetrySeconds) {
            splash.video_retry_timer = 0.0f;
            splash.video = start_boot_video(nullptr, splash.wallpaper_width, splash.wallpaper_height, false);
            if (splash.video) pump_splash_video(splash, queue, transition);
        }
    }

    // 6. The uniforms.
    BootUniforms u;
    const uint64_t now_ns = splash.clock.monotonic_ns ? splash.clock.monotonic_ns() : splash.created_ns;
    const uint64_t since = now_ns > splash.created_ns ? now_ns - splash.created_ns : 0;
    u.viewport_time_prog = {static_cast<float>(std::max(width, 1u)), static_cast<float>(std::max(height, 1u)),
                            static_cast<float>(since / 1'000'000'000ull) + static_cast<float>(since % 1'000'000'000ull) / 1e9f,
                            splash.displayed_progress};
    u.state_params = {master_alpha, splash.art_aspect, splash.bracket_x, splash.logo_aspect};
    u.auth_params = {transition, 0.0f, 0.0f, 0.0f};
    u.motes = boot_motes(u.viewport_time_prog[2]);
    splash.last_uniforms = u;
    if (auto st = gpu::queue_write_buffer(queue, g.uniforms, 0,
                                          std::span(reinterpret_cast<const uint8_t*>(&u), sizeof u));
        !st)
        log_write_failure(st.error());

    // 7-10. The pass: the backdrop, then the chrome until the account screens have taken over. At
    // the end of the transition, opaque, the backdrop kept from an earlier frame is put back.
    if (splash.keep_backdrop && master_alpha == 1.0f && transition == 1.0f && width > 0 && height > 0 &&
        g.copy_pipeline && fill_cached_backdrop(splash, encoder, width, height, false)) {
        if (takes_backdrop_copy(g, target_texture, width, height)) {
            copy_kept_backdrop(splash, encoder, target_texture, width, height);
            return;
        }
        gpu::RenderPass rp = begin_splash_pass(splash, encoder, kBootSplashPassLabel, target, gpu::LoadOp::Clear);
        gpu::set_pipeline(rp, g.copy_pipeline);
        gpu::set_bind_group(rp, 0, g.cached_backdrop_group);
        gpu::draw(rp, 3, 1);
        gpu::end_render_pass(rp);
        return;
    }
    // While the still wallpaper shows, opaque, before the transition blurs it, only the motes change
    // from frame to frame: the backdrop without them is kept, put back, and the whole backdrop drawn
    // again only over the boxes the motes can reach (opaque, so where boxes overlap each writes the
    // same value).
    const gpu::RenderPipeline sharp = g.sharp_backdrops[master_alpha < 0.999f ? 1 : 0];
    if (splash.keep_backdrop && g.mote_boxes && g.still_backdrop && sharp && g.sharp_inner_backdrops[0] &&
        master_alpha == 1.0f && transition <= 0.05f && !boot_video_showing(splash) && width > 0 && height > 0 &&
        g.copy_pipeline && fill_cached_backdrop(splash, encoder, width, height, true)) {
        gpu::RenderPass rp = begin_over_kept_backdrop(splash, encoder, target, target_texture, width, height);
        size_t count = 0;
        const std::array<SplashRect, 8> boxes = boot_mote_boxes(width, height, u.motes, count);
        gpu::set_pipeline(rp, sharp);
        gpu::set_bind_group(rp, 0, g.bind_group);
        for (size_t i = 0; i < count; ++i) {
            gpu::set_scissor_rect(rp, boxes[i].x, boxes[i].y, boxes[i].w, boxes[i].h);
            gpu::draw(rp, 3, 1);
        }
        draw_boot_chrome(splash, rp, width, height, transition);
        gpu::end_render_pass(rp);
        return;
    }
    const bool fading = master_alpha < 0.999f;
    gpu::RenderPass rp = begin_splash_pass(splash, encoder, kBootSplashPassLabel, target,
                                           fading ? gpu::LoadOp::Load : gpu::LoadOp::Clear);
    // No blur before the transition has passed a tenth (the shader's own threshold, with a margin).
    if (sharp && transition <= 0.05f && !fading && g.sharp_inner_backdrops[0]) {
        const auto& inner = g.sharp_inner_backdrops;
        draw_backdrop_regions(rp, width, height, {sharp, inner[0], inner[1], inner[2], inner[3]}, g.bind_group);
    } else {
        gpu::set_pipeline(rp, sharp && transition <= 0.05f ? sharp : g.pipelines[fading ? 1 : 0]);
        gpu::set_bind_group(rp, 0, g.bind_group);
        gpu::draw(rp, 3, 1);
    }
    draw_boot_chrome(splash, rp, width, height, transition);
    gpu::end_render_pass(rp);
}

void sync_boot_texts(BootSplashRenderer& splash, BootProgress& progress) {
    if (progress.status_version.load() != splash.status_version) {
        auto [version, text] = boot_status_text(progress);
        splash.status_version = version;
        splash.status_text = std::move(text);
    }
    if (progress.detail_version.load() != splash.detail_version) {
        auto [version, text] = boot_detail_text(progress);
        splash.detail_version = version;
        splash.detail_text = std::move(text);
    }
}

}  // namespace zo

#undef ZO_TRY
