#include "shader_ui/panels/abyss_ui/rift_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "net_protocol/wire/content_records.h"
#include "shader_ui/panels/action_dispatcher/helper_actions.h"
#include "shader_ui/support/ui_fixture.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

RiftCodex exhausted_codex() {
    RiftCodex c;
    c.free_entries_left = 0;
    c.bonus_sigils_per_day = 1;
    c.bonus_sigils_used = 1;
    return c;
}

TEST(RiftEntry, DepthPayoutAndRaidPrice) {
    EXPECT_EQ(rift_page_depth(0), 1);
    EXPECT_EQ(rift_page_depth(20), 15);
    EXPECT_EQ(rift_page_depth(255), 15);
    EXPECT_EQ(rift_min_level(1), 40u);
    EXPECT_EQ(rift_min_level(15), 376u);
    EXPECT_EQ(rift_payout(15, false).base, 235u);
    EXPECT_EQ(rift_payout(15, false).bonus, 10u);
    EXPECT_EQ(rift_payout(15, true).base, 294u);
    EXPECT_EQ(rift_payout(15, true).bonus, 12u);
    EXPECT_EQ(rift_raid_price(1), 150'000u);
    EXPECT_EQ(rift_raid_price(15), 1'900'000u);
}

TEST(RiftEntry, LimitsLabelsAndStatus) {
    std::array<char, 64> raid{}, enter{};
    std::array<char, 192> status{};

    RiftCodex c = exhausted_codex();
    c.depth_stars[0] = 3;
    RiftEntryState s = rift_entry_state(c, 1, false, false, 5, 0, 0);
    EXPECT_TRUE(s.blocked);
    EXPECT_TRUE(s.exhausted);
    EXPECT_EQ(rift_raid_label(raid, s, 3, false), "DAILY LIMIT REACHED");
    EXPECT_EQ(rift_enter_label(enter, s), "LIMIT EXHAUSTED (3/3)");
    EXPECT_EQ(rift_status_line(status, s, 0),
              "DAILY LIMIT EXHAUSTED \xE2\x80\x94 Free 2/2 & Sigils 1/1 Used  \xC2\xB7  Resets at 00:00 UTC");
    EXPECT_FALSE(s.raid_allowed);

    s = rift_entry_state(c, 1, false, true, 5, 0, 0);  // a GM
    EXPECT_FALSE(s.blocked);
    EXPECT_TRUE(s.raid_allowed);
    EXPECT_EQ(rift_enter_label(enter, s), "ENTER DEPTH 1");

    c.bonus_sigils_used = 0;  // not exhausted but no sigils
    s = rift_entry_state(c, 1, false, false, 0, 0, 0);
    EXPECT_TRUE(s.no_sigils);
    EXPECT_EQ(rift_enter_label(enter, s), "NO SIGILS (INV / VAULT)");
    EXPECT_EQ(rift_status_line(status, s, 0),
              "NO ENTRIES AVAILABLE \xE2\x80\x94 Free 2/2 Used & 0 Abyssal Sigils in Inventory / Vault");

    RiftCodex fresh;
    fresh.free_entries_left = 9;  // more than the allowance: 0 used
    fresh.free_entries_per_day = 1;
    s = rift_entry_state(fresh, 1, false, false, 0, 0, 0);
    EXPECT_EQ(s.free_allowance, 2u);
    EXPECT_EQ(s.free_used, 0u);
    EXPECT_EQ(rift_entry_state(fresh, 1, true, false, 0, 0, 0).free_allowance, 4u);
    EXPECT_EQ(rift_raid_label(raid, s, 2, false), "3 STARS TO RAID");
    EXPECT_EQ(rift_raid_label(raid, rift_entry_state(fresh, 15, false, false, 0, 0, 0), 3, false),
              "RAID (1,900,000 ZEN \xC2\xB7 85%)");
    EXPECT_EQ(rift_raid_label(raid, s, 3, true), "DAILY RAID USED (1/1)");
}

TEST(RiftCodexGrid, ColumnsPricesAndLabels) {
    EXPECT_EQ(rift_codex_columns(1059.0f), 2u);
    EXPECT_EQ(rift_codex_columns(1060.0f), 3u);
    std::array<char, 48> buf{};
    struct Case { uint8_t rank; bool unlocked; uint8_t depth; const char* label; };
    const Case cases[] = {
        {0, true, 1, "UPGRADE (180 QESH)"},       {3, true, 5, "UPGRADE (510 QESH)"},
        {4, false, 7, "REQUIRES DEPTH 7"},        {9, true, 14, "UPGRADE (1170 QESH)"},
        {10, true, 15, "MAX SHRINE RANK"},        {255, false, 15, "MAX SHRINE RANK"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rift_codex_required_depth(c.rank), c.depth) << int(c.rank);
        EXPECT_EQ(rift_codex_button_label(buf, c.rank, c.unlocked), c.label);
    }
}

struct RiftPageDraw : test::UiFixture {
    std::unique_ptr<WorldState> world = std::make_unique<WorldState>();
    size_t count(UiActionKind kind) const {
        return static_cast<size_t>(
            std::count_if(regions.begin(), regions.end(), [&](const ClickRegion& r) { return r.action.kind == kind; }));
    }
    std::vector<std::string_view> subs() const {
        std::vector<std::string_view> out;
        for (const ClickRegion& r : regions)
            if (r.action.kind == UiActionKind::ContentAction) out.push_back(std::get<UiArgContent>(r.action.args).sub_command);
        return out;
    }
    void draw(float w = 1400.0f) {
        quads.clear();
        regions.clear();
        ui_draw_rift_entry_page(ui, quads, regions, 0.0f, 0.0f, w, 700.0f, *world, {-1.0f, -1.0f});
    }
};

TEST_F(RiftPageDraw, DepthTilesEnterRaidAndCodex) {
    world->content.rift_codex.free_entries_left = 1;
    ui.actions.rift_selection = 20;  // the page reads it as 15
    draw();
    EXPECT_EQ(count(UiActionKind::RiftSelect), 15u);
    EXPECT_EQ(count(UiActionKind::RiftTab), 2u);
    auto s = subs();
    ASSERT_EQ(s.size(), 1u);  // ENTER only: no three stars, so no raid
    EXPECT_EQ(s[0], "ENTER");
    for (const ClickRegion& r : regions)
        if (r.action.kind == UiActionKind::ContentAction) {
            EXPECT_EQ(std::get<UiArgContent>(r.action.args).b, 15);
        }

    world->content.rift_codex = exhausted_codex();
    draw();
    EXPECT_TRUE(subs().empty());
    const auto band = [&] {
        const auto q = std::find_if(quads.begin(), quads.end(), [](const UiQuad& q) {
            return q.rect == glm::vec4(0.0f, 40.0f, 1400.0f, 40.0f);
        });
        return q == quads.end() ? glm::vec4(0.0f) : q->color;
    };
    EXPECT_EQ(band(), glm::vec4(0.925f, 0.325f, 0.345f, 1.0f));  // blocked: the red band
    world->local_player.gm = true;
    draw();
    EXPECT_EQ(subs().size(), 1u);
    EXPECT_EQ(band(), glm::vec4(1.0f));

    // Two stars never offer the raid, even to a GM with entries left; three do.
    world->content.rift_codex.depth_stars[14] = 2;
    draw();
    EXPECT_EQ(subs(), (std::vector<std::string_view>{"ENTER"}));
    world->content.rift_codex.depth_stars[14] = 3;
    draw();
    EXPECT_EQ(subs(), (std::vector<std::string_view>{"SWEEP", "ENTER"}));
    world->content.rift_codex.depth_stars[14] = 0;

    ui.actions.rift_tab = 1;
    world->local_player.gm = false;
    ui.actions.grand_reset_rewards[0] = 510;  // offline: the UI's Qesh balance
    world->content.rift_codex.highest_depth = 5;
    world->content.rift_codex.codex_ranks = {3, 3, 4, 10, 0, 0};
    draw(1059.0f);
    EXPECT_EQ(count(UiActionKind::RiftSelect), 0u);
    // Rank 3 twice (depth 5 reached, 510 Qesh each) and rank 0 twice; rank 4 needs depth 7.
    EXPECT_EQ(subs().size(), 4u);
    for (const ClickRegion& r : regions)
        if (r.action.kind == UiActionKind::ContentAction) {
            EXPECT_EQ(std::get<UiArgContent>(r.action.args).sub_command, "UPGRADE_CODEX");
        }
}

TEST_F(RiftPageDraw, TabAndDepthClicksStoreClampedValues) {
    struct Case { UiActionKind kind; uint8_t value; uint8_t tab, depth; };
    const Case cases[] = {
        {UiActionKind::RiftSelect, 0, 0, 1},  {UiActionKind::RiftSelect, 20, 0, 15},
        {UiActionKind::RiftSelect, 7, 0, 7},  {UiActionKind::RiftTab, 1, 1, 1},
        {UiActionKind::RiftTab, 9, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.kind) << " " << int(c.value));
        ui.actions.rift_tab = 0;
        ui.actions.rift_selection = 1;
        dispatch_ui_action(ui, make_ui_action(c.kind, UiArgU8{c.value}), 0.0f, 0.0f, *world);
        EXPECT_EQ(ui.actions.rift_tab, c.tab);
        EXPECT_EQ(ui.actions.rift_selection, c.depth);
    }
}

}  // namespace
}  // namespace zo
