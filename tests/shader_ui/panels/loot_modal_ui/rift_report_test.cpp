#include "shader_ui/panels/loot_modal_ui/rift_report.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "shader_ui/panels/abyss_ui/rift_cards.h"
#include "shader_ui/panels/content_helpers.h"
#include "shader_ui/panels/loot_modal_ui/loot_results.h"
#include "shader_ui/support/ui_fixture.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

ExtraRow report_row(uint64_t d, uint64_t m = 0, uint64_t h = 0, uint8_t level = 1, uint8_t max = 5, uint8_t tier = 0) {
    ExtraRow r;
    r.card_id = 4;
    r.card_name = "Orbit";
    r.row_text = "ORBIT";
    r.value_0 = d;
    r.value_1 = m;
    r.value_2 = h;
    r.rank = level;
    r.max_rank = max;
    r.card_kind = tier;
    return r;
}

TEST(RiftReportGeometry, RowsAndPanelHeight) {
    ReportExtra twenty;
    twenty.rows.assign(20, report_row(1));
    RiftReportGeometry g = rift_report_geometry(1920.0f, 1080.0f, 0, twenty);
    EXPECT_EQ(g.available, 668.0f);
    EXPECT_EQ(g.head, 222.0f);
    EXPECT_EQ(g.shown, 8u);
    EXPECT_EQ(g.list_h, 236.0f);
    EXPECT_EQ(g.panel_h, 542.0f);
    EXPECT_EQ(g.panel_w, 660.0f);

    g = rift_report_geometry(1920.0f, 400.0f, 0, twenty);
    EXPECT_EQ(g.available, 474.0f);
    EXPECT_EQ(g.shown, 5u);
    EXPECT_EQ(g.panel_h, 474.0f);
    RunReport report;
    report.extra = twenty;
    const UiRect panel = loot_panel_rect(1920.0f, 400.0f, report);
    EXPECT_EQ(panel.y, 12.0f);
    EXPECT_EQ(panel.h, 474.0f);

    const ReportExtra empty;
    g = rift_report_geometry(1920.0f, 1080.0f, 4, empty);
    EXPECT_EQ(g.spoils_h, 118.0f);
    EXPECT_EQ(g.shown, 1u);
    EXPECT_EQ(g.list_h, 40.0f);
    EXPECT_EQ(rift_report_geometry(1920.0f, 1080.0f, 3, empty).spoils_h, 70.0f);
}

TEST(RiftReportRows, ClassesTextsAndTags) {
    struct Case { const char* name; ExtraRow row; uint64_t total; const char* stat; const char* tag; };
    const Case cases[] = {
        {"defence", report_row(100, 30), 1000, "30 DEF SAVED  \xC2\xB7  100 DMG", "1/5"},
        {"healing", report_row(100, 20, 30), 1000, "30 HEALED  \xC2\xB7  100 DMG", "1/5"},
        {"damage with a share", report_row(250), 1000, "250 DMG  (25.0%)", "1/5"},
        {"damage with defence", report_row(1000, 100), 4000, "1.0K DMG (25%)  \xC2\xB7  100 DEF", "1/5"},
        {"utility", report_row(0), 1000, "UTILITY / PASSIVE", "1/5"},
        {"evolution by max level", report_row(5, 0, 0, 7, 1), 0, "5 DMG  (0.0%)", "EVO"},
        {"evolution by tier", report_row(5, 0, 0, 1, 5, 3), 10, "5 DMG  (50.0%)", "EVO"},
        {"stacking", report_row(5, 0, 0, 12, 99), 10, "5 DMG  (50.0%)", "x12"},
        {"top rank", report_row(5, 0, 0, 5, 5), 10, "5 DMG  (50.0%)", "MAX"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReportExtra r;
        r.extra_total_0 = c.total;
        r.rows = {c.row};
        RiftReportRows rows;
        rift_report_rows(rows, r, 8);
        ASSERT_EQ(rows.count, 1u);
        std::array<char, 96> buf{};
        EXPECT_EQ(rift_report_stat_text(buf, rows.rows[0], c.total), c.stat);
        std::array<char, 16> tag{};
        EXPECT_EQ(rift_card_tag(tag, rows.rows[0].card), c.tag);
    }

    // The base row: zero total damage reads 0.0 %, and it stays first among equal scores.
    ReportExtra r;
    r.extra_total_1 = 100;
    r.rows = {report_row(100), report_row(300), report_row(0)};
    RiftReportRows rows;
    rift_report_rows(rows, r, 8);
    ASSERT_EQ(rows.count, 4u);
    EXPECT_EQ(rows.rows[0].damage, 300u);
    EXPECT_TRUE(rows.rows[1].base);
    EXPECT_EQ(rows.rows[1].label, "Hero Skills (Base)");
    std::array<char, 96> buf{};
    EXPECT_EQ(rift_report_stat_text(buf, rows.rows[1], 0), "100 DMG  (0.0%)");
    rift_report_rows(rows, r, 2);
    EXPECT_EQ(rows.count, 2u);
}

TEST(RiftReportRows, TooltipDescriptionFromTheRunsCardList) {
    const auto record = [](uint16_t op, uint8_t level, uint8_t tier, const char* text) {
        RiftCard c;
        c.card_id = op;
        c.level = level;
        c.card_kind = tier;
        c.card_text_2 = text;
        return c;
    };
    const RiftCardDef* def = rift_card_def(4);
    ASSERT_NE(def, nullptr);
    struct Case {
        const char* name;
        std::vector<RiftCard> records;
        std::vector<RiftPair> pairs;
        std::optional<std::string_view> description;
    };
    const Case cases[] = {
        {"the record of this op and level", {record(4, 1, 0, "wrong level"), record(4, 2, 0, "rank two")}, {},
         "rank two"},
        {"a higher tier sorts first", {record(4, 2, 0, "common"), record(4, 2, 2, "epic"), record(4, 2, 2, "epic too")},
         {}, "epic"},
        // With records the list holds only them: the table is not consulted.
        {"records without the card", {record(5, 2, 0, "other")}, {{4, 2}}, std::nullopt},
        {"the table for an owned entry", {}, {{9, 1}, {4, 2}}, def->effect},
        {"an entry of another level", {}, {{4, 3}}, std::nullopt},
        {"nothing owned", {}, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RiftRun run;
        run.owned_cards = c.records;
        run.pairs = c.pairs;
        EXPECT_EQ(rift_report_description(run, 4, 2), c.description);
    }
}

struct RiftReportDraw : test::UiFixture {
    std::unique_ptr<WorldState> world = std::make_unique<WorldState>();
};

TEST_F(RiftReportDraw, HintWithoutRowsAndTooltipOnHover) {
    ReportExtra r;
    const RiftReportGeometry g = rift_report_geometry(1280.0f, 720.0f, 0, r);
    ui_draw_rift_report(ui, quads, *world, r, g, 100.0f, 580.0f, 0.0f, 1280.0f, 720.0f, {-1.0f, -1.0f});
    const size_t hint_quads = quads.size();
    EXPECT_GT(hint_quads, 0u);

    r.rows = {report_row(100, 30)};
    r.extra_total_0 = 100;
    quads.clear();
    const RiftReportGeometry g2 = rift_report_geometry(1280.0f, 720.0f, 0, r);
    ui_draw_rift_report(ui, quads, *world, r, g2, 100.0f, 580.0f, 0.0f, 1280.0f, 720.0f, {-1.0f, -1.0f});
    EXPECT_TRUE(ui.top_layer_quads.empty());
    ui_draw_rift_report(ui, quads, *world, r, g2, 100.0f, 580.0f, 0.0f, 1280.0f, 720.0f, {200.0f, 222.0f + 8.0f + 5.0f});
    EXPECT_FALSE(ui.top_layer_quads.empty());
    ui.top_layer_quads.clear();
}

}  // namespace
}  // namespace zo
