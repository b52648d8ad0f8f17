#include "render_engine/engine/scene/world/map_content.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "render_engine/assets/mesh_registry.h"
#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/scene/mesh_instances.h"
#include "render_engine/engine/scene/model_draw_slot.h"
#include "vfs_pack/asset_path.h"

namespace zo {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr std::string_view kGoblin = "monsters/Selvak/Goblin/Goblin.oxmesh";
constexpr std::string_view kMagicShop = "maps/Tiraval/Architecture/TiravalMagicShopHouse/TiravalMagicShopHouse.oxmesh";
constexpr std::string_view kRings = "maps/Selvak/Architecture/ChaosMachineRotatingRings/ChaosMachineRotatingRings.oxmesh";
constexpr std::string_view kManor = "maps/Varneth/Architecture/TimberMerchantManor/TimberMerchantManor.oxmesh";
constexpr std::string_view kArmory = "maps/Tiraval/Architecture/TiravalArmoryHouse/TiravalArmoryHouse.oxmesh";
constexpr std::string_view kLodge = "maps/Tiraval/Architecture/TiravalHunterLodge/TiravalHunterLodge.oxmesh";
constexpr std::string_view kForgeHouse = "maps/Varneth/Architecture/BlacksmithForgeHouse/BlacksmithForgeHouse.oxmesh";
constexpr std::string_view kGate = "maps/RerovIzerir/Architecture/RerovIzerirGateArchway/RerovIzerirGateArchway.oxmesh";
constexpr std::string_view kStatue = "maps/RerovIzerir/Props/RerovIzerirGuardianStatue/RerovIzerirGuardianStatue.oxmesh";
constexpr std::string_view kSphere = "maps/Selvak/Architecture/ChaosMachineCoreSphere/ChaosMachineCoreSphere.oxmesh";
constexpr std::string_view kAxe = "items/weapons/axes/ChaosDragonAxe/ChaosDragonAxe.oxmesh";
constexpr std::string_view kSword = "items/weapons/swords/DivineSwordArchangel/DivineSwordArchangel.oxmesh";
constexpr std::string_view kStone = "maps/Gorvath/Props/GorvathCharredBoulder/GorvathCharredBoulder.oxmesh";

// Every mesh the pass may draw, registered so that each push lands; the test looks meshes up by id.
const std::vector<std::string>& content_meshes() {
    static const std::vector<std::string> paths = [] {
        std::vector<std::string> p = {
            std::string(kManor),
            "maps/Varneth/Architecture/ArmoredKnightMonument/ArmoredKnightMonument.oxmesh",
            "maps/Varneth/Architecture/DungeonEntranceGate/DungeonEntranceGate.oxmesh",
            "maps/Varneth/Architecture/MerchantMarketCanopy/MerchantMarketCanopy.oxmesh",
            "maps/Varneth/Architecture/WeatheredAngelShrine/WeatheredAngelShrine.oxmesh",
            "maps/Varneth/Architecture/VarnethTavernHall/VarnethTavernHall.oxmesh",
            "maps/Varneth/Architecture/ThatchedVillageCottage/ThatchedVillageCottage.oxmesh",
            std::string(kForgeHouse),
            "maps/Varneth/Architecture/RunedObeliskMonolith/RunedObeliskMonolith.oxmesh",
            "maps/Varneth/Props/StackedTavernKegs/StackedTavernKegs.oxmesh",
            "maps/Varneth/Props/CoveredMerchantWagon/CoveredMerchantWagon.oxmesh",
            "maps/Varneth/Props/IronboundVaultChest/IronboundVaultChest.oxmesh",
            "maps/Varneth/Props/IronStandingBrazier/IronStandingBrazier.oxmesh",
            "maps/Varneth/Props/MossyCourtyardWell/MossyCourtyardWell.oxmesh",
            "maps/Varneth/Props/CampBonfirePit/CampBonfirePit.oxmesh",
            std::string(kArmory),
            "maps/Tiraval/Architecture/TiravalPotionShopHouse/TiravalPotionShopHouse.oxmesh",
            std::string(kLodge),
            std::string(kMagicShop),
            "maps/Tiraval/Architecture/TiravalSanctuaryBase/TiravalSanctuaryBase.oxmesh",
            "maps/Tiraval/Props/TiravalSanctuaryCrystal/TiravalSanctuaryCrystal.oxmesh",
            "maps/Tiraval/Props/TiravalBlacksmithForge/TiravalBlacksmithForge.oxmesh",
            "maps/Tiraval/Props/TiravalGraniteBoulderA/TiravalGraniteBoulderA.oxmesh",
            "maps/Arena/Architecture/ImperialGardenFountain/ImperialGardenFountain.oxmesh",
            "maps/Arena/Props/GladiatorTreasureChest/GladiatorTreasureChest.oxmesh",
            "maps/Arena/Foliage/CrimsonGardenFlowerBed/CrimsonGardenFlowerBed.oxmesh",
            std::string(kRings),
            std::string(kGoblin),
            "monsters/Selvak/EliteGoblin/EliteGoblin.oxmesh",
            std::string(kStone),
            "maps/Yssfal/Props/YssfalGlowingIceCrystal/YssfalGlowingIceCrystal.oxmesh",
            std::string(kGate),
            std::string(kStatue),
            std::string(kSphere),
            std::string(kSword),
            std::string(kAxe),
            "items/jewels/JewelOfHarmony/jewelofharmony.oxmesh",
            std::string(kPedestalMeshPath),
        };
        for (uint8_t type = 1; type <= 5; ++type)
            for (uint8_t r = 1; r <= 4; ++r)
                for (uint8_t s = 0; s <= 2; ++s) {
                    const BastionTowerMeshNames n = bastion_tower_mesh_names(type, r, s);
                    if (s == 0) p.emplace_back(n.base());
                    p.emplace_back(n.top());
                }
        return p;
    }();
    return paths;
}

struct MapContent : ::testing::Test {
    std::unique_ptr<EngineState> e = std::make_unique<EngineState>();
    std::vector<PointLightGpu>& lights = e->frame_lists.extra_lights;
    std::map<uint32_t, std::string> path_of;

    void SetUp() override {
        e->reset_temporal_history = false;
        e->world.world_clock = 10.0f;
        e->frame_dt = 1.0f / 60.0f;
        for (const std::string& p : content_meshes()) {
            GpuMesh m;
            m.name = p;
            m.aabb_min = glm::vec3(-0.5f);
            m.aabb_max = glm::vec3(0.5f);
            register_gpu_mesh(e->assets.mesh_registry, e->assets.meshes_by_id, normalize_asset_path(p), std::move(m));
            path_of[find_gpu_mesh(e->assets, p)->id] = p;
        }
    }
    void frame(int32_t map) {
        e->loaded_map_id = static_cast<uint32_t>(map);
        begin_scene_instances(*e);
        e->frame_lists.additive_particles.clear();
        e->frame_lists.fire_particles.clear();
        lights.clear();
        scene_draw_map_content(*e);
    }
    const std::vector<MeshDrawRecord>& records() const { return e->frame_setup.scene.records; }
    std::vector<std::string> drawn() const {
        std::vector<std::string> out;
        for (const MeshDrawRecord& r : records()) out.push_back(path_of.at(r.mesh_index));
        return out;
    }
    size_t count(std::string_view path) const {
        size_t n = 0;
        for (const std::string& p : drawn()) n += p == path;
        return n;
    }
    const ModelDrawSlot& slot_of(std::string_view path, size_t nth = 0) const {
        for (const MeshDrawRecord& r : records())
            if (path_of.at(r.mesh_index) == path && nth-- == 0) return e->frame_lists.model_draw_slots[r.draw_slot];
        ADD_FAILURE() << "not drawn: " << path;
        static const ModelDrawSlot none;
        return none;
    }
    // Whether an instance of the mesh was keyed (family, number) with sequence 0.
    bool keyed(uint64_t family, uint64_t number, std::string_view path) const {
        return e->transforms_cur.find(
                   mesh_instance_key(content_instance_key(family, number), 0, find_gpu_mesh(e->assets, path)->id)) !=
               nullptr;
    }
    size_t glints() const { return e->frame_lists.additive_particles.size(); }
    void fill_additive(size_t n) {
        e->frame_lists.additive_particles.assign(n, VfxInstance{});
    }
    void building(uint8_t plot, uint8_t tier, uint32_t countdown = 0) {
        EstateBuilding b;
        b.building_id = plot;
        b.tier = tier;
        b.countdown_seconds = countdown;
        e->world.content.estate.buildings.push_back(b);
    }
    void board() {
        e->world.content.bastion.active = true;
        e->world.content.bastion.bastion_value_0 = 100.0f;
        e->world.content.bastion.bastion_value_1 = 100.0f;
    }
    void pedestal(uint8_t slot, uint8_t type, uint8_t rank = 1, uint8_t level = 0, float x = 110.0f, float z = 110.0f) {
        TowerPoint p;
        p.slot = slot;
        p.x = x;
        p.y = z;
        p.tower_type = type;
        p.tower_rank = rank;
        p.point_byte = level;
        e->world.content.bastion.tower_points.push_back(p);
    }
};

float scale_of(const ModelDrawSlot& s) { return glm::length(glm::vec3(s.model_mat[0])); }

TEST(BastionTowerNames, RankLevelAndTypeAreClampedIntoTheBuiltNames) {
    struct Case {
        uint8_t type, rank, level;
        const char* base;
        const char* top;
    };
    const Case cases[] = {
        {2, 3, 1, "__bastion/t2_base_r3.oxmesh", "__bastion/t2_crown_r3_s1.oxmesh"},
        {1, 0, 0, "__bastion/t1_base_r1.oxmesh", "__bastion/t1_turret_r1_s0.oxmesh"},
        {3, 9, 2, "__bastion/t3_base_r4.oxmesh", "__bastion/t3_turret_r4_s2.oxmesh"},
        {4, 4, 200, "__bastion/t4_base_r4.oxmesh", "__bastion/t4_crown_r4_s2.oxmesh"},
        {5, 1, 0, "__bastion/t5_base_r1.oxmesh", "__bastion/t5_hammer_r1_s0.oxmesh"},
        {255, 255, 255, "__bastion/t5_base_r4.oxmesh", "__bastion/t5_hammer_r4_s2.oxmesh"},
        {7, 2, 1, "__bastion/t5_base_r2.oxmesh", "__bastion/t5_hammer_r2_s1.oxmesh"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.top);
        const BastionTowerMeshNames n = bastion_tower_mesh_names(c.type, c.rank, c.level);
        EXPECT_EQ(n.base(), c.base);
        EXPECT_EQ(n.top(), c.top);
    }
}

TEST(BastionTowerAim, SmoothingTakesTheShorterWayAtAClampedRate) {
    struct Case {
        float dt, k;
    };
    const Case cases[] = {{0.0f, 0.012f}, {0.0005f, 0.012f}, {0.001f, 0.012f}, {0.05f, 0.6f},
                          {1.0f / 12.0f, 1.0f}, {0.5f, 1.0f},  {kNaN, 0.012f},  {-1.0f, 0.012f}};
    for (const Case& c : cases) EXPECT_NEAR(bastion_smoothing_k(c.dt), c.k, 1e-5f) << c.dt;
    // From 3 to -3 the short way is +0.283 (through pi), not -6.
    EXPECT_NEAR(bastion_turn_toward(3.0f, -3.0f, 1.0f / 12.0f), 3.0f + (2.0f * std::numbers::pi_v<float> - 6.0f), 1e-4f);
    EXPECT_NEAR(bastion_turn_toward(-3.0f, 3.0f, 1.0f / 12.0f), -3.0f - (2.0f * std::numbers::pi_v<float> - 6.0f), 1e-4f);
    EXPECT_NEAR(bastion_turn_toward(0.0f, 1.0f, 0.0f), 0.012f, 1e-6f);
}

TEST(BastionShots, MortarArcsOverTheFirstPartAndIceVanishesEarly) {
    const glm::vec3 from{0, 1, 0}, to{10, 1, 0};
    EXPECT_TRUE(bastion_mortar_stone(from, to, 0.0f).visible);
    const ShotMesh top = bastion_mortar_stone(from, to, 0.28f);  // q = 0.5
    ASSERT_TRUE(top.visible);
    EXPECT_NEAR(top.position.y - 1.0f, 3.15f, 1e-4f);
    EXPECT_NEAR(top.position.x, 5.0f, 1e-4f);
    EXPECT_TRUE(bastion_mortar_stone(from, to, 0.554f).visible);   // q 0.9893
    EXPECT_FALSE(bastion_mortar_stone(from, to, 0.5545f).visible);  // q 0.9902
    EXPECT_FALSE(bastion_mortar_stone(from, to, 1.0f).visible);

    EXPECT_NEAR(bastion_ice_shard(from, to, 0.5f).position.x, 7.0f, 1e-4f);
    EXPECT_NEAR(bastion_ice_shard(from, to, 0.84f).position.x, 10.0f, 1e-4f);
    EXPECT_TRUE(bastion_ice_shard(from, to, 0.84f).visible);
    EXPECT_FALSE(bastion_ice_shard(from, to, 0.85f).visible);
    EXPECT_FALSE(bastion_ice_shard(from, to, kNaN).visible);
}

TEST(EstateTiers, BandsOfTheTier) {
    const std::pair<uint8_t, size_t> cases[] = {{0, 0}, {1, 0}, {3, 0}, {4, 1}, {7, 1}, {8, 2}, {255, 2}};
    for (const auto& [tier, band] : cases) EXPECT_EQ(estate_tier_band(tier), band) << int{tier};
}

TEST_F(MapContent, AnEmptyEstateShowsEveryPlotsFirstSetUnlitWithoutGlints) {
    frame(kEstateMapId);
    // Plots 0..6 take the 1..3 sets (3, 3, 3, 2, 3, 2, 2 props), plot 7 the default set (3).
    EXPECT_EQ(records().size(), 21u);
    EXPECT_EQ(glints(), 0u);
    for (const ModelDrawSlot& s : e->frame_lists.model_draw_slots) {
        EXPECT_EQ(glm::vec3(s.glow_upgrade), glm::vec3(0.0f));
        EXPECT_FLOAT_EQ(s.extra_flags.w, 0.14f);
    }
    EXPECT_EQ(count(kMagicShop), 2u);  // plot 6's own set and plot 7's default
    EXPECT_EQ(count(kRings), 0u);
    EXPECT_FALSE(e->frame_lists.fire_particles.empty());  // plots 3 and 4 always burn
    EXPECT_EQ(e->actor_key, 0u);
    EXPECT_EQ(e->actor_instance_seq, 0u);
}

TEST_F(MapContent, SelectedOrHoveredPlotsLightUpWithGlints) {
    const auto pick = [](ContentState& c) { c.selected_building = 5; };
    const auto hover = [](ContentState& c) { c.hovered_building = 5; };
    for (const auto& how : {std::function<void(ContentState&)>(pick), std::function<void(ContentState&)>(hover)}) {
        e->world.content = {};
        how(e->world.content);
        frame(kEstateMapId);
        EXPECT_EQ(glints(), 8u);
        const ModelDrawSlot& armory = slot_of(kArmory);
        EXPECT_NEAR(armory.glow_upgrade.x, 0.24f, 1e-6f);
        EXPECT_FLOAT_EQ(armory.extra_flags.w, 0.55f);
        EXPECT_FLOAT_EQ(slot_of(kManor).extra_flags.w, 0.14f);
        // Unlit glints are blue.
        EXPECT_NEAR(e->frame_lists.additive_particles[0].color.x, 0.55f, 1e-6f);
        EXPECT_EQ(e->frame_lists.additive_particles[0].params.x, 12.0f);
    }
}

TEST_F(MapContent, EstateSetsFollowTheTierBand) {
    struct Case {
        const char* name;
        uint8_t plot, tier;
        std::string_view shown;
        size_t rings;
    };
    const Case cases[] = {
        {"tier 0 is tier 1", 3, 0, kLodge, 0},
        {"tier 7 is the middle band", 3, 7, kForgeHouse, 0},
        {"tier 8 brings the rings", 3, 8, kForgeHouse, 1},
        {"tier 255 too", 3, 255, kForgeHouse, 1},
        {"plot 6 at 8+ takes the default set", 6, 8, kMagicShop, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        e->world.content = {};
        building(c.plot, c.tier);
        frame(kEstateMapId);
        EXPECT_TRUE(keyed(0x71, c.plot * 256u, c.shown));
        EXPECT_EQ(count(kRings), c.rings);
        if (c.rings) {
            EXPECT_TRUE(keyed(0x71, 3 * 256 + 63, kRings));
        }
    }
    // The default set for plot 6 at 8+ spins its crystal: drawn three props.
    EXPECT_TRUE(keyed(0x71, 6 * 256 + 2, "maps/Tiraval/Props/TiravalSanctuaryCrystal/TiravalSanctuaryCrystal.oxmesh"));
}

TEST_F(MapContent, WorkingPlotsGlintUnlessTheListIsNearlyFull) {
    building(2, 1, 30);  // a running countdown: the plot is at work
    frame(kEstateMapId);
    EXPECT_EQ(glints(), 8u);
    EXPECT_NEAR(e->frame_lists.additive_particles[0].color.x, 1.35f, 1e-6f);

    for (const auto& [before, added] : {std::pair<size_t, size_t>{8183, 8}, {8184, 0}}) {
        begin_scene_instances(*e);
        fill_additive(before);
        scene_draw_map_content(*e);
        EXPECT_EQ(glints() - before, added) << before;
    }
}

TEST_F(MapContent, WorkersDrawByKindAndUnknownKindsAsPlainGoblins) {
    WorkerWalker w;
    w.worker_id = 77;
    w.x = 120.0f;
    w.y = 121.0f;
    w.worker_byte_a = 9;
    e->world.content.worker_walkers.push_back(w);
    w.worker_id = 78;
    w.worker_byte_a = 1;
    e->world.content.worker_walkers.push_back(w);
    w.worker_id = 79;
    w.x = kNaN;
    e->world.content.worker_walkers.push_back(w);
    frame(kEstateMapId);
    ASSERT_TRUE(keyed(0x72, 77, kGoblin));
    EXPECT_TRUE(keyed(0x72, 78, "monsters/Selvak/EliteGoblin/EliteGoblin.oxmesh"));
    const ModelDrawSlot& g = slot_of(kGoblin);
    EXPECT_NEAR(scale_of(g), 0.9f, 1e-5f);
    EXPECT_EQ(g.glow_upgrade, glm::vec4(0.0f));
    EXPECT_FLOAT_EQ(g.extra_flags.w, 0.28f);
    EXPECT_NEAR(g.model_mat[3].x, 120.0f, 1e-5f);
    EXPECT_EQ(records().size(), 21u + 2u);  // the NaN worker is left out
}

TEST_F(MapContent, BoardDrawsCorePedestalsAndTowersWithTheirKeys) {
    board();
    pedestal(2, 0);
    pedestal(3, 2, 3, 1, 120.0f, 110.0f);
    frame(kBastionMapId);
    EXPECT_TRUE(keyed(0x73, 1, "maps/Tiraval/Architecture/TiravalSanctuaryBase/TiravalSanctuaryBase.oxmesh"));
    EXPECT_TRUE(keyed(0x73, 3, kRings));
    EXPECT_TRUE(keyed(0x73, 0x100000 + 32, kPedestalMeshPath));
    EXPECT_TRUE(keyed(0x73, 0x100000 + 48, kPedestalMeshPath));
    EXPECT_TRUE(keyed(0x73, 0x100000 + 49, "__bastion/t2_base_r3.oxmesh"));
    EXPECT_TRUE(keyed(0x73, 0x100000 + 50, "__bastion/t2_crown_r3_s1.oxmesh"));
    EXPECT_EQ(records().size(), 3u + 2u + 2u);
    // The empty pedestal glows and glints, the built one casts a magic light.
    EXPECT_NEAR(slot_of(kPedestalMeshPath).glow_upgrade.z, 0.16f, 1e-6f);
    EXPECT_EQ(glints(), 1u + 3u);  // empty pedestal glint, three sparks of rank 3
    ASSERT_EQ(lights.size(), 1u);
    EXPECT_LT(lights[0].pos_range.w, 0.0f);
    EXPECT_EQ(e->actor_key, 0u);
    EXPECT_EQ(e->actor_instance_seq, 0u);
    // The same on a bastion variant map, nothing on map 91 with the board hidden.
    frame(196);
    EXPECT_EQ(records().size(), 7u);
    e->world.content.bastion.active = false;
    frame(kBastionMapId);
    EXPECT_TRUE(records().empty());
}

TEST_F(MapContent, TowerLightsStopAtFortySixAndMortarsAlwaysBurn) {
    board();
    pedestal(1, 3);
    e->loaded_map_id = kBastionMapId;
    for (const auto& [before, added] : {std::pair<uint32_t, uint32_t>{45, 1}, {46, 0}, {60, 0}}) {
        e->world.world_clock += 0.1f;
        e->world.content.lane_aim = {};  // no target
        begin_scene_instances(*e);
        e->frame_lists.fire_particles.clear();
        lights.assign(before, PointLightGpu{});
        scene_draw_map_content(*e);
        EXPECT_EQ(lights.size(), before + added);
        EXPECT_FALSE(e->frame_lists.fire_particles.empty());
    }
}

TEST_F(MapContent, SlotsAboveFifteenShareTheLastYawAndHostileValuesStayFinite) {
    board();
    pedestal(40, 1);
    e->world.content.lane_aim[15] = 1.0f;
    e->frame_dt = 1.0f;  // one whole turn
    frame(kBastionMapId);
    EXPECT_NEAR(e->bastion_tower_yaw[15], 1.0f, 1e-5f);
    e->world.content.lane_aim[15] = kNaN;
    e->frame_dt = kNaN;
    e->world.content.lane_flash[15] = kNaN;
    pedestal(41, 3, 0, 0, kNaN, 5.0f);  // left out
    frame(kBastionMapId);
    EXPECT_TRUE(std::isfinite(e->bastion_tower_yaw[15]));
    for (const ModelDrawSlot& s : e->frame_lists.model_draw_slots)
        for (int c = 0; c < 4; ++c) ASSERT_TRUE(std::isfinite(s.model_mat[3][c]));
    EXPECT_EQ(count(kPedestalMeshPath), 1u);
}

TEST_F(MapContent, LaneGlintsAndFlow) {
    board();
    e->loaded_map_id = kBastionMapId;
    const auto lane_glints = [&](std::vector<LanePoint> lane, size_t before = 0) {
        e->world.content.bastion.lane_path = std::move(lane);
        begin_scene_instances(*e);
        fill_additive(before);
        scene_draw_map_content(*e);
        return glints() - before;
    };
    EXPECT_EQ(lane_glints({{50, 50}}), 1u);              // a node, no flow
    EXPECT_EQ(lane_glints({{50, 50}, {50.3f, 50}}), 2u);  // too short to flow
    EXPECT_EQ(lane_glints({{50, 50}, {60, 50}}), 2u + 3u);  // floor(10 / 3.2) flow glints
    EXPECT_EQ(lane_glints({{50, 50}, {51, 50}}), 2u + 1u);  // at least one
    // Very long lanes and segments end when the list is full.
    std::vector<LanePoint> many(200'000, LanePoint{50, 50});
    EXPECT_EQ(lane_glints(many), 8191u);
    EXPECT_EQ(lane_glints({{0, 0}, {1e30f, 0}}, 8000), 191u);
    EXPECT_EQ(lane_glints({{0, 0}, {kNaN, 0}, {3, 0}}), 2u);
}

TEST_F(MapContent, ShotsShowTheirStoneAndShard) {
    board();
    BeamEffect b;
    b.from = {100, 1, 100};
    b.to = {110, 1, 100};
    b.lifetime = 0.0f;  // floored at 0.05
    b.age = 0.01f;      // p = 0.2
    b.tower_type = 3;
    e->world.content.beam_effects.push_back(b);
    b.tower_type = 2;
    e->world.content.beam_effects.push_back(b);
    b.tower_type = 1;
    e->world.content.beam_effects.push_back(b);
    b.tower_type = 3;
    b.from.x = kNaN;
    e->world.content.beam_effects.push_back(b);
    frame(kBastionMapId);
    EXPECT_TRUE(keyed(0x73, 0x300000, kStone));
    EXPECT_TRUE(keyed(0x73, 0x310001, "maps/Yssfal/Props/YssfalGlowingIceCrystal/YssfalGlowingIceCrystal.oxmesh"));
    EXPECT_EQ(count(kStone), 1u);
    EXPECT_NEAR(slot_of(kStone).extra_flags.y, 0.5f, 1e-6f);
}

TEST_F(MapContent, TrialPropsByMapAndObjective) {
    TrialRun& trial = e->world.content.trial_run;
    trial.active = true;
    trial.objective_kind = 1;
    trial.gate_x = 30;
    trial.gate_y = 40;
    struct Case {
        int32_t map;
        uint8_t stage;
        size_t gates, statues;
    };
    const Case cases[] = {{9, 0, 1, 0},  {11, 2, 1, 0}, {24, 4, 0, 1}, {24, 3, 0, 0},
                          {9, 5, 0, 0},  {10, 0, 0, 0}, {18, 0, 0, 0}, {91, 4, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.map << " stage " << int{c.stage});
        trial.stage = c.stage;
        frame(c.map);
        EXPECT_EQ(count(kGate), c.gates);
        EXPECT_EQ(count(kStatue), c.statues);
    }
}

TEST_F(MapContent, TheFirstLivingMatchingBossGetsTheShield) {
    TrialRun& trial = e->world.content.trial_run;
    trial.active = true;
    trial.objective_kind = 2;
    trial.phase_flag = true;
    const auto entity = [](std::string code, std::string display, std::string tag, int32_t hp, uint8_t state, float x) {
        WorldEntity w;
        w.code_name = std::move(code);
        w.display_name = std::move(display);
        w.role_text = std::move(tag);
        w.hp = hp;
        w.state = state;
        w.position = {x, 0, 0};
        return w;
    };
    std::vector<WorldEntity>& list = e->world.entities.entities;
    list = {entity("IllusionOfMorghast", "", "", 100, kEntityDying, 1),
            entity("Other", "Pethrine avatar", "pethrine_shielded", 100, 0, 2),  // case differs: no match
            entity("IllusionOfMorghast", "", "", 0, 0, 3),
            entity("Boss", "Pethrine Avatar of the Abyss", "", 10, 0, 4),
            entity("Boss2", "", "PETHRINE_SHIELDED", 10, 0, 5)};
    frame(11);
    EXPECT_EQ(count(kSphere), 4u);
    const glm::vec4 at = slot_of(kSphere).model_mat[3];
    EXPECT_NEAR(std::hypot(at.x - 4.0f, at.z), 1.65f, 1e-4f);  // around the avatar at x = 4
    EXPECT_TRUE(keyed(0x74, 16, kSphere));
    EXPECT_TRUE(keyed(0x74, 19, kSphere));
    trial.phase_flag = false;
    frame(11);
    EXPECT_EQ(count(kSphere), 0u);
}

TEST_F(MapContent, RiftTrophiesOrbitTheHero) {
    ContentState& c = e->world.content;
    c.rift_run.active = true;
    c.rift_run.run_byte = 3;  // orbit blades
    c.rift_crystals = {{7, 40, 40}, {8, kNaN, 1}};
    e->world.hero.position = {50, 0, 50};
    struct Case {
        uint8_t level;
        size_t axes;
    };
    const Case cases[] = {{0, 0}, {1, 2}, {3, 4}, {4, 5}, {200, 5}};
    for (const Case& k : cases) {
        SCOPED_TRACE(int{k.level});
        // The owned (op, level) pairs count; a card record of the axe at another level does not.
        c.rift_run.pairs = {{30, 4}, {31, k.level}};
        RiftCard record;
        record.card_id = 31;
        record.level = 2;
        c.rift_run.owned_cards = {record};
        frame(kRiftMapId);
        EXPECT_EQ(count(kAxe), k.axes);
        EXPECT_EQ(count(kSword), 3u);
        EXPECT_EQ(count("items/jewels/JewelOfHarmony/jewelofharmony.oxmesh"), 1u);
        EXPECT_EQ(glints(), 3u + k.axes + 1u);
    }
    EXPECT_TRUE(keyed(0x75, 0xFFF0, "maps/Tiraval/Architecture/TiravalSanctuaryBase/TiravalSanctuaryBase.oxmesh"));
    EXPECT_TRUE(keyed(0x75, 0x200004, kAxe));
    EXPECT_TRUE(keyed(0x75, 0x400007, "items/jewels/JewelOfHarmony/jewelofharmony.oxmesh"));
    const ModelDrawSlot& sword = slot_of(kSword);
    EXPECT_NEAR(glm::length(glm::vec2(sword.model_mat[3].x - 50, sword.model_mat[3].z - 50)), 2.65f, 1e-4f);
    EXPECT_EQ(sword.extra_flags.y, 1.0f);
    EXPECT_EQ(records()[1].casts_shadow, 0);  // trophies float: not solid
    // Trophies stay but lose their glints with the list full; nothing without the run.
    begin_scene_instances(*e);
    fill_additive(8191);
    scene_draw_map_content(*e);
    EXPECT_EQ(glints(), 8191u);
    EXPECT_EQ(count(kSword), 3u);
    c.rift_run.active = false;
    frame(kRiftMapId);
    EXPECT_TRUE(records().empty());
}

}  // namespace
}  // namespace zo
