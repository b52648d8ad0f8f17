#include "shader_ui/panels/world_content/world_content_modal.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "shader_ui/panels/abyss_ui/rift_page.h"
#include "shader_ui/panels/emotes_ui/emote_test_support.h"
#include "shader_ui/panels/estate_ui/estate_window.h"
#include "shader_ui/panels/world_content/bastion_page.h"
#include "shader_ui/support/ui_fixture.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

EventTrackerEntry wc_row(std::string kind, bool live, uint32_t seconds, std::string name = "Red Dragon",
                         std::string level = "") {
    EventTrackerEntry r;
    r.event_key = "red_dragon";
    r.event_name = std::move(name);
    r.event_category = std::move(kind);
    r.active = live;
    r.seconds_to_change = seconds;
    r.level_text = std::move(level);
    return r;
}

EventTrackerLine wc_monster(std::string name, std::string map, uint16_t alive, uint16_t total) {
    return EventTrackerLine{std::move(name), alive, total, std::move(map)};
}

TEST(WorldContentModal, LayoutByScreenWidth) {
    struct Case {
        float w, h, margin, content_w, content_h;
    };
    const Case cases[] = {{1599, 900, 20, 1559, 796}, {1600, 900, 24, 1552, 788}, {2200, 1200, 32, 2136, 1072},
                          {800, 500, 20, 900, 520}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        const WorldContentLayout l = world_content_layout(c.w, c.h);
        EXPECT_EQ(l.margin, c.margin);
        EXPECT_EQ(l.content_w, c.content_w);
        EXPECT_EQ(l.content_h, c.content_h);
    }
}

TEST(WorldContentModal, RowSplitKindsLiveNextAndMinibossOrder) {
    EXPECT_TRUE(world_content_is_miniboss("MiniBoss"));
    EXPECT_TRUE(world_content_is_miniboss("MINIBOSS"));
    EXPECT_FALSE(world_content_is_miniboss("mini-boss"));
    EXPECT_FALSE(world_content_is_miniboss("minibosses"));
    EXPECT_FALSE(world_content_is_miniboss(""));

    // Mini-bosses of equal level keep their order; the next invasion is the soonest not-live row.
    const std::vector<EventTrackerEntry> rows{
        wc_row("INVASION", true, 100),          wc_row("miniboss", false, 0, "B", "Lv.50"),
        wc_row("", false, 900),                 wc_row("MINIBOSS", false, 0, "A", "Lv.20"),
        wc_row("Invasion", false, 300),         wc_row("miniboss", false, 0, "C", "Lv.50"),
        wc_row("x", false, 300),
    };
    WorldContentSplit s;
    world_content_split_rows(rows, s);
    EXPECT_EQ(s.invasions, (std::vector<uint32_t>{0, 2, 4, 6}));
    EXPECT_EQ(s.minibosses, (std::vector<uint32_t>{3, 1, 5}));
    EXPECT_EQ(s.live_invasions, 1u);
    EXPECT_EQ(s.next_invasion, 4u);

    std::vector<EventTrackerEntry> live{wc_row("a", true, 5), wc_row("b", true, 1)};
    live[1].spawn_lines = {};
    live.push_back(wc_row("miniboss", false, 0));
    live.back().spawn_lines = {wc_monster("x", "", 0, 2), wc_monster("y", "", 1, 2)};
    world_content_split_rows(live, s);
    EXPECT_EQ(s.next_invasion, 0u) << "every row live: the first invasion row";
    EXPECT_EQ(s.minibosses_alive, 1u);

    const std::vector<EventTrackerEntry> only_bosses{wc_row("miniboss", false, 0)};
    world_content_split_rows(only_bosses, s);
    EXPECT_TRUE(s.invasions.empty());
    EXPECT_FALSE(s.next_invasion);
}

TEST(WorldContentModal, RealmTabCountsAndLimits) {
    // Free 3 per day, 1 left, passes 2 per day, 1 used.
    const ContentEntryCounters trials{1, 3, 1, 2, false};
    std::array<char, 48> b{};
    EXPECT_EQ(realm_tab_label(b, "TRIALS", content_entry_limits(trials, ContentActivity::Trials, false)),
              "TRIALS (3/5)");
    struct Case {
        const char* name;
        ContentEntryCounters c;
        ContentActivity act;
        bool vip;
        uint32_t free_limit, second_limit, used, shown;
    };
    const Case cases[] = {
        {"trials plain floors", {3, 0, 0, 0, false}, ContentActivity::Trials, false, 3, 2, 0, 0},
        {"trials VIP floors", {3, 3, 0, 0, false}, ContentActivity::Trials, true, 5, 5, 2, 0},
        {"bastion", {0, 1, 9, 1, false}, ContentActivity::Bastion, false, 2, 2, 2, 2},
        {"rift VIP", {0, 0, 1, 0, false}, ContentActivity::Rift, true, 4, 2, 4, 1},
        {"left above per day", {200, 3, 0, 0, false}, ContentActivity::Trials, false, 3, 2, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ContentEntryLimits l = content_entry_limits(c.c, c.act, c.vip);
        EXPECT_EQ(l.free_limit, c.free_limit);
        EXPECT_EQ(l.second_limit, c.second_limit);
        EXPECT_EQ(l.used, c.used);
        EXPECT_EQ(l.second_shown, c.shown);
    }
}

TEST(WorldContentModal, NoticeOpacityAndTimes) {
    EXPECT_FLOAT_EQ(*world_content_notice_opacity("Full", 0.2f), 0.2f / 0.35f);
    EXPECT_FLOAT_EQ(*world_content_notice_opacity("Full", 3.0f), 1.0f);
    EXPECT_FALSE(world_content_notice_opacity("Full", 0.05f));
    EXPECT_FALSE(world_content_notice_opacity("  ", 3.0f));
    std::array<char, 32> b{};
    EXPECT_EQ(content_hms(b, 3725), "01:02:05");
    EXPECT_EQ(content_hms(b, 90000), "25:00:00");
    EXPECT_EQ(content_hms(b, std::numeric_limits<uint32_t>::max()), "1193046:28:15");
}

TEST(InvasionSchedule, CountsGroupsAndZones) {
    EventTrackerEntry empty = wc_row("INVASION", true, 0);
    EXPECT_EQ(invasion_row_counts(empty).alive, 0u);
    EXPECT_EQ(invasion_row_counts(empty).total, 1u);

    EventTrackerEntry horde = wc_row("INVASION", true, 0);
    horde.spawn_lines.assign(10'000, wc_monster("Goblin", "Varneth", 60'000, 60'000));
    EXPECT_EQ(invasion_row_counts(horde).alive, 65535u);
    std::vector<InvasionGroup> groups;
    invasion_force_groups(horde, groups);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].total, 65535u);

    // One name on two maps: one group, each continent once; a blank map key takes the row's.
    EventTrackerEntry r = wc_row("INVASION", true, 0);
    r.map_name = "Multi-Map";
    r.spawn_lines = {wc_monster("Red Dragon", "Varneth", 1, 2), wc_monster("Red Dragon", "Ithmar", 0, 3),
                     wc_monster("Red Dragon", "Varneth", 0, 1), wc_monster("Skeleton King", "", 1, 1)};
    invasion_force_groups(r, groups);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].name, "Red Dragon");  // level 47 before 75
    EXPECT_EQ(groups[0].alive, 1u);
    EXPECT_EQ(groups[0].total, 6u);
    std::array<char, 160> b{};
    EXPECT_EQ(invasion_group_continents(b, groups[0]), "Varneth, Ithmar");
    EXPECT_EQ(invasion_group_continents(b, groups[1]), "Varneth");

    // The selected force's continent leads; nothing resolvable falls back to zone 10.
    const InvasionZone first = invasion_detail_zone(r, groups, 0);
    EXPECT_EQ(first, *invasion_zone_for_location("Varneth"));
    EventTrackerEntry lost = wc_row("INVASION", false, 0);
    lost.location_text = "Nowhere at all";
    lost.spawn_lines = {wc_monster("Ghost", "", 0, 1)};
    invasion_force_groups(lost, groups);
    EXPECT_EQ(invasion_detail_zone(lost, {}, 0), (InvasionZone{10, "VARNETH 2"}));
    EXPECT_FALSE(miniboss_detail_zone(lost));

    EXPECT_EQ(miniboss_art_key("Vorunde Drake", 0), "ui:art_red_dragon");
    EXPECT_EQ(miniboss_art_key("Ice Queen", 0), "ui:art_white_wizard");
    EXPECT_EQ(miniboss_art_key("Nobody", 4), "ui:art_crimson_eclipse");
    EXPECT_EQ(miniboss_art_key("", 3), "ui:art_skeleton_king");
    EXPECT_EQ(invasion_fallback_texts("Golden_Dragon").schedule.substr(0, 19), "Every 4h at :25 UTC");
    EXPECT_EQ(invasion_fallback_texts("red_dragon").schedule.substr(0, 19), "Every 4h at :15 UTC");
}

TEST(PvpArenas, DeployFillAndBattlegroundEntry) {
    EXPECT_FLOAT_EQ(pvp_deploy_fill(12), 0.08f);
    EXPECT_FLOAT_EQ(pvp_deploy_fill(6), 0.5f);
    EXPECT_FLOAT_EQ(pvp_deploy_fill(0), 1.0f);
    auto world = std::make_unique<WorldState>();
    PvpArenaView v;
    v.bg_free_used = 3;
    v.bg_free_per_day = 3;
    for (auto [zen, vip, enterable] : {std::tuple{int64_t{249'999}, false, false}, {int64_t{250'000}, false, true},
                                       {int64_t{-5}, true, true}}) {
        SCOPED_TRACE(zen);
        world->local_player.zen = zen;
        world->local_player.vip = vip;
        const BattlegroundEntry e = pvp_battleground_entry(*world, v, 0);
        EXPECT_EQ(e.limit, 3u);
        EXPECT_EQ(e.used, 3u);
        EXPECT_EQ(e.enterable, enterable);
    }
    world->local_player.vip = false;
    world->local_player.zen = 0;
    v.tickets_vault = {0, 2};
    EXPECT_FALSE(pvp_battleground_entry(*world, v, 0).enterable);
    EXPECT_TRUE(pvp_battleground_entry(*world, v, 1).enterable) << "tickets in the vault";
    v.bg_free_used = 200;
    world->battle_pass.vip_unlocked = true;
    EXPECT_EQ(pvp_battleground_entry(*world, v, 0).used, 5u) << "used shown at most the VIP limit";
}

TEST(WorldContentOverview, EntryChipsAndStars) {
    auto world = std::make_unique<WorldState>();
    ContentCounters& t = world->content.content_counters;
    t.free_keys_per_day = 3;
    t.free_keys_left = 3;
    OverviewFigures f = overview_figures(*world);
    EXPECT_EQ(f.trials.used, 0u);
    EXPECT_EQ(f.trials.free_limit, 3u);
    t.vip = true;
    t.free_keys_left = 5;
    f = overview_figures(*world);
    EXPECT_EQ(f.trials.free_limit, 5u);
    EXPECT_EQ(f.trials.used, 0u);

    // No free entries, passes used up, keys owned: exhausted unless the account is VIP.
    t.vip = false;
    t.free_keys_left = 0;
    t.bonus_tickets_used = 2;
    t.bonus_tickets_per_day = 2;
    t.key_items_in_bag_0 = 4;
    EXPECT_TRUE(overview_figures(*world).trials_exhausted);
    world->local_player.vip = true;
    EXPECT_FALSE(overview_figures(*world).trials_exhausted);

    t.tier_stars_1[3] = 2;
    EXPECT_EQ(overview_figures(*world).stars, 2u);
    EXPECT_FLOAT_EQ(overview_stars_fill(2), 0.03f);
    EXPECT_FLOAT_EQ(overview_stars_fill(90), 1.0f);
}

struct WorldContentDraw : test::UiFixture {
    std::unique_ptr<WorldState> world = std::make_unique<WorldState>();
    std::vector<UiRect> blockers;
    void draw(float w = 1920.0f, float h = 1080.0f) {
        quads.clear();
        regions.clear();
        blockers.clear();
        ui.world_content_open = true;
        ui.auth.on_account_screens = false;
        ui_panel_world_content(ui, quads, regions, blockers, w, h, *world, {0.0f, 0.0f});
    }
    std::vector<const ClickRegion*> of(UiActionKind kind) const {
        std::vector<const ClickRegion*> out;
        for (const ClickRegion& r : regions)
            if (r.action.kind == kind) out.push_back(&r);
        return out;
    }
};

TEST_F(WorldContentDraw, RankedCardsFollowTheQueue) {
    ui.actions.content_overview = false;
    ui.actions.content_page = 1;
    ui.actions.covenant_tab = 1;
    world->s6.world_status.queued_mode = "ARENA_3V3";
    world->s6.world_status.queue_seconds = 75;
    draw();
    std::vector<std::pair<std::string_view, std::string_view>> commands;
    for (const ClickRegion* r : of(UiActionKind::ArenaCommand)) {
        const auto& c = std::get<UiArgArenaCommand>(r->action.args);
        commands.emplace_back(c.sub_command, c.argument);
    }
    const std::vector<std::pair<std::string_view, std::string_view>> expected{
        {"QUEUE_LEAVE", ""}, {"QUEUE_JOIN", "ARENA_1V1"}, {"QUEUE_LEAVE", "ARENA_3V3"}, {"QUEUE_JOIN", "ARENA_5V5"}};
    EXPECT_EQ(commands, expected);

    // Battlegrounds that cannot be entered still send the entry.
    ui.actions.covenant_tab = 2;
    world->s6.world_status.queued_mode.clear();
    world->s6.world_status.free_daily_used = 3;
    draw();
    const auto enters = of(UiActionKind::ArenaCommand);
    ASSERT_EQ(enters.size(), 2u);
    EXPECT_EQ(std::get<UiArgArenaCommand>(enters[0]->action.args).sub_command, "ENTER_EXPEDITION");
    EXPECT_EQ(std::get<UiArgArenaCommand>(enters[1]->action.args).argument, "ILLUSION_TEMPLE");
}

TEST_F(WorldContentDraw, FrameRegionsNoticeAndInvasionFallback) {
    ui.actions.content_overview = true;
    world->center_banner = CenterBanner{"Daily limit reached", 0, 0.2f};
    ui.top_layer_quads.clear();
    draw();
    ASSERT_EQ(blockers.size(), 1u);
    EXPECT_EQ(blockers[0].w, 1920.0f);
    ASSERT_FALSE(regions.empty());
    EXPECT_EQ(regions[0].action.kind, UiActionKind::NoAction);
    const auto close = of(UiActionKind::WorldContentClose);
    ASSERT_EQ(close.size(), 1u);
    EXPECT_EQ(close[0]->x, 1860.0f);
    EXPECT_TRUE(of(UiActionKind::WorldContentOverview).size() == 1u) << "only the OVERVIEW tab: no back region";
    EXPECT_FALSE(ui.top_layer_quads.empty());
    for (const UiQuad& q : ui.top_layer_quads) EXPECT_NEAR(q.color.a, 0.2f / 0.35f, 1e-4f);
    world->center_banner->seconds_left = 0.05f;
    ui.top_layer_quads.clear();
    draw();
    EXPECT_TRUE(ui.top_layer_quads.empty());

    // Rows that hold only mini-bosses: the invasion page selects row 0 and shows it with its warp.
    world->center_banner.reset();
    world->event_tracker = {wc_row("MINIBOSS", false, 60, "Gorgon"), wc_row("miniboss", false, 60, "Hydra")};
    ui.actions.content_overview = false;
    ui.actions.content_page = 0;
    ui.actions.content_tab = 0;
    ui.actions.invasion_page = 7;
    draw(1280.0f, 720.0f);
    EXPECT_EQ(ui.actions.invasion_page, 0u);
    EXPECT_EQ(of(UiActionKind::WorldContentTab).size(), 6u);
    EXPECT_EQ(of(UiActionKind::InvasionOpen).size(), 0u);
    ASSERT_EQ(of(UiActionKind::InvasionWarp).size(), 1u);

    // The mini-boss tab lists both, sorted by level, and follows a selection past the list.
    ui.actions.content_tab = 1;
    ui.actions.invasion_row = 40;
    draw(1280.0f, 720.0f);
    EXPECT_EQ(ui.actions.invasion_row, 1u);
    EXPECT_EQ(of(UiActionKind::InvasionOpen).size(), 2u);
}

// Offline the content pages show the UI's own Qesh balance, which the offline grand reset adds
// to; online the world's. The header balances of the modal and the estate, and the balance the
// bastion and rift pages price against.
TEST_F(WorldContentDraw, QeshBalanceIsTheWorldsOnlineAndTheUisOffline) {
    struct Case {
        const char* name;
        bool online;
        int64_t hero;
        uint64_t offline;
        uint64_t shown;
        const char* text;
        const char* hidden;
    };
    const Case cases[] = {
        {"offline: the grand reset's balance", false, 0, 5'000, 5'000, "5,000", "7,777"},
        {"offline: not the hero record's", false, 7'777, 5'000, 5'000, "5,000", "7,777"},
        {"online: the world's", true, 7'777, 5'000, 7'777, "7,777", "5,000"},
        {"online: negative shown as 0", true, -3, 5'000, 0, "0", "5,000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world->net.cached_online = c.online ? 1 : 0;
        world->local_player.qesh = c.hero;
        ui.actions.grand_reset_rewards = {c.offline, 500};
        EXPECT_EQ(static_cast<uint64_t>(bastion_page_inputs(ui, *world).qesh), c.shown);
        EXPECT_EQ(rift_entry_state(ui, *world, 1).qesh, c.shown);

        ui.actions.content_overview = true;
        draw();
        EXPECT_TRUE(test::find_text(ui, quads, c.text, 1, 13.5f)) << "the modal's header";
        EXPECT_FALSE(test::find_text(ui, quads, c.hidden, 1, 13.5f));
        ui.world_content_open = false;
        ui.estate_open = true;
        quads.clear();
        regions.clear();
        blockers.clear();
        ui_panel_estate(ui, quads, regions, blockers, 1920.0f, 1080.0f, *world, {-100.0f, -100.0f});
        EXPECT_TRUE(test::find_text(ui, quads, c.text, 1, 13.5f)) << "the estate's header";
        EXPECT_FALSE(test::find_text(ui, quads, c.hidden, 1, 13.5f));
        ui.estate_open = false;
    }
}

// The rift card of the overview names what is drafted.
TEST_F(WorldContentDraw, OverviewRiftCardText) {
    ui.actions.content_overview = true;
    draw();
    EXPECT_TRUE(test::find_text(ui, quads, "Draft 39 Rift Cards across", 0, 13.0f));
}

TEST_F(WorldContentDraw, EmptyRowsDrawNoDetail) {
    ui.actions.content_overview = false;
    ui.actions.content_page = 0;
    for (uint8_t tab : {0, 1}) {
        ui.actions.content_tab = tab;
        std::vector<UiQuad> q;
        std::vector<ClickRegion> r;
        ui_draw_invasion_schedule(ui, q, r, 0, 0, 1800, 900, {}, {}, {}, tab == 1, {0, 0});
        EXPECT_TRUE(r.empty());
    }
}

}  // namespace
}  // namespace zo
