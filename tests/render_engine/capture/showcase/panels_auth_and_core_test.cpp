// The panels series without a GPU: its file list, the warm-up, what the core, skills and helper shots
// stage on top of each other (the account list, the ribbon, the guild crest, the pack statuses, the
// floating texts, the skill appends, the hover searches) and their fallbacks.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <set>

#include "platform/clock.h"
#include "render_engine/assets/asset_test_support.h"
#include "render_engine/capture/showcase/panels_auth_and_core.h"
#include "render_engine/engine/engine_state.h"
#include "shader_ui/panels/character/character_stats_tab.h"
#include "shader_ui/panels/hud/action_bar.h"
#include "shader_ui/panels/settings_rows_catalog.h"
#include "support/temp_dir.h"
#include "world_sim/hero/skill_book.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr size_t kPanelsGrid = 256 * 256;
constexpr float kPanelsGround = 2.0f;

WorldEntity panels_entity(int32_t id, uint8_t monster, float x, float z) {
    WorldEntity e;
    e.id = id;
    e.type_id = 5;
    e.is_monster = monster;
    e.hp = 1000;
    e.max_hp = 1000;
    e.position = {x, kPanelsGround, z};
    return e;
}

struct PanelsStaging : ::testing::Test {
    std::unique_ptr<EngineState> engine = std::make_unique<EngineState>();
    EngineState& e = *engine;
    ManualClock manual;

    void SetUp() override {
        e.world.map.attributes.assign(kPanelsGrid, 0);
        e.world.map.heights.assign(kPanelsGrid, kPanelsGround);
        e.world.clock = manual_clock(manual);
        e.gpu_ops.upscaler_status_labels = [](const UpscalerSdkState&) { return std::array<std::string, 2>{}; };
    }
    void core_until(uint32_t last_shot) {
        stage_panels_opening(e);
        for (uint32_t i = 0; i < last_shot; ++i) ASSERT_TRUE(stage_panels_core_shot(e, i)) << "shot " << i + 1;
    }
    void helper_until(uint32_t last_shot) {
        for (uint32_t i = 0; i < last_shot; ++i) stage_panels_helper_shot(e, i);
    }
};

TEST(PanelsFiles, ThirtyNineDistinctNamesWithoutAThirdShotAndSevenClassBusts) {
    std::set<std::string_view> names;
    size_t busts = 0;
    for (auto list : {std::span<const std::string_view>(kPanelsCoreFiles), std::span<const std::string_view>(kPanelsSkillsFiles),
                      std::span<const std::string_view>(kPanelsHelperFiles)})
        for (std::string_view f : list) {
            names.insert(f);
            EXPECT_FALSE(f.starts_with("03_")) << f;
            EXPECT_TRUE(f.ends_with(".png")) << f;
            if (f.starts_with("04B_")) ++busts;
        }
    EXPECT_EQ(names.size(), 39u);
    EXPECT_EQ(busts, 7u);
    EXPECT_EQ(kPanelsCoreFiles[3], "04B_CharacterCreate_Live3DBust.png");
    EXPECT_EQ(kPanelsCoreFiles[9], "04B_CreateClass_6_RageFighter.png");
}

TEST_F(PanelsStaging, WarmUpTicksTwentyFiveTimesOnlineAndOnceOfflineThenFallsBackToTheSpawns) {
    struct Case {
        uint8_t online;
        uint32_t ticks;
    };
    for (const Case c : {Case{1, 25}, Case{0, 1}}) {
        SCOPED_TRACE(static_cast<int>(c.online));
        e.world.entities.entities.clear();
        e.world.offline_spawns.clear();
        EntitySpawn spawn;
        spawn.kind = "Monster";
        spawn.code_name = "Spider";
        spawn.entity_id = 7001;
        spawn.tile_x = 140;
        spawn.tile_y = 130;
        e.world.offline_spawns.push_back(spawn);
        e.world.net.cached_online = c.online;
        e.world.net.online = c.online;  // an online world never fills its own list
        EXPECT_EQ(warm_up_panels_world(e.world), c.ticks);
        ASSERT_EQ(e.world.entities.entities.size(), 1u);
        EXPECT_EQ(e.world.entities.entities[0].id, 7001);
    }
}

TEST_F(PanelsStaging, AccountShotsStageTheSampleAccountWithTheHighlightOnSlotTwo) {
    e.ui.auth.show_password = true;
    core_until(1);
    const AuthScreenState& auth = e.ui.auth;
    EXPECT_EQ(auth.login.size(), 4u);
    EXPECT_EQ(auth.password.size(), 14u);
    EXPECT_FALSE(auth.show_password) << "the sample password is drawn masked";
    EXPECT_EQ(e.ui.focused_field, 18);
    core_until(3);
    EXPECT_TRUE(auth.register_mode);
    EXPECT_TRUE(auth.on_account_screens);
    EXPECT_TRUE(auth.logged_in);
    EXPECT_FALSE(auth.create_form_open);
    EXPECT_EQ(e.world.day_phase, kDayPhaseDay);
    EXPECT_EQ(e.world.day_phase_override, kDayPhaseDay);
    struct Row {
        const char* name;
        const char* class_name;
        int32_t strength, agility, vitality, energy, life, mana;
        uint64_t id;
    };
    const Row rows[] = {{"Dorvin", "DarkKnight", 28, 20, 25, 10, 110, 20, 101},
                        {"Ysolde", "FairyElf", 22, 25, 20, 15, 80, 30, 102},
                        {"Tobren", "DarkWizard", 18, 18, 15, 30, 60, 60, 103}};
    ASSERT_EQ(auth.characters.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const PlayerRecord& r = auth.characters[i];
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(r.slot, i);
        EXPECT_EQ(r.name, rows[i].name);
        EXPECT_EQ(r.class_name, rows[i].class_name);
        EXPECT_EQ(r.level, 1);
        EXPECT_EQ((std::array{r.strength, r.agility, r.vitality, r.energy}),
                  (std::array{rows[i].strength, rows[i].agility, rows[i].vitality, rows[i].energy}));
        EXPECT_EQ((std::array{r.hp, r.max_hp, r.mp, r.max_mp}),
                  (std::array{rows[i].life, rows[i].life, rows[i].mana, rows[i].mana}));
        EXPECT_EQ(r.character_key, rows[i].id);
        EXPECT_TRUE(r.weapon_code.empty());
        EXPECT_TRUE(r.guild_name.empty());
        EXPECT_EQ(r.exp, 0);
    }
    EXPECT_EQ(auth.selected_slot, 2);
    EXPECT_EQ(e.ui.slot_highlight, (std::array<float, 5>{0.0f, 0.0f, 1.0f, 0.0f, 0.0f}));
    EXPECT_EQ(e.ui.cursor_pos, glm::vec2(960.0f, 1032.0f));
}

TEST_F(PanelsStaging, ClassBustShotsSetTheFormAgainForEachClass) {
    core_until(3);
    for (uint32_t cls = 0; cls <= 6; ++cls) {
        SCOPED_TRACE(cls);
        e.ui.auth.create_anim = 9.0f;  // as eight rendered frames would have moved it
        e.ui.focused_field = -1;
        ASSERT_TRUE(stage_panels_core_shot(e, 3 + cls));
        EXPECT_TRUE(e.ui.auth.create_form_open);
        EXPECT_EQ(e.ui.auth.create_class, cls);
        EXPECT_EQ(e.ui.auth.create_slot, 3);
        EXPECT_FLOAT_EQ(e.ui.auth.create_anim, 1.8f);
        EXPECT_EQ(e.ui.auth.create_name, e.ui.auth.login);
        EXPECT_EQ(e.ui.focused_field, 24);
    }
}

TEST_F(PanelsStaging, RibbonEntersTheWorldWithTheFirstSummaryAndTheNextShotRestartsTheNotice) {
    core_until(10);
    e.world.hero.has_weapon = 1;
    e.world.hero.has_offhand = 1;
    ASSERT_TRUE(stage_panels_core_shot(e, 10));
    const HeroState& hero = e.world.hero;
    EXPECT_EQ(hero.name, "Dorvin");
    EXPECT_EQ(hero.level, 1);
    EXPECT_EQ(hero.has_weapon, 0);
    EXPECT_EQ(hero.has_offhand, 0);
    EXPECT_FALSE(e.ui.auth.on_account_screens);
    EXPECT_EQ(e.ui.right_window, WindowKind::Empty);
    EXPECT_EQ(e.ui.left_window, WindowKind::Empty);
    EXPECT_EQ(e.ui.notice_title, "VARNETH");
    EXPECT_EQ(e.ui.notice_body, "Continent of ZO");
    EXPECT_FLOAT_EQ(e.ui.notice_duration, 4.2f);
    EXPECT_FLOAT_EQ(e.ui.notice_duration - e.ui.notice_remaining, 2.5f);
    EXPECT_FLOAT_EQ(e.world.camera.target.y, hero.position.y + 1.05f);
    EXPECT_FLOAT_EQ(e.world.camera.target_distance, 14.2f);

    ASSERT_TRUE(stage_panels_core_shot(e, 11));
    EXPECT_FLOAT_EQ(e.ui.notice_remaining, e.ui.notice_duration);
    EXPECT_TRUE(e.ui.notice_visible);
    EXPECT_EQ(e.ui.notice_title, "VARNETH");
    EXPECT_TRUE(e.ui.auth.characters.empty());
    EXPECT_EQ(e.ui.right_window, WindowKind::Inventory);
    EXPECT_EQ(e.ui.left_window, WindowKind::NpcShop);
    EXPECT_EQ(e.ui.shop_npc_title, "VARNETH GENERAL STORE");
}

// The vault shot's character window and the HUD under it read the same hero: the window's shield and
// stamina maxima are the gauges the HUD shows full.
TEST_F(PanelsStaging, TheCharacterWindowsShieldAndStaminaAreTheHudsGauges) {
    core_until(13);
    ASSERT_EQ(e.ui.right_window, WindowKind::Character);
    const CharacterDerived d = character_derive_stats(e.world);
    const HudBarValues hud = hud_bar_values(e.ui, e.world);
    EXPECT_GT(hud.sd, 1.0f);
    EXPECT_GT(hud.ag, 1.0f);
    EXPECT_EQ(d.shield, static_cast<int64_t>(hud.sd));
    EXPECT_EQ(d.stamina, static_cast<int64_t>(hud.ag));
    CharacterTextBuf buf;
    EXPECT_EQ(character_row_value(buf, d, e.world, 5).text, "80 SD / 35 AG");
}

TEST_F(PanelsStaging, RibbonWithoutASummaryIsAnErrorNotAnIndex) {
    core_until(10);
    e.ui.auth.characters.clear();
    const Status s = stage_panels_core_shot(e, 10);
    ASSERT_FALSE(s);
    EXPECT_EQ(error_text(s.error()), kPanelsNoSummary);
}

TEST_F(PanelsStaging, WindowShotsFillTheSlotsInTableOrder) {
    core_until(12);
    struct Slots {
        WindowKind first, second;
    };
    const Slots expected[] = {
        {WindowKind::Character, WindowKind::AccountVault}, {WindowKind::Character, WindowKind::JewelBank},
        {WindowKind::Quests, WindowKind::Guild},           {WindowKind::WorldMap, WindowKind::JewelBank},
        {WindowKind::Settings, WindowKind::Inventory},     {WindowKind::Settings, WindowKind::Character},
        {WindowKind::Settings, WindowKind::Empty},         {WindowKind::Settings, WindowKind::Empty},
        {WindowKind::Quests, WindowKind::Guild},           {WindowKind::Inventory, WindowKind::Guild},
    };
    for (uint32_t i = 12; i < kPanelsCoreShotCount; ++i) {
        SCOPED_TRACE(kPanelsCoreFiles[i]);
        ASSERT_TRUE(stage_panels_core_shot(e, i));
        EXPECT_EQ(e.ui.right_window, expected[i - 12].first);
        EXPECT_EQ(e.ui.left_window, expected[i - 12].second);
        if (i == 17) {
            EXPECT_EQ(e.ui.settings_block.settings.time_of_day_override, 3);
            EXPECT_EQ(e.world.day_phase_override, kDayPhaseDusk);
        }
        if (i >= 16 && i <= 19) {
            EXPECT_FLOAT_EQ(e.ui.settings_block.frame_rate_display, 240.0f);
        }
    }
    EXPECT_EQ(e.ui.actions.guild_tab, 0u);
    close_panels_core(e);
    EXPECT_EQ(e.ui.right_window, WindowKind::Empty);
    EXPECT_EQ(e.ui.left_window, WindowKind::Empty);
    EXPECT_FALSE(e.ui.custom_logo_active);
}

// Each settings shot opens the page of the category its name promises: the post-effects shot showed
// the Window & Refresh page and the audio shot HDR & Calibration, by page numbers from before the
// window had eight pages.
TEST_F(PanelsStaging, SettingsShotsOpenThePagesTheirNamesPromise) {
    core_until(16);
    const std::pair<std::string_view, std::string_view> expected[] = {
        {"10_Twin_Inventory_And_SettingsDisplay.png", "Display Settings"},
        {"11_Twin_Character_And_SettingsQuality_SunShafts.png", "Performance & Quality"},
        {"12_SettingsPostFx_GoldenDusk_SunShafts.png", "Post-FX & Atmosphere"},
        {"13_SettingsSystem_AudioAndKeybindings.png", "Audio & Alerts"},
    };
    for (uint32_t i = 16; i < 20; ++i) {
        SCOPED_TRACE(kPanelsCoreFiles[i]);
        ASSERT_TRUE(stage_panels_core_shot(e, i));
        EXPECT_EQ(kPanelsCoreFiles[i], expected[i - 16].first);
        EXPECT_EQ(e.ui.right_window, WindowKind::Settings);
        const SettingsSectionInfo& page = settings_section_info(e.ui.settings_block.selected_section);
        EXPECT_EQ(kSettingsCategoryLabels[page.category], expected[i - 16].second) << page.name;
    }
}

TEST_F(PanelsStaging, AMissingOrUndecodableCrestLeavesTheGuildShotsWithoutALogo) {
    test::TempDir dir;
    struct Case {
        const char* name;
        bool packs;
        std::vector<uint8_t> bytes;
        bool installed;
    };
    auto crest = encode_png_rgba8(std::vector<uint8_t>(16 * 16 * 4, 200), 16, 16);
    ASSERT_TRUE(crest);
    const Case cases[] = {
        {"no packs", false, {}, false},
        {"no crest in the packs", true, {}, false},
        {"not an image", true, {'n', 'o', 't', ' ', 'p', 'n', 'g'}, false},
        {"a crest", true, *crest, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        e.assets.packs.reset();
        if (c.packs) {
            std::vector<test::PackFile> files{{"ui/panels/other.png", {1, 2, 3}}};
            if (!c.bytes.empty()) files.push_back({std::string(kPanelsLogoAsset), c.bytes});
            e.assets.packs = std::make_shared<PackSet>(test::pack_set_of(dir / std::to_string(n++), files));
        }
        e.ui.custom_logo_active = false;
        core_until(21);
        EXPECT_EQ(e.ui.custom_logo_active, c.installed);
        EXPECT_EQ(e.ui.custom_logo_file_name.empty(), !c.installed);
        ASSERT_TRUE(stage_panels_core_shot(e, 21));
        EXPECT_EQ(e.ui.custom_logo_active, c.installed) << "the roster shot keeps what the crest shot installed";
    }
}

TEST(PanelsPack, OnlyTheFirstTwoMonstersNearThePotionSellerGetStatuses) {
    std::vector<WorldEntity> list{
        panels_entity(1, 1, 183.0f + 6.5f, 128.0f),   // on the edge: outside
        panels_entity(2, 0, 183.0f, 128.0f),          // an NPC
        panels_entity(3, 1, 183.0f - 6.4f, 128.0f + 6.4f),
        panels_entity(4, 1, std::nanf(""), 128.0f),
        panels_entity(5, 1, 184.0f, 127.0f),
        panels_entity(6, 1, 183.5f, 128.5f),
    };
    list[5].effects = {{9, 1.0f}};
    mark_pack_statuses(list);
    EXPECT_TRUE(list[0].effects.empty());
    EXPECT_TRUE(list[1].effects.empty());
    ASSERT_EQ(list[2].effects.size(), 1u);
    EXPECT_EQ(list[2].effects[0].code, 57);
    EXPECT_FLOAT_EQ(list[2].effects[0].remaining, 4.0f);
    EXPECT_TRUE(list[3].effects.empty());
    ASSERT_EQ(list[4].effects.size(), 2u);
    EXPECT_EQ(list[4].effects[0].code, 55);
    EXPECT_FLOAT_EQ(list[4].effects[0].remaining, 8.0f);
    EXPECT_EQ(list[4].effects[1].code, 61);
    EXPECT_FLOAT_EQ(list[4].effects[1].remaining, 2.5f);
    ASSERT_EQ(list[5].effects.size(), 1u);  // a third keeps its own
    EXPECT_EQ(list[5].effects[0].code, 9);

    std::vector<WorldEntity> one{panels_entity(1, 1, 183.0f, 128.0f)};
    mark_pack_statuses(one);
    ASSERT_EQ(one[0].effects.size(), 1u);
    EXPECT_EQ(one[0].effects[0].code, 57);
}

TEST(PanelsNpc, NearestNpcKeepsTheEarlierOnATieAndSkipsMonsters) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        std::vector<WorldEntity> list;
        int32_t expected;  // 0: none
    };
    const Case cases[] = {
        {"empty", {}, 0},
        {"monsters only", {panels_entity(1, 1, 134.5f, 128.5f)}, 0},
        {"a monster nearer than the npc", {panels_entity(1, 1, 134.5f, 128.5f), panels_entity(2, 0, 140.0f, 128.5f)}, 2},
        {"tie keeps the earlier", {panels_entity(1, 0, 136.5f, 128.5f), panels_entity(2, 0, 132.5f, 128.5f)}, 1},
        {"strictly nearer wins", {panels_entity(1, 0, 137.0f, 128.5f), panels_entity(2, 0, 134.0f, 129.0f)}, 2},
        {"the height does not count", {panels_entity(1, 0, 135.0f, 128.5f), panels_entity(2, 0, 134.5f, 128.8f)}, 2},
        {"a NaN position never wins", {panels_entity(1, 0, std::nanf(""), 128.5f), panels_entity(2, 0, 150.0f, 128.5f)}, 2},
        {"an infinite one loses to any finite", {panels_entity(1, 0, inf, 128.5f), panels_entity(2, 0, 200.0f, 128.5f)}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto list = c.list;
        if (std::string_view(c.name) == "the height does not count") list[0].position.y = 0.0f, list[1].position.y = 99.0f;
        const WorldEntity* npc = find_nearest_npc(list);
        if (c.expected == 0) {
            EXPECT_EQ(npc, nullptr);
        } else {
            ASSERT_NE(npc, nullptr);
            EXPECT_EQ(npc->id, c.expected);
        }
    }
}

TEST_F(PanelsStaging, SkillAppendsTakeCatalogSkillsOnceAndAnEmptyBookLeavesTheQuickbarEmpty) {
    HeroSkillState& skills = e.world.hero.skills;
    stage_panels_skills_shot(e, 6);
    EXPECT_TRUE(skills.known_skills.empty());
    EXPECT_EQ(skills.quickbar, (std::array<uint16_t, kQuickbarSlots>{}));
    EXPECT_EQ(skills.active_skill, 0);
    EXPECT_TRUE(e.ui.skill_picker_open);
    EXPECT_EQ(e.ui.skill_picker_slot, 2u);

    for (uint16_t id : {105, 103, 404}) {
        OxSkillDef def;
        def.skillId = id;
        skills.catalog.skills.push_back(def);
    }
    skills_catalog_build_indexes(skills.catalog);
    skills.known_skills = {103};
    stage_panels_skills_shot(e, 6);
    stage_panels_skills_shot(e, 6);  // again: nothing doubles
    EXPECT_EQ(skills.known_skills, (std::vector<uint16_t>{103, 105}));
    EXPECT_EQ(skills.quickbar[0], 103);
    EXPECT_EQ(skills.quickbar[1], 105);
    EXPECT_EQ(skills.quickbar[2], 0);
    EXPECT_EQ(skills.active_skill, 103);
}

// The summon shot opens the picker of the hero's learned skills: the Summoner's skills of the
// catalog, not another class's, and the picker is not left with its CLEAR cell alone.
TEST_F(PanelsStaging, TheSummonShotsPickerListsTheSummonersSkills) {
    HeroSkillState& skills = e.world.hero.skills;
    const std::pair<uint16_t, const char*> defs[] = {{709, "Summoner"}, {710, "Summoner"}, {311, "DarkWizard"}};
    for (const auto& [id, cls] : defs) {
        OxSkillDef def;
        def.skillId = id;
        def.allowedClasses[cls] = 1;
        def.isItemSkill = id == 709;  // the summon of her book
        skills.catalog.skills.push_back(def);
    }
    skills_catalog_build_indexes(skills.catalog);
    stage_panels_skills_shot(e, 1);
    EXPECT_TRUE(e.ui.skill_picker_open);
    std::vector<uint16_t> known = skills.known_skills;
    std::sort(known.begin(), known.end());
    EXPECT_EQ(known, (std::vector<uint16_t>{709, 710}));
}

// The NPC hover shot's pointer rests on the NPC it hovers: the frame takes its hover from the
// pointer, so a pointer elsewhere left the NPC untinted and the talk cursor in the open.
TEST_F(PanelsStaging, TheNpcHoverShotPointsAtTheHoveredNpc) {
    e.world.entities.entities = {panels_entity(7, 1, 140.0f, 131.0f), panels_entity(9, 0, 136.0f, 129.5f)};
    helper_until(6);
    ASSERT_EQ(e.world.entities.hover_entity, std::optional<int32_t>(9));
    const ScreenProjection body =
        ws_camera_project(e.world.camera, glm::vec3(136.0f, kPanelsGround + 0.95f, 129.5f), {1920.0f, 1080.0f});
    ASSERT_TRUE(body.visible);
    EXPECT_LT(glm::distance(e.ui.cursor_pos, body.point), 1.0f) << e.ui.cursor_pos.x << ", " << e.ui.cursor_pos.y;
}

TEST_F(PanelsStaging, FloatingTextsOfTheVaultShotAreExactlyEightAndGoneFromTheHudShot) {
    stage_panels_skills_shot(e, 2);
    stage_panels_skills_shot(e, 3);
    EXPECT_EQ(e.ui.cursor_pos, glm::vec2(1792.0f, 408.0f));
    EXPECT_EQ(e.world.inventory.size(), 11u);
    EXPECT_EQ(e.world.vault_items.size(), 2u);
    stage_panels_skills_shot(e, 4);
    const auto& texts = e.world.entities.combat_texts;
    ASSERT_EQ(texts.size(), 8u);
    const glm::vec3 hero = e.world.hero.position;
    struct Row {
        int32_t amount;
        uint8_t kind;
        bool emphasis, from_effect;
        float dx;
    };
    const Row rows[] = {{428, 0, false, true, -1.35f}, {1284, 1, true, true, -0.55f}, {1840, 2, true, true, 0.45f},
                        {3420, 3, true, true, 1.38f},  {960, 4, true, true, 2.15f},   {0, 6, false, true, -1.85f},
                        {146, 7, false, false, 0.15f}, {18450, 0, false, false, 1.05f}};
    for (size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(texts[i].amount, rows[i].amount);
        EXPECT_EQ(texts[i].kind, rows[i].kind);
        EXPECT_EQ(texts[i].emphasis, rows[i].emphasis);
        EXPECT_EQ(texts[i].from_effect, rows[i].from_effect);
        EXPECT_FLOAT_EQ(texts[i].position.x, hero.x + rows[i].dx);
        EXPECT_EQ(texts[i].channel, i == 7 ? 1 : 0);
    }
    EXPECT_EQ(texts[5].text, "MISS");
    EXPECT_EQ(texts[7].text, "+18,450 EXP");
    EXPECT_FLOAT_EQ(texts[7].rise, 0.4f);
    EXPECT_FLOAT_EQ(texts[0].rise, 0.5f);
    stage_panels_skills_shot(e, 5);
    EXPECT_TRUE(e.world.entities.combat_texts.empty());
    EXPECT_EQ(e.world.inventory.size(), 3u);
    EXPECT_EQ(e.world.hero.skills.cooldowns.size(), 1u);
}

TEST_F(PanelsStaging, MonsterHoverWithEveryBodySunkLeavesHeroHoverAndCameraAsBefore) {
    e.world.entities.entities = {panels_entity(1, 1, 150.0f, 120.0f), panels_entity(2, 1, 151.0f, 121.0f), panels_entity(3, 0, 140.0f, 128.0f)};
    e.world.entities.entities[0].sink = 0.02f;
    e.world.entities.entities[1].sink = std::nanf("");
    helper_until(4);
    const glm::vec3 hero = e.world.hero.position;
    const auto hover = e.world.entities.hover_entity;
    const glm::vec3 look = e.world.camera.target;
    const float distance = e.world.camera.distance;
    stage_panels_helper_shot(e, 4);
    EXPECT_EQ(e.world.hero.position, hero);
    EXPECT_EQ(e.world.entities.hover_entity, hover);
    EXPECT_EQ(e.world.camera.target, look);
    EXPECT_EQ(e.world.camera.distance, distance);
    EXPECT_EQ(e.ui.helper_tab, 2);

    // A body just at the threshold still counts; the hero moves beside it and it is hovered.
    e.world.entities.entities[0].sink = 0.01f;
    e.world.hero.yaw = 0.7f;
    stage_panels_helper_shot(e, 4);
    EXPECT_FLOAT_EQ(e.world.hero.position.x, 150.0f - 1.6f);
    EXPECT_FLOAT_EQ(e.world.hero.position.z, 120.0f + 1.2f);
    EXPECT_FLOAT_EQ(e.world.hero.yaw, 0.7f);
    EXPECT_EQ(e.world.entities.hover_entity, 1);
    EXPECT_FLOAT_EQ(e.world.camera.target.y, kPanelsGround + 0.85f);
}

TEST_F(PanelsStaging, HelperShotsKeepTheSettingsAndRaiseTheRevisionOnEachWrite) {
    const uint64_t revision = e.world.inventory_version;
    helper_until(1);
    const HelperConfig& helper = e.world.local_player.helper_config;
    EXPECT_EQ(e.world.inventory_version, revision + 1);
    EXPECT_EQ(helper.skill_group, (std::array<uint16_t, 6>{1001, 1002, 1003, 1004, 1014, 909}));
    EXPECT_EQ((std::array{helper.skill_1, helper.skill_2, helper.skill_3, helper.skill_4}),
              (std::array<uint16_t, 4>{404, 405, 0, 0}));
    EXPECT_EQ(helper.option_11, 2);
    EXPECT_EQ(helper.value_12, 3);
    EXPECT_EQ(helper.wishlist, (std::vector<int32_t>{601, 2002, 2409}));
    EXPECT_EQ(e.ui.helper_config, helper);
    EXPECT_EQ(e.world.hero.skills.quickbar[0], 404);
    EXPECT_FALSE(e.world.local_player.helper_running);
    helper_until(2);
    EXPECT_TRUE(e.world.local_player.helper_running);
    EXPECT_FALSE(e.world.local_player.vip);
    EXPECT_EQ(e.world.inventory_version, revision + 3);  // the opening again, then 22B
}

OxWeaponDef panels_weapon(const char* code) {
    OxWeaponDef w;
    w.code = code;
    return w;
}

// A refused first weapon takes the second; with neither the previous weapon stays.
TEST_F(PanelsStaging, RefusedWeaponCodesFallBackToTheSecondThenKeepThePrevious) {
    struct Case {
        const char* name;
        std::vector<const char*> catalog;
        uint32_t shot;
        const char* expected;
    };
    const Case cases[] = {
        {"elf bow", {"Keeper", "SylphWindBow", "ArrowViperBow"}, 0, "SylphWindBow"},
        {"elf fallback", {"Keeper", "ArrowViperBow"}, 0, "ArrowViperBow"},
        {"elf neither", {"Keeper"}, 0, "Keeper"},
        {"staff", {"Keeper", "AngelicStaff", "LegendaryStaff"}, 6, "AngelicStaff"},
        {"staff fallback", {"Keeper", "LegendaryStaff"}, 6, "LegendaryStaff"},
        {"staff neither", {"Keeper"}, 6, "Keeper"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeroState& hero = e.world.hero;
        hero.weapons.clear();
        for (const char* code : c.catalog) hero.weapons.push_back(panels_weapon(code));
        hero.weapon_index = 0;
        stage_panels_helper_shot(e, c.shot);
        ASSERT_LT(hero.weapon_index, hero.weapons.size());
        EXPECT_EQ(hero.weapons[hero.weapon_index].code, c.expected);
    }
}

TEST_F(PanelsStaging, TabMapShotOpensTheMapAndSphinxShotStandsTheItemsOnAnOpenTile) {
    helper_until(7);
    EXPECT_EQ(e.world.inventory.size(), 7u);
    EXPECT_EQ(e.world.inventory[4].equip_slot, -1);  // 65535: not equippable
    EXPECT_EQ(e.world.inventory[4].count, 255);
    EXPECT_EQ(e.world.hero.part_levels, (std::array<uint8_t, kPartCount>{3, 3, 3, 3, 3}));
    EXPECT_EQ(e.world.hero.has_wings, 0);
    EXPECT_EQ(e.ui.cursor_pos, glm::vec2(620.0f, 520.0f));
    helper_until(8);
    EXPECT_EQ(e.world.hero.skills.active_buffs.size(), 8u);
    stage_panels_helper_shot(e, 9);
    EXPECT_TRUE(e.minimap.tab_open);
    EXPECT_FLOAT_EQ(e.minimap.tab_fade, 1.0f);
}

}  // namespace
}  // namespace zo
