// The elf showcase series without a GPU: the files and folders each series writes and when, what a
// failure leaves (earlier files, the showcase light), the frozen effect records, the companion
// summons, the cast and aura shots, the stacked buffs, the HUD shots and the catalog fallbacks.
#include <gtest/gtest.h>

#include "render_engine/capture/showcase/class_showcase_fixture.h"
#include "render_engine/capture/showcase/elf_showcases.h"
#include "world_sim/hero/skill_book.h"

namespace zo {
namespace {

using ElfShowcase = test::ClassShowcaseFixture;

std::vector<uint16_t> buff_ids(const HeroState& hero) {
    std::vector<uint16_t> ids;
    for (const ActiveBuff& b : hero.skills.active_buffs) ids.push_back(b.buff_id);
    return ids;
}

WorldEntity monster(int32_t id) {
    WorldEntity m;
    m.id = id;
    m.is_monster = 1;
    m.hp = m.max_hp = 100;
    return m;
}

// Leftovers of an earlier shot that no shot may show.
void dirty(EngineState& e) {
    HeroState& hero = e.world.hero;
    hero.skill_fx.push_back(ActiveSkillFx{});
    hero.hit_sparks.push_back(HitSpark{{1, 0, 0}, 0.1f, 1.0f});
    ws_apply_buff(hero.skills, 2, 50.0f);
    hero.summon = SummonedCreature{};
    e.world.entities.entities.push_back(monster(77));
}

TEST_F(ElfShowcase, CombatWritesElevenThenTwentyThenEightEachFolderMadeJustBeforeItsSeries) {
    const auto bows = dir / "multishot_all_weapons";
    const auto summons = dir / "summons";
    std::vector<std::pair<bool, bool>> folders_seen;
    on_write = [&](size_t, const std::string&) {
        folders_seen.emplace_back(std::filesystem::is_directory(bows), std::filesystem::is_directory(summons));
    };
    e.frame_setup.capture_studio = true;
    ASSERT_TRUE(run_elf_combat_shots(e, dir.path, writer()));

    ASSERT_EQ(written.size(), 39u);
    for (size_t i = 0; i < 39; ++i) {
        const std::filesystem::path p(written[i]);
        const auto expected_dir = i < 11 ? dir.path : i < 31 ? bows : summons;
        EXPECT_EQ(p.parent_path(), expected_dir) << i;
        EXPECT_EQ(folders_seen[i], std::make_pair(i >= 11, i >= 31)) << "shot " << i + 1;
    }
    EXPECT_EQ(std::filesystem::path(written[0]).filename(), "01a_Penetration_Normal.png");
    EXPECT_EQ(std::filesystem::path(written[30]).filename(), "20_InfinityArrow_Valkyrie_White.png");
    EXPECT_EQ(std::filesystem::path(written[38]).filename(), "08_909_MASTER_Summon_Voduriz.png");
    EXPECT_FALSE(e.frame_setup.capture_studio) << "success clears the showcase light";
}

// A failed shot or folder ends the series with its error; the files written stay and the light
// stays on.
TEST_F(ElfShowcase, CombatFailureKeepsEarlierFilesAndTheLight) {
    struct Case {
        size_t fail_at;
        bool block_summons;
        size_t writes;
    };
    for (const Case c : {Case{1, false, 1}, Case{12, false, 12}, Case{39, false, 39}, Case{0, true, 31}}) {
        SCOPED_TRACE(testing::Message() << "fail at " << c.fail_at << " block " << c.block_summons);
        test::TempDir out;
        written.clear();
        fail_at = c.fail_at;
        if (c.block_summons) std::ofstream(out / "summons") << "a file";
        const Status s = run_elf_combat_shots(e, out.path, writer());
        ASSERT_FALSE(s);
        if (!c.block_summons) {
            EXPECT_EQ(error_text(s.error()), "disk full");
        }
        EXPECT_EQ(written.size(), c.writes);
        EXPECT_TRUE(e.frame_setup.capture_studio);
        size_t kept = 0;
        for (const auto& p : written) kept += std::filesystem::is_regular_file(p);
        EXPECT_EQ(kept, c.fail_at ? c.writes - 1 : c.writes);
        EXPECT_EQ(std::filesystem::exists(out / "multishot_all_weapons"), c.writes > 11);
    }
}

TEST_F(ElfShowcase, IceArrowFlightAndImpactDifferOnlyInTimeAndDistance) {
    stage_elf_skill_shot(e, 3);
    ASSERT_EQ(e.world.hero.skill_fx.size(), 1u);
    const ActiveSkillFx flight = e.world.hero.skill_fx[0];
    const CameraState flight_camera = e.world.camera;
    dirty(e);
    stage_elf_skill_shot(e, 4);
    ASSERT_EQ(e.world.hero.skill_fx.size(), 1u);
    const ActiveSkillFx impact = e.world.hero.skill_fx[0];
    const glm::vec3 hero = e.world.hero.position;

    EXPECT_FLOAT_EQ(flight.elapsed, 0.22f);
    EXPECT_FLOAT_EQ(impact.elapsed, 0.56f);
    EXPECT_FLOAT_EQ(flight.duration, 0.9f);
    // Ahead along (sin 1.18, cos 1.18), on the rising ground there.
    for (const auto& [fx, d] : {std::pair{flight, 7.8f}, std::pair{impact, 7.2f}}) {
        const float x = 186.5f + d * 0.92460597f, z = 128.0f + d * 0.38092488f;
        EXPECT_NEAR(fx.target.x, x, 1e-4f);
        EXPECT_NEAR(fx.target.z, z, 1e-4f);
        EXPECT_NEAR(fx.target.y, ground(x, z), 1e-4f);
        EXPECT_GT(fx.target.y, hero.y);
    }
    ActiveSkillFx same = impact;
    same.elapsed = flight.elapsed;
    same.target = flight.target;
    EXPECT_EQ(same.code_name, flight.code_name);
    EXPECT_EQ(same.delivery_kind, "SingleProjectile");
    EXPECT_EQ(same.element, flight.element);
    EXPECT_EQ(same.weapon_code, flight.weapon_code);
    EXPECT_EQ(same.tint, flight.tint);
    EXPECT_EQ(same.skill_id, 403);
    EXPECT_EQ(same.count, flight.count);
    EXPECT_EQ(same.radius, flight.radius);
    EXPECT_EQ(same.origin, hero);
    EXPECT_FLOAT_EQ(same.yaw, 1.18f);
    EXPECT_TRUE(same.extra_points.empty());
    EXPECT_FALSE(same.projectile_mesh_path || same.impact_mesh_path || same.vfx_texture_path);

    // The impact is framed on its target, the flight from beside the hero.
    const CameraState& c = e.world.camera;
    EXPECT_NE(c.target, flight_camera.target);
    EXPECT_NEAR(c.target.x, impact.target.x, 1e-5f);
    EXPECT_NEAR(c.target.y, impact.target.y + 0.72f, 1e-5f);
    EXPECT_FLOAT_EQ(c.distance, 6.2f);
    EXPECT_FLOAT_EQ(flight_camera.distance, 9.2f);
    EXPECT_FLOAT_EQ(c.yaw, -24.0f);
    EXPECT_FLOAT_EQ(flight_camera.yaw, -14.0f);
    EXPECT_NEAR(flight_camera.target.x, hero.x + 2.4039755f, 1e-5f);
}

// Every shot starts from the loadout: nothing of an earlier shot, the elf at the spot, the light
// on, no monsters, and the camera at rest on its values.
TEST_F(ElfShowcase, EveryShotStartsFromTheLoadout) {
    using Stage = void (*)(EngineState&, uint32_t);
    struct Series {
        Stage stage;
        uint32_t count;
        float facing;
    };
    for (const Series s : {Series{stage_elf_skill_shot, 11, 1.18f}, Series{stage_elf_bow_shot, 20, 1.18f},
                           Series{stage_elf_summon_shot, 8, 1.18f}, Series{stage_elf_all_buffs_shot, 16, 2.55f}}) {
        for (uint32_t shot = 1; shot <= s.count; ++shot) {
            SCOPED_TRACE(testing::Message() << "shot " << shot << " of " << s.count);
            dirty(e);
            e.world_ready = true;
            e.frame_setup.capture_studio = false;
            e.ui.auth.on_account_screens = true;
            s.stage(e, shot);
            const HeroState& hero = e.world.hero;
            EXPECT_TRUE(e.world.entities.entities.empty());
            EXPECT_LE(hero.skill_fx.size(), 1u);
            for (const ActiveSkillFx& fx : hero.skill_fx) EXPECT_NE(fx.code_name, "");
            for (const ActiveBuff& b : hero.skills.active_buffs) EXPECT_NE(b.remaining, 50.0f) << b.buff_id;
            for (const HitSpark& h : hero.hit_sparks) EXPECT_NE(h.direction, glm::vec3(1, 0, 0));
            EXPECT_EQ(hero.summon.has_value(), s.count == 8);
            if (hero.summon) {
                EXPECT_NE(hero.summon->name, "");
            }
            EXPECT_FALSE(e.world_ready);
            EXPECT_TRUE(e.frame_setup.capture_studio);
            EXPECT_FALSE(e.ui.auth.on_account_screens);
            EXPECT_EQ(e.world.day_phase, 1);
            EXPECT_EQ(e.world.day_phase_override, 1);
            EXPECT_FLOAT_EQ(e.world.world_clock, 14.5f);
            EXPECT_EQ(hero.level, 400);
            EXPECT_EQ(hero.gear_level, 5u);
            EXPECT_EQ(hero.has_offhand, 0);
            EXPECT_FLOAT_EQ(hero.position.x, 186.5f);
            EXPECT_FLOAT_EQ(hero.position.z, 128.0f);
            EXPECT_FLOAT_EQ(hero.position.y, ground(186.5f, 128.0f));
            EXPECT_FLOAT_EQ(hero.yaw, s.facing);
            const CameraState& c = e.world.camera;
            EXPECT_EQ(c.target, c.desired_target);
            EXPECT_EQ(c.distance, c.target_distance);
            EXPECT_EQ(c.pitch, c.target_pitch);
            EXPECT_EQ(c.yaw, c.target_yaw);
        }
    }
    // The all-buffs loadout stands with its stored rotation.
    stage_elf_all_buffs_shot(e, 1);
    EXPECT_EQ(e.world.hero.rotation, kElfSupportRotation);
}

TEST_F(ElfShowcase, BowSeriesDrawsFiveWhiteArrowsWithEachWeaponAndTheLastWithInfinityArrow) {
    test::ClassShowcaseFixture::add_codes(e.world.hero.weapons, {"SylphWindBow", "ShortBow", "Arquebus"});
    for (uint32_t row = 1; row <= kElfBowShotCount; ++row) {
        SCOPED_TRACE(row);
        stage_elf_bow_shot(e, row);
        const HeroState& hero = e.world.hero;
        ASSERT_EQ(hero.skill_fx.size(), 1u);
        const ActiveSkillFx& fx = hero.skill_fx[0];
        EXPECT_EQ(fx.weapon_code, kElfBowShots[row - 1].weapon);
        EXPECT_EQ(fx.code_name, "MultiShot");
        EXPECT_EQ(fx.count, 5);
        EXPECT_EQ(fx.tint, glm::vec3(1.0f));
        EXPECT_EQ(buff_ids(hero), row == 20 ? std::vector<uint16_t>{6} : std::vector<uint16_t>{});
        // A weapon the catalog has is held; the others leave the loadout's bow.
        const std::string_view held = hero.weapons[hero.weapon_index].code;
        const bool known = fx.weapon_code == "ShortBow" || fx.weapon_code == "Arquebus";
        EXPECT_EQ(held, known ? fx.weapon_code : "SylphWindBow");
    }
    EXPECT_EQ(kElfBowShots[19].weapon, "ShortBow");
    EXPECT_TRUE(kElfBowShots[19].infinity_arrow);
}

TEST_F(ElfShowcase, SummonRowSixStandsRiriAheadOfTheElfWithItsCastRecord) {
    // An earlier summon is replaced, not kept.
    stage_elf_summon_shot(e, 1);
    stage_elf_summon_shot(e, 6);
    const HeroState& hero = e.world.hero;
    ASSERT_TRUE(hero.summon);
    const SummonedCreature& s = *hero.summon;
    EXPECT_EQ(s.name, "Riri");
    EXPECT_EQ(s.display_name, "Riri");
    EXPECT_EQ(s.mesh_path, "skills/summons/Riri/Riri.oxmesh");
    EXPECT_EQ(s.skill_id, 906);
    EXPECT_FLOAT_EQ(s.position.x, hero.position.x + 2.3577452f);
    EXPECT_FLOAT_EQ(s.position.z, hero.position.z + 0.9713584f);
    EXPECT_FLOAT_EQ(s.position.y, ground(s.position.x, s.position.z));
    EXPECT_EQ(s.hp, 5000u);
    EXPECT_EQ(s.max_hp, 5000u);
    EXPECT_FLOAT_EQ(s.age, 0.36f);  // under 1.35 s: the fresh-summon glow shows
    EXPECT_FLOAT_EQ(s.facing, 1.54f);
    EXPECT_FLOAT_EQ(s.anim_time, 0.12f);
    EXPECT_EQ(s.path_goal_cell, glm::ivec2(-1, -1));
    EXPECT_TRUE(s.path.empty());
    EXPECT_FALSE(s.remembered_target);
    EXPECT_EQ(s.state, kSummonIdle);
    EXPECT_EQ(s.tint, glm::vec3(0.12f, 0.98f, 0.52f));

    ASSERT_EQ(hero.skill_fx.size(), 1u);
    const ActiveSkillFx& fx = hero.skill_fx[0];
    EXPECT_EQ(fx.code_name, "SummonVoro");
    EXPECT_EQ(fx.delivery_kind, "CompanionSummon");
    EXPECT_EQ(fx.element, "Nature");
    EXPECT_FLOAT_EQ(fx.elapsed, 0.34f);
    EXPECT_FLOAT_EQ(fx.duration, 1.25f);
    EXPECT_EQ(fx.skill_id, 906);
    EXPECT_NEAR(fx.target.x, s.position.x, 1e-4f);
    // Framed between the elf and the summon.
    const glm::vec3 look = hero.position * 0.46f + s.position * 0.54f + glm::vec3(0.0f, 1.06f, 0.0f);
    EXPECT_NEAR(e.world.camera.target.x, look.x, 1e-4f);
    EXPECT_NEAR(e.world.camera.target.y, look.y, 1e-4f);
    EXPECT_FLOAT_EQ(e.world.camera.distance, 7.6f);
}

TEST_F(ElfShowcase, MissingCodesFallBackOrKeepTheSlot) {
    HeroState& hero = e.world.hero;
    test::ClassShowcaseFixture::add_codes(hero.armor_sets, {"Guardian", "Volcano"});
    test::ClassShowcaseFixture::add_codes(hero.weapons, {"Bow0", "Daybreak"});
    test::ClassShowcaseFixture::add_codes(hero.wings, {"Wing0", "WingsOfSpirits"});
    hero.weapon_index = 0;
    stage_elf_skill_shot(e, 1);
    EXPECT_EQ(hero.armor_sets[hero.armor_set_index].code, "Guardian") << "SylphidRay is missing";
    EXPECT_EQ(hero.weapon_index, 0u) << "a missing bow keeps the weapon";
    stage_elf_all_buffs_shot(e, 10);
    EXPECT_EQ(hero.wings[hero.wing_index].code, "WingsOfSpirits") << "WingOfIllusion is missing";
    EXPECT_EQ(hero.has_wings, 1);
    stage_elf_buffs_shot(e, 3);
    EXPECT_EQ(hero.weapons[hero.weapon_index].code, "Daybreak") << "ExplosionBlade is missing";
    EXPECT_EQ(hero.armor_sets[hero.armor_set_index].code, "Volcano");
}

// Each CAST shot holds its record and no buff, each AURA shot the reverse.
TEST_F(ElfShowcase, AllBuffsCastShotsHoldTheRecordAndAuraShotsTheBuff) {
    for (uint32_t shot = 1; shot <= kElfAllBuffsShotCount; ++shot) {
        const std::string_view file = kElfAllBuffsFiles[shot - 1];
        const bool cast = file.find("_CAST") != std::string_view::npos;
        const bool aura = file.find("_AURA") != std::string_view::npos;
        if (!cast && !aura) continue;
        SCOPED_TRACE(file);
        dirty(e);
        stage_elf_all_buffs_shot(e, shot);
        const HeroState& hero = e.world.hero;
        EXPECT_EQ(hero.skill_fx.size(), cast ? 1u : 0u);
        EXPECT_EQ(hero.skills.active_buffs.size(), aura ? 1u : 0u);
        if (!cast) continue;
        const ActiveSkillFx& fx = hero.skill_fx[0];
        EXPECT_EQ(fx.origin, hero.position);
        EXPECT_EQ(fx.target, hero.position);
        EXPECT_FLOAT_EQ(fx.yaw, 2.55f);
        EXPECT_EQ(fx.count, 1);
        EXPECT_EQ(fx.weapon_code, "SylphWindBow");
    }
}

TEST_F(ElfShowcase, AllBuffsShieldHitAndStackedBuffs) {
    stage_elf_all_buffs_shot(e, 8);
    const HeroState& hero = e.world.hero;
    const std::vector<uint16_t> shield = buff_ids(hero);
    const CameraState shield_camera = e.world.camera;
    EXPECT_TRUE(hero.hit_sparks.empty());
    stage_elf_all_buffs_shot(e, 9);
    EXPECT_EQ(buff_ids(hero), shield);
    EXPECT_EQ(e.world.camera.target, shield_camera.target);
    EXPECT_EQ(e.world.camera.distance, shield_camera.distance);
    ASSERT_EQ(hero.hit_sparks.size(), 1u);
    EXPECT_EQ(hero.hit_sparks[0].direction, glm::vec3(0.84270096f, 0.2407717f, 0.4815434f));
    EXPECT_FLOAT_EQ(hero.hit_sparks[0].age, 0.14f);
    EXPECT_FLOAT_EQ(hero.hit_sparks[0].strength, 1.18f);

    stage_elf_all_buffs_shot(e, 16);
    EXPECT_EQ(buff_ids(hero), (std::vector<uint16_t>{3, 2, 1, 6, 7, 132}));
    for (const ActiveBuff& b : hero.skills.active_buffs) EXPECT_GT(b.remaining, 0.0f) << b.buff_id;
    EXPECT_TRUE(hero.skill_fx.empty());
}

// The heals are framed from far and high enough for the whole ring.
TEST_F(ElfShowcase, HealShotsUseTheWidestFraming) {
    struct Heal {
        uint32_t shot;
        uint16_t skill;
        float radius, distance, pitch;
    };
    for (const Heal h : {Heal{13, 401, 5.0f, 19.2f, 46.0f}, Heal{14, 407, 5.0f, 16.5f, 45.0f},
                         Heal{15, 408, 7.0f, 19.2f, 46.0f}}) {
        stage_elf_all_buffs_shot(e, h.shot);
        ASSERT_EQ(e.world.hero.skill_fx.size(), 1u);
        EXPECT_EQ(e.world.hero.skill_fx[0].skill_id, h.skill);
        EXPECT_FLOAT_EQ(e.world.hero.skill_fx[0].radius, h.radius);
        EXPECT_FLOAT_EQ(e.world.camera.distance, h.distance);
        EXPECT_FLOAT_EQ(e.world.camera.pitch, h.pitch);
    }
}

TEST_F(ElfShowcase, AllBuffsWritesSixteenFilesAndAFailureKeepsTheLight) {
    ASSERT_TRUE(run_elf_all_buffs_shots(e, dir.path, writer()));
    ASSERT_EQ(written.size(), 16u);
    EXPECT_EQ(std::filesystem::path(written[15]), dir / "09_AllElfBuffs_Stacked.png");
    EXPECT_FALSE(e.frame_setup.capture_studio);

    written.clear();
    fail_at = 9;
    const Status s = run_elf_all_buffs_shots(e, dir.path, writer());
    ASSERT_FALSE(s);
    EXPECT_EQ(written.size(), 9u);
    EXPECT_TRUE(e.frame_setup.capture_studio);
}

// Elf buffs keeps the map's light and its monsters in all nine shots.
TEST_F(ElfShowcase, ElfBuffsNeverLightsTheShowcaseAndKeepsTheMonsters) {
    e.world.entities.entities = {monster(5), monster(6)};
    std::vector<bool> lit;
    std::vector<size_t> monsters;
    on_write = [&](size_t, const std::string&) {
        lit.push_back(e.frame_setup.capture_studio);
        monsters.push_back(e.world.entities.entities.size());
    };
    ASSERT_TRUE(run_elf_buffs_shots(e, dir.path, writer()));
    ASSERT_EQ(written.size(), 9u);
    for (size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(std::filesystem::path(written[i]), dir / kElfBuffsFiles[i]);
        EXPECT_FALSE(lit[i]) << i;
        EXPECT_EQ(monsters[i], 2u) << i;
    }
}

TEST_F(ElfShowcase, ElfBuffsLoadouts) {
    HeroState& hero = e.world.hero;
    test::ClassShowcaseFixture::add_codes(hero.offhands, {"DragonShield"});
    struct Row {
        uint32_t shot;
        uint8_t offhand;
        uint32_t gear;
        float facing, clock;
        uint16_t buff;
    };
    for (const Row r : {Row{1, 0, 7, 2.55f, 14.2f, 3}, Row{2, 1, 9, 2.45f, 14.6f, 1}, Row{3, 0, 9, 2.55f, 14.9f, 1},
                        Row{6, 0, 7, 2.55f, 14.2f, 6}}) {
        SCOPED_TRACE(r.shot);
        stage_elf_buffs_shot(e, r.shot);
        EXPECT_EQ(hero.has_offhand, r.offhand);
        EXPECT_EQ(hero.gear_level, r.gear);
        EXPECT_FLOAT_EQ(hero.yaw, r.facing);
        EXPECT_FLOAT_EQ(e.world.world_clock, r.clock);
        EXPECT_EQ(buff_ids(hero), std::vector<uint16_t>{r.buff});
        EXPECT_FALSE(e.world_ready);
    }
    stage_elf_buffs_shot(e, 2);
    EXPECT_EQ(hero.rotation, glm::vec4(0.0f, 0.94080585f, 0.0f, 0.33894596f));

    // The heal is frozen at the hero, facing her way.
    stage_elf_buffs_shot(e, 5);
    ASSERT_EQ(hero.skill_fx.size(), 1u);
    EXPECT_EQ(hero.skill_fx[0].code_name, "Heal");
    EXPECT_FLOAT_EQ(hero.skill_fx[0].elapsed, 0.72f);
    EXPECT_EQ(hero.skill_fx[0].target, hero.position);
    EXPECT_TRUE(hero.skills.active_buffs.empty());
}

// Shot 9 only turns the chat idle and moves the battle pass back to tier 4.
TEST_F(ElfShowcase, ElfBuffsHudShotNineChangesOnlyTheHud) {
    BattlePassState& pass = e.world.battle_pass;
    for (uint16_t tier = 1; tier <= 6; ++tier) {
        BattlePassTier t;
        t.tier_number = tier;
        pass.tiers.push_back(t);
    }
    e.ui.chat_view.frame_pinned = true;
    e.ui.left_window = WindowKind::Inventory;
    stage_elf_buffs_shot(e, 8);
    EXPECT_TRUE(e.world_ready);
    EXPECT_EQ(e.ui.left_window, WindowKind::Empty);
    EXPECT_EQ(e.ui.cursor_pos, glm::vec2(60.0f, 60.0f));
    EXPECT_TRUE(e.ui.chat_view.input_open);
    EXPECT_EQ(e.ui.chat_view.visible_lines, 10u);
    EXPECT_EQ(pass.current_tier, 8);
    for (const BattlePassTier& t : pass.tiers) EXPECT_TRUE(t.free_claimed && t.vip_claimed);
    const HeroState hero = e.world.hero;
    const CameraState camera = e.world.camera;

    stage_elf_buffs_shot(e, 9);
    EXPECT_EQ(e.world.hero.position, hero.position);
    EXPECT_EQ(e.world.hero.skill_fx.size(), hero.skill_fx.size());
    EXPECT_EQ(e.world.camera.target, camera.target);
    EXPECT_EQ(e.world.camera.distance, camera.distance);
    EXPECT_TRUE(e.world_ready);
    EXPECT_FALSE(e.ui.chat_view.input_open);
    EXPECT_FALSE(e.ui.chat_view.frame_pinned);
    EXPECT_TRUE(e.ui.chat_view.log_visible);
    EXPECT_EQ(e.ui.chat_view.fade, 0.0f);
    EXPECT_EQ(e.ui.chat_view.visible_lines, 10u);
    EXPECT_EQ(pass.current_tier, 4);
    EXPECT_EQ(pass.tier_xp, 560u);
    EXPECT_EQ(pass.tier_xp_needed, 700u);
    for (const BattlePassTier& t : pass.tiers) {
        EXPECT_EQ(t.free_claimed, t.tier_number < 3) << t.tier_number;
        EXPECT_TRUE(t.vip_claimed) << t.tier_number;
    }
}

}  // namespace
}  // namespace zo
