#include "zo_client/splash_paint.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "platform/embedded.h"
#include "platform/utf8.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb_image.h>
#pragma GCC diagnostic pop

ZO_DECLARE_EMBEDDED(zo_splash_backdrop)
ZO_DECLARE_EMBEDDED(zo_splash_font_regular)
ZO_DECLARE_EMBEDDED(zo_splash_font_bold)

namespace zo {
namespace {

constexpr int kStride = kSplashWidth * 4;

// Every channel ends the same way: nearest, halves away from zero, clamped to a byte.
inline uint8_t to_byte(float v) {
    if (!(v > 0.0f)) return 0;
    if (v >= 255.0f) return 255;
    return static_cast<uint8_t>(std::round(v));
}

inline float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
inline float frac(float v) { return v - std::trunc(v); }
inline float smoothstep(float x) { return x * x * (3.0f - 2.0f * x); }

struct Rgb {
    float r = 0, g = 0, b = 0;
};

inline void store(uint8_t* px, const Rgb& c) {
    px[0] = to_byte(c.b);
    px[1] = to_byte(c.g);
    px[2] = to_byte(c.r);
}

void blend_row_towards(std::span<uint8_t> frame, int y, float keep, Rgb target) {
    uint8_t* row = frame.data() + size_t(y) * kStride;
    const float take = 1.0f - keep;
    for (int x = 0; x < kSplashWidth; ++x) {
        uint8_t* px = row + x * 4;
        store(px, {keep * px[2] + take * target.r, keep * px[1] + take * target.g, keep * px[0] + take * target.b});
    }
}

// GDI's levels 0..64 mapped to blend alpha; the 0.88 power lifts thin strokes a little.
const std::array<float, 65>& level_alpha() {
    static const std::array<float, 65> table = [] {
        std::array<float, 65> t{};
        for (int l = 0; l < 65; ++l) t[size_t(l)] = std::pow(std::min(float(l) / 64.0f, 1.0f), 0.88f);
        return t;
    }();
    return table;
}

const GlyphRaster& cached_glyph(SplashFont& font, char32_t cp) {
    auto it = font.glyphs.find(cp);
    if (it != font.glyphs.end()) return it->second;
    return font.glyphs.emplace(cp, rasterize_glyph(font.face, cp)).first->second;
}

}  // namespace

std::span<const uint8_t> splash_backdrop_png() { return embedded_bytes(zo_splash_backdrop, zo_splash_backdrop_size); }
std::span<const uint8_t> splash_font_regular() {
    return embedded_bytes(zo_splash_font_regular, zo_splash_font_regular_size);
}
std::span<const uint8_t> splash_font_bold() { return embedded_bytes(zo_splash_font_bold, zo_splash_font_bold_size); }

Result<std::vector<uint8_t>> prepare_splash_background(std::span<const uint8_t> png) {
    if (png.empty() || png.size() > size_t(INT32_MAX)) return make_error("Backdrop image is empty or too large");
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &channels)) {
        const char* why = stbi_failure_reason();
        return make_error(std::string("Backdrop image cannot be decoded: ") + (why ? why : "unknown error"));
    }
    // Checked before decoding so a hostile header cannot ask for a huge allocation.
    if (w != kSplashWidth || h != kSplashHeight) {
        return make_error("Backdrop image is " + std::to_string(w) + "x" + std::to_string(h) + ", expected 640x360");
    }
    stbi_uc* rgba = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &channels, 4);
    if (!rgba) {
        const char* why = stbi_failure_reason();
        return make_error(std::string("Backdrop image cannot be decoded: ") + (why ? why : "unknown error"));
    }
    std::vector<uint8_t> frame(kSplashFrameBytes, 0);
    for (size_t i = 0; i < size_t(kSplashWidth) * kSplashHeight; ++i) {
        frame[i * 4 + 0] = rgba[i * 4 + 2];
        frame[i * 4 + 1] = rgba[i * 4 + 1];
        frame[i * 4 + 2] = rgba[i * 4 + 0];
        frame[i * 4 + 3] = 255;
    }
    stbi_image_free(rgba);
    splash_paint_background(frame);
    return frame;
}

Result<SplashFonts> add_splash_fonts() {
    auto set = add_embedded_fonts(splash_font_regular(), splash_font_bold());
    if (!set) return forward_error(set.error());
    SplashFonts fonts;
    fonts.set = std::move(*set);
    fonts.added = true;
    return fonts;
}

void remove_splash_fonts(SplashFonts& fonts) {
    if (fonts.added) remove_embedded_fonts(fonts.set);
    fonts.added = false;
}

Result<SplashFont> create_splash_font(const SplashFonts& fonts, int char_height_px, int weight) {
    auto face = create_glyph_face(fonts.set, kSplashFontFamily, char_height_px, weight);
    if (!face) return forward_error(face.error());
    SplashFont font;
    font.face = *face;
    return font;
}

void destroy_splash_font(SplashFont& font) {
    destroy_glyph_face(font.face);
    font.glyphs.clear();
}

void splash_blend_pixel(std::span<uint8_t> frame, int x, int y, uint32_t colour, float alpha) {
    if (y > kSplashHeight - 1 || y < 0 || x < 0 || x >= kSplashWidth || !(alpha > 0.002f)) return;
    const float a = std::min(alpha, 1.0f);
    const float keep = 1.0f - a;
    uint8_t* px = frame.data() + size_t(y) * kStride + size_t(x) * 4;
    const float r = float(colour & 0xFF), g = float((colour >> 8) & 0xFF), b = float((colour >> 16) & 0xFF);
    px[0] = to_byte(b * a + float(px[0]) * keep);
    px[1] = to_byte(g * a + float(px[1]) * keep);
    px[2] = to_byte(r * a + float(px[2]) * keep);
}

void splash_paint_background(std::span<uint8_t> frame) {
    // Footer band: darkest in its first rows, brightest after six, then slowly darker downwards.
    for (int y = 281; y < kSplashHeight; ++y) {
        const float k = float(y - 281);
        const float shade = 0.86f + 0.14f * std::min(k / 6.0f, 1.0f);
        const float base = -8.0f * k / 78.0f;
        const uint8_t r = to_byte((38.0f + base) * shade);
        const uint8_t g = to_byte((37.0f + base) * shade);
        const uint8_t b = to_byte((36.0f + base) * shade);
        uint8_t* row = frame.data() + size_t(y) * kStride;
        for (int x = 0; x < kSplashWidth; ++x) {
            row[x * 4 + 0] = b;
            row[x * 4 + 1] = g;
            row[x * 4 + 2] = r;
            row[x * 4 + 3] = 255;
        }
    }
    blend_row_towards(frame, 280, 0.22f, {132, 107, 72});
    blend_row_towards(frame, 0, 0.15f, {143, 117, 76});
    blend_row_towards(frame, 359, 0.08f, {88, 76, 61});
    for (int y = 1; y <= 358; ++y) {
        const uint32_t colour = y < 281 ? 0x4C758Fu : 0x3D4C58u;
        const float alpha = y < 281 ? 0.82f : 0.92f;
        splash_blend_pixel(frame, 0, y, colour, alpha);
        splash_blend_pixel(frame, 639, y, colour, alpha);
    }
}

void splash_paint_bar(std::span<uint8_t> frame, float progress, float t, const BarStyle& style) {
    const float p = clamp01(std::isnan(progress) ? 0.0f : progress);
    const float fill_end = 602.0f * p + 1.0f;
    const float fill_width = std::max(602.0f * p, 1.0f);
    const float shine_centre = 744.0f * frac(1.35f * t) - 70.0f;
    const bool filling = p > 0.002f;

    for (int r = 0; r < 8; ++r) {
        const int y = style.top_row + r;
        if (y < 0 || y >= kSplashHeight) continue;
        uint8_t* row = frame.data() + size_t(y) * kStride + 18 * 4;
        const float q = float(r) / 7.0f;
        const Rgb border{std::round(107.0f - 29.0f * q), std::round(87.0f - 24.0f * q), std::round(59.0f - 16.0f * q)};
        if (r == 0 || r == 7) {
            for (int i = 0; i < 604; ++i) store(row + i * 4, border);
            continue;
        }
        store(row, border);
        store(row + 603 * 4, border);

        const float sq = (q - 0.3f) / 0.22f;
        const float sheen = 28.0f * std::exp(-(sq * sq));
        const float v = 0.7f + 0.3f * std::min(float(r) / 3.0f, 1.0f);
        const float e = 0.78f + 0.22f * std::min(float(std::min(r, 7 - r)) / 2.2f, 1.0f);
        const Rgb track{(8.0f + 7.0f * q) * v, (7.0f + 6.0f * q) * v, (6.0f + 5.0f * q) * v};
        const Rgb tick{0.6f * track.r + 14.4f, 0.6f * track.g + 12.4f, 0.6f * track.b + 9.2f};

        for (int i = 1; i <= 602; ++i) {
            const float pos = float(i) / 604.0f;
            const float f = frac(10.0f * float(i) / 604.0f);
            const bool is_tick = pos > 0.04f && pos < 0.96f && std::min(f, 1.0f - f) < 0.008f;
            Rgb out = is_tick ? tick : track;
            const float d = (float(i) + 0.5f) - fill_end;
            if (filling && d < 0.55f) {
                const float c = d <= -0.55f ? 1.0f : clamp01(0.5f - d / 1.1f);
                const float u = clamp01(float(i - 1) / fill_width);
                Rgb fill;
                if (u < 0.65f) {
                    const float s = smoothstep(u / 0.65f);
                    fill = {138.0f + 52.0f * s, 108.0f + 44.0f * s, 67.0f + 16.0f * s};
                } else {
                    const float s = smoothstep((u - 0.65f) / 0.35f);
                    fill = {190.0f + 46.0f * s, 152.0f + 56.0f * s, 83.0f + 56.0f * s};
                }
                fill.r += sheen;
                fill.g += sheen;
                fill.b += sheen;
                if (style.shine) {
                    const float g = std::min(std::fabs(float(i) - shine_centre) / 46.0f, 1.0f);
                    const float h = 18.0f * (1.0f - g) * (1.0f - g);
                    fill.r += h;
                    fill.g += 0.88f * h;
                    fill.b += 0.55f * h;
                }
                fill.r *= e;
                fill.g *= e;
                fill.b *= e;
                if (style.highlight && d < 0.0f && d > -2.2f && p < 0.996f) {
                    const float w = 0.68f * (d + 2.2f) / 2.2f;
                    fill.r = (1.0f - w) * fill.r + w * 255.0f;
                    fill.g = (1.0f - w) * fill.g + w * 245.0f;
                    fill.b = (1.0f - w) * fill.b + w * 212.0f;
                }
                fill.r = std::clamp(fill.r, 0.0f, 255.0f);
                fill.g = std::clamp(fill.g, 0.0f, 255.0f);
                fill.b = std::clamp(fill.b, 0.0f, 255.0f);
                out = {out.r * (1.0f - c) + fill.r * c, out.g * (1.0f - c) + fill.g * c,
                       out.b * (1.0f - c) + fill.b * c};
            }
            store(row + i * 4, out);
        }
    }
}

int32_t splash_measure_text(SplashFont& font, std::string_view text) {
    int32_t width = 0;
    for (char32_t cp : utf8_code_points(text)) {
        if (cp > 0xFFFF) continue;
        const GlyphRaster& g = cached_glyph(font, cp);
        if (g.status == GlyphStatus::Failed) continue;
        width += g.cell_inc_x;
    }
    return width;
}

void splash_draw_text(SplashFont& font, std::span<uint8_t> frame, std::string_view text, int32_t pen_x,
                      int32_t baseline_y, uint32_t colour) {
    const auto& alpha_of = level_alpha();
    int64_t pen = pen_x;
    for (char32_t cp : utf8_code_points(text)) {
        if (cp > 0xFFFF) continue;
        const GlyphRaster& g = cached_glyph(font, cp);
        if (g.status == GlyphStatus::Failed) continue;
        if (g.status == GlyphStatus::Bitmap) {
            const int64_t left = pen + g.origin_x;
            const int64_t top = int64_t{baseline_y} - g.origin_y;
            for (uint32_t gy = 0; gy < g.height; ++gy) {
                const int64_t y = top + gy;
                if (y < 0 || y >= kSplashHeight) continue;
                const uint8_t* src = g.levels.data() + size_t(gy) * g.pitch;
                for (uint32_t gx = 0; gx < g.width; ++gx) {
                    const uint8_t level = src[gx];
                    if (level == 0) continue;
                    const int64_t x = left + gx;
                    if (x < 0 || x >= kSplashWidth) continue;
                    splash_blend_pixel(frame, int(x), int(y), colour, alpha_of[std::min<uint8_t>(level, 64)]);
                }
            }
        }
        pen += g.cell_inc_x;
    }
}

void splash_paint_frame(SplashCanvas& canvas, float progress, std::string_view status,
                        std::string_view percentage, float t) {
    if (!canvas.pixels || canvas.background.size() != kSplashFrameBytes) return;
    std::span<uint8_t> frame(canvas.pixels, kSplashFrameBytes);
    std::memcpy(frame.data(), canvas.background.data(), kSplashFrameBytes);
    splash_paint_bar(frame, progress, t, BarStyle{});
    const int32_t width = splash_measure_text(canvas.bold, percentage);
    splash_draw_text(canvas.bold, frame, percentage, 622 - width, 314, 0x5CB1DC);
    splash_draw_text(canvas.regular, frame, status, 18, 314, 0xDAE6EC);
    if (canvas.window) present_splash_window(*canvas.window);
}

}  // namespace zo

namespace zo {

Result<std::vector<uint8_t>> render_capture_frame() {
    auto background = prepare_splash_background(splash_backdrop_png());
    if (!background) return forward_error(background.error());
    std::vector<uint8_t> frame = std::move(*background);
    auto fonts = add_splash_fonts();
    if (!fonts) return forward_error(fonts.error());
    auto bold = create_splash_font(*fonts, kCaptureFontHeight, 700);
    auto regular = create_splash_font(*fonts, kCaptureFontHeight, 400);
    if (bold && regular) {
        // One row lower than live, without the moving shine and the leading-edge highlight.
        splash_paint_bar(frame, 0.58f, 0.0f, BarStyle{330, false, false});
        constexpr std::string_view kPercent = "58%";
        splash_draw_text(*bold, frame, kPercent, 622 - splash_measure_text(*bold, kPercent), 317, 0x5CB1DC);
        splash_draw_text(*regular, frame, kSplashLaunchingStatus, 18, 317, 0xDAE6EC);
    }
    Error error;
    const bool failed = !bold || !regular;
    if (!bold) error = bold.error();
    else if (!regular) error = regular.error();
    if (bold) destroy_splash_font(*bold);
    if (regular) destroy_splash_font(*regular);
    remove_splash_fonts(*fonts);
    if (failed) return forward_error(error);
    return frame;
}

}  // namespace zo
