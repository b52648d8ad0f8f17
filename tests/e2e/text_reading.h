// Reading a line of drawn text off a screenshot: the expected string is drawn on the CPU with the
// UI's own glyphs (the engine's text atlas and pen rules), then slid over the captured strip to the
// place where its coverage and the strip's brightness correlate best. A line counts as read when
// the whole run correlates and so does every glyph on its own, so one wrong digit or letter in a
// line of twenty fails it. The background under a run is taken to be even, as a chat row or the
// action bar is; text is lighter than it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/e2e_support.h"

namespace zo::e2e {

// Glyph styles and sizes as the UI draws them (style slots of the text atlas). A docked window on a
// screen lower than its layout is drawn at `scale`: its glyph quads shrink about the window's corner
// and the GPU samples the atlas bilinearly over them, so its text is read as drawn that way.
struct TextLook {
    uint8_t style = 0;  // 0 regular, 1 semibold
    float size = 12.0f;
    float scale = 1.0f;
};
inline constexpr TextLook kChatText{0, 12.0f};  // a chat row
inline constexpr TextLook kHudLevelText{1, 10.0f};  // the action bar's level line
inline constexpr TextLook kLootLabelText{1, 12.2f};  // a ground loot's label
// The Inventory's zen figure, in a docked window of the given scale.
inline constexpr TextLook inventory_zen_text(float scale) { return {1, 10.8f, scale}; }

struct InkMask {
    int width = 0, height = 0;
    std::vector<uint8_t> ink;  // 1 where there is ink, rows top to bottom
    bool at(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height && ink[size_t(y) * width + x]; }
};

// The string as the UI draws it: each pixel's coverage, ink where a glyph covers at least half a
// pixel, and the columns of each glyph that has ink (spaces have none).
struct ExpectedText {
    std::string text;
    InkMask mask;
    std::vector<float> coverage;  // 0..1, the mask's size
    std::vector<std::pair<int, int>> glyph_columns;  // [first, last) of each inked glyph
};
// With a scale other than 1, `phase` (each 0..1) is where the run's origin falls inside its first
// screen pixel, which the window's place decides: one rendering reads only a run drawn at that
// phase; read_text with the look tries them all.
ExpectedText render_expected_text(std::string_view text, TextLook look, float phase_x = 0.0f, float phase_y = 0.0f);

struct TextReading {
    bool read = false;
    double line_agreement = 0;   // correlation of coverage and brightness over the run and its margins
    double worst_glyph = 0;      // the same over the worst glyph's columns
    size_t worst_glyph_index = 0;
    int x = 0, y = 0;            // where the run's mask lies on the screen
    std::string describe() const;
};

// The agreement a reading needs: the whole run, and its worst glyph.
inline constexpr double kLineAgreement = 0.9;
inline constexpr double kGlyphAgreement = 0.9;

// Looks for the string anywhere in `area` of the shot. Blank columns `clear` px wide either side of
// the run must be blank on the screen too, so a line that goes on ("250 Zenith") does not read as
// its start.
TextReading read_text(const Rgb8Image& shot, Box area, const ExpectedText& expected, int clear = 4);
// A scaled look is tried at each of kScaledPhases x kScaledPhases origins; the best reading counts.
TextReading read_text(const Rgb8Image& shot, Box area, std::string_view text, TextLook look, int clear = 4);
inline constexpr int kScaledPhases = 8;

// For a reading that failed: `<stem>_crop.png` (the area as captured) and `<stem>_expected.png`
// (the expected mask, white ink on black) in `folder`.
Status save_text_miss(const std::filesystem::path& folder, std::string_view stem, const Rgb8Image& shot, Box area,
                      const ExpectedText& expected);

// The area of a shot as its own picture (parts outside the shot black).
Rgb8Image crop(const Rgb8Image& shot, Box area);

}  // namespace zo::e2e
