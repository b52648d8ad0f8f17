// The local hero's equipment draw through the scene harness: levels and rarities, dancing, the
// shop's shader preview, armour fallbacks, anchors, held items and their segments, the quiver,
// wing points and cape ribbons, the level effects and their list limits, and hostile records.
#include "render_engine/engine/scene/actors/equipment_draw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "render_engine/engine/scene/scene_build.h"
#include "scene_harness.h"
#include "world_sim/hero/hero_state.h"

namespace zo {
namespace {

constexpr std::array<std::string_view, 5> kEquipBlade{
    "characters/DarkKnight/BladeMaster_Helm.oxmesh", "characters/DarkKnight/BladeMaster_Armor.oxmesh",
    "characters/DarkKnight/BladeMaster_Pants.oxmesh", "characters/DarkKnight/BladeMaster_Gloves.oxmesh",
    "characters/DarkKnight/BladeMaster_Boots.oxmesh"};
constexpr std::string_view kSword = "items/weapons/sword/sword.oxmesh";
constexpr std::string_view kShield = "items/shields/kite/kite.oxmesh";
constexpr std::string_view kWingMesh = "items/wings/Angel/angel.oxmesh";
constexpr std::string_view kArrowsMesh = "items/ammo/Arrows/arrows.oxmesh";
constexpr std::string_view kBoltsMesh = "items/ammo/CrossbowBolts/crossbowbolts.oxmesh";

glm::mat4 at(glm::vec3 p) { return glm::translate(glm::mat4(1.0f), p); }

struct EquipmentDraw : ::testing::Test {
    test::SceneHarness h;
    HeroState& hero = h.e->world.hero;
    EquipmentOutLight light;

    void SetUp() override {
        for (std::string_view p : kEquipBlade) h.add_mesh(p);
        h.add_mesh(kArrowsMesh, false);
        h.add_mesh(kBoltsMesh, false);
    }
    void draw(bool preview = false, bool safe = false, glm::vec3 position = glm::vec3(0.0f)) {
        h.e->actor_key = preview ? kHeroPreviewInstanceKey : kHeroInstanceKey;
        h.e->actor_instance_seq = 0;
        scene_draw_equipment(light, *h.e, 10.0f, safe, position, at(position), h.bones, preview);
    }
    void redraw(bool preview = false, bool safe = false) {
        h.begin_frame();
        draw(preview, safe);
    }
    OxWeaponDef& weapon(std::string_view right, std::string_view left = "", glm::vec3 lo = glm::vec3(-0.05f, -0.05f, -0.6f),
                        glm::vec3 hi = glm::vec3(0.05f, 0.05f, 0.6f)) {
        OxWeaponDef w;
        w.code = "W" + std::to_string(hero.weapons.size());
        if (!right.empty()) {
            h.add_mesh(right, false, lo, hi);
            w.right_hand_mesh = std::string(right);
        }
        if (!left.empty()) {
            h.add_mesh(left, false, lo, hi);
            w.left_hand_mesh = std::string(left);
        }
        hero.weapons.push_back(w);
        hero.weapon_index = hero.weapons.size() - 1;
        hero.has_weapon = 1;
        return hero.weapons.back();
    }
    OxOffhandDef& shield() {
        OxOffhandDef o;
        o.code = "Kite";
        o.category = "Shield";
        o.mesh_path = std::string(kShield);
        h.add_mesh(kShield, false, glm::vec3(-0.4f, -0.5f, -0.05f), glm::vec3(0.4f, 0.5f, 0.05f));
        hero.offhands.push_back(o);
        hero.offhand_index = 0;
        hero.has_offhand = 1;
        return hero.offhands.back();
    }
    OxWingDef& wing(bool skinned = false) {
        OxWingDef w;
        w.code = "Angel";
        w.mesh_path = std::string(kWingMesh);
        h.add_mesh(kWingMesh, skinned, glm::vec3(-1.0f, 0.0f, -0.1f), glm::vec3(1.0f, 1.0f, 0.1f));
        hero.wings.push_back(w);
        hero.wing_index = 0;
        hero.has_wings = 1;
        return hero.wings.back();
    }
    size_t count_kind(const std::vector<VfxInstance>& list, float kind) const {
        return static_cast<size_t>(std::count_if(list.begin(), list.end(), [&](const VfxInstance& v) { return v.params.x == kind; }));
    }
    const std::vector<VfxInstance>& additive() const { return h.e->frame_lists.additive_particles; }
    const std::vector<VfxInstance>& alpha() const { return h.e->frame_lists.alpha_particles; }
    HeroParticleSources& anchors() { return hero.particle_sources; }
};

TEST_F(EquipmentDraw, LevelsAndRaritiesPerSlotOrFromTheWholeSet) {
    weapon(kSword);
    shield();
    wing();
    struct Case {
        const char* name;
        uint8_t per_slot;
        uint32_t gear_level;
        uint8_t gear_tier;
        glm::vec2 sword, shield, wings;  // level, rarity
    };
    const Case cases[] = {
        {"per slot: wing, weapon, off-hand bytes", 1, 15, 2, {12, 2}, {7, 3}, {5, 1}},
        {"whole set: the gear level, no wing level", 0, 11, 3, {11, 3}, {11, 3}, {0, 0}},
        {"a rarity byte outside 1..3 counts as 0", 0, 9, 0, {9, 0}, {9, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hero.armor_from_parts = c.per_slot;
        hero.cosmetics = {HeroCosmetic{12, 2}, HeroCosmetic{7, 3}, HeroCosmetic{5, 1}};
        hero.gear_level = c.gear_level;
        hero.gear_tier = c.gear_tier;
        redraw();
        for (auto [path, want] : {std::pair{kSword, c.sword}, std::pair{kShield, c.shield}, std::pair{kWingMesh, c.wings}}) {
            const ModelDrawSlot* s = h.slot_of(path);
            ASSERT_NE(s, nullptr) << path;
            EXPECT_EQ(glm::vec2(s->glow_upgrade.w, s->extra_flags.y), want) << path;
        }
    }
}

TEST_F(EquipmentDraw, DancingHoldsNothingAndWearsNoQuiver) {
    struct ClipCase {
        std::string_view clip;
        bool dance;
    };
    for (const ClipCase c : {ClipCase{"danceSamba", true}, ClipCase{"emoteDanceSlow", true}, ClipCase{"DANCE", false},
                             ClipCase{"Dance", true}, ClipCase{"greeting", false}, ClipCase{"", false}})
        EXPECT_EQ(equipment_clip_is_dance(c.clip), c.dance) << c.clip;

    weapon(kSword).stance = 7;
    hero.ammo_item = kItemArrows;
    hero.action_state = kHeroActionEmote;
    hero.emote_clip = "danceSamba";
    draw();
    EXPECT_EQ(h.slot_of(kSword), nullptr);
    EXPECT_EQ(h.slot_of(kArrowsMesh), nullptr);
    EXPECT_TRUE(anchors().segments.empty());

    hero.emote_clip = "DANCE";
    redraw();
    EXPECT_NE(h.slot_of(kSword), nullptr);
    EXPECT_NE(h.slot_of(kArrowsMesh), nullptr);

    // The shop preview dances on its emotes tab with a dance picked and the preview on.
    struct PreviewCase {
        const char* name;
        uint8_t tab;
        uint8_t dance;
        bool preview_off;
        bool emote_preview;
        bool dancing;
    };
    const PreviewCase previews[] = {
        {"emotes tab, index 43", 5, 43, false, false, true},
        {"emotes tab, index 44", 5, 44, false, false, false},
        {"emotes tab, preview off", 5, 3, true, false, false},
        {"another tab", 4, 3, false, false, false},
        {"an emote preview playing", 0, 60, true, true, true},
    };
    hero.action_state = kHeroActionIdle;
    for (const PreviewCase& c : previews) {
        SCOPED_TRACE(c.name);
        UiState& ui = h.e->ui;
        ui.premium_shop_tab = c.tab;
        ui.shop_dance = c.dance;
        ui.shop_preview_equipped = c.preview_off;
        ui.shop_emote_preview = c.emote_preview;
        redraw(true);
        EXPECT_EQ(h.slot_of(kSword) == nullptr, c.dancing);
    }
}

TEST_F(EquipmentDraw, TheShopsShaderPaintsThePreviewsMaskedSlots) {
    weapon(kSword);
    hero.gear_shaders = {0, 0, 0, 0, 0, 3, 0, 0};
    struct Case {
        const char* name;
        uint8_t hover;
        uint8_t tab;
        uint8_t selected;
        uint8_t mask;
        std::array<float, 5> base;  // helm .. boots
        float sword;
    };
    const Case cases[] = {
        {"hovered 7, mask 0: all slots, never the bare helm", 7, 0, 1, 0, {0, 7, 7, 7, 7}, 7},
        {"hovered 7, mask 255: the same", 7, 0, 1, 255, {0, 7, 7, 7, 7}, 7},
        {"selected on the shader tab, mask Armor", 0, 4, 5, 0b10, {0, 5, 0, 0, 0}, 3},
        {"selected off the shader tab: the hero's own", 0, 2, 5, 0, {0, 0, 0, 0, 0}, 3},
        {"an id outside 1..16 does nothing", 17, 4, 5, 0, {0, 0, 0, 0, 0}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiState& ui = h.e->ui;
        ui.shop_hover_gear_shader = c.hover;
        ui.premium_shop_tab = c.tab;
        ui.shop_gear_shader = c.selected;
        ui.shop_gear_mask = c.mask;
        redraw(true);
        for (size_t i = 0; i < 5; ++i) {
            const ModelDrawSlot* s = h.slot_of(kEquipBlade[i]);
            ASSERT_NE(s, nullptr) << i;
            EXPECT_EQ(s->cosmetic_fx.x, c.base[i]) << i;
        }
        EXPECT_EQ(h.slot_of(kSword)->cosmetic_fx.x, c.sword);
    }
    // The world hero's base parts never take a shader.
    hero.gear_shaders = {9, 9, 9, 9, 9, 0, 0, 0};
    redraw();
    for (std::string_view p : kEquipBlade) EXPECT_EQ(h.slot_of(p)->cosmetic_fx.x, 0.0f) << p;
}

TEST_F(EquipmentDraw, AMissingSetPartFallsBackToTheBasePart) {
    OxArmorSetDef set;
    set.code = "Plate";
    set.helm_mesh = "characters/Plate/Plate_Helm.oxmesh";    // not in the packs
    set.armor_mesh = "characters/Plate/Plate_Armor.oxmesh";  // not in the packs
    set.pants_mesh = "characters/Plate/Plate_Pants.oxmesh";
    h.add_mesh(*set.pants_mesh);
    hero.armor_sets.push_back(set);
    hero.armor_set_chosen = 1;
    hero.gear_shaders = {4, 4, 4, 4, 4, 0, 0, 0};
    hero.skills.active_buffs.push_back({5.0f, 10.0f, kBuffDamageReflection});
    draw();

    EXPECT_EQ(h.slot_of(kEquipBlade[0]), nullptr) << "no bare head for a set with its own helm";
    const ModelDrawSlot* armour = h.slot_of(kEquipBlade[1]);
    ASSERT_NE(armour, nullptr);
    EXPECT_FLOAT_EQ(armour->extra_flags.w, 0.16f);
    EXPECT_EQ(armour->cosmetic_fx.x, 0.0f);
    const ModelDrawSlot* pants = h.slot_of(*set.pants_mesh);
    ASSERT_NE(pants, nullptr);
    EXPECT_FLOAT_EQ(pants->extra_flags.w, 0.38f);
    EXPECT_EQ(pants->cosmetic_fx.x, 4.0f);
    // Armour fallback: the reflection shell only (two layers); pants: shader 4 then the shell;
    // gloves and boots have no set part for this set either, so they fall back like the armour.
    EXPECT_EQ(h.shell_styles(), (std::vector<int>{17, 17, 4, 17, 17, 17, 17, 17, 17}));

    // A weapon skinned to the rig takes the gloves away, base gloves included.
    hero.armor_set_chosen = 0;
    weapon("items/claws/claw.oxmesh").is_skinned_to_rig = true;
    redraw();
    EXPECT_EQ(h.slot_of(kEquipBlade[3]), nullptr);
    EXPECT_NE(h.slot_of(kEquipBlade[4]), nullptr);
}

TEST_F(EquipmentDraw, TheBareHeadUnderASetsHelm) {
    constexpr std::string_view kSetHelm = "characters/Plate/Plate_Helm.oxmesh";
    h.add_mesh(kSetHelm);
    struct Case {
        const char* name;
        std::string_view code;
        bool keep_head;
        bool own_helm;
        bool bare;
    };
    const Case cases[] = {
        {"a set with its own helm", "Plate", false, true, false},
        {"the set keeps the head visible", "Plate", true, true, true},
        {"a bare-head set by its code", "Iris", false, true, true},
        {"the code matched with its case", "iris", false, true, false},
        {"another bare-head code", "SylphidRay", false, true, true},
        {"a set without a helm", "Plate", false, false, true},
    };
    hero.gear_shaders.fill(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OxArmorSetDef set;
        set.code = std::string(c.code);
        set.keep_base_head_visible = c.keep_head;
        if (c.own_helm) set.helm_mesh = std::string(kSetHelm);
        hero.armor_sets = {set};
        hero.armor_set_chosen = 1;
        hero.armor_set_index = 0;
        redraw();
        const ModelDrawSlot* head = h.slot_of(kEquipBlade[0]);
        ASSERT_EQ(head != nullptr, c.bare);
        if (head) {
            EXPECT_FLOAT_EQ(head->extra_flags.w, 0.16f);
            EXPECT_EQ(head->cosmetic_fx.x, 0.0f) << "the bare head takes no gear shader";
        }
        const ModelDrawSlot* helm = h.slot_of(kSetHelm);
        ASSERT_EQ(helm != nullptr, c.own_helm);
        if (helm) {
            EXPECT_FLOAT_EQ(helm->extra_flags.w, 0.38f);
        }
    }
}

TEST_F(EquipmentDraw, AnchorsOfTheBody) {
    h.bones.assign(42, glm::mat4(1.0f));
    draw();
    EXPECT_FALSE(anchors().bone_set_a);
    EXPECT_FALSE(anchors().bone_set_b);

    h.bones.assign(60, glm::mat4(1.0f));
    h.bones[28] = at({0.5f, 1.0f, 0.0f});    // pushed out by 0.075
    h.bones[31] = at({0.3f, 0.35f, 0.0f});   // not above the 0.35 line
    h.bones[33] = at({0.01f, 1.2f, 0.01f});  // on the axis: kept where it is
    h.bones[40] = at({0.0f, 1.4f, -0.3f});
    anchors().extra_points_a.push_back({1, 2, 3});
    redraw();
    ASSERT_TRUE(anchors().bone_set_a);
    ASSERT_TRUE(anchors().bone_set_b);
    EXPECT_EQ((*anchors().bone_set_a)[1], glm::vec3(0.01f, 1.2f, 0.01f));
    EXPECT_EQ((*anchors().bone_set_b)[0], glm::vec3(0.5f, 1.0f, 0.0f));
    EXPECT_TRUE(anchors().extra_points_a.empty());
    const auto& body = anchors().bone_points;
    ASSERT_EQ(body.size(), 3u);
    EXPECT_NEAR(body[0].x, 0.575f, 1e-6f);
    EXPECT_EQ(body[1], glm::vec3(0.01f, 1.2f, 0.01f));
    EXPECT_NEAR(body[2].z, -0.375f, 1e-6f);
    EXPECT_TRUE(anchors().weapons_drawn);

    // The preview adds its points after the world's.
    redraw(true);
    EXPECT_EQ(anchors().bone_points.size(), 6u);
}

TEST_F(EquipmentDraw, HeldItemsSegmentsAndSheathing) {
    h.bones[33] = at({0.4f, 1.0f, 0.0f});
    // Equal x and y extents: the segment runs along x.
    weapon(kSword, "items/books/tome/tome.oxmesh", glm::vec3(-0.3f, -0.3f, -0.1f), glm::vec3(0.3f, 0.3f, 0.1f));
    draw();
    ASSERT_EQ(anchors().segments.size(), 2u);
    EXPECT_LT(glm::distance(anchors().segments[0][0], glm::vec3(0.1f, 1.0f, 0.0f)), 1e-6f);
    EXPECT_LT(glm::distance(anchors().segments[0][1], glm::vec3(0.7f, 1.0f, 0.0f)), 1e-6f);
    EXPECT_TRUE(h.keyed(kHeroMainHandKey, 1, "items/books/tome/tome.oxmesh"));

    // Sheathed in a safe zone: the book half is left out and the sword hangs from the back.
    redraw(false, true);
    EXPECT_EQ(h.slot_of("items/books/tome/tome.oxmesh"), nullptr);
    ASSERT_NE(h.slot_of(kSword), nullptr);
    EXPECT_FALSE(anchors().weapons_drawn);
    EXPECT_EQ(anchors().segments.size(), 1u);

    // A rig-skinned weapon on a short pose still publishes its hand segments.
    hero.weapons.clear();
    OxWeaponDef& claws = weapon("items/claws/right.oxmesh", "items/claws/left.oxmesh");
    claws.is_skinned_to_rig = true;
    h.bones.assign(30, glm::mat4(1.0f));
    redraw();
    ASSERT_EQ(anchors().segments.size(), 2u);
    for (const auto& s : anchors().segments) {
        EXPECT_EQ(s[0], glm::vec3(0.0f, 1.05f, 0.0f));
        EXPECT_NEAR(s[1].y, 0.83f, 1e-6f);
    }
}

TEST_F(EquipmentDraw, QuiverByAmmunitionWeaponAndConnection) {
    struct Case {
        const char* name;
        uint32_t ammo;
        uint8_t stance;
        uint8_t online;
        uint8_t has_ammo;
        std::string_view want;
    };
    const Case cases[] = {
        {"bolts with a bow", kItemBolts, 7, 1, 0, kBoltsMesh},
        {"online, no ammunition, flag clear", 0, 7, 1, 0, ""},
        {"online, flag set", 0, 7, 1, 1, kArrowsMesh},
        {"offline gives arrows", 0, 7, 0, 0, kArrowsMesh},
        {"offline crossbow", 0, 8, 0, 0, kBoltsMesh},
        {"offline sword", 0, 1, 0, 0, ""},
    };
    OxWeaponDef& w = weapon(kSword);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w.stance = c.stance;
        hero.ammo_item = c.ammo;
        hero.ammo_level = 6;
        hero.gear_level = 13;
        hero.has_ammo = c.has_ammo;
        h.e->world.net.cached_online = c.online;
        redraw();
        const ModelDrawSlot* arrows = h.slot_of(kArrowsMesh);
        const ModelDrawSlot* bolts = h.slot_of(kBoltsMesh);
        EXPECT_EQ(arrows != nullptr, c.want == kArrowsMesh);
        EXPECT_EQ(bolts != nullptr, c.want == kBoltsMesh);
        if (const ModelDrawSlot* q = arrows ? arrows : bolts) {
            EXPECT_EQ(q->glow_upgrade.w, c.ammo > 0 ? 6.0f : 9.0f) << "without a code: the weapon level, at most 9";
            EXPECT_TRUE(h.keyed(kHeroQuiverKey, 0, c.want));
        }
    }
}

TEST_F(EquipmentDraw, WingPlacementAndItsPoints) {
    OxWingDef& w = wing();
    w.link_bone = 60;
    h.bones.assign(48, at({5.0f, 5.0f, 5.0f}));
    draw();
    const ModelDrawSlot* s = h.slot_of(kWingMesh);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->model_mat, glm::mat4(1.0f)) << "a missing link bone hangs the wing from the model";
    EXPECT_TRUE(h.keyed(kHeroWingKey, 0, kWingMesh));
    // A rigid wing publishes the box points above the 0.48 line: y0 = 0.24 of the box, so none here
    // at the origin... the box is 0..1 high, so y0 = 0.24 lies below the line.
    EXPECT_TRUE(anchors().surface_points.empty());

    w.link_bone = 0;
    h.bones.assign(60, glm::mat4(1.0f));
    h.bones[0] = at({0.0f, 1.0f, 0.0f});
    redraw();
    ASSERT_EQ(anchors().surface_points.size(), 8u);
    EXPECT_NEAR(anchors().surface_points[0].x, -0.84f, 1e-6f);
    EXPECT_NEAR(anchors().surface_points[0].y, 1.24f, 1e-6f);

    // A skinned wing with a rig: bones at the same place give one point; one 0.1 aside its own.
    OxRig rig;
    const std::array<glm::vec3, 5> rest{glm::vec3(0.0f), glm::vec3(0.6f, 0.5f, 0.0f), glm::vec3(0.6f, 0.5f, 0.0f),
                                        glm::vec3(0.7f, 0.5f, 0.0f), glm::vec3(0.1f, 0.5f, 0.0f)};
    for (size_t i = 0; i < rest.size(); ++i) {
        OxBone b;
        b.name = "b" + std::to_string(i);
        b.parent = i == 0 ? -1 : 0;
        b.rest_pos = rest[i];
        rig.bones.push_back(b);
    }
    ox_rig_derive_fields(rig);
    h.e->assets.rig_registry.insert_or_assign("items/wings/angel/angel.oxrig", std::move(rig));
    hero.wings.clear();
    OxWingDef& skinned = wing(true);
    skinned.rig_path = "items/wings/Angel/angel.oxrig";
    redraw();
    const auto& pts = anchors().surface_points;
    // Bone 1 and its twin give one point, bone 3 (0.1 aside) its own, bone 4 is too near the axis;
    // with three points or fewer the box points follow.
    ASSERT_GE(pts.size(), 2u);
    EXPECT_NEAR(pts[0].x, 0.6f, 1e-5f);
    EXPECT_NEAR(pts[0].y, 1.45f, 1e-5f);
    EXPECT_NEAR(pts[1].x, 0.7f, 1e-5f);
    EXPECT_EQ(pts.size(), 2u + 8u);
    EXPECT_EQ(h.slot_of(kWingMesh)->extra_flags.x, 1.0f) << "skinned from the wing rig";
}

TEST_F(EquipmentDraw, CapePointsAndRibbonsWithoutAStripOverlay) {
    OxWingDef& w = wing();
    OxCapeStripDef s;
    s.label = "Back";
    s.cols = 4;
    s.rows = 5;
    s.width_m = 0.6f;
    s.height_m = 1.0f;
    s.wind_scale = 1.0f;
    w.cape_strips.push_back(s);
    w.is_cape = true;
    hero.gear_shaders[7] = 14;
    hero.yaw = 0.0f;
    draw();
    const auto& pts = anchors().surface_points;
    ASSERT_GE(pts.size(), 7u);
    const glm::vec3 first = pts[pts.size() - 7];
    EXPECT_NEAR(first.x, -0.36f, 1e-6f);
    EXPECT_NEAR(first.y, 0.56f, 1e-6f);
    EXPECT_NEAR(first.z, -0.28f, 1e-6f);
    EXPECT_EQ(h.e->cape_slots[kCapeHeroState].key, "Angel");
    EXPECT_TRUE(h.e->cape_slots[kCapePreviewSlot].key.empty()) << "the preview's cloth is its own";

    // The preview's cape takes its own state and leaves the world's alone.
    const auto world_cloths = h.e->cape_slots[kCapeHeroState].cloths.size();
    redraw(true);
    EXPECT_EQ(h.e->cape_slots[kCapePreviewSlot].key, "Angel");
    EXPECT_EQ(h.e->cape_slots[kCapeHeroState].cloths.size(), world_cloths);

    // No wing: the world cape and the aura pool are emptied; the preview leaves them.
    h.e->particle_pools[0].particles.resize(2);
    hero.has_wings = 0;
    redraw(true);
    EXPECT_EQ(h.e->cape_slots[kCapeHeroState].key, "Angel");
    redraw();
    EXPECT_TRUE(h.e->cape_slots[kCapeHeroState].key.empty());
    EXPECT_TRUE(h.e->particle_pools[0].particles.empty());
}

TEST_F(EquipmentDraw, ArmourLevelSparklesOverTheBody) {
    OxArmorSetDef set;
    set.code = "Plate";
    hero.armor_sets.push_back(set);
    hero.armor_set_chosen = 1;
    h.bones[28] = at({0.3f, 1.2f, 0.0f});
    h.bones[31] = at({-0.3f, 1.3f, 0.0f});
    struct Case {
        uint32_t level;
        size_t at_most;
        size_t at_least;
    };
    for (const Case c : {Case{8, 0, 0}, Case{9, 3, 1}, Case{15, 9, 1}}) {
        SCOPED_TRACE(c.level);
        hero.gear_level = c.level;
        size_t most = 0;
        size_t least = SIZE_MAX;
        for (float t = 0.0f; t < 3.0f; t += 0.05f) {
            h.begin_frame();
            scene_draw_equipment(light, *h.e, t, false, {}, glm::mat4(1.0f), h.bones, false);
            const size_t n = count_kind(additive(), 12.0f);
            most = std::max(most, n);
            least = std::min(least, n);
        }
        EXPECT_LE(most, c.at_most);
        EXPECT_GE(most, c.at_least);
    }
    // A set that keeps its level effects to itself shows none.
    hero.armor_sets[0].suppress_level_fx = true;
    redraw();
    EXPECT_EQ(count_kind(additive(), 12.0f), 0u);
}

TEST_F(EquipmentDraw, WeaponSparklesAndArcs) {
    // Hands below the body line, so only the held items sparkle.
    h.bones[33] = at({0.4f, 0.2f, 0.0f});
    h.bones[42] = at({-0.4f, 0.2f, 0.0f});
    weapon(kSword);  // a 1.2 long segment
    struct Case {
        const char* name;
        uint32_t level;
        size_t sparkles;
        size_t arcs;
        float arc_alpha;
    };
    const Case cases[] = {
        {"+8", 8, 0, 0, 0}, {"+12", 12, 2, 0, 0}, {"+13", 13, 3, 1, 0.62f}, {"+15", 15, 3, 1, 0.86f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hero.gear_level = c.level;
        redraw();
        EXPECT_EQ(count_kind(additive(), 12.0f), c.sparkles);
        EXPECT_EQ(count_kind(additive(), 11.0f), c.arcs);
        for (const VfxInstance& v : additive()) {
            if (v.params.x == 11.0f) {
                EXPECT_FLOAT_EQ(v.color.a, c.arc_alpha);
            }
        }
    }

    // A shield at +15 sparkles but gets no arc; a second weapon gets both.
    hero.gear_level = 15;
    shield();
    redraw();
    EXPECT_EQ(count_kind(additive(), 12.0f), 6u);
    EXPECT_EQ(count_kind(additive(), 11.0f), 1u);
    hero.offhands.clear();
    hero.weapons.push_back(hero.weapons[0]);
    hero.left_weapon = {1, 1};
    redraw();
    EXPECT_EQ(count_kind(additive(), 12.0f), 6u);
    EXPECT_EQ(count_kind(additive(), 11.0f), 2u);
}

TEST_F(EquipmentDraw, ParticleLoopsStopAtTheirListLimits) {
    hero.gear_level = 15;
    hero.gear_tier = 3;  // the ancient ground effect as well
    OxArmorSetDef set;
    set.code = "Plate";
    hero.armor_sets.push_back(set);
    hero.armor_set_chosen = 1;
    h.bones[28] = at({0.3f, 1.2f, 0.0f});
    weapon(kSword);
    hero.hero_particles.resize(20);
    h.begin_frame();
    h.e->frame_lists.additive_particles.resize(kEquipmentAdditiveLimit);
    h.e->frame_lists.alpha_particles.resize(kEquipmentAlphaLimit);
    scene_draw_equipment(light, *h.e, 3.0f, false, {}, glm::mat4(1.0f), h.bones, false);
    EXPECT_EQ(additive().size(), kEquipmentAdditiveLimit);
    EXPECT_EQ(alpha().size(), kEquipmentAlphaLimit);

    // One short of the limits: the loops fill to them and stop.
    h.begin_frame();
    h.e->frame_lists.additive_particles.resize(kEquipmentAdditiveLimit - 1);
    h.e->frame_lists.alpha_particles.resize(kEquipmentAlphaLimit - 1);
    scene_draw_equipment(light, *h.e, 3.0f, false, {}, glm::mat4(1.0f), h.bones, false);
    EXPECT_EQ(alpha().size(), kEquipmentAlphaLimit);
    EXPECT_LE(additive().size(), kEquipmentAdditiveLimit);

    // Without limits the ancient spiral stays within its three arms of 57 steps.
    h.begin_frame();
    hero.hero_particles.clear();
    hero.has_weapon = 0;
    hero.gear_level = 0;
    scene_draw_equipment(light, *h.e, 3.0f, false, {}, glm::mat4(1.0f), h.bones, false);
    EXPECT_GT(count_kind(additive(), 13.0f), 0u);
    EXPECT_LE(count_kind(additive(), 13.0f), 3u * 56u);
    EXPECT_EQ(count_kind(additive(), 15.0f), 2u);
    EXPECT_EQ(count_kind(additive(), 16.0f), 8u);
}

TEST_F(EquipmentDraw, PreviewDropsOfGearShader11) {
    // Shader 11 on the wing slot; the wing's box points lie below the 0.48 line and a short pose
    // gives no body points, so all three lists are empty.
    hero.gear_shaders.fill(11);
    h.e->ui.shop_gear_mask = 0;
    wing();
    h.bones.assign(20, glm::mat4(1.0f));
    size_t emitted = 0;
    for (float t = 0.0f; t < 2.0f; t += 0.1f) {
        h.begin_frame();
        anchors() = {};
        h.e->actor_key = kHeroPreviewInstanceKey;
        scene_draw_equipment(light, *h.e, t, false, {}, glm::mat4(1.0f), h.bones, true);
        const size_t n = count_kind(alpha(), 9.0f);
        EXPECT_LE(n, 3u);
        for (const VfxInstance& v : alpha()) {
            if (v.params.x != 9.0f) continue;
            const bool fixed = (v.pos_size.x == 0.0f && v.pos_size.z == 0.12f) ||
                               (v.pos_size.x == -0.35f && v.pos_size.z == -0.15f) ||
                               (v.pos_size.x == 0.35f && v.pos_size.z == -0.15f);
            EXPECT_TRUE(fixed) << v.pos_size.x << " " << v.pos_size.z;
        }
        emitted += n;
    }
    EXPECT_GT(emitted, 0u);

    // Many emitter points: at most ten drops.
    for (float t = 0.0f; t < 2.0f; t += 0.1f) {
        h.begin_frame();
        anchors() = {};
        for (int i = 0; i < 30; ++i) anchors().bone_points.push_back({0.01f * i, 2.0f, 0.0f});
        scene_draw_equipment(light, *h.e, t, false, {}, glm::mat4(1.0f), h.bones, true);
        EXPECT_LE(count_kind(alpha(), 9.0f), 10u);
    }
}

TEST_F(EquipmentDraw, TintsKnownAnswers) {
    // (1, 0.5, 0): 0.5^1.85 = 0.27739 (python3: 0.5 ** 1.85); light = 0.8 t + 0.25 capped at 1.
    const EquipmentTint orange = equipment_tint({1.0f, 0.5f, 0.0f}, 0.08f);
    EXPECT_NEAR(orange.tint.g, 0.2773925f, 1e-6f);
    EXPECT_EQ(orange.tint.b, 0.0f);
    EXPECT_NEAR(orange.light.g, 0.471914f, 1e-5f);
    EXPECT_EQ(orange.light.r, 1.0f);
    // A grey colour takes the pale tint.
    const EquipmentTint grey = equipment_tint({0.5f, 0.52f, 0.56f}, 0.08f);
    EXPECT_EQ(grey.tint, glm::vec3(0.92f, 0.95f, 1.0f));
    EXPECT_NEAR(grey.light.r, 0.986f, 1e-6f);
}

TEST_F(EquipmentDraw, HostileRecordsDrawWithoutFaults) {
    // Selection indices far beyond empty lists, and beyond short ones (taken modulo the length).
    hero.class_index = UINT64_MAX;
    hero.armor_set_index = UINT64_MAX;
    hero.weapon_index = UINT64_MAX;
    hero.wing_index = UINT64_MAX;
    hero.offhand_index = UINT64_MAX;
    hero.armor_set_chosen = hero.has_weapon = hero.has_wings = hero.has_offhand = 1;
    hero.armor_from_parts = 1;
    hero.armor_parts[1] = {1, UINT64_MAX};
    draw();
    EXPECT_EQ(h.plain().size(), 5u) << "the base body only";

    // NaN velocities fall straight down with finite parameters.
    BloodDroplet d;
    d.position = {1.0f, 1.0f, 1.0f};
    d.velocity = {std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f};
    d.size = 0.02f;
    hero.hero_particles = {d};
    redraw();
    ASSERT_EQ(count_kind(alpha(), 9.0f), 1u);
    EXPECT_EQ(glm::vec3(alpha()[0].color), glm::vec3(0.0f, -1.0f, 0.0f));
    EXPECT_TRUE(std::isfinite(alpha()[0].params.y));
    EXPECT_TRUE(std::isfinite(alpha()[0].params.w));

    // A class scale of 0 or NaN floats the book as a scale of 1 would.
    OxClassDef k;
    k.code = "Summoner";
    hero.classes = {k};
    hero.class_index = 0;
    hero.has_weapon = 0;
    hero.armor_set_chosen = 0;
    hero.armor_from_parts = 0;
    OxOffhandDef book;
    book.code = "BookOfSahamutt";
    book.category = "Book";
    book.mesh_path = "items/books/sahamutt/sahamutt.oxmesh";
    h.add_mesh(book.mesh_path, false);
    hero.offhands = {book};
    hero.offhand_index = 0;
    hero.wings.clear();
    wing();
    for (float scale : {0.0f, -2.0f, std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(scale);
        hero.classes[0].model_scale = scale;
        h.e->floating_books.clear();
        redraw();
        ASSERT_TRUE(h.e->floating_books.contains(kHeroBookKey));
        const ModelDrawSlot* s = h.slot_of(book.mesh_path);
        ASSERT_NE(s, nullptr);
        for (int col = 0; col < 4; ++col)
            for (int row = 0; row < 4; ++row) EXPECT_TRUE(std::isfinite(s->model_mat[col][row]));
    }
    // The preview's book is its own.
    redraw(true);
    EXPECT_TRUE(h.e->floating_books.contains(kHeroPreviewBookKey));
}

}  // namespace
}  // namespace zo
