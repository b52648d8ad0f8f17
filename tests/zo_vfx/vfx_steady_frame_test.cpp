// A frame that calls every effect primitive allocates nothing once the lists have grown.
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/allocation_counter.h"
#include "tests/zo_vfx/vfx_test_support.h"
#include "zo_vfx/vfx_arrow_pieces.h"
#include "zo_vfx/vfx_bolts_arcs.h"
#include "zo_vfx/vfx_crystals_relics.h"
#include "zo_vfx/vfx_fire_emitters.h"
#include "zo_vfx/vfx_lofts.h"
#include "zo_vfx/vfx_ribbon_rings.h"
#include "zo_vfx/vfx_rocks_ice.h"
#include "zo_vfx/vfx_shells.h"
#include "zo_vfx/vfx_primitives_basic.h"
#include "zo_vfx/vfx_terrain_primitives.h"
#include "zo_vfx/vfx_terrain_shapes.h"
#include "zo_vfx/vfx_volumes.h"
#include "zo_vfx/vfx_wraith_skull.h"

namespace zo {
namespace {

struct EffectFrame {
    VfxLayer veil, add;
    std::vector<WorldFireIn> fire;
    std::vector<VfxInstance> sparks;
};

void clear_frame(EffectFrame& f) {
    f.veil.vertices.clear();
    f.veil.indices.clear();
    f.add.vertices.clear();
    f.add.indices.clear();
    f.fire.clear();
    f.sparks.clear();
}

void every_primitive(EffectFrame& f, const OxMap& map, float t) {
    const glm::vec4 c(1.0f, 0.6f, 0.3f, 0.8f);
    const glm::vec3 p(60.0f, 2.0f, 70.0f);
    const glm::vec3 eye(50.0f, 12.0f, 50.0f);
    const glm::vec3 path[] = {{60, 2, 70}, {61, 2.5f, 71}, {63, 2, 71}, {64, 3, 73}};
    push_fire_tongue_ring(f.fire, p, 1.0f, 1.5f, 20, t, 0.2f, 1.0f);
    push_fire_breath(f.fire, p, p + glm::vec3(3, -1, 2), 1.0f, eye, t, 1.0f, 0.2f, 1.0f);
    push_fire_trail(f.fire, p, {1, 0, 0}, 0.3f, 1.2f, t, 0.2f, 1.0f);
    push_fire_meteor_tail(f.fire, p, {0.2f, -1, 0}, 0.4f, 3.0f, t, 0.2f, 1.0f);
    push_fire_small_flame(f.fire, p, 0.05f, t, 4, 1.0f);
    push_fire_ground_ring(f.fire, map, p, 2.0f, t, 1.0f, 24);
    push_fire_along_path(f.fire, path, t, 1.0f, 0.2f);
    push_fire_ball_core(f.fire, p, {0, 0, 1}, 0.5f, t, 0.2f, 1.0f);
    push_fire_inferno_ring(f.fire, p, 3.0f, 1.5f, t, 0.2f, 1.0f);
    push_3d_faceted_rock(f.veil, p, {0, 0, 0, 1}, {1, 1, 1}, t, 1.0f, 1.0f, c);
    push_3d_basalt_monolith(f.veil, p, {0, 0, 0, 1}, 0.5f, 3.0f, t, 1.0f, c);
    push_3d_ice_cluster(f.veil, p, {0, 1, 0}, 0.6f, 1.5f, t, c);
    push_3d_hellfire_ray_curtain(f.add, c, &f.veil, c, map, t, 60, 70, 64, 72, 3.0f, 1.3f, 0.0f);
    push_terrain_magma_eruption(f.veil, f.add, f.fire, map, 60, 70, 0.3f, 1.2f, 1.0f, 30, t, 0.7f, 1.0f);
    push_terrain_sacred_seal(f.veil, map, p, 2.0f, t, 3, t, c);
    push_terrain_frost_sheet(f.veil, map, p, 2.0f, t, c);
    push_terrain_acid_pool(f.veil, map, p, 2.0f, t, c);
    push_terrain_fire_crown(f.add, map, p, 2.0f, 1.0f, t, t, c);
    push_terrain_curling_wave(f.veil, f.add, map, 60, 70, 1, 0, 4.0f, 1.0f, 0.9f, t, true, t, 1.0f);
    push_3d_lightning_bolt(f.add, eye, path, 4, 0.03f, 0.04f, t, 1.0f, c, c);
    push_3d_lightning_tendrils(f.add, eye, p, p + glm::vec3(3, 1, 2), 20, 0.3f, 0.05f, 8.0f, t, 1.0f, c);
    push_vfx_plasma_arc(f.sparks, p, p + glm::vec3(2, 0, 1), 8, 0.2f, t, 1.0f, c);
    push_3d_blade_arc(f.veil, f.add, p, {1, 0, 0}, {0, 1, 0}, 0.85f, 2.05f, 2.89f, 0.0f, 0.16f, 5.0f, t, c, c);
    push_3d_arrow_sheath(f.veil, path, 4, eye, 0.2f, c);
    push_3d_star_glint(f.add, p, eye, 0.3f, t, t, c);
    push_3d_sacred_seal(f.veil, p, {0, 0, 1}, 0.5f, t, 4, t, c);
    push_3d_saw_chakram(f.veil, f.add, p, {1, 0, 0}, t, 0.4f, t, 1.0f);
    push_3d_plume_puffs(f.veil, p, {1, 0, 0}, {0, 0, -1}, 0.5f, t, 1.0f, t, c);
    push_3d_lance_cone(f.veil, f.add, p, p + glm::vec3(0, 0, 3), 0.4f, 0.3f, 0.12f, 2.0f, t, c, c);
    push_3d_water_torrent(f.veil, f.add, p, p + glm::vec3(4, 0, 0), 0.4f, t, t, c, c);
    push_3d_twister_tornado(f.veil, p, {1, 0, 0}, 5.0f, 0.4f, 1.6f, t, t, 0.9f);
    push_3d_streaming_plume(f.veil, p, {0, -1, 0}, 0.3f, 0.6f, 3.0f, 0.2f, 0.4f, t, 1.0f, t, c);
    push_3d_sculpted_dragon_head(f.veil, f.add, p, {1, 0, 1}, 1.0f, t, t, 1.0f);
    push_3d_sculpted_phoenix(f.veil, f.add, p, {1, 0, 1}, 1.0f, t, t, 1.0f);
    push_3d_sculpted_raven(f.veil, p, {1, 0, 1}, 1.0f, t, t, 1.0f);
    push_3d_cursed_thorn(f.veil, f.add, map, p, 1.5f, 0.5f, t, 1.0f);
    push_3d_chain_ring(f.veil, f.add, p, {1, 0, 0}, 0.8f, 12, t, t, c, c);
    push_3d_chain_span(f.veil, f.add, path, 4, 0.0f, 4.0f, 0.3f, 0.05f, 0.01f, t, 12.0f, t, c, c);
    push_3d_sculpted_wraith_skull_head_tinted(f.veil, f.add, p, {0, 0, 1}, 1.0f, t, t, 1.0f, {0.5f, 1.0f, 0.8f});
    // The shapes the emitters build from: terrain light, solids, shells, bands and arrow pieces.
    const glm::quat q = glm::angleAxis(t, glm::vec3(0, 1, 0));
    const ShieldHit hits[] = {{{0, 1, 0}, 0.3f, 1.0f}, {{1, 0, 0}, 0.6f, 0.5f}};
    push_terrain_god_ray_shaft(f.add, map, p, 0.8f, 0.6f, 3.0f, t, 0.5f, t, c);
    push_terrain_heal_sanctuary(f.veil, map, p, 2.0f, t, c);
    push_terrain_contrast_bed(f.veil, map, p, 2.0f, 1.0f, t, c);
    push_terrain_wind_tornado(f.veil, map, p, 0.5f, 1.5f, 0.3f, 3.0f, t, 0.0f, t, c);
    push_terrain_hellfire_star(f.veil, f.add, map, p, 2.0f, 3.0f, t, t, c, c);
    push_terrain_aura_curtain(f.veil, map, p, 1.2f, 2.0f, t, 0.0f, t, c);
    push_terrain_seal_light_extrusion(f.add, map, p, 2.0f, 1.5f, t, 4, t, c);
    push_terrain_heal_light_extrusion(f.add, map, p, 2.0f, 1.5f, t, c);
    push_terrain_seal_light_streams(f.add, map, p, 1.0f, 0.5f, t, 4, t, c);
    push_3d_crystal_crown(f.veil, f.add, p, q, 1.0f, t, 1.0f);
    push_3d_heal_cross(f.veil, p, q, 0.5f, 5.0f, t, c);
    push_3d_reactive_hex_dome(f.veil, p, 1.5f, 2.0f, hits, c);
    push_3d_elemental_sphere(f.veil, f.add, p, 1.0f, 2.0f, t, c, c);
    push_3d_dome(f.veil, f.add, p, 2.0f, 1.0f, 0.0f, t, c, c);
    push_3d_nova_dome(f.veil, f.add, p, 2.0f, 1.0f, t, c, c);
    push_3d_dome_arc(f.veil, f.add, p, 2.0f, t, 1.2f, 0.8f, 2.0f, t, c, c);
    push_3d_aegis_shield_arc(f.veil, f.add, p, 2.0f, t, 1.2f, 0.8f, t, c, c);
    push_3d_leaf(f.veil, p, q, 0.3f, 0.1f, 0.05f, t, c);
    push_3d_ribbon(f.add, path, eye, 0.2f, 1.0f, t, c);
    push_3d_comet_trail(f.add, path, eye, 0.2f, 1.0f, t, c);
    push_3d_swing_trail(f.add, path, eye, 0.2f, 1.0f, t, c);
    push_3d_ribbon_ring(f.add, p, 1.5f, eye, 0.1f, t, 1.0f, t, c);
    push_terrain_ribbon_ring(f.add, map, p, 0.05f, 1.5f, eye, 0.1f, t, 1.0f, t, c);
    push_3d_feather(f.veil, p, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}, 0.5f, 0.1f, 0.2f, t, 2.0f, t, c);
    push_3d_crossed_vane_arrow(f.veil, f.add, p, {1, 0.2f, 0}, 1.0f, 0.1f, t, 1.0f, t, c, c);
    push_3d_mach_vapor_cone(f.add, p, {1, 0, 0}, 0.5f, 1.0f, t, c);
    push_3d_snowflake(f.veil, f.add, p, eye, 0.2f, t, t, c, c);
    push_3d_slipstream_ringlet(f.add, p, {0, 0, 1}, 0.3f, t, t, c);
    push_3d_water_bubble(f.veil, f.add, p, eye, 0.2f, t, {0.3f, 0.6f, 1.0f}, 0.8f);
    push_3d_venom_droplet(f.veil, f.add, p, eye, 0.2f, t, t, 0.8f);
    push_3d_arrow_flight_rings(f.add, p, {1, 0, 0}, 2.0f, eye, t, 0.3f, c, c);
}

TEST(EffectFrame, ASteadyFrameOfEveryPrimitiveAllocatesNothing) {
    const OxMap map = test::vfx_sloped_map();
    EffectFrame frame;
    // The lists grow once; particle counts vary with time, so the warm-up sees every time used.
    const float times[] = {1.0f, 1.3f, 2.71f};
    for (float t : times) every_primitive(frame, map, t);
    clear_frame(frame);
    every_primitive(frame, map, 1.0f);
    const size_t veil_vertices = frame.veil.vertices.size();
    ASSERT_GT(frame.fire.size(), 0u);
    ASSERT_GT(frame.sparks.size(), 0u);
    ASSERT_GT(frame.add.vertices.size(), 0u);
    size_t allocations = 0;
    for (float t : times) {
        clear_frame(frame);
        test::g_allocations = 0;
        test::t_count_allocations = true;
        every_primitive(frame, map, t);
        test::t_count_allocations = false;
        allocations += test::g_allocations.load();
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(frame.veil.vertices.size(), veil_vertices);  // fixed counts, whatever the time
    test::expect_vfx_layer_sound(frame.veil);
    test::expect_vfx_layer_sound(frame.add);
}

// Shapes that size their lists once per call. A frame that adds a few vertices before them, after
// a warm-up without, must still find room: lists grown to exactly what one frame needed would
// allocate again on every such frame.
TEST(EffectFrame, AFrameAFewVerticesLargerThanTheLastAllocatesNothing) {
    const glm::vec4 c(1.0f, 0.6f, 0.3f, 0.8f);
    const glm::vec3 p(60.0f, 2.0f, 70.0f);
    const OxMap map = test::vfx_sloped_map();
    struct Case {
        const char* name;
        void (*push)(EffectFrame&, const OxMap&, const glm::vec4&, const glm::vec3&);
    };
    const Case cases[] = {
        {"water torrent",
         [](EffectFrame& f, const OxMap&, const glm::vec4& c, const glm::vec3& p) {
             push_3d_water_torrent(f.veil, f.add, p, p + glm::vec3(4, 0, 0), 0.4f, 1.0f, 0.3f, c, c);
         }},
        {"twister tornado",
         [](EffectFrame& f, const OxMap&, const glm::vec4&, const glm::vec3& p) {
             push_3d_twister_tornado(f.veil, p, {1, 0, 0}, 5.0f, 0.4f, 1.6f, 1.0f, 0.3f, 0.9f);
         }},
        {"blade arc",
         [](EffectFrame& f, const OxMap&, const glm::vec4& c, const glm::vec3& p) {
             push_3d_blade_arc(f.veil, f.add, p, {1, 0, 0}, {0, 1, 0}, 0.85f, 2.05f, 2.89f, 0.0f, 0.16f, 5.0f, 1.0f, c, c);
         }},
        {"reactive hex dome",
         [](EffectFrame& f, const OxMap&, const glm::vec4& c, const glm::vec3& p) {
             push_3d_reactive_hex_dome(f.veil, p, 1.5f, 2.0f, {}, c);
         }},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        EffectFrame frame;
        // The veil grows from empty to this shape alone; the add layer holds the frames' two quads.
        for (int quads = 0; quads < 2; ++quads) push_3d_quad(frame.add, p, {1, 0, 0}, {0, 1, 0}, 0.5f, 0.5f, 3, 1.0f, 0.0f, c);
        tc.push(frame, map, c, p);
        const size_t alone = frame.veil.vertices.size();
        ASSERT_GT(alone, 0u);
        for (int frames = 0; frames < 3; ++frames) {
            clear_frame(frame);
            test::g_allocations = 0;
            test::t_count_allocations = true;
            for (int quads = 0; quads < 2; ++quads) {
                push_3d_quad(frame.veil, p, {1, 0, 0}, {0, 1, 0}, 0.5f, 0.5f, 3, 1.0f, 0.0f, c);
                push_3d_quad(frame.add, p, {1, 0, 0}, {0, 1, 0}, 0.5f, 0.5f, 3, 1.0f, 0.0f, c);
            }
            tc.push(frame, map, c, p);
            test::t_count_allocations = false;
            EXPECT_EQ(test::g_allocations.load(), 0u);
            EXPECT_EQ(frame.veil.vertices.size(), alone + 8);
        }
        test::expect_vfx_layer_sound(frame.veil);
        test::expect_vfx_layer_sound(frame.add);
    }
}

}  // namespace
}  // namespace zo
