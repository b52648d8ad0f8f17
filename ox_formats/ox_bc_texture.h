// Texture cache records: RGBA8 images and mip chains, and the OXBC container of BC7/BC5 blocks.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/result.h"

namespace zo {

inline constexpr const char* kDecodeTextureFailed = "Failed to decode native PNG texture";

// Largest side of a cached mip and of a decoded image. Cache files are user-writable, so their
// sizes are untrusted; anything larger is refused and the cache entry gets rebuilt.
inline constexpr uint32_t kOxBcMaxSide = 16384;
// Decoded images are also capped in pixel count (256 MiB of RGBA8) against image bombs.
inline constexpr uint64_t kMaxDecodedPixels = uint64_t{1} << 26;

struct RgbaImage {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels;  // width x height x 4, rows top to bottom, R G B A
};

struct RgbaMipChain {
    std::vector<RgbaImage> levels;  // full image first, down to 1 x 1
    uint32_t width = 0;
    uint32_t height = 0;
};

struct OxBcMip {
    std::vector<uint8_t> data;  // 16 bytes a 4 x 4 block, block rows top to bottom
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t padded_width = 0;
    uint32_t padded_height = 0;
    uint32_t row_bytes = 0;
    uint32_t block_rows = 0;
};

enum OxBcFormat : uint8_t {
    kOxBcBc7Srgb = 0,
    kOxBcBc7Linear = 1,
    kOxBcBc5 = 2,
};

struct OxBcTexture {
    std::vector<OxBcMip> mips;  // largest first
    uint32_t width = 0;
    uint32_t height = 0;
    uint8_t format = 0;
};

// Container bytes; the buffer is sized once up front.
std::vector<uint8_t> write_ox_bc(const OxBcTexture& texture);

// None for any defect. Beyond the container's own structure, a mip larger than kOxBcMaxSide on a
// side, whose data length is not row_bytes x block_rows, or whose data is too short for its
// blocks is refused.
std::optional<OxBcTexture> read_ox_bc(std::span<const uint8_t> bytes);

// Drops the largest mips until the first is at most `max_size` (at least 4) on both sides, never
// leaving a first mip that is not block-aligned.
void ox_bc_trim_mips(OxBcTexture& texture, uint32_t max_size);

// True when every geometry field agrees with the mip's size and the data holds exactly its
// blocks: what a GPU upload needs.
bool ox_bc_mip_consistent(const OxBcMip& mip);

// Where an image file's bytes come from. A pack entry's bytes have passed the pack's keyed tag over
// every byte before they reach a decoder, so the PNG decoder leaves out its own per-chunk CRCs of the
// critical chunks for them; zlib's checks of the compressed stream, its Adler-32 of the image data
// and every check of the file's structure still apply.
enum class ImageBytes : uint8_t { Unchecked, Authenticated };

Result<RgbaImage> decode_image_rgba8(std::span<const uint8_t> bytes, bool cutout,
                                     ImageBytes source = ImageBytes::Unchecked);
Result<RgbaImage> decode_texture_rgba8(std::span<const uint8_t> bytes);

// Takes `image` over as level 0. Needs pixels of exactly max(w,1) x max(h,1) x 4 bytes.
RgbaMipChain build_rgba_mip_chain(RgbaImage image, bool cutout);
Result<RgbaMipChain> decode_texture_with_mips(std::span<const uint8_t> bytes, bool cutout);

}  // namespace zo
