#include "shader_ui/panels/action_dispatcher/helper_actions.h"

#include <gtest/gtest.h>

#include <memory>

#include "net_protocol/request_actions.h"
#include "net_protocol/request_builders_support.h"
#include "platform/clock.h"
#include "shader_ui/panels/helper_queries.h"
#include "shader_ui/support/ui_world_fixture.h"
#include "shader_ui/ui_frame_update.h"
#include "shader_ui/ui_state.h"
#include "world_sim/hero/hero_state.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

struct HelperActionsFixture : test::UiWorldFixture {
    explicit HelperActionsFixture(bool online) : UiWorldFixture(online) {
        world->map.attributes.assign(size_t{kOxMapSide} * kOxMapSide, 0);
        world->local_player.map_id = 0;
    }
    void act(UiActionKind kind, UiActionArgs args = {}) {
        dispatch_ui_action(*ui, make_ui_action(kind, std::move(args)), 0.0f, 0.0f, *world);
    }
    void stand_in_safe_zone() {
        world->hero.position = {120.4f, 0.0f, 64.9f};
        world->map.attributes[64 * kOxMapSide + 120] |= kOxMapSafeZoneBit;
    }
    std::string last_notice() const { return world->notices.empty() ? "" : world->notices.back().text; }
};

TEST(HelperActions, StartInTheSafeZoneIsRefusedOfflineAndSentOnline) {
    HelperActionsFixture off(false);
    off.stand_in_safe_zone();
    off.act(UiActionKind::HelperStartStop);
    EXPECT_FALSE(off.world->local_player.helper_running);
    EXPECT_EQ(off.last_notice(), "Move outside the town SafeZone to start ZO Helper.");

    HelperActionsFixture on(true);
    on.stand_in_safe_zone();
    on.act(UiActionKind::HelperStartStop);
    const auto sent = test::drain(on.sent);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].action, kActionHelperControl);
    EXPECT_EQ(sent[0].helper_command, "START");
    EXPECT_TRUE(sent[0].helper_config);
    EXPECT_EQ(sent[0].tile_x, 120);
    EXPECT_EQ(sent[0].tile_y, 64);

    // Outside it, offline, the helper starts here and anchors on the tile.
    HelperActionsFixture field(false);
    field.world->hero.position = {30.5f, 0.0f, 40.5f};
    field.act(UiActionKind::HelperStartStop);
    EXPECT_TRUE(field.world->local_player.helper_running);
    EXPECT_EQ(field.world->local_player.helper_anchor_x, 30);
    EXPECT_EQ(field.last_notice(), "ZO Helper started!");
}

TEST(HelperActions, OfflineStartIsSentOnceWithinItsGuard) {
    HelperActionsFixture f(true);
    f.world->local_player.vip = true;
    f.act(UiActionKind::HelperStartOffline);
    f.time.now_ns += 500'000'000;
    f.act(UiActionKind::HelperStartOffline);
    EXPECT_EQ(test::drain(f.sent).size(), 1u);
    f.time.now_ns += 100'000'000;
    f.act(UiActionKind::HelperStartOffline);
    const auto again = test::drain(f.sent);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].helper_command, "START_OFFLINE");

    // Without VIP and without minutes left it is refused; offline it needs the server.
    HelperActionsFixture limit(true);
    limit.act(UiActionKind::HelperStartOffline);
    EXPECT_TRUE(test::drain(limit.sent).empty());
    EXPECT_EQ(limit.last_notice(), "Daily Offline Helper limit reached. Resets at 00:00 UTC!");
    HelperActionsFixture offline(false);
    offline.act(UiActionKind::HelperStartOffline);
    EXPECT_EQ(offline.last_notice(), "Off-Helper requires an active connection to the Live VardoZo Server.");
}

TEST(HelperActions, NumbersStepWithinTheirRanges) {
    HelperActionsFixture f(false);
    HelperConfig& c = f.ui->helper_config;
    f.act(UiActionKind::HelperAdjustNumber, UiArgDeltaIndex{-3, 3});
    EXPECT_EQ(c.heal_hp_percent, 45);
    EXPECT_EQ(c.drain_life_hp_percent, 45);
    f.act(UiActionKind::HelperAdjustNumber, UiArgDeltaIndex{100, 3});
    EXPECT_EQ(c.heal_hp_percent, 90);
    EXPECT_EQ(c.drain_life_hp_percent, 90);
    f.act(UiActionKind::HelperAdjustNumber, UiArgDeltaIndex{-100, 4});
    EXPECT_EQ(c.return_delay, 4);
    f.act(UiActionKind::HelperAdjustNumber, UiArgDeltaIndex{20, 0});
    EXPECT_EQ(c.hunting_range, 8);
    // Saved into the world's copy quietly.
    EXPECT_EQ(f.world->local_player.helper_config.heal_hp_percent, 90);
    EXPECT_TRUE(f.ui->helper_edit_deadline);
}

TEST(HelperActions, WishlistHoldsTwentyFourButAlwaysClearsTheSearch) {
    HelperActionsFixture f(false);
    for (int32_t code = 1; code <= 24; ++code) f.act(UiActionKind::HelperWishlistAdd, UiArgI32{code * 10});
    EXPECT_EQ(f.ui->helper_config.wishlist.size(), 24u);
    f.ui->text_inputs.helper_wishlist_search = "sword";
    f.ui->focused_field = 6;
    f.act(UiActionKind::HelperWishlistAdd, UiArgI32{999});
    EXPECT_EQ(f.ui->helper_config.wishlist.size(), 24u);
    EXPECT_TRUE(f.ui->text_inputs.helper_wishlist_search.empty());
    EXPECT_EQ(f.ui->focused_field, -1);
    // Clear empties the search first, then the list.
    f.ui->text_inputs.helper_wishlist_search = "x";
    f.act(UiActionKind::HelperWishlistClear);
    EXPECT_EQ(f.ui->helper_config.wishlist.size(), 24u);
    f.act(UiActionKind::HelperWishlistClear);
    EXPECT_TRUE(f.ui->helper_config.wishlist.empty());
}

TEST(HelperActions, MagicGladiatorOptimisationFillsOneAttackSlot) {
    HelperActionsFixture f(false);
    ws_hero_set_class(f.world->hero, "MagicGladiator");
    HelperConfig& c = f.ui->helper_config;
    c.skill_2 = 55;
    c.skill_group = {1, 2, 3, 4, 5, 6};
    f.act(UiActionKind::HelperOptimizeSkills);
    EXPECT_EQ(c.skill_2, 0);
    EXPECT_EQ(c.skill_3, 0);
    EXPECT_EQ(c.skill_group, (std::array<uint16_t, 6>{}));
    EXPECT_EQ(f.last_notice(), "ZO Helper optimized to highest-DPS rotation.");
}

TEST(HelperActions, VipOptionsAndArenaComboAreRefused) {
    HelperActionsFixture f(true);
    f.act(UiActionKind::HelperToggleOption, UiArgU8{4});
    EXPECT_FALSE(f.ui->helper_config.return_on_death);
    EXPECT_EQ(f.last_notice(), "Return to Spot on Death requires active VIP Status.");
    f.act(UiActionKind::HelperToggleOption, UiArgU8{9});
    EXPECT_TRUE(f.ui->helper_config.auto_repair);
    f.world->local_player.map_id = 18;
    f.ui->helper_config.combo_mode = true;
    f.act(UiActionKind::HelperToggleOption, UiArgU8{6});
    EXPECT_FALSE(f.ui->helper_config.combo_mode);
    EXPECT_EQ(f.last_notice(), "Combo Mode is disabled in instanced PvP Arenas for fair PvP balance.");
    EXPECT_TRUE(test::drain(f.sent).empty());
    // An ordinary flag flips and is saved quietly.
    f.act(UiActionKind::HelperToggleOption, UiArgU8{13});
    EXPECT_FALSE(f.ui->helper_config.pick_zen);
    const auto sent = test::drain(f.sent);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].helper_command, "SAVE_QUIET");
}

TEST(HelperActions, ClassBuffSlotsIgnoreLetterCase) {
    struct Case {
        const char* code;
        uint64_t slots;
    };
    const Case cases[] = {
        {"MagicGladiator", 0}, {"magicgladiator", 0}, {"DarkLord", 2},     {"DARKLORD", 2},
        {"darklord", 2},       {"dark lord", 6},      {"darkKnight", 2},   {"DARKWIZARD", 2},
        {"summoner", 2},       {"RAGEFIGHTER", 4},    {"FairyElf", 6},     {"", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(helper_class_buff_slots(c.code), c.slots);
    }
    // The dispatcher takes a buff-slot index only below the class's count.
    HelperActionsFixture f(false);
    OxClassDef upper;
    upper.code = "DARKLORD";
    f.world->hero.classes = {upper};
    f.world->hero.class_index = 0;
    f.world->local_player.class_name = "  ";  // blank: the catalog class counts
    EXPECT_EQ(helper_hero_class_text(*f.world), "DARKLORD");
    f.ui->helper_config.skill_group[3] = 17;
    f.act(UiActionKind::HelperCycleBuffSlot, UiArgU64{3});
    EXPECT_EQ(f.ui->helper_config.skill_group[3], 17) << "slot 3 is beyond a Dark Lord's two";
    // The record's class text, when there is one, comes before the catalog's.
    f.world->local_player.class_name = "FairyElf";
    EXPECT_EQ(helper_hero_class_text(*f.world), "FairyElf");
}

TEST(HelperActions, BuffSlotPickerClicksSelectOpenAndClose) {
    HelperActionsFixture f(false);
    f.act(UiActionKind::HelperSelectBuffSlot, UiArgU8{2});
    EXPECT_EQ(f.ui->helper_buff_slot, 2);
    EXPECT_FALSE(f.ui->helper_picker_open);
    f.act(UiActionKind::HelperSelectBuffSlot, UiArgU8{2});
    EXPECT_TRUE(f.ui->helper_picker_open);
    f.act(UiActionKind::HelperSelectBuffSlot, UiArgU8{2});
    EXPECT_FALSE(f.ui->helper_picker_open);
    // Cycling with no candidates leaves the slot at 0.
    ws_hero_set_class(f.world->hero, "FairyElf");
    f.ui->helper_config.skill_group[0] = 0;
    f.act(UiActionKind::HelperCycleBuffSlot, UiArgU64{0});
    EXPECT_EQ(f.ui->helper_config.skill_group[0], 0);
}

// In the royale the start/stop refuses and stops a running helper; the offline start only refuses.
TEST(HelperActions, RoyaleMapRefusesTheHelper) {
    struct Case {
        const char* name;
        UiActionKind kind;
        bool flags_cleared;
    };
    const Case cases[] = {
        {"start / stop", UiActionKind::HelperStartStop, true},
        {"offline start", UiActionKind::HelperStartOffline, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HelperActionsFixture f(true);
        f.world->local_player.map_id = 95;
        f.world->local_player.vip = true;
        f.world->local_player.helper_running = true;
        f.world->offline_helper_active = 1;
        f.act(c.kind);
        EXPECT_EQ(f.last_notice(), "ZO Helper is disabled inside Vodirov Izevud.");
        EXPECT_EQ(f.world->notices.back().is_error, 1);
        EXPECT_EQ(f.world->local_player.helper_running, !c.flags_cleared);
        EXPECT_EQ(f.world->offline_helper_active, c.flags_cleared ? 0 : 1);
        EXPECT_TRUE(test::drain(f.sent).empty());
    }
}

TEST(HelperActions, OfflineStartClicksWithinTheGuardAndAfterAStop) {
    HelperActionsFixture f(true);
    f.world->local_player.vip = true;
    f.act(UiActionKind::HelperStartOffline);
    f.time.now_ns += 300'000'000;
    f.act(UiActionKind::HelperStartOffline);
    EXPECT_EQ(test::drain(f.sent).size(), 1u) << "two clicks 0.3 s apart send one request";

    // A start right after a stop drops the stop's guard, so the server's confirmation is seen at once.
    HelperActionsFixture g(true);
    g.world->local_player.vip = true;
    g.ui->helper_restart_guard = g.time.now_ns + 1'000'000'000;
    g.act(UiActionKind::HelperStartOffline);
    EXPECT_FALSE(g.ui->helper_restart_guard);
    g.world->offline_helper_active = 1;
    ui_sync_with_world(*g.ui, *g.world);
    EXPECT_TRUE(g.ui->auth.exit_requested) << "the hero hunts on the server; the client closes";

    // Clicked again while the server's helper runs: leave the game, with no guard in the way.
    HelperActionsFixture h(true);
    h.world->offline_helper_active = 1;
    h.ui->helper_restart_guard = h.time.now_ns + 1'000'000'000;
    h.ui->offline_helper_prompt_open = true;
    h.act(UiActionKind::HelperStartOffline);
    EXPECT_FALSE(h.ui->helper_restart_guard);
    EXPECT_FALSE(h.ui->offline_helper_prompt_open);
    EXPECT_TRUE(h.ui->auth.exit_requested);
    EXPECT_TRUE(test::drain(h.sent).empty());
}

TEST(HelperActions, ResetOfflineRestoresDefaultsAndOnlineAsksTheServer) {
    HelperActionsFixture off(false);
    HelperConfig& c = off.ui->helper_config;
    c.hunting_range = 2;
    c.potion_hp_percent = 85;
    c.return_delay = 90;
    c.skill_2 = 44;
    c.skill_group[1] = 45;
    c.wishlist = {7, 8};
    off.act(UiActionKind::HelperReset);
    EXPECT_EQ(c.hunting_range, 6);
    EXPECT_EQ(c.potion_hp_percent, 50);
    EXPECT_EQ(c.return_delay, 12);
    EXPECT_EQ(c.skill_2, 0);
    EXPECT_EQ(c.skill_group, (std::array<uint16_t, 6>{}));
    EXPECT_TRUE(c.wishlist.empty());
    EXPECT_EQ(off.world->local_player.helper_config, c) << "saved into the world";
    EXPECT_EQ(off.last_notice(), "ZO Helper reset to class defaults.");

    // Online: RESET without settings; the hold of an earlier edit no longer keeps the server's answer out.
    HelperActionsFixture on(true);
    on.world->hero.position = {12.5f, 0.0f, 20.5f};
    on.ui->helper_config.hunting_range = 3;
    on.act(UiActionKind::HelperAdjustNumber, UiArgDeltaIndex{1, 0});
    ASSERT_TRUE(on.ui->helper_edit_deadline);
    test::drain(on.sent);
    on.act(UiActionKind::HelperReset);
    EXPECT_FALSE(on.ui->helper_edit_deadline);
    const auto sent = test::drain(on.sent);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].helper_command, "RESET");
    EXPECT_FALSE(sent[0].helper_config);
    EXPECT_EQ(sent[0].tile_x, 12);
    EXPECT_EQ(sent[0].tile_y, 20);
    on.world->local_player.helper_config = HelperConfig{};
    ++on.world->inventory_version;
    ui_sync_with_world(*on.ui, *on.world);
    EXPECT_EQ(on.ui->helper_config.hunting_range, 6) << "the server's copy shows at once";
}

// A list as a server might keep it: 30 ids with neighbours repeated; the save sends it merged and cut to 24.
TEST(HelperActions, SaveSendsTheWishlistMergedAndCut) {
    HelperActionsFixture f(true);
    std::vector<int32_t> list;
    for (int32_t i = 0; i < 30; ++i) list.push_back(100 + i - (i % 7 == 1 ? 1 : 0));  // 101 -> 100, 108 -> 107, ...: 25 distinct
    f.ui->helper_config.wishlist = list;
    f.act(UiActionKind::HelperSave);
    std::vector<int32_t> want;
    for (int32_t i = 0; i < 30 && want.size() < 24; ++i)
        if (i % 7 != 1) want.push_back(100 + i);
    const auto sent = test::drain(f.sent);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].helper_command, "SAVE");
    ASSERT_TRUE(sent[0].helper_config);
    EXPECT_EQ(sent[0].helper_config->wishlist, want);
    EXPECT_EQ(f.ui->helper_config.wishlist, want) << "the window keeps the clamped list";
    EXPECT_EQ(want.size(), 24u);
}

// A slot beyond the class's count never cycles; within it, a skill no longer learned gives way
// (here to the empty entry, with no buff learned).
TEST(HelperActions, BuffSlotsCycleOnlyWithinTheClassCount) {
    struct Case {
        const char* code;
        uint64_t slot;
        uint16_t after;
    };
    const Case cases[] = {
        {"DarkKnight", 2, 17}, {"DarkKnight", 1, 0}, {"MagicGladiator", 0, 17},
        {"RageFighter", 4, 17}, {"RageFighter", 3, 0}, {"FairyElf", 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " slot " << c.slot);
        HelperActionsFixture f(false);
        f.world->local_player.class_name = c.code;
        f.ui->helper_config.skill_group[c.slot] = 17;
        f.act(UiActionKind::HelperCycleBuffSlot, UiArgU64{c.slot});
        EXPECT_EQ(f.ui->helper_config.skill_group[c.slot], c.after);
    }
}

TEST(HelperActions, ExitGameFromTheOverlaySoundsAndQuits) {
    HelperActionsFixture f(true);
    f.act(UiActionKind::OfflineHelperExitGame);
    ASSERT_EQ(f.world->ui_events.size(), 1u);
    EXPECT_EQ(f.world->ui_events.back().kind, 0);
    EXPECT_TRUE(f.ui->settings_block.quit_requested);
    EXPECT_TRUE(test::drain(f.sent).empty());
}

}  // namespace
}  // namespace zo
