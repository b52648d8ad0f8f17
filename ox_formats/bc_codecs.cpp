// BC7 encoder (single subset, modes 6 and 5), BC4/BC5 codec, and the CPU decode of cached blocks.
// Every float step is written out in a fixed order: cached files must come out bit-identical on
// every machine, so nothing here may be reassociated or fused.
#include "ox_formats/bc_codecs.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include <fmt/format.h>

namespace zo {
namespace {

constexpr uint8_t kWeights2[4] = {0, 21, 43, 64};
constexpr uint8_t kWeights3[8] = {0, 9, 18, 27, 37, 46, 55, 64};
constexpr uint8_t kWeights4[16] = {0, 4, 9, 13, 17, 21, 26, 30, 34, 38, 43, 47, 51, 55, 60, 64};

inline uint32_t interpolate(uint32_t e0, uint32_t e1, uint32_t w) { return ((64 - w) * e0 + w * e1 + 32) >> 6; }

inline uint8_t channel(uint32_t packed, int c) { return static_cast<uint8_t>(packed >> (8 * c)); }

inline float clamp255(float v) {
    if (!(v > 0.0f)) return 0.0f;
    return v < 255.0f ? v : 255.0f;
}

// std::round without the library call: truncation and the remainder are exact below 2^23, and
// larger floats are already whole. Identical results for every input, NaN included.
inline float round_half_away(float x) {
    if (!(std::fabs(x) < 8388608.0f)) return x;
    float t = static_cast<float>(static_cast<int32_t>(x));
    const float d = x - t;
    if (d >= 0.5f) t += 1.0f;
    if (d <= -0.5f) t -= 1.0f;
    return t;
}

// Rounds half away from zero into 0..127; NaN gives 0.
inline uint32_t round_q7(float x) {
    const float r = round_half_away(x);
    if (!(r > 0.0f)) return 0;
    if (r >= 127.0f) return 127;
    return static_cast<uint32_t>(r);
}

// Bits written least significant first into a 128-bit block.
struct BitWriter {
    uint64_t lo = 0, hi = 0;
    unsigned pos = 0;
    void put(uint64_t value, unsigned bits) {
        if (pos < 64) {
            lo |= value << pos;
            if (pos + bits > 64) hi |= value >> (64 - pos);
        } else {
            hi |= value << (pos - 64);
        }
        pos += bits;
    }
    BcBlock bytes() const {
        BcBlock out;
        for (int i = 0; i < 8; ++i) {
            out[i] = static_cast<uint8_t>(lo >> (8 * i));
            out[8 + i] = static_cast<uint8_t>(hi >> (8 * i));
        }
        return out;
    }
};

struct BitReader {
    uint64_t lo = 0, hi = 0;
    unsigned pos = 0;
    explicit BitReader(const uint8_t* b) {
        for (int i = 7; i >= 0; --i) {
            lo = lo << 8 | b[i];
            hi = hi << 8 | b[8 + i];
        }
    }
    uint32_t get(unsigned bits) {
        uint64_t v;
        if (pos >= 64) {
            v = hi >> (pos - 64);
        } else if (pos + bits <= 64) {
            v = lo >> pos;
        } else {
            v = (lo >> pos) | (hi << (64 - pos));
        }
        pos += bits;
        return static_cast<uint32_t>(v & ((uint64_t{1} << bits) - 1));
    }
};

// ---- BC7 encoder ----

BcBlock pack_mode5(const uint32_t q[2][3], const uint8_t alpha[2], const uint8_t* colour_idx,
                   const uint8_t* alpha_idx) {
    BitWriter w;
    w.put(0x20, 6);
    w.put(0, 2);  // rotation
    for (int c = 0; c < 3; ++c) {
        w.put(q[0][c], 7);
        w.put(q[1][c], 7);
    }
    w.put(alpha[0], 8);
    w.put(alpha[1], 8);
    for (int k = 0; k < 16; ++k) w.put(colour_idx[k], k == 0 ? 1 : 2);
    for (int k = 0; k < 16; ++k) w.put(alpha_idx[k], k == 0 ? 1 : 2);
    return w.bytes();
}

// Mode-5 trial: separate colour and alpha endpoints. Returns its error and fills `block`.
uint32_t try_mode5(const uint8_t* px, BcBlock& block) {
    uint32_t sum[3] = {0, 0, 0};
    float mn[3], mx[3];
    uint8_t amin = 255, amax = 0;
    for (int c = 0; c < 3; ++c) {
        mn[c] = 255.0f;
        mx[c] = 0.0f;
    }
    for (int k = 0; k < 16; ++k) {
        for (int c = 0; c < 3; ++c) {
            const float v = px[4 * k + c];
            sum[c] += px[4 * k + c];
            mn[c] = std::min(mn[c], v);
            mx[c] = std::max(mx[c], v);
        }
        amin = std::min(amin, px[4 * k + 3]);
        amax = std::max(amax, px[4 * k + 3]);
    }
    float mean[3], d[16][3];
    for (int c = 0; c < 3; ++c) mean[c] = static_cast<float>(sum[c]) * 0.0625f;
    for (int k = 0; k < 16; ++k)
        for (int c = 0; c < 3; ++c) d[k][c] = static_cast<float>(px[4 * k + c]) - mean[c];

    float a[3] = {mx[0] - mn[0], mx[1] - mn[1], mx[2] - mn[2]};
    for (int it = 0; it < 3; ++it) {
        float s[3] = {0.0f, 0.0f, 0.0f};
        for (int k = 0; k < 16; ++k) {
            const float dot = d[k][0] * a[0] + d[k][1] * a[1] + d[k][2] * a[2];
            for (int c = 0; c < 3; ++c) s[c] += dot * d[k][c];
        }
        const float len = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
        if (len > 0.00001f)
            for (int c = 0; c < 3; ++c) a[c] = s[c] / len;
    }
    float lo[3], hi[3];
    const float alen = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    if (alen > 0.00001f) {
        for (int c = 0; c < 3; ++c) a[c] = a[c] / alen;
        float tmin = 0.0f, tmax = 0.0f;
        for (int k = 0; k < 16; ++k) {
            const float t = d[k][0] * a[0] + d[k][1] * a[1] + d[k][2] * a[2];
            if (k == 0) {
                tmin = tmax = t;
            } else {
                tmin = std::min(tmin, t);
                tmax = std::max(tmax, t);
            }
        }
        for (int c = 0; c < 3; ++c) {
            lo[c] = clamp255(mean[c] + tmin * a[c]);
            hi[c] = clamp255(mean[c] + tmax * a[c]);
        }
    } else {
        for (int c = 0; c < 3; ++c) {
            lo[c] = mn[c];
            hi[c] = mx[c];
        }
    }

    uint32_t q[2][3];
    uint32_t e[2][3];
    for (int c = 0; c < 3; ++c) {
        q[0][c] = round_q7(lo[c] * 0.49803922f);
        q[1][c] = round_q7(hi[c] * 0.49803922f);
        for (int n = 0; n < 2; ++n) e[n][c] = (q[n][c] << 1) | (q[n][c] >> 6);
    }
    uint8_t alpha[2] = {amin, amax};
    int32_t pal[4][3], apal[4];
    for (int i = 0; i < 4; ++i) {
        for (int c = 0; c < 3; ++c) pal[i][c] = static_cast<int32_t>(interpolate(e[0][c], e[1][c], kWeights2[i]));
        apal[i] = static_cast<int32_t>(interpolate(amin, amax, kWeights2[i]));
    }
    uint8_t cidx[16], aidx[16];
    uint32_t err = 0;
    for (int k = 0; k < 16; ++k) {
        uint32_t best = UINT32_MAX, abest = UINT32_MAX;
        for (int i = 0; i < 4; ++i) {
            uint32_t ce = 0;
            for (int c = 0; c < 3; ++c) {
                const int32_t diff = px[4 * k + c] - pal[i][c];
                ce += static_cast<uint32_t>(diff * diff);
            }
            if (ce < best) {
                best = ce;
                cidx[k] = static_cast<uint8_t>(i);
            }
            const int32_t ad = px[4 * k + 3] - apal[i];
            const auto ae = static_cast<uint32_t>(ad * ad);
            if (ae < abest) {
                abest = ae;
                aidx[k] = static_cast<uint8_t>(i);
            }
        }
        err += best + abest;
    }
    // The anchor (pixel 0) index has one bit less, so its top bit must be clear.
    if (cidx[0] >= 2) {
        for (auto& i : cidx) i = static_cast<uint8_t>(3 - i);
        std::swap(q[0], q[1]);
    }
    if (aidx[0] >= 2) {
        for (auto& i : aidx) i = static_cast<uint8_t>(3 - i);
        std::swap(alpha[0], alpha[1]);
    }
    block = pack_mode5(q, alpha, cidx, aidx);
    return err;
}

}  // namespace

BcBlock bc7_encode_block(const uint8_t* px, Bc7BlockTrace* trace) {
    Bc7BlockTrace local;
    Bc7BlockTrace& tr = trace ? *trace : local;
    tr = {};
    uint32_t first;
    std::memcpy(&first, px, 4);
    bool solid = true;
    for (int k = 1; k < 16 && solid; ++k) solid = std::memcmp(px + 4 * k, &first, 4) == 0;
    if (solid) {
        tr.solid = true;
        const auto ep = bc7_quantize_mode6_endpoint({float(px[0]), float(px[1]), float(px[2]), float(px[3])});
        return bc7_pack_mode6(ep.q, ep.p, ep.q, ep.p, {});
    }

    uint32_t sum[4] = {0, 0, 0, 0};
    float mn[4] = {255.0f, 255.0f, 255.0f, 255.0f}, mx[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (int k = 0; k < 16; ++k) {
        for (int c = 0; c < 4; ++c) {
            const float v = px[4 * k + c];
            sum[c] += px[4 * k + c];
            mn[c] = std::min(mn[c], v);
            mx[c] = std::max(mx[c], v);
        }
    }
    float mean[4], d[16][4];
    for (int c = 0; c < 4; ++c) mean[c] = static_cast<float>(sum[c]) * 0.0625f;
    for (int k = 0; k < 16; ++k)
        for (int c = 0; c < 4; ++c) d[k][c] = static_cast<float>(px[4 * k + c]) - mean[c];

    // Alpha gets a slightly larger start weight so that alpha-led blocks find their axis.
    float a[4] = {mx[0] - mn[0], mx[1] - mn[1], mx[2] - mn[2], 1.15f * (mx[3] - mn[3])};
    for (int it = 0; it < 2; ++it) {
        float s[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        for (int k = 0; k < 16; ++k) {
            const float dot = d[k][0] * a[0] + d[k][1] * a[1] + d[k][2] * a[2] + d[k][3] * a[3];
            for (int c = 0; c < 4; ++c) s[c] += dot * d[k][c];
        }
        const float len = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2] + s[3] * s[3]);
        if (len > 0.00001f)
            for (int c = 0; c < 4; ++c) a[c] = s[c] / len;
    }
    const float L = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2] + a[3] * a[3]);
    std::array<float, 4> e0, e1;
    if (L <= 0.00001f) {
        for (int c = 0; c < 4; ++c) {
            e0[c] = mn[c];
            e1[c] = mx[c];
        }
    } else {
        for (int c = 0; c < 4; ++c) a[c] = a[c] / L;
        float tmin = 0.0f, tmax = 0.0f;
        for (int k = 0; k < 16; ++k) {
            const float t = d[k][0] * a[0] + d[k][1] * a[1] + d[k][2] * a[2] + d[k][3] * a[3];
            if (k == 0) {
                tmin = tmax = t;
            } else {
                tmin = std::min(tmin, t);
                tmax = std::max(tmax, t);
            }
        }
        // A small inset toward the mean: the extremes are usually outliers of the fit.
        const float g = (tmax - tmin) * 0.03125f;
        for (int c = 0; c < 4; ++c) {
            e0[c] = clamp255(mean[c] + (tmin + g) * a[c]);
            e1[c] = clamp255(mean[c] + (tmax - g) * a[c]);
        }
    }

    Bc7Mode6Endpoint q0 = bc7_quantize_mode6_endpoint(e0);
    Bc7Mode6Endpoint q1 = bc7_quantize_mode6_endpoint(e1);
    Bc7Mode6Indices sel = bc7_mode6_select_indices(px, q0.colour, q1.colour);
    tr.first_error = tr.final_error = sel.error;
    if (sel.error < 65) return bc7_pack_mode6(q0.q, q0.p, q1.q, q1.p, sel.indices);

    // One least-squares refit of both endpoints against the chosen weights.
    float A = 0.0f, B = 0.0f, C = 0.0f, X0[4] = {0, 0, 0, 0}, X1[4] = {0, 0, 0, 0};
    for (int k = 0; k < 16; ++k) {
        const float w = static_cast<float>(kWeights4[sel.indices[k]]) / 64.0f;
        const float v = 1.0f - w;
        A += v * v;
        B += v * w;
        C += w * w;
        for (int c = 0; c < 4; ++c) {
            const float p = px[4 * k + c];
            X0[c] += v * p;
            X1[c] += w * p;
        }
    }
    const float det = C * A - B * B;
    if (det > 0.0001f) {
        std::array<float, 4> r0, r1;
        for (int c = 0; c < 4; ++c) {
            r0[c] = clamp255((C * X0[c] - B * X1[c]) / det);
            r1[c] = clamp255((A * X1[c] - B * X0[c]) / det);
        }
        const Bc7Mode6Endpoint n0 = bc7_quantize_mode6_endpoint(r0);
        const Bc7Mode6Endpoint n1 = bc7_quantize_mode6_endpoint(r1);
        const Bc7Mode6Indices nsel = bc7_mode6_select_indices(px, n0.colour, n1.colour);
        tr.refit_tried = true;
        tr.refit_error = nsel.error;
        if (nsel.error < sel.error) {
            q0 = n0;
            q1 = n1;
            sel = nsel;
        }
    }
    tr.final_error = sel.error;

    if (mx[3] - mn[3] > 4.0f && sel.error > 96) {
        BcBlock m5;
        tr.mode5_tried = true;
        tr.mode5_error = try_mode5(px, m5);
        if (tr.mode5_error < sel.error) {
            tr.final_error = tr.mode5_error;
            return m5;
        }
    }
    return bc7_pack_mode6(q0.q, q0.p, q1.q, q1.p, sel.indices);
}

namespace {

// Pixel k of block (i, j) with the last row and column repeated past the edge.
inline void gather_block(const uint8_t* pixels, uint32_t W, uint32_t H, uint32_t i, uint32_t j, uint8_t* out) {
    if (4 * i + 3 < W && 4 * j + 3 < H) {
        for (uint32_t r = 0; r < 4; ++r)
            std::memcpy(out + 16 * r, pixels + (size_t{4 * j + r} * W + 4 * i) * 4, 16);
        return;
    }
    for (uint32_t k = 0; k < 16; ++k) {
        const uint32_t x = std::min(4 * i + k % 4, W - 1), y = std::min(4 * j + k / 4, H - 1);
        std::memcpy(out + 4 * k, pixels + (size_t{y} * W + x) * 4, 4);
    }
}

template <typename EncodeBlock>
OxBcTexture encode_chain(const RgbaMipChain& chain, uint8_t format, EncodeBlock encode_block) {
    OxBcTexture out;
    out.width = chain.width;
    out.height = chain.height;
    out.format = format;
    out.mips.reserve(chain.levels.size());
    for (const RgbaImage& image : chain.levels) {
        const uint32_t W = std::max(image.width, 1u), H = std::max(image.height, 1u);
        const uint32_t bx = (W + 3) / 4, by = (H + 3) / 4;
        OxBcMip mip;
        mip.width = W;
        mip.height = H;
        mip.padded_width = 4 * bx;
        mip.padded_height = 4 * by;
        mip.row_bytes = 16 * bx;
        mip.block_rows = by;
        mip.data.assign(size_t{bx} * by * 16, 0);
        // A short pixel buffer (no caller makes one) reads as transparent black, never past its end.
        const size_t need = size_t{W} * H * 4;
        std::vector<uint8_t> padded;
        const uint8_t* pixels = image.pixels.data();
        if (image.pixels.size() < need) {
            padded = image.pixels;
            padded.resize(need, 0);
            pixels = padded.data();
        }
        uint8_t block_px[64];
        for (uint32_t j = 0; j < by; ++j) {
            for (uint32_t i = 0; i < bx; ++i) {
                gather_block(pixels, W, H, i, j, block_px);
                encode_block(block_px, mip.data.data() + (size_t{j} * bx + i) * 16);
            }
        }
        out.mips.push_back(std::move(mip));
    }
    return out;
}

// ---- BC7 decoder ----

struct Bc7ModeInfo {
    uint8_t subsets, partition_bits, rotation_bits, index_select_bits, colour_bits, alpha_bits;
    uint8_t endpoint_pbits, shared_pbits, index_bits, index2_bits;
};

constexpr Bc7ModeInfo kBc7Modes[8] = {
    {3, 4, 0, 0, 4, 0, 1, 0, 3, 0}, {2, 6, 0, 0, 6, 0, 0, 1, 3, 0}, {3, 6, 0, 0, 5, 0, 0, 0, 2, 0},
    {2, 6, 0, 0, 7, 0, 1, 0, 2, 0}, {1, 0, 2, 1, 5, 6, 0, 0, 2, 3}, {1, 0, 2, 0, 7, 8, 0, 0, 2, 2},
    {1, 0, 0, 0, 7, 7, 1, 0, 4, 0}, {2, 6, 0, 0, 5, 5, 1, 0, 2, 0},
};

const uint8_t* weights_for(unsigned bits) {
    return bits == 2 ? kWeights2 : bits == 3 ? kWeights3 : kWeights4;
}

inline uint32_t expand_bits(uint32_t v, unsigned bits) {
    return bits >= 8 ? v : (v << (8 - bits)) | (v >> (2 * bits - 8));
}

constexpr Bc7PartitionTable partition2_from_masks() {
    // Bit k of each mask puts pixel k in subset 1.
    constexpr uint16_t masks[64] = {
        0xCCCC, 0x8888, 0xEEEE, 0xECC8, 0xC880, 0xFEEC, 0xFEC8, 0xEC80, 0xC800, 0xFFEC, 0xFE80, 0xE800, 0xFFE8,
        0xFF00, 0xFFF0, 0xF000, 0xF710, 0x008E, 0x7100, 0x08CE, 0x008C, 0x7310, 0x3100, 0x8CCE, 0x088C, 0x3110,
        0x6666, 0x366C, 0x17E8, 0x0FF0, 0x718E, 0x399C, 0xAAAA, 0xF0F0, 0x5A5A, 0x33CC, 0x3C3C, 0x55AA, 0x9696,
        0xA55A, 0x73CE, 0x13C8, 0x324C, 0x3BDC, 0x6996, 0xC33C, 0x9966, 0x0660, 0x0272, 0x04E4, 0x4E40, 0x2720,
        0xC936, 0x936C, 0x39C6, 0x639C, 0x9336, 0x9CC6, 0x817E, 0xE718, 0xCCF0, 0x0FCC, 0x7744, 0xEE22,
    };
    Bc7PartitionTable t{};
    for (int p = 0; p < 64; ++p)
        for (int k = 0; k < 16; ++k) t[p][k] = static_cast<uint8_t>((masks[p] >> k) & 1);
    return t;
}

}  // namespace

const Bc7PartitionTable kBc7Partition2 = partition2_from_masks();

const Bc7PartitionTable kBc7Partition3 = {{
    {0, 0, 1, 1, 0, 0, 1, 1, 0, 2, 2, 1, 2, 2, 2, 2}, {0, 0, 0, 1, 0, 0, 1, 1, 2, 2, 1, 1, 2, 2, 2, 1},
    {0, 0, 0, 0, 2, 0, 0, 1, 2, 2, 1, 1, 2, 2, 1, 1}, {0, 2, 2, 2, 0, 0, 2, 2, 0, 0, 1, 1, 0, 1, 1, 1},
    {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 2, 2, 1, 1, 2, 2}, {0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 2, 2, 0, 0, 2, 2},
    {0, 0, 2, 2, 0, 0, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1}, {0, 0, 1, 1, 0, 0, 1, 1, 2, 2, 1, 1, 2, 2, 1, 1},
    {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2}, {0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2},
    {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2}, {0, 0, 1, 2, 0, 0, 1, 2, 0, 0, 1, 2, 0, 0, 1, 2},
    {0, 1, 1, 2, 0, 1, 1, 2, 0, 1, 1, 2, 0, 1, 1, 2}, {0, 1, 2, 2, 0, 1, 2, 2, 0, 1, 2, 2, 0, 1, 2, 2},
    {0, 0, 1, 1, 0, 1, 1, 2, 1, 1, 2, 2, 1, 2, 2, 2}, {0, 0, 1, 1, 2, 0, 0, 1, 2, 2, 0, 0, 2, 2, 2, 0},
    {0, 0, 0, 1, 0, 0, 1, 1, 0, 1, 1, 2, 1, 1, 2, 2}, {0, 1, 1, 1, 0, 0, 1, 1, 2, 0, 0, 1, 2, 2, 0, 0},
    {0, 0, 0, 0, 1, 1, 2, 2, 1, 1, 2, 2, 1, 1, 2, 2}, {0, 0, 2, 2, 0, 0, 2, 2, 0, 0, 2, 2, 1, 1, 1, 1},
    {0, 1, 1, 1, 0, 1, 1, 1, 0, 2, 2, 2, 0, 2, 2, 2}, {0, 0, 0, 1, 0, 0, 0, 1, 2, 2, 2, 1, 2, 2, 2, 1},
    {0, 0, 0, 0, 0, 0, 1, 1, 0, 1, 2, 2, 0, 1, 2, 2}, {0, 0, 0, 0, 1, 1, 0, 0, 2, 2, 1, 0, 2, 2, 1, 0},
    {0, 1, 2, 2, 0, 1, 2, 2, 0, 0, 1, 1, 0, 0, 0, 0}, {0, 0, 1, 2, 0, 0, 1, 2, 1, 1, 2, 2, 2, 2, 2, 2},
    {0, 1, 1, 0, 1, 2, 2, 1, 1, 2, 2, 1, 0, 1, 1, 0}, {0, 0, 0, 0, 0, 1, 1, 0, 1, 2, 2, 1, 1, 2, 2, 1},
    {0, 0, 2, 2, 1, 1, 0, 2, 1, 1, 0, 2, 0, 0, 2, 2}, {0, 1, 1, 0, 0, 1, 1, 0, 2, 0, 0, 2, 2, 2, 2, 2},
    {0, 0, 1, 1, 0, 1, 2, 2, 0, 1, 2, 2, 0, 0, 1, 1}, {0, 0, 0, 0, 2, 0, 0, 0, 2, 2, 1, 1, 2, 2, 2, 1},
    {0, 0, 0, 0, 0, 0, 0, 2, 1, 1, 2, 2, 1, 2, 2, 2}, {0, 2, 2, 2, 0, 0, 2, 2, 0, 0, 1, 2, 0, 0, 1, 1},
    {0, 0, 1, 1, 0, 0, 1, 2, 0, 0, 2, 2, 0, 2, 2, 2}, {0, 1, 2, 0, 0, 1, 2, 0, 0, 1, 2, 0, 0, 1, 2, 0},
    {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 0, 0, 0, 0}, {0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0},
    {0, 1, 2, 0, 2, 0, 1, 2, 1, 2, 0, 1, 0, 1, 2, 0}, {0, 0, 1, 1, 2, 2, 0, 0, 1, 1, 2, 2, 0, 0, 1, 1},
    {0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 0, 0, 0, 0, 1, 1}, {0, 1, 0, 1, 0, 1, 0, 1, 2, 2, 2, 2, 2, 2, 2, 2},
    {0, 0, 0, 0, 0, 0, 0, 0, 2, 1, 2, 1, 2, 1, 2, 1}, {0, 0, 2, 2, 1, 1, 2, 2, 0, 0, 2, 2, 1, 1, 2, 2},
    {0, 0, 2, 2, 0, 0, 1, 1, 0, 0, 2, 2, 0, 0, 1, 1}, {0, 2, 2, 0, 1, 2, 2, 1, 0, 2, 2, 0, 1, 2, 2, 1},
    {0, 1, 0, 1, 2, 2, 2, 2, 2, 2, 2, 2, 0, 1, 0, 1}, {0, 0, 0, 0, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1},
    {0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 2, 2, 2, 2}, {0, 2, 2, 2, 0, 1, 1, 1, 0, 2, 2, 2, 0, 1, 1, 1},
    {0, 0, 0, 2, 1, 1, 1, 2, 0, 0, 0, 2, 1, 1, 1, 2}, {0, 0, 0, 0, 2, 1, 1, 2, 2, 1, 1, 2, 2, 1, 1, 2},
    {0, 2, 2, 2, 0, 1, 1, 1, 0, 1, 1, 1, 0, 2, 2, 2}, {0, 0, 0, 2, 1, 1, 1, 2, 1, 1, 1, 2, 0, 0, 0, 2},
    {0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 2, 2, 2, 2}, {0, 0, 0, 0, 0, 0, 0, 0, 2, 1, 1, 2, 2, 1, 1, 2},
    {0, 1, 1, 0, 0, 1, 1, 0, 2, 2, 2, 2, 2, 2, 2, 2}, {0, 0, 2, 2, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 2, 2},
    {0, 0, 2, 2, 1, 1, 2, 2, 1, 1, 2, 2, 0, 0, 2, 2}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 1, 1, 2},
    {0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 1}, {0, 2, 2, 2, 1, 2, 2, 2, 0, 2, 2, 2, 1, 2, 2, 2},
    {0, 1, 0, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}, {0, 1, 1, 1, 2, 0, 1, 1, 2, 2, 0, 1, 2, 2, 2, 0},
}};

const std::array<uint8_t, 64> kBc7Anchor2 = {
    15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 2,  8, 2,  2, 8,
    8,  15, 2,  8,  2,  2,  8,  8,  2,  2,  15, 15, 6,  8,  2,  8,  15, 15, 2, 8,  2, 2,
    2,  15, 15, 6,  6,  2,  6,  8,  15, 15, 2,  2,  15, 15, 15, 15, 15, 2,  2, 15,
};
const std::array<uint8_t, 64> kBc7Anchor3Second = {
    3,  3, 15, 15, 8,  3,  15, 15, 8,  8,  6,  6,  6, 5,  3,  3,  3,  3,  8,  15, 3, 3,
    6,  10, 5, 8,  8,  6,  8,  5,  15, 15, 8,  15, 3, 5,  6,  10, 8,  15, 15, 3,  15, 5,
    15, 15, 15, 15, 3, 15, 5,  5,  5,  8,  5,  10, 5, 10, 8,  13, 15, 12, 3,  3,
};
const std::array<uint8_t, 64> kBc7Anchor3Third = {
    15, 8,  8,  3,  15, 15, 3,  8,  15, 15, 15, 15, 15, 15, 15, 8,  15, 8,  15, 3,  15, 8,
    15, 8,  3,  15, 6,  10, 15, 15, 10, 8,  15, 3,  15, 10, 10, 8,  9,  10, 6,  15, 8,  15,
    3,  6,  6,  8,  15, 3,  15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 3,  15, 15, 8,
};

Bc7Mode6Endpoint bc7_quantize_mode6_endpoint(const std::array<float, 4>& e) {
    uint32_t q0[4], q1[4];
    float err0 = 0.0f, err1 = 0.0f;
    for (int c = 0; c < 4; ++c) {
        const float x = e[c];
        q0[c] = round_q7(x * 0.5f);
        q1[c] = round_q7((x - 1.0f) * 0.5f);
        const float d0 = x - static_cast<float>(2 * q0[c]);
        const float d1 = x - static_cast<float>(2 * q1[c] + 1);
        err0 += d0 * d0;
        err1 += d1 * d1;
    }
    Bc7Mode6Endpoint out;
    const bool odd = err0 > err1;  // ties keep p-bit 0
    out.p = odd ? 1 : 0;
    for (int c = 0; c < 4; ++c) {
        const uint32_t q = odd ? q1[c] : q0[c];
        out.q |= q << (8 * c);
        out.colour |= ((q << 1) | out.p) << (8 * c);
    }
    return out;
}

Bc7Mode6Indices bc7_mode6_select_indices(const uint8_t* pixels, uint32_t c0, uint32_t c1) {
    Bc7Mode6Indices out;
    int32_t e0[4], e1[4];
    float D[4];
    for (int c = 0; c < 4; ++c) {
        e0[c] = channel(c0, c);
        e1[c] = channel(c1, c);
        D[c] = static_cast<float>(e1[c] - e0[c]);
    }
    const float L2 = D[0] * D[0] + D[1] * D[1] + D[2] * D[2] + D[3] * D[3];
    if (L2 < 0.0001f) {
        for (int k = 0; k < 16; ++k) {
            for (int c = 0; c < 4; ++c) {
                const int32_t diff = pixels[4 * k + c] - e0[c];
                out.error += static_cast<uint32_t>(diff * diff);
            }
        }
        return out;
    }
    int32_t palette[16][4];
    for (int i = 0; i < 16; ++i)
        for (int c = 0; c < 4; ++c)
            palette[i][c] = static_cast<int32_t>(interpolate(uint32_t(e0[c]), uint32_t(e1[c]), kWeights4[i]));
    const float s = 64.0f / L2;
    const int32_t Di[4] = {e1[0] - e0[0], e1[1] - e0[1], e1[2] - e0[2], e1[3] - e0[3]};
    for (int k = 0; k < 16; ++k) {
        const uint8_t* p = pixels + 4 * k;
        // Integer products and sums stay below 2^24, so this equals the float dot product exactly.
        const int32_t dot = (p[0] - e0[0]) * Di[0] + (p[1] - e0[1]) * Di[1] + (p[2] - e0[2]) * Di[2] +
                            (p[3] - e0[3]) * Di[3];
        float t = static_cast<float>(dot) * s;
        t = t < 0.0f ? 0.0f : (t > 64.0f ? 64.0f : t);
        int guess = static_cast<int>(round_half_away(t * 0.234375f));
        guess = std::clamp(guess, 0, 15);
        auto error_of = [&](int i) {
            const int32_t* q = palette[i];
            const int32_t d0 = p[0] - q[0], d1 = p[1] - q[1], d2 = p[2] - q[2], d3 = p[3] - q[3];
            return static_cast<uint32_t>(d0 * d0 + d1 * d1 + d2 * d2 + d3 * d3);
        };
        // Candidates guess - 1, guess, guess + 1 in ascending order, a later one winning only when
        // strictly better; one outside 0..15 gets an error no real candidate reaches.
        const uint32_t below = guess > 0 ? error_of(guess - 1) : UINT32_MAX;
        const uint32_t at = error_of(guess);
        const uint32_t above = guess < 15 ? error_of(guess + 1) : UINT32_MAX;
        uint32_t best = below;
        int best_i = guess - 1;
        best_i = at < best ? guess : best_i;
        best = at < best ? at : best;
        best_i = above < best ? guess + 1 : best_i;
        best = above < best ? above : best;
        out.indices[k] = static_cast<uint8_t>(best_i);
        out.error += best;
    }
    return out;
}

BcBlock bc7_pack_mode6(uint32_t q0, uint8_t p0, uint32_t q1, uint8_t p1, std::array<uint8_t, 16> indices) {
    // The anchor index is stored with 3 bits: flip the ramp when pixel 0 sits in its upper half.
    if (indices[0] > 7) {
        for (auto& i : indices) i = static_cast<uint8_t>(15 - i);
        std::swap(q0, q1);
        std::swap(p0, p1);
    }
    BitWriter w;
    w.put(0x40, 7);
    for (int c = 0; c < 4; ++c) {
        w.put(channel(q0, c) & 0x7F, 7);
        w.put(channel(q1, c) & 0x7F, 7);
    }
    w.put(p0 & 1, 1);
    w.put(p1 & 1, 1);
    for (int k = 0; k < 16; ++k) w.put(indices[k] & 0xF, k == 0 ? 3 : 4);
    return w.bytes();
}

OxBcTexture encode_bc7(const RgbaMipChain& chain, bool flag) {
    return encode_chain(chain, flag ? kOxBcBc7Srgb : kOxBcBc7Linear, [](const uint8_t* px, uint8_t* out) {
        const BcBlock block = bc7_encode_block(px);
        std::memcpy(out, block.data(), 16);
    });
}

namespace {

// The two modes the encoder writes, without the general bit walk.
void decode_mode6(const uint8_t* block, uint8_t* out) {
    BitReader r(block);
    r.pos = 7;
    uint32_t e[2][4];
    for (int c = 0; c < 4; ++c) {
        e[0][c] = r.get(7);
        e[1][c] = r.get(7);
    }
    const uint32_t p0 = r.get(1), p1 = r.get(1);
    uint8_t palette[16][4];
    for (int c = 0; c < 4; ++c) {
        const uint32_t a = (e[0][c] << 1) | p0, b = (e[1][c] << 1) | p1;
        for (int i = 0; i < 16; ++i) palette[i][c] = static_cast<uint8_t>(interpolate(a, b, kWeights4[i]));
    }
    // Indices fill the high word from bit 1: pixel 0 in 3 bits, then 4 bits each.
    const uint64_t idx = r.hi >> 1;
    std::memcpy(out, palette[idx & 7], 4);
    for (int k = 1; k < 16; ++k) std::memcpy(out + 4 * k, palette[(idx >> (4 * k - 1)) & 15], 4);
}

void decode_mode5(const uint8_t* block, uint8_t* out) {
    BitReader r(block);
    r.pos = 6;
    const uint32_t rotation = r.get(2);
    uint32_t e[2][4];
    for (int c = 0; c < 3; ++c) {
        e[0][c] = expand_bits(r.get(7), 7);
        e[1][c] = expand_bits(r.get(7), 7);
    }
    e[0][3] = r.get(8);
    e[1][3] = r.get(8);
    uint8_t colour[4][3], alpha[4];
    for (int i = 0; i < 4; ++i) {
        for (int c = 0; c < 3; ++c) colour[i][c] = static_cast<uint8_t>(interpolate(e[0][c], e[1][c], kWeights2[i]));
        alpha[i] = static_cast<uint8_t>(interpolate(e[0][3], e[1][3], kWeights2[i]));
    }
    // Colour indices start at bit 66, alpha indices at bit 97 (both in the high word).
    const uint64_t ci = r.hi >> 2, ai = r.hi >> 33;
    for (int k = 0; k < 16; ++k) {
        const unsigned shift = k == 0 ? 0 : 2 * k - 1, mask = k == 0 ? 1 : 3;
        uint8_t* o = out + 4 * k;
        std::memcpy(o, colour[(ci >> shift) & mask], 3);
        o[3] = alpha[(ai >> shift) & mask];
        if (rotation) std::swap(o[3], o[rotation - 1]);
    }
}

}  // namespace

void bc7_decode_block(const uint8_t* block, uint8_t* out) {
    const uint8_t first = block[0];
    if ((first & 0x7F) == 0x40) return decode_mode6(block, out);
    if ((first & 0x3F) == 0x20) return decode_mode5(block, out);
    if (first == 0) {
        std::memset(out, 0xFF, 64);
        return;
    }
    const unsigned mode = static_cast<unsigned>(std::countr_zero(first));
    const Bc7ModeInfo& m = kBc7Modes[mode];
    BitReader r(block);
    r.pos = mode + 1;
    const uint32_t partition = m.partition_bits ? r.get(m.partition_bits) : 0;
    const uint32_t rotation = m.rotation_bits ? r.get(m.rotation_bits) : 0;
    const uint32_t index_select = m.index_select_bits ? r.get(m.index_select_bits) : 0;

    const unsigned n_ep = 2u * m.subsets;
    uint32_t ep[6][4];
    for (int c = 0; c < 3; ++c)
        for (unsigned e = 0; e < n_ep; ++e) ep[e][c] = r.get(m.colour_bits);
    for (unsigned e = 0; e < n_ep; ++e) ep[e][3] = m.alpha_bits ? r.get(m.alpha_bits) : 255;
    unsigned colour_bits = m.colour_bits, alpha_bits = m.alpha_bits;
    if (m.endpoint_pbits || m.shared_pbits) {
        uint32_t pbits[6];
        if (m.endpoint_pbits) {
            for (unsigned e = 0; e < n_ep; ++e) pbits[e] = r.get(1);
        } else {
            for (unsigned s = 0; s < m.subsets; ++s) pbits[2 * s] = pbits[2 * s + 1] = r.get(1);
        }
        for (unsigned e = 0; e < n_ep; ++e) {
            for (int c = 0; c < 3; ++c) ep[e][c] = (ep[e][c] << 1) | pbits[e];
            if (m.alpha_bits) ep[e][3] = (ep[e][3] << 1) | pbits[e];
        }
        ++colour_bits;
        if (m.alpha_bits) ++alpha_bits;
    }
    for (unsigned e = 0; e < n_ep; ++e) {
        for (int c = 0; c < 3; ++c) ep[e][c] = expand_bits(ep[e][c], colour_bits);
        if (m.alpha_bits) ep[e][3] = expand_bits(ep[e][3], alpha_bits);
    }

    const uint8_t* subset_of = nullptr;
    uint8_t anchor1 = 0, anchor2 = 0;
    if (m.subsets == 2) {
        subset_of = kBc7Partition2[partition].data();
        anchor1 = kBc7Anchor2[partition];
    } else if (m.subsets == 3) {
        subset_of = kBc7Partition3[partition].data();
        anchor1 = kBc7Anchor3Second[partition];
        anchor2 = kBc7Anchor3Third[partition];
    }
    auto is_anchor = [&](unsigned k) {
        return k == 0 || (m.subsets >= 2 && k == anchor1) || (m.subsets == 3 && k == anchor2);
    };
    uint8_t idx[16], idx2[16] = {};
    for (unsigned k = 0; k < 16; ++k) idx[k] = static_cast<uint8_t>(r.get(m.index_bits - (is_anchor(k) ? 1 : 0)));
    if (m.index2_bits)
        for (unsigned k = 0; k < 16; ++k) idx2[k] = static_cast<uint8_t>(r.get(m.index2_bits - (k == 0 ? 1 : 0)));

    const uint8_t* w_colour = weights_for(m.index_bits);
    const uint8_t* w_alpha = w_colour;
    const uint8_t* ci = idx;
    const uint8_t* ai = idx;
    if (m.index2_bits) {
        // Mode 4's selector bit swaps which index set drives colour and which alpha.
        if (index_select) {
            ci = idx2;
            w_colour = weights_for(m.index2_bits);
            w_alpha = weights_for(m.index_bits);
        } else {
            ai = idx2;
            w_alpha = weights_for(m.index2_bits);
        }
    }
    for (unsigned k = 0; k < 16; ++k) {
        const unsigned s = subset_of ? subset_of[k] : 0;
        const uint32_t* e0 = ep[2 * s];
        const uint32_t* e1 = ep[2 * s + 1];
        uint8_t* o = out + 4 * k;
        for (int c = 0; c < 3; ++c) o[c] = static_cast<uint8_t>(interpolate(e0[c], e1[c], w_colour[ci[k]]));
        o[3] = static_cast<uint8_t>(interpolate(e0[3], e1[3], w_alpha[ai[k]]));
        if (rotation) std::swap(o[3], o[rotation - 1]);
    }
}

std::array<uint8_t, 8> encode_bc4_block(const uint8_t* values) {
    uint8_t lo = values[0], hi = values[0];
    for (int i = 1; i < 16; ++i) {
        lo = std::min(lo, values[i]);
        hi = std::max(hi, values[i]);
    }
    std::array<uint8_t, 8> out{};
    if (lo == hi) {
        out[0] = out[1] = lo;
        return out;
    }
    const uint32_t range = hi - lo, half = range / 2;
    // n / range as (n * m) >> 20 with m = ceil(2^20 / range): exact for every n below 2^20 / range,
    // and n is at most 255 * 7 + 127.
    const uint32_t m = ((uint32_t{1} << 20) + range - 1) / range;
    // Sevenths from endpoint 0 to the standard's index order (0 and 7 are the two endpoints).
    constexpr uint8_t kIndexOf[8] = {0, 2, 3, 4, 5, 6, 7, 1};
    uint64_t bits = 0;
    for (int i = 0; i < 16; ++i) {
        const uint32_t k = (((hi - values[i]) * 7u + half) * m) >> 20;
        bits |= uint64_t{kIndexOf[k]} << (3 * i);
    }
    out[0] = hi;
    out[1] = lo;
    for (int b = 0; b < 6; ++b) out[2 + b] = static_cast<uint8_t>(bits >> (8 * b));
    return out;
}

std::array<uint8_t, 16> decode_bc4_block(const uint8_t* block) {
    const uint32_t e0 = block[0], e1 = block[1];
    uint32_t palette[8] = {e0, e1};
    if (e0 > e1) {
        for (uint32_t i = 2; i < 8; ++i) palette[i] = ((8 - i) * e0 + (i - 1) * e1 + 3) / 7;
    } else {
        for (uint32_t i = 2; i < 6; ++i) palette[i] = ((6 - i) * e0 + (i - 1) * e1 + 2) / 5;
        palette[6] = 0;
        palette[7] = 255;
    }
    uint64_t bits = 0;
    for (int b = 5; b >= 0; --b) bits = bits << 8 | block[2 + b];
    std::array<uint8_t, 16> out;
    for (int i = 0; i < 16; ++i) out[i] = static_cast<uint8_t>(palette[(bits >> (3 * i)) & 7]);
    return out;
}

OxBcTexture encode_bc5(const RgbaMipChain& chain) {
    return encode_chain(chain, kOxBcBc5, [](const uint8_t* px, uint8_t* out) {
        uint8_t r[16], g[16];
        for (int k = 0; k < 16; ++k) {
            r[k] = px[4 * k];
            g[k] = px[4 * k + 1];
        }
        const auto br = encode_bc4_block(r);
        const auto bg = encode_bc4_block(g);
        std::memcpy(out, br.data(), 8);
        std::memcpy(out + 8, bg.data(), 8);
    });
}

namespace {

// Normal-map Z from the two stored components, rebuilt in blue.
uint8_t bc5_blue(uint8_t r, uint8_t g) {
    const float x = static_cast<float>(r) * 0.007843138f - 1.0f;
    const float y = static_cast<float>(g) * 0.007843138f - 1.0f;
    const float z = std::sqrt(std::max((1.0f - x * x) - y * y, 0.0f));
    const float b = round_half_away(std::min(z * 0.5f + 0.5f, 1.0f) * 255.0f);
    return static_cast<uint8_t>(std::clamp(b, 0.0f, 255.0f));
}

struct Bc5BlueTable {
    uint8_t blue[256 * 256];
    Bc5BlueTable() {
        for (int r = 0; r < 256; ++r)
            for (int g = 0; g < 256; ++g) blue[r * 256 + g] = bc5_blue(uint8_t(r), uint8_t(g));
    }
};

void decode_bc5_block(const uint8_t* block, uint8_t* out) {
    static const Bc5BlueTable table;
    const auto r = decode_bc4_block(block);
    const auto g = decode_bc4_block(block + 8);
    for (int k = 0; k < 16; ++k) {
        out[4 * k] = r[k];
        out[4 * k + 1] = g[k];
        out[4 * k + 2] = table.blue[r[k] * 256 + g[k]];
        out[4 * k + 3] = 255;
    }
}

}  // namespace

Result<RgbaMipChain> ox_bc_decode_rgba8(const OxBcTexture& texture) {
    for (size_t m = 0; m < texture.mips.size(); ++m) {
        const OxBcMip& mip = texture.mips[m];
        if (mip.width > kOxBcMaxSide || mip.height > kOxBcMaxSide) {
            return make_error(fmt::format("Cached texture mip {} of {} x {} pixels exceeds the {}-pixel side limit", m,
                                          mip.width, mip.height, kOxBcMaxSide));
        }
    }
    RgbaMipChain chain;
    chain.width = std::max(texture.width, 1u);
    chain.height = std::max(texture.height, 1u);
    chain.levels.reserve(texture.mips.size());
    for (const OxBcMip& mip : texture.mips) {
        const uint32_t W = std::max(mip.width, 1u), H = std::max(mip.height, 1u);
        RgbaImage image;
        image.width = W;
        image.height = H;
        image.pixels.assign(size_t{W} * H * 4, 0);
        // Blocks past the image write no pixel: bound the walk by the image, not the stored padding.
        const uint32_t bx = std::min(std::max(mip.padded_width / 4, 1u), (W + 3) / 4);
        const uint32_t by = std::min(std::max(mip.padded_height / 4, 1u), (H + 3) / 4);
        uint8_t px[64];
        for (uint32_t j = 0; j < by; ++j) {
            for (uint32_t i = 0; i < bx; ++i) {
                const uint64_t at = uint64_t{j} * mip.row_bytes + uint64_t{i} * 16;
                if (at + 16 > mip.data.size()) continue;
                const uint8_t* block = mip.data.data() + at;
                if (texture.format == kOxBcBc5) {
                    decode_bc5_block(block, px);
                } else {
                    bc7_decode_block(block, px);
                }
                const uint32_t cols = std::min(4u, W - 4 * i), rows = std::min(4u, H - 4 * j);
                for (uint32_t y = 0; y < rows; ++y)
                    std::memcpy(&image.pixels[(size_t{4 * j + y} * W + 4 * i) * 4], px + 16 * y, size_t{cols} * 4);
            }
        }
        chain.levels.push_back(std::move(image));
    }
    return chain;
}

}  // namespace zo
