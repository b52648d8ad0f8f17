// The character stage: which record shows, which slot states it empties, motes, lights, the
// greeting weight and the dance loop lengths.
#include "render_engine/engine/scene/character_stage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "actors/scene_harness.h"
#include "render_engine/engine/engine_state.h"
#include "shader_ui/panels/emotes_ui/emote_catalog.h"
#include "tests/support/allocation_counter.h"

namespace zo {
namespace {

struct CharacterStage : ::testing::Test {
    std::unique_ptr<EngineState> e = std::make_unique<EngineState>();

    void SetUp() override {
        e->world_ready = true;
        e->ui.auth.on_account_screens = true;
        e->ui.auth.logged_in = true;
        e->world.camera.target = {128, 2, 128};
        e->world.camera.distance = 8.0f;
        e->frame_dt = 0.016f;
        OxWingDef w;
        w.code = "Foo";
        OxCapeStripDef s;
        s.label = "Back";
        s.cols = 4;
        s.rows = 5;
        s.width_m = 0.6f;
        s.height_m = 1.0f;
        s.wind_scale = 1.0f;
        w.cape_strips.push_back(s);
        e->assets.character_catalog.wings.push_back(w);
    }
    void add_character(uint8_t slot) {
        PlayerRecord r;
        r.slot = slot;
        r.class_name = "FairyElf";
        r.wings_code = "foo";
        e->ui.auth.characters.push_back(r);
    }
    void mark_all_slot_states() {
        for (uint32_t s = 0; s < 21; ++s) e->cape_slots[s].key = "Foo";
    }
};

TEST_F(CharacterStage, EmptyRosterDrawsNothingAndReturnsTheThreeLights) {
    mark_all_slot_states();
    const SceneFrameLights l = build_scene_draw_lists(*e);
    EXPECT_TRUE(e->frame_setup.scene.records.empty());
    for (uint32_t s = 0; s < 5; ++s) EXPECT_TRUE(e->cape_slots[s].key.empty()) << s;
    for (uint32_t s = 5; s < 21; ++s) EXPECT_EQ(e->cape_slots[s].key, "Foo") << s;  // other players' states
    ASSERT_EQ(l.count, 3u);
    EXPECT_EQ(l.lights[0].pos_range, glm::vec4(125.6f, 5.2f, 125.2f, -12.0f));
    EXPECT_EQ(l.lights[0].color_intensity, glm::vec4(1.06f, 0.96f, 0.82f, 0.52f));
    EXPECT_EQ(l.lights[1].pos_range, glm::vec4(131.0f, 4.6f, 126.2f, -11.5f));
    EXPECT_EQ(l.lights[1].color_intensity, glm::vec4(0.66f, 0.80f, 1.02f, 0.42f));
    EXPECT_EQ(l.lights[2].pos_range, glm::vec4(127.6f, 4.4f, 131.5f, -10.0f));
    EXPECT_EQ(l.lights[2].color_intensity, glm::vec4(1.12f, 0.90f, 0.56f, 0.62f));
    EXPECT_EQ(l.lights[3].pos_range, glm::vec4(0.0f));
    EXPECT_EQ(e->frame_setup.scene.world_mark, kCharacterScreenMark);
    EXPECT_EQ(e->frame_lists.additive_particles.size(), 20u);
}

TEST_F(CharacterStage, MotesStopAtTheAdditiveCap) {
    e->frame_lists.additive_particles.resize(8191);
    build_character_stage(*e);
    EXPECT_EQ(e->frame_lists.additive_particles.size(), 8191u);
    e->frame_lists.additive_particles.resize(8185);
    build_character_stage(*e);
    EXPECT_EQ(e->frame_lists.additive_particles.size(), 8191u);
}

TEST_F(CharacterStage, SwitchingSlotsEmptiesTheOldSlotsCape) {
    add_character(2);
    add_character(3);
    e->ui.auth.selected_slot = 2;
    build_scene_draw_lists(*e);
    EXPECT_EQ(e->cape_slots[2].key, "Foo");
    EXPECT_FALSE(e->cape_slots[2].cloths.empty());
    e->particle_pools[3].particles.resize(2);  // slot 2's wing aura
    e->ui.auth.selected_slot = 3;
    build_scene_draw_lists(*e);
    EXPECT_TRUE(e->cape_slots[2].key.empty());
    EXPECT_TRUE(e->cape_slots[2].cloths.empty());
    EXPECT_TRUE(e->particle_pools[3].particles.empty());
    EXPECT_EQ(e->cape_slots[3].key, "Foo");
}

// A server-sent slot byte of 7 still shows the character, but touches no state past the roster's.
TEST_F(CharacterStage, AnOutOfRangeSlotOwnsNoState) {
    add_character(7);
    e->cape_slots[7].key = "Other";
    build_scene_draw_lists(*e);
    EXPECT_EQ(e->cape_slots[7].key, "Other");
    EXPECT_TRUE(e->cape_slots[7].cloths.empty());
    for (uint32_t s = 0; s < 5; ++s) EXPECT_TRUE(e->cape_slots[s].cloths.empty()) << s;
}

TEST(CharacterStageGreeting, RisesOverASecondThirdThenFades) {
    EXPECT_EQ(stage_greeting_weight(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(stage_greeting_weight(0.34f), 1.0f);
    EXPECT_NEAR(stage_greeting_weight(0.17f), 0.5f, 1e-6f);
    EXPECT_NEAR(stage_greeting_weight(1.34f), 0.105399f, 1e-5f);  // exp(-2.25), by python3
}

// A chain of 43 bones, bone b at (0, 0.04b, 0.01b). Expected points by python3 from the bow (0.105e
// about +X around bone 18) followed by the head turn (Ry(yaw) Rx(pitch) Rz(roll) around bone 19).
TEST(CharacterStageGreeting, BowsTheUpperBodyAndTurnsTheHead) {
    std::vector<glm::mat4> pose;
    for (int b = 0; b < 43; ++b) pose.push_back(glm::translate(glm::mat4(1.0f), {0.0f, 0.04f * b, 0.01f * b}));
    stage_apply_greeting(pose, 0.34f, 0.0f);
    const struct {
        int bone;
        glm::vec3 at;
    } cases[] = {
        {17, {0.0f, 0.68f, 0.17f}},                 // below the bow
        {18, {0.0f, 0.72f, 0.18f}},                 // the bow's pivot
        {19, {0.0f, 0.7587316f, 0.1941372f}},       // the turn's pivot, bowed
        {20, {-0.0045006f, 0.7896684f, 0.2210195f}},
        {21, {0.0f, 0.8361949f, 0.2224116f}},       // bowed, not turned
        {23, {-0.0180022f, 0.8824788f, 0.3016665f}},
        {30, {0.0f, 1.1847796f, 0.3496465f}},
        {42, {0.0f, 1.6495591f, 0.5192931f}},
    };
    for (const auto& c : cases)
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(pose[c.bone][3][k], c.at[k], 2e-6f) << c.bone << " " << k;
    EXPECT_NEAR(pose[20][2][1], -0.4563937f, 2e-6f);

    // Too short a pose is left alone.
    std::vector<glm::mat4> short_pose(42, glm::translate(glm::mat4(1.0f), {0.0f, 1.0f, 0.0f}));
    stage_apply_greeting(short_pose, 0.34f, 0.0f);
    for (const glm::mat4& m : short_pose) EXPECT_EQ(m, glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 1.0f, 0.0f)));
}

// The meshes the roster needs that are not loaded: every path once, in normal form, in the order
// class base, parts, set, weapon, off hand (else a second weapon), wings.
TEST(CharacterStageMeshes, CollectsWhatTheRosterLacks) {
    test::SceneHarness h;
    OxCharacterCatalog& cat = h.e->assets.character_catalog;
    OxClassDef elf;
    elf.code = "FairyElf";
    elf.tier1_base = {"Elf/T1_Helm.oxmesh", "", "elf/t1_pants.oxmesh", "", ""};
    elf.tier3_base = {"elf/t3_helm.oxmesh", "", "", "", ""};
    OxClassDef knight;
    knight.code = "DarkKnight";
    knight.tier1_base = {"dk/helm.oxmesh", "dk/loaded.oxmesh", "", "", ""};
    cat.classes = {elf, knight};
    OxArmorSetDef dragon;
    dragon.code = "Dragon";
    dragon.helm_mesh = "sets/dragon_helm.oxmesh";
    dragon.armor_mesh = "sets/dragon_armor.oxmesh";
    dragon.gloves_mesh = "sets/dragon_gloves.oxmesh";
    cat.armor_sets = {dragon};
    OxWeaponDef bow;
    bow.code = "Bow";
    bow.right_hand_mesh = "weapons/bow_r.oxmesh";
    bow.left_hand_mesh = "weapons/bow_l.oxmesh";
    OxWeaponDef blade;
    blade.code = "Blade";
    blade.right_hand_mesh = "weapons/blade.oxmesh";
    cat.weapons = {bow, blade};
    OxOffhandDef shield;
    shield.code = "Shield";
    shield.mesh_path = "offhand/shield.oxmesh";
    cat.offhands = {shield};
    OxWingDef wing;
    wing.code = "Wing";
    wing.mesh_path = "items/wings/wing.oxmesh";
    OxWingDef bare;
    bare.code = "Bare";
    cat.wings = {wing, bare};
    h.add_mesh("dk/loaded.oxmesh");

    PlayerRecord a;  // third tier, one set part, a bow, a shield
    a.class_name = "fairyelf";
    a.evolution_stage = 5;
    a.armor_codes[3] = " dragon ";
    a.weapon_code = "BOW";
    a.offhand_code = "Shield";
    a.wings_code = "wing";
    PlayerRecord b;  // first tier, a second weapon in the off hand, a wing without a mesh
    b.class_name = "DarkKnight";
    b.armor_codes[0] = "Dragon";
    b.offhand_code = "blade";
    b.wings_code = "Bare";
    PlayerRecord c = a;  // nothing new
    PlayerRecord d;      // codes naming nothing
    d.class_name = "Nobody";
    d.armor_codes = {"x", "y", "z", "w", "v"};
    d.weapon_code = "Nope";
    d.offhand_code = "Nope";
    d.wings_code = "Nope";

    StageMeshList list;
    collect_stage_meshes(list, h.e->assets, "DarkKnight", {a, b, c, d});
    const std::vector<std::string> expected{
        "dk/helm.oxmesh",            "elf/t3_helm.oxmesh",     "sets/dragon_gloves.oxmesh",
        "weapons/bow_r.oxmesh",      "weapons/bow_l.oxmesh",   "offhand/shield.oxmesh",
        "items/wings/wing.oxmesh",   "sets/dragon_helm.oxmesh", "weapons/blade.oxmesh",
    };
    EXPECT_EQ(std::vector<std::string>(list.paths.begin(), list.paths.begin() + list.count), expected);

    // The next frame reuses the kept strings; a fresh chosen class brings its own tier-1 base first.
    collect_stage_meshes(list, h.e->assets, "FairyElf", {});
    EXPECT_EQ(std::vector<std::string>(list.paths.begin(), list.paths.begin() + list.count),
              (std::vector<std::string>{"elf/t1_helm.oxmesh", "elf/t1_pants.oxmesh"}));

    // The whole-set helper takes all five parts, or just the one asked for.
    StageMeshList one;
    collect_armor_set_meshes(one, cat.armor_sets, h.e->assets, "Dragon", false, 0);
    EXPECT_EQ(one.count, 3u);
    one.count = 0;
    collect_armor_set_meshes(one, cat.armor_sets, h.e->assets, "Dragon", true, 2);  // no pants mesh
    EXPECT_EQ(one.count, 0u);
}

// The stage asks the registry for what it lacks: without packs every listed mesh ends known missing.
TEST(CharacterStageMeshes, TheStageFrameEnsuresTheListedMeshes) {
    test::SceneHarness h;
    h.character_screens(true);
    OxClassDef knight;
    knight.code = "DarkKnight";
    knight.tier1_base = {"dk/helm.oxmesh", "", "", "", ""};
    h.e->assets.character_catalog.classes = {knight};
    h.e->ui.auth.create_class = 0;  // the dark knight row
    build_character_stage(*h.e);
    EXPECT_TRUE(h.e->assets.missing_meshes.contains("dk/helm.oxmesh"));
    EXPECT_EQ(h.e->stage_scratch.missing.count, 0u);  // released after use
}

struct CharacterStageDraw : ::testing::Test {
    test::SceneHarness h;
    void SetUp() override {
        h.character_screens(true);
        h.e->world.camera.target = {128, 2, 128};
        h.e->world.camera.distance = 8.0f;
        OxClassDef elf;
        elf.code = "FairyElf";
        elf.model_scale = 1.0f;
        elf.tier1_base = {"elf/helm.oxmesh", "elf/armor.oxmesh", "elf/pants.oxmesh", "elf/gloves.oxmesh",
                          "elf/boots.oxmesh"};
        h.e->assets.character_catalog.classes = {elf};
        for (const std::string& p : {elf.tier1_base.helm_mesh, elf.tier1_base.armor_mesh, elf.tier1_base.pants_mesh,
                                     elf.tier1_base.gloves_mesh, elf.tier1_base.boots_mesh})
            h.add_mesh(p);
        OxWingDef w;
        w.code = "Foo";
        OxCapeStripDef s;
        s.label = "Back";
        s.cols = 4;
        s.rows = 5;
        s.width_m = 0.6f;
        s.height_m = 1.0f;
        s.wind_scale = 1.0f;
        w.cape_strips.push_back(s);
        h.e->assets.character_catalog.wings.push_back(w);
        PlayerRecord r;
        r.slot = 0;
        r.class_name = "DarkKnight";
        r.wings_code = "Foo";
        h.e->ui.auth.characters.push_back(r);
    }
};

// Creation mode: a bare character of the chosen class under the preview key, and no slot state kept.
TEST_F(CharacterStageDraw, TheCreationPreviewDrawsTheChosenClassBare) {
    build_character_stage(*h.e);  // roster mode first: slot 0's cape runs
    ASSERT_FALSE(h.e->cape_slots[0].cloths.empty());
    h.e->particle_pools[1].particles.resize(2);
    h.begin_frame();
    h.e->ui.auth.create_form_open = true;
    h.e->ui.auth.create_class = 2;  // the fairy elf row
    h.e->ui.auth.create_anim = 0.2f;
    const SceneFrameLights l = build_character_stage(*h.e);
    EXPECT_EQ(l.count, 3u);
    const std::vector<std::string_view> parts{"elf/helm.oxmesh", "elf/armor.oxmesh", "elf/pants.oxmesh",
                                              "elf/gloves.oxmesh", "elf/boots.oxmesh"};
    std::vector<uint32_t> ids;
    for (uint32_t i = 0; i < parts.size(); ++i) {
        ids.push_back(h.mesh_id(parts[i]));
        EXPECT_TRUE(h.keyed(kStageCreationActorKey, i, parts[i])) << parts[i];
    }
    EXPECT_EQ(h.plain_mesh_ids(), ids);
    for (uint32_t s = 0; s < kStageRosterSlots; ++s) EXPECT_TRUE(h.e->cape_slots[s].cloths.empty()) << s;
    EXPECT_TRUE(h.e->particle_pools[1].particles.empty());
    EXPECT_EQ(h.e->actor_key, 0u);
}

// The character-screen preview yaw turns the shown character about the stage point.
TEST_F(CharacterStageDraw, ThePreviewYawTurnsTheCharacter) {
    h.e->ui.auth.create_form_open = true;
    h.e->ui.auth.create_class = 2;
    build_character_stage(*h.e);
    const glm::mat4 before = h.slot_of("elf/helm.oxmesh")->model_mat;
    h.begin_frame();
    h.e->ui.character_preview_yaw = 0.5f;
    build_character_stage(*h.e);
    const glm::mat4 after = h.slot_of("elf/helm.oxmesh")->model_mat;
    const glm::mat4 turn = glm::translate(glm::mat4(1.0f), kStagePoint) *
                           glm::rotate(glm::mat4(1.0f), 0.5f, glm::vec3(0.0f, 1.0f, 0.0f)) *
                           glm::translate(glm::mat4(1.0f), -kStagePoint);
    const glm::mat4 expected = turn * before;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_NEAR(after[c][r], expected[c][r], 1e-4f) << c << r;
}

// Once warm, a stage frame allocates nothing, in either mode (the roster character wears a cape).
TEST_F(CharacterStageDraw, ASteadyStageFrameAllocatesNothing) {
    h.e->assets.rig_registry.insert_or_assign("characters/humanoidmaster.oxrig", test::posed_rig(60, "idleMale"));
    for (const bool creating : {false, true}) {
        SCOPED_TRACE(creating);
        h.e->ui.auth.create_form_open = creating;
        for (int i = 0; i < 3; ++i) {
            h.begin_frame();
            build_character_stage(*h.e);
        }
        test::g_allocations = 0;
        for (int i = 0; i < 5; ++i) {
            h.begin_frame();
            test::t_count_allocations = true;
            build_character_stage(*h.e);
            test::t_count_allocations = false;
        }
        EXPECT_EQ(test::g_allocations, 0u);
    }
    EXPECT_FALSE(h.e->assets.missing_meshes.empty()) << "the roster's default parts were asked for";
}

TEST(CharacterStageDances, LoopLengths) {
    EXPECT_FLOAT_EQ(*dance_loop_length("danceApt"), 3.2f);
    EXPECT_FLOAT_EQ(*dance_loop_length("danceMacarena"), 4.8f);
    EXPECT_FLOAT_EQ(*dance_loop_length("danceSomethingNew"), 4.0f);
    EXPECT_FALSE(dance_loop_length("idleMale"));
}

// The dance rows the preview plays: their loop lengths agree with the ones the poses use, and tiers,
// labels and the quoted titles sit on their rows.
TEST(CharacterStageDances, TheCatalogueRowsAgreeWithTheLoopLengths) {
    const auto tier_of = [](size_t i) {
        const size_t r = i < 24 ? i : i - 24;  // the second half repeats the tiers in runs of five
        if (i < 24) return r < 6 ? "GROOVE" : r < 12 ? "VIRAL" : r < 18 ? "HYPE" : "ICONIC";
        return r < 5 ? "GROOVE" : r < 10 ? "VIRAL" : r < 15 ? "HYPE" : "ICONIC";
    };
    for (size_t i = 0; i < kDanceDefCount; ++i) {
        const DanceDef& d = dance_defs()[i];
        SCOPED_TRACE(d.clip);
        EXPECT_EQ(d.index, i);
        EXPECT_EQ(d.code, "DANCE " + std::string(i < 9 ? "0" : "") + std::to_string(i + 1));
        EXPECT_EQ(d.category, tier_of(i));
        ASSERT_TRUE(dance_loop_length(d.clip));
        EXPECT_FLOAT_EQ(*dance_loop_length(d.clip), d.seconds);
    }
    const struct {
        size_t row;
        std::string_view title, description;
    } quoted[] = {
        {0, "Running Man", "Classic 90s hip-hop Running Man slide-and-pump step."},
        {10, "Let's GO!", "Explosive victory hype bounce after a boss kill."},
        {18, "Moonwalk", "Weightless backward heel-to-toe illusion glide."},
        {40, "Golden", ""},
        {41, "APT.", ""},
        {43, "Take The L", "Ultimate PvP taunt: forehead L-salute & high gallop."},
    };
    for (const auto& q : quoted) {
        EXPECT_EQ(dance_defs()[q.row].name, q.title);
        if (!q.description.empty()) {
            EXPECT_EQ(dance_defs()[q.row].description, q.description);
        }
    }
    EXPECT_EQ(dance_defs()[41].clip, "danceApt");
}

// The shop's hero preview: which clip it plays, and a dance's time by the wall clock.
TEST(ShopHeroPreview, ClipByClassAndShopState) {
    auto e = std::make_unique<EngineState>();
    EXPECT_EQ(hero_preview_clip(*e), "idleMale");  // no class at all
    OxClassDef elf;
    elf.code = "FairyElf";
    e->world.hero.classes = {elf};
    e->world.hero.class_index = 7;  // taken modulo the class count
    const struct {
        uint8_t tab;
        bool playing, equipped;
        uint8_t dance;
        std::string_view clip;
    } cases[] = {
        {4, false, false, 41, "idleFemale"},       // not the emotes tab
        {5, false, false, 41, "danceApt"},
        {5, false, true, 41, "idleFemale"},        // the equipped look blocks the tab's dance
        {5, false, false, 44, "idleFemale"},       // no such dance
        {2, true, false, 0, "danceRunningMan"},   // a playing dance shows on any tab
        {2, true, false, 200, "idleFemale"},
    };
    for (const auto& c : cases) {
        e->ui.premium_shop_tab = c.tab;
        e->ui.shop_emote_preview = c.playing;
        e->ui.shop_preview_equipped = c.equipped;
        e->ui.shop_dance = c.dance;
        EXPECT_EQ(hero_preview_clip(*e), c.clip) << int(c.tab) << c.playing << c.equipped << int(c.dance);
    }
}

TEST(ShopHeroPreview, DancesFollowTheWallClock) {
    // fmod(1000.5, 3.2) = 2.1 and fmod(1000.5, 4.0) = 0.5, by python3.
    EXPECT_NEAR(hero_preview_time("danceApt", 1000.5, 7.0f), 2.1f, 1e-4f);
    EXPECT_NEAR(hero_preview_time("danceSomethingNew", 1000.5, 7.0f), 0.5f, 1e-6f);
    EXPECT_EQ(hero_preview_time("danceApt", -5.0, 7.0f), 0.0f);  // before 1970
    EXPECT_EQ(hero_preview_time("idleFemale", 1000.5, 7.0f), 7.0f);
    // Two clients at one instant, whatever their world clocks.
    EXPECT_EQ(hero_preview_time("danceTheFloss", 1.7e9 + 0.25, 3.0f), hero_preview_time("danceTheFloss", 1.7e9 + 0.25, 90.0f));
}

}  // namespace
}  // namespace zo
