#include "world_sim/world_state.h"

#include <gtest/gtest.h>

#include <vector>

#include "net_protocol/wire/wire_samples.h"
#include "world_sim/support/synthetic_map.h"
#include "world_sim/support/world_fixtures.h"

namespace zo {
namespace {

std::vector<EntitySpawn> population(uint32_t count) {
    std::vector<EntitySpawn> spawns;
    for (uint32_t i = 0; i < count; ++i) spawns.push_back(test::sample_spawn(i));
    return spawns;
}

WorldState offline_world(const OxMap& map, uint32_t spawns = 5) {
    return ws_world_state_new(map, OxCharacterCatalog{}, OxSkillsCatalog{}, test::make_offline_client(),
                              population(spawns));
}

TEST(WorldStateNew, OfflineWorldShowsTheDefaultCharacterAndItsPopulation) {
    const OxMap map = test::flat_map(2.5f, "Varneth");
    WorldState w = offline_world(map);

    const PlayerRecord& me = w.local_player;
    EXPECT_EQ(me.class_name, "DarkKnight");
    EXPECT_EQ(me.class_code, 1);
    EXPECT_EQ(me.level, 1);
    EXPECT_EQ(me.hp, 110);
    EXPECT_EQ(me.max_hp, 110);
    EXPECT_EQ(me.mp, 20);
    EXPECT_EQ(me.max_mp, 20);
    EXPECT_EQ((std::array{me.strength, me.agility, me.vitality, me.energy}), (std::array{28, 20, 25, 10}));
    EXPECT_EQ(me.exp_next_level, 1200);
    EXPECT_EQ(me.auto_stat_split, (std::array<uint8_t, 5>{45, 30, 15, 10, 0}));
    EXPECT_EQ(me.grand_reset_zen_cost, 1'000'000'000);
    EXPECT_EQ(me.aux_text_2, "Standard");
    EXPECT_EQ(me.helper_config, HelperConfig{});
    EXPECT_EQ(w.next_chat_seq, 1u);
    EXPECT_EQ(w.entity_rng, 0xDEADBEEFu);
    EXPECT_EQ(w.display_mode, 1);
    EXPECT_EQ(w.lighting_hour, 255);
    EXPECT_EQ(w.map.map_name, "Varneth");
    EXPECT_EQ(w.map.heights, map.heights) << "a copy of the boot map";

    ASSERT_EQ(w.entities.entities.size(), 5u) << "the offline population on the first frame";
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(w.entities.entities[i].id, static_cast<int32_t>(i + 1));
    EXPECT_EQ(w.offline_spawns.size(), 5u);
    EXPECT_GE(w.entities.entities.capacity(), 256u);

    EXPECT_FLOAT_EQ(w.hero.position.y, 2.5f) << "the hero stands on the ground";
}

TEST(WorldStateNew, CameraLooksAtTheHero) {
    WorldState w = offline_world(test::flat_map(2.5f));
    const CameraState& c = w.camera;
    const glm::vec3 focus = w.hero.position + glm::vec3(0.0f, 1.05f, 0.0f);
    EXPECT_EQ(c.desired_target, focus);
    EXPECT_EQ(c.target, focus);
    EXPECT_FLOAT_EQ(c.distance, 15.6f);
    EXPECT_FLOAT_EQ(c.target_distance, 15.6f);
    EXPECT_FLOAT_EQ(c.pitch, 46.0f);
    EXPECT_FLOAT_EQ(c.target_pitch, 46.0f);
    EXPECT_FLOAT_EQ(c.yaw, -45.0f);
    EXPECT_FLOAT_EQ(c.target_yaw, -45.0f);
    EXPECT_FLOAT_EQ(c.fov, 34.0f);
    EXPECT_FLOAT_EQ(c.near_plane, 0.35f);
    EXPECT_FLOAT_EQ(c.far_plane, 240.0f);
    EXPECT_NEAR(c.aspect, 1.777778f, 1e-6f);
    EXPECT_EQ(c.focus, glm::vec3(128.0f, 2.0f, 128.0f));
    EXPECT_EQ(c.mode, kCameraModeNormal);
}

TEST(WorldStateNew, OnlineWorldWaitsForTheServersMonsters) {
    test::OnlineClient client = test::make_online_client(false);
    WorldState w = ws_world_state_new(test::flat_map(), OxCharacterCatalog{}, OxSkillsCatalog{},
                                      std::move(client.net), population(5));
    EXPECT_TRUE(w.entities.entities.empty());
    EXPECT_EQ(w.offline_spawns.size(), 5u) << "kept for later";
}

TEST(WorldStateNew, DefaultPartyFilters) {
    const PartyState party = ws_default_party();
    const PartySettings& s = party.settings;
    EXPECT_TRUE(party.members.empty());
    EXPECT_FALSE(party.in_party);
    EXPECT_EQ((std::array{s.level_min, s.level_max, s.reset_min, s.reset_max, s.grand_reset_min, s.grand_reset_max}),
              (std::array{0, 400, 0, 999, 0, 999}));
    const int flags_on = s.advertise_publicly + s.hidden + s.guild_only + s.alliance_only + s.gold_party +
                         s.auto_approve + s.settings_flag;
    EXPECT_EQ(flags_on, 4);
}

// A world in the middle of a character's session, with something in every field the reset looks at.
WorldState busy_world() {
    WorldState w = offline_world(test::flat_map(1.0f, "Varneth"), 3);
    ws_log_line(w, ChatLineKind::System, "kept line", 0, {});
    w.notices.push_back(Notice{"kept notice", 1.0f, 0});
    ws_push_ui_event(w, UiEvent{});
    ws_guild_emblem_cache_apply(w, w.local_player);  // no guild yet: nothing stored
    PlayerRecord guildmate;
    guildmate.guild_name = "Kept";
    guildmate.guild_emblem = "emblem";
    ws_guild_emblem_cache_apply(w, guildmate);

    w.inventory = {test::sample_item(1)};
    w.vault_items = {test::sample_item(2)};
    w.buyback_items = {test::sample_item(3)};
    w.ground_loot.resize(2);
    w.loot_index = {{1, 0}, {2, 1}};
    w.remote_players.push_back(ws_remote_player_from_wire(test::sample_player(1), w.map));
    w.chat_bubbles.resize(1);
    w.pending_loot_pickup = 5;
    w.hover_target = 6;
    w.selected_player = 7;
    w.follow = 8;
    w.local_warp_request = LocalWarpRequest{3, 4};
    w.pending_title = PendingTitle{"Wanderer of ZO", 12};
    w.pending_upgrade_key = "item-1";
    w.item_flashes.resize(1);
    w.chaos_mix_result = ChaosMixResult{};
    w.party.in_party = true;
    w.party.members.resize(2);
    w.party.settings.level_max = 5;
    w.party_listings.resize(1);
    w.guild.members.resize(1);
    w.trade.own_items.resize(1);
    w.duel.opponent_name = "Rival";
    w.social_prompt = SocialPrompt{};
    w.remote_store.rows.resize(1);
    w.helper_stats.damage_samples.push_back(DamageSample{1.0, 50});
    w.helper_stats.dps = 50;
    w.helper_stats.peak_dps = 70;
    w.helper_stats.kills = 9;
    w.content.trial_run.title = "trial";
    w.content.run_report = RunReport{};
    w.s6.available_points = 4;
    w.hero.triple_shot_bonus = 1;
    w.hero.pending_cast.set = 1;
    w.camera.mode = kCameraModeWide;
    w.entities.combat_texts.resize(1);
    w.entities.death_orbs.resize(1);
    w.entities.orb_requests.resize(1);
    w.entities.trap_marks.resize(1);
    w.world_clock = 12.5f;
    return w;
}

TEST(WorldResetSession, EmptiesTheSessionAndKeepsTheWorld) {
    WorldState w = busy_world();
    ws_world_reset_session(w);

    // Kept.
    ASSERT_EQ(w.message_log.size(), 1u);
    EXPECT_EQ(w.message_log[0].text, "kept line");
    EXPECT_EQ(w.notices.size(), 1u);
    EXPECT_EQ(w.ui_events.size(), 1u);
    EXPECT_EQ(w.entities.entities.size(), 3u) << "monsters stay until the next snapshot";
    EXPECT_EQ(w.entities.trap_marks.size(), 1u);
    ASSERT_NE(guild_emblem_cache_find(w.guild_emblem_cache, "kept"), nullptr);
    EXPECT_EQ(w.map.map_name, "Varneth");
    EXPECT_EQ(w.world_clock, 12.5f);
    EXPECT_EQ(w.helper_stats.kills, 9u) << "only the damage window is zeroed";

    // Emptied.
    EXPECT_TRUE(w.inventory.empty());
    EXPECT_TRUE(w.vault_items.empty());
    EXPECT_TRUE(w.ground_loot.empty());
    EXPECT_TRUE(w.loot_index.empty());
    EXPECT_TRUE(w.remote_players.empty());
    EXPECT_TRUE(w.chat_bubbles.empty());
    EXPECT_FALSE(w.pending_loot_pickup || w.hover_target || w.selected_player || w.follow);
    EXPECT_FALSE(w.local_warp_request);
    EXPECT_TRUE(w.party_listings.empty());
    EXPECT_EQ(w.guild, GuildState{});
    EXPECT_EQ(w.trade, TradeState{});
    EXPECT_EQ(w.duel, DuelState{});
    EXPECT_FALSE(w.social_prompt);
    EXPECT_EQ(w.remote_store, RemoteStoreView{});
    EXPECT_TRUE(w.helper_stats.damage_samples.empty());
    EXPECT_EQ(w.helper_stats.dps, 0u);
    EXPECT_EQ(w.helper_stats.peak_dps, 0u);
    EXPECT_EQ(w.content.trial_run, TrialRun{});
    EXPECT_FALSE(w.content.run_report);
    EXPECT_EQ(w.s6.available_points, 0);
    EXPECT_EQ(w.hero.triple_shot_bonus, 0);
    EXPECT_EQ(w.hero.pending_cast.set, 0u);
    EXPECT_EQ(w.camera.mode, kCameraModeNormal);
    EXPECT_EQ(w.world_clock_copy, 12.5f);
    EXPECT_TRUE(w.entities.combat_texts.empty());
    EXPECT_TRUE(w.entities.death_orbs.empty());
    EXPECT_TRUE(w.entities.orb_requests.empty());

    // The party's matching filters are back.
    EXPECT_EQ(w.party, ws_default_party());
    EXPECT_EQ(w.party.settings.level_max, 400);

    // Nothing of the previous character leaks into the next.
    EXPECT_TRUE(w.buyback_items.empty());
    EXPECT_FALSE(w.pending_title);
    EXPECT_FALSE(w.pending_upgrade_key);
    EXPECT_TRUE(w.item_flashes.empty());
    EXPECT_FALSE(w.chaos_mix_result);
}

TEST(WorldState, DefaultConstructedWorldShowsTheDefaultCharacter) {
    const WorldState w;
    EXPECT_EQ(w.local_player, ws_default_character());
    EXPECT_EQ(w.party, ws_default_party());
    EXPECT_EQ(w.next_chat_seq, 1u);
}

}  // namespace
}  // namespace zo
