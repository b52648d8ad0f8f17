#include "shader_ui/panels/world_content/trials_page.h"

#include <gtest/gtest.h>

#include <memory>

#include "shader_ui/panels/action_dispatcher/game_action_state.h"
#include "shader_ui/panels/input_and_scroll/ui_actions.h"
#include "shader_ui/support/ui_fixture.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

struct TrialsEnv {
    std::unique_ptr<WorldState> world = std::make_unique<WorldState>();
    GameActionUiState a;
    ContentCounters& c() { return world->content.content_counters; }
    TrialsDerived derive() { return trials_derive(*world, a); }
};

TEST(TrialsPageRules, SelectionAndLimits) {
    EXPECT_EQ(trials_tier(0), 1);
    EXPECT_EQ(trials_tier(12), 10);
    EXPECT_EQ(trials_trial(5), 2);
    EXPECT_EQ(kTrialTiers[trials_tier(0) - 1].numeral, "I");
    EXPECT_EQ(kTrialTiers[trials_tier(12) - 1].numeral, "X");

    TrialsEnv e;
    e.c().free_keys_per_day = 1;
    e.c().free_keys_left = 2;
    TrialsDerived d = e.derive();
    EXPECT_EQ(d.free_limit, 3u);
    EXPECT_EQ(d.free_used, 1u);
    EXPECT_EQ(d.ticket_limit, 2u);
    e.c().vip = true;
    EXPECT_EQ(e.derive().free_limit, 5u);

    std::array<char, 192> buf{};
    e.c().vip = false;
    e.c().reset_seconds = 3599;
    EXPECT_NE(trials_strip_text(buf, e.derive()).find("Reset in 59:59"), std::string_view::npos);
    e.c().reset_seconds = 3600;
    EXPECT_NE(trials_strip_text(buf, e.derive()).find("Reset in 01:00:00"), std::string_view::npos);
}

TEST(TrialsPageRules, SpoilsRoundHalfUp) {
    struct Case { uint8_t trial, tier; bool vip; uint64_t exp, zen, qesh; };
    const Case cases[] = {
        {0, 1, false, 69'750, 85'000, 15},
        {0, 1, true, 87'188, 85'000, 19},   // 87,187.5 and 18.75 round up
        {0, 2, true, 184'063, 150'000, 31},  // 184,062.5 rounds up, not to even
        {1, 1, false, 45'000, 85'000, 21},
        {2, 10, true, 4'750'000, 5'200'000, 300},
    };
    for (const Case& c : cases) {
        const TrialSpoils s = trials_spoils(c.trial, c.tier, c.vip);
        EXPECT_EQ(s.exp, c.exp) << int(c.trial) << "/" << int(c.tier);
        EXPECT_EQ(s.zen, c.zen) << int(c.trial) << "/" << int(c.tier);
        EXPECT_EQ(s.qesh, c.qesh) << int(c.trial) << "/" << int(c.tier);
    }
    // The tiles print the values with a plus sign and thousands separators.
    struct Text { uint8_t tier; bool vip; const char* exp; };
    const Text texts[] = {{1, false, "+69,750"}, {1, true, "+87,188"}, {2, true, "+184,063"}};
    for (const Text& t : texts) {
        std::array<char, 32> buf{};
        EXPECT_EQ(trials_spoil_text(buf, trials_spoils(0, t.tier, t.vip).exp), t.exp);
    }
    std::array<char, 32> buf{};
    EXPECT_EQ(trials_spoil_text(buf, 0), "+0");
}

TEST(TrialsPageRules, BlockedAndSweepTexts) {
    TrialsEnv e;
    std::array<char, 64> label{};
    std::array<char, 192> status{};
    // No free keys, no key items, tickets not used up.
    e.c().tier_stars_0[0] = 3;
    TrialsDerived d = e.derive();
    EXPECT_TRUE(d.no_entry);
    EXPECT_EQ(trials_enter_label(label, d), "NO INVITATIONS (INV / VAULT)");
    EXPECT_EQ(trials_sweep_label(label, d), "NO INVITATIONS AVAILABLE");
    EXPECT_FALSE(trials_sweep_enabled(d));
    EXPECT_EQ(trials_status_text(status, d),
              "NO ENTRIES AVAILABLE \xE2\x80\x94 Free 3/3 Used & 0 Invitations in Inventory / Vault");
    e.world->local_player.gm = true;
    EXPECT_FALSE(e.derive().blocked);  // a game master may enter
    e.world->local_player.gm = false;

    // Tickets used up while owning keys: the limit wins.
    e.c().bonus_tickets_used = 2;
    e.c().key_items_in_bag_0 = 4;
    d = e.derive();
    EXPECT_TRUE(d.exhausted);
    EXPECT_EQ(trials_enter_label(label, d), "LIMIT EXHAUSTED (5/5)");
    EXPECT_EQ(trials_sweep_label(label, d), "DAILY LIMIT REACHED");

    // A three-star tier swept once today.
    e.c().bonus_tickets_used = 0;
    e.c().free_keys_left = 1;
    e.c().trials_byte = 1;
    d = e.derive();
    EXPECT_EQ(trials_sweep_label(label, d), "DAILY SWEEP USED (1/1)");
    EXPECT_FALSE(trials_sweep_enabled(d));
    e.world->local_player.vip = true;
    d = e.derive();
    EXPECT_EQ(trials_sweep_label(label, d), "INSTANT SWEEP (FREE)");
    EXPECT_TRUE(trials_sweep_enabled(d));
    e.world->local_player.vip = false;
    e.c().trials_byte = 0;
    EXPECT_EQ(trials_sweep_label(label, e.derive()), "SWEEP (100,000 ZEN)");
    e.c().tier_stars_0[0] = 2;
    EXPECT_EQ(trials_sweep_label(label, e.derive()), "3 STARS TO SWEEP");
}

TEST(TrialsPageRules, FirstClearTexts) {
    std::array<char, 192> buf{};
    EXPECT_EQ(trials_first_clear_text(buf, 2, 7, true),
              "PETHRINE: 2x Zen + Box of Morghast +4 & 4% Ancient  \xC2\xB7  1ST CLEAR: Loch's Feather!");
    EXPECT_EQ(trials_first_clear_text(buf, 2, 6, false),
              "PETHRINE: 2x Zen Jackpot + Guaranteed Box of Morghast +3  \xC2\xB7  3% Ancient Set Roll");
    EXPECT_EQ(trials_first_clear_text(buf, 2, 2, true), "PETHRINE: 2x Zen Jackpot + Box of Morghast +1  \xC2\xB7  1ST CLEAR: 2x Qesh!");
    EXPECT_EQ(trials_first_clear_text(buf, 1, 7, false),
              "REROV IZERIR: +40% Qesh & +1 Extra Jewel (Bless/Soul/Chaos)  \xC2\xB7  Archangel Relic Tribute");
    EXPECT_EQ(trials_first_clear_text(buf, 1, 5, true),
              "REROV IZERIR: +40% Qesh  \xC2\xB7  TIER V 1ST CLEAR: 2x Qesh + Jewel of Creation!");
    // A tier of 0 reads as tier I.
    EXPECT_EQ(trials_first_clear_text(buf, 1, 0, true),
              "REROV IZERIR: +40% Qesh  \xC2\xB7  1ST CLEAR: 2x Qesh + Bless & Soul!");

    // The first-clear bit is read at the clamped tier: tier 0 reads bit 0.
    TrialsEnv e;
    e.a.trials_tier = 0;
    e.c().trial_u16_0 = 1;
    EXPECT_FALSE(e.derive().first_clear_open);
}

struct TrialsPageDraw : test::UiFixture {
    std::unique_ptr<WorldState> world = std::make_unique<WorldState>();
    void draw() {
        quads.clear();
        regions.clear();
        ui_draw_trials_page(ui, quads, regions, 20.0f, 140.0f, 1880.0f, 860.0f, *world, {-1.0f, -1.0f});
    }
    std::vector<std::string_view> content_subs() const {
        std::vector<std::string_view> out;
        for (const ClickRegion& r : regions)
            if (r.action.kind == UiActionKind::ContentAction) out.push_back(std::get<UiArgContent>(r.action.args).sub_command);
        return out;
    }
};

TEST_F(TrialsPageDraw, CardsTiersAndEntryButtons) {
    world->content.content_counters.free_keys_left = 2;
    ui.actions.trials_selection = 1;
    ui.actions.trials_tier = 4;
    draw();
    size_t cards = 0, tiers = 0;
    for (const ClickRegion& r : regions) {
        if (r.action.kind == UiActionKind::TrialsSelect) ++cards;
        if (r.action.kind == UiActionKind::TrialsTier) ++tiers;
    }
    EXPECT_EQ(cards, 3u);
    EXPECT_EQ(tiers, 10u);
    EXPECT_EQ(content_subs(), std::vector<std::string_view>{"ENTER"});  // no stars: no sweep; no VIP: no sweep-all
    for (const ClickRegion& r : regions)
        if (r.action.kind == UiActionKind::ContentAction) {
            const auto& c = std::get<UiArgContent>(r.action.args);
            EXPECT_EQ(c.kind, "TRIALS");
            EXPECT_EQ(c.a, 1);
            EXPECT_EQ(c.b, 4);
        }
    world->content.content_counters.free_keys_left = 0;
    draw();
    EXPECT_TRUE(content_subs().empty());  // blocked: ENTER registers nothing
}

}  // namespace
}  // namespace zo
