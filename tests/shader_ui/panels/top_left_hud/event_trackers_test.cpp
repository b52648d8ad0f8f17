#include "shader_ui/panels/top_left_hud/event_trackers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "shader_ui/panels/hud/hud_test_support.h"
#include "tests/support/allocation_counter.h"
#include "shader_ui/support/ui_fixture.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

EventTrackerLine line(std::string name, std::string map, uint16_t alive, uint16_t total) {
    return EventTrackerLine{std::move(name), alive, total, std::move(map)};
}

EventTrackerEntry event(std::string key, std::string name, std::string kind, bool live, uint32_t seconds,
                        std::vector<EventTrackerLine> lines = {}) {
    EventTrackerEntry e;
    e.event_key = std::move(key);
    e.event_name = std::move(name);
    e.event_category = std::move(kind);
    e.active = live;
    e.seconds_to_change = seconds;
    e.spawn_lines = std::move(lines);
    return e;
}

std::vector<std::string> line_texts(const InvasionBlock& b) {
    std::vector<std::string> out;
    for (const auto& l : b.lines) out.push_back(l.text);
    return out;
}

TEST(EventTrackerTexts, CountdownsAndBossStatus) {
    struct Case { uint32_t seconds; std::string_view text; };
    const Case cases[] = {{0, "00:00:00"}, {3725, "01:02:05"}, {360000, "100:00:00"},
                          {std::numeric_limits<uint32_t>::max(), "1193046:28:15"}};
    for (const auto& c : cases) EXPECT_EQ(hud_countdown_text(c.seconds), c.text);

    const EventTrackerEntry soon = event("miniboss_medusa", "Medusa", "MINIBOSS", false, 0);
    const EventTrackerEntry later = event("miniboss_medusa", "Medusa", "MINIBOSS", false, 3725);
    EXPECT_EQ(hud_world_boss_status({&soon, 0, false}), "SOON");
    EXPECT_EQ(hud_world_boss_status({&later, 0, false}), "01:02:05");
    EXPECT_EQ(hud_world_boss_status({&later, 0, true}), "ALIVE");
}

TEST(EventTrackerTexts, HeroContinentFromZoneTitle) {
    struct Case { uint32_t map; std::string_view continent; };
    const Case cases[] = {
        {0, "Varneth"},         // no zone title: counts as Varneth
        {33, "Okhar"},           {38, "Bresmor Remain"}, {81, "Dunmere 2"},
        {9, "Continent"},        // event and instance maps have titles of their own
        {195, "Continent"},      {95, "Continent"},      // a title that names no continent
        {std::numeric_limits<uint32_t>::max(), "Varneth"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.map);
        EXPECT_EQ(hud_hero_continent(c.map), c.continent);
    }
}

TEST(InvasionBlocks, LinesHeightsAndProgress) {
    const auto species = [](int n) {
        std::vector<EventTrackerLine> rows;
        const char* names[] = {"Death Bone", "Skeleton King", "Hydra", "Medusa", "Zarnak", "Nightmare"};
        for (int i = 0; i < n; ++i) rows.push_back(line(names[i], "Varneth", 1, 2));
        return rows;
    };
    const auto four = event("a", "Four", "INVASION", true, 10, species(4));
    const InvasionBlock b4 = hud_invasion_block(four, 3, "Varneth");
    EXPECT_EQ(b4.height, 106.0f);
    EXPECT_EQ(b4.lines.size(), 4u);
    EXPECT_EQ(b4.index, 3u);
    EXPECT_FLOAT_EQ(b4.progress, 0.5f);

    const InvasionBlock b5 = hud_invasion_block(event("b", "Five", "INVASION", true, 10, species(5)), 0, "Varneth");
    ASSERT_EQ(b5.lines.size(), 5u);
    EXPECT_EQ(b5.lines[4].kind, InvasionLineKind::Note);
    EXPECT_EQ(b5.lines[4].text, "+1 more species (Click)");

    const InvasionBlock empty = hud_invasion_block(event("c", "Empty", "INVASION", true, 10), 0, "Varneth");
    EXPECT_EQ(empty.height, 34.0f);
    EXPECT_TRUE(empty.lines.empty());
    EXPECT_EQ(empty.progress, 0.0f);

    // More alive than spawned, or a total of 0, never passes a full bar.
    const InvasionBlock over = hud_invasion_block(
        event("d", "Odd", "INVASION", true, 10, {line("Hydra", "Okhar", 9, 0), line("Hydra", "Okhar", 5, 2)}), 0, "Okhar");
    EXPECT_EQ(over.progress, 1.0f);
    ASSERT_EQ(over.lines.size(), 1u);
    EXPECT_EQ(over.lines[0].alive, 14u);
    EXPECT_EQ(over.lines[0].total, 2u);
}

TEST(InvasionBlocks, ContinentSplit) {
    const std::vector<EventTrackerLine> rows = {line("Red Dragon", "Ithmar", 1, 1), line("Red Dragon", "ithmar4", 1, 1),
                                                line("Red Dragon", "Selvak", 0, 1)};
    const auto e = event("reddragon", "Red Dragon", "INVASION", true, 10, rows);

    const InvasionBlock away = hud_invasion_block(e, 0, "Varneth");
    EXPECT_EQ(line_texts(away),
              (std::vector<std::string>{"NONE ON YOUR MAP (Varneth)", "Elsewhere: 2 maps \u00B7 2/3 alive"}));
    EXPECT_EQ(away.lines[0].kind, InvasionLineKind::Heading);
    EXPECT_EQ(away.lines[0].colour, glm::vec4(0.715f, 0.685f, 0.645f, 1.0f));

    const InvasionBlock here = hud_invasion_block(e, 0, "ITHMAR");
    EXPECT_EQ(line_texts(here), (std::vector<std::string>{"ON YOUR MAP \u00B7 ITHMAR", "Red Dragon",
                                                          "Elsewhere: 1 maps \u00B7 0/1 alive"}));
    EXPECT_EQ(here.lines[1].alive, 2u);
    EXPECT_EQ(here.height, 16.0f * 3 + 42.0f);
}

TEST(InvasionBlocks, GoldenPrefixIsDroppedOnlyInGoldenEvents) {
    const std::vector<EventTrackerLine> rows = {line("Golden Titan", "Ithmar", 1, 1), line("golden goblin", "Ithmar", 1, 1)};
    EXPECT_EQ(line_texts(hud_invasion_block(event("g", "The GOLDEN Horde", "INVASION", true, 1, rows), 0, "Ithmar")),
              (std::vector<std::string>{"golden goblin", "Titan"}));
    EXPECT_EQ(line_texts(hud_invasion_block(event("g", "Titans", "INVASION", true, 1, rows), 0, "Ithmar")),
              (std::vector<std::string>{"golden goblin", "Golden Titan"}));
}

TEST(WorldBossEntries, KeysOrderDuplicatesAndAlive) {
    const std::vector<EventTrackerEntry> events = {
        event("skeleton", "Skeleton King", "INVASION", true, 10),
        event("miniboss_hydra", "Hydra", "miniboss", true, 0, {line("Hydra", "Quorral3", 1, 1)}),  // no key: unlisted
        event("MINIBOSS_MEDUSA", "Medusa", "MiniBoss", false, 3725, {line("Medusa", "Swamp", 0, 1)}),
        event("miniboss_medusa", "Second Medusa", "MINIBOSS", true, 0),
        event("miniboss_nightmare", "Nightmare", "MINIBOSS", true, 0, {line("Nightmare", "BresmorRemain", 0, 1)}),
        event("miniboss_zarnak", "Zarnak", "INVASION", true, 0),  // not a mini-boss kind
    };
    const auto entries = hud_world_boss_entries(events);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].event, &events[4]);  // nightmare comes first among the keys
    EXPECT_EQ(entries[0].boss_index, 3u);
    EXPECT_TRUE(entries[0].alive);  // every row at 0 but live
    EXPECT_EQ(entries[1].event, &events[2]);
    EXPECT_EQ(entries[1].boss_index, 1u);
    EXPECT_FALSE(entries[1].alive);
    EXPECT_TRUE(hud_world_boss_entries({}).empty());
}

struct TrackerDraw : test::UiFixture {
    std::vector<UiRect> blockers;
    std::unique_ptr<WorldState> world = std::make_unique<WorldState>();
    HudTooltipCard tooltip;
    std::vector<EventTrackerEntry> events;
    std::vector<uint32_t> live;

    void SetUp() override {
        test::UiFixture::SetUp();
        ui.world_content_open = false;
        ui.invasion_option_mirrors = {true, true, true, true};
        ui.actions.hud_sections_collapsed = {false, false};
        ui.screen_size = {1920.0f, 1080.0f};
        world->hero.map_id = 0;
        events = {event("golden", "Golden Invasion", "INVASION", true, 100,
                        {line("Golden Titan", "Ithmar", 2, 4), line("Golden Goblin", "Varneth", 1, 4)}),
                  event("wizard", "White Wizard", "INVASION", false, 900),
                  event("miniboss_medusa", "Medusa", "MINIBOSS", false, 3725, {line("Medusa", "SwampOfCalmness", 0, 1)}),
                  event("miniboss_threx", "Threx", "MINIBOSS", true, 0, {line("Threx", "Hollin", 1, 1)})};
        live = {0};
    }
    float draw(glm::vec2 pointer, float y = 58.0f) {
        quads.clear();
        regions.clear();
        blockers.clear();
        tooltip = HudTooltipCard{};
        hud_event_trackers(ui, quads, regions, blockers, y, events, live, *world, pointer, tooltip);
        return y;
    }
    size_t regions_of(UiActionKind kind) const {
        return static_cast<size_t>(
            std::count_if(regions.begin(), regions.end(), [&](const ClickRegion& r) { return r.action.kind == kind; }));
    }
};

TEST_F(TrackerDraw, ShowRules) {
    const glm::vec2 away{1500.0f, 900.0f};
    // Invasion: 2 lines on two continents -> heading, one species (Varneth), note: 3 lines, 90 px.
    const float invasion_h = 90.0f + 10.0f + 48.0f;
    const float bosses_h = 19.0f * 2 + 44.0f;
    EXPECT_EQ(draw(away), 58.0f + invasion_h + 14.0f + bosses_h + 14.0f);
    EXPECT_EQ(regions_of(UiActionKind::HudToggleSectionA), 1u);
    EXPECT_EQ(regions_of(UiActionKind::HudToggleSectionB), 1u);
    EXPECT_EQ(regions_of(UiActionKind::InvasionOpen), 3u);  // one block, two boss rows
    EXPECT_EQ(blockers.size(), 2u);
    EXPECT_TRUE(std::all_of(quads.begin(), quads.end(), test::finite_quad));

    live.clear();  // no live invasion: the bosses alone
    EXPECT_EQ(draw(away), 58.0f + bosses_h + 14.0f);
    EXPECT_EQ(regions_of(UiActionKind::HudToggleSectionA), 0u);

    struct Hidden { const char* why; bool window_open; bool pinned; bool no_events; };
    const Hidden hidden[] = {{"world content open", true, true, false}, {"not pinned", false, false, false},
                             {"no events", false, true, true}};
    live = {0};
    for (const auto& h : hidden) {
        SCOPED_TRACE(h.why);
        ui.world_content_open = h.window_open;
        ui.invasion_option_mirrors[1] = h.pinned;
        if (h.no_events) {
            events.clear();
            live.clear();
        }
        EXPECT_EQ(draw(away), 58.0f);
        EXPECT_TRUE(quads.empty());
        EXPECT_TRUE(regions.empty());
    }
}

TEST_F(TrackerDraw, CollapsedCardsAreHeaderHigh) {
    ui.actions.hud_sections_collapsed = {true, true};
    EXPECT_EQ(draw({0.0f, 0.0f}), 58.0f + 28.0f + 14.0f + 28.0f + 14.0f);
    EXPECT_EQ(regions_of(UiActionKind::InvasionOpen), 0u);
    // The header region toggles its own card.
    const auto header = std::find_if(regions.begin(), regions.end(),
                                     [](const ClickRegion& r) { return r.action.kind == UiActionKind::HudToggleSectionA; });
    ASSERT_NE(header, regions.end());
    EXPECT_EQ(header->y, 58.0f);
    EXPECT_EQ(header->h, 28.0f);
}

TEST_F(TrackerDraw, ClicksOpenTheEventAndHoverWritesTheBossTooltip) {
    draw({0.0f, 0.0f});
    std::vector<uint64_t> payloads;
    for (const auto& r : regions)
        if (r.action.kind == UiActionKind::InvasionOpen) payloads.push_back(std::get<UiArgU64>(r.action.args).value);
    // The invasion's list index, then 100 + the mini-boss index (threx listed before medusa).
    EXPECT_EQ(payloads, (std::vector<uint64_t>{0, 101, 100}));
    EXPECT_FALSE(tooltip.filled);

    // The bosses card starts at 58 + 148 + 14 = 220; its rows at 256 (Threx) and 275 (Medusa).
    draw({100.0f, 280.0f});
    ASSERT_TRUE(tooltip.filled);
    EXPECT_EQ(tooltip.header, "MEDUSA (LV. 178)");
    EXPECT_EQ(tooltip.highlights, "Lv.178  \u2022  Swamp of Calmness  \u2022  Respawn in 01:02:05");
    EXPECT_EQ(tooltip.description, "Click to open World & Mini-Bosses details.");
    EXPECT_EQ(tooltip.anchor_y, 275.0f + 25.0f);

    events[3].event_text_a = "Wolf altar siege every day.";
    events[3].level_text = "Lv.171";
    draw({100.0f, 260.0f});
    EXPECT_EQ(tooltip.header, "THREX (LV. 171)");
    EXPECT_EQ(tooltip.highlights, "Lv.171  \u2022  Hollin  \u2022  ALIVE NOW (Click to Warp)");
    EXPECT_EQ(tooltip.description, "Wolf altar siege every day.");
}

// A live invasion on the HUD is drawn every frame: once its card is built, a frame with the same
// invasions allocates nothing, and every change draws exactly what a card built afresh draws.
TEST_F(TrackerDraw, ASteadyInvasionCardAllocatesNothingAndFollowsEveryChange) {
    const glm::vec2 away{1500.0f, 900.0f};
    events[0].spawn_lines.push_back(line("Golden Dragon of the Northern Reaches", "Varneth", 3, 6));
    for (int i = 0; i < 3; ++i) draw(away);
    for (int i = 0; i < 3; ++i) {
        // The event list is copied anew each frame, as the column does.
        std::vector<EventTrackerEntry> copy = events;
        events.swap(copy);
        zo::test::g_allocations = 0;
        zo::test::t_count_allocations = true;
        draw(away);
        zo::test::t_count_allocations = false;
        EXPECT_EQ(zo::test::g_allocations.load(), 0u) << "frame " << i;
    }
    struct Change { const char* what; std::function<void()> apply; };
    const Change changes[] = {
        {"a count", [&] { events[0].spawn_lines[2].alive_count = 5; }},
        {"a new row", [&] { events[0].spawn_lines.push_back(line("Golden Ogre", "Varneth", 7, 9)); }},
        {"a renamed event", [&] { events[0].event_name = "Golden Invasion of the South"; }},
        {"the live list", [&] { events[1].spawn_lines = {line("Wizard Apprentice", "Varneth", 8, 8)}; live = {0, 1}; }},
        {"the hero's continent", [&] { world->hero.map_id = 2; }},
        {"the card's place", [&] { ui.actions.hud_sections_collapsed = {false, false}; }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        const std::vector<UiQuad> before = quads;
        c.apply();
        draw(away, c.what == changes[5].what ? 90.0f : 58.0f);
        const std::vector<UiQuad> kept = quads;
        ui.hud_invasion_memo = {};
        draw(away, c.what == changes[5].what ? 90.0f : 58.0f);
        EXPECT_TRUE(test::same_quads(kept, quads)) << "the kept card differs from one built afresh";
        EXPECT_FALSE(test::same_quads(before, kept)) << "the change did not show";
    }
}

TEST_F(TrackerDraw, ThousandsOfLiveEventsDrawOneScreen) {
    events.clear();
    live.clear();
    for (uint32_t i = 0; i < 5000; ++i) {
        std::vector<EventTrackerLine> rows;
        for (int r = 0; r < 40; ++r)
            rows.push_back(line("Monster " + std::to_string(r % 9), r % 2 ? "Okhar" : "nowhere", 65535, 3));
        events.push_back(event("e" + std::to_string(i), std::string(300, 'x'), "INVASION", true,
                               std::numeric_limits<uint32_t>::max(), std::move(rows)));
        live.push_back(i);
    }
    live.push_back(999999);  // an index past the list is skipped
    world->hero.position = {std::nanf(""), 0.0f, std::nanf("")};
    draw({100.0f, 300.0f});
    const size_t blocks = regions_of(UiActionKind::InvasionOpen);
    EXPECT_GT(blocks, 3u);
    EXPECT_LT(blocks, 20u);
    EXPECT_TRUE(std::all_of(quads.begin(), quads.end(), test::finite_quad));
}

}  // namespace
}  // namespace zo
