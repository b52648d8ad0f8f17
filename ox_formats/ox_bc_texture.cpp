// OXBC container, image decoding to RGBA8 with the cut-out colour fill, and the RGBA8 mip chain.
#include "ox_formats/ox_bc_texture.h"

#include "ox_formats/image_decode.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace zo {
namespace {

constexpr uint8_t kOxBcMagic[4] = {'O', 'X', 'B', 'C'};
constexpr uint8_t kOxBcVersion = 1;
constexpr size_t kHeaderBytes = 16;
constexpr size_t kMipRecordBytes = 28;
constexpr size_t kMaxMips = 16;

void put_u32(uint8_t* out, uint32_t v) {
    out[0] = static_cast<uint8_t>(v);
    out[1] = static_cast<uint8_t>(v >> 8);
    out[2] = static_cast<uint8_t>(v >> 16);
    out[3] = static_cast<uint8_t>(v >> 24);
}

uint32_t get_u32(const uint8_t* in) {
    return uint32_t{in[0]} | uint32_t{in[1]} << 8 | uint32_t{in[2]} << 16 | uint32_t{in[3]} << 24;
}

Error decode_error(std::string cause) {
    return Error{kDecodeTextureFailed, {std::move(cause)}, 0};
}

// Pixels of alpha <= 24 take the mean colour of their opaque-enough 3 x 3 neighbours, so that
// filtering and mips do not pull the colour of invisible texels into the edges of cut-outs.
void fill_cutout_colours(RgbaImage& image) {
    const uint32_t w = image.width, h = image.height;
    const std::vector<uint8_t> snap = image.pixels;
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
            const size_t at = (size_t{y} * w + x) * 4;
            if (snap[at + 3] > 24) continue;
            uint32_t sum[3] = {0, 0, 0}, count = 0;
            const uint32_t y0 = y > 0 ? y - 1 : 0, y1 = std::min(y + 1, h - 1);
            const uint32_t x0 = x > 0 ? x - 1 : 0, x1 = std::min(x + 1, w - 1);
            for (uint32_t ny = y0; ny <= y1; ++ny) {
                for (uint32_t nx = x0; nx <= x1; ++nx) {
                    const uint8_t* p = &snap[(size_t{ny} * w + nx) * 4];
                    if (p[3] < 33) continue;
                    sum[0] += p[0];
                    sum[1] += p[1];
                    sum[2] += p[2];
                    ++count;
                }
            }
            if (count == 0) continue;
            for (int c = 0; c < 3; ++c) image.pixels[at + c] = static_cast<uint8_t>(sum[c] / count);
        }
    }
}

uint8_t store_channel(float v) {
    const float r = v + 0.5f;
    if (!(r > 0.0f)) return 0;
    if (r >= 255.0f) return 255;
    return static_cast<uint8_t>(r);
}

RgbaImage downsample(const RgbaImage& src, bool cutout) {
    const uint32_t sw = src.width, sh = src.height;
    RgbaImage dst;
    dst.width = std::max(sw / 2, 1u);
    dst.height = std::max(sh / 2, 1u);
    dst.pixels.resize(size_t{dst.width} * dst.height * 4);
    constexpr float kInv255 = 1.0f / 255.0f;
    const uint8_t* in = src.pixels.data();
    uint8_t* out = dst.pixels.data();
    for (uint32_t y = 0; y < dst.height; ++y) {
        const uint8_t* row0 = in + size_t{std::min(2 * y, sh - 1)} * sw * 4;
        const uint8_t* row1 = in + size_t{std::min(2 * y + 1, sh - 1)} * sw * 4;
        uint8_t* o = out + size_t{y} * dst.width * 4;
        for (uint32_t x = 0; x < dst.width; ++x, o += 4) {
            const size_t xa = size_t{std::min(2 * x, sw - 1)} * 4, xb = size_t{std::min(2 * x + 1, sw - 1)} * 4;
            const uint8_t *p0 = row0 + xa, *p1 = row0 + xb, *p2 = row1 + xa, *p3 = row1 + xb;
            const float a0 = static_cast<float>(p0[3]) * kInv255, a1 = static_cast<float>(p1[3]) * kInv255;
            const float a2 = static_cast<float>(p2[3]) * kInv255, a3 = static_cast<float>(p3[3]) * kInv255;
            // Colour is weighted by alpha so that invisible texels do not bleed into visible ones;
            // the floor keeps fully transparent groups at an equal-weight average.
            const float w0 = std::max(a0, 0.001f), w1 = std::max(a1, 0.001f);
            const float w2 = std::max(a2, 0.001f), w3 = std::max(a3, 0.001f);
            const float inv = 1.0f / std::max(((w0 + w1) + w2) + w3, 0.0001f);
            for (int c = 0; c < 3; ++c) {
                const float sum = ((static_cast<float>(p0[c]) * w0 + static_cast<float>(p1[c]) * w1) +
                                   static_cast<float>(p2[c]) * w2) +
                                  static_cast<float>(p3[c]) * w3;
                o[c] = store_channel(sum * inv);
            }
            const float avg = (((a0 + a1) + a2) + a3) * 0.25f;
            float alpha = avg;
            if (cutout) {
                // Lean towards the most opaque texel so thin cut-outs survive the smaller levels.
                const float m = std::max(std::max(std::max(0.0f, a0), std::max(a1, a2)), a3);
                alpha = (m * 0.28f + avg * 0.72f) * 1.06f;
            }
            o[3] = store_channel(alpha * 255.0f);
        }
    }
    return dst;
}

}  // namespace

std::vector<uint8_t> write_ox_bc(const OxBcTexture& texture) {
    size_t total = kHeaderBytes;
    for (const auto& mip : texture.mips) total += kMipRecordBytes + mip.data.size();
    std::vector<uint8_t> out(total);
    uint8_t* p = out.data();
    std::memcpy(p, kOxBcMagic, 4);
    p[4] = kOxBcVersion;
    p[5] = texture.format;
    const auto count = static_cast<uint16_t>(texture.mips.size());
    p[6] = static_cast<uint8_t>(count);
    p[7] = static_cast<uint8_t>(count >> 8);
    put_u32(p + 8, texture.width);
    put_u32(p + 12, texture.height);
    p += kHeaderBytes;
    for (const auto& mip : texture.mips) {
        put_u32(p + 0, mip.width);
        put_u32(p + 4, mip.height);
        put_u32(p + 8, mip.padded_width);
        put_u32(p + 12, mip.padded_height);
        put_u32(p + 16, mip.row_bytes);
        put_u32(p + 20, mip.block_rows);
        put_u32(p + 24, static_cast<uint32_t>(mip.data.size()));
        p += kMipRecordBytes;
        if (!mip.data.empty()) std::memcpy(p, mip.data.data(), mip.data.size());
        p += mip.data.size();
    }
    return out;
}

std::optional<OxBcTexture> read_ox_bc(std::span<const uint8_t> bytes) {
    if (bytes.size() < kHeaderBytes) return std::nullopt;
    if (std::memcmp(bytes.data(), kOxBcMagic, 4) != 0) return std::nullopt;
    if (bytes[4] != kOxBcVersion || bytes[5] > kOxBcBc5) return std::nullopt;
    const uint16_t count = static_cast<uint16_t>(bytes[6] | bytes[7] << 8);
    if (count < 1 || count > kMaxMips) return std::nullopt;

    OxBcTexture texture;
    texture.format = bytes[5];
    texture.width = get_u32(&bytes[8]);
    texture.height = get_u32(&bytes[12]);
    texture.mips.reserve(count);
    size_t pos = kHeaderBytes;
    for (uint16_t i = 0; i < count; ++i) {
        if (bytes.size() - pos < kMipRecordBytes) return std::nullopt;
        const uint8_t* r = &bytes[pos];
        OxBcMip mip;
        mip.width = get_u32(r + 0);
        mip.height = get_u32(r + 4);
        mip.padded_width = get_u32(r + 8);
        mip.padded_height = get_u32(r + 12);
        mip.row_bytes = get_u32(r + 16);
        mip.block_rows = get_u32(r + 20);
        const uint32_t n = get_u32(r + 24);
        pos += kMipRecordBytes;
        if (bytes.size() - pos < n) return std::nullopt;
        if (mip.width > kOxBcMaxSide || mip.height > kOxBcMaxSide) return std::nullopt;
        if (uint64_t{mip.row_bytes} * mip.block_rows != n) return std::nullopt;
        // The data must hold the level's blocks, so a decode never allocates more than a few
        // times what the file itself carries.
        const uint64_t blocks = uint64_t{(std::max(mip.width, 1u) + 3) / 4} * ((std::max(mip.height, 1u) + 3) / 4);
        if (uint64_t{n} < blocks * 16) return std::nullopt;
        mip.data.assign(bytes.begin() + static_cast<std::ptrdiff_t>(pos),
                        bytes.begin() + static_cast<std::ptrdiff_t>(pos + n));
        pos += n;
        texture.mips.push_back(std::move(mip));
    }
    if (pos != bytes.size()) return std::nullopt;
    return texture;
}

void ox_bc_trim_mips(OxBcTexture& texture, uint32_t max_size) {
    const uint32_t target = std::max(max_size, 4u);
    if (texture.width <= target && texture.height <= target) return;
    for (;;) {
        if (texture.mips.size() < 2) return;
        const OxBcMip& next = texture.mips[1];
        const bool aligned = next.width >= 4 && next.height >= 4 && next.width % 4 == 0 && next.height % 4 == 0;
        if (!aligned) return;
        texture.mips.erase(texture.mips.begin());
        texture.width = texture.mips.front().width;
        texture.height = texture.mips.front().height;
        if (texture.width <= target && texture.height <= target) return;
    }
}

bool ox_bc_mip_consistent(const OxBcMip& mip) {
    if (mip.width < 1 || mip.height < 1 || mip.width > kOxBcMaxSide || mip.height > kOxBcMaxSide) return false;
    const uint32_t bx = (mip.width + 3) / 4, by = (mip.height + 3) / 4;
    return mip.padded_width == 4 * bx && mip.padded_height == 4 * by && mip.row_bytes == 16 * bx &&
           mip.block_rows == by && mip.data.size() == uint64_t{mip.row_bytes} * mip.block_rows;
}

Result<RgbaImage> decode_image_rgba8(std::span<const uint8_t> bytes, bool cutout, ImageBytes source) {
    auto decoded = decode_image_pixels(bytes, kOxBcMaxSide, source);
    if (!decoded) return forward_error(decode_error(error_text(decoded.error())));
    RgbaImage image = std::move(*decoded);
    if (cutout && image.width >= 2 && image.height >= 2) {
        bool any_clear = false;
        for (size_t i = 3; i < image.pixels.size(); i += 4) {
            if (image.pixels[i] <= 15) {
                any_clear = true;
                break;
            }
        }
        if (any_clear) fill_cutout_colours(image);
    }
    return image;
}

Result<RgbaImage> decode_texture_rgba8(std::span<const uint8_t> bytes) { return decode_image_rgba8(bytes, true); }

RgbaMipChain build_rgba_mip_chain(RgbaImage image, bool cutout) {
    RgbaMipChain chain;
    image.width = std::max(image.width, 1u);
    image.height = std::max(image.height, 1u);
    // Callers always pass whole images; a short buffer is padded rather than read past.
    image.pixels.resize(size_t{image.width} * image.height * 4);
    chain.width = image.width;
    chain.height = image.height;
    chain.levels.reserve(12);
    chain.levels.push_back(std::move(image));
    while (chain.levels.back().width > 1 || chain.levels.back().height > 1) {
        RgbaImage next = downsample(chain.levels.back(), cutout);
        chain.levels.push_back(std::move(next));
    }
    return chain;
}

Result<RgbaMipChain> decode_texture_with_mips(std::span<const uint8_t> bytes, bool cutout) {
    auto image = decode_image_rgba8(bytes, cutout);
    if (!image) return forward_error(std::move(image.error()));
    return build_rgba_mip_chain(std::move(*image), cutout);
}

}  // namespace zo
