#include "world_sim/player_sync.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net_protocol/request_builders_support.h"
#include "net_protocol/wire/wire_samples.h"
#include "world_sim/support/packet_feed.h"
#include "world_sim/support/world_fixtures.h"

namespace zo {
namespace {

using test::FedWorld;

// A character already in the world: level 50 on map 3, instance 0, cell (100, 100).
PlayerRecord character(int32_t level = 50, int32_t map_id = 3) {
    PlayerRecord p;
    p.name = "Me";
    p.level = level;
    p.map_id = map_id;
    p.cell_x = 100;
    p.cell_y = 100;
    p.hp = 100;
    p.player_id = 9;
    return p;
}

PlayerSyncPayload sync(std::string code, std::string message, bool success, PlayerRecord record = character()) {
    PlayerSyncPayload s;
    s.result_code = std::move(code);
    s.message = std::move(message);
    s.success = success;
    s.player = std::move(record);
    return s;
}

void enter_as(FedWorld& f, PlayerRecord record = character()) {
    f.world.local_player = std::move(record);
    f.world.hero.position = {100.5f, 0.0f, 100.5f};
}

ItemRecord located_item(std::string uid, uint8_t location, uint8_t level = 0) {
    ItemRecord i;
    i.uid = std::move(uid);
    i.location = location;
    i.level = level;
    i.durability = 10;
    i.max_durability = 20;
    return i;
}

using test::count_events;

TEST(PlayerSyncResults, SuccessNoticesByResultCode) {
    struct Case {
        const char* code;
        const char* message;
        int event;
        ChatLineKind kind;
        bool banner;  // quiet codes take no ordinary banner
    };
    const Case cases[] = {
        {"LOOT_PICKUP", "Picked up 500 Zen", 6, ChatLineKind::Loot, false},
        {"LOOT_PICKUP", "Picked up Jewel of Bless", 5, ChatLineKind::Loot, false},
        {"PARTY_ZEN", "+10 zen", 5, ChatLineKind::Loot, false},
        {"ITEM_DROP_GROUND", "Dropped", 7, ChatLineKind::Loot, false},
        {"EVENT_BOX_OPEN", "Opened", 21, ChatLineKind::Upgrade, false},
        {"CRAFT_ELIXIR", "Crafted", 5, ChatLineKind::Loot, true},
        {"CHAOS_MIX", "Mixed", 11, ChatLineKind::Upgrade, true},
        {"ITEM_REPAIR_ALL", "Repaired", 10, ChatLineKind::System, true},
        {"HELPER_RETURN_WARP", "Back", 14, ChatLineKind::System, true},
        {"ITEM_USE_CONSUMABLE", "Ate an Apple", 9, ChatLineKind::System, true},
        {"ITEM_USE_CONSUMABLE", "Drank a potion", 8, ChatLineKind::System, true},
        {"SOMETHING_NEW", "Hello", -1, ChatLineKind::System, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.code) + ": " + c.message);
        FedWorld f;
        enter_as(f);
        ws_apply_player_sync(f.world, sync(c.code, c.message, true, character(0)));
        ASSERT_FALSE(f.world.message_log.empty());
        EXPECT_EQ(f.world.message_log.front().kind, c.kind);
        EXPECT_EQ(f.world.message_log.front().quiet, c.banner ? 0 : 1);
        EXPECT_EQ(f.world.center_banner.has_value(), c.banner);
        if (c.event < 0) {
            EXPECT_TRUE(f.world.ui_events.empty());
        } else {
            ASSERT_FALSE(f.world.ui_events.empty());
            EXPECT_EQ(f.world.ui_events.front().kind, c.event);
        }
    }
}

TEST(PlayerSyncResults, FailuresTakeTheBannerAndBlankMessagesGiveNoNotice) {
    FedWorld f;
    enter_as(f);
    ws_apply_player_sync(f.world, sync("LOOT_PICKUP", "Your bag is full", false, character(0)));
    ASSERT_EQ(f.world.message_log.size(), 1u);
    EXPECT_EQ(f.world.message_log[0].kind, ChatLineKind::Alert);
    EXPECT_EQ(count_events(f.world, 1), 1u);
    ASSERT_TRUE(f.world.center_banner);
    EXPECT_FLOAT_EQ(f.world.center_banner->seconds_left, 5.2f);
    EXPECT_EQ(f.world.center_banner->soft, 0);

    FedWorld g;
    enter_as(g);
    PlayerSyncPayload blank = sync("MONSTER_KILL", "   ", true);
    blank.exp_gained = 700;
    ws_apply_player_sync(g.world, blank);
    EXPECT_TRUE(g.world.notices.empty());
    EXPECT_TRUE(g.world.ui_events.empty());
    ASSERT_EQ(g.world.message_log.size(), 1u);  // the experience line still runs
    EXPECT_EQ(g.world.message_log[0].text, "Obtained +700 Experience");
    EXPECT_EQ(g.world.hero.level_up_timer, 0.0f) << "experience alone raises no level-up column";
}

TEST(PlayerSyncResults, UpgradeFlashes) {
    struct Case {
        const char* name;
        bool success;
        ItemRecord before, after;
        const char* text;
    };
    auto with = [](ItemRecord i, auto change) {
        change(i);
        return i;
    };
    const ItemRecord base = located_item("sword", kItemBag, 7);
    const Case cases[] = {
        {"level up", true, base, with(base, [](ItemRecord& i) { i.level = 8; }), "+8!"},
        {"defence option", true, with(base, [](ItemRecord& i) { i.kind = 11; i.option_level = 1; }),
         with(base, [](ItemRecord& i) { i.kind = 11; i.option_level = 2; }), "DEF +10!"},
        {"recovery option", true, with(base, [](ItemRecord& i) { i.kind = 19; }),
         with(base, [](ItemRecord& i) { i.kind = 19; i.option_level = 3; }), "REC +3%!"},
        {"option", true, base, with(base, [](ItemRecord& i) { i.option_level = 2; }), "OPT +8!"},
        {"luck", true, base, with(base, [](ItemRecord& i) { i.has_luck = true; }), "LUCK!"},
        {"first harmony", true, base, with(base, [](ItemRecord& i) { i.harmony = 0x25; }), "HARMONY!"},
        {"harmony", true, with(base, [](ItemRecord& i) { i.harmony = 1; }), with(base, [](ItemRecord& i) { i.harmony = 0x25; }),
         "HARM +5!"},
        {"life", true, base, with(base, [](ItemRecord& i) { i.durability = 15; }), "LIFE 15/20!"},
        {"level down", false, base, with(base, [](ItemRecord& i) { i.level = 0; }), "FAILED -> +0"},
        {"option down", false, with(base, [](ItemRecord& i) { i.option_level = 2; }),
         with(base, [](ItemRecord& i) { i.option_level = 1; }), "OPT -> +4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FedWorld f;
        enter_as(f);
        f.world.inventory = {located_item("other", kItemBag), c.before};
        PlayerSyncPayload s = sync(c.success ? "ITEM_UPGRADE_SUCCESS" : "ITEM_UPGRADE_FAIL", "", c.success);
        s.items = {located_item("other", kItemBag), c.after};
        ws_apply_player_sync(f.world, s);
        ASSERT_EQ(f.world.item_flashes.size(), 1u);
        EXPECT_EQ(f.world.item_flashes[0].key, "sword");
        EXPECT_EQ(f.world.item_flashes[0].text, c.text);
        EXPECT_FLOAT_EQ(f.world.item_flashes[0].seconds, c.success ? 1.48f : 1.4f);
    }
    // The key being upgraded is used even when nothing about the item changed; a vanished item
    // flashes the plain word.
    FedWorld f;
    enter_as(f);
    f.world.pending_upgrade_key = "gone";
    ws_apply_player_sync(f.world, sync("ITEM_UPGRADE_FAIL", "", true));
    ASSERT_EQ(f.world.item_flashes.size(), 1u);
    EXPECT_EQ(f.world.item_flashes[0].key, "gone");
    EXPECT_EQ(f.world.item_flashes[0].text, "FAILED!");
}

TEST(PlayerSyncResults, ChaosMixResults) {
    struct Case {
        const char* message;
        bool success;
        bool result;
        const char* text;
        ChatLineKind kind;
        uint8_t event;
    };
    const Case cases[] = {
        {"The mix failed and the items were BURNED", false, true, "DESTROYED!", ChatLineKind::Failure, 12},
        {"Items destroyed", false, true, "DESTROYED!", ChatLineKind::Failure, 12},
        {"The mix failed", false, true, "MIX FAILED!", ChatLineKind::Failure, 12},
        {"The mix FAILED, DESTROYED", false, false, "", ChatLineKind::Alert, 1},
        {"Combined into Wings", true, true, "MIX SUCCESS!", ChatLineKind::Upgrade, 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        FedWorld f;
        enter_as(f);
        f.world.chaos_preview = ChaosPreview{};
        f.world.world_clock = 4.0f;
        ws_apply_player_sync(f.world, sync("CHAOS_MIX", c.message, c.success));
        EXPECT_EQ(f.world.chaos_mix_count, c.result ? 1u : 0u);
        EXPECT_EQ(f.world.chaos_mix_result.has_value(), c.result);
        EXPECT_EQ(f.world.chaos_preview.has_value(), !c.result);
        if (c.result) {
            EXPECT_EQ(f.world.chaos_mix_result->text, c.text);
            EXPECT_FLOAT_EQ(f.world.chaos_mix_result->duration, c.success ? 1.75f : 1.55f);
            EXPECT_EQ(f.world.chaos_mix_result->started_at, 4.0f);
        }
        EXPECT_EQ(f.world.message_log.front().kind, c.kind);
        EXPECT_EQ(f.world.ui_events.front().kind, c.event);
    }

    // A successful mix finds the new bag item and flashes over it.
    FedWorld f;
    enter_as(f);
    f.world.inventory = {located_item("a", kItemBag)};
    PlayerSyncPayload s = sync("CHAOS_MIX", "Success with 380 option", true);
    s.items = {located_item("a", kItemBag), located_item("wings", kItemEquipped, 3), located_item("new", kItemBag, 11)};
    ws_apply_player_sync(f.world, s);
    ASSERT_TRUE(f.world.chaos_mix_result);
    EXPECT_EQ(f.world.chaos_mix_result->text, "+11 SUCCESS!");
    EXPECT_EQ(f.world.chaos_mix_result->item_key, "new");
    ASSERT_EQ(f.world.item_flashes.size(), 1u);
    EXPECT_EQ(f.world.item_flashes[0].key, "new");
}

TEST(PlayerSyncResults, ExperienceAndMasterExperienceLines) {
    struct Case {
        const char* name;
        int32_t old_level, level;
        uint8_t tier;
        int64_t old_master, master, old_next;
        int16_t old_master_level, master_level;
        int64_t exp;
        bool no_master;
        const char* line;
        const char* floating;
    };
    const Case cases[] = {
        {"master level kill", 420, 420, 3, 1000, 1000, 5000, 1, 1, 500, false, "Obtained +500 Master Experience", "+500 M.EXP"},
        {"ordinary", 300, 300, 3, 0, 0, 1, 0, 0, 500, false, "Obtained +500 Experience", "+500 EXP"},
        {"flags keep it ordinary", 420, 420, 3, 0, 0, 1, 1, 1, 500, true, "Obtained +500 Experience", "+500 EXP"},
        {"both", 300, 300, 2, 100, 350, 5000, 1, 1, 40, false, "Obtained +40 Experience  (+250 Master EXP)", "+40 EXP"},
        {"master only", 300, 300, 2, 100, 350, 5000, 1, 1, 0, false, "Obtained +250 Master Experience", ""},
        {"master level rose", 420, 420, 3, 4900, 30, 5000, 1, 2, 0, false, "Obtained +130 Master Experience", ""},
        {"tier below 2", 300, 300, 1, 100, 350, 5000, 1, 1, 0, false, "", ""},
        {"first record", 0, 300, 2, 100, 350, 5000, 1, 1, 0, false, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FedWorld f;
        PlayerRecord old = character(c.old_level);
        old.master_exp = c.old_master;
        old.master_exp_next = c.old_next;
        old.master_level = c.old_master_level;
        enter_as(f, old);
        PlayerRecord now = character(c.level);
        now.class_tier = c.tier;
        now.master_exp = c.master;
        now.master_level = c.master_level;
        PlayerSyncPayload s = sync("MONSTER_KILL", "", true, now);
        s.exp_gained = c.exp;
        s.no_master_exp_a = c.no_master;
        ws_apply_player_sync(f.world, s);
        if (*c.line) {
            ASSERT_EQ(f.world.message_log.size(), 1u);
            EXPECT_EQ(f.world.message_log[0].text, c.line);
            EXPECT_EQ(f.world.message_log[0].kind, ChatLineKind::Exp);
        } else {
            EXPECT_TRUE(f.world.message_log.empty());
        }
        const auto& texts = f.world.entities.combat_texts;
        if (*c.floating) {
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_EQ(texts[0].text, c.floating);
            EXPECT_EQ(texts[0].position.y, 2.18f);
        } else {
            EXPECT_TRUE(texts.empty());
        }
    }
}

TEST(PlayerSyncResults, LevelUpLineAndGlows) {
    FedWorld f;
    enter_as(f);
    PlayerSyncPayload s = sync("MONSTER_KILL", "", true, character(51));
    s.levels_gained = 1;
    ws_apply_player_sync(f.world, s);
    EXPECT_EQ(count_events(f.world, 13), 1u);
    EXPECT_EQ(f.world.hero.level_glow, 3.6f);
    EXPECT_EQ(f.world.hero.level_up_time, 0.95f);
    EXPECT_EQ(f.world.hero.level_up_timer, 3.6f);
    ASSERT_FALSE(f.world.message_log.empty());
    EXPECT_EQ(f.world.message_log[0].text, "Congratulations! You have reached Level 51!");
    EXPECT_EQ(f.world.message_log[0].kind, ChatLineKind::Upgrade);
}

TEST(PlayerSyncResults, HelperMeterCountsOnlyWhileTheHelperRuns) {
    struct Case {
        const char* code;
        const char* message;
        int64_t exp, zen;
        int64_t exp_total, zen_total;
        uint32_t kills, items, jewels;
    };
    const Case cases[] = {
        {"MONSTER_KILL", "", 100, 50, 100, 50, 1, 0, 0},
        {"PARTY_EXP", "", 70, 50, 70, 0, 0, 0, 0},
        {"LOOT_PICKUP", "Jewel of Chaos", 0, 0, 0, 0, 0, 0, 1},
        {"LOOT_PICKUP", "1000 Zen", 0, 1000, 0, 1000, 0, 0, 0},
        {"HELPER_AUTO_EQUIP", "Sword", 0, 0, 0, 0, 0, 1, 0},
        {"JEWEL_BANK_AUTO_STORED", "", 0, 0, 0, 0, 0, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + c.message);
        for (bool running : {false, true}) {
            FedWorld f;
            PlayerRecord old = character();
            old.helper_running = running;
            enter_as(f, old);
            PlayerSyncPayload s = sync(c.code, c.message, true);
            s.exp_gained = c.exp;
            s.zen_gained = c.zen;
            ws_apply_player_sync(f.world, s);
            const HelperSessionStats& m = f.world.helper_stats;
            EXPECT_EQ(m.exp_gained, running ? c.exp_total : 0);
            EXPECT_EQ(m.zen_gained, running ? c.zen_total : 0);
            EXPECT_EQ(m.kills, running ? c.kills : 0u);
            EXPECT_EQ(m.items_looted, running ? c.items : 0u);
            EXPECT_EQ(m.jewels_looted, running ? c.jewels : 0u);
        }
    }
}

TEST(PlayerSyncResults, HelperMeterSaturates) {
    FedWorld f;
    PlayerRecord running = character();
    running.helper_running = true;
    enter_as(f, running);
    f.world.helper_stats.zen_gained = std::numeric_limits<int64_t>::max() - 10;
    f.world.helper_stats.kills = std::numeric_limits<uint32_t>::max();
    PlayerSyncPayload s = sync("MONSTER_KILL", "", true, running);
    s.zen_gained = 1000;
    ws_apply_player_sync(f.world, s);
    EXPECT_EQ(f.world.helper_stats.zen_gained, std::numeric_limits<int64_t>::max());
    EXPECT_EQ(f.world.helper_stats.last_zen_gain, 1000);
    EXPECT_EQ(f.world.helper_stats.kills, std::numeric_limits<uint32_t>::max());
}

TEST(PlayerSyncState, RecordWithoutCharacterDataChangesNothing) {
    FedWorld f;
    enter_as(f);
    f.world.inventory = {located_item("a", kItemBag)};
    PlayerSyncPayload s = sync("SOMETHING", "", false, character(0));
    s.player.name = "Other";
    ws_apply_player_sync(f.world, s);
    EXPECT_EQ(f.world.local_player.name, "Me");
    EXPECT_EQ(f.world.inventory.size(), 1u);
    EXPECT_EQ(f.world.inventory_version, 0u);

    // An omitted item list still applies the record, keeps the items, and replaces shops.
    s.items_omitted = true;
    s.npc_shops = {NpcShopStock{}};
    ws_apply_player_sync(f.world, s);
    EXPECT_EQ(f.world.local_player.name, "Other");
    EXPECT_EQ(f.world.inventory.size(), 1u);
    EXPECT_EQ(f.world.npc_shop_stocks.size(), 1u);
    EXPECT_EQ(f.world.inventory_version, 1u);
}

TEST(PlayerSyncState, ItemsSplitByLocationAndTheIdSurvivesAZero) {
    FedWorld f;
    enter_as(f);
    f.world.local_player.player_id = 7;  // adopted from a move before the server named it
    PlayerRecord now = character();
    now.player_id = 0;
    now.state_flags = {0, 0, 11, 0, 0, 0, 0, 0};
    now.vip_time_left = 3600;
    PlayerSyncPayload s = sync("SOMETHING", "", true, now);
    s.items = {located_item("bag", kItemBag), located_item("sold", kItemBuyback), located_item("worn", kItemEquipped)};
    s.vault_items = {located_item("kept", kItemVault)};
    ws_apply_player_sync(f.world, s);
    EXPECT_EQ(f.world.local_player.player_id, 7);
    ASSERT_EQ(f.world.inventory.size(), 2u);
    EXPECT_EQ(f.world.inventory[1].uid, "worn");
    ASSERT_EQ(f.world.buyback_items.size(), 1u);
    EXPECT_EQ(f.world.vault_items.size(), 1u);
    EXPECT_EQ(f.world.hero.pk_mode, 1);
    EXPECT_EQ(f.world.bonus_timer, 3600.0);

    // A later record that names the id corrects the adopted one.
    now.player_id = 12;
    ws_apply_player_sync(f.world, sync("SOMETHING", "", true, now));
    EXPECT_EQ(f.world.local_player.player_id, 12);
}

TEST(PlayerSyncState, PendingTitleHoldsUntilConfirmedOr18Seconds) {
    struct Case {
        double after;
        const char* sent;
        const char* shown;
        bool still_pending;
    };
    const Case cases[] = {
        {5.0, "Old", "Chosen", true}, {5.0, "CHOSEN", "CHOSEN", false}, {17.9, "Old", "Chosen", true},
        {18.0, "Old", "Old", false},  {20.0, "Old", "Old", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.after << " s, " << c.sent);
        FedWorld f;
        enter_as(f);
        f.time.now_ns = 1'000'000'000;
        f.world.pending_title = PendingTitle{"Chosen", f.time.now_ns};
        f.advance_seconds(c.after);
        PlayerRecord now = character();
        now.title = c.sent;
        ws_apply_player_sync(f.world, sync("SOMETHING", "", true, now));
        EXPECT_EQ(f.world.local_player.title, c.shown);
        EXPECT_EQ(f.world.s6.equipped_title, c.shown);
        EXPECT_EQ(f.world.pending_title.has_value(), c.still_pending);
    }
}

TEST(PlayerSyncState, PlacementClampsTheCellAndFirstRecordClearsNothing) {
    FedWorld f;
    f.world.local_player.level = 0;  // nothing received yet
    f.world.entities.entities.push_back(test::monster(1, {5.5f, 0.0f, 5.5f}));
    f.world.ground_loot.resize(2);
    PlayerRecord now = character(50, 7);
    now.cell_x = 0;
    now.cell_y = 300;
    ws_apply_player_sync(f.world, sync("SOMETHING", "", true, now));
    EXPECT_EQ(f.world.entities.entities.size(), 1u);  // not a map change
    EXPECT_EQ(f.world.ground_loot.size(), 2u);
    EXPECT_EQ(f.world.map_title_version, 0u);  // no placement for an ordinary code either
    ws_apply_player_sync(f.world, sync("ENTER_GAME", "", true, now));
    EXPECT_EQ(f.world.hero.position, glm::vec3(1.5f, 0.0f, 254.5f));
    EXPECT_EQ(f.world.entities.entities.size(), 1u);
}

TEST(PlayerSyncState, WarpsAndTheHelper) {
    struct Case {
        const char* name;
        const char* code;
        const char* message;
        bool online;
        bool keeps_helper;
        bool stop_sent;
    };
    const Case cases[] = {
        {"helper warp message", "PLAYER_WARP", "[Helper] Returning to the spot", true, true, false},
        {"helper return", "HELPER_RETURN_WARP", "Back", true, true, false},
        {"other warp online", "PLAYER_WARP", "Warped to Varneth", true, false, true},
        {"other warp offline", "PLAYER_WARP", "Warped to Varneth", false, false, false},
        {"scroll", "ITEM_USE_CONSUMABLE", "Warped home", true, false, true},
        {"short prefix", "PLAYER_WARP", "[Helper", true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FedWorld f;
        PlayerRecord old = character();
        old.helper_running = true;
        old.helper_paused = true;
        enter_as(f, old);
        Receiver<ClientPacket> sent;
        if (c.online) sent = test::go_online(f.world);
        PlayerRecord now = old;
        now.cell_x = -20;
        now.cell_y = 400;
        ws_apply_player_sync(f.world, sync(c.code, c.message, true, now));
        EXPECT_EQ(f.world.local_player.helper_running, c.keeps_helper);
        EXPECT_EQ(f.world.local_player.helper_paused, c.keeps_helper);
        EXPECT_EQ(f.world.hero.helper_warp, c.keeps_helper ? 1 : 0);
        const std::vector<ClientPacket> requests = c.online ? test::drain(sent) : std::vector<ClientPacket>{};
        ASSERT_EQ(requests.size(), c.stop_sent ? 1u : 0u);
        if (c.stop_sent) {
            EXPECT_EQ(requests[0].action, "HELPER_CONTROL");
            EXPECT_EQ(requests[0].helper_command, "STOP");
            EXPECT_EQ(requests[0].tile_x, 1);  // the hero's cell after the clamp to 1..254
            EXPECT_EQ(requests[0].tile_y, 254);
        }
    }
}

TEST(PlayerSyncState, MapTitlesAndWhatAMapChangeClears) {
    struct Case {
        const char* name;
        int32_t from_map;
        int32_t map_id;
        uint32_t instance;
        const char* code;
        const char* title;
        bool clears;
    };
    const Case cases[] = {
        {"warp within map 30", 30, 30, 0, "PLAYER_WARP", "VALLEY OF WENDAL", false},
        {"warp within map 3", 3, 3, 0, "PLAYER_WARP", "SELVAK", false},
        {"to map 7", 3, 7, 0, "SOMETHING", "QUORRAL", true},
        {"instance 2 of map 7", 3, 7, 2, "SOMETHING", "", true},
        {"unlisted map", 3, 12, 0, "SOMETHING", "VARNETH", true},
        {"no title on 91", 3, 91, 0, "SOMETHING", "", true},
        {"instance change only", 3, 3, 4, "SOMETHING", nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FedWorld f;
        enter_as(f, character(50, c.from_map));
        f.world.entities.entities.push_back(test::monster(1, {5.5f, 0.0f, 5.5f}));
        f.world.remote_players.resize(1);
        f.world.hero.skill_fx.resize(2);
        f.world.hover_target = 4;
        PlayerRecord now = character(50, c.map_id);
        now.map_instance = c.instance;
        ws_apply_player_sync(f.world, sync(c.code, "", true, now));
        EXPECT_EQ(f.world.entities.entities.empty(), c.clears);
        EXPECT_EQ(f.world.remote_players.empty(), c.clears);
        EXPECT_EQ(f.world.hero.skill_fx.empty(), c.clears);
        EXPECT_EQ(f.world.hover_target.has_value(), !c.clears);
        if (c.title) {
            EXPECT_EQ(f.world.map_title_version, 1u);
            EXPECT_EQ(f.world.map_title.name, c.title);
        } else {
            EXPECT_EQ(f.world.map_title_version, 0u);  // an instance change alone sets no title
        }
    }
}

TEST(PlayerSyncState, EstateCameraAndRiftRun) {
    FedWorld f;
    enter_as(f);
    f.world.camera.distance = 15.8f;
    ws_apply_player_sync(f.world, sync("SOMETHING", "", true, character(50, 90)));
    const CameraState& camera = f.world.camera;
    EXPECT_EQ(camera.mode, kCameraModeWide);
    EXPECT_EQ(camera.distance, 39.5f);
    EXPECT_EQ(camera.pitch, 56.0f);
    EXPECT_EQ(camera.target, glm::vec3(126.5f, 0.9f, 127.0f));
    EXPECT_EQ(camera.wide_blend, 1.0f);

    // Staying on the estate marks it and ends a rift run.
    f.world.content.on_estate_map = 0;
    f.world.content.rift_run.active = true;
    ws_apply_player_sync(f.world, sync("SOMETHING", "", true, character(50, 90)));
    EXPECT_EQ(f.world.content.on_estate_map, 1);
    EXPECT_FALSE(f.world.content.rift_run.active);

    ws_apply_player_sync(f.world, sync("PLAYER_WARP", "", true, character(50, 3)));
    EXPECT_EQ(camera.mode, kCameraModeNormal);
    EXPECT_EQ(camera.distance, 15.8f);
    EXPECT_FLOAT_EQ(camera.pitch, 46.5f);
    EXPECT_EQ(camera.target, glm::vec3(100.5f, 1.05f, 100.5f));

    // The rift run on map 18: a stay keeps it, a death drops the draft, leaving ends it.
    struct Case {
        const char* code;
        int32_t map_id;
        int32_t hp;
        bool draft, active;
    };
    const Case cases[] = {
        {"SOMETHING", 18, 100, true, true}, {"PLAYER_DIED", 18, 100, false, true}, {"SOMETHING", 18, 0, false, true},
        {"SOMETHING", 3, 100, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " map " << c.map_id << " hp " << c.hp);
        FedWorld g;
        enter_as(g, character(50, 18));
        g.world.content.rift_run.active = true;
        g.world.content.rift_run.card_draft = CardDraft{};
        PlayerRecord now = character(50, c.map_id);
        now.hp = c.hp;
        ws_apply_player_sync(g.world, sync(c.code, "", true, now));
        EXPECT_EQ(g.world.content.rift_run.card_draft.has_value(), c.draft);
        EXPECT_EQ(g.world.content.rift_run.active, c.active);
    }
}

}  // namespace
}  // namespace zo
