// The QA suite's own staging rules (the TAB map route and the wounded pack) and a whole run on
// lavapipe with the world frame replaced by a clear: twelve files, their console lines in order,
// and the time-of-day lock handed back.
#include "render_engine/capture/showcase/qa_suite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "ox_formats/character_catalog.h"
#include "platform/gpu/gpu_test_support.h"
#include "render_engine/capture/headless_bootstrap.h"
#include "render_engine/capture/headless_test_support.h"
#include "render_engine/engine/engine_state.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr float kQaNaN = std::numeric_limits<float>::quiet_NaN();

HeroState qa_hero_at(float x, float y) {
    HeroState h;
    h.position = {x, 0.0f, y};
    return h;
}

TEST(QaRoute, StraightLineInStepsOfAtMostTwoTilesWithAtLeastOnePoint) {
    struct Case {
        const char* name;
        glm::vec2 hero;
        int32_t tx, ty;
        size_t points;
    };
    const Case cases[] = {
        {"on the target", {8.0f, 40.0f}, 8, 40, 1},
        {"half a tile away", {8.5f, 40.0f}, 8, 40, 1},
        {"across the map", {88.0f, 96.0f}, 8, 40, 49},  // ceil(0.5 * 97.65) = 49
        {"exactly four tiles", {0.0f, 0.0f}, 4, 0, 2},
        {"a hero not on the map", {kQaNaN, kQaNaN}, 8, 40, 1},
    };
    for (const Case& c : cases) {
        MinimapState m;
        m.route = {{1.0f, 1.0f}};
        qa_stage_route(m, qa_hero_at(c.hero.x, c.hero.y), c.tx, c.ty);
        ASSERT_EQ(m.route.size(), c.points) << c.name;
        EXPECT_EQ(m.marker.active, 1u) << c.name;
        EXPECT_EQ(m.marker.x, c.tx) << c.name;
        EXPECT_EQ(m.marker.y, c.ty) << c.name;
        if (std::isfinite(c.hero.x)) {
            EXPECT_EQ(m.route.back(), glm::vec2(c.tx, c.ty)) << c.name;
        }
    }
    // The first point is one step along the line, not the hero's own tile.
    MinimapState m;
    qa_stage_route(m, qa_hero_at(0.0f, 0.0f), 4, 0);
    EXPECT_EQ(m.route.front(), glm::vec2(2.0f, 0.0f));
}

TEST(QaRoute, AWalkPathReplacesTheLineAndItsRoundedEndBecomesTheTarget) {
    struct Case {
        const char* name;
        glm::vec2 last;
        int64_t x, y;
    };
    const Case cases[] = {
        {"rounded to nearest", {187.6f, 163.4f}, 188, 163},
        {"halves away from zero", {10.5f, 2.5f}, 11, 3},
        {"not a number", {kQaNaN, 5.0f}, 0, 5},
        {"far past the integers", {1e30f, -1e30f}, INT32_MAX, INT32_MIN},
    };
    for (const Case& c : cases) {
        MinimapState m;
        HeroState h = qa_hero_at(88.0f, 96.0f);
        h.path = {{90.0f, 97.0f}, {100.0f, 110.0f}, c.last};
        qa_stage_route(m, h, 188, 164);
        ASSERT_EQ(m.route.size(), 3u) << c.name;
        EXPECT_EQ(m.route[1], glm::vec2(100.0f, 110.0f)) << c.name;
        EXPECT_EQ(m.marker.active, 1u) << c.name;
        EXPECT_EQ(m.marker.x, c.x) << c.name;
        EXPECT_EQ(m.marker.y, c.y) << c.name;
    }
}

WorldEntity qa_monster(float x, float y, int32_t max_hp, uint8_t is_monster = 1) {
    WorldEntity e;
    e.is_monster = is_monster;
    e.position = {x, 0.0f, y};
    e.hp = max_hp;
    e.max_hp = max_hp;
    e.hp_shown = 1.0f;
    return e;
}

TEST(QaWoundPack, TheFirstTwoMonstersStrictlyWithinSixTilesOnBothAxesAreWounded) {
    std::vector<WorldEntity> list = {
        qa_monster(183.0f, 128.0f, 500, 0),       // an NPC in the middle: untouched
        qa_monster(189.0f, 128.0f, 500),          // exactly 6 along x: untouched
        qa_monster(183.0f, 122.0f, 500),          // exactly 6 along y: untouched
        qa_monster(kQaNaN, 128.0f, 500),          // nowhere: untouched
        qa_monster(187.9f, 123.1f, 333),          // first: 70 % of 333 is 233 (integer division)
        qa_monster(180.0f, 130.0f, 2000000000),   // second: 47 % without overflow
        qa_monster(183.0f, 128.0f, 500),          // a third: keeps its life
    };
    qa_wound_pack(list);
    for (size_t i : {0u, 1u, 2u, 3u, 6u}) {
        EXPECT_EQ(list[i].hp, list[i].max_hp) << i;
        EXPECT_EQ(list[i].hp_shown, 1.0f) << i;
    }
    EXPECT_EQ(list[4].hp, 233);
    EXPECT_EQ(list[4].hp_shown, 0.9f);
    EXPECT_EQ(list[5].hp, 940000000);
    EXPECT_EQ(list[5].hp_shown, 0.76f);
}

// The potion seller's shot stood the hero where another map has its moat: on the sample town's map
// that was a road among spiders, with neither the seller nor a lich in view. It now brings them to
// the shore it is given, the seller beside the hero and three liches just inland, two wounded.
TEST(QaPotionSeller, TheSellerAndThreeLichesStandByTheHeroOnTheShore) {
    auto engine = std::make_unique<EngineState>();
    EngineState& e = *engine;
    e.world.map.attributes.assign(256 * 256, 0);
    e.world.map.heights.assign(256 * 256, 1.0f);
    const auto named = [](WorldEntity en, const char* name) {
        en.display_name = name;
        return en;
    };
    e.world.entities.entities = {
        named(qa_monster(20.0f, 20.0f, 400), "Spider"),    named(qa_monster(30.0f, 200.0f, 280), "Lich"),
        named(qa_monster(31.0f, 201.0f, 280), "Lich"),     named(qa_monster(32.0f, 202.0f, 280), "Lich"),
        named(qa_monster(33.0f, 203.0f, 280), "Lich"),     named(qa_monster(127.0f, 86.0f, 500, 0), "Potion Girl Vov"),
    };
    ShoreChoice shore;
    shore.position = {148.0f, 155.0f};
    shore.yaw_deg = -180.0f;
    const glm::vec2 pack = qa_stage_potion_seller(e, shore);
    const std::vector<WorldEntity>& list = e.world.entities.entities;
    const glm::vec2 hero(e.world.hero.position.x, e.world.hero.position.z);
    const auto at = [](const WorldEntity& en) { return glm::vec2(en.position.x, en.position.z); };
    EXPECT_LT(glm::distance(hero, glm::vec2(148.0f, 155.0f)), 0.01f);
    EXPECT_LT(glm::distance(at(list[5]), hero), 2.5f) << "the seller beside the hero";
    for (size_t i : {1u, 2u, 3u}) EXPECT_LT(glm::distance(at(list[i]), hero), 6.5f) << "lich " << i;
    EXPECT_GT(glm::distance(at(list[4]), hero), 100.0f) << "a fourth lich stays where it was";
    EXPECT_EQ(at(list[0]), glm::vec2(20.0f, 20.0f));
    EXPECT_LT(glm::distance(pack, hero), 6.5f);
    EXPECT_EQ(list[1].hp, 196);
    EXPECT_EQ(list[2].hp, 131);
    EXPECT_EQ(list[3].hp, 280);
    const ScreenProjection seen = ws_camera_project(e.world.camera, list[5].position, {1920.0f, 1080.0f});
    EXPECT_TRUE(seen.visible);
}

struct QaSuiteLavapipe : gpu::test::VulkanFixture {
    test::ProgramDir dir{true};
};

// The gear the shots dress the hero in, by code alone: the fixture packs' catalog is empty.
void give_qa_gear(HeroState& hero, std::string_view missing = {}) {
    const auto code = [&](auto def, const char* c) {
        def.code = c;
        return def;
    };
    for (const char* c : {"BlackDragon", "DarkPhoenix", "Plate", "DragonKnight"})
        if (c != missing) hero.armor_sets.push_back(code(OxArmorSetDef{}, c));
    for (const char* c : {"DualKnightBlades", "DualBoneBlades", "DualLightingSwords"})
        if (c != missing) hero.weapons.push_back(code(OxWeaponDef{}, c));
    if (missing != "WingOfStorm") hero.wings.push_back(code(OxWingDef{}, "WingOfStorm"));
}

// A clear in place of the world frame, so that a whole run fits a unit test.
void clear_frame(EngineState&, gpu::CommandEncoder& encoder, const gpu::TextureView& view, float, bool) {
    gpu::RenderPassDescriptor desc;
    desc.label = "qa test clear";
    desc.color_attachments = {{view, {}, gpu::LoadOp::Clear, gpu::StoreOp::Store, {0.2, 0.4, 0.6, 1.0}}};
    gpu::RenderPass pass = gpu::begin_render_pass(encoder, desc);
    gpu::end_render_pass(pass);
}

// The world frame is replaced by a clear so that a whole run fits a unit test; the shots, the
// readback, the splash and the files are the script's own.
TEST_F(QaSuiteLavapipe, ARunWritesTwelveShotsWithTheirLinesInOrder) {
    auto booted = bootstrap_headless_engine(instance, test::request_for(dir.temp.path, 1920, 1080, true));
    ASSERT_TRUE(booted) << error_text(booted.error());
    std::unique_ptr<EngineState> engine = std::move(*booted);
    EngineState& e = *engine;
    give_qa_gear(e.world.hero);

    std::vector<std::string> lines;
    uint32_t renders = 0;
    size_t lines_at_first_render = 0;
    FrameCaptureHooks hooks;
    hooks.write_stdout = [&](std::string_view s) { lines.emplace_back(s); };
    hooks.render = [&](EngineState& st, gpu::CommandEncoder& encoder, const gpu::TextureView& view, float dt, bool b) {
        if (renders++ == 0) lines_at_first_render = lines.size();
        clear_frame(st, encoder, view, dt, b);
    };
    const std::filesystem::path out = dir.temp.path / "qa" / "nested";
    // Run twice into one folder: the second run replaces every file.
    for (int run = 0; run < 2; ++run) {
        e.ui.auth.on_account_screens = true;  // as the boot leaves it
        lines.clear();
        renders = 0;
        e.world.day_phase_override = 1;
        ASSERT_TRUE(capture_qa_with(e, out.string(), hooks)) << run;
    }

    ASSERT_EQ(lines.size(), 1u + 2u * 11u + 1u);
    EXPECT_EQ(lines[0], "Wygenerowano: QA_00_BootSplash_LoadingScreen.png\n");
    EXPECT_EQ(lines_at_first_render, 1u) << "the splash is captured without a world frame";
    EXPECT_EQ(renders, 11u * 8u);
    const std::vector<std::string> names = {
        "QA_01_Town_Bridge_Nameplates_Astrolabe.png",     "QA_02_TabMap_AutoNavigation_Active.png",
        "QA_03_TabMap_Portals_And_CameraAngle.png",       "QA_04_PotionVov_Moat_And_LichPackHP.png",
        "QA_05_PK_Outlaw_Blood_Dripping_Closeup.png",     "QA_06_Excellent_Lore_Closeup.png",
        "QA_07_Ancient_Plus15_Lore_Closeup.png",          "QA_08_Standard_Plus15_Gold_Closeup.png",
        "QA_09_Excellent_Plus0_DualColor_Closeup.png",    "QA_10_Ancient_Plus0_Helix_Closeup.png",
    };
    size_t at = 1;
    for (const std::string& name : names) {
        EXPECT_EQ(lines[at], "  [SHOWCASE] Zapisano kadr 1080p -> " + (out / name).string() + "\n");
        EXPECT_EQ(lines[at + 1], "Wygenerowano: " + name + "\n");
        at += 2;
    }
    // The fixture map has no water: the search falls back to its default spot, and says so first.
    EXPECT_EQ(lines[at].rfind("QA_11 wybrany brzeg rzeki: (172.50, 113.50), wy=", 0), 0u) << lines[at];
    EXPECT_NE(lines[at].find(", cam_yaw=-55.0 deg, score=-1000000000.0\n"), std::string::npos) << lines[at];
    EXPECT_EQ(lines[at + 2], "Wygenerowano: QA_11_Wing_And_Plus15_Water_Grass_Reflection.png\n");

    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(out)) {
        ++files;
        EXPECT_EQ(entry.path().extension(), ".png");
        EXPECT_GT(entry.file_size(), 0u);
    }
    EXPECT_EQ(files, 12u);
    EXPECT_EQ(e.world.day_phase_override, kDayPhaseFollowClock);
    EXPECT_FALSE(e.ui.auth.on_account_screens) << "the login form would cover every shot";
    EXPECT_EQ(e.world.hero.position.x, 172.5f);
    EXPECT_EQ(e.world.hero.gear_level, 15u);
    release_engine_state_gpu(e);
    engine.reset();
}

// A shot names the gear it shows: with "DarkPhoenix" missing from the catalog the hero kept the
// Black Dragon set of QA_06, and QA_07 and QA_10 showed it under the Dark Phoenix's names. The run
// now ends at QA_07 with the shot and the code named, and writes nothing after it.
TEST_F(QaSuiteLavapipe, AShotWhoseArmourTheCatalogLacksEndsTheRunNamingBoth) {
    auto booted = bootstrap_headless_engine(instance, test::request_for(dir.temp.path, 1920, 1080, true));
    ASSERT_TRUE(booted) << error_text(booted.error());
    std::unique_ptr<EngineState> engine = std::move(*booted);
    EngineState& e = *engine;
    give_qa_gear(e.world.hero, "DarkPhoenix");
    std::vector<std::string> lines;
    FrameCaptureHooks hooks;
    hooks.write_stdout = [&](std::string_view s) { lines.emplace_back(s); };
    hooks.render = clear_frame;
    const std::filesystem::path out = dir.temp.path / "qa";
    const Status st = capture_qa_with(e, out.string(), hooks);
    ASSERT_FALSE(st);
    EXPECT_EQ(error_text(st.error()),
              "Capture QA_07_Ancient_Plus15_Lore_Closeup.png: the character catalog has no armour set \"DarkPhoenix\"");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Wygenerowano: QA_06_Excellent_Lore_Closeup.png\n");
    EXPECT_FALSE(std::filesystem::exists(out / "QA_07_Ancient_Plus15_Lore_Closeup.png"));
    release_engine_state_gpu(e);
    engine.reset();
}

// Nothing is drawn before the folder fails: the null device's boot serves, a small part of a
// software device's under the address checker.
TEST(QaSuite, AnOutputFolderThatCannotBeMadeFailsBeforeAnyShot) {
    test::ProgramDir dir{true};
    auto booted = bootstrap_headless_engine(gpu::test::null_test_instance(gpu::test::null_test_adapter()),
                                            test::request_for(dir.temp.path, 1920, 1080, true));
    ASSERT_TRUE(booted) << error_text(booted.error());
    std::unique_ptr<EngineState> engine = std::move(*booted);
    const std::filesystem::path blocker = dir.temp.path / "a_file";
    {
        std::FILE* f = std::fopen(blocker.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    std::vector<std::string> lines;
    FrameCaptureHooks hooks;
    hooks.write_stdout = [&](std::string_view s) { lines.emplace_back(s); };
    EXPECT_FALSE(capture_qa_with(*engine, (blocker / "qa").string(), hooks));
    EXPECT_TRUE(lines.empty());
    release_engine_state_gpu(*engine);
    engine.reset();
}

}  // namespace
}  // namespace zo
