#include "shader_ui/panels/world_map/world_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

#include "shader_ui/panels/action_dispatcher/social_and_world_actions.h"
#include "shader_ui/panels/teleport_ui.h"
#include "shader_ui/support/ui_fixture.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

using test::UiFixture;

constexpr int64_t kSlotMs = 1'200'000;

struct WorldMap : UiFixture {
    std::unique_ptr<WorldState> world = std::make_unique<WorldState>();
    ManualClock clock;
    std::vector<UiRect> blockers;
    void SetUp() override {
        UiFixture::SetUp();
        ui.auth.on_account_screens = false;
        ui.right_window = WindowKind::WorldMap;
        ui.warp_destination = -1;
        ui.warp_destination_index.reset();
        ui.actions.teleport_last_index.reset();
        teleport_panel_close(ui);
        clock.unix_ms_now = 3 * kSlotMs + 5000;
        world->clock = manual_clock(clock);
        world->local_player.map_id = 0;
    }
    void hero(int32_t level, bool vip = false, bool gm = false, int64_t zen = 1'000'000) {
        world->local_player.level = level;
        world->local_player.vip = vip;
        world->local_player.gm = gm;
        world->local_player.zen = zen;
    }
    void draw(glm::vec2 cursor = {2, 2}, float w = 1920, float h = 1080) {
        quads.clear();
        regions.clear();
        blockers.clear();
        ui_panel_world_map(ui, quads, regions, blockers, w, h, *world, cursor);
    }
    std::set<uint64_t> selectable() const {
        std::set<uint64_t> out;
        for (const auto& r : regions)
            if (r.action.kind == UiActionKind::TeleportSelect) out.insert(std::get<UiArgU64>(r.action.args).value);
        return out;
    }
    const ClickRegion* find(UiActionKind kind, std::optional<uint64_t> destination = std::nullopt) const {
        // The last registered wins a click, so search from the back.
        for (auto it = regions.rbegin(); it != regions.rend(); ++it) {
            if (it->action.kind != kind) continue;
            if (destination && std::get<UiArgU64>(it->action.args).value != *destination) continue;
            return &*it;
        }
        return nullptr;
    }
    void click(const ClickRegion& r) { execute_social_and_world_action(ui, r.action, r.x + 1, r.y + 1, *world); }
};

TEST_F(WorldMap, LevelOneWithoutVipCanOnlyChooseTheArena) {
    hero(1);
    draw();
    // Every other marker is level-locked: a click names the level it asks for and selects nothing;
    // the town the hero stands in needs no warp, so its click says nothing.
    const std::set<uint64_t> markers = selectable();
    EXPECT_EQ(markers.size(), world_map_regions().size());
    for (uint64_t d : markers) {
        const TeleportDestination dest = catalog_teleport_destination(d);
        if (dest.vip_only) {
            EXPECT_EQ(d, 0u) << "only the arena is VIP-only";
            continue;
        }
        SCOPED_TRACE(d);
        world->notices.clear();
        click(*find(UiActionKind::TeleportSelect, d));
        EXPECT_FALSE(teleport_panel_open(ui));
        EXPECT_EQ(ui.warp_destination, -1);
        if (teleport_destination_on_map(d, 0)) {
            EXPECT_TRUE(world->notices.empty()) << world->notices.back().text;
            continue;
        }
        ASSERT_FALSE(world->notices.empty());
        EXPECT_EQ(world->notices.back().text,
                  "Requires Level " + std::to_string(dest.min_level) + " to warp to " + std::string(dest.display_name) + ".");
    }
    world->notices.clear();
    EXPECT_TRUE(find(UiActionKind::PremiumShopToggle)) << "the arena marker's badge offers VIP";
    const ClickRegion* arena = find(UiActionKind::TeleportSelect, 0);
    ASSERT_TRUE(arena);
    click(*arena);
    ASSERT_TRUE(teleport_panel_open(ui));
    const WorldMapPanelView v = world_map_panel_view(ui, *world, 0);
    EXPECT_EQ(v.title, "ARENA (VIP)");
    EXPECT_EQ(v.button, "BUY VIP");
    ASSERT_TRUE(v.button_action);
    EXPECT_EQ(v.button_action->kind, UiActionKind::PremiumShopToggle);
    EXPECT_EQ(static_cast<int>(v.button_action->kind), 118);
    EXPECT_FALSE(v.level_met);
    draw();
    EXPECT_TRUE(find(UiActionKind::PremiumShopToggle));
    EXPECT_FALSE(find(UiActionKind::TeleportWarp));
    EXPECT_EQ(regions.front().action.kind, UiActionKind::TeleportClose) << "a click beside the panel closes it";
}

// A click on the marker of the region the hero stands in, short of its level: no warp is asked
// for, so no lock is named; another region's marker still names its level.
TEST_F(WorldMap, AClickOnTheTownTheHeroStandsInNamesNoLock) {
    constexpr uint8_t kVarneth = 6;
    constexpr uint8_t kDungeon = 7;
    struct Case {
        const char* name;
        int32_t map;
        uint8_t region;
        const char* notice;  // none: nothing said
    };
    const Case cases[] = {
        {"in the town, the town", 0, kVarneth, nullptr},
        {"in the town, the dungeon", 0, kDungeon, "Requires Level 30 to warp to Dungeon."},
        {"in the dungeon, the dungeon", 1, kDungeon, nullptr},
        {"in the dungeon, the town", 1, kVarneth, "Requires Level 10 to warp to Varneth."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hero(1);
        world->local_player.map_id = c.map;
        world->notices.clear();
        draw();
        const uint8_t d = world_map_regions()[c.region].entries.front().destination;
        const ClickRegion* marker = find(UiActionKind::TeleportSelect, d);
        ASSERT_TRUE(marker);
        click(*marker);
        EXPECT_FALSE(teleport_panel_open(ui));
        EXPECT_EQ(ui.warp_destination, -1);
        if (c.notice) {
            ASSERT_EQ(world->notices.size(), 1u);
            EXPECT_EQ(world->notices.back().text, c.notice);
        } else {
            EXPECT_TRUE(world->notices.empty()) << world->notices.back().text;
        }
    }
}

// The hero can always be where it stands: the region of its map carries no level it lacks, while
// every other region keeps its lock.
TEST_F(WorldMap, TheHerosOwnRegionIsNeverMarkedWithALevelItLacks) {
    constexpr uint8_t kVarneth = 6;
    constexpr uint8_t kDungeon = 7;
    struct Case {
        const char* name;
        int32_t level;
        int32_t map;
        uint8_t region;
        bool here, locked, shows_level;
        uint32_t required;
    };
    const Case cases[] = {
        {"level 1 in the town", 1, 0, kVarneth, true, false, false, 10},
        {"level 1 in the town, the dungeon", 1, 0, kDungeon, false, true, true, 30},
        {"level 1 in the dungeon", 1, 1, kDungeon, true, false, false, 30},
        {"level 1 in the dungeon, the town", 1, 1, kVarneth, false, true, true, 10},
        {"level 10 in the town", 10, 0, kVarneth, true, false, true, 10},
        {"level 9 elsewhere", 9, 2, kVarneth, false, true, true, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hero(c.level);
        world->local_player.map_id = c.map;
        const WorldMapMarkerState m = world_map_marker_state(*world, c.region);
        EXPECT_EQ(m.here, c.here);
        EXPECT_EQ(m.locked, c.locked);
        EXPECT_EQ(m.shows_level, c.shows_level);
        EXPECT_EQ(m.level, c.required) << "the moves catalog's level stands";
    }
}

TEST_F(WorldMap, DungeonChipsAndTheLowZenButton) {
    hero(45, false, false, 3000);
    teleport_panel_select(ui, 11);
    const WorldMapPanelView v = world_map_panel_view(ui, *world, 7);
    ASSERT_EQ(v.chips.size(), 3u);
    EXPECT_TRUE(v.chips[0].usable);
    EXPECT_TRUE(v.chips[1].usable);
    EXPECT_TRUE(v.chips[1].selected);
    EXPECT_FALSE(v.chips[2].usable) << "the third floor needs level 50";
    EXPECT_EQ(v.chips[2].label, "3");
    EXPECT_TRUE(v.level_met);
    EXPECT_FALSE(v.affordable);
    EXPECT_EQ(v.button, "LOW ZEN");
    EXPECT_FALSE(v.button_action);
    draw();
    const auto chosen = selectable();
    EXPECT_TRUE(chosen.count(10) && chosen.count(11));
    EXPECT_FALSE(chosen.count(12)) << "a dimmed chip is not clickable";
    EXPECT_FALSE(find(UiActionKind::TeleportWarp));

    // Level too low for the selection: the button names the level.
    teleport_panel_select(ui, 12);
    world->local_player.level = 50;
    world->local_player.zen = 100000;
    EXPECT_EQ(world_map_panel_view(ui, *world, 7).button, "WARP");
    world->local_player.level = 45;
    teleport_panel_select(ui, 12);
    const WorldMapPanelView kept = world_map_panel_view(ui, *world, 7);
    EXPECT_EQ(kept.destination, 10) << "an unusable selection moves to the first usable entry";
}

TEST_F(WorldMap, GameMasterSeesFreeAndWarpEverywhere) {
    hero(1, false, true, 0);
    const auto regions_table = world_map_regions();
    for (uint8_t r = 0; r < regions_table.size(); ++r) {
        for (const auto& e : regions_table[r].entries) {
            teleport_panel_select(ui, e.destination);
            const WorldMapPanelView v = world_map_panel_view(ui, *world, r);
            EXPECT_EQ(v.destination, e.destination);
            EXPECT_EQ(v.price, "FREE") << int(e.destination);
            EXPECT_EQ(v.button, "WARP") << int(e.destination);
        }
    }
}

TEST_F(WorldMap, SecondClickOnAChipWarpsOnlyWithinTheWindow) {
    for (auto [gap_ms, warps] : {std::pair{410, true}, std::pair{500, false}}) {
        SCOPED_TRACE(gap_ms);
        SetUp();
        hero(45, false, false, 100000);
        world->notices.clear();
        teleport_panel_select(ui, 10);
        draw();
        const ClickRegion* chip = find(UiActionKind::TeleportSelect, 11);
        ASSERT_TRUE(chip);
        const ClickRegion first = *chip;
        click(first);
        clock.now_ns += static_cast<uint64_t>(gap_ms) * 1'000'000;
        draw();
        const ClickRegion* again = find(UiActionKind::TeleportSelect, 11);
        ASSERT_TRUE(again);
        click(*again);
        if (!warps) {
            EXPECT_EQ(ui.warp_destination, 11) << "a slow second click only selects";
        }
        EXPECT_EQ(world->local_player.zen < 100000, warps) << "an offline warp pays";
        EXPECT_EQ(ui.right_window != WindowKind::WorldMap, warps);
    }
}

TEST_F(WorldMap, MarkersFollowTheCoverFit) {
    const glm::vec2 varneth = world_map_point(0.435f, 0.448f, 1280, 1024);
    EXPECT_NEAR(varneth.x, 522.0f, 0.5f);
    EXPECT_NEAR(varneth.y, 0.448f * 1024, 0.01f);
    const glm::vec2 wide = world_map_point(0.5f, 0.0f, 2560, 1080);
    EXPECT_NEAR(wide.y, -0.5f * (2560.0f / 1080) / (16.0f / 9) * 1080 + 540, 0.01f);
    // Screens below 640 x 480 are laid out as 640 x 480.
    EXPECT_EQ(world_map_point(0.5f, 0.5f, 10, 10), world_map_point(0.5f, 0.5f, 640, 480));
    hero(10);
    draw({2, 2}, 1280, 1024);
    const ClickRegion* marker = find(UiActionKind::TeleportSelect, 1);
    ASSERT_TRUE(marker);
    EXPECT_NEAR(marker->x + 52, 522.0f, 0.5f);
}

TEST_F(WorldMap, LiveEventMarkerCarriesTheBadge) {
    const auto badges = [&](float state) {
        return std::count_if(quads.begin(), quads.end(), [&](const UiQuad& q) {
            return q.geom_params.w == 16.0f && q.shader_params.w == 5.0f && q.shader_params.z == state;
        });
    };
    hero(400);
    world->event_map_id = 1;  // the Blood Moon in the dungeon
    world->event_seconds_left = 90;
    draw({2, 2}, 1280, 720);
    EXPECT_EQ(badges(4.0f), 1) << "the live badge over the dungeon marker";
}

TEST_F(WorldMap, NoScreenDrawsNothing) {
    hero(400);
    for (auto [w, h] : {std::pair{0.0f, 0.0f}, {1920.0f, 0.0f}, {NAN, 1080.0f}, {-5.0f, 1080.0f}}) {
        draw({2, 2}, w, h);
        EXPECT_TRUE(quads.empty());
        EXPECT_TRUE(regions.empty());
    }
}

TEST_F(WorldMap, HoverAndFocus) {
    hero(10);
    const auto at = [&](uint8_t r) {
        const auto& reg = world_map_regions()[r];
        return world_map_point(reg.anchor_x, reg.anchor_y, 1920, 1080);
    };
    EXPECT_EQ(world_map_hovered_region(at(6), 1920, 1080, *world), 6);
    EXPECT_EQ(world_map_hovered_region(at(6) + glm::vec2(40, 30), 1920, 1080, *world), 6) << "the name block";
    EXPECT_EQ(world_map_hovered_region(at(7), 1920, 1080, *world), -1) << "nothing unlocked in the dungeon";
    EXPECT_EQ(world_map_hovered_region({1920 - 70, 1080 - 33}, 1920, 1080, *world), -1) << "over CLOSE";
    EXPECT_EQ(world_map_hovered_region(at(6) + glm::vec2(0, -60), 1920, 1080, *world), 6) << "the mask around it";

    ui.cursor_pos = at(6);
    EXPECT_FALSE(teleport_map_view(ui, 1920, 1080, *world).present);
    EXPECT_EQ(ui.warp_hovered_region, 6);

    hero(45);
    teleport_panel_select(ui, 10);
    MapFocus f = teleport_map_view(ui, 1920, 1080, *world);
    ASSERT_TRUE(f.present);
    EXPECT_EQ(ui.warp_hovered_region, 7);
    EXPECT_NEAR(f.center_x * 1920, at(7).x, 0.01f);
    EXPECT_NEAR(f.center_y * 1080, at(7).y + 66, 0.01f);
    EXPECT_NEAR(f.height * 1080, 238, 0.01f);

    world->event_map_id = 1;  // the server puts the Blood Moon in the dungeon
    world->event_seconds_left = 90;
    f = teleport_map_view(ui, 1920, 1080, *world);
    EXPECT_EQ(ui.warp_live_event_region, 7);
    EXPECT_NEAR(f.center_y * 1080, at(7).y + 54, 0.01f);
    EXPECT_NEAR(f.height * 1080, 262, 0.01f);

    hero(1);  // nothing usable there any more: the panel closes
    f = teleport_map_view(ui, 1920, 1080, *world);
    EXPECT_FALSE(f.present);
    EXPECT_FALSE(teleport_panel_open(ui));
}

TEST(BloodMoon, RotationAndServerOverride) {
    struct Case {
        const char* name;
        uint32_t server_map;
        uint16_t server_seconds;
        std::optional<int64_t> now;
        int32_t live, next;
        const char* countdown;
    };
    const Case cases[] = {
        {"start of the first slot", 0, 0, 0, 63, 57, "20:00"},
        {"half a second before the slot ends", 0, 0, kSlotMs - 500, 63, 57, "00:01"},
        {"19:59.5 into the fourth slot", 0, 0, 3 * kSlotMs + 1'199'500, 34, 56, "00:01"},
        {"the last slot wraps to the first", 0, 0, 5 * kSlotMs + 425'000, 33, 63, "12:55"},
        {"a new cycle", 0, 0, 6 * kSlotMs + 1, 63, 57, "20:00"},
        {"the server's event", 34, 75, kSlotMs, 34, 57, "01:15"},
        {"a server map without seconds is ignored", 34, 0, kSlotMs, 57, 38, "20:00"},
        {"no clock", 0, 0, std::nullopt, 63, 57, "10:00"},
        {"a clock before 1970", 0, 0, -5, 63, 57, "10:00"},
        {"a server map outside the rotation, no clock", 9, 30, std::nullopt, 9, 63, "00:30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BloodMoonTimer t = blood_moon_timer(c.server_map, c.server_seconds, c.now);
        EXPECT_EQ(t.live_map, c.live);
        EXPECT_EQ(t.next_map, c.next);
        EXPECT_EQ(t.countdown, c.countdown);
    }
    for (size_t slot = 0; slot < 6; ++slot)
        EXPECT_EQ(blood_moon_timer(0, 0, static_cast<int64_t>(slot) * kSlotMs + 7).live_map,
                  (std::array<int32_t, 6>{63, 57, 38, 34, 56, 33})[slot]);
    EXPECT_EQ(world_map_region_of_map(63), 17);
    EXPECT_EQ(world_map_region_of_map(38), 16);
    EXPECT_EQ(world_map_region_of_map(9), -1);
}

TEST(VipBadge, Texts) {
    struct Case {
        bool vip;
        int64_t seconds;
        bool gm;
        const char* text;
    };
    for (const Case c : {Case{true, -1, false, "VIP  •  PERMANENT"}, Case{true, 0, false, "VIP  •  ACTIVE"},
                         Case{true, 0, true, "VIP  •  PERMANENT"}, Case{true, 90000, false, "VIP  •  1d 01h"},
                         Case{true, 3661, false, "VIP  •  1h 01m"}, Case{true, 65, false, "VIP  •  01m 05s"},
                         Case{true, 90000, true, "VIP  •  1d 01h"}, Case{false, 500, false, ""}})
        EXPECT_EQ(vip_badge_text(c.vip, c.seconds, c.gm), c.text) << c.seconds;
}

}  // namespace
}  // namespace zo
