#include "shader_ui/panels/abyss_ui/rift_draft.h"

#include <gtest/gtest.h>

#include <memory>

#include "shader_ui/panels/abyss_ui/rift_cards.h"
#include "shader_ui/support/ui_fixture.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

RiftCardView offer_view(uint8_t tier, uint8_t level, uint8_t max_level) {
    RiftCardView c;
    c.tier = tier;
    c.level = level;
    c.max_level = max_level;
    return c;
}

RiftCard offer_record(uint16_t op, uint8_t level = 0, std::string description = "Short text") {
    RiftCard c;
    c.card_id = op;
    c.card_text_0 = "Offer";
    c.card_text_1 = "ORBIT";
    c.card_text_2 = std::move(description);
    c.level = level;
    c.max_level = 5;
    return c;
}

TEST(RiftDraftLayout, CardWidthPanelAndPositions) {
    struct Case { size_t offered; float sw, sh; float card_w, panel_w; size_t n; };
    const Case cases[] = {
        {4, 1179.0f, 720.0f, 206.0f, 4 * 206.0f + 42.0f + 48.0f, 4},
        {4, 1180.0f, 720.0f, 228.0f, 4 * 228.0f + 42.0f + 48.0f, 4},
        {3, 1000.0f, 720.0f, 228.0f, 3 * 228.0f + 28.0f + 48.0f, 3},
        {1, 1920.0f, 1080.0f, 228.0f, 740.0f, 1},  // never narrower than 740
        {10, 1920.0f, 1080.0f, 228.0f, 4 * 228.0f + 42.0f + 48.0f, 4},  // a hand of 10 shows 4
        {2, 600.0f, 400.0f, 228.0f, 576.0f, 2},  // a narrow screen: screen_w - 24
    };
    for (const Case& c : cases) {
        const RiftDraftLayout l = rift_draft_layout(c.offered, c.sw, c.sh);
        EXPECT_EQ(l.card_w, c.card_w) << c.offered << " @ " << c.sw;
        EXPECT_EQ(l.panel.w, c.panel_w) << c.offered << " @ " << c.sw;
        EXPECT_EQ(l.n, c.n);
        EXPECT_GE(l.panel.x, 12.0f);
        EXPECT_GE(l.panel.y, 12.0f);
        EXPECT_EQ(l.panel.h, std::min(508.0f, c.sh - 24.0f));
        EXPECT_EQ(l.row_top, l.panel.y + 86.0f);
        if (l.n > 1) {
            EXPECT_EQ(l.card_x[1] - l.card_x[0], l.card_w + 14.0f);
        }
    }
}

TEST(RiftDraftText, RankLinesTagsAndCombat) {
    struct Case { const char* name; RiftCardView c; bool owned, max_next; const char* rank; };
    const Case cases[] = {
        {"max next", offer_view(0, 2, 3), true, true, "RANK  2 \xE2\x86\x92 MAX (3)"},
        {"plain rank", offer_view(1, 2, 5), true, false, "RANK  2 \xE2\x86\x92 3 / 5"},
        {"stacking never max next", offer_view(0, 98, 99), true, false, "STACK  98 \xE2\x86\x92 99"},
        {"new", offer_view(2, 0, 4), false, false, "NEW!  (Lv.1 / 4)"},
        {"mythic with a level is not owned", offer_view(3, 2, 3), false, false, "RANK  2 \xE2\x86\x92 3 / 3"},
        {"evolution", offer_view(3, 1, 1), false, false, "MYTHIC EVO \xE2\x98\x85"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RiftOfferLook look = rift_offer_look(c.c);
        EXPECT_EQ(look.owned, c.owned);
        EXPECT_EQ(look.max_next, c.max_next);
        std::array<char, 64> buf{};
        EXPECT_EQ(rift_rank_line(buf, c.c), c.rank);
    }
    EXPECT_EQ(rift_rarity_label(7), "COMMON PACT");

    RiftCardView healer = offer_view(0, 1, 5);
    healer.healing_done = 500;
    std::array<char, 96> buf{};
    glm::vec4 colour{};
    EXPECT_EQ(rift_combat_text(buf, healer, colour), "500 HEAL");
    EXPECT_EQ(colour, glm::vec4(0.95f, 0.56f, 0.62f, 1.0f));
    healer.healing_done = 0;
    EXPECT_EQ(rift_combat_text(buf, healer, colour), "");
    healer.damage_dealt = 1000;
    healer.damage_mitigated = 251;
    EXPECT_EQ(rift_combat_text(buf, healer, colour), "1.0K DMG \xC2\xB7 251 DEF");
    EXPECT_EQ(colour, glm::vec4(0.42f, 0.95f, 0.64f, 1.0f));  // 4 x 251 > 1000
}

TEST(RiftDraftText, RerollStates) {
    std::array<char, 96> buf{};
    EXPECT_EQ(rift_reroll_state(0, 25'000, 24'999), RiftRerollState::Unaffordable);
    EXPECT_EQ(rift_reroll_label(buf, 0, 25'000), "REROLL CARDS [R]   \xC2\xB7   25,000 ZEN");
    EXPECT_EQ(rift_reroll_state(0, 25'000, 25'000), RiftRerollState::Paid);
    EXPECT_EQ(rift_reroll_state(0, 0, 1'000'000), RiftRerollState::Exhausted);
    EXPECT_EQ(rift_reroll_state(0, -5, 1'000'000), RiftRerollState::Exhausted);
    EXPECT_EQ(rift_reroll_label(buf, 0, -5), "MAX REROLLS USED THIS RUN");
    EXPECT_EQ(rift_reroll_state(2, -5, 0), RiftRerollState::Free);
    EXPECT_EQ(rift_reroll_label(buf, 2, 0), "REROLL CARDS [R]   \xC2\xB7   2 FREE LEFT");
}

struct RiftDraftDraw : test::UiFixture {
    std::unique_ptr<WorldState> world = std::make_unique<WorldState>();
    std::vector<UiRect> blockers;
    RiftRun& run = world->content.rift_run;
    void SetUp() override {
        UiFixture::SetUp();
        ui.auth.on_account_screens = false;
        run.active = true;
        run.depth = 4;
        run.card_draft.emplace();
        run.card_draft->draft_byte = 4;
        run.card_draft->draft_flag_byte = 1;
    }
    void draw(float w = 1179.0f, float h = 720.0f) {
        quads.clear();
        regions.clear();
        blockers.clear();
        ui_draw_rift_draft(ui, quads, regions, blockers, w, h, *world, {-1.0f, -1.0f});
    }
    std::vector<const ClickRegion*> subs(std::string_view sub) const {
        std::vector<const ClickRegion*> out;
        for (const ClickRegion& r : regions)
            if (r.action.kind == UiActionKind::ContentAction && std::get<UiArgContent>(r.action.args).sub_command == sub)
                out.push_back(&r);
        return out;
    }
};

TEST_F(RiftDraftDraw, PicksBansAndRerollRegions) {
    for (uint16_t op = 1; op <= 10; ++op) run.card_draft->offered_cards.push_back(offer_record(op));
    run.card_draft->draft_u32 = 2;  // banishes
    run.card_draft->free_rerolls_left = 1;
    draw();
    const auto picks = subs("PICK_CARD");
    ASSERT_EQ(picks.size(), 8u);  // the card and its SELECT, four cards of ten
    for (size_t i = 0; i < 4; ++i) {
        const auto& a = std::get<UiArgContent>(picks[2 * i]->action.args);
        EXPECT_EQ(a.kind, "ABYSS");
        EXPECT_EQ((std::array<int, 5>{a.number, a.a, a.b, a.c, a.d}),
                  (std::array<int, 5>{static_cast<int>(i) + 1, 0, 4, static_cast<int>(i), 0}));
        EXPECT_EQ(picks[2 * i]->w, 206.0f);
    }
    const auto bans = subs("BANISH_CARD");
    ASSERT_EQ(bans.size(), 4u);
    const float select_with_ban = picks[1]->w;
    EXPECT_EQ(subs("REROLL_DRAFT").size(), 1u);
    ASSERT_FALSE(blockers.empty());

    run.card_draft->draft_u32 = 0;
    run.card_draft->free_rerolls_left = 0;
    run.card_draft->reroll_cost = 25'000;
    world->local_player.zen = 24'999;
    draw();
    EXPECT_TRUE(subs("BANISH_CARD").empty());
    EXPECT_EQ(subs("PICK_CARD")[1]->w, select_with_ban + 78.0f);
    EXPECT_TRUE(subs("REROLL_DRAFT").empty());  // unaffordable: no region
    world->local_player.zen = 25'000;
    draw();
    EXPECT_EQ(subs("REROLL_DRAFT").size(), 1u);
}

TEST_F(RiftDraftDraw, HostileDescriptionsAndEmptyOffers) {
    run.card_draft->offered_cards.push_back(offer_record(4, 2, std::string(100'000, 'w')));
    run.card_draft->offered_cards.push_back(offer_record(5, 0, std::string(50'000, ' ') + "x"));
    draw();
    EXPECT_EQ(subs("PICK_CARD").size(), 4u);
    const size_t drawn = quads.size();
    EXPECT_LT(drawn, 2000u);  // a long description draws its three lines, not the whole text

    run.card_draft->offered_cards.clear();
    draw();
    EXPECT_TRUE(quads.empty());
    run.card_draft.reset();
    draw();
    EXPECT_TRUE(regions.empty());
}

}  // namespace
}  // namespace zo
