// The splash frame painted in software: 640x360 BGRA pixels, the prepared background, the
// animated progress bar and glyph text blended from coverage bitmaps.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/glyph_raster.h"
#include "platform/result.h"
#include "platform/splash_window.h"

namespace zo {

inline constexpr int kSplashWidth = 640;
inline constexpr int kSplashHeight = 360;
inline constexpr size_t kSplashFrameBytes = size_t{kSplashWidth} * kSplashHeight * 4;  // 921,600

// The embedded display family (its face name for the font mapper).
inline constexpr std::string_view kSplashFontFamily = "DejaVu Sans";
inline constexpr int kSplashFontHeight = 14;
inline constexpr int kCaptureFontHeight = 12;

// The status line until a realm probe has failed, and the capture frame's status line.
inline constexpr std::string_view kSplashLaunchingStatus = "Launching VardoZo...";

// A face with its glyphs rasterised once: a frame draws the same few characters 60 times a second.
struct SplashFont {
    GlyphFace face;
    std::unordered_map<char32_t, GlyphRaster> glyphs;
};

struct SplashFonts {
    EmbeddedFontSet set;
    bool added = false;
};

struct SplashCanvas {
    uint8_t* pixels = nullptr;  // the window's pixel memory; absent when it could not be made
    std::vector<uint8_t> background;
    SplashFont bold;
    SplashFont regular;
    SplashWindow* window = nullptr;  // where frames are presented; none paints only
};

struct BarStyle {
    int top_row = 329;
    bool shine = true;
    bool highlight = true;
};

// Embedded assets.
std::span<const uint8_t> splash_backdrop_png();
std::span<const uint8_t> splash_font_regular();
std::span<const uint8_t> splash_font_bold();

// Decodes a 640x360 backdrop into a BGRA frame (alpha 255) and paints the footer and edges over it.
Result<std::vector<uint8_t>> prepare_splash_background(std::span<const uint8_t> png);

Result<SplashFonts> add_splash_fonts();
void remove_splash_fonts(SplashFonts& fonts);
Result<SplashFont> create_splash_font(const SplashFonts& fonts, int char_height_px, int weight);
void destroy_splash_font(SplashFont& font);

void splash_blend_pixel(std::span<uint8_t> frame, int x, int y, uint32_t colour, float alpha);
void splash_paint_background(std::span<uint8_t> frame);
void splash_paint_bar(std::span<uint8_t> frame, float progress, float t, const BarStyle& style);

// Sum of the cell advances; characters above U+FFFF and failed queries add nothing.
int32_t splash_measure_text(SplashFont& font, std::string_view text);
void splash_draw_text(SplashFont& font, std::span<uint8_t> frame, std::string_view text, int32_t pen_x,
                      int32_t baseline_y, uint32_t colour);

void splash_paint_frame(SplashCanvas& canvas, float progress, std::string_view status,
                        std::string_view percentage, float t);

// The static frame of the capture option, at progress 0.58.
Result<std::vector<uint8_t>> render_capture_frame();

}  // namespace zo
