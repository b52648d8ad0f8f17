#include "shader_ui/panels/estate_ui/estate_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <string>

#include "platform/clock.h"
#include "shader_ui/panels/action_dispatcher/game_action_state.h"
#include "shader_ui/panels/widgets/panel_kit.h"
#include "shader_ui/support/ui_fixture.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr uint64_t kEstateNow = 50'000'000'000ull;

struct EstateWindowTest : test::UiFixture {
    std::unique_ptr<WorldState> world = std::make_unique<WorldState>();
    ManualClock time{kEstateNow, 1'700'000'000'000, {}};
    std::vector<UiRect> blockers;
    void SetUp() override {
        UiFixture::SetUp();
        world->clock = manual_clock(time);
        ui.estate_open = true;
        ui.auth.on_account_screens = false;
        ui.top_layer_quads.clear();
    }
    void page(float w, float h, glm::vec2 cursor = {-100.0f, -100.0f}) {
        quads.clear();
        regions.clear();
        blockers.clear();
        ui.top_layer_quads.clear();
        ui_panel_estate(ui, quads, regions, blockers, w, h, *world, cursor);
    }
    std::vector<const ClickRegion*> of(UiActionKind kind) const {
        std::vector<const ClickRegion*> out;
        for (const ClickRegion& r : regions)
            if (r.action.kind == kind) out.push_back(&r);
        return out;
    }
    const ClickRegion* content(std::string_view sub) const {
        for (const ClickRegion& r : regions)
            if (r.action.kind == UiActionKind::ContentAction && std::get<UiArgContent>(r.action.args).sub_command == sub)
                return &r;
        return nullptr;
    }
    RunReport& result(std::string title, int64_t zen, size_t spoils, uint64_t id) {
        RunReport r;
        r.kind = "Estate";
        r.report_text_1 = std::move(title);
        r.total_1 = zen;
        r.reward_rows.resize(spoils);
        r.report_id = id;
        world->content.run_report = std::move(r);
        return *world->content.run_report;
    }
};

TEST(EstatePanelKit, ClampWindowAndTimer) {
    EXPECT_EQ(ui_safe_clamp(5.0f, 1.0f, 9.0f), 5.0f);
    EXPECT_EQ(ui_safe_clamp(-5.0f, 1.0f, 9.0f), 1.0f);
    EXPECT_EQ(ui_safe_clamp(500.0f, 368.0f, 364.0f), 364.0f);  // crossed bounds: the upper one wins
    const UiRect r = ui_centred_window(1280.0f, 720.0f, 600.0f, 400.0f, 900.0f, 640.0f);
    EXPECT_EQ(r.w, 900.0f);
    EXPECT_EQ(r.h, 640.0f);
    EXPECT_EQ(r.x, 190.0f);
    EXPECT_EQ(r.y, 40.0f);
    const UiRect small = ui_centred_window(0.0f, 0.0f, 600.0f, 400.0f, 900.0f, 640.0f);
    EXPECT_EQ(small.x, 12.0f);
    EXPECT_EQ(small.y, 12.0f);
    struct Case {
        uint64_t s;
        const char* text;
    };
    for (const Case& c : {Case{0, "00:00"}, Case{59, "00:59"}, Case{3599, "59:59"}, Case{3600, "01:00:00"},
                          Case{3725, "01:02:05"}, Case{360000, "100:00:00"}}) {
        std::array<char, 32> buf{};
        EXPECT_EQ(ui_format_timer_into(buf, c.s), c.text) << c.s;
    }
}

TEST_F(EstateWindowTest, PageGeometry) {
    const EstatePageLayout l = estate_page_layout(1280.0f, 720.0f);
    EXPECT_EQ(l.margin, 18.0f);
    EXPECT_EQ(l.page_w, 1244.0f);
    EXPECT_EQ(l.page_h, 624.0f);
    EXPECT_EQ(estate_page_layout(900.0f, 600.0f).close_x, 882.0f);
    EXPECT_EQ(estate_page_layout(1600.0f, 900.0f).margin, 22.0f);
    EXPECT_EQ(estate_page_layout(2200.0f, 900.0f).margin, 30.0f);
    EXPECT_EQ(estate_page_layout(0.0f, 0.0f).page_h, 520.0f);

    page(1280.0f, 720.0f);
    ASSERT_EQ(blockers.size(), 1u);
    EXPECT_EQ(blockers[0].w, 1280.0f);
    ASSERT_FALSE(regions.empty());
    EXPECT_EQ(regions.front().action.kind, UiActionKind::NoAction);  // the page swallows clicks first
    const auto close = of(UiActionKind::StrongholdClose);
    ASSERT_EQ(close.size(), 1u);
    EXPECT_EQ(close[0]->x, 1226.0f);
    EXPECT_EQ(close[0]->y, 14.0f);
    EXPECT_EQ(close[0]->w, 36.0f);
    EXPECT_EQ(close[0]->h, 36.0f);

    // A minimised screen still draws a whole page without faults.
    page(0.0f, 0.0f);
    EXPECT_EQ(of(UiActionKind::StrongholdClose)[0]->x, 882.0f);

    // Closed or behind the account screens: nothing at all.
    ui.estate_open = false;
    page(1280.0f, 720.0f);
    EXPECT_TRUE(quads.empty() && regions.empty() && blockers.empty());
}

TEST_F(EstateWindowTest, TabsClampAndAlert) {
    EXPECT_EQ(estate_shown_tab(9), 4);
    EXPECT_EQ(estate_shown_tab(255), 4);
    EXPECT_EQ(estate_tab_label(9, false), "DECREES & RESEARCH");
    ui.actions.estate_tab = 255;
    page(1280.0f, 720.0f);
    const auto tabs = of(UiActionKind::StrongholdTab);
    ASSERT_EQ(tabs.size(), 5u);
    for (uint8_t i = 0; i < 5; ++i) {
        EXPECT_EQ(std::get<UiArgU8>(tabs[i]->action.args).value, i);
        EXPECT_EQ(tabs[i]->y, 0.0f);
        EXPECT_EQ(tabs[i]->h, 64.0f);
        if (i > 0) {
            EXPECT_EQ(tabs[i]->x, tabs[i - 1]->x + tabs[i - 1]->w);  // tabs touch
        }
    }
    const float plain_w = tabs[2]->w;

    EstateExpedition back;
    back.countdown_seconds = 0;
    world->content.estate.expeditions = {back};
    EXPECT_TRUE(estate_expedition_alert(world->content.estate));
    EXPECT_EQ(estate_tab_label(2, true), "EXPEDITIONS (!)");
    page(1280.0f, 720.0f);
    EXPECT_GT(of(UiActionKind::StrongholdTab)[2]->w, plain_w);  // the longer label widens its tab
}

TEST_F(EstateWindowTest, ResultToast) {
    ui.actions.loot_reveal = true;
    result("Harvest complete", 12'500, 3, 7);
    estate_raise_toasts(ui.actions, *world, kEstateNow);
    ASSERT_TRUE(ui.actions.estate_notice);
    EXPECT_EQ(ui.actions.estate_notice->title, "HARVEST COMPLETE");
    EXPECT_EQ(ui.actions.estate_notice->body, "+12,500 Zen   \xC2\xB7   +3 Item(s)");
    EXPECT_EQ(ui.actions.estate_notice->expires_ns, kEstateNow + 6'000'000'000ull);
    EXPECT_EQ(ui.actions.estate_last_result, 7u);
    EXPECT_FALSE(ui.actions.loot_reveal);

    // The same id raises nothing again.
    ui.actions.estate_notice.reset();
    estate_raise_toasts(ui.actions, *world, kEstateNow + 1);
    EXPECT_FALSE(ui.actions.estate_notice);

    // Id 0 renews every frame; an expedition return never raises here.
    result("", 0, 0, 0).report_text_2 = "  ";
    estate_raise_toasts(ui.actions, *world, kEstateNow + 2);
    ASSERT_TRUE(ui.actions.estate_notice);
    EXPECT_EQ(ui.actions.estate_notice->title, "STRONGHOLD TRIBUTE CLAIMED");
    EXPECT_EQ(ui.actions.estate_notice->body, "All Vault tribute credited to your Citadel.");
    estate_raise_toasts(ui.actions, *world, kEstateNow + 3);
    EXPECT_EQ(ui.actions.estate_notice->expires_ns, kEstateNow + 3 + 6'000'000'000ull);
    ui.actions.estate_notice.reset();
    result("Expedition return", 100, 0, 8);
    estate_raise_toasts(ui.actions, *world, kEstateNow);
    EXPECT_FALSE(ui.actions.estate_notice);

    // All parts in order; Zen at i64 min shows nothing and never negates; a rift result is not ours.
    RunReport& r = result(" Vault ", std::numeric_limits<int64_t>::min(), 1, 9);
    r.total_2 = 40;
    r.report_text_2 = " 3 jewels ";
    estate_raise_toasts(ui.actions, *world, kEstateNow);
    ASSERT_TRUE(ui.actions.estate_notice);
    EXPECT_EQ(ui.actions.estate_notice->body, "+40 Qesh   \xC2\xB7   3 jewels   \xC2\xB7   +1 Item(s)");
    ui.actions.estate_notice.reset();
    result("Depth 3", 5, 0, 10).kind = "ABYSS";
    estate_raise_toasts(ui.actions, *world, kEstateNow);
    EXPECT_FALSE(ui.actions.estate_notice);
}

TEST_F(EstateWindowTest, ForgeToastAndBanner) {
    const std::string text = "[Chaos Foundry] Forged a talisman";
    world->center_banner = CenterBanner{text, 1, 4.0f};
    estate_raise_toasts(ui.actions, *world, kEstateNow);
    ASSERT_TRUE(ui.actions.estate_notice);
    EXPECT_EQ(ui.actions.estate_notice->title, "CHAOS TALISMAN FORGED  \xE2\x80\xA2  ADDED TO INVENTORY [I]");
    EXPECT_EQ(ui.actions.estate_notice->body, text);
    EXPECT_EQ(ui.actions.estate_notice->expires_ns, kEstateNow + 5'000'000'000ull);
    // The same text does not renew it.
    estate_raise_toasts(ui.actions, *world, kEstateNow + 9);
    EXPECT_EQ(ui.actions.estate_notice->expires_ns, kEstateNow + 5'000'000'000ull);

    struct Case {
        const char* name;
        CenterBanner banner;
        const char* title;  // nullptr: nothing raised
    };
    const Case cases[] = {
        {"3.6 s left", {text, 1, 3.6f}, nullptr},
        {"kind 0", {text, 0, 4.0f}, nullptr},
        {"other text", {"Welcome", 1, 4.0f}, nullptr},
        {"brewed", {"Brewed Elixir of Wrath", 1, 4.0f}, "ELIXIR BREWED  \xE2\x80\xA2  ADDED TO INVENTORY [I]"},
    };
    for (const Case& c : cases) {
        ui.actions.estate_notice.reset();
        world->center_banner = c.banner;
        estate_raise_toasts(ui.actions, *world, kEstateNow);
        EXPECT_EQ(ui.actions.estate_notice.has_value(), c.title != nullptr) << c.name;
        if (c.title && ui.actions.estate_notice) {
            EXPECT_EQ(ui.actions.estate_notice->title, c.title) << c.name;
        }
    }

    // The banner: a 234 region at the top of the tab body; gone once the fake clock passes its deadline.
    world->center_banner.reset();
    ui.actions.estate_notice = PendingEstateNotice{std::string(1 << 20, 'T'), "\x01\x02 control\n", kEstateNow + 100};
    page(1280.0f, 720.0f);
    const auto banner = of(UiActionKind::StrongholdDismissNotice);
    ASSERT_EQ(banner.size(), 1u);
    EXPECT_EQ(banner[0]->w, 680.0f);
    EXPECT_EQ(banner[0]->y, 150.0f);
    EXPECT_EQ(banner[0]->x, std::round(18.0f + (1244.0f - 680.0f) / 2.0f));
    time.now_ns = kEstateNow + 100;
    page(1280.0f, 720.0f);
    EXPECT_TRUE(of(UiActionKind::StrongholdDismissNotice).empty());
    EXPECT_FALSE(ui.actions.estate_notice);
}

TEST_F(EstateWindowTest, HoverCardSizeAndPlace) {
    std::vector<std::string> lines;
    EstateHoverCard card{"TITLE", "SUB", {}, "short"};
    const float x = 18.0f, y = 78.0f, w = 1244.0f, h = 624.0f;
    EstateHoverPlacement p = estate_hover_card_place(ui, card, lines, x, y, w, h, {400.0f, 200.0f});
    EXPECT_EQ(p.rows_end, 98.0f);
    EXPECT_EQ(p.h, 136.0f);
    EXPECT_EQ(p.w, 372.0f);  // 336 + 36
    EXPECT_EQ(p.y, 218.0f);  // below the cursor
    EXPECT_EQ(p.x, std::round(400.0f - 186.0f));

    // A long description adds 17.5 per extra line; long rows stop at 468.
    card.description = std::string(2000, 'w');
    for (char& c : card.description)
        if (&c - card.description.data() < 1990 && (&c - card.description.data()) % 8 == 7) c = ' ';
    card.rows.push_back({std::string(300, 'V'), "Label", cool::kWarm});
    p = estate_hover_card_place(ui, card, lines, x, y, w, h, {400.0f, 200.0f});
    EXPECT_EQ(p.w, 468.0f);
    ASSERT_GT(p.lines, 2u);
    EXPECT_EQ(p.h, std::ceil(17.5f * static_cast<float>(p.lines - 1) + 98.0f + 38.0f));

    // Near the bottom it flips above the cursor; at the left edge it keeps 20 px in.
    card = EstateHoverCard{"T", "S", {}, ""};
    p = estate_hover_card_place(ui, card, lines, x, y, w, h, {0.0f, 680.0f});
    EXPECT_EQ(p.y, 680.0f - 136.0f - 16.0f);
    EXPECT_EQ(p.x, 38.0f);
    // Just under the header band it stays below the band.
    p = estate_hover_card_place(ui, card, lines, x, y, w, h, {400.0f, 80.0f});
    EXPECT_EQ(p.y, 130.0f);
    // A narrow host: the bounds cross and the upper one wins.
    p = estate_hover_card_place(ui, card, lines, 0.0f, 0.0f, 300.0f, 600.0f, {0.0f, 0.0f});
    EXPECT_EQ(p.w, 264.0f);
}

TEST_F(EstateWindowTest, TributeButtonAndHoverCard) {
    EstateState& e = world->content.estate;
    const EstatePageLayout l = estate_page_layout(1280.0f, 720.0f);
    const glm::vec2 vault{l.margin + l.page_w - 430.0f + 5.0f, 78.0f + 10.0f};
    // Nothing pending (Qesh, iron and shards do not count): disabled, no region, the card still shows.
    e.pending_qesh = 5;
    e.pending_iron = 5;
    e.pending_shards_2 = 5;
    page(1280.0f, 720.0f, vault);
    EXPECT_EQ(content("HARVEST"), nullptr);
    EXPECT_FALSE(ui.top_layer_quads.empty());
    const size_t card_quads = ui.top_layer_quads.size();

    const auto warm_quads = [&] {
        return std::count_if(ui.top_layer_quads.begin(), ui.top_layer_quads.end(),
                             [](const UiQuad& q) { return q.color == cool::kWarm; });
    };
    e.vault_fill_pct = 84;
    page(1280.0f, 720.0f, vault);
    const auto warm_84 = warm_quads();
    EXPECT_GE(ui.top_layer_quads.size(), card_quads);
    e.vault_fill_pct = 85;
    page(1280.0f, 720.0f, vault);
    EXPECT_GT(warm_quads(), warm_84);  // the "Vault Storage" row turns warm
    const ClickRegion* harvest = content("HARVEST");
    ASSERT_NE(harvest, nullptr);
    EXPECT_EQ(harvest->x, l.margin + l.page_w - 430.0f);
    EXPECT_EQ(std::get<UiArgContent>(harvest->action.args).kind, "ESTATE");
    // Away from every hover element: no card.
    page(1280.0f, 720.0f, {600.0f, 600.0f});
    EXPECT_TRUE(ui.top_layer_quads.empty());
}

TEST_F(EstateWindowTest, ResourceStripCellsOnANarrowPage) {
    // A 900-px page: strip 438, cells at the 108 minimum, so the hero cell spans x 568..676.
    const float hero_x = 18.0f + 16.0f + 5.0f * 108.0f - 6.0f;
    page(900.0f, 600.0f, {hero_x + 1.0f, 81.0f});  // above the vault button
    EXPECT_FALSE(ui.top_layer_quads.empty());
    page(900.0f, 600.0f, {hero_x - 2.0f, 81.0f});
    EXPECT_TRUE(ui.top_layer_quads.empty());
}

TEST_F(EstateWindowTest, AleFeastButton) {
    struct Case {
        const char* name;
        uint32_t feast;
        int64_t zen;
        bool clickable;
    };
    const Case cases[] = {
        {"running, no Zen", 3725, 0, true},
        {"none, 179,999", 0, 179'999, false},
        {"none, 180,000", 0, 180'000, true},
        {"none, i64 min", 0, std::numeric_limits<int64_t>::min(), false},
    };
    for (const Case& c : cases) {
        world->content.estate.timer_seconds = c.feast;
        world->local_player.zen = c.zen;
        page(1280.0f, 720.0f);
        const ClickRegion* r = content("BUY_ALE_KEG");
        EXPECT_EQ(r != nullptr, c.clickable) << c.name;
        if (r) {
            const UiArgContent& a = std::get<UiArgContent>(r->action.args);
            EXPECT_EQ(a.number, 0);
            EXPECT_EQ(a.a + a.b + a.c + a.d, 0) << c.name;
        }
    }
}

TEST_F(EstateWindowTest, TributeBonusAndTiers) {
    EstateState e;
    EXPECT_EQ(estate_global_tribute_bonus(e), 4);  // no Vault row: tier 1
    EstateBuilding vault;
    vault.building_id = 5;
    vault.tier = 3;
    e.buildings = {vault};
    EXPECT_EQ(estate_global_tribute_bonus(e), 12);
    e.estate_u16_a = 30;
    EXPECT_EQ(estate_global_tribute_bonus(e), 30);
    EXPECT_EQ(estate_kind_tier(e, 6), 1);
}

}  // namespace
}  // namespace zo
