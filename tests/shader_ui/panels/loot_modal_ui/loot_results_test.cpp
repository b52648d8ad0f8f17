#include "shader_ui/panels/loot_modal_ui/loot_results.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>

#include "platform/clock.h"
#include "shader_ui/panels/widgets/content_cards.h"
#include "shader_ui/support/ui_fixture.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

RunReport loot_report(std::string kind, std::string title, uint64_t id = 7) {
    RunReport r;
    r.report_id = id;
    r.kind = std::move(kind);
    r.report_text_1 = std::move(title);
    r.report_text_2 = "detail";
    return r;
}

RewardRow loot_spoil(std::string name, std::string mesh, uint32_t count = 1, uint8_t level = 0) {
    RewardRow row;
    row.name = std::move(name);
    row.row_text_1 = std::move(mesh);
    row.count = count;
    row.row_byte = level;
    return row;
}

const UiArgContent& loot_content_arg(const UiAction& a) { return std::get<UiArgContent>(a.args); }

struct LootModal : test::UiFixture {
    std::unique_ptr<WorldState> world = std::make_unique<WorldState>();
    ManualClock time{5'000'000'000, 1'700'000'000'000, {}};
    std::vector<UiRect> blockers;
    void SetUp() override {
        UiFixture::SetUp();
        world->clock = manual_clock(time);
        ui.auth.on_account_screens = false;
        ui.estate_open = ui.world_content_open = false;
    }
    void draw(glm::vec2 cursor = {0.0f, 0.0f}) {
        quads.clear();
        regions.clear();
        blockers.clear();
        ui_panel_loot_results(ui, quads, regions, blockers, 1920.0f, 1080.0f, *world, cursor);
    }
    size_t regions_of(UiActionKind kind) const {
        return static_cast<size_t>(
            std::count_if(regions.begin(), regions.end(), [&](const ClickRegion& r) { return r.action.kind == kind; }));
    }
};

TEST_F(LootModal, StarRowWithoutIconsDrawsThreeSquares) {
    struct Case {
        const char* name;
        float right, centre, size;
        uint8_t stars;
        float x0, top, side;
        int gold;
    };
    // Left edges x0 = round(right - (size + 2 round(size + 3))), squares inset by 2 px.
    const Case cases[] = {
        {"size 22 at 300", 300.0f, 100.0f, 22.0f, 0, 228.0f, 89.0f, 18.0f, 0},
        {"odd size rounds the top half away", 100.0f, 100.0f, 21.0f, 2, 31.0f, 90.0f, 17.0f, 2},
        {"seven stars are three", 300.0f, 50.0f, 22.0f, 7, 228.0f, 39.0f, 18.0f, 3},
        {"255 stars", 300.0f, 50.0f, 22.0f, 255, 228.0f, 39.0f, 18.0f, 3},
        {"size 6 keeps 4 px squares", 40.0f, 10.0f, 6.0f, 1, 16.0f, 7.0f, 4.0f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        quads.clear();
        ui_draw_star_rating(ui, quads, c.right, c.centre, c.stars, c.size);
        ASSERT_EQ(quads.size(), 3u);
        const float step = std::round(c.size + 3.0f);
        for (int i = 0; i < 3; ++i) {
            const UiQuad& q = quads[static_cast<size_t>(i)];
            EXPECT_EQ(q.rect, glm::vec4(c.x0 + static_cast<float>(i) * step + 2.0f, c.top + 2.0f, c.side, c.side));
            const bool gold = i < c.gold;
            EXPECT_EQ(q.color, gold ? glm::vec4(0.96f, 0.79f, 0.32f, 1.0f) : glm::vec4(0.16f, 0.19f, 0.24f, 0.92f));
            EXPECT_EQ(q.border_color,
                      gold ? glm::vec4(1.0f, 0.93f, 0.62f, 1.0f) : glm::vec4(0.34f, 0.38f, 0.46f, 0.85f));
            EXPECT_EQ(q.geom_params, glm::vec4(0.0f, 1.0f, 0.0f, 0.0f));
            EXPECT_EQ(q.shader_params, glm::vec4(0.0f));
        }
    }
    // The third star of the icon row ends at `right`: 228 + 2 x 25 + 22 = 300.
}

TEST_F(LootModal, TributeClaimUnderAnOpenWindowBecomesTheToastOnce) {
    world->content.run_report = loot_report("ESTATE", "  vault tribute ", 42);
    world->content.run_report->total_1 = 12'500;
    world->content.run_report->reward_rows.push_back(loot_spoil("Jewel", ""));
    ui.world_content_open = true;
    ui.actions.loot_reveal = false;
    draw();
    EXPECT_TRUE(quads.empty());
    EXPECT_TRUE(regions.empty());
    EXPECT_EQ(ui.actions.estate_last_result, 42u);
    ASSERT_TRUE(ui.actions.estate_notice);
    EXPECT_EQ(ui.actions.estate_notice->title, "VAULT TRIBUTE");
    EXPECT_EQ(ui.actions.estate_notice->body, "+12,500 Zen   \xC2\xB7   detail   \xC2\xB7   +1 Item(s)");
    EXPECT_EQ(ui.actions.estate_notice->expires_ns, time.now_ns + 6'000'000'000ull);

    // Later frames, with or without the window, show nothing for that id and raise no new toast.
    ui.actions.estate_notice.reset();
    draw();
    ui.world_content_open = false;
    draw();
    EXPECT_TRUE(quads.empty());
    EXPECT_FALSE(ui.actions.estate_notice);
}

TEST_F(LootModal, VisibilityRoads) {
    struct Case {
        const char* name;
        const char* kind;
        const char* title;
        uint64_t id, last;
        bool estate_open, content_open, pending, account;
        LootVisibility want;
    };
    const Case cases[] = {
        {"tribute id 0, no window", "estate", "Tribute", 0, 0, false, false, false, false, LootVisibility::Modal},
        {"tribute already presented", "Estate", "Tribute", 5, 5, false, false, false, false, LootVisibility::Hidden},
        {"tribute, estate open", "ESTATE", "Tribute", 5, 4, true, false, false, false, LootVisibility::Toast},
        {"tribute, pending flag", "ESTATE", "Tribute", 5, 4, false, false, true, false, LootVisibility::Toast},
        {"expedition always shows", "ESTATE", "Goblin Expedition Returned", 5, 5, true, true, true, false,
         LootVisibility::Modal},
        {"lower-case expedition is a tribute", "ESTATE", "goblin expedition", 5, 4, true, false, false, false,
         LootVisibility::Toast},
        {"trials over the estate", "TRIALS", "Trial", 5, 5, true, false, false, false, LootVisibility::Modal},
        {"account screens", "TRIALS", "Trial", 5, 0, false, false, false, true, LootVisibility::Hidden},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RunReport r = loot_report(c.kind, c.title, c.id);
        ui.actions.estate_last_result = c.last;
        ui.estate_open = c.estate_open;
        ui.world_content_open = c.content_open;
        ui.actions.loot_reveal = c.pending;
        ui.auth.on_account_screens = c.account;
        EXPECT_EQ(loot_visibility(ui, &r), c.want);
    }
    ui.auth.on_account_screens = false;
    EXPECT_EQ(loot_visibility(ui, nullptr), LootVisibility::Hidden);

    // A tribute with id 0 and no window open is drawn on every frame.
    ui.estate_open = ui.world_content_open = ui.actions.loot_reveal = false;
    world->content.run_report = loot_report("ESTATE", "Tribute", 0);
    for (int frame = 0; frame < 2; ++frame) {
        draw();
        EXPECT_GT(quads.size(), 20u);
        EXPECT_GE(regions_of(UiActionKind::LootResultsClose), 2u);  // the close box and COLLECT & CLOSE
    }
}

TEST_F(LootModal, TextsOfTheBand) {
    struct Case {
        const char* name;
        RunReport report;
        uint16_t merged;
        const char* chrome;
        const char* headline;
        const char* name_line;
        const char* subtitle;
        const char* heading;
    };
    RunReport expedition = loot_report("ESTATE", "Goblin Expedition Returned");
    RunReport swept = loot_report("TRIALS", "Trial of Ash");
    swept.merge_flag = true;
    swept.report_byte_a = 2;
    RunReport timed = loot_report("TRIALS", "Trial of Ash");
    timed.report_u32_a = 125;
    timed.report_byte_a = 3;
    RunReport banked = loot_report("ABYSS", "Rift");
    banked.report_byte_a = 255;
    banked.report_flag_1 = true;
    RunReport tribute = loot_report("estate", "Tribute");
    const Case cases[] = {
        {"expedition", expedition, 1, "Expedition Spoils Returned", "EXPEDITION COMPLETE",
         "GOBLIN EXPEDITION RETURNED", "detail", "COLLECTED STRONGHOLD SPOILS"},
        {"stacked sweep", swept, 3, "Sanctuary Victory & Spoils", "INSTANT SWEEP (X3)", "TRIAL OF ASH  (X3)", "detail",
         "SPOILS OF VICTORY"},
        {"timed failure", timed, 1, "Challenge Ended", "3-STAR MASTER", "TRIAL OF ASH",
         "detail  \xE2\x80\xA2  Time 02:05", "SPOILS OF VICTORY"},
        {"stars 255 read as none", banked, 0, "Challenge Ended", "NO KEY CONSUMED", "RIFT", "detail",
         "VIP PORTABLE JEWEL BANK  \xE2\x80\xA2  ALL JEWELS AUTO-DEPOSITED"},
        {"tribute", tribute, 1, "Stronghold Tribute Vault", "TRIBUTE CLAIMED", "TRIBUTE", "detail",
         "COLLECTED STRONGHOLD SPOILS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LootTexts t;
        loot_texts(t, c.report, c.merged);
        EXPECT_EQ(t.chrome_title, c.chrome);
        EXPECT_EQ(t.headline, c.headline);
        EXPECT_EQ(t.name_line, c.name_line);
        EXPECT_EQ(t.subtitle, c.subtitle);
        EXPECT_EQ(t.spoils_heading, c.heading);
    }
    // A title longer than the buffer is cut whole characters first.
    RunReport long_title = loot_report("TRIALS", std::string(191, 'a') + "\xC3\xA9");
    LootTexts t;
    loot_texts(t, long_title, 1);
    EXPECT_EQ(t.name_line, std::string(191, 'A'));
}

TEST_F(LootModal, StackedSweepStillShowsItsStars) {
    world->content.run_report = loot_report("TRIALS", "Trial");
    world->content.run_report->merge_flag = true;
    world->content.run_report->report_byte_a = 2;
    world->content.report_merge_count = 3;
    draw();
    const size_t with_stars = quads.size();
    world->content.run_report->report_byte_a = 0;
    draw();
    EXPECT_EQ(with_stars, quads.size() + 3);
}

TEST_F(LootModal, LayoutSpoilsAndTiles) {
    const RunReport none = loot_report("TRIALS", "Trial");
    const UiRect panel = loot_panel_rect(1920.0f, 1080.0f, none);
    EXPECT_EQ(panel.x, 668.0f);
    EXPECT_EQ(panel.y, 303.0f);
    const UiRect small = loot_panel_rect(400.0f, 300.0f, none);
    EXPECT_EQ(small.x, 12.0f);
    EXPECT_EQ(small.y, 12.0f);

    // Count 0 reads as one; a level shows after the name.
    LootSpoilTexts s;
    loot_spoil_texts(s, loot_spoil_view(loot_spoil("Blade", "", 0, 9)));
    EXPECT_EQ(s.name, "Blade +9");
    EXPECT_EQ(s.count, "x1");
    loot_spoil_texts(s, loot_spoil_view(loot_spoil("Gem", "", 12)));
    EXPECT_EQ(s.name, "Gem");
    EXPECT_EQ(s.count, "x12");

    // Seven spoils: six cells, each queuing its icon into its well unless its mesh path is blank.
    RunReport many = loot_report("TRIALS", "Trial");
    for (int i = 0; i < 7; ++i)
        many.reward_rows.push_back(loot_spoil("Blade", i == 2 ? "  " : "../../item/sword.ozm", 1, i == 1 ? 9 : 3));
    world->content.run_report = many;
    draw();
    ASSERT_EQ(ui.item_icon_queue.size(), 5u);
    EXPECT_EQ(ui.item_icon_queue[0].mesh_path, "../../item/sword.ozm") << "handed on as a pack path, never opened";
    const float cx = panel.x + 20.0f, cell_w = (544.0f - 10.0f) / 2.0f;
    const ItemIcon3d& second = ui.item_icon_queue[1];
    EXPECT_EQ(second.x, cx + cell_w + 10.0f + 10.0f);
    EXPECT_EQ(second.y, panel.y + 218.0f + 7.0f);
    EXPECT_EQ(second.w, 38.0f);
    EXPECT_EQ(second.tier, 1);
    EXPECT_EQ(second.glow_level, 9);
    EXPECT_FLOAT_EQ(second.spin_phase, 1.37f);
    EXPECT_EQ(ui.item_icon_queue[0].tier, 0);
    EXPECT_EQ(ui.item_icon_queue[4].y, panel.y + 218.0f + 2.0f * 59.0f + 7.0f);

    // A huge list is only counted: six cells again (a tenth of a million rows keeps the test quick).
    many.reward_rows.assign(100'000, loot_spoil("Dust", "m.ozm"));
    world->content.run_report = std::move(many);
    draw();
    EXPECT_EQ(ui.item_icon_queue.size(), 6u);

    // Negative rewards show "+0" on an inactive tile: the same quads as a zero reward.
    RunReport zero = loot_report("TRIALS", "Trial");
    world->content.run_report = zero;
    draw();
    const std::vector<UiQuad> at_zero = quads;
    zero.total_0 = -5;
    zero.total_1 = std::numeric_limits<int64_t>::min();
    world->content.run_report = zero;
    draw();
    EXPECT_TRUE(test::same_quads(at_zero, quads));
}

TEST_F(LootModal, BackdropOverAWindowClosesOnAnOutsideClickAndPrunesIcons) {
    const auto icon = [](float x, uint8_t top) {
        ItemIcon3d i;
        i.x = x;
        i.y = 10.0f;
        i.w = i.h = 30.0f;
        i.cursor = top;
        return i;
    };
    world->content.run_report = loot_report("TRIALS", "Trial");
    // Over the estate window: a full-screen close region first, every icon below the top layer gone.
    ui.estate_open = true;
    ui.item_icon_queue = {icon(10.0f, 0), icon(700.0f, 1), icon(900.0f, 0)};
    draw();
    ASSERT_FALSE(regions.empty());
    EXPECT_EQ(regions.front().action.kind, UiActionKind::LootResultsClose);
    EXPECT_EQ(regions.front().w, 1920.0f);
    EXPECT_EQ(regions.front().h, 1080.0f);
    EXPECT_EQ(quads.front().rect, glm::vec4(0.0f, 0.0f, 1920.0f, 1080.0f));
    ASSERT_EQ(ui.item_icon_queue.size(), 1u);
    EXPECT_EQ(ui.item_icon_queue[0].cursor, 1);

    // On the game road: no backdrop, only icons under the panel go.
    ui.estate_open = false;
    ui.item_icon_queue = {icon(10.0f, 0), icon(700.0f, 0)};
    ui.item_icon_queue[1].y = 400.0f;
    draw();
    EXPECT_NE(regions.front().w, 1920.0f);
    ASSERT_EQ(ui.item_icon_queue.size(), 1u);
    EXPECT_EQ(ui.item_icon_queue[0].x, 10.0f);
}

TEST_F(LootModal, FooterRoads) {
    const UiRect panel = loot_panel_rect(1920.0f, 1080.0f, RunReport{});
    const float cx = panel.x + 20.0f, cw = panel.w - 40.0f, py = panel.y, ph = panel.h;
    LootFooter f;

    // Normal road, both flags: NEXT TIER, RETRY RUN, then COLLECT & CLOSE to the right edge.
    RunReport r = loot_report("TRIALS", "Trial");
    r.report_flag_2 = r.report_flag_3 = true;
    r.report_byte_b = 4;
    r.report_byte_c = 1;
    r.report_u32_a = 90;
    loot_footer_layout(f, ui, *world, r, cx, cw, py, ph);
    ASSERT_EQ(f.count, 3u);
    EXPECT_EQ(f.buttons[0].label, "NEXT TIER (1)");
    EXPECT_EQ(f.buttons[0].rect.x, cx);
    EXPECT_EQ(f.buttons[0].rect.y, py + ph - 60.0f);
    EXPECT_EQ(f.buttons[0].rect.w, 200.0f);
    EXPECT_EQ(f.buttons[1].label, "RETRY RUN");
    EXPECT_EQ(f.buttons[1].rect.x, cx + 208.0f);
    EXPECT_EQ(f.buttons[2].label, "COLLECT & CLOSE");
    EXPECT_EQ(f.buttons[2].rect.x, cx + 348.0f);
    EXPECT_EQ(f.buttons[2].rect.x + f.buttons[2].rect.w, cx + cw);
    EXPECT_EQ(f.buttons[2].action.kind, UiActionKind::LootResultsClose);
    const UiArgContent& next = loot_content_arg(f.buttons[0].action);
    EXPECT_EQ(next.kind, "TRIALS");
    EXPECT_EQ(next.sub_command, "NEXT_TIER");
    EXPECT_EQ(next.a, 4);
    EXPECT_EQ(next.b, 1);
    const UiArgContent& retry = loot_content_arg(f.buttons[1].action);
    EXPECT_EQ(retry.sub_command, "RETRY");
    EXPECT_EQ(retry.b, 1) << "next tier 1 less one is raised to 1";

    // Mis-cased kinds are sent as themselves; an unknown kind offers only COLLECT & CLOSE.
    r.kind = "Abyss";
    loot_footer_layout(f, ui, *world, r, cx, cw, py, ph);
    ASSERT_EQ(f.count, 3u);
    EXPECT_EQ(loot_content_arg(f.buttons[1].action).kind, "ABYSS");
    r.kind = "SANCTUARY";
    loot_footer_layout(f, ui, *world, r, cx, cw, py, ph);
    ASSERT_EQ(f.count, 1u);
    EXPECT_EQ(f.buttons[0].rect.x, cx);
    EXPECT_EQ(f.buttons[0].rect.w, cw);

    // A trials sweep in the world content modal with nothing to pay with: only COLLECT & CLOSE.
    r.kind = "TRIALS";
    r.report_u32_a = 0;
    r.merge_flag = true;
    ui.world_content_open = true;
    world->local_player.vip = false;
    world->content.content_counters = {};
    loot_footer_layout(f, ui, *world, r, cx, cw, py, ph);
    ASSERT_EQ(f.count, 1u);
    EXPECT_EQ(f.buttons[0].rect.w, cw);
    // The same result on the game road follows its flags.
    ui.world_content_open = false;
    loot_footer_layout(f, ui, *world, r, cx, cw, py, ph);
    EXPECT_EQ(f.count, 3u);

    // A VIP rift result with free entries: SWEEP AGAIN with the depth clamped to 1..15.
    ui.world_content_open = true;
    r.kind = "ABYSS";
    world->content.rift_codex.vip = true;
    world->content.rift_codex.free_entries_left = 1;
    ui.actions.rift_selection = 40;
    loot_footer_layout(f, ui, *world, r, cx, cw, py, ph);
    ASSERT_EQ(f.count, 2u);
    EXPECT_EQ(f.buttons[0].label, "SWEEP AGAIN (+STACK SPOILS)");
    EXPECT_EQ(f.buttons[0].style, LootButtonStyle::AccentSelected);
    const UiArgContent& sweep = loot_content_arg(f.buttons[0].action);
    EXPECT_EQ(sweep.kind, "ABYSS");
    EXPECT_EQ(sweep.sub_command, "SWEEP");
    EXPECT_EQ(sweep.a, 0);
    EXPECT_EQ(sweep.b, 15);
    EXPECT_EQ(f.buttons[1].rect.x, cx + 224.0f);
    ui.actions.rift_selection = 0;
    EXPECT_EQ(loot_sweep_again(ui, *world, "ABYSS")->b, 1);
    // An estate result never takes the sweep road.
    r.kind = "ESTATE";
    loot_footer_layout(f, ui, *world, r, cx, cw, py, ph);
    EXPECT_EQ(f.buttons[0].label, "NEXT TIER (1)");
}

TEST_F(LootModal, SweepAgainRules) {
    struct Case {
        const char* name;
        std::string_view kind;
        void (*setup)(UiState&, WorldState&);
        bool allowed;
        uint8_t a, b;
    };
    const Case cases[] = {
        {"trials: free key, sweep not used", "TRIALS",
         [](UiState& u, WorldState& w) {
             w.content.content_counters.free_keys_left = 1;
             u.actions.trials_selection = 9;
             u.actions.trials_tier = 0;
         },
         true, 2, 1},
        {"trials: free key but the daily sweep used", "TRIALS",
         [](UiState&, WorldState& w) {
             w.content.content_counters.free_keys_left = 1;
             w.content.content_counters.trials_byte = 1;
         },
         false, 0, 0},
        {"trials: vip reopens the used sweep", "TRIALS",
         [](UiState& u, WorldState& w) {
             w.content.content_counters.free_keys_left = 1;
             w.content.content_counters.trials_byte = 1;
             w.local_player.vip = true;
             u.actions.trials_tier = 30;
         },
         true, 0, 10},
        {"trials: keys of the selected trial within tickets", "TRIALS",
         [](UiState& u, WorldState& w) {
             u.actions.trials_selection = 1;
             w.content.content_counters.key_items_in_vault_1 = 1;
             w.content.content_counters.bonus_tickets_per_day = 2;
         },
         true, 1, 1},
        {"trials: keys of another trial", "TRIALS",
         [](UiState&, WorldState& w) {
             w.content.content_counters.key_items_in_bag_2 = 5;
             w.content.content_counters.bonus_tickets_per_day = 2;
         },
         false, 0, 0},
        {"trials: tickets used up", "TRIALS",
         [](UiState&, WorldState& w) {
             w.content.content_counters.key_items_in_bag_0 = 5;
             w.content.content_counters.bonus_tickets_used = 2;
             w.content.content_counters.bonus_tickets_per_day = 2;
         },
         false, 0, 0},
        {"bastion: orders within the allowance", "BASTION",
         [](UiState& u, WorldState& w) {
             w.content.content_aux.order_items_in_bag = 1;
             w.content.content_aux.bonus_orders_per_day = 1;
             u.actions.bastion_selection = 12;
         },
         true, 0, 10},
        {"bastion: orders but none left today", "BASTION",
         [](UiState&, WorldState& w) { w.content.content_aux.order_items_in_vault = 3; }, false, 0, 0},
        {"abyss: raid used without vip", "ABYSS",
         [](UiState&, WorldState& w) {
             w.content.rift_codex.free_entries_left = 1;
             w.content.rift_codex.daily_flag = 1;
         },
         false, 0, 0},
        {"abyss: sigils within the allowance", "ABYSS",
         [](UiState& u, WorldState& w) {
             w.content.rift_codex.sigil_items_in_bag = 2;
             w.content.rift_codex.bonus_sigils_per_day = 3;
             u.actions.rift_selection = 7;
         },
         true, 0, 7},
        {"unknown kind", "ESTATE", [](UiState&, WorldState&) {}, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto w = std::make_unique<WorldState>();
        ui.actions.trials_selection = 0;
        ui.actions.trials_tier = 1;
        ui.actions.bastion_selection = 1;
        ui.actions.rift_selection = 1;
        c.setup(ui, *w);
        const auto sweep = loot_sweep_again(ui, *w, c.kind);
        ASSERT_EQ(sweep.has_value(), c.allowed);
        if (sweep) {
            EXPECT_EQ(sweep->a, c.a);
            EXPECT_EQ(sweep->b, c.b);
        }
    }
    EXPECT_EQ(loot_footer_kind("bastion"), "BASTION");
    EXPECT_EQ(loot_footer_kind("TRIAL"), "");
    EXPECT_EQ(loot_retry_tier(false, 0), 1);
    EXPECT_EQ(loot_retry_tier(true, 5), 4);
    EXPECT_EQ(loot_retry_tier(false, 5), 5);
}

}  // namespace
}  // namespace zo
