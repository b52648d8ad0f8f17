// The character draw from a player record, through the scene harness: class parts and tiers,
// armour and the bare head, held-item exclusions, status and shells, the GreaterDamage pulse, the
// quiver, wings with aura, light and cape, keys, the name-plate anchor and hostile records.
#include "render_engine/engine/scene/actors/hero_sanctum.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <numbers>
#include <string>

#include "render_engine/engine/scene/scene_build.h"
#include "scene_harness.h"
#include "tests/support/allocation_counter.h"
#include "zo_vfx/equipment/wing_auras.h"

namespace zo {
namespace {

constexpr std::array<std::string_view, 5> kBlade{
    "characters/DarkKnight/BladeMaster_Helm.oxmesh", "characters/DarkKnight/BladeMaster_Armor.oxmesh",
    "characters/DarkKnight/BladeMaster_Pants.oxmesh", "characters/DarkKnight/BladeMaster_Gloves.oxmesh",
    "characters/DarkKnight/BladeMaster_Boots.oxmesh"};
constexpr uint64_t kKey = kOtherPlayerKeyBase + 16 * 7;
const float kPi = std::numbers::pi_v<float>;

struct CharacterDraw : ::testing::Test {
    test::SceneHarness h;
    OxCharacterCatalog& cat = h.e->assets.character_catalog;

    void SetUp() override {
        for (std::string_view p : kBlade) h.add_mesh(p);
    }
    OxWeaponDef& add_weapon(std::string code, std::string right, std::string left = "") {
        OxWeaponDef w;
        w.code = std::move(code);
        if (!right.empty()) {
            h.add_mesh(right, false);
            w.right_hand_mesh = right;
        }
        if (!left.empty()) {
            h.add_mesh(left, false);
            w.left_hand_mesh = left;
        }
        cat.weapons.push_back(w);
        return cat.weapons.back();
    }
    OxOffhandDef& add_offhand(std::string code, std::string category, std::string path) {
        OxOffhandDef o;
        o.code = std::move(code);
        o.category = std::move(category);
        o.mesh_path = std::move(path);
        h.add_mesh(o.mesh_path, false);
        cat.offhands.push_back(o);
        return cat.offhands.back();
    }
    OxWingDef& add_wing(std::string code, std::string effect = "") {
        OxWingDef w;
        w.code = std::move(code);
        w.effect_kind = std::move(effect);
        w.mesh_path = "items/wings/" + w.code + "/" + w.code + ".oxmesh";
        h.add_mesh(*w.mesh_path, false);
        cat.wings.push_back(w);
        return cat.wings.back();
    }
    PlayerRecord record(std::string klass = "Nobody") {
        PlayerRecord r;
        r.class_name = std::move(klass);
        r.player_id = 7;
        return r;
    }
};

float column_length(const glm::mat4& m, int c) { return glm::length(glm::vec3(m[c])); }

TEST_F(CharacterDraw, UnknownClassDrawsTheFiveDefaultPartsAndTiersPickTheBase) {
    h.draw(record());
    const auto ids = h.plain_mesh_ids();
    ASSERT_EQ(ids.size(), 5u);
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(ids[i], h.mesh_id(kBlade[i])) << i;
    for (const ModelDrawSlot* s : h.plain()) {
        EXPECT_NEAR(column_length(s->model_mat, 0), 1.06f, 1e-5f);
        EXPECT_FLOAT_EQ(s->extra_flags.w, 0.2f);
        EXPECT_EQ(glm::vec3(s->part_color1), glm::vec3(1.0f, 0.72f, 0.28f));
        EXPECT_EQ(glm::vec3(s->part_color2), glm::vec3(0.85f, 0.92f, 1.0f));
        EXPECT_EQ(glm::vec3(s->ancient_color), glm::vec3(0.2f, 0.75f, 1.0f));
    }

    OxClassDef k;
    k.code = "Mage";
    k.model_scale = 0.9f;
    k.tier1_base.helm_mesh = "characters/Mage/T1_Helm.oxmesh";
    k.tier2_base.helm_mesh = "characters/Mage/T2_Helm.oxmesh";
    k.tier3_base.helm_mesh = "characters/Mage/T3_Helm.oxmesh";
    for (auto* p : {&k.tier1_base.helm_mesh, &k.tier2_base.helm_mesh, &k.tier3_base.helm_mesh}) h.add_mesh(*p);
    cat.classes.push_back(k);
    struct Case { uint8_t tier; const std::string* helm; };
    for (const Case c : {Case{0, &k.tier1_base.helm_mesh}, Case{1, &k.tier2_base.helm_mesh}, Case{7, &k.tier3_base.helm_mesh}}) {
        h.begin_frame();
        PlayerRecord r = record(" mAGE ");
        r.evolution_stage = c.tier;
        h.draw(r);
        const auto got = h.plain_mesh_ids();
        ASSERT_EQ(got.size(), 5u);
        EXPECT_EQ(got[0], h.mesh_id(*c.helm)) << int(c.tier);
        EXPECT_EQ(got[1], h.mesh_id(kBlade[1]));  // an empty base slot keeps the default part
        EXPECT_NEAR(column_length(h.plain()[0]->model_mat, 1), 0.9f, 1e-5f);
    }
}

TEST_F(CharacterDraw, ScaleThatCannotPlaceABodyFallsBackToOne) {
    OxClassDef k;
    k.code = "Broken";
    k.model_scale = -2.0f;
    cat.classes.push_back(k);
    add_offhand("Tome", "SummonerBook", "items/books/vesk/vesk.oxmesh");
    add_wing("Wide");
    PlayerRecord r = record("Broken");
    r.offhand_code = "Tome";
    r.wings_code = "Wide";
    h.draw(r);
    EXPECT_NEAR(column_length(h.plain()[0]->model_mat, 0), 1.0f, 1e-5f);
    const auto book = h.e->floating_books.find(kKey);
    ASSERT_NE(book, h.e->floating_books.end());
    EXPECT_TRUE(std::isfinite(book->second.position.y));
}

TEST_F(CharacterDraw, WeaponExclusions) {
    add_weapon("Claws", "items/weapons/claws/claws.oxmesh").is_skinned_to_rig = true;
    h.add_mesh("items/weapons/claws/claws.oxmesh", true);
    add_weapon("GreatSword", "items/weapons/great/great.oxmesh").is_two_handed = true;
    add_weapon("Twin", "items/weapons/twin/r.oxmesh", "items/weapons/twin/l.oxmesh");
    add_weapon("Dagger", "items/weapons/dagger/dagger.oxmesh");
    add_weapon("Buckler", "items/weapons/bucklersword/b.oxmesh");
    add_offhand("Buckler", "Shield", "items/shields/buckler/buckler.oxmesh");
    const std::string shield = "items/shields/buckler/buckler.oxmesh";

    struct Case { const char* main; const char* off; bool gloves; bool shield; bool second; };
    const Case cases[] = {
        {"Claws", "Buckler", false, false, false},
        {"GreatSword", "Buckler", true, false, false},
        {"GreatSword", "Dagger", true, false, false},
        {"Twin", "Dagger", true, false, false},
        {"Dagger", "Dagger", true, false, true},
        {"Dagger", " buckler", true, true, false},  // the off-hand item wins over the weapon of that code
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.main) + " + " + c.off);
        h.begin_frame();
        PlayerRecord r = record();
        r.weapon_code = c.main;
        r.offhand_code = c.off;
        h.draw(r);
        EXPECT_EQ(h.slot_of(kBlade[3]) != nullptr, c.gloves);
        EXPECT_EQ(h.slot_of(shield) != nullptr, c.shield);
        EXPECT_EQ(h.slot_of("items/weapons/bucklersword/b.oxmesh"), nullptr);
        if (std::string(c.main) == "Dagger") {
            const auto ids = h.plain_mesh_ids();
            EXPECT_EQ(std::count(ids.begin(), ids.end(), h.mesh_id("items/weapons/dagger/dagger.oxmesh")),
                      c.second ? 2 : 1);
        }
    }
}

TEST_F(CharacterDraw, BareHeadRuleIsExactCase) {
    OxArmorSetDef iris;
    iris.code = "Iris";
    iris.helm_mesh = "characters/Sets/Iris_Helm.oxmesh";
    cat.armor_sets.push_back(iris);
    h.add_mesh("characters/Sets/Iris_Helm.oxmesh");
    h.add_mesh("characters/Sets/iris_Helm.oxmesh");
    const uint16_t buffs[] = {kBuffDamageReflection};
    CharacterDrawExtras x;
    x.buffs = buffs;

    PlayerRecord r = record();
    r.armor_codes[0] = "Iris";
    h.draw(r, kKey, 7, x);
    auto ids = h.plain_mesh_ids();
    ASSERT_GE(ids.size(), 2u);
    EXPECT_EQ(ids[0], h.mesh_id(kBlade[0]));
    EXPECT_FLOAT_EQ(h.plain()[0]->extra_flags.w, 0.16f);
    EXPECT_EQ(ids[1], h.mesh_id("characters/Sets/Iris_Helm.oxmesh"));
    EXPECT_FLOAT_EQ(h.plain()[1]->extra_flags.w, 0.34f);
    // The bare head carries no shells: the first record after it is the set's helm.
    const auto& recs = h.e->frame_setup.scene.records;
    EXPECT_FALSE(recs[1].is_shell);
    EXPECT_TRUE(recs[2].is_shell);

    // A set whose own code is "iris" is no bare-head set (codes are looked up without case, so
    // the catalog holds only this one).
    h.begin_frame();
    cat.armor_sets[0].code = "iris";
    cat.armor_sets[0].helm_mesh = "characters/Sets/iris_Helm.oxmesh";
    h.draw(r, kKey, 7, x);
    ids = h.plain_mesh_ids();
    EXPECT_EQ(ids[0], h.mesh_id("characters/Sets/iris_Helm.oxmesh"));
    EXPECT_EQ(std::count(ids.begin(), ids.end(), h.mesh_id(kBlade[0])), 0);
}

TEST_F(CharacterDraw, StatusCodeMurdererAndBuffShells) {
    struct Case { std::vector<uint16_t> buffs; bool screens; float want; };
    const Case cases[] = {
        {{kBuffInvisibility, kBuffFrozen}, false, 8.9f}, {{kBuffInvisibility, kBuffFrozen}, true, 2.95f},
        {{kBuffFrostbite}, false, 2.52f}, {{kBuffChill, kBuffPoison}, false, 2.52f},
        {{kBuffPoison}, true, 1.88f}, {{kBuffInvisibility}, true, 0.0f}, {{}, false, 0.0f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(character_status_code(c.buffs, c.screens), c.want);

    const uint16_t buffs[] = {kBuffInvisibility, kBuffFrozen, kBuffDamageReflection, kBuffBerserker};
    CharacterDrawExtras x;
    x.buffs = buffs;
    struct Flags { bool screens; uint8_t pk; uint8_t pk_status; bool murderer; };
    for (const Flags f : {Flags{false, 5, 0, true}, Flags{false, 4, 3, true}, Flags{true, 4, 2, false}}) {
        h.begin_frame();
        h.character_screens(f.screens);
        PlayerRecord r = record();
        r.pk_level = f.pk;
        x.pk_status = f.pk_status;
        h.draw(r, kKey, 7, x);
        for (const ModelDrawSlot* s : h.plain()) {
            EXPECT_FLOAT_EQ(s->part_color2.w, f.screens ? 2.95f : 8.9f);
            EXPECT_EQ(s->extra_flags.z, f.murderer ? 1.0f : 0.0f);
        }
        // Four parts (not the helm) carry both buff shells, two layers each, in the world; none on the screens.
        const std::vector<int> want =
            f.screens ? std::vector<int>{}
                      : std::vector<int>{17, 17, 18, 18, 17, 17, 18, 18, 17, 17, 18, 18, 17, 17, 18, 18};
        EXPECT_EQ(h.shell_styles(), want);
    }
    EXPECT_EQ(h.e->actor_coat, 0.0f);
    EXPECT_EQ(h.e->actor_key, 0u);
}

TEST_F(CharacterDraw, GreaterDamagePulseRangesAndSparklesOnlyAboveThreshold) {
    const uint16_t gd[] = {kBuffGreaterDamage};
    for (int i = 0; i < 400; ++i) {
        const float clock = 0.05f * static_cast<float>(i);
        const float drawn = character_weapon_pulse(gd, 11, clock, false, false);
        const float sheathed = character_weapon_pulse(gd, 11, clock, true, false);
        EXPECT_GE(drawn, 0.8f - 1e-6f);
        EXPECT_LE(drawn, 1.0f + 1e-6f);
        EXPECT_GE(sheathed, 0.464f - 1e-6f);
        EXPECT_LE(sheathed, 0.58f + 1e-6f);
    }
    EXPECT_EQ(character_weapon_pulse(gd, 11, 1.0f, false, true), 0.0f);
    EXPECT_EQ(character_weapon_pulse({}, 11, 1.0f, false, false), 0.0f);
    EXPECT_EQ(character_weapon_pulse(gd, INT_MIN, 1e30f, true, false) >= 0.0f, true);

    add_weapon("Sword", "items/weapons/sword/sword.oxmesh");
    PlayerRecord r = record();
    r.weapon_code = "Sword";
    CharacterDrawExtras x;
    h.draw(r, kKey, 7, x);
    EXPECT_TRUE(h.shell_styles().empty());
    x.buffs = gd;
    h.begin_frame();
    h.draw(r, kKey, 7, x);
    EXPECT_EQ(h.shell_styles(), (std::vector<int>{0, 0}));  // the level glow's two shells on the sword
}

TEST_F(CharacterDraw, QuiverSitsOnTheBackCarryPoint) {
    OxClassDef k;
    k.code = "Elf";
    k.model_scale = 1.0f;
    cat.classes.push_back(k);
    add_weapon("Bow", "items/weapons/bows/bow/bow.oxmesh").stance = 7;
    h.add_mesh("items/ammo/Arrows/arrows.oxmesh", false);
    h.bones[47] = glm::translate(glm::mat4(1.0f), {1.0f, 2.0f, 3.0f});
    PlayerRecord r = record("Elf");
    r.weapon_code = "Bow";
    r.ammo_count = 0xFFFF;  // what a negative count reads as
    r.ammo_level = 200;
    h.draw(r, kKey, 7, {}, false, glm::vec3(0.0f), -kPi);  // M = identity
    const ModelDrawSlot* q = h.slot_of("items/ammo/Arrows/arrows.oxmesh");
    ASSERT_NE(q, nullptr);
    // Computed by hand (python3): T(1,2,3) x the item transform of (-11,11.5,10),(70,0,90) x 0.52.
    const glm::mat4 want{{0.0f, 0.0f, 0.52f, 0.0f}, {0.488640f, 0.177850f, 0.0f, 0.0f},
                         {-0.177850f, 0.488640f, 0.0f, 0.0f}, {0.89f, 2.1f, 3.115f, 1.0f}};
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(q->model_mat[c][i], want[c][i], 2e-5f) << c << "," << i;
    EXPECT_EQ(q->glow_upgrade, glm::vec4(0.95f, 0.78f, 0.42f, 9.0f));
    EXPECT_EQ(q->extra_flags, glm::vec4(0.0f, 0.0f, 0.0f, 0.32f));
    EXPECT_TRUE(h.keyed(kKey + 1, 1, "items/ammo/Arrows/arrows.oxmesh"));

    h.begin_frame();
    r.ammo_count = 0;
    h.draw(r);
    EXPECT_EQ(h.slot_of("items/ammo/Arrows/arrows.oxmesh"), nullptr);
}

TEST_F(CharacterDraw, KeysPerOwnerAndSequenceResets) {
    add_weapon("Sword", "items/weapons/sword/sword.oxmesh");
    add_wing("Plain");
    PlayerRecord r = record();
    r.weapon_code = "Sword";
    r.wings_code = "plain";
    h.draw(r);
    for (uint32_t i = 0; i < 5; ++i) EXPECT_TRUE(h.keyed(kKey, i, kBlade[i])) << i;
    EXPECT_TRUE(h.keyed(kKey + 1, 0, "items/weapons/sword/sword.oxmesh"));
    EXPECT_TRUE(h.keyed(kKey + 2, 0, "items/wings/Plain/Plain.oxmesh"));
}

TEST_F(CharacterDraw, WingAuraLightAndPreviewGlow) {
    add_wing("WingOfIllusion", "Illusion");
    PlayerRecord r = record();
    r.wings_code = "WingOfIllusion";
    const std::string wing_path = "items/wings/WingOfIllusion/WingOfIllusion.oxmesh";

    // The raw light of the same aura on a fresh pool, for the conversion below.
    VfxParticlePool probe = vfx_particle_pool_new();
    std::vector<VfxInstance> a, b;
    const WingAuraResult raw = vfx_wing_aura(probe, "Illusion", "WingOfIllusion",
                                             glm::rotate(glm::mat4(1.0f), kPi, glm::vec3(0, 1, 0)) *
                                                 glm::scale(glm::mat4(1.0f), glm::vec3(1.06f)),
                                             std::vector<glm::mat4>(8, glm::mat4(1.0f)), glm::vec3(0.0f), 0.0f,
                                             h.e->frame_dt, h.e->world.world_clock, a, b);
    ASSERT_TRUE(raw.has_light);
    h.draw(r);
    ASSERT_EQ(h.e->frame_lists.extra_lights.size(), 1u);
    const PointLightGpu& l = h.e->frame_lists.extra_lights[0];
    EXPECT_FLOAT_EQ(l.pos_range.w, -std::fabs(raw.light_radius));
    EXPECT_FLOAT_EQ(l.color_intensity.w, raw.light_intensity * 0.85f);
    EXPECT_EQ(glm::vec3(h.slot_of(wing_path)->glow_upgrade), raw.tint);
    EXPECT_TRUE(h.e->keyed_particle_pools.contains(static_cast<uint32_t>(-7)));

    // Ids of 0 and below: no pool, no light, the preview glow.
    for (int32_t id : {0, -3, INT_MIN}) {
        h.begin_frame();
        const uint64_t key = kOtherPlayerKeyBase + 16 * static_cast<uint64_t>(static_cast<int64_t>(id));
        r.player_id = id;
        h.draw(r, key, 7);
        EXPECT_TRUE(h.e->frame_lists.extra_lights.empty()) << id;
        EXPECT_EQ(glm::vec3(h.slot_of(wing_path)->glow_upgrade), glm::vec3(0.95f, 0.72f, 0.98f)) << id;
    }
    // The single preview character.
    h.begin_frame();
    r.player_id = 5;
    h.draw(r, 0x28000099, 0, {}, true, glm::vec3(0.0f), 0.0f, false);
    EXPECT_TRUE(h.e->frame_lists.extra_lights.empty());
    EXPECT_EQ(glm::vec3(h.slot_of(wing_path)->glow_upgrade), glm::vec3(0.95f, 0.72f, 0.98f));
    // A roster slot shows the aura but keeps its light off the list.
    h.begin_frame();
    h.draw(r, 0x28000010 + 16 * 2, 2);
    EXPECT_TRUE(h.e->frame_lists.extra_lights.empty());
}

// A wing with its own rig is posed and skinned through kept buffers: once they have grown, drawing
// it allocates nothing, and its palette block is the posed skin, not the rest pose.
TEST_F(CharacterDraw, ARiggedWingIsPosedAndSkinnedWithoutAllocating) {
    OxWingDef& w = add_wing("BatWing");
    w.rig_path = "items/wings/BatWing/BatWing.oxrig";
    h.e->assets.rig_registry.insert_or_assign(normalize_asset_path(*w.rig_path), test::posed_rig(8, "Idle"));
    h.add_mesh(*w.mesh_path, true);
    PlayerRecord r = record();
    r.wings_code = "BatWing";
    for (int i = 0; i < 3; ++i) {
        h.begin_frame();
        h.draw(r);
    }
    test::g_allocations = 0;
    for (int i = 0; i < 5; ++i) {
        h.begin_frame();
        test::t_count_allocations = true;
        h.draw(r);
        test::t_count_allocations = false;
    }
    EXPECT_EQ(test::g_allocations, 0u);
    const ModelDrawSlot* wing = h.slot_of(*w.mesh_path);
    ASSERT_NE(wing, nullptr);
    EXPECT_EQ(wing->extra_flags.x, 1.0f) << "skinned";
    // The chain turns at time 1.05 of the looping clip; the body parts here skin to identities.
    bool posed = false;
    for (const glm::mat4& m : h.e->frame_lists.bone_matrices) posed |= m != glm::mat4(1.0f);
    EXPECT_TRUE(posed);
}

TEST_F(CharacterDraw, WingLightsStopAtTheFrameLimit) {
    add_wing("WingOfIllusion", "Illusion");
    PlayerRecord r = record();
    r.wings_code = "WingOfIllusion";
    auto& lights = h.e->frame_lists.extra_lights;
    lights.assign(63, PointLightGpu{});
    h.draw(r);
    EXPECT_EQ(lights.size(), 64u);
    h.draw(r);
    EXPECT_EQ(lights.size(), 64u);
}

TEST_F(CharacterDraw, CapesClothSlotsAndTheirClearing) {
    OxWingDef& cape = add_wing("Cloak");
    OxCapeStripDef s;
    s.label = "Back";
    s.cols = 4;
    s.rows = 5;
    s.width_m = 0.6f;
    s.height_m = 1.0f;
    s.wind_scale = 1.0f;
    cape.cape_strips.push_back(s);
    add_wing("Plain");
    PlayerRecord r = record();
    r.wings_code = "Cloak";
    h.draw(r, kKey, 9);
    EXPECT_EQ(h.e->cape_slots[9].key, "Cloak");

    r.wings_code = "Plain";
    h.draw(r, kKey, 9);
    EXPECT_TRUE(h.e->cape_slots[9].key.empty());

    h.e->cape_slots[3].key = "Cloak";
    h.e->particle_pools[4].particles.resize(3);
    r.wings_code = "";
    h.draw(r, 0x28000010 + 16 * 3, 3);
    EXPECT_TRUE(h.e->cape_slots[3].key.empty());
    EXPECT_TRUE(h.e->particle_pools[4].particles.empty());
}

TEST_F(CharacterDraw, NamePlateAnchor) {
    OxClassDef k;
    k.code = "Tall";
    k.model_scale = 2.0f;
    cat.classes.push_back(k);
    const PlayerRecord r = record("Tall");
    h.bones.assign(20, glm::mat4(1.0f));
    glm::vec3 a = h.draw(r, kKey, 7, {}, false, {10.0f, 1.0f, 20.0f}, 0.3f);
    EXPECT_NEAR(a.x, 10.0f, 1e-5f);
    EXPECT_NEAR(a.y, 1.0f + 2.0f * 1.87f, 1e-5f);
    EXPECT_NEAR(a.z, 20.0f, 1e-5f);

    h.bones.assign(48, glm::mat4(1.0f));
    h.bones[20] = glm::translate(glm::mat4(1.0f), {0.0f, 1.5f, 0.0f});
    a = h.draw(r, kKey, 7, {}, false, {10.0f, 1.0f, 20.0f}, 0.3f);
    EXPECT_NEAR(a.y, 1.0f + 2.0f * 1.75f, 1e-5f);
}

TEST_F(CharacterDraw, FloatingBookFloatsInTheWorldAndIsPrunedWithThePools) {
    add_offhand("Book of Vesk", "SummonerBook", "items/books/orrindel/orrindel.oxmesh");
    PlayerRecord r = record();
    r.offhand_code = "book of vesk";
    h.draw(r);
    const ModelDrawSlot* book = h.slot_of("items/books/orrindel/orrindel.oxmesh");
    ASSERT_NE(book, nullptr);
    // The name holds "vesk", the path "orrindel": the path's word comes first in the table.
    EXPECT_EQ(glm::vec3(book->glow_upgrade), glm::vec3(1.0f, 0.32f, 0.08f));
    EXPECT_EQ(glm::vec3(book->part_color1), glm::vec3(1.0f, 0.32f, 0.08f));
    EXPECT_EQ(glm::vec3(book->part_color2), glm::vec3(1.0f, 0.74f, 0.24f));
    EXPECT_TRUE(h.e->floating_books.at(kKey).active);

    // Many players come and go; the books of those no longer drawn go once the slack is used up.
    for (int32_t n = 100; n < 130; ++n) {
        r.player_id = n;
        h.draw(r, kOtherPlayerKeyBase + 16 * static_cast<uint64_t>(n), 7);
    }
    const uint32_t kept[] = {static_cast<uint32_t>(-7)};
    character_draw_prune(*h.e, kept);
    ASSERT_EQ(h.e->floating_books.size(), 1u);
    EXPECT_TRUE(h.e->floating_books.contains(kKey));
}

TEST_F(CharacterDraw, HostileRecordsDrawSafely) {
    add_weapon("Sword", "items/weapons/sword/sword.oxmesh");
    PlayerRecord r = record(std::string(5000, '\xff'));
    r.player_id = INT_MIN;
    r.weapon_code = std::string("Sw\0ord", 6);
    r.offhand_code = std::string(100000, 'x');
    r.armor_codes = {std::string(1, '\0'), "\x80\x81", "", "  ", "\xe2\x80\x83"};
    r.evolution_stage = 255;
    r.wings_level = 255;
    r.weapon_grade = 255;
    CharacterDrawExtras x;
    x.gear_shaders = {200, 17, 18, 255, 0, 16, 99, 250};
    const uint16_t buffs[] = {65535, 0, kBuffGreaterDamage};
    x.buffs = buffs;
    h.bones.resize(3);
    const glm::vec3 a = h.draw(r, kOtherPlayerKeyBase + 16 * static_cast<uint64_t>(static_cast<int64_t>(INT_MIN)), 20, x);
    EXPECT_TRUE(std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z));
    EXPECT_EQ(h.plain().size(), 5u);
    EXPECT_TRUE(h.shell_styles().empty());  // no gear byte is a shader and no buff shell is on
    for (const ModelDrawSlot* s : h.plain()) EXPECT_EQ(s->cosmetic_fx.x, 0.0f);

    // A main hand with gear 16 carries it; an out-of-range slot index owns no cloth slot.
    h.begin_frame();
    r.weapon_code = "Sword";
    h.draw(r, kKey, 1000, x);
    const ModelDrawSlot* sword = h.slot_of("items/weapons/sword/sword.oxmesh");
    ASSERT_NE(sword, nullptr);
    EXPECT_EQ(sword->cosmetic_fx.x, 16.0f);
    EXPECT_EQ(sword->cosmetic_fx.y, 1.0f);
    EXPECT_EQ(h.e->actor_gear_shader, 0.0f);
}

TEST_F(CharacterDraw, TheCharacterStageDrawsItsShownCharacterThroughTheRecord) {
    h.character_screens(true);
    h.e->world.camera.target = {128, 2, 128};
    h.e->world.camera.distance = 8.0f;
    PlayerRecord r = record();
    r.slot = 2;
    h.e->ui.auth.characters.push_back(r);
    h.e->ui.auth.selected_slot = 2;
    build_scene_draw_lists(*h.e);
    ASSERT_EQ(h.plain_mesh_ids().size(), 5u);
    for (uint32_t i = 0; i < 5; ++i) EXPECT_TRUE(h.keyed(0x28000010 + 16 * 2, i, kBlade[i])) << i;
    EXPECT_EQ(h.e->actor_key, 0u);
}

}  // namespace
}  // namespace zo
