#include "zo_vfx/vfx_shells.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include <glm/geometric.hpp>

#include "tests/zo_vfx/vfx_test_support.h"

namespace zo {
namespace {

using test::VfxShapeCase;

const glm::vec4 kShellVeil(0.3f, 0.6f, 1.2f, 0.7f);
const glm::vec4 kShellAdd(1.2f, 1.4f, 2.0f, 0.5f);
const glm::vec3 kShellCentre(3.0f, 4.0f, 5.0f);

std::vector<VfxShapeCase> shell_cases() {
    static const std::vector<ShieldHit> hits = {{{0, 1, 0}, 0.1f, 1.0f}, {{1, 0, 0}, 0.5f, 0.6f}};
    const glm::quat leaf_turn = glm::angleAxis(0.4f, glm::vec3(0, 1, 0));
    return {
        {"hex dome", [](VfxLayer& l, VfxLayer&) { push_3d_reactive_hex_dome(l, kShellCentre, 2.0f, 3.5f, hits, kShellVeil); }, 1305, 7392},
        {"sphere", [](VfxLayer& v, VfxLayer& a) { push_3d_elemental_sphere(v, a, kShellCentre, 1.0f, 2.0f, 0.3f, kShellVeil, kShellAdd); },
         551, 3024, 551, 3024},
        {"dome", [](VfxLayer& v, VfxLayer& a) { push_3d_dome(v, a, kShellCentre, 2.0f, 1.0f, 3.0f, 0.3f, kShellVeil, kShellAdd); },
         765, 4224, 765, 4224},
        {"nova dome", [](VfxLayer& v, VfxLayer& a) { push_3d_nova_dome(v, a, kShellCentre, 2.0f, 1.0f, 0.3f, kShellVeil, kShellAdd); },
         765, 4224, 765, 4224},
        {"dome arc", [](VfxLayer& v, VfxLayer& a) { push_3d_dome_arc(v, a, kShellCentre, 2.0f, 0.3f, 1.2f, 0.8f, 4.0f, 0.3f, kShellVeil, kShellAdd); },
         195, 1008, 195, 1008},
        {"aegis arc", [](VfxLayer& v, VfxLayer& a) { push_3d_aegis_shield_arc(v, a, kShellCentre, 2.0f, 0.3f, 1.2f, 0.8f, 0.3f, kShellVeil, kShellAdd); },
         195, 1008, 195, 1008},
        {"leaf", [leaf_turn](VfxLayer& l, VfxLayer&) { push_3d_leaf(l, kShellCentre, leaf_turn, 0.3f, 0.1f, 0.05f, 0.3f, kShellVeil); }, 15, 48},
    };
}

TEST(Shells, EachAddsItsFixedCounts) {
    for (const VfxShapeCase& c : shell_cases()) {
        SCOPED_TRACE(c.name);
        VfxLayer veil, add;
        c.push(veil, add);
        EXPECT_EQ(veil.vertices.size(), c.vertices);
        EXPECT_EQ(veil.indices.size(), c.indices);
        EXPECT_EQ(add.vertices.size(), c.add_vertices);
        EXPECT_EQ(add.indices.size(), c.add_indices);
        EXPECT_EQ(add.indices, c.add_indices ? veil.indices : std::vector<uint32_t>{});
        test::expect_vfx_layer_sound(veil);
    }
}

TEST(Shells, EachGoesInWholeAtTheEdgeOfTheLayerOrNotAtAll) {
    for (const VfxShapeCase& c : shell_cases()) test::expect_vfx_room_boundary(c);
}

TEST(Shells, AddCopiesNeedAVisibleColourAndTheirOwnRoom) {
    struct Case {
        const char* name;
        float add_alpha;
        size_t add_prefill;
        bool copy;
    };
    const Case cases[] = {
        {"alpha at the threshold", 0.004f, 0, false},
        {"alpha just above", 0.0041f, 0, true},
        {"add layer one short", 0.5f, kVfxLayerMaxVertices - 764, false},
        {"add layer just fits", 0.5f, kVfxLayerMaxVertices - 765, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VfxLayer veil, add = test::vfx_prefilled_layer(c.add_prefill, 0);
        push_3d_dome(veil, add, kShellCentre, 1.0f, 1.0f, 0.0f, 0.0f, kShellVeil, {1, 1, 1, c.add_alpha});
        EXPECT_EQ(veil.vertices.size(), 765u);
        EXPECT_EQ(add.vertices.size(), c.add_prefill + (c.copy ? 765 : 0));
    }
}

TEST(Shells, RandomSequencesKeepEveryLayerSound) { test::expect_vfx_sequences_sound(shell_cases(), 203); }

// The pole vertex of the hex dome (last row) faces straight up.
const VfxVertex& hex_pole(const VfxLayer& layer) { return layer.vertices[28 * 45]; }

float hex_heat_at(float alpha_from_pole, float progress, float strength) {
    const ShieldHit hit{{std::sin(alpha_from_pole), std::cos(alpha_from_pole), 0.0f}, progress, strength};
    VfxLayer layer;
    push_3d_reactive_hex_dome(layer, {}, 1.0f, 0.0f, std::span(&hit, 1), kShellVeil);
    return hex_pole(layer).uv_params.w;
}

TEST(ReactiveHexDome, OneHitGlowsAndSendsOutARing) {
    struct Case {
        float alpha, heat, wave;
    };
    for (const Case& c : {Case{0.0f, 1.523f, 0.0521f}, Case{0.285f, 1.036f, 1.030f}}) {
        const ShieldHit hit{{std::sin(c.alpha), std::cos(c.alpha), 0.0f}, 0.1f, 1.0f};
        VfxLayer layer;
        push_3d_reactive_hex_dome(layer, kShellCentre, 2.0f, 3.25f, std::span(&hit, 1), kShellVeil);
        const VfxVertex& pole = hex_pole(layer);
        EXPECT_NEAR(pole.uv_params.w, c.heat, 1e-3f) << c.alpha;
        EXPECT_NEAR(pole.normal_phase.w, c.wave, 1e-3f) << c.alpha;
        EXPECT_EQ(glm::vec3(pole.normal_phase), glm::vec3(0, 1, 0));
        EXPECT_EQ(pole.pos_ws, kShellCentre + glm::vec3(0, 2, 0));
        EXPECT_EQ(pole.uv_params.z, 3.25f);
        EXPECT_EQ(pole.sub_mode, 4u);
        EXPECT_NEAR(glm::distance(layer.vertices[0].pos_ws, kShellCentre - glm::vec3(0, 2, 0)), 0.0f, 1e-6f);  // row 0: bottom pole
    }
    // Hits that add nothing: too weak, not yet begun, spent, or not numbers at all.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Dead {
        const char* name;
        float progress, strength;
    };
    for (const Dead& d : {Dead{"strength 0.01", 0.1f, 0.01f}, Dead{"progress 0", 0.0f, 1.0f}, Dead{"spent", 0.999f, 1.0f},
                          Dead{"past the end", 1.5f, 1.0f}, Dead{"NaN progress", nan, 1.0f}, Dead{"NaN strength", 0.1f, nan}}) {
        SCOPED_TRACE(d.name);
        const ShieldHit hit{{0, 1, 0}, d.progress, d.strength};
        VfxLayer layer;
        push_3d_reactive_hex_dome(layer, {}, 1.0f, 0.0f, std::span(&hit, 1), kShellVeil);
        for (const VfxVertex& v : layer.vertices) ASSERT_TRUE(v.uv_params.w == 0.0f && v.normal_phase.w == 0.0f);
    }
    EXPECT_GT(hex_heat_at(0.0f, 0.05f, 1.0f), 0.0f);
}

TEST(ReactiveHexDome, ManyHitsCapBothSumsAndMatchTheDirectSum) {
    std::vector<ShieldHit> hits;
    for (int i = 0; i < 40; ++i)  // more than one block of hits, some dead
        hits.push_back({glm::normalize(glm::vec3(std::sin(0.3f * i), 0.5f, std::cos(0.7f * i))), 0.02f * i, 0.2f + 0.05f * (i % 5)});
    hits.push_back({{0, 0, 0}, 0.2f, 1.0f});  // a zero direction: a finite angle of pi/2
    VfxLayer layer;
    push_3d_reactive_hex_dome(layer, {}, 1.0f, 0.0f, hits, kShellVeil);
    ASSERT_EQ(layer.vertices.size(), 1305u);
    bool capped = false;
    for (const VfxVertex& v : layer.vertices) {
        const glm::vec3 n(v.normal_phase);
        float heat = 0.0f, wave = 0.0f;
        for (const ShieldHit& h : hits) {
            const float k = h.strength, m = std::clamp(h.progress, 0.0f, 1.0f);
            if (k <= 0.01f || m >= 0.999f) continue;
            const float a = std::acos(std::clamp(glm::dot(n, h.direction), -1.0f, 1.0f));
            heat += k * std::clamp(m / 0.045f, 0.0f, 1.0f) *
                    (0.85f * std::exp(-(a / 0.78f) * (a / 0.78f)) * std::pow(1.0f - m, 1.3f) +
                     0.95f * std::exp(-(a / 0.34f) * (a / 0.34f)) * std::pow(1.0f - m, 1.85f));
            const float g = (a - (0.12f + 1.65f * m)) / 0.165f;
            wave += 1.15f * k * std::clamp(m / 0.025f, 0.0f, 1.0f) * std::pow(1.0f - m, 1.05f) * std::exp(-g * g);
        }
        EXPECT_NEAR(v.uv_params.w, std::min(heat, 1.8f), 1e-5f);
        EXPECT_NEAR(v.normal_phase.w, std::min(wave, 1.8f), 1e-5f);
        EXPECT_LE(v.uv_params.w, 1.8f);
        capped = capped || v.uv_params.w == 1.8f;
    }
    EXPECT_TRUE(capped);
}

TEST(Shells, SpheresDomesArcsAndLeavesFollowTheirShapes) {
    // Sphere add shells: just outside for style 2 (and within 0.25 of it), an inner core otherwise.
    struct Sphere {
        float style, scale;
    };
    for (const Sphere s : {Sphere{2.0f, 1.004f}, Sphere{1.8f, 1.004f}, Sphere{0.0f, 0.86f}}) {
        VfxLayer veil, add;
        push_3d_elemental_sphere(veil, add, kShellCentre, 2.0f, s.style, 0.5f, kShellVeil, kShellAdd);
        const size_t equator = 9 * 29 + 3;
        EXPECT_NEAR(glm::length(veil.vertices[equator].pos_ws - kShellCentre), 2.0f, 1e-5f);
        EXPECT_NEAR(glm::length(add.vertices[equator].pos_ws - kShellCentre), 2.0f * s.scale, 1e-5f);
        EXPECT_FLOAT_EQ(add.vertices[equator].normal_phase.w, 0.85f);
        EXPECT_EQ(add.vertices[equator].uv_params.z, 2.0f);
        EXPECT_EQ(veil.vertices[0].pos_ws, kShellCentre + glm::vec3(0, 2, 0));  // row 0 is the top pole
    }
    // A flat dome still writes its grid, and its normals turn up toward the top.
    VfxLayer flat, unused;
    push_3d_dome(flat, unused, kShellCentre, 2.0f, 0.0f, 0.0f, 0.0f, kShellVeil, {0, 0, 0, 0});
    ASSERT_EQ(flat.vertices.size(), 765u);
    test::expect_vfx_layer_sound(flat);
    EXPECT_GT(flat.vertices[15 * 45].normal_phase.y, 0.9f);
    EXPECT_EQ(flat.vertices[0].normal_phase, glm::vec4(1, 0, 0, 0));
    // The first vertex of a dome arc about b = 0 stands at -c/2 from +z, at the bottom of the wall.
    VfxLayer arc, arc_add;
    push_3d_aegis_shield_arc(arc, arc_add, kShellCentre, 2.0f, 0.0f, 1.0f, 0.5f, 0.0f, kShellVeil, kShellAdd);
    EXPECT_NEAR(arc.vertices[0].pos_ws.x, kShellCentre.x + 2.0f * std::sin(-0.5f), 1e-5f);
    EXPECT_NEAR(arc.vertices[0].pos_ws.z, kShellCentre.z + 2.0f * std::cos(-0.5f), 1e-5f);
    EXPECT_NEAR(arc.vertices[0].pos_ws.y, kShellCentre.y - 0.5f, 1e-6f);
    EXPECT_EQ(arc.vertices[0].uv_params.w, 0.0f);
    const glm::vec3 out = glm::vec3(std::sin(-0.5f), 0, std::cos(-0.5f));
    const glm::vec3 gap = arc_add.vertices[0].pos_ws - arc.vertices[0].pos_ws;
    EXPECT_NEAR(gap.x, 0.004f * out.x, 1e-6f);
    EXPECT_NEAR(gap.z, 0.004f * out.z, 1e-6f);
    // The middle of the wall bulges by 0.042 + 0.028.
    EXPECT_NEAR(glm::length(glm::vec2(arc.vertices[7 * 13 + 6].pos_ws.x - kShellCentre.x,
                                      arc.vertices[7 * 13 + 6].pos_ws.z - kShellCentre.z)),
                2.07f, 1e-5f);
    // A flat, uncurled leaf lies in its own x-y plane with its edges folded back.
    VfxLayer leaf;
    push_3d_leaf(leaf, {}, glm::quat(1, 0, 0, 0), 1.0f, 0.5f, 0.0f, 0.0f, kShellVeil);
    EXPECT_EQ(leaf.vertices[0].pos_ws, glm::vec3(-0.5f, -1.0f, -0.14f));
    EXPECT_EQ(leaf.vertices[7].pos_ws, glm::vec3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(leaf.vertices[14].uv_params, glm::vec4(1.0f, 1.0f, 0.022f, 5.0f));
    const glm::vec3 n0 = glm::vec3(leaf.vertices[0].normal_phase), n1 = glm::vec3(leaf.vertices[1].normal_phase);
    EXPECT_NEAR(n0.x, -0.28f / std::sqrt(1.0f + 0.28f * 0.28f), 1e-6f);
    EXPECT_NEAR(n1.x, 0.28f / std::sqrt(1.0f + 0.28f * 0.28f), 1e-6f);
}

}  // namespace
}  // namespace zo
