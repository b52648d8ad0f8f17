#include "shader_ui/panels/abyss_ui/rift_hud.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "shader_ui/panels/abyss_ui/rift_cards.h"
#include "shader_ui/panels/content_helpers.h"
#include "shader_ui/support/ui_fixture.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();

RiftCardView hud_card(uint16_t op, uint64_t d, uint64_t m = 0, uint64_t h = 0, std::string_view kind = "OFFENSE") {
    RiftCardView c;
    c.op = op;
    c.kind = kind;
    c.name = "card";
    c.damage_dealt = d;
    c.damage_mitigated = m;
    c.healing_done = h;
    c.level = 1;
    c.max_level = 5;
    return c;
}

RiftCard hud_record(uint16_t op, std::string_view kind, uint64_t damage = 0) {
    RiftCard c;
    c.card_id = op;
    c.card_text_0 = "Card " + std::to_string(op);
    c.card_text_1 = std::string(kind);
    c.level = 1;
    c.max_level = 5;
    c.card_value_0 = damage;
    return c;
}

TEST(RiftHudText, TimerWaveAndWeaponLine) {
    std::array<char, 32> t{};
    EXPECT_EQ(rift_timer_text(t, 3725), "62:05");
    EXPECT_EQ(rift_timer_text(t, 0), "00:00");
    EXPECT_EQ(rift_timer_colour(46), glm::vec4(0.955f, 0.93f, 0.89f, 1.0f));
    EXPECT_EQ(rift_timer_colour(45), glm::vec4(0.945f, 0.825f, 0.565f, 1.0f));
    EXPECT_EQ(rift_timer_colour(46), rift_timer_colour(3600));

    const RiftWave w = rift_wave(0, 12);
    EXPECT_EQ(w.shown, 1u);
    EXPECT_EQ(w.total, 20u);
    EXPECT_FLOAT_EQ(w.fill, 0.05f);
    EXPECT_FLOAT_EQ(rift_wave(2, 12).fill, 0.1f);
    EXPECT_EQ(rift_wave(3, 30).total, 30u);
    EXPECT_FLOAT_EQ(rift_wave(255, 0).fill, 1.0f);

    struct Case {
        const char* name;
        std::vector<RiftPair> pairs;
        std::vector<std::string> mythic;
        const char* line;
    };
    const Case cases[] = {
        {"chakrams without runes", {{31, 4}}, {}, "RUNES: 0 \xC2\xB7 BLADES: 3 \xC2\xB7 CHAKRAMS: 5"},
        {"a level-0 rune does not count", {{25, 0}}, {}, "ORBIT BLADES: 3"},
        {"runes and the first chakram entry", {{26, 1}, {30, 2}, {31, 0}, {31, 9}}, {},
         "RUNES: 2 \xC2\xB7 BLADES: 3 \xC2\xB7 CHAKRAMS: 1"},
        {"a mythic wins", {{31, 4}}, {"Blade Storm", "Nova"}, "MYTHIC: Blade Storm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RiftRun run;
        run.run_byte = 3;
        run.pairs = c.pairs;
        run.build_names = c.mythic;
        std::array<char, 128> buf{};
        glm::vec4 colour{};
        EXPECT_EQ(rift_weapon_line(buf, run, colour), c.line);
    }
}

TEST(RiftHudRows, KeptCountSortAndClasses) {
    EXPECT_EQ(rift_breakdown_rows_kept(1080.0f, 15), 3u);
    EXPECT_EQ(rift_breakdown_rows_kept(819.0f, 1), 3u);
    EXPECT_EQ(rift_breakdown_rows_kept(820.0f, 14), 5u);

    // The hero row sorts by its damage; equal scores keep list order; score-0 cards get no row.
    const std::vector<RiftCardView> cards = {hud_card(1, 50), hud_card(2, 0), hud_card(3, 10, 10), hud_card(4, 50),
                                             hud_card(5, 0, kMax, kMax)};
    RiftBuildRows rows;
    rift_build_rows(rows, 50, cards, 5);
    ASSERT_EQ(rows.count, 5u);
    EXPECT_EQ(rows.rows[0].card->op, 5);  // saturated score
    EXPECT_EQ(rows.rows[0].score, kMax);
    EXPECT_TRUE(rows.rows[1].hero);
    EXPECT_EQ(rows.rows[1].icon_key, "skill:greaterdamage");
    EXPECT_EQ(rows.rows[2].card->op, 1);
    EXPECT_EQ(rows.rows[3].card->op, 3);  // 10 + 4 x 10 ties with 50 and keeps its place
    EXPECT_EQ(rows.rows[4].card->op, 4);
    rift_build_rows(rows, 0, cards, 3);
    ASSERT_EQ(rows.count, 3u);
    EXPECT_EQ(rows.rows[1].card->op, 1);
    EXPECT_EQ(rows.rows[2].card->op, 3);

    struct Case { uint64_t d, m, h; RiftRowKind kind; };
    const Case kinds[] = {
        {100, 25, 0, RiftRowKind::Damage},  {100, 26, 0, RiftRowKind::Defence}, {100, 0, 26, RiftRowKind::Heal},
        {100, 30, 40, RiftRowKind::Heal},   {0, 0, 5, RiftRowKind::Heal},       {kMax, kMax, 0, RiftRowKind::Damage},
    };
    for (const Case& c : kinds) {
        RiftBuildRow r;
        r.damage = c.d;
        r.mitigation = c.m;
        r.healing = c.h;
        EXPECT_EQ(rift_row_kind(r), c.kind) << c.d << "/" << c.m << "/" << c.h;
    }
    EXPECT_EQ(rift_card_score(kMax, 1, 1), kMax);
    EXPECT_EQ(rift_card_score(1, kMax / 4 + 1, 0), kMax);
    EXPECT_EQ(rift_card_score(1, 2, 3), 21u);
}

TEST(RiftHudRows, CardListMatchesTheSharedListAndPanelHeight) {
    std::vector<RiftPair> owned = {{4, 2}, {999, 3}, {12, 0}, {201, 7}, {35, 2}};
    std::vector<RiftCardView> views;
    rift_card_list(views, {}, owned);
    const std::vector<RiftCard> shared = abyss_card_list({}, owned);
    ASSERT_EQ(views.size(), shared.size());
    for (size_t i = 0; i < views.size(); ++i) {
        EXPECT_EQ(views[i].op, shared[i].card_id);
        EXPECT_EQ(views[i].name, shared[i].card_text_0);
        EXPECT_EQ(views[i].kind, shared[i].card_text_1);
    }
    EXPECT_FLOAT_EQ(rift_build_panel_height(0, 0, 0, false), 36.0f);
    // 8 weapons (2 rows), 1 passive, 3 rows, with figures.
    EXPECT_FLOAT_EQ(rift_build_panel_height(8, 1, 3, true), 94.0f + 54.0f + 104.0f + 61.0f);
}

struct RiftHudDraw : test::UiFixture {
    std::unique_ptr<WorldState> world = std::make_unique<WorldState>();
    std::vector<UiRect> blockers;
    RiftRun& run = world->content.rift_run;
    void SetUp() override {
        UiFixture::SetUp();
        ui.auth.on_account_screens = false;
        run.active = true;
        run.depth = 7;
    }
    void draw(float w, float h, glm::vec2 cursor = {-1.0f, -1.0f}) {
        quads.clear();
        regions.clear();
        blockers.clear();
        ui_draw_rift_hud(ui, quads, regions, blockers, w, h, *world, cursor);
    }
};

TEST_F(RiftHudDraw, RunCardRetreatAndEmptyBuild) {
    draw(1280.0f, 720.0f);
    EXPECT_EQ(ui.map_hud_rect.x, 944.0f);
    EXPECT_EQ(ui.map_hud_rect.y, 250.0f);
    EXPECT_EQ(ui.map_hud_rect.h, 158.0f);
    const ClickRegion* retreat = nullptr;
    for (const ClickRegion& r : regions)
        if (r.action.kind == UiActionKind::ContentAction) retreat = &r;
    ASSERT_NE(retreat, nullptr);
    const auto& a = std::get<UiArgContent>(retreat->action.args);
    EXPECT_EQ(a.kind, "ABYSS");
    EXPECT_EQ(a.sub_command, "LEAVE");
    EXPECT_EQ((std::array<int, 5>{a.number, a.a, a.b, a.c, a.d}), (std::array<int, 5>{0, 0, 7, 0, 0}));
    ASSERT_EQ(blockers.size(), 2u);
    EXPECT_EQ(blockers[1].h, 54.0f);  // no cards, no figures
    run.damage_dealt = 10;
    draw(1280.0f, 720.0f);
    EXPECT_EQ(blockers[1].h, 70.0f);

    run.active = false;
    draw(1280.0f, 720.0f);
    EXPECT_TRUE(quads.empty());
    EXPECT_TRUE(regions.empty());
}

TEST_F(RiftHudDraw, HoveredTileDrawsTheTooltipAndHostileListsStayBounded) {
    run.owned_cards = {hud_record(1, "ORBIT", 500), hud_record(12, "OFFENSE", 100)};
    run.damage_dealt = 600;
    draw(1280.0f, 1080.0f);
    ASSERT_EQ(blockers.size(), 2u);
    EXPECT_TRUE(ui.top_layer_quads.empty());
    // The first weapon tile sits at (L + 12, 471 + 17).
    draw(1280.0f, 1080.0f, {944.0f + 12.0f + 5.0f, 488.0f + 5.0f});
    EXPECT_FALSE(ui.top_layer_quads.empty());
    ui.top_layer_quads.clear();

    run.owned_cards.clear();
    run.owned_cards.reserve(65'000);
    for (uint32_t i = 0; i < 65'000; ++i) run.owned_cards.push_back(hud_record(static_cast<uint16_t>(i % 210), "OFFENSE", i));
    run.wave_count = 0;
    run.depth = 255;
    draw(1280.0f, 1080.0f);
    EXPECT_EQ(ui.rift_cards.size(), 65'000u);
    EXPECT_LT(quads.size(), 2'000u);  // only the tiles on the screen are drawn
    EXPECT_EQ(ui.map_hud_rect.y, 250.0f);
}

}  // namespace
}  // namespace zo
