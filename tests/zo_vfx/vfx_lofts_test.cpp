#include "zo_vfx/vfx_lofts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <glm/geometric.hpp>

#include "tests/zo_vfx/vfx_test_support.h"

namespace zo {
namespace {

const glm::vec4 kIron(0.6f, 0.6f, 0.65f, 0.9f);

std::vector<LoftRing> straight_rings(size_t n) {
    std::vector<LoftRing> rings(n);
    for (size_t i = 0; i < n; ++i) rings[i] = {{0, float(i), 0}, {1, 0, 0}, {0, 0, 1}, 0.3f, 0.2f, 0.5f + 0.1f * float(i)};
    return rings;
}

TEST(SculptedLoft, AddsAnIdenticalAddTwinOnlyAboveTheAlphaFloor) {
    const auto rings = straight_rings(4);
    for (auto [alpha, twin] : {std::pair{0.005f, false}, std::pair{0.0051f, true}}) {
        VfxLayer veil, add;
        push_3d_sculpted_loft(veil, add, rings, 4, 6, 12.0f, 0.3f, kIron, {1, 1, 1, alpha});
        ASSERT_EQ(veil.vertices.size(), 28u);
        ASSERT_EQ(veil.indices.size(), 108u);
        test::expect_vfx_layer_sound(veil);
        EXPECT_EQ(add.vertices.size(), twin ? 28u : 0u);
        if (!twin) continue;
        EXPECT_EQ(add.indices, veil.indices);
        for (size_t i = 0; i < 28; ++i) {
            EXPECT_EQ(add.vertices[i].pos_ws, veil.vertices[i].pos_ws);
            EXPECT_EQ(add.vertices[i].normal_phase, veil.vertices[i].normal_phase);
            EXPECT_EQ(add.vertices[i].uv_params, veil.vertices[i].uv_params);
            EXPECT_EQ(add.vertices[i].color_primary.a, alpha);
        }
        // The seam vertex repeats the ring's first one; zones ride in the third uv value.
        EXPECT_EQ(veil.vertices[6].pos_ws, veil.vertices[0].pos_ws);
        EXPECT_FLOAT_EQ(veil.vertices[7].uv_params.z, 0.6f);
    }
}

TEST(SculptedLoft, RoomIsTestedOnTheWholeTube) {
    // 131,072 - 39 vertices left: a 5 x 7 loft (40) is refused, a 3 x 12 loft (39) fits exactly.
    struct Case { uint32_t rings, sides; bool fits; };
    const Case cases[] = {{5, 7, false}, {3, 12, true}};
    for (const Case& c : cases) {
        VfxLayer veil = test::vfx_prefilled_layer(kVfxLayerMaxVertices - 39, 0), add;
        push_3d_sculpted_loft(veil, add, straight_rings(c.rings), c.rings, c.sides, 12.0f, 0, kIron, kIron);
        EXPECT_EQ(veil.vertices.size(), kVfxLayerMaxVertices - 39 + (c.fits ? 39u : 0u));
        EXPECT_EQ(add.vertices.size(), c.fits ? 39u : 0u);
    }
}

TEST(SculptedLoft, RejectsTubesWithoutTwoRingsOrASide) {
    const auto rings = straight_rings(3);
    struct Case { size_t slice; uint32_t count, sides; size_t vertices; };
    const Case cases[] = {
        {3, 1, 6, 0}, {3, 0, 6, 0}, {3, 3, 0, 0}, {1, 3, 6, 0},  // a count past the slice is the slice's length
        {3, 3, 1, 6}, {3, 99, 6, 21}, {3, 3, 0xFFFFFFFFu, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.slice << " " << c.count << " " << c.sides);
        VfxLayer veil, add;
        push_3d_sculpted_loft(veil, add, std::span<const LoftRing>(rings).first(c.slice), c.count, c.sides, 1.0f, 0, kIron,
                              kIron);
        EXPECT_EQ(veil.vertices.size(), c.vertices);
        if (c.vertices) test::expect_vfx_layer_sound(veil);
    }
}

TEST(CreatureFrame, FallsBackForVerticalAndZeroHeadings) {
    struct Case { glm::vec3 heading, right, up, forward; };
    const Case cases[] = {
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 0, 5}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        const CreatureFrame f = creature_frame(c.heading);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(f.right[k], c.right[k], 1e-6f);
            EXPECT_NEAR(f.up[k], c.up[k], 1e-6f);
            EXPECT_NEAR(f.forward[k], c.forward[k], 1e-6f);
        }
    }
}

TEST(SculptedCreatures, HaveTheirFixedVertexCounts) {
    VfxLayer veil, add;
    push_3d_sculpted_dragon_head(veil, add, {1, 2, 3}, {1, 0, 1}, 1.2f, 2.0f, 0.3f, 1.0f);
    EXPECT_EQ(veil.vertices.size(), 94u);
    EXPECT_EQ(add.vertices.size(), 94u);
    test::expect_vfx_layer_sound(veil);

    VfxLayer pv, pa;
    push_3d_sculpted_phoenix(pv, pa, {1, 2, 3}, {0, 0, 1}, 1.0f, 0.7f, 0.3f, 1.0f);
    EXPECT_EQ(pv.vertices.size(), 75u);
    EXPECT_EQ(pa.vertices.size(), 75u);

    VfxLayer raven;
    push_3d_sculpted_raven(raven, {1, 2, 3}, {0, 1, 0}, 1.0f, 0.7f, 0.3f, 1.0f);
    EXPECT_EQ(raven.vertices.size(), 260u);
    test::expect_vfx_layer_sound(raven);
    for (const VfxVertex& v : raven.vertices) EXPECT_EQ(v.uv_params.w, 13.0f);
    for (auto [size, intensity] : {std::pair{0.01f, 1.0f}, std::pair{1.0f, 0.004f}}) {
        VfxLayer none;
        push_3d_sculpted_raven(none, {1, 2, 3}, {0, 0, 1}, size, 0.7f, 0.3f, intensity);
        EXPECT_TRUE(none.vertices.empty());
    }
}

TEST(SculptedCreatures, NearTheCapsLaterLoftsAreDroppedAndEarlierOnesKept) {
    // Room for the skull (40) and the jaw (18), not for the horns.
    VfxLayer veil = test::vfx_prefilled_layer(kVfxLayerMaxVertices - 60, 0), add;
    push_3d_sculpted_dragon_head(veil, add, {}, {0, 0, 1}, 1.0f, 0.5f, 0.0f, 1.0f);
    EXPECT_EQ(veil.vertices.size(), kVfxLayerMaxVertices - 2);
    EXPECT_EQ(add.vertices.size(), 40u + 18u);  // a loft's add twin goes with its veil half
}

TEST(CursedThorns, GrowInStaggeredGroupsAndSinkAtTheEnd) {
    const OxMap map = test::vfx_flat_map(0.0f);
    struct Case { float progress; std::vector<int> thorns; float envelope; };
    const Case cases[] = {
        {1.0f, {}, 0.0f},
        {0.05f, {0, 3, 6}, std::pow(0.26f, 0.45f)},  // about 0.545
        {0.5f, {0, 1, 2, 3, 4, 5, 6, 7, 8}, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progress);
        VfxLayer veil, add;
        push_3d_cursed_thorn(veil, add, map, {50, 0, 50}, 1.5f, c.progress, 0.0f, 1.0f);
        ASSERT_EQ(veil.vertices.size(), 20 * c.thorns.size());
        EXPECT_EQ(add.vertices.size(), 20 * c.thorns.size());
        for (size_t t = 0; t < c.thorns.size(); ++t) {
            const int i = c.thorns[t];
            const float length = i == 0 ? 2.65f : 1.85f + 0.45f * float(i % 3);
            // The tip ring's horizontal axes keep all its points at the tip's height.
            EXPECT_NEAR(veil.vertices[20 * t + 15].pos_ws.y, -0.08f + length * c.envelope, 1e-4f);
            EXPECT_FLOAT_EQ(veil.vertices[20 * t].normal_phase.w, 0.8f * float(i));
        }
    }
    EXPECT_NEAR(std::pow(0.26f, 0.45f), 0.545f, 1e-3f);
}

TEST(ChainLink, IsAClosedLoopOfElevenRings) {
    VfxLayer veil, add;
    push_3d_chain_link(veil, add, {0, 1, 0}, {0, 0, 0}, {0, 0, 0}, 0.3f, 0.12f, 0.03f, 12.0f, 1.15f, 0.2f, kIron, kIron);
    ASSERT_EQ(veil.vertices.size(), 66u);
    ASSERT_EQ(add.vertices.size(), 66u);
    test::expect_vfx_layer_sound(veil);
    for (size_t j = 0; j < 6; ++j) EXPECT_EQ(veil.vertices[60 + j].pos_ws, veil.vertices[j].pos_ws);
    // With a zero long axis the link lies along +z, brightest at its two ends.
    EXPECT_NEAR(veil.vertices[0].pos_ws.z, 0.3f + 0.03f, 1e-5f);
    EXPECT_FLOAT_EQ(veil.vertices[0].uv_params.z, 1.15f);
}

TEST(ChainRing, ClampsItsLinkCount) {
    for (auto [asked, links] : {std::pair{0u, 6u}, std::pair{3u, 6u}, std::pair{12u, 12u}, std::pair{40u, 18u}}) {
        VfxLayer veil, add;
        push_3d_chain_ring(veil, add, {0, 2, 0}, {1, 0, 0}, 0.8f, asked, 0.3f, 0.0f, kIron, {0, 0, 0, 0});
        EXPECT_EQ(veil.vertices.size(), 66u * links) << asked;
        EXPECT_TRUE(add.vertices.empty());
    }
}

// Centre of link k: the mean of its first ten rings (the eleventh repeats the first).
glm::vec3 link_centre(const VfxLayer& layer, size_t k) {
    glm::vec3 sum(0.0f);
    for (size_t r = 0; r < 10; ++r)
        for (size_t j = 0; j < 5; ++j) sum += layer.vertices[66 * k + 6 * r + j].pos_ws;
    return sum / 50.0f;
}

TEST(ChainSpan, LaysLinksAtHalfSpacingsBetweenItsDistances) {
    const std::vector<glm::vec3> line = {{0, 1, 0}, {1, 1, 0}};
    struct Case { float start, end, spacing; std::vector<float> at; };
    const Case cases[] = {
        {0.0f, 1.0f, 0.4f, {0.2f, 0.6f}},
        {0.5f, 0.55f, 0.4f, {}},
        {-3.0f, 9.0f, 0.3f, {0.15f, 0.45f, 0.75f}},
        {0.6f, 0.2f, 0.1f, {}},
        {0.0f, 1.0f, 0.01f, {}},
        {0.0f, std::nanf(""), 0.4f, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << ".." << c.end << " / " << c.spacing);
        VfxLayer veil, add;
        push_3d_chain_span(veil, add, line, 2, c.start, c.end, c.spacing, 0.05f, 0.01f, 0.0f, 12.0f, 0.0f, kIron, kIron);
        ASSERT_EQ(veil.vertices.size(), 66 * c.at.size());
        for (size_t k = 0; k < c.at.size(); ++k) {
            const glm::vec3 centre = link_centre(veil, k);
            EXPECT_NEAR(centre.x, c.at[k], 1e-4f);
            EXPECT_NEAR(centre.y, 1.0f, 1e-4f);
        }
    }
    // At most 128 links, whatever the distances ask for.
    const std::vector<glm::vec3> long_line = {{0, 0, 0}, {1000, 0, 0}};
    VfxLayer veil, add;
    push_3d_chain_span(veil, add, long_line, 2, 0.0f, 1000.0f, 0.02f, 0.05f, 0.01f, 0.0f, 12.0f, 0.0f, kIron, {});
    EXPECT_EQ(veil.vertices.size(), 66u * 128u);
}

}  // namespace
}  // namespace zo
