// Images from the asset packs (cursors) and the program's own images, decoded to 8-bit RGBA by
// their signature: PNG, JPEG, GIF, WebP, TIFF or BMP.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "ox_formats/ox_bc_texture.h"
#include "vfs_pack/pack_set.h"

namespace zo {

// Pack images are untrusted: a larger side is refused from the header, before any pixel is
// allocated.
inline constexpr uint32_t kMaxPackImageSide = 1024;

// Nothing on any failure, and for images over `max_side` on a side.
std::optional<RgbaImage> decode_rgba_capped(std::span<const uint8_t> bytes, uint32_t max_side);
// Nothing when the asset is absent, unreadable or undecodable; nothing is reported.
std::optional<RgbaImage> read_pack_image_rgba(const PackSet& packs, std::string_view path);

}  // namespace zo
