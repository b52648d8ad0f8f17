// The per-map ambience: quality scales, skipped cells, vents, determinism under camera moves,
// hostile clocks and cameras, and the sky map's hooks into its effect state.
#include "render_engine/engine/scene/world/atmosphere_and_fauna.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "render_engine/assets/mesh_registry.h"
#include "render_engine/assets/world_terrain/prepared_terrain.h"
#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/scene/mesh_instances.h"
#include "tests/support/allocation_counter.h"
#include "zo_audio/world_sound_events.h"
#include "zo_vfx/maps/aurvek_monster_fx.h"

namespace zo {
namespace {

const glm::vec3 kCentre{128.5f, 0.0f, 128.5f};

struct Atmosphere : ::testing::Test {
    std::unique_ptr<EngineState> e = std::make_unique<EngineState>();

    void SetUp() override {
        OxMap& m = e->world.map;
        m.heights.assign(kOxMapCells, 0.0f);
        m.attributes.assign(kOxMapCells, 0);
        m.base_tile_layers.assign(kOxMapCells, 0);
        e->world.camera.target = kCentre;
        e->world.hero.position = kCentre;
    }
    void on_map(uint32_t id, uint8_t q, uint8_t v) {
        e->loaded_map_id = id;
        e->world.local_player.map_id = static_cast<int32_t>(id);
        e->render_config.atmosphere_quality = q;
        e->render_config.vfx_density = v;
    }
    void clear() {
        FrameLists& l = e->frame_lists;
        for (auto* list : {&l.additive_particles, &l.fire_particles, &l.atmos_sandstorm, &l.atmos_blizzard,
                           &l.atmos_clouds, &l.atmos_fog})
            list->clear();
    }
    size_t emitted() const {
        const FrameLists& l = e->frame_lists;
        return l.additive_particles.size() + l.fire_particles.size() + l.atmos_sandstorm.size() +
               l.atmos_blizzard.size() + l.atmos_clouds.size() + l.atmos_fog.size();
    }
    void frame(float t, glm::vec3 target = kCentre) {
        clear();
        scene_draw_atmosphere_and_fauna(*e, target, t);
    }
    void set_cell(std::vector<uint8_t>& grid, int x, int z, uint8_t value) {
        grid[static_cast<size_t>(z) * kOxMapSide + static_cast<size_t>(x)] = value;
    }
};

TEST(AtmosphereScales, CountsFollowQualityAndDensity) {
    struct Case {
        float base;
        uint8_t q, v;
        size_t count;
    };
    // round(b x A(q) x D(v)), at least one, none at quality 0.
    const Case cases[] = {{26, 1, 0, 8}, {26, 0, 3, 0}, {26, 2, 2, 26}, {28, 3, 3, 52}, {0.2f, 1, 0, 1}, {110, 1, 1, 51}};
    for (const Case& c : cases)
        EXPECT_EQ(atmos_item_count(c.base, atmos_count_scale(c.q) * atmos_density_scale(c.v)), c.count)
            << c.base << " q" << int(c.q) << " v" << int(c.v);
    EXPECT_FLOAT_EQ(atmos_opacity_scale(3), 1.42f);
    EXPECT_FLOAT_EQ(atmos_opacity_scale(9), 1.42f);  // out of range acts as the top setting
    EXPECT_FLOAT_EQ(atmos_density_scale(0), 0.5f);
}

TEST(AtmosphereScales, WindowsFoldAndFadeAtTheirEdges) {
    EXPECT_FLOAT_EQ(atmos_wrap(0.0f, 28.0f), 0.0f);
    EXPECT_FLOAT_EQ(atmos_wrap(14.0f, 28.0f), -14.0f);  // the half-open end folds over
    EXPECT_FLOAT_EQ(atmos_wrap(-14.0f, 28.0f), -14.0f);
    EXPECT_NEAR(atmos_wrap(30.0f, 28.0f), 2.0f, 1e-5f);
    EXPECT_NEAR(atmos_wrap(-57.0f, 28.0f), -1.0f, 1e-5f);
    const float huge = atmos_wrap(3.0e9f, 26.0f);
    EXPECT_TRUE(huge >= -13.0f && huge < 13.0f);
    EXPECT_FLOAT_EQ(atmos_edge_fade(0.0f, 0.0f, 28.0f), 1.0f);
    EXPECT_FLOAT_EQ(atmos_edge_fade(7.0f, 0.0f, 28.0f), 0.875f);  // 1 - 0.5^3
    EXPECT_FLOAT_EQ(atmos_edge_fade(7.0f, -7.0f, 28.0f), 0.875f * 0.875f);
    EXPECT_FLOAT_EQ(atmos_edge_fade(14.0f, 0.0f, 28.0f), 0.0f);
    EXPECT_FLOAT_EQ(atmos_edge_fade(20.0f, 0.0f, 28.0f), 0.0f);
    // Vents: full strength to 10.5, none from 15.5.
    EXPECT_FLOAT_EQ(atmos_vent_edge_fade(10.0f), 1.0f);
    EXPECT_FLOAT_EQ(atmos_vent_edge_fade(13.0f), 0.5f);
    EXPECT_FLOAT_EQ(atmos_vent_edge_fade(15.5f), 0.0f);
    EXPECT_FLOAT_EQ(atmos_vent_edge_fade(16.0f), 0.0f);
}

TEST_F(Atmosphere, QualityZeroAndUnknownMapsEmitNothing) {
    for (const uint32_t id : {1u, 2u, 3u, 7u, 8u, 9u, 11u, 18u, 31u, 33u, 34u, 51u, 57u, 80u}) {
        on_map(id, 0, 3);
        frame(12.5f);
        EXPECT_EQ(emitted(), 0u) << "map " << id;
        on_map(id, 3, 3);
        frame(12.5f);
        EXPECT_GT(emitted(), 0u) << "map " << id;
    }
    for (const uint32_t id : {0u, 5u, 201u, 100000u}) {
        on_map(id, 3, 3);
        frame(12.5f);
        EXPECT_EQ(emitted(), 0u) << "map " << id;
    }
}

TEST_F(Atmosphere, EmbersAtLowQualityNumberEight) {
    on_map(1, 1, 0);
    frame(3.0f);
    const auto& list = e->frame_lists.additive_particles;
    ASSERT_EQ(list.size(), 8u);
    for (const VfxInstance& p : list) {
        EXPECT_EQ(p.params.x, 16.0f);
        EXPECT_FLOAT_EQ(p.color.r, 1.55f);
        const float dx = p.pos_size.x - kCentre.x, dz = p.pos_size.z - kCentre.z;
        EXPECT_LE(std::sqrt(dx * dx + dz * dz), 13.5f * std::sqrt(2.0f) + 0.8f);
        EXPECT_GE(p.pos_size.y, 0.2f);
        EXPECT_LE(p.pos_size.y, 4.0f);
    }
    EXPECT_TRUE(e->frame_lists.fire_particles.empty()) << "no vent tiles on this map";
}

TEST_F(Atmosphere, SnowNeverFallsUnderARoof) {
    // A roofed rectangle of map 2: x 224.5..237.5, z 19.6..28.8; the camera stands inside it.
    on_map(2, 3, 3);
    const glm::vec3 inside{231.0f, 0.0f, 24.0f};
    size_t outside_count = 0;
    for (float t = 0.0f; t < 30.0f; t += 1.7f) {
        frame(t, inside);
        for (const AtmosInstance& a : e->frame_lists.atmos_blizzard) {
            const float x = a.pos_size.x, z = a.pos_size.z;
            EXPECT_FALSE(x >= 224.5f && x <= 237.5f && z >= 19.6f && z <= 28.8f) << x << "," << z << " t " << t;
        }
        outside_count += e->frame_lists.atmos_blizzard.size();
    }
    EXPECT_GT(outside_count, 1000u) << "flakes and billows still fall outside";
}

TEST_F(Atmosphere, UnderwaterMotesAvoidSafeZones) {
    on_map(7, 3, 3);
    OxMap& m = e->world.map;
    for (int z = 0; z < 256; ++z)
        for (int x = 120; x <= 136; ++x) set_cell(m.attributes, x, z, kOxMapSafeZoneBit);
    size_t shown = 0;
    for (float t = 0.0f; t < 20.0f; t += 0.9f) {
        frame(t);
        for (const VfxInstance& p : e->frame_lists.additive_particles) {
            const int x = static_cast<int>(std::floor(p.pos_size.x));
            EXPECT_TRUE(x < 120 || x > 136) << p.pos_size.x;
        }
        shown += e->frame_lists.additive_particles.size();
    }
    EXPECT_GT(shown, 0u);
    // Without the safe zone the same frames show more.
    std::fill(m.attributes.begin(), m.attributes.end(), 0);
    size_t open = 0;
    for (float t = 0.0f; t < 20.0f; t += 0.9f) {
        frame(t);
        open += e->frame_lists.additive_particles.size();
    }
    EXPECT_GT(open, shown);
}

TEST_F(Atmosphere, VentsBurnOnlyWithinReach) {
    on_map(1, 3, 3);
    OxMap& m = e->world.map;
    // Two rings of lava tiles around the camera target's cell centre: about 10 and 16 units away.
    const int cx = 128, cz = 128;
    for (int z = cz - 15; z <= cz + 15; ++z)
        for (int x = cx - 15; x <= cx + 15; ++x) {
            const float d = std::hypot(static_cast<float>(x - cx), static_cast<float>(z - cz));
            if (std::abs(d - 10.0f) < 0.5f || std::abs(d - 16.0f) < 0.5f) set_cell(m.base_tile_layers, x, z, 5);
        }
    // A blocked cell never burns either.
    set_cell(m.attributes, cx + 10, cz, 0x08);
    size_t near = 0;
    for (float t = 0.0f; t < 40.0f; t += 0.13f) {
        frame(t);
        for (const WorldFireIn& f : e->frame_lists.fire_particles) {
            const float d = std::hypot(f.pos_size.x - kCentre.x, f.pos_size.z - kCentre.z);
            EXPECT_LT(d, 11.5f) << "a flame of the outer ring at t " << t;
            EXPECT_FALSE(std::floor(f.pos_size.x) == cx + 10 && std::floor(f.pos_size.z) == cz && d > 9.0f);
            EXPECT_GE(f.color.r, 0.32f);
            EXPECT_LE(f.color.r, 0.77f + 1e-5f);
            ++near;
        }
    }
    EXPECT_GT(near, 0u) << "the inner ring burns";
}

TEST_F(Atmosphere, SameClockAndCameraGiveTheSameLists) {
    for (const uint32_t id : {2u, 8u, 31u, 51u}) {
        on_map(id, 3, 3);
        set_cell(e->world.map.base_tile_layers, 130, 130, 9);
        frame(47.25f);
        const FrameLists first = e->frame_lists;
        frame(47.25f);
        for (const auto member : {&FrameLists::additive_particles, &FrameLists::fire_particles, &FrameLists::atmos_fog,
                                  &FrameLists::atmos_blizzard, &FrameLists::atmos_sandstorm}) {
            const auto& a = first.*member;
            const auto& b = e->frame_lists.*member;
            ASSERT_EQ(a.size(), b.size()) << "map " << id;
            EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(VfxInstance)), 0) << "map " << id;
        }
    }
}

TEST_F(Atmosphere, AWholeWindowMoveKeepsPositionsModuloTheWindow) {
    // Sand (maps 80, 81) and fog banks (map 31) live in windows of 28 units.
    for (const uint32_t id : {80u, 31u}) {
        on_map(id, 3, 3);
        frame(21.0f);
        const std::vector<AtmosInstance> sand = e->frame_lists.atmos_sandstorm;
        const std::vector<AtmosInstance> fog = e->frame_lists.atmos_fog;
        const glm::vec3 moved = kCentre + glm::vec3(28.0f, 0.0f, -56.0f);
        frame(21.0f, moved);
        for (const auto& [before, after] : {std::pair{&sand, &e->frame_lists.atmos_sandstorm},
                                            std::pair{&fog, &e->frame_lists.atmos_fog}}) {
            ASSERT_EQ(before->size(), after->size()) << "map " << id;
            for (size_t i = 0; i < before->size(); ++i) {
                const glm::vec4 a = (*before)[i].pos_size, b = (*after)[i].pos_size;
                EXPECT_NEAR(atmos_wrap(b.x - a.x, 28.0f), 0.0f, 2e-3f);
                EXPECT_NEAR(atmos_wrap(b.z - a.z, 28.0f), 0.0f, 2e-3f);
                EXPECT_NEAR(b.y, a.y, 1e-4f);
                EXPECT_NEAR(b.w, a.w, 1e-5f);
            }
        }
    }
}

TEST_F(Atmosphere, HostileClocksAndCamerasStayFinite) {
    const glm::vec3 nan{std::numeric_limits<float>::quiet_NaN()};
    for (const uint32_t id : {1u, 2u, 8u, 9u, 18u, 31u, 33u, 51u, 57u}) {
        on_map(id, 3, 3);
        frame(12.0f, nan);
        EXPECT_EQ(emitted(), 0u) << "no ambience around a NaN camera, map " << id;
        frame(std::numeric_limits<float>::quiet_NaN());
        const size_t at_nan = emitted();
        frame(0.0f);
        EXPECT_EQ(emitted(), at_nan) << "a NaN clock acts as 0, map " << id;
        for (const float t : {1.0e7f, 3.0e9f, -5.0e6f}) {
            frame(t, glm::vec3(-1.0e6f, 5.0f, 3.0e5f));
            frame(t);
            const FrameLists& l = e->frame_lists;
            for (const auto* list : {&l.additive_particles, &l.fire_particles, &l.atmos_sandstorm, &l.atmos_blizzard,
                                     &l.atmos_fog})
                for (const VfxInstance& p : *list)
                    for (int k = 0; k < 4; ++k)
                        ASSERT_TRUE(std::isfinite(p.pos_size[k]) && std::isfinite(p.color[k]) && std::isfinite(p.params[k]))
                            << "map " << id << " t " << t;
        }
    }
}

TEST_F(Atmosphere, ListsStayWithinTheirLimits) {
    on_map(57, 3, 3);  // heavy snow: the most flakes
    e->frame_lists.atmos_blizzard.resize(2500);
    scene_draw_atmosphere_and_fauna(*e, kCentre, 5.0f);
    EXPECT_LE(e->frame_lists.atmos_blizzard.size(), kAtmosListLimit);
    frame(5.0f);
    EXPECT_LE(e->frame_lists.atmos_blizzard.size(), kAtmosListLimit - 4 + 34);
    EXPECT_GT(e->frame_lists.atmos_blizzard.size(), 1500u);
}

TEST_F(Atmosphere, ASteadyFrameAllocatesNothing) {
    for (const uint32_t id : {2u, 8u, 1u, 51u, 9u, 10u}) {
        on_map(id, 3, 3);
        frame(4.0f);
        test::g_allocations = 0;
        test::t_count_allocations = true;
        frame(4.5f);
        test::t_count_allocations = false;
        EXPECT_EQ(test::g_allocations, 0u) << "map " << id;
    }
}

// ---- The sky map ----

AurvekMonsterFx monster_fx(uint8_t kind, float start_time, glm::vec3 target = {}) {
    AurvekMonsterFx fx;
    fx.kind = kind;
    fx.start_time = start_time;
    fx.to = target;
    return fx;
}

TEST(AurvekBursts, FireRingsShowForFifteenTicksAfterTheirDelay) {
    // Started at s = 8 s: kind 2 from s + 0.2 to s + 0.8, kind 3 from s + 0.44 to s + 1.04.
    struct Case {
        uint8_t kind;
        float t;
        bool shown;
    };
    const Case cases[] = {{2, 8.199f, false}, {2, 8.2001f, true},  {2, 8.799f, true},  {2, 8.8001f, false},
                          {3, 8.439f, false}, {3, 8.4401f, true},  {3, 9.039f, true},  {3, 9.0401f, false},
                          {0, 8.5f, false},   {1, 8.5f, false},    {4, 8.5f, false},   {5, 8.5f, false}};
    for (const Case& c : cases)
        EXPECT_EQ(vfx_aurvek_monster_fire_phase(monster_fx(c.kind, 8.0f), c.t) >= 0.0f, c.shown)
            << int(c.kind) << " at " << c.t;
    EXPECT_NEAR(vfx_aurvek_monster_fire_phase(monster_fx(2, 8.0f), 8.4f), 5.0f, 1e-3f);
    EXPECT_LT(vfx_aurvek_monster_fire_phase(monster_fx(2, 8.0f), std::numeric_limits<float>::quiet_NaN()), 0.0f);
}

TEST_F(Atmosphere, SkyMapHooksRunAtEveryQuality) {
    on_map(10, 0, 0);
    e->aurvek_fx.thunder_pending = 3;
    frame(2.0f);
    EXPECT_EQ(e->aurvek_fx.thunder_pending, 0u);
    ASSERT_EQ(e->world.ui_events.size(), 3u);
    for (const UiEvent& ev : e->world.ui_events) EXPECT_EQ(ev.kind, kSoundEventThunder);
    // A saturated counter fills the queue once and empties.
    e->aurvek_fx.thunder_pending = std::numeric_limits<uint32_t>::max();
    frame(2.1f);
    EXPECT_EQ(e->aurvek_fx.thunder_pending, 0u);
    EXPECT_EQ(e->world.ui_events.size(), kUiEventLimit);
}

TEST_F(Atmosphere, ArchAnchorsAreSearchedUntilFound) {
    on_map(10, 2, 2);
    PreparedTerrain& terrain = e->assets.terrain;
    OxPlacedObject rock;
    rock.object_code = "CloudSanctumArchway";  // not the arch: the code must match whole
    rock.pos = {3.0f, 0.0f, 4.0f};
    terrain.placed_objects = {rock};
    world_prop_catalog(terrain);
    frame(1.0f);
    EXPECT_TRUE(e->aurvek_arch_anchors.empty());

    OxPlacedObject arch;
    arch.object_code = "CloudSanctumArch";
    arch.pos = {10.0f, 2.0f, 20.0f};
    terrain.placed_objects.push_back(arch);
    world_prop_catalog(terrain);
    frame(1.1f);
    ASSERT_EQ(e->aurvek_arch_anchors.size(), 1u) << "searched again on the next frame";
    // The arch's top (-1.3985, 5.0061, 0) moved by the placement.
    EXPECT_NEAR(e->aurvek_arch_anchors[0].x, 8.6015f, 1e-4f);
    EXPECT_NEAR(e->aurvek_arch_anchors[0].y, 7.0061f, 1e-4f);
    EXPECT_NEAR(e->aurvek_arch_anchors[0].z, 20.0f, 1e-4f);

    // Once found, the list is kept: a second arch added later is not picked up.
    terrain.placed_objects.push_back(arch);
    world_prop_catalog(terrain);
    frame(1.2f);
    EXPECT_EQ(e->aurvek_arch_anchors.size(), 1u);
}

TEST_F(Atmosphere, FireRingBurstsBecomeMeshInstances) {
    on_map(10, 2, 2);
    const std::string path = "skills/impacts/inferno/inferno.oxmesh";
    GpuMesh mesh;
    mesh.name = path;
    mesh.aabb_min = glm::vec3(-0.5f);
    mesh.aabb_max = glm::vec3(0.5f);
    register_gpu_mesh(e->assets.mesh_registry, e->assets.meshes_by_id, path, std::move(mesh));
    AurvekFxState& fx = e->aurvek_fx;
    fx.monster_fx = {monster_fx(2, 8.0f, {5.0f, 1.0f, 6.0f}), monster_fx(4, 8.0f), monster_fx(3, 8.0f, {7.0f, 2.0f, 8.0f}),
                     monster_fx(2, 6.0f, {9.0f, 0.0f, 9.0f})};
    begin_scene_instances(*e);
    frame(8.6f);  // kind 2 at fire phase 10, kind 3 at 4; the older kind 2 has ended
    const auto& slots = e->frame_lists.model_draw_slots;
    ASSERT_EQ(slots.size(), 2u);
    EXPECT_NEAR(slots[0].model_mat[3].x, 5.0f, 1e-4f);
    EXPECT_NEAR(slots[0].model_mat[3].y, 1.06f, 1e-4f);
    EXPECT_NEAR(slots[1].model_mat[3].x, 7.0f, 1e-4f);
    // Glow (g, 0.65 g, 0.25 g) with g = 1 - d / 15; rim boost 0.5.
    EXPECT_NEAR(slots[0].glow_upgrade.r, 1.0f - 10.0f / 15.0f, 1e-3f);
    EXPECT_NEAR(slots[0].glow_upgrade.g, 0.65f * (1.0f - 10.0f / 15.0f), 1e-3f);
    EXPECT_NEAR(slots[1].glow_upgrade.r, 1.0f - 4.0f / 15.0f, 1e-3f);
    EXPECT_FLOAT_EQ(slots[0].extra_flags.w, 0.5f);
    // Scale 1.05 and a turn of 45 degrees per tick about the vertical.
    EXPECT_NEAR(glm::length(glm::vec3(slots[0].model_mat[0])), 1.05f, 1e-4f);
    EXPECT_EQ(e->actor_key, 0u);
    EXPECT_EQ(e->actor_instance_seq, 0u);
}

}  // namespace
}  // namespace zo
