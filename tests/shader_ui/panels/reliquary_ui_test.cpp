#include "shader_ui/panels/reliquary_ui.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "shader_ui/support/ui_fixture.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

using test::UiFixture;

S6ReliquaryCase make_case(uint8_t index, std::string key, std::string name, int64_t price, uint8_t currency,
                          size_t drops = 4) {
    S6ReliquaryCase c;
    c.case_index = index;
    c.case_key = std::move(key);
    c.case_name = std::move(name);
    c.price = price;
    c.currency = currency;
    for (size_t i = 0; i < drops; ++i) {
        S6CaseReward r;
        r.reward_name = "Drop " + std::to_string(i);
        r.reward_u16_a = static_cast<uint16_t>(i == 0 ? 8000 : 80);
        r.rarity = static_cast<uint8_t>(i % 4);
        r.reward_i32_a = 2209;
        c.rewards.push_back(std::move(r));
    }
    return c;
}

size_t count_kind(const std::vector<ClickRegion>& regions, UiActionKind kind) {
    size_t n = 0;
    for (const auto& r : regions) n += r.action.kind == kind;
    return n;
}

struct ReliquaryFixture : UiFixture {
    std::unique_ptr<WorldState> world = std::make_unique<WorldState>();
    std::vector<UiRect> blockers;
    void SetUp() override {
        UiFixture::SetUp();
        ui.reliquary_open = true;
        ui.reliquary_revealing = false;
        ui.reliquary_fast_spin = false;
        ui.reliquary_selected_case = 0;
        ui.reliquary_rest_position = 0.0f;
        ui.top_layer_quads.clear();
        world->s6.reliquary.cases = {make_case(0, "QESH_JEWEL", "Tavern Jewel Case", 1000, 0),
                                     make_case(1, "VC_TRAVELER", "Traveler's Supply Case", 75, 1)};
    }
    void draw(glm::vec2 cursor = {5, 5}, float w = 1920, float h = 1080) {
        quads.clear();
        regions.clear();
        blockers.clear();
        ui_panel_reliquary(ui, quads, regions, blockers, w, h, *world, cursor);
    }
};

TEST(Reliquary, WindowOddsPityAndNames) {
    const UiRect big = reliquary_window_rect(1920, 1080);
    EXPECT_EQ(big.w, 924);
    EXPECT_EQ(big.h, 640);
    EXPECT_EQ(big.x, 498);
    EXPECT_EQ(big.y, 220);
    const UiRect small = reliquary_window_rect(700, 500);
    EXPECT_EQ(small.w, 760);
    EXPECT_EQ(small.h, 560);
    EXPECT_EQ(small.x, 12);
    EXPECT_EQ(small.y, 12);

    struct Case {
        uint16_t odds;
        const char* text;
    };
    for (const Case c : {Case{80, "0.80%"}, Case{1600, "16.0%"}, Case{1605, "16.05%"}, Case{100, "1.0%"}, Case{90, "0.90%"},
                         Case{0, "0.00%"}, Case{10000, "100.0%"}, Case{65535, "100.0%"}})
        EXPECT_EQ(reliquary_odds_text(c.odds), c.text) << c.odds;

    EXPECT_EQ(reliquary_pity_threshold(0), 25);
    EXPECT_EQ(reliquary_pity_threshold(25), 25);
    EXPECT_EQ(reliquary_pity_threshold(26), 26);
    S6ReliquarySync r;
    r.reliquary_u16s = {3, 40, 0, 0, 0, 0};
    r.pity_a = 7;
    EXPECT_EQ(reliquary_pity_counter(r, 0), 3);
    EXPECT_EQ(reliquary_pity_counter(r, 1), 25);  // capped at the threshold
    EXPECT_EQ(reliquary_pity_counter(r, 9), 7);   // the seventh counter

    EXPECT_EQ(reliquary_card_name("Emperor's Reliquary Case"), "Emperor's Reliquary");
    EXPECT_EQ(reliquary_card_name("Royal Vault Case"), "Royal");
    EXPECT_EQ(reliquary_card_name("Case"), "Case");
}

TEST(Reliquary, OpenButtonStates) {
    const S6ReliquaryCase qesh = make_case(0, "Q", "Q", 1000, 0);
    const S6ReliquaryCase vc = make_case(1, "V", "V", 75, 1);
    struct Case {
        bool rolling, gm;
        const S6ReliquaryCase* c;
        int64_t qesh, vc;
        const char* label;
        bool enabled;
    };
    const Case cases[] = {
        {false, false, &qesh, 999, 5000, "OPEN CASE — 1,000 QESH", false},
        {false, false, &qesh, 1000, 0, "OPEN CASE — 1,000 QESH", true},
        {false, false, &vc, 1000, 74, "OPEN CASE — 75 VC", false},
        {false, false, &vc, 0, 75, "OPEN CASE — 75 VC", true},
        {false, true, &qesh, 0, 0, "OPEN CASE — FREE (GM)", true},
        {true, true, &qesh, 9999, 0, "ROLLING RELIQUARY...", false},
    };
    for (const Case& c : cases) {
        const ReliquaryOpenButton b = reliquary_open_button(c.rolling, c.gm, *c.c, c.qesh, c.vc);
        EXPECT_EQ(b.label, c.label);
        EXPECT_EQ(b.enabled, c.enabled) << c.label;
    }
    S6ReliquaryCase negative = make_case(0, "N", "N", -5, 0);
    const ReliquaryOpenButton free_case = reliquary_open_button(false, false, negative, -100, 0);
    EXPECT_EQ(free_case.label, "OPEN CASE — 0 QESH");
    EXPECT_TRUE(free_case.enabled);
}

TEST(Reliquary, ReelEasesToTheLandingCell) {
    EXPECT_FLOAT_EQ(reliquary_reel_position(0.0f, 0.0f, 4.0f, true), 2.5f);
    EXPECT_FLOAT_EQ(reliquary_reel_position(0.0f, 4.0f, 4.0f, true), 38.0f);
    EXPECT_FLOAT_EQ(reliquary_reel_position(0.0f, 2.0f, 4.0f, true), 2.5f + 35.5f * (1.0f - std::pow(0.5f, 5.0f)));
    EXPECT_FLOAT_EQ(reliquary_reel_position(0.9f, 0.0f, 0.0f, false), 38.38f);
    EXPECT_FLOAT_EQ(reliquary_reel_position(-0.9f, 0.0f, 0.0f, false), 37.62f);
    EXPECT_FLOAT_EQ(reliquary_reel_position(std::nanf(""), std::nanf(""), std::nanf(""), true), 2.5f);
    EXPECT_FLOAT_EQ(reliquary_reel_position(std::nanf(""), 0.0f, 0.0f, false), 38.0f);
    EXPECT_FLOAT_EQ(reliquary_reel_position(0.0f, 0.1f, 0.0f, true),  // the spin time is at least 0.25 s
                    2.5f + 35.5f * (1.0f - std::pow(0.6f, 5.0f)));
    EXPECT_EQ(reliquary_reel_cell_x(38, 38.0f, 500.0f), 448.0f);
    EXPECT_EQ(reliquary_reel_cell_x(39, 38.5f, 500.0f), 504.0f);
}

TEST(Reliquary, DetailRows) {
    ReliquaryDropView d;
    d.odds = 1605;
    d.tier = 2;
    d.class_field = "Random Class";
    d.level = 9;
    d.skill = true;
    d.luck = true;
    d.option = 3;
    d.item_kind = 11;
    d.excellent = 0b101;
    d.ancient = true;
    d.sockets = 2;
    const auto rows = reliquary_detail_rows(d);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Drop Probability", "16.05% (1605 / 10,000)"},
        {"Rarity Tier", "Mythic Relic Pool (3.20%)"},
        {"Class Pool", "Random Class (All 7 — Marketable)"},
        {"Attributes", "+9  +Skill  +Luck  +15 Def Rate"},
        {"Excellent", "2x Excellent Options Rolled"},
        {"Ancient Set", "Awakened Stamina & Set Bonus"},
        {"Open Sockets", "2 Empty Seed Sphere Slots"},
    };
    EXPECT_EQ(rows, expected);

    ReliquaryDropView plain;
    plain.odds = 8000;
    plain.skill = true;  // skill alone does not make an attributes row
    plain.excellent = 1;
    plain.class_field = "random class";
    const auto few = reliquary_detail_rows(plain);
    ASSERT_EQ(few.size(), 3u);
    EXPECT_EQ(few[1].second, "Common Tavern Pool (80.00%)");
    EXPECT_EQ(few[2].second, "1–2x Random Excellent Options");
    plain.option = 2;
    plain.item_kind = 19;
    EXPECT_EQ(reliquary_detail_rows(plain)[2].second, "+Skill  +2% Rec");
    plain.item_kind = 3;
    EXPECT_EQ(reliquary_detail_rows(plain)[2].second, "+Skill  +8 Opt");
}

TEST_F(ReliquaryFixture, ActionsAreIgnoredWhileRolling) {
    ui.reliquary_revealing = true;
    EXPECT_TRUE(reliquary_apply_action(ui, *world, make_ui_action(UiActionKind::ReliquarySelectCase, UiArgU8{1})));
    EXPECT_TRUE(reliquary_apply_action(ui, *world, make_ui_action(UiActionKind::ReliquaryToggleFastSpin)));
    EXPECT_TRUE(reliquary_apply_action(ui, *world, make_ui_action(UiActionKind::ReliquaryOpenCase)));
    EXPECT_EQ(ui.reliquary_selected_case, 0);
    EXPECT_FALSE(ui.reliquary_fast_spin);
    EXPECT_FALSE(world->s6.reliquary.last_unbox);

    reliquary_apply_action(ui, *world, make_ui_action(UiActionKind::ReliquaryClose));
    EXPECT_FALSE(ui.reliquary_open);
    EXPECT_FALSE(ui.reliquary_revealing);

    ui.reliquary_open = true;
    reliquary_apply_action(ui, *world, make_ui_action(UiActionKind::ReliquarySelectCase, UiArgU8{200}));
    EXPECT_EQ(ui.reliquary_selected_case, 5);
    reliquary_apply_action(ui, *world, make_ui_action(UiActionKind::ReliquaryToggleFastSpin));
    EXPECT_TRUE(ui.reliquary_fast_spin);
    EXPECT_FALSE(reliquary_apply_action(ui, *world, make_ui_action(UiActionKind::NoAction)));

    // Offline, opening plays the case locally: the selected index clamps to the last case.
    reliquary_apply_action(ui, *world, make_ui_action(UiActionKind::ReliquaryOpenCase));
    ASSERT_TRUE(world->s6.reliquary.last_unbox);
    EXPECT_EQ(world->s6.reliquary.last_unbox->unbox_byte_a, 1);

    // The reveal timer starts the reel for the new result and stops it after the fast spin time.
    reliquary_update_reveal(ui, *world, 0.0f);
    EXPECT_TRUE(ui.reliquary_revealing);
    reliquary_update_reveal(ui, *world, kReliquaryFastSpinSeconds + 0.01f);
    EXPECT_FALSE(ui.reliquary_revealing);
}

TEST_F(ReliquaryFixture, PanelRegistersItsActions) {
    ui.reliquary_open = false;
    draw();
    EXPECT_TRUE(quads.empty());
    EXPECT_TRUE(regions.empty());

    ui.reliquary_open = true;
    world->local_player.qesh = 999;
    draw();
    EXPECT_EQ(count_kind(regions, UiActionKind::ReliquarySelectCase), 2u);
    EXPECT_EQ(count_kind(regions, UiActionKind::ReliquaryToggleFastSpin), 1u);
    EXPECT_EQ(count_kind(regions, UiActionKind::ReliquaryOpenCase), 0u);  // 999 Qesh for a 1,000 case
    EXPECT_EQ(count_kind(regions, UiActionKind::ReliquaryClose), 1u);
    ASSERT_FALSE(blockers.empty());
    EXPECT_EQ(ui.item_icon_queue.size(), 4u);
    EXPECT_FLOAT_EQ(ui.item_icon_queue[1].spin_phase, 0.73f);

    world->local_player.qesh = 1000;
    draw();
    EXPECT_EQ(count_kind(regions, UiActionKind::ReliquaryOpenCase), 1u);

    ui.reliquary_revealing = true;
    draw();
    EXPECT_EQ(count_kind(regions, UiActionKind::ReliquarySelectCase), 0u);
    EXPECT_EQ(count_kind(regions, UiActionKind::ReliquaryToggleFastSpin), 0u);
    EXPECT_EQ(count_kind(regions, UiActionKind::ReliquaryOpenCase), 0u);
}

TEST_F(ReliquaryFixture, HostileListsDegradeTheView) {
    world->s6.reliquary.cases.clear();
    draw();
    EXPECT_EQ(count_kind(regions, UiActionKind::ReliquarySelectCase), 0u);
    EXPECT_EQ(count_kind(regions, UiActionKind::ReliquaryClose), 1u);

    for (uint8_t i = 0; i < 9; ++i) world->s6.reliquary.cases.push_back(make_case(i, "K", "Big Case", 1, 0, 40));
    world->s6.reliquary.cases[0].rewards[3].reward_u16_a = 65535;
    ui.reliquary_rest_position = std::nanf("");
    ui.reliquary_selected_case = 200;
    ui.item_icon_queue.clear();
    // A result whose strip points past the drop list.
    S6UnboxResult result;
    result.unbox_id = 5;
    result.unbox_byte_a = 5;
    result.unbox_byte_b = 250;
    result.unbox_bytes = std::vector<uint8_t>(48, 255);
    world->s6.reliquary.last_unbox = result;
    const UiRect win = reliquary_window_rect(1920, 1080);
    draw({win.x + 30.0f, win.y + 460.0f});  // over the first drop cell
    EXPECT_EQ(count_kind(regions, UiActionKind::ReliquarySelectCase), 6u);
    EXPECT_EQ(ui.item_icon_queue.size(), 16u);
    EXPECT_FALSE(ui.top_layer_quads.empty());  // the detail card
    for (const UiQuad& q : quads) {
        EXPECT_TRUE(std::isfinite(q.rect.x) && std::isfinite(q.rect.y));
    }
}

}  // namespace
}  // namespace zo
