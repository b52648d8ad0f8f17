#include "ox_formats/bc_codecs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <random>
#include <set>

namespace zo {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::Each;
using ::testing::SizeIs;

// ---- A plain BC7 reference decoder, one bit at a time, kept apart from the production one ----

struct RefBits {
    const uint8_t* b;
    unsigned pos = 0;
    uint32_t take(unsigned n) {
        uint32_t v = 0;
        for (unsigned i = 0; i < n; ++i, ++pos) v |= uint32_t((b[pos / 8] >> (pos % 8)) & 1) << i;
        return v;
    }
};

std::array<uint8_t, 64> reference_bc7_decode(const uint8_t* block) {
    // subsets, partition bits, rotation bits, selector bits, colour bits, alpha bits, endpoint p-bits,
    // shared p-bits, index bits, second index bits
    static const int kInfo[8][10] = {
        {3, 4, 0, 0, 4, 0, 1, 0, 3, 0}, {2, 6, 0, 0, 6, 0, 0, 1, 3, 0}, {3, 6, 0, 0, 5, 0, 0, 0, 2, 0},
        {2, 6, 0, 0, 7, 0, 1, 0, 2, 0}, {1, 0, 2, 1, 5, 6, 0, 0, 2, 3}, {1, 0, 2, 0, 7, 8, 0, 0, 2, 2},
        {1, 0, 0, 0, 7, 7, 1, 0, 4, 0}, {2, 6, 0, 0, 5, 5, 1, 0, 2, 0}};
    static const int kW2[] = {0, 21, 43, 64}, kW3[] = {0, 9, 18, 27, 37, 46, 55, 64},
                     kW4[] = {0, 4, 9, 13, 17, 21, 26, 30, 34, 38, 43, 47, 51, 55, 60, 64};
    std::array<uint8_t, 64> out;
    RefBits r{block};
    int mode = 0;
    while (mode < 8 && r.take(1) == 0) ++mode;
    if (mode == 8) {
        out.fill(255);
        return out;
    }
    const int* m = kInfo[mode];
    const int ns = m[0];
    const int part = r.take(m[1]), rot = r.take(m[2]), sel = r.take(m[3]);
    int ep[6][4];
    for (int c = 0; c < 4; ++c)
        for (int e = 0; e < 2 * ns; ++e) ep[e][c] = c < 3 ? r.take(m[4]) : (m[5] ? r.take(m[5]) : 255);
    int cb = m[4], ab = m[5];
    if (m[6]) {
        for (int e = 0; e < 2 * ns; ++e) {
            const int p = r.take(1);
            for (int c = 0; c < 4; ++c)
                if (c < 3 || ab) ep[e][c] = ep[e][c] * 2 + p;
        }
    } else if (m[7]) {
        for (int s = 0; s < ns; ++s) {
            const int p = r.take(1);
            for (int e = 2 * s; e < 2 * s + 2; ++e)
                for (int c = 0; c < 3; ++c) ep[e][c] = ep[e][c] * 2 + p;
        }
    }
    if (m[6] || m[7]) {
        ++cb;
        if (ab) ++ab;
    }
    for (int e = 0; e < 2 * ns; ++e)
        for (int c = 0; c < 4; ++c) {
            const int bits = c < 3 ? cb : ab;
            if (c == 3 && !ab) continue;
            // Replicate the top bits into the low ones.
            int v = ep[e][c] << (8 - bits);
            ep[e][c] = v | (v >> bits);
        }
    auto subset = [&](int k) {
        return ns == 1 ? 0 : ns == 2 ? kBc7Partition2[part][k] : kBc7Partition3[part][k];
    };
    auto anchor = [&](int k) {
        if (k == 0) return true;
        if (ns == 2) return k == kBc7Anchor2[part];
        if (ns == 3) return k == kBc7Anchor3Second[part] || k == kBc7Anchor3Third[part];
        return false;
    };
    int i1[16], i2[16] = {};
    for (int k = 0; k < 16; ++k) i1[k] = r.take(m[8] - (anchor(k) ? 1 : 0));
    if (m[9])
        for (int k = 0; k < 16; ++k) i2[k] = r.take(m[9] - (k == 0 ? 1 : 0));
    auto weight = [&](int bits, int i) { return bits == 2 ? kW2[i] : bits == 3 ? kW3[i] : kW4[i]; };
    for (int k = 0; k < 16; ++k) {
        const int s = subset(k);
        int cw, aw;
        if (!m[9]) {
            cw = aw = weight(m[8], i1[k]);
        } else if (sel == 0) {
            cw = weight(m[8], i1[k]);
            aw = weight(m[9], i2[k]);
        } else {
            cw = weight(m[9], i2[k]);
            aw = weight(m[8], i1[k]);
        }
        int px[4];
        for (int c = 0; c < 4; ++c) {
            const int w = c < 3 ? cw : aw;
            px[c] = ((64 - w) * ep[2 * s][c] + w * ep[2 * s + 1][c] + 32) >> 6;
        }
        if (rot) std::swap(px[3], px[rot - 1]);
        for (int c = 0; c < 4; ++c) out[4 * k + c] = static_cast<uint8_t>(px[c]);
    }
    return out;
}

std::array<uint8_t, 64> decode_block(const BcBlock& b) {
    std::array<uint8_t, 64> out;
    bc7_decode_block(b.data(), out.data());
    return out;
}

int block_mode(const uint8_t* b) { return b[0] == 0 ? -1 : std::countr_zero(b[0]); }

uint32_t block_error(const uint8_t* a, const uint8_t* b) {
    uint32_t e = 0;
    for (int i = 0; i < 64; ++i) e += uint32_t((a[i] - b[i]) * (a[i] - b[i]));
    return e;
}

// Test blocks: smooth ramps with noise, random colours, alpha edges, near-solid ones.
std::vector<std::array<uint8_t, 64>> sample_blocks(int count, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<std::array<uint8_t, 64>> out;
    for (int n = 0; n < count; ++n) {
        std::array<uint8_t, 64> b;
        const int kind = n % 5;
        int base[4], slope[4], noise = int(rng() % 6);
        for (int c = 0; c < 4; ++c) {
            base[c] = int(rng() % 256);
            slope[c] = int(rng() % 41) - 20;
        }
        for (int k = 0; k < 16; ++k) {
            for (int c = 0; c < 4; ++c) {
                int v;
                switch (kind) {
                    case 0: v = base[c] + slope[c] * (k % 4) + slope[(c + 1) % 4] * (k / 4); break;
                    case 1: v = int(rng() % 256); break;
                    case 2: v = c == 3 ? ((k % 4) < 2 ? 0 : 255) : base[c] + slope[c] * k / 4; break;
                    case 3: v = base[c] + (noise ? int(rng() % noise) : 0); break;
                    default: v = c == 3 ? 255 : base[c] + slope[c] * (k % 4); break;
                }
                if (kind != 1 && kind != 3) v += noise ? int(rng() % (noise + 1)) : 0;
                b[4 * k + c] = static_cast<uint8_t>(std::clamp(v, 0, 255));
            }
        }
        out.push_back(b);
    }
    return out;
}

RgbaImage gradient_image(uint32_t w, uint32_t h, uint32_t seed) {
    std::mt19937 rng(seed);
    RgbaImage img{w, h, std::vector<uint8_t>(size_t{w} * h * 4)};
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            uint8_t* p = &img.pixels[(size_t{y} * w + x) * 4];
            p[0] = static_cast<uint8_t>(x * 255 / std::max(w - 1, 1u));
            p[1] = static_cast<uint8_t>(y * 255 / std::max(h - 1, 1u));
            p[2] = static_cast<uint8_t>((x + y) * 3 + rng() % 4);
            p[3] = static_cast<uint8_t>(((x / 8 + y / 8) % 2) ? 255 : (x * 7) % 256);
        }
    return img;
}

RgbaMipChain chain_of(RgbaImage img) { return build_rgba_mip_chain(std::move(img), false); }

// ---- BC7 encoder ----

TEST(Bc7Encode, SolidBlocks) {
    struct Case {
        std::array<uint8_t, 4> colour;
        uint8_t pbit;
        std::array<uint8_t, 4> decoded;
    };
    const Case cases[] = {
        {{255, 255, 255, 255}, 1, {255, 255, 255, 255}},
        {{128, 128, 128, 255}, 0, {128, 128, 128, 254}},
        {{10, 11, 0, 255}, 0, {10, 12, 0, 254}},  // equal p-bit errors: p-bit 0 wins
        {{0, 0, 0, 0}, 0, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.colour));
        const auto ep = bc7_quantize_mode6_endpoint({float(c.colour[0]), float(c.colour[1]), float(c.colour[2]),
                                                     float(c.colour[3])});
        EXPECT_EQ(ep.p, c.pbit);
        uint8_t px[64];
        for (int k = 0; k < 16; ++k) std::memcpy(px + 4 * k, c.colour.data(), 4);
        Bc7BlockTrace trace;
        const BcBlock block = bc7_encode_block(px, &trace);
        EXPECT_TRUE(trace.solid);
        EXPECT_EQ(block_mode(block.data()), 6);
        const auto out = decode_block(block);
        for (int k = 0; k < 16; ++k)
            EXPECT_THAT(std::vector<uint8_t>(out.begin() + 4 * k, out.begin() + 4 * k + 4), ElementsAreArray(c.decoded));
    }
    const auto white = bc7_quantize_mode6_endpoint({255, 255, 255, 255});
    EXPECT_EQ(white.q, 0x7F7F7F7Fu);
    EXPECT_EQ(white.colour, 0xFFFFFFFFu);
}

TEST(Bc7Encode, MipGeometry) {
    auto one = encode_bc7(chain_of(RgbaImage{1, 1, {9, 8, 7, 6}}), true);
    ASSERT_THAT(one.mips, SizeIs(1));
    const OxBcMip& m = one.mips[0];
    EXPECT_EQ(m.width, 1u);
    EXPECT_EQ(m.height, 1u);
    EXPECT_EQ(m.padded_width, 4u);
    EXPECT_EQ(m.padded_height, 4u);
    EXPECT_EQ(m.row_bytes, 16u);
    EXPECT_EQ(m.block_rows, 1u);
    uint8_t solid[64];
    for (int k = 0; k < 16; ++k) std::memcpy(solid + 4 * k, "\x09\x08\x07\x06", 4);
    const BcBlock expected = bc7_encode_block(solid);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), m.data.begin()));
    EXPECT_TRUE(ox_bc_mip_consistent(m));

    // 6 x 6 is 2 x 2 blocks, and equals the 8 x 8 image with its last row and column repeated.
    const RgbaImage six = gradient_image(6, 6, 3);
    RgbaImage eight{8, 8, std::vector<uint8_t>(8 * 8 * 4)};
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 8; ++x)
            std::memcpy(&eight.pixels[(y * 8 + x) * 4], &six.pixels[(std::min(y, 5u) * 6 + std::min(x, 5u)) * 4], 4);
    RgbaMipChain c6, c8;
    c6.levels.push_back(six);
    c8.levels.push_back(eight);
    const auto t6 = encode_bc7(c6, true), t8 = encode_bc7(c8, true);
    EXPECT_EQ(t6.mips[0].width, 6u);
    EXPECT_EQ(t6.mips[0].padded_width, 8u);
    EXPECT_EQ(t6.mips[0].row_bytes, 32u);
    EXPECT_EQ(t6.mips[0].block_rows, 2u);
    EXPECT_EQ(t6.mips[0].data, t8.mips[0].data);

    // One mip per level, sizes and format copied.
    auto chain = chain_of(gradient_image(20, 12, 4));
    auto tex = encode_bc7(chain, false);
    EXPECT_EQ(tex.format, 1);
    EXPECT_EQ(tex.width, 20u);
    ASSERT_EQ(tex.mips.size(), chain.levels.size());
    for (const auto& mip : tex.mips) EXPECT_TRUE(ox_bc_mip_consistent(mip));
}

TEST(Bc7Encode, FlagPicksOnlyTheFormat) {
    const auto chain = chain_of(gradient_image(32, 16, 5));
    const auto srgb = encode_bc7(chain, true), linear = encode_bc7(chain, false);
    EXPECT_EQ(srgb.format, 0);
    EXPECT_EQ(linear.format, 1);
    ASSERT_EQ(srgb.mips.size(), linear.mips.size());
    for (size_t i = 0; i < srgb.mips.size(); ++i) EXPECT_EQ(srgb.mips[i].data, linear.mips[i].data);
}

TEST(Bc7Encode, Decisions) {
    int refits = 0, refits_kept = 0, mode5 = 0, early = 0, seen64 = 0;
    for (const auto& px : sample_blocks(20000, 7)) {
        Bc7BlockTrace t;
        const BcBlock block = bc7_encode_block(px.data(), &t);
        const int mode = block_mode(block.data());
        ASSERT_TRUE(mode == 5 || mode == 6);
        uint8_t amin = 255, amax = 0;
        for (int k = 0; k < 16; ++k) {
            amin = std::min(amin, px[4 * k + 3]);
            amax = std::max(amax, px[4 * k + 3]);
        }
        if (t.solid) continue;
        // What was written decodes to exactly the error the encoder decided on.
        const auto out = decode_block(block);
        EXPECT_EQ(block_error(out.data(), px.data()), t.final_error);
        if (t.first_error < 65) {
            ++early;
            if (t.first_error == 64) ++seen64;
            EXPECT_FALSE(t.refit_tried);
            EXPECT_FALSE(t.mode5_tried);
            EXPECT_EQ(mode, 6);
            continue;
        }
        // (The refit is skipped only when every pixel took the same weight.)
        const bool kept = t.refit_tried && t.refit_error < t.first_error;  // ties discarded
        const uint32_t e6 = kept ? t.refit_error : t.first_error;
        refits += t.refit_tried;
        refits_kept += kept;
        EXPECT_EQ(t.mode5_tried, amax - amin > 4 && e6 > 96);
        if (amax - amin <= 4 || e6 <= 96) {
            EXPECT_EQ(mode, 6);
        }
        if (t.mode5_tried) {
            EXPECT_EQ(mode == 5, t.mode5_error < e6);  // ties discarded
            mode5 += mode == 5;
        }
        EXPECT_EQ(t.final_error, mode == 5 ? t.mode5_error : e6);
    }
    // The sample reaches every branch.
    EXPECT_GT(early, 100);
    EXPECT_GT(seen64, 0);
    EXPECT_GT(refits_kept, 100);
    EXPECT_GT(refits - refits_kept, 100);
    EXPECT_GT(mode5, 100);
}

TEST(Bc7Encode, AnchorAboveSevenIsInvertedWithPixelsUnchanged) {
    const uint32_t q0 = 0x7F102030, q1 = 0x00405060;
    std::array<uint8_t, 16> idx;
    for (int k = 0; k < 16; ++k) idx[k] = static_cast<uint8_t>((12 + k) % 16);
    const BcBlock flipped = bc7_pack_mode6(q0, 1, q1, 0, idx);
    // Pixel 0's 3 stored bits hold 15 - 12, and the endpoints changed places with their p-bits.
    RefBits bits{flipped.data()};
    EXPECT_EQ(bits.take(7), 0x40u);
    EXPECT_EQ(bits.take(7), 0x60u);  // R0 is now q1's red
    bits.pos = 63;
    EXPECT_EQ(bits.take(1), 0u);
    EXPECT_EQ(bits.take(1), 1u);
    EXPECT_EQ(bits.take(3), 3u);

    const auto out = decode_block(flipped);
    const int w4[] = {0, 4, 9, 13, 17, 21, 26, 30, 34, 38, 43, 47, 51, 55, 60, 64};
    for (int k = 0; k < 16; ++k) {
        for (int c = 0; c < 4; ++c) {
            const int e0 = (((q0 >> (8 * c)) & 0x7F) << 1) | 1, e1 = (((q1 >> (8 * c)) & 0x7F) << 1);
            const int w = w4[idx[k]];
            EXPECT_EQ(out[4 * k + c], ((64 - w) * e0 + w * e1 + 32) >> 6) << k << "," << c;
        }
    }
}

TEST(Bc7Encode, SelectIndicesSearchesAroundTheProjection) {
    uint8_t px[64];
    for (int k = 0; k < 16; ++k)
        for (int c = 0; c < 4; ++c) px[4 * k + c] = static_cast<uint8_t>(k * 17);
    const auto r = bc7_mode6_select_indices(px, 0x00000000, 0xFFFFFFFF);
    // A grey ramp against a black-to-white line: index k is weight 4k.. within one step.
    EXPECT_EQ(r.indices[0], 0);
    EXPECT_EQ(r.indices[15], 15);
    for (int k = 1; k < 16; ++k) EXPECT_GE(r.indices[k], r.indices[k - 1]);
    const auto same = bc7_mode6_select_indices(px, 0x10101010, 0x10101010);
    EXPECT_THAT(same.indices, Each(0));
    uint32_t expected = 0;
    for (int k = 0; k < 16; ++k) expected += 4 * uint32_t((k * 17 - 16) * (k * 17 - 16));
    EXPECT_EQ(same.error, expected);
}

TEST(Bc7Encode, EveryBlockMatchesTheReferenceDecoder) {
    for (const auto& px : sample_blocks(5000, 11)) {
        const BcBlock block = bc7_encode_block(px.data());
        ASSERT_EQ(decode_block(block), reference_bc7_decode(block.data()));
    }
    // Whole textures through ox_bc_decode_rgba8, partial blocks included.
    const auto chain = chain_of(gradient_image(37, 22, 9));
    const auto tex = encode_bc7(chain, true);
    const auto decoded = ox_bc_decode_rgba8(tex).value();
    ASSERT_EQ(decoded.levels.size(), tex.mips.size());
    for (size_t l = 0; l < tex.mips.size(); ++l) {
        const auto& mip = tex.mips[l];
        const auto& img = decoded.levels[l];
        ASSERT_EQ(img.width, mip.width);
        for (uint32_t j = 0; j < mip.block_rows; ++j)
            for (uint32_t i = 0; i < mip.row_bytes / 16; ++i) {
                const auto ref = reference_bc7_decode(&mip.data[j * mip.row_bytes + i * 16]);
                for (int k = 0; k < 16; ++k) {
                    const uint32_t x = 4 * i + k % 4, y = 4 * j + k / 4;
                    if (x >= img.width || y >= img.height) continue;
                    ASSERT_EQ(0, std::memcmp(&img.pixels[(y * img.width + x) * 4], &ref[4 * k], 4));
                }
            }
    }
}

double psnr(const RgbaImage& a, const RgbaImage& b) {
    double se = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) se += std::pow(double(a.pixels[i]) - b.pixels[i], 2);
    if (se == 0) return 99;
    return 10 * std::log10(255.0 * 255.0 * double(a.pixels.size()) / se);
}

RgbaImage smooth_image(uint32_t w, uint32_t h, uint32_t seed) {
    std::mt19937 rng(seed);
    RgbaImage img{w, h, std::vector<uint8_t>(size_t{w} * h * 4)};
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            uint8_t* p = &img.pixels[(size_t{y} * w + x) * 4];
            const double t = (x + 0.5 * y) / (w + 0.5 * h);
            p[0] = static_cast<uint8_t>(40 + 180 * t + rng() % 3);
            p[1] = static_cast<uint8_t>(90 + 120 * std::sin(6.0 * t) * std::cos(3.0 * y / h) + rng() % 3);
            p[2] = static_cast<uint8_t>(200 - 150 * t);
            p[3] = static_cast<uint8_t>(255 - (x * 255 / w) / 2);
        }
    return img;
}

TEST(Bc7Encode, RoundTripQuality) {
    struct Case {
        const char* name;
        RgbaImage image;
        double min_psnr;
    };
    const Case cases[] = {
        {"smooth", smooth_image(64, 64, 13), 40.0},
        // Uncorrelated ramps in every channel and an alpha checker: hard for one subset.
        {"hard", gradient_image(64, 64, 13), 30.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RgbaMipChain chain;
        chain.levels.push_back(c.image);
        const auto decoded = ox_bc_decode_rgba8(encode_bc7(chain, true)).value();
        EXPECT_GT(psnr(c.image, decoded.levels[0]), c.min_psnr);
    }
}

uint32_t digest(const OxBcTexture& t) {
    uint32_t h = 2166136261u;
    for (const auto& m : t.mips)
        for (uint8_t b : m.data) h = (h ^ b) * 16777619u;
    return h;
}

TEST(Bc7Encode, OutputIsBitStable) {
    // Cached files must not change between builds, compilers or machines: any change to float
    // order, contraction or rounding shows up here.
    EXPECT_EQ(digest(encode_bc7(build_rgba_mip_chain(gradient_image(64, 48, 1), true), true)), 738954330u);
    EXPECT_EQ(digest(encode_bc7(chain_of(gradient_image(40, 24, 2)), true)), 550739234u);
    EXPECT_EQ(digest(encode_bc5(chain_of(gradient_image(40, 24, 3)))), 3208461522u);
}

// ---- BC7 decoder: every mode ----

struct BlockWriter {
    BcBlock b{};
    unsigned pos = 0;
    BlockWriter& put(uint32_t v, unsigned n) {
        for (unsigned i = 0; i < n; ++i, ++pos)
            if ((v >> i) & 1) b[pos / 8] |= uint8_t(1u << (pos % 8));
        return *this;
    }
};

TEST(Bc7Decode, KnownBlocksOfEveryMode) {
    struct Case {
        const char* name;
        BcBlock block;
        std::array<uint8_t, 4> pixel0, pixel15;
    };
    auto mode0 = [] {  // three subsets, every endpoint the same 4-bit colour, p-bits 1
        BlockWriter w;
        w.put(1, 1).put(0, 4);
        for (uint32_t v : {9u, 5u, 2u})
            for (int e = 0; e < 6; ++e) w.put(v, 4);
        w.put(0x3F, 6);
        return w.b;
    };
    auto mode1 = [] {  // two subsets, shared p-bits 0 and 1, partition 0: pixel 15 in subset 1
        BlockWriter w;
        w.put(2, 2).put(0, 6);
        for (int c = 0; c < 3; ++c)
            for (uint32_t v : {10u, 10u, 40u, 40u}) w.put(v, 6);
        w.put(0, 1).put(1, 1);
        return w.b;
    };
    auto mode2 = [] {  // three subsets in red, green and blue, partition 0: pixel 15 in subset 2
        BlockWriter w;
        w.put(4, 3).put(0, 6);
        for (int c = 0; c < 3; ++c)
            for (int e = 0; e < 6; ++e) w.put(e / 2 == c ? 31 : 0, 5);
        return w.b;
    };
    auto mode3 = [] {  // two subsets, 7-bit endpoints with p-bits, partition 13: bottom half subset 1
        BlockWriter w;
        w.put(8, 4).put(13, 6);
        for (int c = 0; c < 3; ++c)
            for (int e = 0; e < 4; ++e) w.put(c < 2 && e / 2 == c ? 127 : 0, 7);
        w.put(0xF, 4);
        return w.b;
    };
    auto mode4 = [](uint32_t rotation, uint32_t selector) {
        BlockWriter w;
        w.put(0x10, 5).put(rotation, 2).put(selector, 1);
        for (int c = 0; c < 3; ++c) w.put(0, 5).put(31, 5);
        w.put(0, 6).put(63, 6);
        for (int k = 0; k < 16; ++k) w.put(k == 15 ? 3 : 0, k == 0 ? 1 : 2);  // 2-bit set
        for (int k = 0; k < 16; ++k) w.put(k == 15 ? 4 : 0, k == 0 ? 2 : 3);  // 3-bit set
        return w.b;
    };
    auto mode5 = [](uint32_t rotation) {
        BlockWriter w;
        w.put(0x20, 6).put(rotation, 2);
        for (uint32_t v : {0u, 127u, 64u, 64u, 127u, 0u}) w.put(v, 7);
        w.put(10, 8).put(250, 8);
        for (int k = 0; k < 16; ++k) w.put(k == 15 ? 3 : 0, k == 0 ? 1 : 2);
        for (int k = 0; k < 16; ++k) w.put(k == 15 ? 2 : 0, k == 0 ? 1 : 2);
        return w.b;
    };
    auto mode7 = [] {  // two subsets with alpha, partition 13 (bottom half subset 1)
        BlockWriter w;
        w.put(0x80, 8).put(13, 6);
        for (int c = 0; c < 4; ++c)
            for (uint32_t v : {31u, 31u, 0u, 0u}) w.put(c == 3 ? 31 - v : v, 5);
        w.put(1, 1).put(1, 1).put(0, 1).put(0, 1);
        return w.b;
    };
    const Case cases[] = {
        {"mode 0", mode0(), {156, 90, 41, 255}, {156, 90, 41, 255}},
        {"mode 1", mode1(), {40, 40, 40, 255}, {163, 163, 163, 255}},
        {"mode 2", mode2(), {255, 0, 0, 255}, {0, 0, 255, 255}},
        {"mode 3", mode3(), {255, 1, 1, 255}, {1, 255, 1, 255}},
        {"mode 4, selector 0", mode4(0, 0), {0, 0, 0, 0}, {255, 255, 255, 147}},
        {"mode 4, selector 1", mode4(0, 1), {0, 0, 0, 0}, {147, 147, 147, 255}},
        {"mode 4, rotation 1", mode4(1, 0), {0, 0, 0, 0}, {147, 255, 255, 255}},
        {"mode 5", mode5(0), {0, 129, 255, 10}, {255, 129, 0, 171}},
        {"mode 5, rotation 3", mode5(3), {0, 129, 10, 255}, {255, 129, 171, 0}},
        {"mode 7", mode7(), {255, 255, 255, 4}, {0, 0, 0, 251}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto out = decode_block(c.block);
        EXPECT_EQ(out, reference_bc7_decode(c.block.data()));
        EXPECT_THAT(std::vector<uint8_t>(out.begin(), out.begin() + 4), ElementsAreArray(c.pixel0));
        EXPECT_THAT(std::vector<uint8_t>(out.begin() + 60, out.end()), ElementsAreArray(c.pixel15));
    }
    // No mode bit at all: opaque white.
    BcBlock none{};
    EXPECT_THAT(decode_block(none), Each(255));
}

TEST(Bc7Decode, RandomBlocksOfEveryModeMatchTheReference) {
    std::mt19937 rng(21);
    for (int n = 0; n < 40000; ++n) {
        BcBlock b;
        for (auto& x : b) x = static_cast<uint8_t>(rng());
        b[0] = static_cast<uint8_t>((b[0] & ~((2u << (n % 8)) - 1)) | (1u << (n % 8)));
        ASSERT_EQ(block_mode(b.data()), n % 8);
        ASSERT_EQ(decode_block(b), reference_bc7_decode(b.data())) << "mode " << n % 8;
    }
}

TEST(Bc7Decode, PartitionTablesAreConsistent) {
    std::set<std::array<uint8_t, 16>> seen2, seen3;
    for (int p = 0; p < 64; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(kBc7Partition2[p][0], 0);
        EXPECT_EQ(kBc7Partition3[p][0], 0);
        EXPECT_EQ(kBc7Partition2[p][kBc7Anchor2[p]], 1);
        EXPECT_EQ(kBc7Partition3[p][kBc7Anchor3Second[p]], 1);
        EXPECT_EQ(kBc7Partition3[p][kBc7Anchor3Third[p]], 2);
        std::set<uint8_t> used(kBc7Partition3[p].begin(), kBc7Partition3[p].end());
        EXPECT_THAT(used, SizeIs(3));
        seen2.insert(kBc7Partition2[p]);
        seen3.insert(kBc7Partition3[p]);
    }
    EXPECT_THAT(seen2, SizeIs(64));
    EXPECT_THAT(seen3, SizeIs(64));
}

// ---- BC4 / BC5 ----

TEST(Bc45, Bc4EncodeExamples) {
    std::array<uint8_t, 16> same;
    same.fill(77);
    EXPECT_THAT(encode_bc4_block(same.data()), ElementsAre(77, 77, 0, 0, 0, 0, 0, 0));

    std::array<uint8_t, 16> alt;
    for (int i = 0; i < 16; ++i) alt[i] = i % 2 ? 255 : 0;
    const auto a = encode_bc4_block(alt.data());
    EXPECT_EQ(a[0], 255);
    EXPECT_EQ(a[1], 0);
    uint64_t bits = 0;
    for (int b = 5; b >= 0; --b) bits = bits << 8 | a[2 + b];
    for (int i = 0; i < 16; ++i) EXPECT_EQ((bits >> (3 * i)) & 7, i % 2 ? 0u : 1u);
    EXPECT_EQ(decode_bc4_block(a.data()), alt);

    std::array<uint8_t, 16> small;
    small.fill(10);
    small[1] = 11;
    small[2] = 12;
    const auto s = encode_bc4_block(small.data());
    EXPECT_EQ(s[0], 12);
    EXPECT_EQ(s[1], 10);
    bits = 0;
    for (int b = 5; b >= 0; --b) bits = bits << 8 | s[2 + b];
    std::vector<int> idx;
    for (int i = 0; i < 16; ++i) idx.push_back(int((bits >> (3 * i)) & 7));
    EXPECT_THAT(idx, ElementsAre(1, 5, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1));
    EXPECT_EQ(decode_bc4_block(s.data()), small);
}

TEST(Bc45, Bc4DecodePalettes) {
    struct Case {
        uint8_t e0, e1;
        std::array<uint8_t, 8> palette;
    };
    const Case cases[] = {
        {255, 0, {255, 0, 219, 182, 146, 109, 73, 36}},
        {0, 255, {0, 255, 51, 102, 153, 204, 0, 255}},
        {12, 10, {12, 10, 12, 11, 11, 11, 11, 10}},
    };
    for (const auto& c : cases) {
        for (int i = 0; i < 8; ++i) {
            // Every pixel index i.
            uint64_t bits = 0;
            for (int k = 0; k < 16; ++k) bits |= uint64_t(i) << (3 * k);
            uint8_t block[8] = {c.e0, c.e1};
            for (int b = 0; b < 6; ++b) block[2 + b] = uint8_t(bits >> (8 * b));
            EXPECT_THAT(decode_bc4_block(block), Each(c.palette[i])) << int(c.e0) << " " << int(c.e1) << " " << i;
        }
    }
}

TEST(Bc45, Bc4EncodeMatchesThePlainFormulaForEveryRange) {
    // The encoder divides by multiplying with a reciprocal; it must agree with integer division.
    for (int lo = 0; lo < 256; lo += 3) {
        for (int hi = lo + 1; hi < 256; ++hi) {
            std::array<uint8_t, 16> v;
            for (int k = 0; k < 16; ++k) v[k] = static_cast<uint8_t>(lo + (hi - lo) * k / 15);
            const auto b = encode_bc4_block(v.data());
            uint64_t bits = 0;
            for (int i = 5; i >= 0; --i) bits = bits << 8 | b[2 + i];
            const int range = hi - lo;
            for (int k = 0; k < 16; ++k) {
                const int q = ((hi - v[k]) * 7 + range / 2) / range;
                const int index = q == 0 ? 0 : q == 7 ? 1 : q + 1;
                ASSERT_EQ(int((bits >> (3 * k)) & 7), index) << lo << " " << hi << " " << k;
            }
            const auto back = decode_bc4_block(b.data());
            for (int k = 0; k < 16; ++k) ASSERT_LE(std::abs(back[k] - v[k]), range / 14 + 1);
        }
    }
}

TEST(Bc45, Bc5BlueIsRebuilt) {
    struct Case {
        uint8_t r, g, b;
    };
    const Case cases[] = {{128, 128, 255}, {255, 128, 128}, {255, 255, 128}, {0, 128, 128}};
    for (const auto& c : cases) {
        RgbaMipChain chain;
        chain.width = chain.height = 4;
        RgbaImage img{4, 4, std::vector<uint8_t>(64)};
        for (int k = 0; k < 16; ++k) {
            img.pixels[4 * k] = c.r;
            img.pixels[4 * k + 1] = c.g;
            img.pixels[4 * k + 2] = 7;
            img.pixels[4 * k + 3] = 9;
        }
        chain.levels.push_back(img);
        const auto tex = encode_bc5(chain);
        EXPECT_EQ(tex.format, 2);
        const auto out = ox_bc_decode_rgba8(tex).value();
        EXPECT_THAT(std::vector<uint8_t>(out.levels[0].pixels.begin(), out.levels[0].pixels.begin() + 4),
                    ElementsAre(c.r, c.g, c.b, 255));
    }
}

TEST(Bc45, Bc5EncodesEachLevelLikeBc7Does) {
    const auto chain = chain_of(gradient_image(10, 6, 17));
    const auto tex = encode_bc5(chain);
    ASSERT_EQ(tex.mips.size(), chain.levels.size());
    EXPECT_EQ(tex.width, 10u);
    for (const auto& m : tex.mips) EXPECT_TRUE(ox_bc_mip_consistent(m));
    const auto out = ox_bc_decode_rgba8(tex).value();
    for (size_t l = 0; l < chain.levels.size(); ++l)
        for (size_t i = 0; i < chain.levels[l].pixels.size(); i += 4) {
            // Within half a palette step of the widest possible block range.
            EXPECT_NEAR(out.levels[l].pixels[i], chain.levels[l].pixels[i], 19);
            EXPECT_NEAR(out.levels[l].pixels[i + 1], chain.levels[l].pixels[i + 1], 19);
            EXPECT_GE(out.levels[l].pixels[i + 2], 128);
        }
}

// ---- ox_bc_decode_rgba8 ----

TEST(OxbcDecodeBlocks, MissingBlocksAndOddSizes) {
    const auto chain = chain_of(gradient_image(8, 8, 19));
    auto tex = encode_bc7(chain, true);
    const auto full = ox_bc_decode_rgba8(tex).value();
    // Drop the last block of the first mip: its pixels come back transparent black.
    tex.mips[0].data.resize(tex.mips[0].data.size() - 1);
    const auto part = ox_bc_decode_rgba8(tex).value();
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 8; ++x) {
            const uint8_t* got = &part.levels[0].pixels[(y * 8 + x) * 4];
            const uint8_t* want = &full.levels[0].pixels[(y * 8 + x) * 4];
            if (x >= 4 && y >= 4) {
                EXPECT_THAT(std::vector<uint8_t>(got, got + 4), ElementsAre(0, 0, 0, 0));
            } else {
                EXPECT_EQ(0, std::memcmp(got, want, 4));
            }
        }

    // A 1 x 1 mip writes only pixel 0 of its block; width 0 reads as 1.
    OxBcTexture one;
    one.format = 0;
    OxBcMip m;
    m.width = 0;
    m.height = 1;
    m.padded_width = 4;
    m.padded_height = 4;
    m.row_bytes = 16;
    m.block_rows = 1;
    m.data.assign(16, 0);
    m.data[0] = 0x01;  // mode 0, all endpoints 0
    one.mips.push_back(m);
    const auto d = ox_bc_decode_rgba8(one).value();
    EXPECT_EQ(d.width, 1u);
    ASSERT_EQ(d.levels[0].width, 1u);
    EXPECT_THAT(d.levels[0].pixels, ElementsAre(0, 0, 0, 255));
}

// A level is at least 1 x 1: an oversized mip is an error, never an empty level, and a padded
// geometry claiming billions of blocks decodes only the blocks the image covers.
TEST(OxbcDecodeBlocks, HostileGeometryStaysBounded) {
    OxBcMip padded;  // 4 x 4 image claiming billions of blocks across
    padded.width = padded.height = 4;
    padded.padded_width = padded.padded_height = 0xFFFFFFFCu;
    padded.row_bytes = 0xFFFFFFF0u;
    padded.block_rows = 1;
    padded.data.assign(16, 0x80);
    OxBcMip empty;  // no size at all still decodes as one pixel
    empty.data.assign(16, 0x80);

    OxBcTexture t;
    t.format = 2;
    t.mips = {padded, empty};
    const auto out = ox_bc_decode_rgba8(t);
    ASSERT_TRUE(out);
    ASSERT_THAT(out->levels, SizeIs(2));
    ASSERT_THAT(out->levels[0].pixels, SizeIs(64));
    EXPECT_EQ(out->levels[0].pixels[0], 0x80);
    EXPECT_EQ(out->levels[1].width, 1u);
    EXPECT_THAT(out->levels[1].pixels, SizeIs(4));

    struct Case { const char* name; uint32_t width, height; bool ok; };
    const Case sides[] = {
        {"wide by one", kOxBcMaxSide + 1, 1, false},
        {"tall by one", 1, kOxBcMaxSide + 1, false},
        {"all ones", 0xFFFFFFFFu, 0xFFFFFFFFu, false},
        {"at the limit", kOxBcMaxSide, 1, true},
    };
    for (const auto& c : sides) {
        SCOPED_TRACE(c.name);
        OxBcMip m = padded;
        m.width = c.width;
        m.height = c.height;
        t.mips = {padded, m};
        const auto r = ox_bc_decode_rgba8(t);
        EXPECT_EQ(r.has_value(), c.ok);
        if (!r) {
            EXPECT_THAT(r.error().message, ::testing::StartsWith("Cached texture mip 1 of "));
        }
    }
}

}  // namespace
}  // namespace zo
