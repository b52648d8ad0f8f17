// Glyph coverage bitmaps from in-memory TrueType fonts, in the form GDI's GetGlyphOutlineW gives
// them with GGO_GRAY8_BITMAP: levels 0..64, rows padded to 4 bytes, origin relative to the pen on
// the baseline (y up), integer cell advance. Windows uses GDI itself; Linux uses FreeType.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace zo {

// The embedded font files, made known to the process (AddFontMemResourceEx on Windows).
struct EmbeddedFontSet {
    std::vector<void*> handles;       // Windows font resource handles
    std::span<const uint8_t> regular;  // font file bytes (must outlive the set)
    std::span<const uint8_t> bold;
    void* library = nullptr;  // FreeType library on Linux
};

Result<EmbeddedFontSet> add_embedded_fonts(std::span<const uint8_t> regular, std::span<const uint8_t> bold);
void remove_embedded_fonts(EmbeddedFontSet& fonts);

// One face at one size: a GDI font selected into its own memory context, or a FreeType face.
struct GlyphFace {
    void* font = nullptr;
    void* context = nullptr;
};

// char_height_px is the em height (CreateFontW's negative height); weight 700 picks the bold face.
Result<GlyphFace> create_glyph_face(const EmbeddedFontSet& fonts, std::string_view family, int char_height_px,
                                    int weight);
void destroy_glyph_face(GlyphFace& face);

enum class GlyphStatus : uint8_t {
    Failed,        // the size query failed: skip the character, no advance
    Empty,         // nothing to draw (a space): advance only
    Bitmap,        // levels hold the coverage bitmap
    BitmapFailed,  // the size was known but fetching the bitmap failed: advance only
};

struct GlyphRaster {
    GlyphStatus status = GlyphStatus::Failed;
    int32_t cell_inc_x = 0;  // pen advance in pixels
    int32_t origin_x = 0;    // bitmap's left edge relative to the pen
    int32_t origin_y = 0;    // bitmap's top edge above the baseline
    uint32_t width = 0;      // black box
    uint32_t height = 0;
    uint32_t pitch = 0;  // bytes a row, a multiple of 4
    std::vector<uint8_t> levels;  // pitch * height coverage levels 0..64
};

// `code_point` must be at most U+FFFF (GDI takes one UTF-16 unit).
GlyphRaster rasterize_glyph(const GlyphFace& face, char32_t code_point);

// The cell advance alone (GGO_METRICS); none when the query fails.
bool glyph_cell_advance(const GlyphFace& face, char32_t code_point, int32_t& advance);

}  // namespace zo
