// Guild emblems: any RGBA picture scaled into a 96 x 96 transparent square with a Lanczos3 filter
// over premultiplied alpha, then unpremultiplied and bled so filtered edges have no dark fringe.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ox_formats/ox_bc_texture.h"

namespace zo {

inline constexpr uint32_t kGuildEmblemSize = 96;
// Larger sources are refused (a transparent square), as the image decoder refuses them.
inline constexpr uint64_t kGuildEmblemMaxSourcePixels = uint64_t{1} << 26;

// The 96 x 96 emblem. A source whose pixel buffer is shorter than width x height x 4, or larger than
// the cap, gives a fully transparent square.
RgbaImage guild_logo_rasterize(const RgbaImage& image);

// Lanczos3 resize of an RGBA image whose colours are already premultiplied (exposed for tests and
// the benchmark); the filter widens with the scale when shrinking.
RgbaImage resize_lanczos3_rgba(const RgbaImage& image, uint32_t width, uint32_t height);

struct UiState;
// The guild editor's 64 emblem cells as 64 bytes, row by row.
std::vector<uint8_t> guild_emblem_mark_bytes(const UiState& ui);
// Leaves crest mode and fills the editor with preset 0, 1 or 2 (any other number clears it).
void guild_emblem_apply_preset(UiState& ui, uint8_t preset);
// The local crest's first frame as the Base64 text of a PNG of 64, else 48, else 36 px, the first
// within the limit; empty when no crest is active or none fits.
inline constexpr size_t kGuildCrestTextLimit = 64000;
std::string guild_logo_encode_png(const UiState& ui);

}  // namespace zo
