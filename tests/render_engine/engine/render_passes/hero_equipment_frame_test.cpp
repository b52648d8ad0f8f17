// The local hero in whole frames on the null back end: booted with a class, an armour set and a
// sword in its catalog, one frame draws the hero's parts and sword in the main pass and fills the
// hero's draw anchors; with the premium shop open the preview's parts follow the world mark.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frame_render_support.h"
#include "platform/gpu/gpu_test_support.h"
#include "net_protocol/wire/market_records.h"
#include "render_engine/engine/scene/actors/equipment_draw.h"
#include "render_engine/engine/scene/actors/hero_sanctum.h"
#include "render_engine/engine/scene/cape_cloth.h"
#include "render_engine/engine/scene/gear_decorations.h"
#include "render_engine/engine/scene/pose_palette.h"
#include "render_engine/engine/scene/scene_build.h"
#include "tests/render_engine/engine/scene/actors/scene_harness.h"
#include "render_engine/engine/scene/world/ground_loot.h"
#include "vfs_pack/asset_path.h"

namespace zo {
namespace {

constexpr std::array<std::string_view, 5> kHeroFrameBase{
    "characters/Knight/Base_Helm.oxmesh", "characters/Knight/Base_Armor.oxmesh", "characters/Knight/Base_Pants.oxmesh",
    "characters/Knight/Base_Gloves.oxmesh", "characters/Knight/Base_Boots.oxmesh"};
constexpr std::string_view kHeroFrameSetArmor = "characters/Knight/Plate_Armor.oxmesh";
constexpr std::string_view kHeroFrameSword = "items/weapons/sword/sword.oxmesh";

OxCharacterCatalog hero_frame_catalog() {
    OxCharacterCatalog c;
    OxClassDef k;
    k.code = "Knight";
    k.model_scale = 1.0f;
    for (OxBaseBodySlots* b : {&k.tier1_base, &k.tier2_base, &k.tier3_base}) {
        b->helm_mesh = kHeroFrameBase[0];
        b->armor_mesh = kHeroFrameBase[1];
        b->pants_mesh = kHeroFrameBase[2];
        b->gloves_mesh = kHeroFrameBase[3];
        b->boots_mesh = kHeroFrameBase[4];
    }
    c.classes.push_back(k);
    OxArmorSetDef set;
    set.code = "Plate";
    set.armor_mesh = std::string(kHeroFrameSetArmor);
    c.armor_sets.push_back(set);
    OxWeaponDef sword;
    sword.code = "Sword";
    sword.stance = 1;
    sword.right_hand_mesh = std::string(kHeroFrameSword);
    c.weapons.push_back(sword);
    return c;
}

struct HeroEquipmentFrame : ::testing::Test {
    test::TempDir temp;
    test::NullGpu gpu = test::make_null_gpu();
    std::unique_ptr<EngineState> engine;
    test::FixtureMeshes fixture;
    gpu::Texture surface_tex;
    gpu::TextureView surface;
    std::vector<std::string> log;

    void SetUp() override {
        engine = test::boot_frame_engine(gpu.device, gpu.queue, temp.path, 320, 180, test::world_fixture_map_file(),
                                         hero_frame_catalog());
        ASSERT_TRUE(engine);
        fixture = test::add_fixture_meshes(*engine);
        for (std::string_view p : kHeroFrameBase) add_mesh(p);
        add_mesh(kHeroFrameSetArmor);
        add_mesh(kHeroFrameSword, {-0.05f, -0.05f, -0.6f}, {0.05f, 0.05f, 0.6f});
        auto t = gpu::create_texture(gpu.device, gpu::test::texture_2d("surface", 320, 180, engine->surface_format,
                                                                       gpu::TextureUsageRenderAttachment));
        ASSERT_TRUE(t);
        surface_tex = *t;
        surface = *gpu::create_texture_view(gpu.device, surface_tex);

        HeroState& hero = engine->world.hero;
        ASSERT_EQ(hero.classes.size(), 1u) << "the hero's catalog comes from the packs";
        hero.class_index = 0;
        hero.armor_from_parts = 0;
        hero.armor_set_chosen = 1;
        hero.armor_set_index = 0;
        hero.has_weapon = 1;
        hero.weapon_index = 0;
        hero.position = engine->world.camera.target;
    }
    void add_mesh(std::string_view path, glm::vec3 lo = glm::vec3(-0.4f, 0.0f, -0.4f), glm::vec3 hi = glm::vec3(0.4f, 1.8f, 0.4f)) {
        const std::string key = normalize_asset_path(path);
        GpuMesh m;
        m.name = key;
        m.vertex_buffer = test::fixture_buffer(gpu.device, "vb_" + key, 4096, gpu::BufferUsageVertex);
        m.index_buffer = test::fixture_buffer(gpu.device, "ib_" + key, 4096, gpu::BufferUsageIndex);
        m.submeshes.resize(1);
        m.submeshes[0].bind_group = fixture.material;
        m.submeshes[0].index_count = 36;
        m.aabb_min = lo;
        m.aabb_max = hi;
        m.pass_bits = 0x05;
        register_gpu_mesh(engine->assets.mesh_registry, engine->assets.meshes_by_id, key, std::move(m));
    }
    uint32_t id_of(std::string_view path) const { return find_gpu_mesh(engine->assets, normalize_asset_path(path))->id; }

    void frame() {
        gpu::clear_null_backend_record(gpu.device);
        const size_t before = gpu::null_backend_log(gpu.device).size();
        gpu::CommandEncoder enc = gpu::create_command_encoder(gpu.device, "frame");
        render_frame(*engine, enc, surface, 60.0f, false);
        auto cb = gpu::finish(std::move(enc));
        ASSERT_TRUE(cb) << error_text(cb.error());
        ASSERT_TRUE(gpu::queue_submit(gpu.queue, {*cb}));
        const auto all = gpu::null_backend_log(gpu.device);
        log.assign(all.begin() + static_cast<std::ptrdiff_t>(std::min(before, all.size())), all.end());
    }
    std::vector<std::string> lines_of(const std::string& label) const {
        std::vector<std::string> out;
        bool in = false;
        for (const auto& l : log) {
            if (l.starts_with("begin_render_pass ")) in = l.starts_with("begin_render_pass " + label + " ");
            else if (l == "end_render_pass") in = false;
            else if (in) out.push_back(l);
        }
        return out;
    }
    // The records of a mesh, as positions in the frame's record list.
    std::vector<size_t> records_of(std::string_view path) const {
        std::vector<size_t> out;
        const auto& r = engine->frame_setup.scene.records;
        for (size_t i = 0; i < r.size(); ++i)
            if (!r[i].is_shell && r[i].mesh_index == id_of(path)) out.push_back(i);
        return out;
    }
    bool keyed(uint64_t key, uint32_t seq, std::string_view path) const {
        const uint64_t k = mesh_instance_key(key, seq, id_of(path));
        return engine->transforms_cur.find(k) || engine->frame_setup.previous_transforms.find(k);
    }
};

TEST_F(HeroEquipmentFrame, TheFrameDrawsTheHerosPartsAndSwordAndFillsItsAnchors) {
    frame();
    const size_t mark = engine->frame_setup.scene.world_mark;
    const auto armour = records_of(kHeroFrameSetArmor);
    const auto sword = records_of(kHeroFrameSword);
    ASSERT_EQ(armour.size(), 1u);
    ASSERT_EQ(sword.size(), 1u);
    EXPECT_LT(armour[0], mark);
    EXPECT_LT(sword[0], mark);
    EXPECT_EQ(records_of(kHeroFrameBase[1]).size(), 0u) << "the set's armour replaces the class's";
    EXPECT_EQ(records_of(kHeroFrameBase[2]).size(), 1u) << "the set has no pants: the class's base part";
    // Helm, set armour, pants, gloves, boots in that order under the hero's key.
    EXPECT_TRUE(keyed(kHeroInstanceKey, 1, kHeroFrameSetArmor));
    EXPECT_TRUE(keyed(kHeroMainHandKey, 0, kHeroFrameSword));
    EXPECT_EQ(engine->world.hero.particle_sources.segments.size(), 1u);

    const auto main_pass = lines_of("Pass3A_MainHdrAndGBufferMsaa");
    for (std::string_view p : {kHeroFrameSetArmor, kHeroFrameSword}) {
        const std::string vb = "set_vertex_buffer 0 vb_" + normalize_asset_path(p);
        EXPECT_TRUE(std::any_of(main_pass.begin(), main_pass.end(), [&](const std::string& l) { return l.starts_with(vb); }))
            << p;
    }

    // A second frame draws the same and keeps the anchors as one frame's worth.
    frame();
    EXPECT_EQ(records_of(kHeroFrameSetArmor).size(), 1u);
    EXPECT_EQ(engine->world.hero.particle_sources.segments.size(), 1u);
}

// A sword glowing under GreaterDamage and painted with gear shader 2: right after the sword's own
// slot come its shells (drawn in the blended sweep, never with the opaque models), and the
// shader's stars, links and orbs go to the additive particles.
TEST_F(HeroEquipmentFrame, AGlowingPaintedSwordGetsShellsAfterItsSlotAndStars) {
    HeroState& hero = engine->world.hero;
    frame();
    const size_t plain_additive = engine->frame_lists.additive_particles.size();
    const std::string vb = "set_vertex_buffer 0 vb_" + normalize_asset_path(kHeroFrameSword);
    const auto starts_vb = [&](const std::string& l) { return l.starts_with(vb); };
    const auto plain_blended = lines_of("Pass3B1_RiverModelsVfxMrt");
    EXPECT_TRUE(std::none_of(plain_blended.begin(), plain_blended.end(), starts_vb)) << "a plain sword has no shell";

    hero.gear_shaders[5] = 2;  // the right hand
    hero.skills.active_buffs.push_back(ActiveBuff{5.0f, 10.0f, kBuffGreaterDamage});
    frame();
    const auto& records = engine->frame_setup.scene.records;
    const auto& slots = engine->frame_lists.model_draw_slots;
    const auto sword = records_of(kHeroFrameSword);
    ASSERT_EQ(sword.size(), 1u);
    size_t shells = 0;
    for (size_t i = sword[0] + 1; i < records.size() && records[i].is_shell && records[i].mesh_index == id_of(kHeroFrameSword);
         ++i, ++shells) {
        SCOPED_TRACE(i);
        EXPECT_EQ(draw_override(records[i]), 1);
        EXPECT_FLOAT_EQ(slots.at(records[i].draw_slot).motion_params.z, 2.0f);
    }
    // Gear shader 2 on a weapon: two layers; the level glow: two more.
    EXPECT_EQ(shells, 4u);
    EXPECT_EQ(engine->frame_lists.additive_particles.size() - plain_additive, 10u) << "4 stars, 3 links, 3 orbs";

    const auto blended = lines_of("Pass3B1_RiverModelsVfxMrt");
    EXPECT_TRUE(std::any_of(blended.begin(), blended.end(), starts_vb)) << "the shells are drawn in the blended sweep";
}

// The hero's storm wings with a cape, through ten scene builds: the aura pool keeps particles and
// fills the alpha list, and the cape cloth moves from frame to frame with its wearer.
TEST_F(HeroEquipmentFrame, AStormWingAndItsCapeRunEveryFrame) {
    constexpr std::string_view kWingMesh = "items/wings/WingOfStorm/WingOfStorm.oxmesh";
    constexpr std::string_view kWingRig = "items/wings/WingOfStorm/WingOfStorm.oxrig";
    engine->assets.rig_registry.insert_or_assign(normalize_asset_path(kWingRig), test::posed_rig(30, kWeaponClip));
    add_mesh(kWingMesh);
    OxWingDef wing;
    wing.code = "WingOfStorm";
    wing.effect_kind = "Storm";
    wing.link_bone = 47;
    wing.mesh_path = std::string(kWingMesh);
    wing.rig_path = std::string(kWingRig);
    OxCapeStripDef strip;
    strip.label = "Back";
    strip.cols = 4;
    strip.rows = 5;
    strip.width_m = 0.6f;
    strip.height_m = 1.0f;
    strip.wind_scale = 1.0f;
    wing.cape_strips.push_back(strip);
    HeroState& hero = engine->world.hero;
    hero.wings = {wing};
    hero.has_wings = 1;
    hero.wing_index = 0;
    engine->frame_dt = 1.0f / 60.0f;

    const CharacterCapeState& cape = engine->cape_slots[kCapeHeroState];
    std::vector<glm::vec3> before;
    size_t moved = 0;
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        build_scene_draw_lists(*engine);
        engine->world.world_clock += engine->frame_dt;
        hero.wing_phase += engine->frame_dt;
        hero.position.x += 0.03f;
        ASSERT_EQ(cape.cloths.size(), 1u);
        const std::vector<glm::vec3>& now = cape.cloths[0].positions;
        ASSERT_FALSE(now.empty());
        if (!before.empty() && now != before) ++moved;
        before = now;
    }
    EXPECT_EQ(moved, 9u) << "the cloth moves every frame";
    // The aura spawns over the first frames; by the tenth it holds particles and draws them.
    EXPECT_FALSE(engine->particle_pools[0].particles.empty()) << "the storm aura keeps particles";
    EXPECT_FALSE(engine->frame_lists.alpha_particles.empty()) << "and draws them";
}

// With the shop open the hero's cape is drawn twice: the world's cloth carries last frame's
// motion, the preview's (posed at the origin every frame) none.
TEST_F(HeroEquipmentFrame, ThePreviewCapeCarriesNoMotionHistory) {
    OxWingDef cape;
    cape.code = "CapeOfLord";
    cape.is_cape = true;
    OxCapeStripDef strip;
    strip.label = "Back";
    strip.cols = 4;
    strip.rows = 5;
    strip.width_m = 0.6f;
    strip.height_m = 1.0f;
    cape.cape_strips.push_back(strip);
    HeroState& hero = engine->world.hero;
    hero.wings = {cape};
    hero.has_wings = 1;
    hero.wing_index = 0;
    const std::string world_cloth = cape_cloth_mesh_path(cape.code, strip.label);
    const std::string preview_cloth = cape_slot_mesh_path(cape.code, strip.label, kCapePreviewSlot);
    add_mesh(world_cloth);
    add_mesh(preview_cloth);
    engine->ui.premium_shop_open = true;
    for (int i = 0; i < 3; ++i) frame();
    const auto history = [&](const std::string& path) {
        const auto at = records_of(path);
        EXPECT_EQ(at.size(), 1u) << path;
        const auto& r = engine->frame_setup.scene.records;
        return at.empty() ? -1.0f : engine->frame_lists.model_draw_slots.at(r[at[0]].draw_slot).motion_params.y;
    };
    EXPECT_FLOAT_EQ(history(world_cloth), 1.0f);
    EXPECT_FLOAT_EQ(history(preview_cloth), 0.0f);
    const size_t mark = engine->frame_setup.scene.world_mark;
    EXPECT_LT(records_of(world_cloth).at(0), mark);
    EXPECT_GE(records_of(preview_cloth).at(0), mark);
}

// A painted cape: gear shader 14 hangs mist wisps over the cloth (phase 0.37, size 1.1, strength
// 1, not the Berserker's) and leaves its strips without a shell; the Berserker buff hangs its own
// (phase 1.83) and no shell either; another shader shells the strips.
TEST_F(HeroEquipmentFrame, GearShader14OrBerserkerOnACapeGivesMistWispsAndNoStripShell) {
    OxWingDef cape;
    cape.code = "CapeOfLord";
    cape.is_cape = true;
    OxCapeStripDef strip;
    strip.label = "Back";
    strip.cols = 4;
    strip.rows = 5;
    strip.width_m = 0.6f;
    strip.height_m = 1.0f;
    cape.cape_strips.push_back(strip);
    HeroState& hero = engine->world.hero;
    hero.wings = {cape};
    hero.has_wings = 1;
    hero.wing_index = 0;
    const std::string cloth = cape_cloth_mesh_path(cape.code, strip.label);
    add_mesh(cloth);
    // Wisps are ribbons (smoke-style trails in the veil layer) while the hero's motion chain has
    // length, else veil particles of kinds 55..56; either way, everything past the given starts.
    struct Wisps {
        std::vector<VfxVertex> ribbons;
        std::vector<VfxInstance> motes;
    };
    const auto wisps_from = [&](size_t veil_from, size_t alpha_from) {
        Wisps w;
        const auto& veil = engine->vfx_batch.veil.vertices;
        for (size_t i = veil_from; i < veil.size(); ++i)
            if (veil[i].uv_params.w == 30.0f) w.ribbons.push_back(veil[i]);
        const auto& alpha = engine->frame_lists.alpha_particles;
        for (size_t i = alpha_from; i < alpha.size(); ++i)
            if (alpha[i].params.x >= 55.0f && alpha[i].params.x < 56.0f) w.motes.push_back(alpha[i]);
        return w;
    };

    struct Case {
        uint8_t gear;
        bool berserker;
        bool shells;
        bool wisps;
        float phase;
    };
    for (const Case c : {Case{3, false, true, false, 0.0f}, Case{14, false, false, true, 0.37f},
                         Case{0, true, false, true, 1.83f}, Case{0, false, false, false, 0.0f}}) {
        SCOPED_TRACE(testing::Message() << int(c.gear) << (c.berserker ? " berserker" : ""));
        hero.gear_shaders[7] = c.gear;
        hero.skills.active_buffs.clear();
        if (c.berserker) hero.skills.active_buffs.push_back(ActiveBuff{5.0f, 10.0f, kBuffBerserker});
        build_scene_draw_lists(*engine);
        build_scene_draw_lists(*engine);
        const auto at = records_of(cloth);
        ASSERT_EQ(at.size(), 1u);
        const auto& records = engine->frame_setup.scene.records;
        const bool shelled = at[0] + 1 < records.size() && records[at[0] + 1].is_shell &&
                             records[at[0] + 1].mesh_index == id_of(cloth);
        EXPECT_EQ(shelled, c.shells);

        const Wisps drawn = wisps_from(0, 0);
        EXPECT_EQ(!drawn.ribbons.empty() || !drawn.motes.empty(), c.wisps);
        if (!c.wisps) continue;
        // Drawn again from the cloth's sampled points with the shader's values, they come out the same.
        const size_t veil_end = engine->vfx_batch.veil.vertices.size();
        const size_t alpha_end = engine->frame_lists.alpha_particles.size();
        const std::vector<glm::vec3> points = engine->frame_setup.scene.cape_points;
        ASSERT_FALSE(points.empty());
        // The hero's effect slots as its draw set them (the pass empties them after the hero).
        const auto pair = engine->actor_effect_pairs.find(0);
        engine->actor_velocity_fast = pair != engine->actor_effect_pairs.end() ? pair->second[0] : glm::vec3(0.0f);
        engine->actor_velocity_slow = pair != engine->actor_effect_pairs.end() ? pair->second[1] : glm::vec3(0.0f);
        const auto chain = engine->actor_effect_chains.find(0);
        if (chain != engine->actor_effect_chains.end()) engine->actor_motion_chain = chain->second;
        else engine->actor_motion_chain.fill(hero.position);
        draw_mist_wisps(*engine, points, engine->world.world_clock, c.phase, 1.1f, 1.0f, c.berserker);
        const Wisps again = wisps_from(veil_end, alpha_end);
        ASSERT_EQ(drawn.ribbons.size(), again.ribbons.size());
        ASSERT_EQ(drawn.motes.size(), again.motes.size());
        for (size_t i = 0; i < drawn.ribbons.size(); ++i) {
            EXPECT_EQ(drawn.ribbons[i].pos_ws, again.ribbons[i].pos_ws) << i;
            EXPECT_EQ(drawn.ribbons[i].color_primary, again.ribbons[i].color_primary) << i;
            EXPECT_EQ(drawn.ribbons[i].normal_phase, again.ribbons[i].normal_phase) << i;
        }
        for (size_t i = 0; i < drawn.motes.size(); ++i) {
            EXPECT_EQ(drawn.motes[i].pos_size, again.motes[i].pos_size) << i;
            EXPECT_EQ(drawn.motes[i].color, again.motes[i].color) << i;
            EXPECT_EQ(drawn.motes[i].params, again.motes[i].params) << i;
        }
    }
}

TEST_F(HeroEquipmentFrame, TheShopPreviewDrawsAfterTheWorldMarkAndLeavesTheHerosAnchors) {
    engine->ui.premium_shop_open = true;
    frame();
    const size_t mark = engine->frame_setup.scene.world_mark;
    const auto armour = records_of(kHeroFrameSetArmor);
    ASSERT_EQ(armour.size(), 2u) << "the world hero and the preview";
    EXPECT_LT(armour[0], mark);
    EXPECT_GE(armour[1], mark);
    EXPECT_TRUE(keyed(kHeroPreviewInstanceKey, 1, kHeroFrameSetArmor));
    // The preview's sword segment is not left in the world hero's anchors.
    const auto& segs = engine->world.hero.particle_sources.segments;
    ASSERT_EQ(segs.size(), 1u);
    EXPECT_GT(glm::length(segs[0][0]), 10.0f) << "the world hero's sword, far from the origin";
}

TEST_F(HeroEquipmentFrame, TheActorsPassDrawsTheRiggedHeroAndTheLootBesideIt) {
    engine->assets.rig_registry.insert_or_assign(normalize_asset_path("characters/HumanoidMaster.oxrig"), OxRig{});
    add_mesh(kCoinMeshPath, {-0.5f, -0.05f, -0.5f}, {0.5f, 0.05f, 0.5f});
    GroundLoot loot;
    loot.loot_id = 77;
    loot.tile_x = static_cast<int32_t>(engine->world.hero.position.x) + 1;
    loot.tile_y = static_cast<int32_t>(engine->world.hero.position.z);
    engine->world.ground_loot.push_back(loot);
    frame();
    const size_t mark = engine->frame_setup.scene.world_mark;
    const auto coin = records_of(kCoinMeshPath);
    ASSERT_EQ(coin.size(), 1u) << "a loot without an item lies as one coin";
    EXPECT_LT(coin[0], mark);
    EXPECT_EQ(engine->frame_setup.scene.records[coin[0]].submesh_filter_a, 1);
    EXPECT_TRUE(keyed(77 ^ kGroundItemKeyBits, 0, kCoinMeshPath));
    EXPECT_EQ(records_of(kHeroFrameSetArmor).size(), 1u);
    EXPECT_EQ(engine->world.hero.hero_overhead_anchor.set, 1u);
    const auto main_pass = lines_of("Pass3A_MainHdrAndGBufferMsaa");
    for (std::string_view p : {kHeroFrameSetArmor, kCoinMeshPath}) {
        const std::string vb = "set_vertex_buffer 0 vb_" + normalize_asset_path(p);
        EXPECT_TRUE(std::any_of(main_pass.begin(), main_pass.end(), [&](const std::string& l) { return l.starts_with(vb); }))
            << p;
    }
}

}  // namespace
}  // namespace zo
