// Texture formats of the GPU layer. A format is a kind plus, for ASTC, its block size and channel
// type; `TextureFormat::Rgba8Unorm` and the like name the plain ones.
#pragma once

#include <cstdint>

namespace zo::gpu {

enum class TextureFormatKind : uint8_t {
    Undefined,
    R8Unorm,
    Rg8Unorm,
    Rgba8Unorm,
    Rgba8UnormSrgb,
    Bgra8Unorm,
    Bgra8UnormSrgb,
    R16Float,
    Rg16Float,
    Rgba16Float,
    R32Float,
    Rg32Float,
    Rgba32Float,
    R32Uint,
    Rgb10a2Unorm,
    Depth32Float,
    Bc1RgbaUnorm,
    Bc1RgbaUnormSrgb,
    Bc3RgbaUnorm,
    Bc3RgbaUnormSrgb,
    Bc4RUnorm,
    Bc5RgUnorm,
    Bc7RgbaUnorm,
    Bc7RgbaUnormSrgb,
    Astc,
};

enum class AstcBlock : uint8_t { B4x4, B5x4, B5x5, B6x5, B6x6, B8x5, B8x6, B8x8, B10x5, B10x6, B10x8, B10x10, B12x10, B12x12 };
enum class AstcChannel : uint8_t { Unorm, UnormSrgb, Hdr };

struct TextureFormat {
    TextureFormatKind kind = TextureFormatKind::Undefined;
    AstcBlock astc_block = AstcBlock::B4x4;        // meaningful for Astc only
    AstcChannel astc_channel = AstcChannel::Unorm;  // meaningful for Astc only

    static const TextureFormat Undefined, R8Unorm, Rg8Unorm, Rgba8Unorm, Rgba8UnormSrgb, Bgra8Unorm, Bgra8UnormSrgb,
        R16Float, Rg16Float, Rgba16Float, R32Float, Rg32Float, Rgba32Float, R32Uint, Rgb10a2Unorm, Depth32Float,
        Bc1RgbaUnorm, Bc1RgbaUnormSrgb, Bc3RgbaUnorm, Bc3RgbaUnormSrgb, Bc4RUnorm, Bc5RgUnorm, Bc7RgbaUnorm,
        Bc7RgbaUnormSrgb;
};

#define ZO_GPU_FORMAT(name) inline constexpr TextureFormat TextureFormat::name{TextureFormatKind::name};
ZO_GPU_FORMAT(Undefined)
ZO_GPU_FORMAT(R8Unorm)
ZO_GPU_FORMAT(Rg8Unorm)
ZO_GPU_FORMAT(Rgba8Unorm)
ZO_GPU_FORMAT(Rgba8UnormSrgb)
ZO_GPU_FORMAT(Bgra8Unorm)
ZO_GPU_FORMAT(Bgra8UnormSrgb)
ZO_GPU_FORMAT(R16Float)
ZO_GPU_FORMAT(Rg16Float)
ZO_GPU_FORMAT(Rgba16Float)
ZO_GPU_FORMAT(R32Float)
ZO_GPU_FORMAT(Rg32Float)
ZO_GPU_FORMAT(Rgba32Float)
ZO_GPU_FORMAT(R32Uint)
ZO_GPU_FORMAT(Rgb10a2Unorm)
ZO_GPU_FORMAT(Depth32Float)
ZO_GPU_FORMAT(Bc1RgbaUnorm)
ZO_GPU_FORMAT(Bc1RgbaUnormSrgb)
ZO_GPU_FORMAT(Bc3RgbaUnorm)
ZO_GPU_FORMAT(Bc3RgbaUnormSrgb)
ZO_GPU_FORMAT(Bc4RUnorm)
ZO_GPU_FORMAT(Bc5RgUnorm)
ZO_GPU_FORMAT(Bc7RgbaUnorm)
ZO_GPU_FORMAT(Bc7RgbaUnormSrgb)
#undef ZO_GPU_FORMAT

// The ASTC parameters count only for the ASTC kind, so stray values elsewhere never make two
// formats differ.
inline constexpr bool operator==(const TextureFormat& a, const TextureFormat& b) {
    if (a.kind != b.kind) return false;
    if (a.kind != TextureFormatKind::Astc) return true;
    return a.astc_block == b.astc_block && a.astc_channel == b.astc_channel;
}

}  // namespace zo::gpu
