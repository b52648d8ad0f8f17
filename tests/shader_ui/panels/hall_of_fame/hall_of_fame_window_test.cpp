#include "shader_ui/panels/hall_of_fame/hall_of_fame_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shader_ui/panels/inline_icons.h"
#include "shader_ui/support/ui_fixture.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

using test::UiFixture;
using test::same_quads;

constexpr uint8_t kHofScroll = static_cast<uint8_t>(ScrollRegion::HallOfFame);

TEST(HallOfFameGeometry, WindowAndVisibleRows) {
    struct Case {
        float sw, sh;
        uint8_t board;
        float x, y, w, h, list_top;
        uint64_t rows;
    };
    const Case cases[] = {
        {700, 500, 0, 12, 12, 740, 560, 164, 8},     // small screen: minimum size at (12, 12)
        {1280, 720, 0, 150, 35, 980, 650, 187, 10},  // both sides at their maximum
        {1280, 720, 3, 150, 35, 980, 650, 209, 9},   // the dominance card is 22 px taller than a filter row
        {400, 300, 3, 12, 12, 740, 560, 186, 7},
        {1920, 1080, 6, 470, 215, 980, 650, 367, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sw << "x" << c.sh << " board " << int(c.board));
        const HallOfFameGeometry g = hall_of_fame_geometry(c.sw, c.sh, c.board);
        EXPECT_EQ(g.x, c.x);
        EXPECT_EQ(g.y, c.y);
        EXPECT_EQ(g.w, c.w);
        EXPECT_EQ(g.h, c.h);
        EXPECT_EQ(g.list_top, c.list_top);
        EXPECT_EQ(g.visible_rows, c.rows);
    }
}

TEST(HallOfFameRows, CrestKeysAndFallbackBadges) {
    struct Case {
        uint8_t board, crest_board;
        uint16_t rank;
        std::string_view key, badge;
    };
    const Case cases[] = {
        {2, 0, 1, "ui:rank_crest_arena_1", {}},              // crest 0 takes the board's word
        {2, 0, 2, "ui:rank_crest_arena_2", {}},
        {0, 4, 2, "ui:rank_crest_vigil_2", "ui:badge_hunter"},
        {0, 5, 1, "ui:rank_crest_outlaw_1", "ui:badge_assassin"},
        {0, 7, 3, "ui:rank_crest_sovereign_3", "ui:badge_guilds"},  // the atlas's name of that crest
        {0, 1, 1, "ui:rank_crest_sovereign_1", "ui:badge_dodiduzer"},
        {0, 0, 2, "ui:rank_crest_sovereign_2", {}},
        {0, 9, 3, "ui:rank_crest_conquest_3", "ui:badge_conquest"},
        {9, 0, 1, "ui:rank_crest_conquest_1", {}},           // a stored board 9 is CONQUEST
        {5, 0, 1, {}, {}},                                   // the guild board has no crest word
        {0, 10, 1, {}, {}},                                  // out of range: no crest, no badge
        {0, 12, 2, {}, {}},
        {0, 255, 3, {}, {}},
        {0, 1, 4, {}, "ui:badge_dodiduzer"},                 // only ranks 1 to 3 carry a crest
        {0, 1, 0, {}, "ui:badge_dodiduzer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "board " << int(c.board) << " crest " << int(c.crest_board) << " rank "
                                        << c.rank);
        std::array<char, 48> buf{};
        EXPECT_EQ(hall_of_fame_crest_key(buf, c.board, c.crest_board, c.rank), c.key);
        EXPECT_EQ(hall_of_fame_crest_badge(c.crest_board), c.badge);
    }
    // Every crest a row can ask for is one the atlas registers.
    const std::vector<InlineIconKey> icons = inline_icon_keys();
    for (uint8_t board = 0; board < 10; ++board)
        for (uint8_t crest = 0; crest < 10; ++crest)
            for (uint16_t rank = 1; rank <= 3; ++rank) {
                std::array<char, 48> buf{};
                const std::string_view key = hall_of_fame_crest_key(buf, board, crest, rank);
                if (key.empty()) continue;
                EXPECT_TRUE(std::any_of(icons.begin(), icons.end(), [&](const InlineIconKey& k) { return k.key == key; }))
                    << key;
            }
}

TEST(HallOfFameRows, ClassNamesBoardsAndSyncedFields) {
    const std::pair<uint8_t, std::string_view> classes[] = {{0, "DW"}, {3, "MG"},   {6, "RF"},
                                                             {7, "HERO"}, {9, "HERO"}, {255, "HERO"}};
    for (const auto& [index, name] : classes) EXPECT_EQ(hall_of_fame_class_name(index), name) << int(index);
    const std::pair<uint8_t, uint8_t> boards[] = {{0, 0}, {5, 5}, {6, 6}, {7, 6}, {9, 6}, {255, 6}};
    for (const auto& [stored, shown] : boards) EXPECT_EQ(hall_of_fame_board_shown(stored), shown) << int(stored);

    S6LegendRow row;
    row.rank = 2;
    row.board_value = 123'456;
    row.name = "Ayla";
    row.bracket_text = "Wolves";
    row.class_id = 4;
    row.level = -5;
    row.master_level = -1;
    row.resets = -3;
    row.subtitle = "12 W / 3 L";
    row.crest = 3;
    row.row_byte = 9;
    row.extra_text = "Bane of Morghast";
    row.highlight = true;
    const HallOfFameEntry e = hall_of_fame_entry(row);
    EXPECT_EQ(e.name, "Ayla");
    EXPECT_EQ(e.guild_name, "Wolves");
    EXPECT_EQ(e.score_text, "12 W / 3 L");
    EXPECT_EQ(e.score, 123'456u);
    EXPECT_EQ(e.class_index, 4);
    EXPECT_EQ(e.crest_board, 3);
    EXPECT_EQ(e.name_lit, 1);
    EXPECT_EQ(e.rank, 2);
    EXPECT_EQ(e.level, 0u) << "a negative level reads as 0, not as four billion";
    EXPECT_EQ(e.master_level, 0u);
    EXPECT_EQ(e.resets, 0u);

    S6GuildLegendRow guild{1, "Dawn", "Master Kai", 30, 12, 7, -900, {}};
    const HallOfFameGuild gv = hall_of_fame_guild(guild);
    EXPECT_EQ(gv.name, "Dawn");
    EXPECT_EQ(gv.master_name, "Master Kai");
    EXPECT_EQ(gv.members, 30);
    EXPECT_EQ(gv.war_wins, 12u);
    EXPECT_EQ(gv.total_power, -900);
}

struct HallOfFame : UiFixture {
    std::unique_ptr<WorldState> world = std::make_unique<WorldState>();
    std::vector<UiRect> blockers;
    float sw = 1280.0f, sh = 720.0f;
    void SetUp() override {
        UiFixture::SetUp();
        ui.auth.on_account_screens = false;
        ui.hall_of_fame_open = true;
    }
    void draw(glm::vec2 cursor = {2, 2}) {
        quads.clear();
        regions.clear();
        blockers.clear();
        ui_panel_hall_of_fame_window(ui, quads, regions, blockers, sw, sh, *world, cursor);
    }
    HallOfFameGeometry geometry() const {
        return hall_of_fame_geometry(sw, sh, hall_of_fame_board_shown(world->s6.ranking_board));
    }
    std::vector<UiArgBytePair> filters() const {
        std::vector<UiArgBytePair> out;
        for (const ClickRegion& r : regions)
            if (r.action.kind == UiActionKind::HallOfFameFilter) out.push_back(std::get<UiArgBytePair>(r.action.args));
        return out;
    }
    size_t count_regions(UiActionKind kind) const {
        return static_cast<size_t>(
            std::count_if(regions.begin(), regions.end(), [&](const ClickRegion& r) { return r.action.kind == kind; }));
    }
    // The row frames drawn: 38 px high quads starting at the rows' left edge (not the first
    // rank's accent strip).
    std::vector<glm::vec4> row_frames() const {
        const HallOfFameGeometry g = geometry();
        std::vector<glm::vec4> out;
        for (const UiQuad& q : quads)
            if (q.rect.x == g.x + 24.0f && q.rect.w == 38.0f && q.rect.z > 100.0f) out.push_back(q.rect);
        return out;
    }
    bool has_quad_at(UiRect r) const {
        return std::any_of(quads.begin(), quads.end(), [&](const UiQuad& q) { return q.rect == glm::vec4(r.x, r.y, r.w, r.h); });
    }
    void fill_players(size_t n) {
        world->s6.rankings.assign(n, S6LegendRow{});
        for (size_t i = 0; i < n; ++i) {
            world->s6.rankings[i].rank = static_cast<uint16_t>(i + 1);
            world->s6.rankings[i].name = "Player";
        }
    }
    void fill_guilds(size_t n) {
        world->s6.guild_rankings.assign(n, S6GuildLegendRow{});
        for (size_t i = 0; i < n; ++i) world->s6.guild_rankings[i].rank = static_cast<uint16_t>(i + 1);
    }
};

TEST_F(HallOfFame, DrawsOnlyWhileOpenAndOffTheAccountScreens) {
    draw();
    EXPECT_FALSE(quads.empty());
    EXPECT_EQ(count_regions(UiActionKind::HallOfFameClose), 1u);
    ASSERT_EQ(blockers.size(), 1u);
    EXPECT_EQ(blockers[0].w, 980.0f);
    ui.auth.on_account_screens = true;
    draw();
    EXPECT_TRUE(quads.empty());
    EXPECT_TRUE(regions.empty());
    ui.auth.on_account_screens = false;
    ui.hall_of_fame_open = false;
    draw();
    EXPECT_TRUE(quads.empty());
    EXPECT_TRUE(regions.empty());
}

TEST_F(HallOfFame, TabsAndFilterRowsFollowTheShownBoard) {
    struct Case {
        uint8_t stored_board, filter;
        size_t filter_buttons;  // besides the seven tabs
        uint8_t sent_board;
    };
    const Case cases[] = {
        {0, 3, 8, 0}, {1, 0, 0, 1}, {2, 1, 3, 2}, {3, 0, 0, 3}, {4, 0, 0, 4}, {5, 0, 0, 5},
        {6, 2, 4, 6}, {9, 2, 4, 6},  // a stored board above 6 draws as CONQUEST and its filters send 6
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "board " << int(c.stored_board));
        world->s6.ranking_board = c.stored_board;
        world->s6.ranking_class_filter = c.filter;
        draw();
        const std::vector<UiArgBytePair> f = filters();
        ASSERT_EQ(f.size(), 7u + c.filter_buttons);
        for (uint8_t i = 0; i < 7; ++i) {
            EXPECT_EQ(f[i].a, i);
            EXPECT_EQ(f[i].b, 0);
        }
        for (size_t i = 0; i < c.filter_buttons; ++i) {
            EXPECT_EQ(f[7 + i].a, c.sent_board);
            EXPECT_EQ(f[7 + i].b, i);
        }
        // The last tab and the last filter button reach to the window's inner right edge.
        const HallOfFameGeometry g = geometry();
        const float inner_right = g.x + g.w - 16.0f;
        size_t seen = 0;
        for (const ClickRegion& r : regions) {
            if (r.action.kind != UiActionKind::HallOfFameFilter) continue;
            ++seen;
            if (seen == 7 || seen == 7 + c.filter_buttons) {
                EXPECT_EQ(r.x + r.w, inner_right) << seen;
            }
        }
    }
    // Board 9 draws exactly as board 6.
    world->s6.ranking_board = 6;
    draw();
    const std::vector<UiQuad> conquest = quads;
    world->s6.ranking_board = 9;
    draw();
    EXPECT_TRUE(same_quads(quads, conquest));
}

TEST_F(HallOfFame, ScrollbarAppearsOnlyPastTheVisibleRows) {
    for (const uint8_t board : {uint8_t{0}, uint8_t{3}, kHallOfFameGuildBoard}) {
        world->s6.ranking_board = board;
        const HallOfFameGeometry g = geometry();
        const uint64_t V = g.visible_rows;
        struct Case {
            uint64_t count, offset;
            uint64_t max, rows;
            bool scrollbar;
        };
        const Case cases[] = {
            {0, 0, 0, 0, false},
            {V, 0, 0, V, false},
            {V + 1, 0, 1, V, true},          // one row more: a scrollbar, rows 14 px narrower, maximum 1
            {V + 1, 50, 1, V, true},         // an offset past the maximum draws the last rows
            {100'000, 0, 100'000 - V, V, true},
            {100'000, ~uint64_t{0}, 100'000 - V, V, true},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "board " << int(board) << " count " << c.count << " offset " << c.offset);
            if (board == kHallOfFameGuildBoard) fill_guilds(c.count);
            else fill_players(c.count);
            ui.scroll.offset[kHofScroll] = c.offset;
            draw();
            EXPECT_EQ(ui.scroll.maximum[kHofScroll], c.max);
            EXPECT_EQ(count_regions(UiActionKind::DragScrollbarV), c.scrollbar ? 1u : 0u);
            const std::vector<glm::vec4> rows = row_frames();
            ASSERT_EQ(rows.size(), c.rows);
            for (size_t i = 0; i < rows.size(); ++i) {
                EXPECT_EQ(rows[i].z, g.w - (c.scrollbar ? 62.0f : 48.0f));
                EXPECT_EQ(rows[i].y, g.list_top + 42.0f * static_cast<float>(i + 1));
            }
        }
        world->s6.rankings.clear();
        world->s6.guild_rankings.clear();
    }
}

TEST_F(HallOfFame, OutOfRangeValuesDrawAsTheirFallbacks) {
    // Each pair of rows must draw exactly alike.
    struct Case {
        const char* what;
        uint8_t board;
        std::function<void(S6LegendRow&, S6GuildLegendRow&)> a, b;
    };
    const Case cases[] = {
        {"class 9 and 200 both show HERO", 0, [](S6LegendRow& r, S6GuildLegendRow&) { r.class_id = 9; },
         [](S6LegendRow& r, S6GuildLegendRow&) { r.class_id = 200; }},
        {"negative level, master level and resets show 0", 0,
         [](S6LegendRow& r, S6GuildLegendRow&) { r.level = -4; r.master_level = -2; r.resets = -1; },
         [](S6LegendRow& r, S6GuildLegendRow&) { r.level = 0; r.master_level = 0; r.resets = 0; }},
        {"negative total power shows 0", kHallOfFameGuildBoard,
         [](S6LegendRow&, S6GuildLegendRow& g) { g.power = INT64_MIN; },
         [](S6LegendRow&, S6GuildLegendRow& g) { g.power = 0; }},
        {"crest 12 shows like crest 10: nothing", 0, [](S6LegendRow& r, S6GuildLegendRow&) { r.crest = 12; },
         [](S6LegendRow& r, S6GuildLegendRow&) { r.crest = 10; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world->s6.ranking_board = c.board;
        S6LegendRow r;
        r.rank = 1;
        r.name = "Nia";
        S6GuildLegendRow g;
        g.rank = 1;
        g.guild_name = "Dawn";
        c.a(r, g);
        world->s6.rankings = {r};
        world->s6.guild_rankings = {g};
        draw();
        const std::vector<UiQuad> first = quads;
        r = S6LegendRow{};
        r.rank = 1;
        r.name = "Nia";
        g = S6GuildLegendRow{};
        g.rank = 1;
        g.guild_name = "Dawn";
        c.b(r, g);
        world->s6.rankings = {r};
        world->s6.guild_rankings = {g};
        draw();
        EXPECT_TRUE(same_quads(first, quads));
    }
}

TEST_F(HallOfFame, CrestOrItsFallbackBadgeForTheFirstThreeRanks) {
    // The atlas holds the built-in arena crests and the test picture "ui:badge_arena"; the rank 2
    // arena crest is taken out for this test, so that its badge stands in.
    struct Hidden {
        AtlasRegionMap& map;
        AtlasRegionMap::node_type node;
        ~Hidden() {
            if (node) map.insert(std::move(node));
        }
    } hidden{ui.text_atlas.regions, ui.text_atlas.regions.extract(std::string("ui:rank_crest_arena_2"))};
    ASSERT_TRUE(hidden.node);
    world->s6.ranking_board = 0;
    const HallOfFameGeometry g = geometry();
    const float row_y = g.list_top + 42.0f;
    const UiRect crest{std::round(g.x + 74.0f), std::round(row_y + 6.5f), 25.0f, 25.0f};
    const UiRect badge{std::round(g.x + 77.0f), std::round(row_y + 10.0f), 18.0f, 18.0f};
    struct Case {
        uint8_t crest;
        uint16_t rank;
        bool crest_drawn, badge_drawn;
    };
    const Case cases[] = {
        {3, 1, true, false},   // the arena crest
        {3, 3, true, false},
        {3, 4, false, false},  // rank 4: nothing
        {3, 2, false, true},   // no rank 2 arena crest: the arena badge
        {12, 1, false, false}, // out of range: neither
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "crest " << int(c.crest) << " rank " << c.rank);
        fill_players(1);
        world->s6.rankings[0].crest = c.crest;
        world->s6.rankings[0].rank = c.rank;
        draw();
        EXPECT_EQ(has_quad_at(crest), c.crest_drawn);
        EXPECT_EQ(has_quad_at(badge), c.badge_drawn);
    }
}

TEST_F(HallOfFame, CrestZeroTakesTheBoardsWordButNeverABadge) {
    // On the ARENA board crest 0 draws the arena crest; with that crest missing it draws nothing,
    // since the fallback badges belong to crests 1 to 9 only.
    world->s6.ranking_board = 2;
    const HallOfFameGeometry g = geometry();
    const float row_y = g.list_top + 42.0f;
    const UiRect crest{std::round(g.x + 74.0f), std::round(row_y + 6.5f), 25.0f, 25.0f};
    const UiRect badge{std::round(g.x + 77.0f), std::round(row_y + 10.0f), 18.0f, 18.0f};
    fill_players(1);
    world->s6.rankings[0].crest = 0;
    draw();
    EXPECT_TRUE(has_quad_at(crest));
    auto node = ui.text_atlas.regions.extract(std::string("ui:rank_crest_arena_1"));
    ASSERT_TRUE(node);
    draw();
    ui.text_atlas.regions.insert(std::move(node));
    EXPECT_FALSE(has_quad_at(crest));
    EXPECT_FALSE(has_quad_at(badge));
}

TEST_F(HallOfFame, DominanceShareIsHeldBetween5And95) {
    world->s6.ranking_board = kHallOfFameCovenantBoard;
    const auto frame_at = [&](uint8_t share) {
        world->s6.dominance_percent = share;
        draw();
        return quads;
    };
    EXPECT_TRUE(same_quads(frame_at(0), frame_at(5)));
    EXPECT_TRUE(same_quads(frame_at(100), frame_at(95)));
    EXPECT_TRUE(same_quads(frame_at(255), frame_at(95)));
    EXPECT_FALSE(same_quads(frame_at(50), frame_at(5)));
    // Negative points show as 0.
    world->s6.vigil_points = world->s6.syndicate_points = 0;
    const std::vector<UiQuad> zero = frame_at(50);
    world->s6.vigil_points = world->s6.syndicate_points = -7'000;
    EXPECT_TRUE(same_quads(frame_at(50), zero));
}

}  // namespace
}  // namespace zo
