// Texture formats of the GPU layer. Only the kinds the surface and render targets use so far;
// the ASTC kind carries its block size and channel type.
#pragma once

#include <cstdint>

namespace zo::gpu {

enum class TextureFormatKind : uint8_t {
    Undefined,
    Rgba8Unorm,
    Rgba8UnormSrgb,
    Bgra8Unorm,
    Bgra8UnormSrgb,
    Rgb10a2Unorm,
    Rgba16Float,
    Depth32Float,
    Astc,
};

enum class AstcBlock : uint8_t { B4x4, B5x4, B5x5, B6x5, B6x6, B8x5, B8x6, B8x8, B10x5, B10x6, B10x8, B10x10, B12x10, B12x12 };
enum class AstcChannel : uint8_t { Unorm, UnormSrgb, Hdr };

struct TextureFormat {
    TextureFormatKind kind = TextureFormatKind::Undefined;
    AstcBlock astc_block = AstcBlock::B4x4;        // meaningful for Astc only
    AstcChannel astc_channel = AstcChannel::Unorm;  // meaningful for Astc only
};

// The ASTC parameters count only for the ASTC kind, so stray values elsewhere never make two
// formats differ.
inline bool operator==(const TextureFormat& a, const TextureFormat& b) {
    if (a.kind != b.kind) return false;
    if (a.kind != TextureFormatKind::Astc) return true;
    return a.astc_block == b.astc_block && a.astc_channel == b.astc_channel;
}

}  // namespace zo::gpu
