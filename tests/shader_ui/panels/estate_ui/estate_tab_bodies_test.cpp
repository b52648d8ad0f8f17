#include "shader_ui/panels/estate_ui/estate_tab_bodies.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/clock.h"
#include "shader_ui/panels/action_dispatcher/game_action_state.h"
#include "shader_ui/panels/emotes_ui/emote_test_support.h"
#include "shader_ui/panels/estate_ui/estate_facilities_tab.h"
#include "shader_ui/panels/widgets/panel_kit.h"
#include "shader_ui/support/ui_fixture.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

using test::find_text;

EstateWorker tb_worker(uint32_t id, uint8_t station, uint16_t yield, uint8_t level, uint8_t rank = 0) {
    EstateWorker w;
    w.worker_id = id;
    w.name = "Gob" + std::to_string(id);
    w.building_index = station;
    w.worker_u16 = yield;
    w.level = level;
    w.worker_byte_b = rank;
    w.worker_byte_d = 40;  // stamina
    w.worker_byte_e = 40;  // maximum
    return w;
}

EstateBuilding tb_row(uint8_t kind, uint8_t tier) {
    EstateBuilding b;
    b.building_id = kind;
    b.tier = tier;
    return b;
}

const UiArgContent& tb_args(const ClickRegion* r) { return std::get<UiArgContent>(r->action.args); }

struct EstateTabsTest : test::UiFixture {
    std::unique_ptr<WorldState> world = std::make_unique<WorldState>();
    std::optional<EstateHoverCard> hover;
    EstateTabFrame frame{18.0f, 1884.0f, 138.0f, 924.0f, 0, 1, 1, 0, 0};
    EstateState& e = world->content.estate;
    void draw(uint8_t tab, glm::vec2 cursor = {-100.0f, -100.0f}) {
        quads.clear();
        regions.clear();
        hover.reset();
        switch (tab) {
        case 1: ui_draw_estate_crew_tab(ui, quads, regions, *world, frame, cursor); break;
        case 2: ui_draw_estate_expeditions_tab(ui, quads, regions, *world, frame, cursor, hover); break;
        case 3: ui_draw_estate_workshop_tab(ui, quads, regions, *world, frame, cursor, hover); break;
        default: ui_draw_estate_research_tab(ui, quads, regions, *world, frame, cursor); break;
        }
    }
    std::vector<const ClickRegion*> content(std::string_view sub) const {
        std::vector<const ClickRegion*> out;
        for (const ClickRegion& r : regions)
            if (r.action.kind == UiActionKind::ContentAction && std::get<UiArgContent>(r.action.args).sub_command == sub)
                out.push_back(&r);
        return out;
    }
    std::vector<const ClickRegion*> of(UiActionKind kind) const {
        std::vector<const ClickRegion*> out;
        for (const ClickRegion& r : regions)
            if (r.action.kind == kind) out.push_back(&r);
        return out;
    }
};

// ---- Goblin crew ----

TEST(EstateCrew, FeedAllCostsAndLabels) {
    EstateState e;
    for (uint32_t i = 0; i < 4; ++i) {
        EstateWorker w = tb_worker(i + 1, 0xFF, 10, 5);
        w.worker_byte_d = 5;
        e.workers.push_back(w);
    }
    std::array<char, 32> buf{};
    EstateFeedAll f = estate_feed_all(e, 23'500, buf);
    EXPECT_FALSE(f.enabled);
    EXPECT_EQ(f.label, "NEED 24K ZEN");
    f = estate_feed_all(e, 24'000, buf);
    EXPECT_TRUE(f.enabled);
    EXPECT_EQ(f.label, "FEED ALL GOBLINS");
    e.timer_seconds = 60;  // the ale feast
    f = estate_feed_all(e, 0, buf);
    EXPECT_TRUE(f.enabled);
    EXPECT_EQ(f.label, "FEED ALL (FREE)");
    EstateState none;
    EXPECT_EQ(estate_feed_all(none, 1'000'000, buf).label, "ALL FULL STAMINA");
}

TEST(EstateCrew, StaminaHungerAndExamChance) {
    // A stored maximum of 15 with stamina 18: shown 18 of 20, a FEED button, but not hungry.
    EstateWorker w = tb_worker(1, 0xFF, 0, 20, 3);
    w.worker_byte_e = 15;
    w.worker_byte_d = 18;
    EXPECT_EQ(estate_shown_stamina(w).shown, 18);
    EXPECT_EQ(estate_shown_stamina(w).max, 20);
    EXPECT_FALSE(estate_worker_hungry(w, 0));
    // A derived maximum: rank 3 gives 38, plus 2 per drill rank capped at 15 ranks.
    w.worker_byte_e = 0;
    w.worker_byte_d = 37;
    EXPECT_TRUE(estate_worker_hungry(w, 0));
    w.worker_byte_d = 38;
    EXPECT_FALSE(estate_worker_hungry(w, 0));
    w.worker_byte_d = 67;
    EXPECT_TRUE(estate_worker_hungry(w, 200));  // 38 + 30
    w.worker_byte_b = 9;                         // rank 9 derives 20
    w.worker_byte_d = 19;
    EXPECT_TRUE(estate_worker_hungry(w, 0));
    struct Case {
        uint8_t rank, level, stored;
        int chance;
    };
    for (const Case c : {Case{3, 20, 0, 42}, Case{0, 10, 0, 68}, Case{1, 30, 0, 78}, Case{2, 255, 0, 66},
                         Case{3, 20, 77, 77}, Case{0, 0, 0, 56}}) {
        SCOPED_TRACE(testing::Message() << int(c.rank) << "/" << int(c.level));
        EstateWorker x = tb_worker(2, 0xFF, 0, c.level, c.rank);
        x.worker_byte_g = c.stored;
        EXPECT_EQ(estate_exam_chance(x), c.chance);
    }
}

TEST(EstateCrew, JobTextsAndNames) {
    EstateState e;
    EstateExpedition x;
    x.expedition_u32_a = 7;
    x.expedition_byte_b = 200;
    x.countdown_seconds = 3725;
    e.expeditions = {x};
    std::array<char, 96> buf{};
    EXPECT_EQ(estate_worker_job(e, tb_worker(7, 0xFE, 0, 1), buf), "Expedition: Expedition (01:02:05)");
    e.expeditions[0].countdown_seconds = 0;
    e.expeditions[0].expedition_byte_b = 1;
    EXPECT_EQ(estate_worker_job(e, tb_worker(7, 0xFE, 0, 1), buf), "Expedition Complete (Quorral Abyss \xE2\x80\x94 Claim!)");
    EXPECT_EQ(estate_worker_job(e, tb_worker(8, 0xFE, 0, 1), buf), "Hunting Expedition");
    EXPECT_EQ(estate_worker_job(e, tb_worker(8, 3, 0, 1), buf), "Chaos Goblin Foundry");
    EXPECT_EQ(estate_worker_job(e, tb_worker(8, 0x80, 0, 1), buf), "Idle  (Ready for Facility or Expedition)");
    EstateWorker busy = tb_worker(8, 3, 0, 1);
    busy.countdown_seconds = 90;
    EXPECT_EQ(estate_worker_job(e, busy, buf), "Promotion Exam (01:30)");
    EXPECT_EQ(estate_rank_name(9), "Common Peon");
    EXPECT_EQ(estate_rank_icon(9), "ui:sh_goblin_0");
    // Stations: max(extra, tier slots) summed over the rows.
    EstateBuilding extra = tb_row(2, 1);
    extra.building_byte_b = 9;
    e.buildings = {tb_row(0, 5), tb_row(1, 20), extra};
    EXPECT_EQ(estate_facility_stations(e), 4 + 7 + 9);
    e.crew_capacity = 3;
    e.workers = {tb_worker(1, 0xFF, 0, 1)};
    std::array<char, 160> header{};
    EXPECT_EQ(estate_crew_header(header, e),
              "ACTIVE GOBLIN WORKFORCE   \xC2\xB7   1 / 6 ROSTER   \xC2\xB7   20 FACILITY STATIONS");
    EXPECT_EQ(estate_crew_visible_rows(100.0f, 100.0f + 440.0f), 5u);
    EXPECT_EQ(estate_crew_visible_rows(100.0f, 110.0f), 2u);
}

TEST_F(EstateTabsTest, CrewRowButtonsAndRosterFull) {
    world->local_player.zen = 10'000'000;
    e.crew_capacity = 3;
    EstateWorker exam = tb_worker(1, 0xFF, 10, 20, 3);
    exam.worker_byte_f = 1;
    EstateWorker top = tb_worker(2, 4, 10, 20, 4);
    top.worker_byte_f = 1;
    EstateWorker reset = tb_worker(3, 0xFF, 10, 30, 2);
    EstateWorker hungry = tb_worker(4, 0xFE, 10, 5);
    hungry.worker_byte_e = 15;
    hungry.worker_byte_d = 18;
    e.workers = {exam, top, reset};
    TavernCandidate rc;
    rc.candidate_byte_a = 2;
    rc.candidate_i64 = 50'000;
    e.tavern_candidates = {rc, rc, rc, rc};  // only three are offered
    draw(1);
    ASSERT_EQ(content("START_PROMO_EXAM").size(), 1u);
    EXPECT_EQ(tb_args(content("START_PROMO_EXAM")[0]).number, 1);
    ASSERT_EQ(content("RESET_LV30_EXAM").size(), 1u);
    EXPECT_EQ(tb_args(content("RESET_LV30_EXAM")[0]).number, 3);
    ASSERT_EQ(content("ASSIGN_GOBLIN").size(), 1u);  // only the stationed one
    EXPECT_EQ(tb_args(content("ASSIGN_GOBLIN")[0]).c, 255);
    EXPECT_EQ(of(UiActionKind::StrongholdDismissGoblin).size(), 3u);
    ASSERT_EQ(content("HIRE_GOBLIN").size(), 3u);  // three workers, room for max(3, 4)
    EXPECT_EQ(tb_args(content("HIRE_GOBLIN")[0]).c, 2);
    // A fourth worker fills the roster; the one away has no FIRE but a FEED.
    e.workers.push_back(hungry);
    draw(1);
    EXPECT_TRUE(content("HIRE_GOBLIN").empty());
    EXPECT_EQ(of(UiActionKind::StrongholdDismissGoblin).size(), 3u);
    ASSERT_EQ(content("FEED_WORKER").size(), 1u);
    EXPECT_EQ(tb_args(content("FEED_WORKER")[0]).number, 4);
    EXPECT_TRUE(content("FEED_ALL_WORKERS").empty()) << "18 of a stored 15 is not hungry";
    // Armed: the row shows the 84-wide CONFIRM? with the same action.
    ui.actions.goblin_armed = 1;
    draw(1);
    const auto fire = of(UiActionKind::StrongholdDismissGoblin);
    EXPECT_EQ(std::count_if(fire.begin(), fire.end(), [](const ClickRegion* r) { return r->w == 84.0f; }), 1);
}

TEST_F(EstateTabsTest, CrewListScrollsAndFusionNeedsThree) {
    frame.h = 530.0f;  // list 62..510: five rows
    for (uint32_t i = 0; i < 12; ++i) e.workers.push_back(tb_worker(i + 1, 0xFF, 1, 5, i < 5 ? 1 : 0));
    ui.scroll.offset[23] = 40;
    draw(1);
    EXPECT_EQ(ui.scroll.maximum[23], 7u);
    EXPECT_EQ(ui.scroll.offset[23], 7u);
    EXPECT_EQ(of(UiActionKind::StrongholdDismissGoblin).size(), 5u);
    // Rank 0 has 7 candidates and rank 1 five; ranks 2 and 3 none.
    const auto fusion = content("PROMOTE_GOBLINS");
    ASSERT_EQ(fusion.size(), 2u);
    EXPECT_EQ(tb_args(fusion[0]).a, 0);
    EXPECT_EQ(tb_args(fusion[1]).a, 1);
    // The expeditions shortcut goes to tab 2.
    const auto tabs = of(UiActionKind::StrongholdTab);
    ASSERT_EQ(tabs.size(), 1u);
    EXPECT_EQ(std::get<UiArgU8>(tabs[0]->action.args).value, 2);
}

// The status strip shows a new status once for 5.5 s and pushes the list 36 px down while it shows;
// the scout button and the ale keg register their verbs only when they apply.
TEST_F(EstateTabsTest, CrewStatusStripScoutAndKeg) {
    ManualClock time{1'000'000'000'000, 1'700'000'000'000, {}};
    world->clock = manual_clock(time);
    e.workers = {tb_worker(1, 0xFF, 10, 5)};
    e.estate_name = "  Hired a new goblin!  ";
    const auto fire_top = [&] {
        const auto fire = of(UiActionKind::StrongholdDismissGoblin);
        return fire.empty() ? -1.0f : fire[0]->y;
    };
    const float top = frame.top;
    struct Step {
        uint64_t advance_ms;
        bool shown;
    };
    for (const Step s : {Step{0, true}, Step{5'400, true}, Step{200, false}, Step{1'000, false}}) {
        SCOPED_TRACE(s.advance_ms);
        time.now_ns += s.advance_ms * 1'000'000;
        draw(1);
        EXPECT_EQ(find_text(ui, quads, "Hired a new goblin!", 5, 11.4f) != nullptr, s.shown);
        EXPECT_EQ(fire_top(), top + 62.0f + (s.shown ? 36.0f : 0.0f) + 49.0f);
    }
    e.estate_name = "Fed the crew";  // a new status shows again
    draw(1);
    EXPECT_NE(find_text(ui, quads, "Fed the crew", 5, 11.4f), nullptr);

    struct Case {
        const char* name;
        int64_t zen, scout_cost;
        uint32_t feast;
        size_t scout, keg;
    };
    const Case cases[] = {
        {"poor", 74'999, 0, 0, 0, 0},
        {"scout at 75K", 75'000, 0, 0, 1, 0},
        {"a dearer stored scout cost decides", 80'000, 90'000, 0, 0, 0},
        {"keg at 180K", 180'000, 0, 0, 1, 1},
        {"a running feast keeps the keg verb", 0, 0, 60, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world->local_player.zen = c.zen;
        e.estate_i64 = c.scout_cost;
        e.timer_seconds = c.feast;
        draw(1);
        EXPECT_EQ(content("REROLL_TAVERN").size(), c.scout);
        EXPECT_EQ(content("BUY_ALE_KEG").size(), c.keg);
    }
}

// ---- Expeditions ----

TEST(EstateExpeditions, ScoutsSortAndFallBack) {
    EstateState e;
    EstateWorker busy = tb_worker(9, 0xFF, 99, 30);
    busy.countdown_seconds = 10;
    e.workers = {tb_worker(1, 2, 50, 10), tb_worker(2, 0xFF, 20, 5), tb_worker(3, 0xFE, 90, 9), busy,
                 tb_worker(4, 0xFF, 20, 8), tb_worker(5, 0xFF, 30, 1), tb_worker(6, 3, 50, 10)};
    std::vector<uint32_t> scouts;
    estate_available_scouts(scouts, e);
    std::vector<uint32_t> ids;
    for (uint32_t i : scouts) ids.push_back(e.workers[i].worker_id);
    EXPECT_EQ(ids, (std::vector<uint32_t>{5, 4, 2, 1, 6}));  // idle first; ties keep roster order
    EXPECT_EQ(estate_pick_scout(e, scouts, 6)->worker_id, 6u);
    EXPECT_EQ(estate_pick_scout(e, scouts, 3)->worker_id, 5u) << "gone on an expedition: the first listed";
    EXPECT_EQ(estate_pick_scout(e, scouts, std::nullopt)->worker_id, 5u);
    EXPECT_EQ(estate_pick_scout(e, {}, 6), nullptr);
    std::array<char, 96> title{};
    EXPECT_EQ(estate_slots_title(title, e, true), "ACTIVE HUNTING PARTIES   \xC2\xB7   0 / 3 SLOTS (VIP +1)");
    EXPECT_EQ(estate_slots_title(title, e, false), "ACTIVE HUNTING PARTIES   \xC2\xB7   0 / 2 SLOTS");
    const auto [lo, hi] = estate_mission_spoils(estate_missions()[0], 150);
    EXPECT_EQ(lo, 77u);
    EXPECT_EQ(hi, 121u);
}

TEST(EstateExpeditions, BlockedLadderFirstReasonWins) {
    const EstateWorker scout = tb_worker(12, 0xFF, 10, 5);
    std::array<char, 160> buf{};
    struct Case {
        const char* name;
        uint8_t tavern;
        size_t active;
        bool has_scout;
        uint32_t timber, stone, iron;
        size_t mission;
        UiActionKind kind;
        uint8_t look;
        std::string_view label;
    };
    const Case cases[] = {
        {"locked wins", 1, 2, false, 0, 0, 0, 1, UiActionKind::StrongholdNotice, 2,
         "UNLOCKS AT GOBLIN TAVERN TIER 4  (CURRENT: TIER 1)"},
        {"slots full", 4, 2, false, 0, 0, 0, 1, UiActionKind::NoAction, 0,
         "ALL EXPEDITION SLOTS ACTIVE (2/2) \xE2\x80\x94 CLAIM OR WAIT"},
        {"no scout", 4, 1, false, 0, 0, 0, 1, UiActionKind::StrongholdTab, 2,
         "NO AVAILABLE GOBLIN SCOUT \xE2\x80\x94 HIRE IN [GOBLIN CREW]"},
        {"supplies", 0, 0, true, 35, 35, 20, 0, UiActionKind::NoAction, 0,
         "NEED SUPPLIES: +10 TIMBER \xC2\xB7 +5 IRON"},
        {"dispatch", 0, 0, true, 45, 35, 25, 0, UiActionKind::ContentAction, 1,
         "DISPATCH GOB12  (2H EXPEDITION)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EstateState e;
        if (c.tavern != 0) e.buildings = {tb_row(4, c.tavern)};
        e.expeditions.resize(c.active);
        e.timber = c.timber;
        e.stone = c.stone;
        e.iron = c.iron;
        const EstateMissionButton b =
            estate_mission_button(e, estate_missions()[c.mission], c.has_scout ? &scout : nullptr, 2, buf);
        EXPECT_EQ(b.action.kind, c.kind);
        EXPECT_EQ(b.look, c.look);
        EXPECT_EQ(b.label, c.label);
        if (c.kind == UiActionKind::ContentAction) {
            const auto& a = std::get<UiArgContent>(b.action.args);
            EXPECT_EQ(a.sub_command, "START_EXPEDITION");
            EXPECT_EQ(a.number, 12);
            EXPECT_EQ(a.a, 0);
        }
        if (c.kind == UiActionKind::StrongholdNotice) {
            EXPECT_EQ(std::get<UiArgNoticePair>(b.action.args).body,
                      "Upgrade Goblin Tavern to Tier 4 in [FACILITIES] to unlock Quorral Abyss (4h).");
        }
    }
}

TEST_F(EstateTabsTest, ExpeditionsTabRegions) {
    e.timber = e.stone = e.iron = 10'000;
    e.workers = {tb_worker(1, 0xFE, 90, 9), tb_worker(2, 0xFF, 5, 3), tb_worker(3, 1, 60, 3)};
    ui.actions.estate_scout = 1;  // left on an expedition: falls back to the first listed (idle 2)
    EstateExpedition back;
    back.expedition_byte_a = 6;
    e.expeditions = {back};
    draw(2);
    EXPECT_EQ(of(UiActionKind::StrongholdSelectScout).size(), 2u);
    ASSERT_EQ(content("START_EXPEDITION").size(), 1u) << "a tier-1 tavern unlocks mission 0 only";
    EXPECT_EQ(tb_args(content("START_EXPEDITION")[0]).number, 2);
    EXPECT_EQ(of(UiActionKind::StrongholdNotice).size(), 3u);
    ASSERT_EQ(content("CLAIM_EXPEDITION").size(), 1u);
    EXPECT_EQ(tb_args(content("CLAIM_EXPEDITION")[0]).c, 6);
    // Hovering a card fills the hover card.
    const auto dispatch = content("START_EXPEDITION")[0];
    draw(2, {dispatch->x + 5.0f, dispatch->y - 30.0f});
    ASSERT_TRUE(hover);
    EXPECT_EQ(hover->title, "VARNETH OUTSKIRTS");
    EXPECT_EQ(hover->rows[0].value, "+36 \xE2\x80\x93 57 Qesh");
    // No scout at all: the picker's button opens the crew tab.
    e.workers.clear();
    draw(2);
    EXPECT_GE(of(UiActionKind::StrongholdTab).size(), 1u);
    EXPECT_TRUE(content("START_EXPEDITION").empty());
}

// Drawn texts of the band and the cards: VIP's third slot row, a mission index past the table read as
// the last mission, the capped scout yield in the spoils, and every mission's byte on DISPATCH.
TEST_F(EstateTabsTest, ExpeditionTextsAndDispatchBytes) {
    e.timber = e.stone = e.iron = 10'000;
    e.buildings = {tb_row(4, 12)};
    e.workers = {tb_worker(2, 0xFF, 150, 0)};
    EstateExpedition x;
    x.name = "Gob5";
    x.expedition_byte_b = 200;
    x.countdown_seconds = 3725;
    x.expedition_u32_b = 7200;
    e.expeditions = {x};
    frame.vip = 1;
    draw(2);
    EXPECT_NE(find_text(ui, quads, "ACTIVE HUNTING PARTIES   \xC2\xB7   1 / 3 SLOTS (VIP +1)", 5, 12.2f, 1.1f), nullptr);
    EXPECT_NE(find_text(ui, quads, "Party Slot #3", 4, 11.0f), nullptr);
    EXPECT_NE(find_text(ui, quads, "Gob5  \xE2\x86\x92  Yssfal Frozen Peak   \xC2\xB7   01:02:05", 5, 11.4f), nullptr);
    EXPECT_NE(find_text(ui, quads, "Spoils:  +77\xE2\x80\x93" "121 Qesh", 5, 12.2f), nullptr);
    const auto dispatch = content("START_EXPEDITION");
    ASSERT_EQ(dispatch.size(), 4u);
    for (size_t m = 0; m < 4; ++m) {
        SCOPED_TRACE(m);
        const UiArgContent& a = tb_args(dispatch[m]);
        EXPECT_EQ(a.number, 2);
        EXPECT_EQ((std::array<int, 4>{a.a, a.b, a.c, a.d}), (std::array<int, 4>{int(m), 0, 0, 0}));
    }
    frame.vip = 0;
    draw(2);
    EXPECT_EQ(find_text(ui, quads, "Party Slot #3", 4, 11.0f), nullptr);
    EXPECT_NE(find_text(ui, quads, "Party Slot #2", 4, 11.0f), nullptr);
}

// ---- Forge and apothecary ----

TEST(EstateWorkshop, FeesTalismansAndElixirCosts) {
    std::array<char, 32> n{};
    EXPECT_EQ(estate_fee_text(n, 350'000), "350k Zen");
    EXPECT_EQ(estate_fee_text(n, 1'500'000), "1.5M Zen");
    EXPECT_EQ(estate_fee_text(n, 1'000'000), "1.0M Zen");
    EstateState e;
    e.iron = e.stone = e.timber = 10'000;
    e.buildings = {tb_row(3, 6)};
    EstateTalismanButton luck = estate_talisman_button(e, 0, 10'000'000, n);
    EXPECT_EQ(luck.look, 1);
    const auto& a = std::get<UiArgContent>(luck.action.args);
    EXPECT_EQ(a.sub_command, "FORGE_TALISMAN");
    EXPECT_EQ(a.a, 0);
    EXPECT_EQ(a.c, 3);
    const EstateTalismanButton assembly = estate_talisman_button(e, 1, 10'000'000, n);
    EXPECT_EQ(assembly.look, 2);
    EXPECT_EQ(assembly.label, "FOUNDRY T10");
    EXPECT_EQ(assembly.action.kind, UiActionKind::StrongholdNotice);
    EXPECT_EQ(estate_talisman_button(e, 0, 349'999, n).label, "NEED ZEN");
    e.iron = 0;
    EXPECT_EQ(estate_talisman_button(e, 0, 10'000'000, n).label, "NEED MATS");

    std::array<char, 96> line{};
    EXPECT_EQ(estate_elixir_cost_line(line, 0, true).first, "1 Leaf + 2 Bud + 25k Zen  (-1 Herb R10)");
    EXPECT_TRUE(estate_elixir_cost_line(line, 0, true).second);
    EXPECT_EQ(estate_elixir_cost_line(line, 3, true).first, "2 Leaf + 1 Bud + 25k Zen  (-1 Herb R10)");
    EXPECT_EQ(estate_elixir_cost_line(line, 4, true).first, "2 Leaf + 2 Bud + 1 Lotus + 40k Zen  (-1 Herb R10)");
    EXPECT_EQ(estate_elixir_cost_line(line, 1, false).first, "3 Leaf + 2 Lotus + 25k Zen");
    EXPECT_EQ(estate_elixir_cost(200, false).zen, 75'000u);
    EXPECT_EQ(estate_elixir_minutes(15, 2), 55);
    EXPECT_EQ(estate_elixir_minutes(1, 0), 31);
    EXPECT_EQ(estate_elixir_minutes(0, 0), 30);
    EXPECT_EQ(estate_elixir_minutes(200, 2), 55);
}

TEST_F(EstateTabsTest, ApothecaryListAndForgeRegions) {
    world->local_player.zen = 100'000'000;
    e.herbs_0 = e.herbs_1 = e.herbs_2 = 100;
    e.iron = e.stone = e.timber = 10'000;
    e.buildings = {tb_row(6, 10), tb_row(3, 4)};
    // Wide: all eight brew, the list offset resets.
    ui.scroll.offset[24] = 3;
    draw(3);
    EXPECT_EQ(content("CRAFT_ELIXIR").size(), 8u);
    EXPECT_EQ(ui.scroll.offset[24], 0u);
    ASSERT_EQ(content("FORGE_TALISMAN").size(), 1u);
    EXPECT_EQ(of(UiActionKind::StrongholdNotice).size(), 1u);
    // Narrow (Wa = 1000 - 390 - 18 < 620): four rows from the clamped offset.
    frame.w = 1000.0f;
    ui.scroll.offset[24] = 9;
    draw(3);
    EXPECT_EQ(ui.scroll.offset[24], 4u);
    EXPECT_EQ(ui.scroll.maximum[24], 4u);
    std::vector<int> shown;
    for (const ClickRegion* r : content("CRAFT_ELIXIR")) shown.push_back(tb_args(r).a);
    EXPECT_EQ(shown, (std::vector<int>{4, 5, 6, 7}));
    frame.w = 1884.0f;
    draw(3);
    EXPECT_EQ(ui.scroll.offset[24], 0u);
    // A low sanctum locks the upper elixirs.
    e.buildings = {tb_row(6, 2)};
    draw(3);
    EXPECT_EQ(content("CRAFT_ELIXIR").size(), 4u);
}

// The forge column's bank line caps at 60 % and names an empty bank; the fifth to seventh elixir
// timers make a second row 22 px below the first four.
TEST_F(EstateTabsTest, HeroBuffBankAndElixirTimers) {
    e.buildings = {tb_row(6, 255)};
    e.estate_byte_c = 2;  // Alchemists: +5, still capped
    e.elixir_seconds_0 = 3725;
    e.elixir_seconds_4 = 59;
    draw(3);
    EXPECT_NE(find_text(ui, quads, "+60% Bonus EXP  (Claim Tribute to charge)", 5, 11.4f), nullptr);
    const UiQuad* wrath = find_text(ui, quads, "Wrath: 01:02:05", 5, 10.8f);
    const UiQuad* ironhide = find_text(ui, quads, "Ironhide: 00:59", 5, 10.8f);
    const UiQuad* fortune = find_text(ui, quads, "Fortune: \xE2\x80\x94", 5, 10.8f);
    ASSERT_TRUE(wrath && ironhide && fortune);
    EXPECT_EQ(wrath->color, cool::kGold);
    EXPECT_NE(fortune->color, cool::kGold);
    EXPECT_NEAR(ironhide->rect.x, wrath->rect.x, 1.0f);
    EXPECT_NEAR(ironhide->rect.y - wrath->rect.y, 22.0f, 1.0f);
    e.buildings = {tb_row(6, 3)};
    e.estate_byte_c = 0;
    e.exp_bank_minutes = 42;
    draw(3);
    EXPECT_NE(find_text(ui, quads, "+14% Bonus EXP  (42m active)", 5, 11.4f), nullptr);
}

// ---- Decrees and research ----

TEST(EstateResearch, CostsAndRowHeights) {
    const EstateResearchCost a = estate_research_cost(0, 0);
    EXPECT_EQ((std::array<uint64_t, 5>{a.stone, a.timber, a.iron, a.leaf, a.zen}),
              (std::array<uint64_t, 5>{35, 25, 25, 2, 65'000}));
    const EstateResearchCost b = estate_research_cost(0, 1);
    EXPECT_EQ((std::array<uint64_t, 5>{b.stone, b.timber, b.iron, b.leaf, b.zen}),
              (std::array<uint64_t, 5>{140, 100, 100, 4, 260'000}));
    const EstateResearchCost c = estate_research_cost(9, 3);
    EXPECT_EQ((std::array<uint64_t, 5>{c.stone, c.timber, c.iron, c.leaf, c.zen}),
              (std::array<uint64_t, 5>{600, 540, 600, 20, 2'240'000}));
    EXPECT_EQ(estate_research_row_height(460.0f), 88.0f);
    EXPECT_EQ(estate_research_row_height(1000.0f), 156.0f);
}

TEST_F(EstateTabsTest, DecreesAndResearchButtons) {
    world->local_player.zen = 1'000'000'000;
    e.stone = e.timber = e.iron = e.herbs_0 = 100'000;
    e.buildings = {tb_row(6, 2)};
    e.estate_byte_c = 200;  // marks the third card
    e.facility_bytes = {0, 2, 1, 200, 0, 0, 0, 0, 0, 0};
    draw(4);
    const auto decrees = content("SET_DECREE");
    ASSERT_EQ(decrees.size(), 3u);
    EXPECT_EQ(tb_args(decrees[2]).a, 2) << "the active card is clickable too";
    // Rank 2 at Sanctum tier 2 is capped; rank 200 counts as 15 (no button); the rest research.
    std::vector<int> ids;
    for (const ClickRegion* r : content("UPGRADE_RESEARCH")) ids.push_back(tb_args(r).a);
    EXPECT_EQ(ids, (std::vector<int>{0, 2, 4, 5, 6, 7, 8, 9}));
    world->local_player.zen = 0;
    draw(4);
    EXPECT_TRUE(content("UPGRADE_RESEARCH").empty());
}

// Drawn texts: a level-0 goblin of an unknown rank, and the research cost line, cap and grandmaster lines.
TEST_F(EstateTabsTest, CrewTitleAndResearchLines) {
    e.workers = {tb_worker(1, 0xFF, 10, 0, 9)};
    draw(1);
    EXPECT_NE(find_text(ui, quads, "Gob1   \xC2\xB7   Common Peon   Lv.1/30", 5, 12.6f), nullptr);

    e.buildings = {tb_row(6, 2)};
    e.facility_bytes = {0, 2, 0, 200, 0, 0, 0, 0, 0, 0};
    draw(4);
    for (const char* text : {"35 Stone  \xC2\xB7  25 Timber  \xC2\xB7  25 Iron  \xC2\xB7  2 Leaf  \xC2\xB7  65k Zen",
                             "Requires Sanctum Tier 3   (180S / 180T / 180I / 6L)"}) {
        SCOPED_TRACE(text);
        EXPECT_NE(find_text(ui, quads, text, 5, 11.8f), nullptr);
    }
    EXPECT_NE(find_text(ui, quads, "GRANDMASTER RANK 15 COMPLETED", 5, 12.2f), nullptr);
    EXPECT_TRUE(content("UPGRADE_RESEARCH").empty()) << "no Zen, no materials";
}

}  // namespace
}  // namespace zo
