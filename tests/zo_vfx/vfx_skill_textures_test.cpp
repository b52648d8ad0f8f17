#include "zo_vfx/vfx_skill_textures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <stdexcept>
#include <vector>

#include <stb_image_write.h>

#include "render_engine/assets/asset_test_support.h"
#include "support/temp_dir.h"
#include "zo_vfx/vfx_skill_layer_work.h"

namespace zo {
namespace {

std::vector<uint8_t> png_of(uint32_t w, uint32_t h, const std::vector<uint8_t>& rgba) {
    std::vector<uint8_t> out;
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            auto* v = static_cast<std::vector<uint8_t>*>(ctx);
            v->insert(v->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
        },
        &out, static_cast<int>(w), static_cast<int>(h), 4, rgba.data(), static_cast<int>(w * 4));
    return out;
}

// Left half red, right half blue, opaque.
std::vector<uint8_t> halves(uint32_t side) {
    std::vector<uint8_t> px(size_t{side} * side * 4);
    for (uint32_t y = 0; y < side; ++y)
        for (uint32_t x = 0; x < side; ++x) {
            uint8_t* p = &px[(size_t{y} * side + x) * 4];
            p[0] = x < side / 2 ? 255 : 0;
            p[2] = x < side / 2 ? 0 : 255;
            p[3] = 255;
        }
    return px;
}

std::array<uint8_t, 4> texel(const SkillMip& m, uint32_t x, uint32_t y) {
    const uint8_t* p = &m.pixels[(size_t{y} * m.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

TEST(SkillTextures, WorkerCountFollowsTheProcessors) {
    const std::pair<unsigned, uint32_t> cases[] = {{0, 8}, {1, 2}, {2, 2}, {6, 6}, {16, 16}, {64, 16}};
    for (auto [available, workers] : cases) EXPECT_EQ(skill_layer_worker_count(available), workers) << available;
}

TEST(SkillTextures, FallbackRingIsWhiteWithAThinAlphaBandAtRadius082) {
    const SkillMip ring = skill_fallback_ring();
    ASSERT_EQ(ring.width, 1024u);
    ASSERT_EQ(ring.height, 1024u);
    // Column x has a = 2(x + 0.5)/1024 - 1; along the middle row the radius is |a| (b = 1/1024).
    auto alpha_at_radius = [&](float r) {
        const auto x = static_cast<uint32_t>(std::lround((r + 1.0f) * 512.0f - 0.5f));
        return texel(ring, x, 512)[3];
    };
    EXPECT_GE(alpha_at_radius(0.82f), 249);
    EXPECT_EQ(alpha_at_radius(0.0f), 0);
    EXPECT_EQ(alpha_at_radius(0.86f), 0);
    EXPECT_EQ(alpha_at_radius(0.78f), 0);
    EXPECT_GT(alpha_at_radius(0.835f), 0);
    EXPECT_LT(alpha_at_radius(0.835f), 255);
    // Exactly on the ring along a diagonal-free axis: (x, y) = (931, 512) is r = 0.8193, alpha 249.
    EXPECT_EQ(texel(ring, 931, 512), (std::array<uint8_t, 4>{255, 255, 255, 249}));
    uint8_t peak = 0;
    for (uint32_t y = 0; y < 1024; ++y)
        for (uint32_t x = 0; x < 1024; ++x) {
            const auto t = texel(ring, x, y);
            ASSERT_EQ(t[0], 255);
            ASSERT_EQ(t[1], 255);
            ASSERT_EQ(t[2], 255);
            peak = std::max(peak, t[3]);
        }
    // The integer part of 255 (1 - |r - 0.82| / 0.03) at pixel centres: no centre lies exactly on
    // the ring, so the brightest is 254 (at (494, 92), r = 0.82005; computed outside this code).
    EXPECT_EQ(peak, 254);
    EXPECT_EQ(texel(ring, 494, 92)[3], 254);
}

TEST(SkillTextures, MipLevelsAverageColourByCoverage) {
    struct Case {
        const char* name;
        std::vector<uint8_t> block;  // 2 x 2, RGBA
        std::array<uint8_t, 4> expected;
    };
    const Case cases[] = {
        // All transparent: every weight 0.002, so the plain average (160/4, 200/4, 241/4 -> 60).
        {"transparent", {10, 20, 30, 0, 30, 40, 50, 0, 50, 60, 70, 0, 70, 80, 91, 0}, {40, 50, 60, 0}},
        // One opaque white beside transparent black: 255 / (1 + 3 * 0.002) = 253.48; alpha 255 / 4.
        {"edge", {255, 255, 255, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {253, 253, 253, 64}},
        // Half coverage each: colours weigh equally; alpha 0.25 * 4 * 128.
        {"half", {100, 0, 0, 128, 0, 100, 0, 128, 0, 0, 100, 128, 0, 0, 0, 128}, {25, 25, 25, 128}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SkillMip next = skill_mip_next({2, 2, c.block});
        ASSERT_EQ(next.width, 1u);
        ASSERT_EQ(next.height, 1u);
        EXPECT_EQ(texel(next, 0, 0), c.expected);
    }
    // The chain halves down to 1 x 1 in 11 levels.
    const SkillMipChain chain = skill_mip_chain(skill_fallback_ring());
    for (uint32_t m = 0; m < kSkillMipLevels; ++m) {
        EXPECT_EQ(chain[m].width, 1024u >> m);
        EXPECT_EQ(chain[m].pixels.size(), size_t{chain[m].width} * chain[m].height * 4);
    }
}

TEST(SkillTextures, LayersComeFromThePacksScaledTo1024OrFallBackToTheRing) {
    test::TempDir temp;
    std::vector<uint8_t> exact(size_t{1024} * 1024 * 4);
    for (size_t i = 0; i < exact.size(); i += 4) exact[i + 1] = static_cast<uint8_t>(i / 4 % 251), exact[i + 3] = 255;
    std::vector<uint8_t> huge = png_of(2, 2, std::vector<uint8_t>(16, 255));
    // Claim 100,000 x 100,000 in the header: refused before anything that size is allocated.
    const uint8_t big[4] = {0x00, 0x01, 0x86, 0xA0};
    std::copy(big, big + 4, huge.begin() + 16);
    std::copy(big, big + 4, huge.begin() + 20);
    std::vector<uint8_t> truncated = png_of(512, 512, halves(512));
    truncated.resize(truncated.size() / 2);
    const PackSet packs = test::pack_set_of(
        temp.path / "packs", {{std::string(kSkillLayerPaths[0]), png_of(512, 512, halves(512))},
                              {std::string(kSkillLayerPaths[1]), png_of(1024, 1024, exact)},
                              {std::string(kSkillLayerPaths[2]), {0x89, 'P', 'N', 'G', 1, 2, 3}},
                              {std::string(kSkillLayerPaths[3]), truncated},
                              {std::string(kSkillLayerPaths[4]), {}},
                              {std::string(kSkillLayerPaths[5]), huge}});
    auto layers = load_skill_layers(&packs, 3);
    ASSERT_TRUE(layers) << error_text(layers.error());
    ASSERT_EQ(layers->size(), 28u);
    for (uint32_t i = 0; i < 28; ++i) ASSERT_EQ((*layers)[i].layer, i);

    // Layer 0: a 512 x 512 source scaled up before the levels are made.
    const SkillMipChain& scaled = *(*layers)[0].mips;
    ASSERT_EQ(scaled[0].width, 1024u);
    EXPECT_EQ(texel(scaled[0], 100, 300), (std::array<uint8_t, 4>{255, 0, 0, 255}));
    EXPECT_EQ(texel(scaled[0], 900, 700), (std::array<uint8_t, 4>{0, 0, 255, 255}));
    const auto seam = texel(scaled[0], 511, 10);  // the filter blends across the edge
    EXPECT_GT(seam[0], 128);
    EXPECT_GT(seam[2], 0);
    EXPECT_EQ(scaled[10].width, 1u);
    // Layer 1: 1024 x 1024 is used as decoded.
    EXPECT_EQ((*layers)[1].mips->at(0).pixels, exact);
    // Corrupt, truncated, empty and oversized sources and layers missing from the packs: the ring.
    const SkillMip ring = skill_fallback_ring();
    for (uint32_t i : {2u, 3u, 4u, 5u, 6u, 27u}) {
        SCOPED_TRACE(i);
        EXPECT_EQ((*layers)[i].mips->at(0).pixels, ring.pixels);
    }
}

TEST(SkillTextures, WorkersTakeEveryLayerOnceWhateverTheirNumber) {
    for (uint32_t workers : {1u, 2u, 16u, 40u}) {
        auto layers = load_skill_layers(nullptr, workers);
        ASSERT_TRUE(layers) << error_text(layers.error());
        ASSERT_EQ(layers->size(), 28u);
        for (uint32_t i = 0; i < 28; ++i) EXPECT_EQ((*layers)[i].layer, i);
    }
    // One worker's share: what its counter hands out, and nothing past the count.
    std::atomic<uint32_t> next{26};
    const auto share = skill_layer_worker(next, nullptr, 28, kAllSkillLayers);
    ASSERT_EQ(share.size(), 2u);
    EXPECT_EQ(share[0].layer, 26u);
    EXPECT_EQ(share[1].layer, 27u);
    EXPECT_GE(next.load(), 28u);
    // A set of layers: those alone, in order, whatever the workers.
    for (uint32_t workers : {1u, 3u}) {
        auto some = load_skill_layers(nullptr, workers, (1u << 0) | (1u << 10) | (1u << 27));
        ASSERT_TRUE(some) << error_text(some.error());
        ASSERT_EQ(some->size(), 3u);
        EXPECT_EQ((*some)[0].layer, 0u);
        EXPECT_EQ((*some)[1].layer, 10u);
        EXPECT_EQ((*some)[2].layer, 27u);
    }
}

// The slot table the shaders read: each held layer's place in the array, -1 for the others.
TEST(SkillTextures, TheSlotTableNamesEachHeldLayersPlace) {
    std::array<int32_t, 28> expected;
    expected.fill(-1);
    EXPECT_EQ(skill_layer_slots({}), expected);
    const std::array<uint32_t, 3> held{7, 10, 26};
    expected[7] = 0;
    expected[10] = 1;
    expected[26] = 2;
    EXPECT_EQ(skill_layer_slots(held), expected);
    const std::array<int32_t, 28> identity = skill_layer_slots(every_skill_layer());
    for (int32_t i = 0; i < 28; ++i) EXPECT_EQ(identity[static_cast<size_t>(i)], i);
}

TEST(SkillTextures, AFaultingWorkerIsABootErrorAfterTheJoin) {
    struct Case {
        const char* name;
        SkillLayerWork work;
        const char* message;
    };
    // Each worker takes layers as the client's does; the one that draws layer 5 faults.
    const Case cases[] = {
        {"exception",
         [](std::atomic<uint32_t>& next, const PackSet*, uint32_t count, SkillLayerMask) {
             std::vector<SkillLayerImage> done;
             for (uint32_t layer = next.fetch_add(1); layer < count; layer = next.fetch_add(1)) {
                 if (layer == 5) throw std::runtime_error("layer 5 unreadable");
                 done.push_back({layer, skill_layer_chain({}, false)});
             }
             return done;
         },
         "Skill texture worker failed: layer 5 unreadable"},
        {"not an exception",
         [](std::atomic<uint32_t>& next, const PackSet*, uint32_t count, SkillLayerMask) {
             std::vector<SkillLayerImage> done;
             for (uint32_t layer = next.fetch_add(1); layer < count; layer = next.fetch_add(1)) {
                 if (layer == 5) throw 5;
                 done.push_back({layer, skill_layer_chain({}, false)});
             }
             return done;
         },
         "Skill texture worker failed: unknown fault"},
    };
    for (const Case& c : cases) {
        for (uint32_t workers : {1u, 4u}) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << workers << " workers");
            auto layers = load_skill_layers_with(nullptr, workers, c.work);
            ASSERT_FALSE(layers);
            EXPECT_EQ(error_text(layers.error()), c.message);
        }
    }
}

}  // namespace
}  // namespace zo
