#include "shader_ui/panels/teleport_ui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

#include "net_protocol/request_actions.h"
#include "shader_ui/panels/zo_helper/catalog/moves_catalog.h"
#include "shader_ui/ui_state.h"
#include "world_sim/support/world_fixtures.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

std::unique_ptr<WorldState> world_with_hero(int32_t level, bool vip = false, bool gm = false) {
    auto w = std::make_unique<WorldState>();
    w->local_player.level = level;
    w->local_player.vip = vip;
    w->local_player.gm = gm;
    return w;
}

JsonMoveEntry entry(std::string code, std::string subtitle, uint32_t level, uint64_t zen, bool vip) {
    return JsonMoveEntry{std::move(code), std::move(subtitle), level, zen, vip};
}

TEST(TeleportDestinations, CatalogEntryMergesIntoTheRow) {
    const TeleportDestinationRow& arena = teleport_destination_row(0);
    struct Case {
        const char* name;
        std::optional<JsonMoveEntry> e;
        const char* subtitle;
        uint64_t zen;
        uint32_t level;
        uint8_t vip;
    };
    const Case cases[] = {
        {"no entry: the row", std::nullopt, "Gladiator Stadium", 200000, 100, 1},
        {"the catalog's values", entry("Arena", "Pit", 350000, 350000, true), "Pit", 350000, 350000, 1},
        {"level 0 counts as 1, VIP lock off", entry("Arena", "", 0, 0, false), "Gladiator Stadium", 0, 1, 0},
        {"a blank subtitle keeps the row's", entry("Arena", " \t ", 1, 5, false), "Gladiator Stadium", 5, 1, 0},
        {"a subtitle is used untrimmed", entry("Arena", " Pit ", 2, 5, false), " Pit ", 5, 2, 0},
        {"a level past the signed range reads as 1", entry("Arena", "", 4294967295u, 5, false), "Gladiator Stadium", 5, 1, 0},
        {"another code leaves the row", entry("arena", "Pit", 3, 3, false), "Gladiator Stadium", 200000, 100, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TeleportDestination d = teleport_destination_merge(arena, c.e ? &*c.e : nullptr);
        EXPECT_EQ(d.display_name, "Arena (VIP)");
        EXPECT_EQ(d.code, "Arena");
        EXPECT_EQ(d.subtitle, c.subtitle);
        EXPECT_EQ(d.zen_cost, c.zen);
        EXPECT_EQ(d.min_level, c.level);
        EXPECT_EQ(d.vip_only, c.vip);
    }
}

TEST(TeleportDestinations, IndexesPastTheTableClampOrFallBack) {
    EXPECT_EQ(catalog_teleport_destination(57).code, "Barracks");
    EXPECT_EQ(catalog_teleport_destination(57).display_name, "Barracks");
    EXPECT_EQ(catalog_teleport_destination(UINT64_MAX).code, "Barracks");
    for (auto [d, region] : {std::pair<uint64_t, uint8_t>{0, 0}, {1, 6}, {27, 18}, {31, 16}, {39, 5}, {40, 6}, {1000, 6}})
        EXPECT_EQ(teleport_destination_region(d), region) << d;
    // Every destination is listed by exactly the region its row names.
    const auto regions = world_map_regions();
    for (uint8_t d = 0; d < kTeleportDestinationCount; ++d) {
        int listed = 0;
        for (size_t r = 0; r < regions.size(); ++r)
            for (const auto& e : regions[r].entries)
                if (e.destination == d) {
                    ++listed;
                    EXPECT_EQ(r, teleport_destination_region(d)) << int(d);
                }
        EXPECT_EQ(listed, 1) << int(d);
    }
}

// Needs the built-in moves document; the least catalog has no entries, so this waits for it.
TEST(TeleportDestinations, BuiltInCatalogValues) {
    if (!moves_catalog_lookup("Arena")) GTEST_SKIP() << "the moves catalog holds no built-in document yet";
    const TeleportDestination arena = catalog_teleport_destination(0);
    EXPECT_EQ(arena.zen_cost, 350000u);
    EXPECT_EQ(arena.vip_only, 1);
    EXPECT_EQ(arena.min_level, 100u);
    const TeleportDestination varneth = catalog_teleport_destination(1);
    EXPECT_EQ(varneth.zen_cost, 2000u);
    EXPECT_EQ(varneth.min_level, 10u);
    EXPECT_EQ(catalog_teleport_destination(4).zen_cost, 5000u);  // Tiraval2
}

TEST(TeleportDestinations, MapNumbers) {
    // The map number column of the destination table, in row order.
    const int32_t expected[kTeleportDestinationCount] = {6, 0, 3, 51, 51, 51, 2, 2, 2, 2, 1, 1, 1, 7, 7, 7, 4, 4, 4, 4,
                                                         4, 4, 4, 8, 8, 33, 33, 10, 37, 37, 37, 38, 80, 81, 57, 56, 63, 30, 34, 41};
    for (uint8_t d = 0; d < kTeleportDestinationCount; ++d)
        EXPECT_EQ(catalog_teleport_map_number(teleport_destination_row(d).code), expected[d]) << int(d);
    for (const char* none : {"Okhar", "okhar2", "LandOfTrials", "Refuge", "YssfalHatchery", "", "Okhar2 "})
        EXPECT_FALSE(catalog_teleport_map_number(none)) << none;
    EXPECT_EQ(catalog_teleport_map_number("Okhar2"), 33);
}

TEST(TeleportRules, LevelVipAndGameMaster) {
    struct Case {
        const char* name;
        int32_t level;
        bool vip, gm;
        uint64_t destination;
        bool unlocked, level_ok;
    };
    const Case cases[] = {
        {"level 1: the arena is unlocked but closed", 1, false, false, 0, true, false},
        {"level 1: the town needs 10", 1, false, false, 1, false, false},
        {"level 0 reads as 1", 0, false, false, 1, false, false},
        {"level 10 reaches the town", 10, false, false, 1, true, true},
        {"level 100 without VIP", 100, false, false, 0, true, false},
        {"level 100 with VIP", 100, true, false, 0, true, true},
        {"VIP does not lift a level lock", 45, true, false, 12, false, false},
        {"a level-1 game master", 1, false, true, 39, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto w = world_with_hero(c.level, c.vip, c.gm);
        EXPECT_EQ(teleport_destination_unlocked(c.destination, *w), c.unlocked);
        EXPECT_EQ(teleport_destination_level_ok(c.destination, *w), c.level_ok);
    }
    const auto gm = world_with_hero(1, false, true);
    for (uint8_t d = 0; d < kTeleportDestinationCount; ++d) EXPECT_TRUE(teleport_destination_level_ok(d, *gm)) << int(d);
    // The second VIP flag counts too.
    auto alt = world_with_hero(100);
    alt->local_player.vip_alt = 1;
    EXPECT_TRUE(teleport_destination_level_ok(0, *alt));
}

TEST(TeleportRules, RegionEntries) {
    const auto w = world_with_hero(45);
    struct Case {
        uint32_t region, entry;
        bool usable;
        uint8_t destination;
    };
    for (const Case c : {Case{7, 0, true, 10}, Case{7, 1, true, 11}, Case{7, 2, false, 12}, Case{7, 3, false, 0},
                         Case{19, 0, false, 0}, Case{UINT32_MAX, 0, false, 0}, Case{0, 0, false, 0}}) {
        const TeleportEntryStanding s = teleport_region_entry_unlocked(c.region, c.entry, *w);
        EXPECT_EQ(s.usable, c.usable) << c.region << "/" << c.entry;
        EXPECT_EQ(s.destination, c.destination) << c.region << "/" << c.entry;
    }
    EXPECT_TRUE(teleport_region_entry_unlocked(7, 2, *world_with_hero(1, false, true)).usable);
    const auto lost_tower = teleport_region_destinations(8);
    EXPECT_EQ(std::vector<uint8_t>(lost_tower.begin(), lost_tower.end()), (std::vector<uint8_t>{16, 17, 18, 19, 20, 21, 22}));
    EXPECT_TRUE(teleport_region_destinations(19).empty());
}

TEST(WorldRegionMask, CoverFitPicksTheTexel) {
    // One column of nine rows holding 1..9, so the row read is the region's number; nine keeps the
    // tested v values off texel edges.
    const WorldRegionMask rows{1, 9, {1, 2, 3, 4, 5, 6, 7, 8, 9}};
    struct Case {
        const char* name;
        float x, y, w, h;
        std::optional<uint8_t> region;
    };
    const Case cases[] = {
        {"wide screen, top edge: v 0.125, not 0", 1280, 0, 2560, 1080, 1},
        {"wide screen, centre", 1280, 540, 2560, 1080, 4},
        {"16:9, top", 960, 0, 1920, 1080, 0},
        {"16:9, bottom clamps", 960, 1080, 1920, 1080, 8},
        {"far outside clamps", -5000, 99999, 1920, 1080, 8},
        {"a 0 x 0 screen counts as 1 x 1", 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(teleport_region_at_in(rows, c.x, c.y, c.w, c.h), c.region);
    }
    // A narrow screen crops the sides: its left edge is u 0.5 - 1.25 / 1.78 / 2 = 0.148.
    const WorldRegionMask cols{8, 1, {1, 2, 3, 4, 5, 6, 7, 8}};
    EXPECT_EQ(teleport_region_at_in(cols, 0, 0, 1280, 1024), 1);  // column floor(0.148 * 8) = 1
    const WorldRegionMask empty_values{2, 1, {0, 20}};
    EXPECT_FALSE(teleport_region_at_in(empty_values, 0, 0, 100, 100));
    EXPECT_FALSE(teleport_region_at_in(empty_values, 99, 0, 100, 100));
}

TEST(WorldRegionMask, BrokenImageIsOnePixelOfNothing) {
    const std::vector<uint8_t> junk = {0x89, 'P', 'N', 'G', 1, 2, 3};
    const WorldRegionMask m = world_region_mask_decode(junk);
    EXPECT_EQ(m.width, 1u);
    EXPECT_EQ(m.height, 1u);
    EXPECT_EQ(m.red, std::vector<uint8_t>{0});
    EXPECT_FALSE(teleport_region_at_in(m, 500, 500, 1920, 1080));
    EXPECT_EQ(world_region_mask_decode({}).red, std::vector<uint8_t>{0});
}

TEST(WorldRegionMask, ShippedMaskMarksEveryAnchor) {
    const WorldRegionMask& m = world_region_mask();
    ASSERT_EQ(m.width, 1920u);
    ASSERT_EQ(m.height, 1080u);
    EXPECT_EQ(&m, &world_region_mask()) << "decoded once";
    const auto regions = world_map_regions();
    for (size_t r = 0; r < regions.size(); ++r) {
        const float x = regions[r].anchor_x * 1920.0f;
        const float y = regions[r].anchor_y * 1080.0f;
        const auto col = static_cast<size_t>(x);
        const auto row = static_cast<size_t>(y);
        EXPECT_EQ(m.red[row * m.width + col], r + 1) << regions[r].name;
        EXPECT_EQ(teleport_region_at(x, y, 1920, 1080), r) << regions[r].name;
    }
    EXPECT_FALSE(teleport_region_at(0, 0, 1920, 1080)) << "the corner lies in no region";
}

struct WarpEnv {
    std::unique_ptr<UiState> ui = std::make_unique<UiState>(ui_state_new());
    std::unique_ptr<WorldState> world = world_with_hero(10);
    WarpEnv() {
        ui->auth.on_account_screens = false;
        ui->right_window = WindowKind::WorldMap;
        world->local_player.zen = 5000;
    }
    std::string last_notice() const { return world->notices.empty() ? std::string() : world->notices.back().text; }
};

TEST(TeleportWarp, OnlineAsksTheServerAndClosesTheMap) {
    WarpEnv e;
    auto sent = test::go_online(*e.world);
    e.world->local_player.level = 1;  // the server, not the client, judges the warp
    e.ui->warp_destination = 1;
    ui_warp_to_destination(*e.ui, *e.world);
    const auto packets = test::drain(sent);
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0].action, kActionPlayerWarp);
    EXPECT_EQ(packets[0].warp_destination, "Varneth");
    EXPECT_NE(e.ui->right_window, WindowKind::WorldMap);
    EXPECT_EQ(e.world->local_player.zen, 5000);
}

TEST(TeleportWarp, OfflineChecksThenMovesTheHero) {
    struct Case {
        const char* name;
        void (*setup)(WarpEnv&);
        const char* notice;
        bool warped;
    };
    const Case cases[] = {
        {"dead", [](WarpEnv& e) { e.world->hero.hp = 0.0f; }, "Cannot warp while dead.", false},
        {"VIP only", [](WarpEnv& e) { e.ui->warp_destination = 0; }, "Active VIP status is required to warp to Arena (VIP).", false},
        {"level", [](WarpEnv& e) { e.world->local_player.level = 9; }, "Requires Level 10 to warp to Varneth.", false},
        {"zen", [](WarpEnv& e) { e.world->local_player.zen = 1999; }, "Not enough Zen (2,000 Zen required to warp to Varneth).", false},
        {"warps", [](WarpEnv&) {}, "Warped to Varneth (-2,000 Zen).", true},
        {"a game master warps free", [](WarpEnv& e) { e.world->local_player.gm = true; e.world->local_player.level = 1; },
         "Warped to Varneth (-0 Zen).", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WarpEnv e;
        e.ui->warp_destination = 1;
        e.world->hero.position = {10.0f, 0.0f, 10.0f};
        c.setup(e);
        const int64_t zen = e.world->local_player.zen;
        const auto cost = e.world->local_player.gm ? 0 : (e.ui->warp_destination == 1 ? 2000 : 0);
        ui_warp_to_destination(*e.ui, *e.world);
        EXPECT_EQ(e.last_notice(), c.notice);
        EXPECT_EQ(e.world->hero.position.x == 134.5f, c.warped);
        EXPECT_EQ(e.ui->right_window != WindowKind::WorldMap, c.warped);
        EXPECT_EQ(e.world->local_player.zen, c.warped ? zen - cost : zen);
    }
}

// A warp first stops a running or paused helper: online the server hears STOP with the hero's tile
// (floor, negative and NaN as 0, capped at 255) before the warp request; offline the flags alone clear.
TEST(TeleportWarp, StopsARunningHelperFirst) {
    struct Case {
        const char* name;
        bool online;
        bool running, paused;
        float x, z;
        int32_t tile_x, tile_y;
        bool stop_sent;
    };
    const Case cases[] = {
        {"online, running, past the map edge", true, true, false, 300.7f, 41.2f, 255, 41, true},
        {"online, paused, negative", true, false, true, -3.0f, 12.9f, 0, 12, true},
        {"online, running, NaN", true, true, false, std::numeric_limits<float>::quiet_NaN(), 7.5f, 0, 7, true},
        {"online, stopped: the warp alone", true, false, false, 20.0f, 20.0f, 0, 0, false},
        {"offline, running: nothing sent", false, true, false, 20.0f, 20.0f, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WarpEnv e;
        Receiver<ClientPacket> sent;
        if (c.online) sent = test::go_online(*e.world);
        e.ui->warp_destination = 1;
        e.world->hero.position = {c.x, 0.0f, c.z};
        e.world->local_player.helper_running = c.running;
        e.world->local_player.helper_paused = c.paused;
        e.ui->helper_running = c.running;
        ui_warp_to_destination(*e.ui, *e.world);

        EXPECT_FALSE(e.world->local_player.helper_running);
        EXPECT_FALSE(e.world->local_player.helper_paused);
        EXPECT_FALSE(e.ui->helper_running);
        EXPECT_FALSE(e.ui->helper_restart_guard) << "the warp's stop arms no guard";
        EXPECT_TRUE(e.world->ui_events.empty()) << "and queues no event";
        if (!c.online) {
            EXPECT_EQ(e.world->hero.position.x, 134.5f) << "the offline warp still goes ahead";
            continue;
        }
        const auto packets = test::drain(sent);
        ASSERT_EQ(packets.size(), c.stop_sent ? 2u : 1u);
        if (c.stop_sent) {
            EXPECT_EQ(packets[0].action, kActionHelperControl);
            EXPECT_EQ(packets[0].helper_command, "STOP");
            EXPECT_EQ(packets[0].tile_x, c.tile_x);
            EXPECT_EQ(packets[0].tile_y, c.tile_y);
        }
        EXPECT_EQ(packets.back().action, kActionPlayerWarp);
        EXPECT_EQ(packets.back().warp_destination, "Varneth");
    }
}

TEST(TeleportWarp, NothingChosenDoesNothing) {
    WarpEnv e;
    e.ui->warp_destination = -1;
    ui_warp_to_destination(*e.ui, *e.world);
    EXPECT_TRUE(e.world->notices.empty());
    EXPECT_EQ(e.ui->right_window, WindowKind::WorldMap);
}

}  // namespace
}  // namespace zo
