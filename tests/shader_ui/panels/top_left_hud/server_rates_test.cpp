#include "shader_ui/panels/top_left_hud/server_rates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "shader_ui/panels/hud/hud_test_support.h"
#include "shader_ui/support/ui_fixture.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

TEST(ServerRates, RateText) {
    struct Case { uint32_t tenths; std::string_view text; };
    const Case cases[] = {{25, "2.5x"}, {30, "3x"}, {0, "0.1x"}, {1, "0.1x"}, {10, "1x"}, {1500, "150x"},
                          {4294967295u, "429496729.5x"}};
    for (const auto& c : cases) EXPECT_EQ(server_rate_text(c.tenths), c.text) << c.tenths;
}

TEST(ServerRates, LineSplit) {
    struct Case { std::string_view line; std::optional<RateRow> row; };
    const Case cases[] = {
        {"  Drop Rate | +20% ", RateRow{"Drop Rate", "+20%"}},
        {"a|b|c", RateRow{"a", "b|c"}},  // split at the first bar only
        {"|", RateRow{"", ""}},
        {"\u3000Stage\u00A0|\u2003Off", RateRow{"Stage", "Off"}},
        {"no bar here", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(server_rate_line_split(c.line), c.row);
    }
}

struct RateRows : ::testing::Test {
    std::unique_ptr<WorldState> world = std::make_unique<WorldState>();
    void party(size_t members, bool gold, int32_t bonus) {
        world->party.in_party = true;
        world->party.members.assign(members, PartyMember{});
        world->party.distinct_override = gold;
        world->party.aux_bonus = bonus;
    }
};

TEST_F(RateRows, FallbackRowAndPartyRow) {
    world->local_player.resets = 3;
    world->hero.level = 0;
    EXPECT_EQ(server_rate_rows(*world, 25, 64), (std::vector<RateRow>{{"Stage Rate (R3 Lv.1)", "2.5x"}}));

    party(3, true, 45);
    EXPECT_EQ(server_rate_rows(*world, 25, 64),
              (std::vector<RateRow>{{"Stage Rate (R3 Lv.1)", "2.5x"}, {"Party Synergy", "+45% Pool (3P Gold)"}}));
    party(2, false, 10);
    EXPECT_EQ(server_rate_rows(*world, 25, 64).back(), (RateRow{"Party Synergy", "+10% Pool (2P)"}));
    party(1, false, 10);  // a party of one shows no party row
    EXPECT_EQ(server_rate_rows(*world, 25, 64).size(), 1u);
}

TEST_F(RateRows, ServerLines) {
    party(4, false, 10);
    // Lines without a bar are skipped (and no fallback row comes, since lines exist).
    world->rate_lines = {"no bar", "Drop | +20%", "PARTY SYNERGY| Active"};
    EXPECT_EQ(server_rate_rows(*world, 25, 64),
              (std::vector<RateRow>{{"Drop", "+20%"}, {"PARTY SYNERGY", "Active"}}));
    world->rate_lines = {"nothing useful"};
    EXPECT_EQ(server_rate_rows(*world, 25, 64), (std::vector<RateRow>{{"Party Synergy", "+10% Pool (4P)"}}));

    // Ten thousand lines keep only the rows asked for; a party synergy line beyond them still
    // suppresses the added party row.
    world->rate_lines.assign(10'000, "Line | 1x");
    world->rate_lines.push_back("party synergy|on");
    const auto rows = server_rate_rows(*world, 25, 40);
    EXPECT_EQ(rows.size(), 40u);
    EXPECT_TRUE(std::all_of(rows.begin(), rows.end(), [](const RateRow& r) { return r.label == "Line"; }));
}

struct RatesPopup : test::UiFixture {
    std::unique_ptr<WorldState> world = std::make_unique<WorldState>();
    std::vector<UiRect> blockers;
    void SetUp() override {
        test::UiFixture::SetUp();
        ui.top_layer_quads.clear();
        ui.auth.on_account_screens = false;
        ui.rates_anchor = {1700.0f, 230.0f, 80.0f, 20.0f};
        ui.server_rates = {25, 10};
        ui.left_window = ui.right_window = WindowKind::Empty;
        ui.settings_open = false;
    }
    void TearDown() override {
        ui.top_layer_quads.clear();
        ui.rates_anchor = {};
        ui.auth.on_account_screens = true;
        ui.server_rates = {1500, 1500};
    }
    // The popup's background card (the first quad it adds), if any.
    std::optional<UiQuad> draw(glm::vec2 cursor, float w = 1920.0f, float h = 1080.0f) {
        ui.top_layer_quads.clear();
        quads.clear();
        ui_panel_server_rates(ui, quads, regions, blockers, w, h, *world, cursor);
        EXPECT_TRUE(quads.empty());
        EXPECT_TRUE(regions.empty());
        if (ui.top_layer_quads.empty()) return std::nullopt;
        EXPECT_TRUE(std::all_of(ui.top_layer_quads.begin(), ui.top_layer_quads.end(), test::finite_quad));
        return ui.top_layer_quads.front();
    }
};

TEST_F(RatesPopup, ShowsOnlyOverTheBadge) {
    EXPECT_FALSE(draw({10.0f, 10.0f}));
    auto card = draw({1780.0f, 250.0f});  // the badge's corner counts
    ASSERT_TRUE(card);
    // Boosted (25 above 10): amber edge; placed under the badge, ending at its right edge, with
    // room for one row: 20 + 82.
    EXPECT_EQ(card->border_color, glm::vec4(0.863f, 0.694f, 0.361f, 1.0f));
    EXPECT_EQ(card->rect.y, 258.0f);
    EXPECT_EQ(card->rect.z, 304.0f + 48.0f);  // rect is (x, y, w, h)
    EXPECT_EQ(card->rect.x, 1780.0f - 304.0f - 24.0f);
    EXPECT_EQ(card->rect.w, 102.0f);

    ui.server_rates = {10, 10};
    EXPECT_EQ(draw({1710.0f, 240.0f})->border_color, glm::vec4(0.235f, 0.22f, 0.204f, 1.0f));

    ui.rates_anchor.w = 1.0f;  // no badge this frame
    EXPECT_FALSE(draw({1700.5f, 240.0f}));
    ui.rates_anchor.w = 80.0f;
    ui.auth.on_account_screens = true;
    EXPECT_FALSE(draw({1710.0f, 240.0f}));
    ui.auth.on_account_screens = false;
    ui.settings_open = true;  // a window that takes the cursor hides it
    EXPECT_FALSE(draw({1710.0f, 240.0f}));
}

TEST_F(RatesPopup, StaysOnANarrowOrShortScreen) {
    ui.rates_anchor = {0.0f, 900.0f, 60.0f, 20.0f};
    auto card = draw({10.0f, 910.0f}, 320.0f, 960.0f);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->rect.x + 24.0f, 16.0f);           // never left of 16
    EXPECT_EQ(card->rect.y, 960.0f - 102.0f - 14.0f);  // moved up to end 14 px above the bottom

    // Ten thousand lines on a short screen: as many rows as fit, the card not above y 16.
    world->rate_lines.assign(10'000, "Some rate line | +5%");
    card = draw({10.0f, 910.0f}, 1920.0f, 600.0f);
    ASSERT_TRUE(card);
    EXPECT_GE(card->rect.y, 16.0f);
    EXPECT_LE(card->rect.w, 600.0f);
}

}  // namespace
}  // namespace zo
