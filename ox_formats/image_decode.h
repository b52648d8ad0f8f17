// Image files to RGBA8: PNG, JPEG, WebP, GIF, TIFF and BMP, each recognised by its signature and
// decoded by the maintained system library for that format.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "ox_formats/ox_bc_texture.h"
#include "platform/result.h"

namespace zo {

// Image files come from packs and user folders: untrusted. The size the header declares is
// checked against `max_side` (at most kOxBcMaxSide) and kMaxDecodedPixels before any pixel is
// allocated. Errors are the decoder's own text (no lead-in of ours). A GIF gives its first frame,
// a TIFF its first page; rows top to bottom, straight (not premultiplied) alpha.
Result<RgbaImage> decode_image_pixels(std::span<const uint8_t> bytes, uint32_t max_side = kOxBcMaxSide,
                                      ImageBytes source = ImageBytes::Unchecked);

// The format a file's signature names (never guessed from anything else).
enum class ImageFileKind : uint8_t { Unknown, Png, Jpeg, WebP, Gif, Tiff, Bmp };
ImageFileKind image_file_kind(std::span<const uint8_t> bytes);

// The frames of a GIF in order, each composed on the full canvas and handed to `frame` with its
// delay in hundredths of a second; decoding stops after `max_frames`, or at the first error the
// sink returns. `opened` is false when the file itself could not be opened (its header).
using GifFrameSink = std::function<Status(const RgbaImage& canvas, uint32_t delay_centiseconds)>;
Status decode_gif_frames(std::span<const uint8_t> bytes, uint32_t max_side, size_t max_frames, const GifFrameSink& frame,
                         bool& opened);

// An 8-bit RGBA PNG file by libpng with its default compression and filtering.
Result<std::vector<uint8_t>> encode_png_rgba(const RgbaImage& image);

}  // namespace zo
