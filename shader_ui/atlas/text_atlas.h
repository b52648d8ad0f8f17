// The UI texture atlas record: one 4096 x 8192 RGBA8 picture holding every icon, frame, logo,
// glyph and solid fill the UI draws, with its skyline packer state, named regions, fonts and glyph
// cache. Space is only ever added; nothing is freed while the program runs.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include <string_view>
#include <unordered_map>

#include "platform/memory_hints.h"

namespace zo {

inline constexpr uint32_t kAtlasWidth = 4096;
inline constexpr uint32_t kAtlasHeight = 8192;
inline constexpr uint32_t kAtlasRowBytes = kAtlasWidth * 4;
inline constexpr size_t kAtlasBytes = size_t{kAtlasRowBytes} * kAtlasHeight;
inline constexpr uint32_t kSkylineColumns = 1024;  // 4 texels each
inline constexpr std::string_view kAtlasTextureLabel = "Lumaskin_UiAtlas_4096x8192";
inline constexpr std::string_view kWhiteRegionKey = "white";
inline constexpr std::string_view kItemSlotNebulaKey = "ui:item_slot_nebula";

// A named part of the atlas: edges normalised by 4096 and 8192, and its size in texels.
struct AtlasRegion {
    float u0 = 0.0f;
    float v0 = 0.0f;
    float u1 = 0.0f;
    float v1 = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};
static_assert(sizeof(AtlasRegion) == 24);

// Rows of the pixel store written since the last upload: first .. end - 1.
struct DirtyRows {
    uint32_t first = 0;
    uint32_t end = 0;
    bool dirty = false;
};

// A block of texels written since the last upload.
struct AtlasRect {
    uint32_t x = 0;
    uint32_t y = 0;
    uint32_t width = 0;
    uint32_t height = 0;
};

// The zero-filled CPU store, allocated once (lazily zeroed pages) and never reallocated. It holds
// only what was written since the last upload: the upload gives its pages back to the system, and
// they read as zeros again (the GPU texture keeps the texels).
struct AtlasPixels {
    struct Free {
        void operator()(uint8_t* p) const { free_zeroed_pages(p, kAtlasBytes); }
    };
    std::unique_ptr<uint8_t, Free> bytes;

    uint8_t* data() { return bytes.get(); }
    const uint8_t* data() const { return bytes.get(); }
    size_t size() const { return bytes ? kAtlasBytes : 0; }
    bool empty() const { return !bytes; }
};

struct GlyphKey {
    uint32_t codepoint = 0;
    uint16_t px = 0;     // the quantised key size
    uint8_t style = 0;   // folded
    friend bool operator==(const GlyphKey&, const GlyphKey&) = default;
};

struct GlyphKeyHash {
    size_t operator()(const GlyphKey& k) const {
        uint64_t x = uint64_t{k.codepoint} | (uint64_t{k.px} << 32) | (uint64_t{k.style} << 48);
        x ^= x >> 33;
        x *= 0xff51afd7ed558ccdull;
        x ^= x >> 33;
        return static_cast<size_t>(x);
    }
};

struct GlyphEntry {
    std::array<float, 4> uv{};  // "white" for entries without bitmap
    float width = 0.0f;         // quad size in pixels
    float height = 0.0f;
    float x_offset = 0.0f;      // left edge from the pen
    float y_offset = 0.0f;      // bottom edge above the baseline
    float advance = 0.0f;
    std::array<float, 2> ink_centre{0.5f, 0.5f};  // from the quad's top-left corner
    bool has_bitmap = false;
};
static_assert(sizeof(GlyphEntry) == 48);

// A parsed outline face (one per style slot; slots share the font bytes, not the face).
struct UiFontFaceImpl;
struct UiFontFace {
    std::shared_ptr<UiFontFaceImpl> impl;
};

// Keys are stored ASCII lower-case; lookups by view need no copy.
struct AtlasKeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using AtlasRegionMap = std::unordered_map<std::string, AtlasRegion, AtlasKeyHash, std::equal_to<>>;

// The cached ASCII glyphs of one style slot and key size, copied out of the glyph map so that text
// layout reads them by index instead of hashing every character.
inline constexpr uint32_t kAsciiGlyphMinKeySize = 9;   // round(8.5 x 1.1)
inline constexpr uint32_t kAsciiGlyphKeySizes = 67;   // 9 .. 75
struct AsciiGlyphTable {
    std::array<GlyphEntry, 128> entries{};
    std::array<bool, 128> cached{};
};

// Kerning of ASCII pairs at one style and whole pixel size, filled as pairs are asked for: text
// layout asks for every consecutive pair, and the font's own lookup is far slower than a load.
inline constexpr int8_t kKernUnknown = 127;
inline constexpr uint32_t kKernMinSize = 7;
inline constexpr uint32_t kKernSizes = 58;  // 7 .. 64
struct AsciiKernTable {
    std::array<int8_t, 128 * 128> pairs;
    AsciiKernTable() { pairs.fill(kKernUnknown); }
};

// The Windows build also keeps a GDI font cache here for its glyph path; this platform has no GDI,
// so every style rasterises through the outline paths and the record has no such field.
struct TextAtlas {
    AtlasPixels pixels;
    std::array<uint32_t, kSkylineColumns> skyline{};
    std::map<uint8_t, UiFontFace> fonts;
    AtlasRegionMap regions;
    std::unordered_map<GlyphKey, GlyphEntry, GlyphKeyHash> glyphs;
    DirtyRows dirty_rows;
    std::vector<AtlasRect> dirty_rects;  // what the next upload writes, within dirty_rows
    std::vector<uint8_t> upload_scratch;  // one rect's texels, packed for its write
    bool pages_given_back = false;  // once true, the store no longer holds what it uploaded
    uint32_t guild_logo_keys = 0;  // "ui:glogo:" keys stored so far (capped)
    std::vector<AtlasRegion> guild_logo_free;  // crest regions released by the crest cache, reused first
    // By style slot and size; a cache only, so lookups through a const atlas may fill it.
    mutable std::array<std::array<std::unique_ptr<AsciiKernTable>, kKernSizes>, 6> ascii_kerning;
    std::array<std::array<std::unique_ptr<AsciiGlyphTable>, kAsciiGlyphKeySizes>, 6> ascii_glyphs;
};

}  // namespace zo
