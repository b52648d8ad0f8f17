// The interface review series without a GPU: the tracker countdowns it leaves for the top-left panel
// and the modal, the remote player and chat line of shot 08, the independent item copies, and the
// party, listing, guild and trade records as the shots store them.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "render_engine/capture/showcase/ui_fixes.h"
#include "render_engine/engine/engine_state.h"
#include "world_sim/chat_and_events.h"
#include "world_sim/world_state.h"
#include "world_sim/world_tick.h"

namespace zo {
namespace {

constexpr size_t kUiFixesGrid = 256 * 256;

struct UiFixesStaging : ::testing::Test {
    std::unique_ptr<EngineState> engine = std::make_unique<EngineState>();
    EngineState& e = *engine;

    void SetUp() override {
        e.world.map.attributes.assign(kUiFixesGrid, 0);
        e.world.map.heights.assign(kUiFixesGrid, 2.0f);
        stage_ui_fixes_world(e);
    }
    // One shot as the script runs it, without the capture.
    void shot(uint32_t index) {
        stage_ui_fixes_shot(e, index);
        ws_world_tick(e.world, 0.016f, false);
        stage_ui_fixes_after_tick(e, index);
    }
    std::vector<uint32_t> countdowns() const {
        std::vector<uint32_t> out;
        for (const EventTrackerEntry& row : ws_event_tracker_rows(e.world)) out.push_back(row.seconds_to_change);
        return out;
    }
};

TEST_F(UiFixesStaging, ListACountsDownFromTheOldSyncAndListBShowsItsStoredSeconds) {
    e.world.world_clock = 10.0f;
    e.world.event_tracker_stamp = 3.2f;
    shot(0);
    // 6.816 s since the old sync: six whole seconds off each stored value.
    EXPECT_EQ(countdowns(), (std::vector<uint32_t>{859, 1934}));
    shot(1);
    EXPECT_EQ(e.world.event_tracker_stamp, e.world.world_clock);
    EXPECT_EQ(countdowns(), (std::vector<uint32_t>{742, 518}));
    ASSERT_EQ(e.world.event_tracker[1].spawn_lines.size(), 2u);
    EXPECT_EQ(e.world.event_tracker[1].spawn_lines[1].alive_count, 8);
    for (uint32_t i = 2; i <= 4; ++i) shot(i);
    EXPECT_TRUE(e.world.event_tracker[0].active);
    for (uint32_t i = 5; i < kUiFixesShotCount; ++i) {
        shot(i);
        ASSERT_EQ(e.world.event_tracker.size(), 2u) << "the list stays";
        for (const EventTrackerEntry& row : e.world.event_tracker) EXPECT_FALSE(row.active) << i;
    }
}

TEST_F(UiFixesStaging, ShotEightAddsOneViewLineAndARemotePlayerWithoutTouchingTheWorldLog) {
    for (uint32_t i = 0; i < 7; ++i) shot(i);
    const size_t log_lines = e.world.message_log.size();
    const uint64_t next_seq = e.world.next_chat_seq;
    const size_t view_lines = e.ui.chat_view.lines.size();
    shot(7);
    EXPECT_EQ(e.world.message_log.size(), log_lines);
    EXPECT_EQ(e.world.next_chat_seq, next_seq);
    ASSERT_EQ(e.ui.chat_view.lines.size(), view_lines + 1);
    const ChatLine& line = e.ui.chat_view.lines.back();
    EXPECT_EQ(line.seq, kUiFixesChatLineSeq);
    EXPECT_EQ(line.sender, "Kavrin");
    ASSERT_EQ(line.items.size(), 1u);
    EXPECT_EQ(line.items[0].uid, "qa-linked-blade");
    EXPECT_EQ(line.message_flag, 1) << "the always-show flag";
    EXPECT_EQ(line.quiet, 0) << "no highlight";
    e.ui.chat_view.tab = 0;
    EXPECT_TRUE(chat_line_visible(e.ui.chat_view, line));

    ASSERT_EQ(e.world.remote_players.size(), 1u);
    const RemotePlayer& p = e.world.remote_players[0];
    EXPECT_FLOAT_EQ(p.position.x, 138.5f);
    EXPECT_FLOAT_EQ(p.position.z, 129.5f);
    EXPECT_FLOAT_EQ(p.position.y, 2.0f);
    EXPECT_NEAR(std::fmod(p.yaw * 180.0f / 3.14159265f + 360.0f, 360.0f), 180.0f, 0.01f);
    EXPECT_FLOAT_EQ(p.hp_shown, 41200.0f / 48000.0f);
    EXPECT_EQ(p.record.guild_name, "IMPERIAL");
    EXPECT_EQ(p.guild_role, "Battle Master");
    EXPECT_EQ(p.record.armor_codes[4], "SylphidRay");
    EXPECT_EQ(e.world.player_target, 2);
    ASSERT_TRUE(e.ui.player_context_menu);
    EXPECT_EQ(e.ui.player_context_menu->name, "SylphidElf");
    EXPECT_EQ(e.ui.cursor_pos, glm::vec2(185.0f, 972.0f));
}

TEST_F(UiFixesStaging, ShotNineAppendsToTheItemsAndEachBladeIsItsOwnCopy) {
    for (uint32_t i = 0; i < kUiFixesShotCount; ++i) shot(i);
    const auto& items = e.world.inventory;
    const std::vector<std::string> uids = {"qa-pet-slot8", "qa-pendant-9", "qa-ring-10", "qa-ring-11",
                                           "qa-bag-blade", "qa-bag-bless"};
    ASSERT_EQ(items.size(), uids.size());
    for (size_t i = 0; i < uids.size(); ++i) EXPECT_EQ(items[i].uid, uids[i]);
    EXPECT_FALSE(e.ui.player_context_menu);
    EXPECT_FALSE(e.ui.chat_view.input_open);
    EXPECT_EQ(e.ui.left_window, WindowKind::Trade);

    // The bag blade is the linked blade in the bag; otherwise equal.
    ItemRecord bag_as_linked = items[4];
    bag_as_linked.uid = "qa-linked-blade";
    bag_as_linked.location = 0;
    EXPECT_EQ(bag_as_linked, ui_fixes_linked_blade());
    e.world.trade.own_items[0].level = 1;
    e.world.trade.own_items[0].classes.clear();
    EXPECT_EQ(items[4].level, 15);
    EXPECT_EQ(items[4].classes.size(), 2u);
    EXPECT_EQ(e.ui.chat_view.lines.back().items[0].level, 15);
}

TEST(UiFixesRecords, PartyRowsAndSettingsAsTheTableGivesThem) {
    const PartyState p = ui_fixes_party();
    struct Row {
        const char* name;
        const char* code;
        std::vector<uint16_t> buffs;
        int32_t level, counter_a, life, max_life, max_mana, x, y;
        uint8_t class_index, tier;
    };
    const Row rows[7] = {{"Kavrin", "DarkKnight", {1, 2, 8, 4}, 400, 50, 65000, 65000, 32000, 136, 128, 1, 2},
                         {"SylphidElf", "FairyElf", {1, 2, 6, 7}, 392, 24, 41200, 48000, 30000, 141, 131, 2, 2},
                         {"GrandMage", "DarkWizard", {4, 9, 82}, 385, 19, 28400, 36000, 58000, 132, 124, 0, 2},
                         {"BladeMG", "MagicGladiator", {1, 2, 4}, 398, 28, 46500, 51000, 38000, 135, 131, 3, 2},
                         {"LordEmperor", "DarkLord", {1, 2, 5}, 400, 31, 52800, 56000, 24000, 139, 122, 4, 2},
                         {"BloodSum", "Summoner", {71, 81}, 374, 14, 21500, 34000, 48000, 130, 133, 5, 1},
                         {"FistMaster", "RageFighter", {1, 2, 10}, 396, 27, 58900, 62000, 21000, 137, 126, 6, 2}};
    ASSERT_EQ(p.members.size(), 7u);
    for (size_t i = 0; i < 7; ++i) {
        const PartyMember& m = p.members[i];
        const Row& r = rows[i];
        EXPECT_EQ(m.name, r.name) << i;
        EXPECT_EQ(m.member_text, r.code) << i;
        EXPECT_EQ(m.effects, r.buffs) << i;
        EXPECT_EQ(m.level, r.level) << i;
        EXPECT_EQ(m.stat_8, r.counter_a) << i;
        EXPECT_EQ(m.hp, r.life) << i;
        EXPECT_EQ(m.max_hp, r.max_life) << i;
        EXPECT_EQ(m.stat_13, r.max_mana) << i;
        EXPECT_EQ(m.pos_x, r.x) << i;
        EXPECT_EQ(m.pos_y, r.y) << i;
        EXPECT_EQ(m.class_id, r.class_index) << i;
        EXPECT_EQ(m.evolution_stage, r.tier) << i;
        EXPECT_EQ(m.member_id, static_cast<int32_t>(i + 1));
        EXPECT_EQ(m.character_key, i + 1);
        EXPECT_EQ(m.highlight_flag, i == 0);
        EXPECT_EQ(m.map_name, "Varneth");
    }
    EXPECT_EQ(p.settings.party_name, "Varneth Gold XP");
    EXPECT_TRUE(p.settings.advertise_publicly);
    EXPECT_TRUE(p.settings.gold_party);
    EXPECT_FALSE(p.settings.hidden || p.settings.guild_only || p.settings.alliance_only || p.settings.auto_approve);
    EXPECT_EQ(p.settings.class_flags, (ClassFlags{true, true, true, true, true, true, true}));
    EXPECT_EQ(p.settings.level_max, 400);
    EXPECT_EQ(p.settings.grand_reset_max, 999);
    EXPECT_EQ(p.size_bonus, (std::array<int32_t, 7>{0, 50, 105, 160, 215, 270, 325}));
    EXPECT_EQ(p.party_id, 101u);
    EXPECT_EQ(p.aux_bonus, 355);
    EXPECT_EQ(p.set_bonus, 30);
    EXPECT_EQ(p.share_range, 10);
    EXPECT_TRUE(p.in_party);
}

TEST(UiFixesRecords, ListingsGuildAndTrade) {
    const auto listings = ui_fixes_party_listings();
    ASSERT_EQ(listings.size(), 2u);
    EXPECT_EQ(listings[0].member_classes, (std::vector<uint8_t>{1, 2, 0, 3, 4, 5, 6}));
    EXPECT_EQ(listings[0].level_min, 1);
    EXPECT_FALSE(listings[0].has_password);
    EXPECT_EQ(listings[0].member_count, 7);
    EXPECT_EQ(listings[1].party_name, "Ithmar Boss Hunt");
    EXPECT_EQ(listings[1].listing_text, "VALKYRIE");
    EXPECT_EQ(listings[1].listing_byte, 6);
    EXPECT_EQ(listings[1].level_min, 250);
    EXPECT_TRUE(listings[1].has_password);
    EXPECT_TRUE(listings[1].gold_party);
    EXPECT_FALSE(listings[1].auto_approve);
    EXPECT_EQ(listings[1].member_limit, 7);

    const GuildState g = ui_fixes_guild();
    EXPECT_EQ(g.notice, "Welcome to IMPERIAL! Daily Golden Invasions & Gold Party XP!");
    EXPECT_EQ(g.ally_text, "VALKYRIE");
    EXPECT_EQ(g.hostile_text, "NEMESIS");
    EXPECT_EQ(g.score, 1250);
    EXPECT_EQ(g.member_limit, 80);
    EXPECT_TRUE(g.has_guild);
    ASSERT_EQ(g.members.size(), 3u);
    EXPECT_EQ(g.members[1].role, "Assistant Master");
    EXPECT_EQ(g.members[1].offline_seconds, 1940u);
    EXPECT_EQ(g.members[0].master_level, 50);
    EXPECT_EQ(g.members[2].pos_y, 124);
    EXPECT_TRUE(g.members[0].vip);
    EXPECT_FALSE(g.members[1].vip);

    const TradeState t = ui_fixes_trade();
    EXPECT_TRUE(t.trade_open);
    EXPECT_EQ(t.partner_number, 2);
    EXPECT_EQ(t.partner_level, 392);
    EXPECT_EQ(t.partner_text, "IMPERIAL");
    EXPECT_EQ(t.own_zen, 50'000'000);
    EXPECT_EQ(t.partner_zen, 125'000'000);
    EXPECT_TRUE(t.own_accepted && t.partner_accepted && t.trade_flag_a);
    EXPECT_FALSE(t.trade_flag_b);
    ASSERT_EQ(t.partner_items.size(), 1u);
    EXPECT_EQ(t.partner_items[0].type_id, 611);
    EXPECT_EQ(t.partner_items[0].ancient_set, 0);
    EXPECT_EQ(t.status_text, "Both offers locked \u2014 click TRADE ACCEPT to finalize.");
}

}  // namespace
}  // namespace zo
