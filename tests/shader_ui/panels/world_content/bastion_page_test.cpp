#include "shader_ui/panels/world_content/bastion_page.h"

#include <gtest/gtest.h>

#include <memory>

#include "shader_ui/support/ui_fixture.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

BastionPageInputs lobby(uint8_t free_left, uint8_t per_day, uint8_t used, uint32_t bag, bool bastion_vip = false,
                        bool vip_active = false) {
    BastionPageInputs in;
    in.free_left = free_left;
    in.free_per_day = per_day;
    in.orders_used = used;
    in.orders_bag = bag;
    in.bastion_vip = bastion_vip;
    in.vip_active = vip_active;
    return in;
}

TEST(BastionLobby, LimitsAndMessages) {
    struct Case {
        const char* name;
        BastionPageInputs in;
        uint32_t free_limit;
        bool warning;
        BastionMessageKind kind;
        const char* message;  // checked when set
    };
    const Case cases[] = {
        {"non-VIP per-day 1 still gets 2", lobby(1, 1, 0, 0), 2, false, BastionMessageKind::Info, nullptr},
        {"bastion VIP gets at least 4", lobby(1, 1, 0, 0, true), 4, false, BastionMessageKind::Info, nullptr},
        {"a larger server value wins", lobby(1, 6, 0, 0, true), 6, false, BastionMessageKind::Info, nullptr},
        {"free left: no warning whatever the orders", lobby(1, 2, 9, 0), 2, false, BastionMessageKind::Info,
         "Best for: Chaos Machine Talismans (+Rate & Protection), Qesh & Permanent Account Crest Stats."},
        {"auto-draw of an order", lobby(0, 2, 0, 2), 2, false, BastionMessageKind::Gold,
         "FREE 2/2 USED \xE2\x80\x94 Next run auto-draws 1 Bastion Order (Inv -> Vault  \xC2\xB7  Used 0/2)"},
        {"exhausted", lobby(0, 2, 2, 5), 2, true, BastionMessageKind::Warning,
         "DAILY LIMIT EXHAUSTED \xE2\x80\x94 Free 2/2 & Orders 2/2 Used  \xC2\xB7  Resets at 00:00 UTC"},
        {"no orders", lobby(0, 2, 1, 0), 2, true, BastionMessageKind::Warning,
         "NO ENTRIES AVAILABLE \xE2\x80\x94 Free 2/2 Used & 0 Bastion Orders in Inventory / Vault"},
        {"vip_active lifts every limit", lobby(0, 2, 9, 0, false, true), 2, false, BastionMessageKind::Gold,
         "FREE 2/2 USED \xE2\x80\x94 Next run auto-draws 1 Bastion Order (Inv -> Vault  \xC2\xB7  Used 2/2)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BastionLimits l = bastion_limits(c.in);
        BastionText t{};
        EXPECT_EQ(l.free_limit, c.free_limit);
        EXPECT_EQ(l.warning, c.warning);
        const BastionMessage m = bastion_limit_message(t, c.in, l);
        EXPECT_EQ(m.kind, c.kind);
        if (c.message) {
            EXPECT_EQ(m.text, c.message);
        }
    }
}

TEST(BastionLobby, SweepAndCrestTabs) {
    const BastionLimits fine = bastion_limits(lobby(1, 2, 0, 0));
    EXPECT_EQ(bastion_sweep_tab(2, fine).label, "3-STAR TO SWEEP");
    EXPECT_FALSE(bastion_sweep_tab(2, fine).enabled);
    EXPECT_EQ(bastion_sweep_tab(3, fine).label, "INSTANT SWEEP");
    EXPECT_TRUE(bastion_sweep_tab(3, fine).enabled);
    EXPECT_EQ(bastion_sweep_tab(3, bastion_limits(lobby(0, 2, 2, 5))).label, "DAILY LIMIT REACHED");

    std::array<uint8_t, 10> stars{};
    BastionText t{};
    EXPECT_EQ(bastion_crest_tab(t, 0, stars, false, 10'000).label, "CH.1 REQ");  // chapter 1 needs a star
    const BastionTab vip = bastion_crest_tab(t, 0, stars, true, 10'000);
    EXPECT_EQ(vip.label, "120 QESH");
    EXPECT_TRUE(vip.enabled);
    stars[2] = 1;
    EXPECT_EQ(bastion_crest_tab(t, 4, stars, false, 440).label, "440 QESH");  // chapter 3
    EXPECT_FALSE(bastion_crest_tab(t, 4, stars, false, 439).enabled);
    EXPECT_EQ(bastion_crest_tab(t, 9, stars, false, 0).label, "CH.5 REQ");
    EXPECT_EQ(bastion_crest_tab(t, 10, stars, true, 1'000'000).label, "MAXED");
    EXPECT_EQ(bastion_crest_tab(t, 255, stars, true, 1'000'000).label, "MAXED");
}

struct BastionPageDraw : test::UiFixture {
    std::unique_ptr<WorldState> world = std::make_unique<WorldState>();
    std::vector<std::string_view> subs() const {
        std::vector<std::string_view> out;
        for (const ClickRegion& r : regions)
            if (r.action.kind == UiActionKind::ContentAction) out.push_back(std::get<UiArgContent>(r.action.args).sub_command);
        return out;
    }
};

TEST_F(BastionPageDraw, UnderLevelHeroCanStillDefendAndWarningsWithholdEntry) {
    world->local_player.level = 1;  // below every requirement
    world->content.content_aux.free_entries_left = 1;
    ui.actions.bastion_selection = 12;  // shown as chapter 10
    ui_draw_bastion_page(ui, quads, regions, 0.0f, 0.0f, 1400.0f, 900.0f, *world, {-1.0f, -1.0f});
    const auto s = subs();
    EXPECT_NE(std::find(s.begin(), s.end(), "ENTER"), s.end());
    EXPECT_EQ(std::find(s.begin(), s.end(), "SWEEP"), s.end());  // no stars yet
    EXPECT_EQ(std::count_if(regions.begin(), regions.end(),
                            [](const ClickRegion& r) { return r.action.kind == UiActionKind::BastionSelect; }),
              10);
    for (const ClickRegion& r : regions)
        if (r.action.kind == UiActionKind::ContentAction &&
            std::get<UiArgContent>(r.action.args).sub_command == std::string_view("ENTER")) {
            EXPECT_EQ(std::get<UiArgContent>(r.action.args).b, 10);
        }

    world->content.content_aux.free_entries_left = 0;  // no free entry and no orders
    quads.clear();
    regions.clear();
    ui_draw_bastion_page(ui, quads, regions, 0.0f, 0.0f, 1400.0f, 900.0f, *world, {-1.0f, -1.0f});
    const auto w = subs();
    EXPECT_EQ(std::find(w.begin(), w.end(), "ENTER"), w.end());
}

}  // namespace
}  // namespace zo
