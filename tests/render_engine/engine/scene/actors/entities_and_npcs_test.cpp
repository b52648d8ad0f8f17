// The monsters-and-NPCs pass on the scene harness: culling, the pose cache, lifts, the status
// tint and look, standing effects, NPC equipment, wing auras and the world-effect queue.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/log.h"
#include "render_engine/assets/stand_in_marker.h"
#include "render_engine/engine/scene/actors/entities_and_npcs.h"
#include "render_engine/engine/scene/world/world_fx_routing.h"
#include "render_engine/assets/mesh_streaming.h"
#include "scene_harness.h"
#include "tests/support/allocation_counter.h"
#include "world_sim/ray_picks.h"
#include "zo_vfx/maps/world_fx.h"

namespace zo {
namespace {

using test::SceneHarness;

const std::array<glm::vec4, 6> kOpenPlanes = [] {
    std::array<glm::vec4, 6> p{};
    p.fill(glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    return p;
}();

// A rig of `bones` root bones, bone i resting at (0, 0.01 i, 0); a head bone when asked.
OxRig test_rig(size_t bones, std::optional<size_t> head = std::nullopt, float head_height = 0.0f) {
    OxRig r;
    for (size_t i = 0; i < bones; ++i) {
        OxBone b;
        b.name = "b" + std::to_string(i);
        b.rest_pos = {0.0f, 0.01f * static_cast<float>(i), 0.0f};
        r.bones.push_back(b);
    }
    r.head_bone = head;
    r.head_height = head_height;
    return r;
}

struct MonsterScene : SceneHarness {
    MonsterScene() {
        e->assets.rig_registry.insert_or_assign("characters/humanoidmaster.oxrig", test_rig(60));
        e->world.hero.position = glm::vec3(0.0f);
        e->world.entities.entities.reserve(512);  // the tests hold references across additions
    }
    // A monster with its own mesh and rig, idle at (x, 0, z).
    WorldEntity& monster(std::string name, glm::vec3 at = {1.0f, 0.0f, 1.0f}, int32_t id = 0, bool own_rig = true,
                         size_t bones = 30, bool is_monster = true) {
        const std::string stem = (is_monster ? "monsters/Varneth/" : "npcs/Varneth/") + name + "/" + name;
        if (mesh_id(stem + ".oxmesh") == UINT32_MAX) add_mesh(stem + ".oxmesh", true, glm::vec3(-0.5f), glm::vec3(0.5f, 2.0f, 0.5f));
        if (own_rig) e->assets.rig_registry.insert_or_assign(normalize_asset_path(stem + ".oxrig"), test_rig(bones));
        WorldEntity en;
        en.id = id ? id : static_cast<int32_t>(e->world.entities.entities.size() + 1);
        en.is_monster = is_monster ? 1 : 0;
        en.code_name = std::move(name);
        en.display_name = en.code_name;
        en.position = at;
        en.state = kEntityWalking;  // every monster plays "Walk"
        en.anim_time = 0.5f;
        en.hp = en.max_hp = 10;
        e->world.entities.entities.push_back(std::move(en));
        return e->world.entities.entities.back();
    }
    WorldEntity& npc(std::string name, int32_t kind, glm::vec3 at = {1.0f, 0.0f, 1.0f}) {
        WorldEntity& en = monster(std::move(name), at, 0, true, 60, false);
        en.type_id = kind;
        en.state = kEntityIdle;
        return en;
    }
    std::span<const int32_t> run(uint8_t no_cull = 0, const std::array<glm::vec4, 6>& planes = kOpenPlanes,
                                 glm::vec2 cam = {0.0f, 0.0f}) {
        begin_frame();
        return scene_draw_monsters_and_npcs(*e, cam.x, cam.y, e->world.world_clock, no_cull, planes);
    }
    size_t palette_blocks() const { return e->frame_lists.bone_matrices.size() / kSkinBonesPerPose - 1; }
    const ModelDrawSlot* body_of(std::string_view name, bool is_monster = true) const {
        const std::string n(name);
        return slot_of((is_monster ? "monsters/Varneth/" : "npcs/Varneth/") + n + "/" + n + ".oxmesh");
    }
    size_t additive_kind(float kind) const {
        const auto& l = e->frame_lists.additive_particles;
        return static_cast<size_t>(std::count_if(l.begin(), l.end(), [&](const VfxInstance& v) { return v.params.x == kind; }));
    }
};

TEST(MonstersAndNpcs, CullsByFrustumRangeAndHiddenFlagAndAnchorsStatuesAndGates) {
    MonsterScene s;
    WorldEntity& edge = s.monster("Goblin", {15.5f, 0.0f, 0.0f});
    WorldEntity& far = s.monster("Goblin", {15.51f, 0.0f, 0.0f});
    far.anchor_head = far.anchor_hand = glm::vec3(1.0f);
    far.anchor_transform_a.emplace();
    far.anchor_transform_b.emplace();
    s.run();
    EXPECT_TRUE(edge.anchor_head);
    EXPECT_FALSE(far.anchor_head || far.anchor_hand || far.anchor_transform_a || far.anchor_transform_b);
    EXPECT_EQ(s.plain().size(), 1u);

    // Behind a plane z >= 0 (with its slack of 4.9) and hidden ones.
    std::array<glm::vec4, 6> planes = kOpenPlanes;
    planes[0] = {0.0f, 0.0f, 1.0f, 0.0f};
    s.e->world.entities.entities.clear();
    WorldEntity& inside_slack = s.monster("Goblin", {0.0f, 0.0f, -4.9f});
    WorldEntity& behind = s.monster("Goblin", {0.0f, 0.0f, -5.0f});
    WorldEntity& hidden = s.monster("Goblin", {1.0f, 0.0f, 1.0f});
    hidden.faded = 1;
    s.run(0, planes);
    EXPECT_TRUE(inside_slack.anchor_head);
    EXPECT_FALSE(behind.anchor_head);
    EXPECT_FALSE(hidden.anchor_head);
    s.run(1, planes);
    EXPECT_TRUE(behind.anchor_head) << "no-cull draws what is behind the camera";
    EXPECT_FALSE(hidden.anchor_head) << "hidden stays hidden";
    EXPECT_EQ(s.plain().size(), 2u);

    s.e->world.entities.entities.clear();
    WorldEntity& statue = s.monster("Goblin", {2.0f, 1.0f, 2.0f});
    statue.role_text = "BC_STATUE";
    WorldEntity& gate = s.monster("Goblin", {3.0f, 1.0f, 3.0f});
    gate.role_text = "BC_GATE";
    s.run();
    ASSERT_TRUE(statue.anchor_head && gate.anchor_head);
    EXPECT_FLOAT_EQ(statue.anchor_head->y, 3.8f);
    EXPECT_FLOAT_EQ(gate.anchor_head->y, 4.4f);
    EXPECT_FALSE(statue.anchor_hand || gate.anchor_transform_a);
    EXPECT_TRUE(s.plain().empty());
    EXPECT_TRUE(s.e->frame_lists.additive_particles.empty());
}

TEST(MonstersAndNpcs, PoseCacheSharesOnePoseBetweenEqualMonstersFromTenEntities) {
    MonsterScene s;
    for (int i = 0; i < 9; ++i) s.monster("Lich", {1.0f, 0.0f, 1.0f});
    s.run();
    EXPECT_EQ(s.palette_blocks(), 9u) << "nine entities: no cache";
    EXPECT_EQ(s.additive_kind(26.0f), 9u);
    s.monster("Lich", {1.0f, 0.0f, 1.0f});
    s.run();
    EXPECT_EQ(s.palette_blocks(), 1u) << "ten: one evaluation and one block for all";
    EXPECT_EQ(s.e->monster_pose_cache.size(), 1u);
    EXPECT_EQ(s.additive_kind(26.0f), 1u) << "monsters served from the cache show no standing effect";
    EXPECT_EQ(s.plain().size(), 10u);
    for (const ModelDrawSlot* slot : s.plain()) EXPECT_EQ(slot->extra_flags.x, 1.0f);

    struct Case {
        const char* name;
        void (*change)(MonsterScene&, WorldEntity&);
    };
    const Case bypass[] = {
        {"right-hand prefab", [](MonsterScene&, WorldEntity& en) { en.weapon_mesh = "items/sword.oxmesh"; }},
        {"wing prefab", [](MonsterScene&, WorldEntity& en) { en.wings_mesh = "items/wings/w.oxmesh"; }},
        {"map 10", [](MonsterScene& m, WorldEntity&) { m.e->loaded_map_id = 10; }},
        {"slow motion", [](MonsterScene& m, WorldEntity&) { m.e->render_config.motion_blur_strength = 0.0011f; }},
    };
    for (const Case& c : bypass) {
        SCOPED_TRACE(c.name);
        MonsterScene m;
        for (int i = 0; i < 10; ++i) m.monster("Lich", {1.0f, 0.0f, 1.0f});
        for (WorldEntity& en : m.e->world.entities.entities) c.change(m, en);
        m.run();
        EXPECT_EQ(m.palette_blocks(), 10u);
        EXPECT_TRUE(m.e->monster_pose_cache.empty());
    }
    {
        SCOPED_TRACE("own rig missing: posed on the shared skeleton with its own mesh");
        MonsterScene m;
        for (int i = 0; i < 10; ++i) m.monster("Golem", {1.0f, 0.0f, 1.0f}, 0, false);
        m.run();
        EXPECT_EQ(m.palette_blocks(), 10u);
        EXPECT_EQ(m.plain().size(), 10u);
        EXPECT_TRUE(m.e->world.entities.entities[0].anchor_transform_a) << "a humanoid with 60 bones";
    }
}

TEST(MonstersAndNpcs, PoseCacheStoresAtMost160Entries) {
    MonsterScene s;
    for (int i = 0; i < 170; ++i) s.monster("Goblin", {1.0f, 0.0f, 1.0f}).anim_time = static_cast<float>(i) / 24.0f;
    s.run();
    EXPECT_EQ(s.e->monster_pose_cache.size(), 160u);
    EXPECT_EQ(s.palette_blocks(), 170u);
    EXPECT_EQ(monster_pose_frame(-1.0f / 24.0f), 2399u);
    EXPECT_EQ(monster_pose_frame(100.0f), 0u);  // 2400 mod 2400
    EXPECT_EQ(monster_pose_frame(NAN), 0u);
    // FNV-1a 64 of "Walk", computed with python.
    EXPECT_EQ(monster_clip_key("Walk"), 0x8904bd022d8e7e10ull);
}

TEST(MonstersAndNpcs, DeathLiftFollowsTheFivePointCurve) {
    // The default row: clip 1.2 s, points 0.03, 0.06, 0.1, 0.12, 0.14 (by hand).
    struct Case {
        float death, clip, scale, lift;
    };
    const Case cases[] = {
        {0.07f, 0.3f, 1.0f, 0.03f},   // a = 0.5, point k1
        {0.14f, 0.45f, 1.0f, 0.08f},  // a = 1, halfway k1..k2
        {1.0f, 0.0f, 2.0f, 0.06f},    // k0 times the scale
        {1.0f, 9.0f, 1.0f, 0.14f},    // past the clip: k4 held
        {0.0f, 9.0f, 1.0f, 0.0f},     // the first moment of death
    };
    for (const Case& c : cases) {
        WorldEntity en;
        en.is_monster = 1;
        en.code_name = "Goblin";
        en.state = kEntityDying;
        en.dying_time = c.death;
        en.anim_time = c.clip;
        en.scale = c.scale;
        EXPECT_NEAR(entity_death_lift(en), c.lift, 1e-6f) << c.death << " " << c.clip;
        en.state = kEntityHit;
        EXPECT_EQ(entity_death_lift(en), 0.0f);
    }

    MonsterScene s;
    WorldEntity& dragon = s.monster("VarerDragon", {1.0f, 0.0f, 1.0f}, 5);
    const float t = s.e->world.world_clock;
    const float alive_bob = 0.04f * std::sin(0.7f * 5.0f + 4.2f * t) + 0.14f;
    EntityLift l = entity_lift_and_bob(dragon, t);
    EXPECT_FLOAT_EQ(l.lift, 0.14f);
    EXPECT_FLOAT_EQ(l.bob, alive_bob);
    s.run();
    const float alive_anchor = dragon.anchor_head->y;
    dragon.state = kEntityDying;
    dragon.dying_time = 0.13f;
    dragon.anim_time = 0.0f;
    l = entity_lift_and_bob(dragon, t);
    EXPECT_FLOAT_EQ(l.lift, 0.0f);
    EXPECT_NEAR(l.bob, alive_bob * 0.5f * 0.5f, 1e-6f);
    dragon.dying_time = 0.26f;
    EXPECT_FLOAT_EQ(entity_lift_and_bob(dragon, t).bob, 0.0f);
    dragon.dying_time = 0.01f;
    s.run();
    EXPECT_NEAR(dragon.anchor_head->y, alive_anchor - 0.14f, 1e-5f) << "the over-head anchor drops the lift at once";
}

TEST(MonstersAndNpcs, StatusCodeAndHoverValue) {
    struct Case {
        const char* name;
        std::vector<EntityEffect> effects;
        float code;
    };
    const Case cases[] = {
        {"poison 1 and chill 0.2", {{55, 0.65f}, {56, 0.13f}}, 3.9f},
        {"cold alone", {{57, 5.0f}}, 2.9f},
        {"sleep over poison", {{72, 0.65f}, {55, 0.65f}}, 5.9f},
        {"weak strength floors at 0.08", {{76, 0.001f}}, 7.072f},
        {"spent and unknown effects", {{55, 0.0f}, {87, 1.0f}, {54, 1.0f}}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorldEntity en;
        en.is_monster = 1;
        en.effects = c.effects;
        EXPECT_NEAR(monster_status_code(en), c.code, 1e-5f);
        en.sink = 0.02f;
        EXPECT_EQ(monster_status_code(en), 0.0f);
        en.sink = 0.0f;
        en.is_monster = 0;
        EXPECT_EQ(monster_status_code(en), 0.0f);
    }
    WorldEntity en;
    en.id = 4;
    en.is_monster = 1;
    EXPECT_EQ(monster_hover_value(en, 4), 1.0f);
    EXPECT_EQ(monster_hover_value(en, 5), 0.0f);
    EXPECT_EQ(monster_hover_value(en, std::nullopt), 0.0f);
    en.is_monster = 0;
    EXPECT_EQ(monster_hover_value(en, 4), 2.0f);
    en.sink = 0.02f;
    EXPECT_EQ(monster_hover_value(en, 4), 0.0f);

    // The values reach the body's instance and are 0 again after the pass.
    MonsterScene s;
    WorldEntity& m = s.monster("Goblin");
    m.effects = {{55, 0.65f}};
    s.e->world.entities.hover_entity = m.id;
    s.run();
    const ModelDrawSlot* body = s.body_of("Goblin");
    ASSERT_TRUE(body);
    EXPECT_NEAR(body->part_color2.w, 1.9f, 1e-6f);
    EXPECT_EQ(body->ancient_color.w, 1.0f);
    EXPECT_EQ(s.e->actor_hover, 0.0f);
    EXPECT_EQ(s.e->actor_coat, 0.0f);
}

TEST(MonstersAndNpcs, LookTableRows) {
    struct Case {
        const char* name;
        uint8_t monster;
        int32_t kind;
        const char* code;
        const char* display;
        float level;
        glm::vec3 glow;
    };
    const glm::vec3 gold{1.0f, 0.78f, 0.24f};
    const Case cases[] = {
        {"golden display name", 1, 1, "Budge", "Golden Budge", 9.0f, gold},
        {"no space after Golden", 1, 1, "Budge", "GoldenBudge", 0.0f, glm::vec3(0.0f)},
        {"kind 616", 1, 616, "X", "X", 9.0f, gold},
        {"kind 628", 1, 628, "X", "X", 9.0f, gold},
        {"kind 629", 1, 629, "X", "X", 11.0f, gold},
        {"kind 630", 1, 630, "X", "X", 0.0f, glm::vec3(0.0f)},
        {"GreatDezozo", 1, 1, "GreatDezozo", "X", 9.0f, {1.0f, 0.64f, 0.2f}},
        {"kind 10 monster", 1, 10, "X", "X", 5.0f, {0.85f, 0.22f, 0.18f}},
        {"kind 10 NPC", 0, 10, "X", "X", 9.0f, {0.52f, 0.68f, 0.98f}},
        {"NPC kind 616 is plain", 0, 616, "X", "Golden X", 0.0f, glm::vec3(0.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorldEntity en;
        en.is_monster = c.monster;
        en.type_id = c.kind;
        en.code_name = c.code;
        en.display_name = c.display;
        const MonsterLook l = monster_look(en);
        EXPECT_EQ(l.glow_level, c.level);
        EXPECT_EQ(l.glow, c.glow);
    }
}

TEST(MonstersAndNpcs, StandingEffectsByNameStateAndRoom) {
    struct Case {
        const char* name;
        uint8_t monster;
        EntityState state;
        size_t flares;
    };
    const Case cases[] = {
        {"EliteRuthlessLavaGiant", 1, kEntityWalking, 6},
        {"RuthlessLavaGiantX", 1, kEntityWalking, 0},
        {"lich", 1, kEntityWalking, 0},
        {"Lich", 1, kEntityDying, 0},
        {"Lich", 0, kEntityIdle, 0},
        {"IceQueen", 1, kEntityWalking, 5},
        {"GorgonEmperor", 1, kEntityWalking, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MonsterScene s;
        WorldEntity& en = s.monster(c.name);
        en.is_monster = c.monster;
        en.state = c.state;
        s.run();
        EXPECT_EQ(s.additive_kind(26.0f), c.flares);
    }
    {
        SCOPED_TRACE("8,129 particles already: nothing");
        MonsterScene s;
        s.monster("EliteRuthlessLavaGiant");
        s.begin_frame();
        s.e->frame_lists.additive_particles.resize(8129);
        scene_draw_monsters_and_npcs(*s.e, 0, 0, s.e->world.world_clock, 0, kOpenPlanes);
        EXPECT_EQ(s.e->frame_lists.additive_particles.size(), 8129u);
    }
    {
        SCOPED_TRACE("12 bones: hand fallbacks, head on bone 6");
        MonsterScene s;
        WorldEntity& lich = s.monster("Lich", {2.0f, 1.0f, 3.0f}, 0, true, 12);
        lich.scale = 2.0f;
        WorldEntity& necron = s.monster("Necron", {2.0f, 1.0f, 3.0f}, 0, true, 12);
        necron.scale = 2.0f;
        necron.facing = 0.0f;
        s.run();
        const auto& l = s.e->frame_lists.additive_particles;
        ASSERT_EQ(l.size(), 2u);
        EXPECT_EQ(glm::vec3(l[0].pos_size), glm::vec3(2.0f + 0.56f, 1.0f + 1.9f, 3.0f));
        // Bone 6 rests at y 0.06, through the model matrix (scale 2).
        EXPECT_NEAR(l[1].pos_size.y, 1.0f + 2.0f * 0.06f, 1e-5f);
    }
    {
        SCOPED_TRACE("map 10: the sky-map body function only");
        MonsterScene s;
        s.e->loaded_map_id = 10;
        s.monster("Hydra");
        s.run();
        EXPECT_EQ(s.additive_kind(27.0f), 0u);
        EXPECT_EQ(s.additive_kind(26.0f), 0u);
    }
}

TEST(MonstersAndNpcs, NpcHandItemsArmourSetsAndLeftHandGlow) {
    MonsterScene s;
    const std::string sword = "items/weapons/sword.oxmesh";
    s.add_mesh(sword, false);
    WorldEntity& archer = s.npc("Archer", 32);
    archer.weapon_mesh = sword;
    archer.weapon_bone = 33;
    s.run();
    ASSERT_TRUE(s.body_of("Archer", false) && s.slot_of(sword));
    const glm::mat4 model = s.body_of("Archer", false)->model_mat;
    const glm::mat4 slung = s.slot_of(sword)->model_mat;
    // Bone 47 rests at (0, 0.47, 0); the back transform's columns and translation as given.
    const float c20 = 0.9396926f, s20 = 0.3420201f;
    const glm::mat4 back(glm::vec4(0, 0, 1, 0), glm::vec4(c20, s20, 0, 0), glm::vec4(-s20, c20, 0, 0),
                         glm::vec4(-0.2f, 0.4f, 0.05f, 1.0f));
    const glm::mat4 expect = model * glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.47f, 0.0f)) * back;
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 3; ++row) EXPECT_NEAR(slung[col][row], expect[col][row], 1e-5f) << col << row;
    archer.state = kEntityWalking;
    s.run();
    const glm::mat4 held = s.slot_of(sword)->model_mat;
    EXPECT_NEAR(held[3].y, model[3].y + 0.33f, 1e-5f) << "in hand on bone 33";

    // Kind 67 with a set: the dark lord head and no helm part; an unknown set draws its five parts.
    MonsterScene k;
    const std::string head67 = "characters/DarkLord/DarkLordMaster_Helm.oxmesh";
    const std::string elf = "characters/FairyElf/FairyElf_Helm.oxmesh";
    for (const std::string& p : {head67, elf}) k.add_mesh(p);
    for (const char* part : {"Helm", "Armor", "Pants", "Gloves", "Boots"})
        k.add_mesh(std::string("items/armor_sets/Nope/Nope") + part + ".oxmesh");
    WorldEntity& lord = k.npc("Sitter", 67);
    lord.armor_set = "Nope";
    k.run();
    EXPECT_TRUE(k.slot_of(head67));
    EXPECT_FALSE(k.slot_of("items/armor_sets/Nope/NopeHelm.oxmesh"));
    EXPECT_TRUE(k.slot_of("items/armor_sets/Nope/NopeBoots.oxmesh"));
    EXPECT_FALSE(k.body_of("Sitter", false)) << "a humanoid NPC's body is its set";
    lord.type_id = 26;
    k.run();
    EXPECT_EQ(k.plain().size(), 6u) << "base head and five parts";
    EXPECT_TRUE(k.slot_of(elf));
    lord.armor_set = "../../../etc/Nope";
    k.run();
    EXPECT_EQ(k.plain().size(), 1u) << "a set path that climbs out is not drawn; the own body is";
    EXPECT_TRUE(k.body_of("Sitter", false));

    MonsterScene m;
    const std::string shield = "items/shields/round.oxmesh";
    m.add_mesh(shield, false);
    WorldEntity& guard = m.monster("Guard");
    guard.type_id = 16;
    guard.offhand_mesh = shield;
    guard.offhand_bone = -1;  // from the wire: never indexes
    m.run();
    ASSERT_TRUE(m.slot_of(shield));
    EXPECT_EQ(m.slot_of(shield)->glow_upgrade.w, 5.0f);
    EXPECT_EQ(m.slot_of(shield)->model_mat, m.body_of("Guard")->model_mat);
}

TEST(MonstersAndNpcs, WingAurasGiveIdsLightsAndSeededPools) {
    MonsterScene s;
    const std::string wings = "items/wings/WingsOfHeaven.oxmesh";
    s.add_mesh(wings, false);
    WorldEntity& angel = s.npc("Angel", 5, {1.0f, 0.0f, 1.0f});
    angel.id = 7;
    angel.wings_mesh = wings;
    auto ids = s.run(0, kOpenPlanes, {1.0f, 53.0f});  // 52.0 away
    EXPECT_THAT(std::vector<int32_t>(ids.begin(), ids.end()), ::testing::ElementsAre(7));
    ASSERT_EQ(s.e->frame_lists.extra_lights.size(), 1u);
    EXPECT_LT(s.e->frame_lists.extra_lights[0].pos_range.w, 0.0f) << "a magic light";
    EXPECT_EQ(s.e->keyed_particle_pools.at(7).rng != kVfxPoolRngSeed, true);
    EXPECT_EQ(vfx_keyed_pool_seed(7), 0x3745F154u);
    EXPECT_EQ(vfx_keyed_pool_seed(static_cast<uint32_t>(-828154517)), kVfxPoolZeroRng);

    s.run(0, kOpenPlanes, {1.0f, 53.1f});
    EXPECT_TRUE(s.e->frame_lists.extra_lights.empty()) << "52.1 away";

    angel.sink = 0.02f;
    ids = s.run();
    EXPECT_TRUE(ids.empty());
    EXPECT_TRUE(s.e->frame_lists.extra_lights.empty());
    ASSERT_TRUE(s.slot_of(wings));
    EXPECT_EQ(glm::vec3(s.slot_of(wings)->glow_upgrade), glm::vec3(0.95f, 0.72f, 0.98f));

    // The light list holds at most 64.
    angel.sink = 0.0f;
    s.begin_frame();
    s.e->frame_lists.extra_lights.resize(64);
    scene_draw_monsters_and_npcs(*s.e, 1.0f, 1.0f, s.e->world.world_clock, 0, kOpenPlanes);
    EXPECT_EQ(s.e->frame_lists.extra_lights.size(), 64u);
}

TEST(MonstersAndNpcs, WorldEffectQueueProjectilesAndTheirLights) {
    MonsterScene s;
    EntitySim& sim = s.e->world.entities;
    const glm::vec3 from{3.0f, 0.0f, 4.0f};
    for (const char* name : {"ViRuDeZi", "virudezi1", "Hydra", "Nobody"}) sim.world_fx.push_back({name, from, {}, ""});
    s.run();
    EXPECT_TRUE(sim.world_fx.empty());
    EXPECT_EQ(s.e->scene_projectiles.size(), 1u) << "only the 8-byte name";
    ASSERT_EQ(s.e->world_fx_list.size(), 1u) << "only the Hydra has a style";
    EXPECT_EQ(s.e->world_fx_list[0].style, 2);
    EXPECT_EQ(s.e->frame_lists.extra_lights.size(), 2u) << "the flash and the projectile";

    // 32 live projectiles: the 33rd is refused.
    for (int i = 0; i < 40; ++i) sim.world_fx.push_back({"virudezi", from, {}, ""});
    s.run();
    EXPECT_EQ(s.e->scene_projectiles.size(), 32u);

    // On the sky map the event goes to the sky list only; no timed effect is drawn or lit.
    MonsterScene sky;
    sky.e->loaded_map_id = 10;
    sky.e->world.entities.world_fx.push_back({"Hydra", from, {}, ""});
    sky.run();
    EXPECT_TRUE(sky.e->world_fx_list.empty());
    EXPECT_TRUE(sky.e->frame_lists.extra_lights.empty());
    EXPECT_TRUE(sky.e->world.entities.world_fx.empty());
}

// A volley spawned by the pass flies in the same frame: its darts are in the effect batch's
// additive layer, and the entry stays until its last dart ends.
TEST(MonstersAndNpcs, AVolleysDartsFlyInTheEffectBatch) {
    MonsterScene s;
    s.e->world.entities.world_fx.push_back({"virudezi", {3.0f, 0.0f, 4.0f}, {}, ""});
    s.run();
    ASSERT_EQ(s.e->scene_projectiles.size(), 1u);
    EXPECT_FALSE(s.e->vfx_batch.add.vertices.empty()) << "the darts are drawn";
    s.e->vfx_batch.add.vertices.clear();
    s.e->world.world_clock += 0.5f;
    s.run();
    EXPECT_EQ(s.e->scene_projectiles.size(), 1u);
    EXPECT_FALSE(s.e->vfx_batch.add.vertices.empty()) << "and fly on";
    s.e->world.world_clock += 2.0f;
    s.run();
    EXPECT_TRUE(s.e->scene_projectiles.empty()) << "every dart has ended";
}

// Monsters posed from their own rigs (too few to share poses) and an NPC with rigged, aura-lit
// wings: once the frame is steady, the pass allocates nothing.
TEST(MonstersAndNpcs, ASteadyFrameWithPosedMonstersAndAWingedNpcAllocatesNothing) {
    MonsterScene s;
    for (int i = 0; i < 3; ++i) s.monster("Goblin", {1.0f + static_cast<float>(i), 0.0f, 1.0f});
    const std::string wings = "items/wings/WingsOfHeaven/WingsOfHeaven.oxmesh";
    s.add_mesh(wings, true);
    s.e->assets.rig_registry.insert_or_assign(normalize_asset_path(rig_path_for_mesh(wings)), test_rig(20));
    WorldEntity& angel = s.npc("Angel", 5, {2.0f, 0.0f, 2.0f});
    angel.wings_mesh = wings;
    const auto frame = [&] {
        s.run();
        s.e->world.world_clock += 1.0f / 60.0f;
        for (WorldEntity& en : s.e->world.entities.entities) en.anim_time += 1.0f / 60.0f;
    };
    for (int i = 0; i < 3; ++i) frame();
    ASSERT_TRUE(s.slot_of(wings)) << "the wings are drawn";
    ASSERT_TRUE(s.e->keyed_particle_pools.contains(static_cast<uint32_t>(angel.id)));
    test::g_allocations = 0;
    test::t_count_allocations = true;
    for (int i = 0; i < 5; ++i) frame();
    test::t_count_allocations = false;
    EXPECT_EQ(test::g_allocations, 0u);
}

// A monster and an NPC the packs have no model for: each logs one line naming its model once and
// is drawn as the stand-in crystal inside its pick sphere, hover tint and all; a creature with a
// model gets none, and steady frames of stand-ins allocate nothing.
TEST(MonstersAndNpcs, ACreatureWithoutAModelIsDrawnAsAStandInInsideItsPickSphere) {
    std::vector<std::string> log;
    set_log_sink([&log](std::string_view line) { log.emplace_back(line); });
    MonsterScene s;
    s.monster("Goblin");
    const auto modelless = [&](std::string name, bool is_monster, glm::vec3 at, float scale) -> WorldEntity& {
        WorldEntity en;
        en.id = static_cast<int32_t>(s.e->world.entities.entities.size() + 1);
        en.is_monster = is_monster ? 1 : 0;
        en.type_id = is_monster ? 0 : 5;
        en.code_name = en.display_name = std::move(name);
        en.position = en.move_from = en.move_to = at;
        en.scale = scale;
        en.hp = en.max_hp = 10;
        s.e->world.entities.entities.push_back(std::move(en));
        return s.e->world.entities.entities.back();
    };
    WorldEntity& wraith = modelless("Wraith", true, {3.0f, 0.5f, 1.0f}, 2.0f);
    wraith.pick_radius = 0.6f;
    const WorldEntity& hermit = modelless("Hermit", false, {-2.0f, 0.0f, 1.0f}, 1.0f);
    s.e->world.entities.hover_entity = wraith.id;
    const auto frame = [&] {
        s.run();
        s.e->world.world_clock += 1.0f / 60.0f;
    };
    for (int i = 0; i < 3; ++i) frame();
    set_log_sink({});

    const uint32_t stand_in = s.mesh_id(kStandInMarkerPath);
    ASSERT_NE(stand_in, UINT32_MAX) << "the stand-in is registered on first use";
    std::vector<const ModelDrawSlot*> drawn;
    for (const MeshDrawRecord& r : s.e->frame_setup.scene.records)
        if (r.mesh_index == stand_in) drawn.push_back(&s.e->frame_lists.model_draw_slots.at(r.draw_slot));
    ASSERT_EQ(drawn.size(), 2u) << "one each for the wraith and the hermit, none for the goblin";
    ASSERT_TRUE(s.body_of("Goblin"));

    const OxMesh unit = stand_in_marker_mesh();
    const std::pair<const WorldEntity*, float> expected[] = {{&wraith, 1.0f}, {&hermit, 0.0f}};
    for (size_t i = 0; i < 2; ++i) {
        const auto& [en, hover] = expected[i];
        SCOPED_TRACE(en->code_name);
        const EntityPickSphere pick = ws_entity_pick_sphere(*en);
        const glm::mat4& m = drawn[i]->model_mat;
        float top = -1e9f;
        for (const OxMeshVertex& v : unit.vertices) {
            const glm::vec3 p = glm::vec3(m * glm::vec4(v.pos, 1.0f));
            EXPECT_LE(glm::length(p - pick.centre), pick.radius + 1e-4f) << "every point of it can be clicked";
            top = std::max(top, p.y);
        }
        EXPECT_NEAR(top, pick.centre.y + pick.radius, 1e-4f) << "it is as tall as the pick sphere";
        EXPECT_EQ(drawn[i]->ancient_color.w, hover);
    }

    std::vector<std::string> named;
    for (const std::string& line : log)
        if (line.find("no model for") != std::string::npos) named.push_back(line);
    ASSERT_EQ(named.size(), 2u) << "one line per missing model over three frames";
    EXPECT_THAT(named, ::testing::Contains(::testing::HasSubstr("Wraith")));
    EXPECT_THAT(named, ::testing::Contains(::testing::HasSubstr("Hermit")));

    test::g_allocations = 0;
    test::t_count_allocations = true;
    for (int i = 0; i < 5; ++i) frame();
    test::t_count_allocations = false;
    EXPECT_EQ(test::g_allocations, 0u);
}

TEST(MonstersAndNpcs, ProjectileLightReachesTheHeroFadedAndNeedsRoom) {
    EngineState e;
    const glm::vec3 origin{10.0f, 2.0f, 0.0f}, hero{0.0f, 1.0f, 5.0f};
    const SceneProjectile p{origin, 0.0f, 77u};
    std::vector<PointLightGpu> lights;
    ProjectileRetainContext ctx{e.vfx_batch, lights, hero, glm::vec3(0.0f), 0.85f};
    ASSERT_TRUE(retain_live_projectile(ctx, p));
    ASSERT_EQ(lights.size(), 1u);
    EXPECT_NEAR(glm::distance(glm::vec3(lights[0].pos_range), hero + glm::vec3(0.0f, 0.9f, 0.0f)), 0.0f, 1e-5f);
    EXPECT_EQ(lights[0].color_intensity.w, 0.0f);
    EXPECT_EQ(lights[0].pos_range.w, -5.8f);
    ctx.time = 0.0f;
    lights.assign(55, PointLightGpu{});
    EXPECT_TRUE(retain_live_projectile(ctx, p));
    EXPECT_EQ(lights.size(), 56u) << "lit with 55 in the list";
    EXPECT_NEAR(lights.back().color_intensity.w, 2.2f, 1e-6f);
    EXPECT_TRUE(retain_live_projectile(ctx, p));
    EXPECT_EQ(lights.size(), 56u) << "not with 56";
    ctx.time = 1.97f;
    EXPECT_FALSE(retain_live_projectile(ctx, p)) << "every dart has ended by 1.96 s";
    ctx.time = -1.0f;
    EXPECT_TRUE(retain_live_projectile(ctx, p)) << "kept before its spawn time";
}

// After the clock goes back, entries stamped ahead of it would wait for ever and a full list of them
// would refuse every new volley; entries at no finite time could never end either.
TEST(MonstersAndNpcs, ProjectilesFarAheadOfTheClockOrAtNoTimeAreDropped) {
    EngineState e;
    std::vector<PointLightGpu> lights;
    ProjectileRetainContext ctx{e.vfx_batch, lights, glm::vec3(0.0f, 1.0f, 5.0f), glm::vec3(0.0f), 10.0f};
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float spawn;
        bool kept;
    } cases[] = {{11.0f, true},  {12.9f, true},  {13.5f, false}, {1e30f, false},
                 {inf, false},   {-inf, false},  {std::numeric_limits<float>::quiet_NaN(), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spawn);
        lights.clear();
        e.vfx_batch.add.vertices.clear();
        EXPECT_EQ(retain_live_projectile(ctx, SceneProjectile{{3.0f, 0.0f, 4.0f}, c.spawn, 9u}), c.kept);
        EXPECT_EQ(lights.size(), c.kept ? 1u : 0u);
        EXPECT_TRUE(e.vfx_batch.add.vertices.empty()) << "nothing flies before its spawn time";
    }

    // A full list stamped far ahead is cleared in one frame; the next frame's attack gets in.
    MonsterScene s;
    s.e->world.world_clock = 50.0f;
    s.e->scene_projectiles.assign(kSceneProjectileMax, SceneProjectile{{3.0f, 0.0f, 4.0f}, 500.0f, 1u});
    s.e->world.entities.world_fx.push_back({"virudezi", {3.0f, 0.0f, 4.0f}, {}, ""});
    s.run();
    EXPECT_TRUE(s.e->scene_projectiles.empty());
    s.e->world.entities.world_fx.push_back({"virudezi", {3.0f, 0.0f, 4.0f}, {}, ""});
    s.run();
    ASSERT_EQ(s.e->scene_projectiles.size(), 1u);
    EXPECT_EQ(s.e->scene_projectiles[0].spawn_time, 50.0f);
}

TEST(MonstersAndNpcs, HostileEntityFieldsNeitherCrashNorDraw) {
    MonsterScene s;
    WorldEntity& nan = s.monster("Goblin", {NAN, 0.0f, 1.0f});
    WorldEntity& huge = s.monster("Goblin", {1.0f, 0.0f, 1.0f});
    huge.scale = 1e30f;
    huge.weapon_bone = INT64_MIN;
    huge.weapon_mesh = std::string("items/\0evil.oxmesh", 17);
    huge.effects.assign(100000, EntityEffect{55, 1.0f});
    WorldEntity& odd = s.monster(std::string(300, 'A'));
    odd.anim_time = INFINITY;
    odd.dying_time = NAN;
    odd.state = kEntityDying;
    s.run();
    EXPECT_FALSE(nan.anchor_head);
    ASSERT_TRUE(huge.anchor_head);
    EXPECT_TRUE(std::isfinite(huge.anchor_head->y));
    for (const ModelDrawSlot* slot : s.plain())
        for (int c = 0; c < 4; ++c) EXPECT_TRUE(std::isfinite(slot->model_mat[c].x));
}

// The squared distance past which a monster is of the crowd: the 16th nearest monster's within the
// draw range; no crowd at 16 or fewer; NPCs, monsters out of range and positions that are not
// finite do not count.
TEST(MonstersAndNpcs, TheCrowdStartsPastTheSixteenthNearestMonsterInRange) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const auto ring = [](size_t n, float first, bool monster = true) {
        std::vector<WorldEntity> v(n);
        for (size_t i = 0; i < n; ++i) {
            v[i].is_monster = monster ? 1 : 0;
            v[i].position = {first + 0.5f * static_cast<float>(i), 0.0f, 0.0f};
        }
        return v;
    };
    struct Case {
        const char* name;
        std::vector<WorldEntity> entities;
        float reach2;
    };
    std::vector<Case> cases;
    cases.push_back({"sixteen", ring(16, 1.0f), inf});
    cases.push_back({"seventeen", ring(17, 1.0f), 8.5f * 8.5f});
    cases.push_back({"out of order", ring(20, 0.5f), 8.0f * 8.0f});
    std::reverse(cases.back().entities.begin(), cases.back().entities.end());
    auto with_npcs = ring(16, 1.0f);
    for (WorldEntity& npc : ring(5, 0.1f, false)) with_npcs.push_back(npc);
    cases.push_back({"NPCs do not count", with_npcs, inf});
    auto with_far = ring(16, 0.0f);
    with_far.push_back(ring(1, 15.6f).front());  // past the draw range
    with_far.push_back(ring(1, nan).front());
    cases.push_back({"out of range and not finite", with_far, inf});
    std::vector<float> scratch;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(crowd_reach_sq(c.entities, glm::vec3(0.0f), scratch), c.reach2);
    }
}

// The crowd look's key changes what it names and nothing else: on a CPU adapter with the key on, the
// monsters past the sixteenth nearest are of the crowd and their slots carry the crowd mark; with
// the key off, or on a GPU, none are; the records and every other byte of the slots are the same.
TEST(MonstersAndNpcs, TheCrowdLooksKeyMarksOnlyTheCrowdPastTheNearestMonsters) {
    struct Case {
        const char* name;
        bool cpu, key;
        size_t crowd;
    };
    const Case cases[] = {{"GPU", false, true, 0}, {"CPU, key on", true, true, 8}, {"CPU, key off", true, false, 0}};
    std::vector<ModelDrawSlot> reference_slots;
    std::vector<MeshDrawRecord> reference_records;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MonsterScene s;
        for (int i = 0; i < 24; ++i) {
            const float a = 0.7f * static_cast<float>(i), r = 1.0f + 0.5f * static_cast<float>(i);
            s.monster("Goblin", {r * std::cos(a), 0.0f, r * std::sin(a)});
        }
        s.npc("Smith", 9, {14.0f, 0.0f, 0.0f});
        s.e->render_config.cpu_adapter = c.cpu;
        s.e->render_config.cpu_crowd_look = c.key;
        s.run();
        const auto& entities = s.e->world.entities.entities;
        float nearest_crowd = std::numeric_limits<float>::infinity(), farthest_full = 0.0f;
        size_t crowd = 0;
        for (const WorldEntity& en : entities) {
            const float d = glm::length(glm::vec2(en.position.x, en.position.z));
            if (en.in_crowd) {
                ++crowd;
                EXPECT_TRUE(en.is_monster);
                nearest_crowd = std::min(nearest_crowd, d);
            } else if (en.is_monster) {
                farthest_full = std::max(farthest_full, d);
            }
        }
        EXPECT_EQ(crowd, c.crowd);
        if (crowd) EXPECT_LT(farthest_full, nearest_crowd);
        std::vector<ModelDrawSlot> slots = s.e->frame_lists.model_draw_slots;
        EXPECT_EQ(static_cast<size_t>(std::count_if(slots.begin(), slots.end(), model_slot_in_crowd)), c.crowd);
        for (ModelDrawSlot& slot : slots) slot._pad1.w = 0.0f;
        const std::span<const MeshDrawRecord> records = s.e->frame_setup.scene.records;
        if (reference_slots.empty()) {
            reference_slots = slots;
            reference_records.assign(records.begin(), records.end());
            continue;
        }
        ASSERT_EQ(slots.size(), reference_slots.size());
        EXPECT_EQ(std::memcmp(slots.data(), reference_slots.data(), slots.size() * sizeof(ModelDrawSlot)), 0);
        ASSERT_EQ(records.size(), reference_records.size());
        EXPECT_EQ(std::memcmp(records.data(), reference_records.data(), records.size() * sizeof(MeshDrawRecord)), 0);
    }
}

}  // namespace
}  // namespace zo
