// Image files to RGBA8: PNG, JPEG, WebP, GIF, TIFF and BMP, each recognised by its signature and
// decoded by the maintained system library for that format.
#pragma once

#include <cstdint>
#include <span>

#include "ox_formats/ox_bc_texture.h"
#include "platform/result.h"

namespace zo {

// Image files come from packs and user folders: untrusted. The size the header declares is
// checked against `max_side` (at most kOxBcMaxSide) and kMaxDecodedPixels before any pixel is
// allocated. Errors are the decoder's own text (no lead-in of ours). A GIF gives its first frame,
// a TIFF its first page; rows top to bottom, straight (not premultiplied) alpha.
Result<RgbaImage> decode_image_pixels(std::span<const uint8_t> bytes, uint32_t max_side = kOxBcMaxSide);

}  // namespace zo
