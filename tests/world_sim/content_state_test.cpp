#include "world_sim/content_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "world_sim/support/synthetic_map.h"

namespace zo {
namespace {

constexpr float kTiny = 0.0005f;  // the world tick's smallest step

// An estate whose every countdown starts at `seconds`.
EstateState estate_with_countdowns(uint32_t seconds) {
    EstateState e;
    e.timer_seconds = seconds;
    e.refresh_seconds = seconds;
    e.elixir_seconds_0 = seconds;
    e.elixir_seconds_6 = seconds;
    e.buildings.resize(2);
    e.workers.resize(1);
    e.expeditions.resize(1);
    for (auto& b : e.buildings) b.countdown_seconds = seconds;
    for (auto& w : e.workers) w.countdown_seconds = seconds;
    for (auto& x : e.expeditions) x.countdown_seconds = seconds;
    return e;
}

TEST(ContentTick, ExpiringCountdownsRaiseSyncDueOnce) {
    // Each countdown that asks for a refresh, alone at 1 s; the others only count down.
    struct Case {
        const char* name;
        std::function<void(EstateState&)> arm;
        bool raises;
    };
    const Case cases[] = {
        {"refresh", [](EstateState& e) { e.refresh_seconds = 1; }, true},
        {"building", [](EstateState& e) { e.buildings.resize(1), e.buildings[0].countdown_seconds = 1; }, true},
        {"worker", [](EstateState& e) { e.workers.resize(1), e.workers[0].countdown_seconds = 1; }, true},
        {"expedition", [](EstateState& e) { e.expeditions.resize(1), e.expeditions[0].countdown_seconds = 1; }, true},
        {"timer", [](EstateState& e) { e.timer_seconds = 1; }, false},
        {"elixir", [](EstateState& e) { e.elixir_seconds_3 = 1; }, false},
    };
    const OxMap map = test::flat_map();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ContentState content;
        c.arm(content.estate);
        ws_content_tick(content, 0.6f, 0, map);
        EXPECT_EQ(content.sync_due, 0) << "not a whole second yet";
        ws_content_tick(content, 0.6f, 0, map);
        EXPECT_EQ(content.sync_due, c.raises ? 1 : 0);
        content.sync_due = 0;  // the world tick consumes it
        for (int i = 0; i < 6; ++i) ws_content_tick(content, 0.6f, 0, map);
        EXPECT_EQ(content.sync_due, 0) << "a countdown already at 0 never raises it again";
    }
}

TEST(ContentTick, WholeSecondsComeOffEveryCountdownAndRemaindersCarry) {
    const OxMap map = test::flat_map();
    ContentState content;
    content.estate = estate_with_countdowns(10);
    content.content_counters.reset_seconds = 10;
    for (int i = 0; i < 4; ++i) ws_content_tick(content, 0.75f, 0, map);  // 3.0 s in four frames
    EXPECT_FLOAT_EQ(content.second_accumulator, 0.0f);
    EXPECT_EQ(content.content_counters.reset_seconds, 7u);
    const EstateState& e = content.estate;
    for (uint32_t v : {e.timer_seconds, e.refresh_seconds, e.elixir_seconds_0, e.elixir_seconds_6,
                       e.buildings[1].countdown_seconds, e.workers[0].countdown_seconds,
                       e.expeditions[0].countdown_seconds}) {
        EXPECT_EQ(v, 7u);
    }
    EXPECT_EQ(content.sync_due, 0);

    // A long frame takes several seconds at once; a countdown of 2 expires within 3.
    content.estate = estate_with_countdowns(2);
    content.estate.buildings[0].countdown_seconds = 5;
    ws_content_tick(content, 3.5f, 0, map);
    EXPECT_EQ(content.estate.buildings[0].countdown_seconds, 2u);
    EXPECT_EQ(content.estate.refresh_seconds, 0u);
    EXPECT_EQ(content.sync_due, 1);
    EXPECT_FLOAT_EQ(content.second_accumulator, 0.5f);
}

TEST(ContentTick, BeamsAgeOutAndLaneFlashesFade) {
    const OxMap map = test::flat_map();
    ContentState content;
    content.beam_effects = {BeamEffect{{}, {}, 0.0f, 0.34f, 1}, BeamEffect{{}, {}, 0.0f, 0.54f, 9},
                            BeamEffect{{}, {}, 0.2f, 0.66f, 3}};
    content.lane_flash[0] = 0.54f;
    content.lane_flash[15] = 0.1f;
    ws_content_tick(content, 0.34f, 0, map);
    ASSERT_EQ(content.beam_effects.size(), 2u) << "a beam whose age reaches its lifetime goes";
    EXPECT_EQ(content.beam_effects[0].shot_kind, 9);
    EXPECT_EQ(content.beam_effects[1].shot_kind, 3);
    EXPECT_NEAR(content.lane_flash[0], 0.2f, 1e-6f);
    EXPECT_EQ(content.lane_flash[15], 0.0f) << "never below 0";
}

struct WalkCase {
    size_t index;
    uint8_t building;
    float phase;
    glm::vec2 expected;
    uint8_t moving;
};

TEST(ContentTick, EstateWorkersWalkTheirCycleOnTheEstateMap) {
    const glm::vec2 home0 = {128.0f + 2.1f, 140.5f - 2.6f};  // building 0, worker 0: angle 0
    const glm::vec2 home1 = estate_worker_home(1, 0);
    const glm::vec2 even_site{138.2f, 111.0f};
    const glm::vec2 odd_site{128.0f, 139.0f};
    const WalkCase cases[] = {
        {0, 0, 0.0f, home0, 0},
        {0, 0, 0.139f, home0, 0},
        {0, 0, 0.32f, (home0 + even_site) * 0.5f, 1},
        {0, 0, 0.5f, even_site, 0},
        {0, 0, 0.639f, even_site, 0},
        {0, 0, 0.82f, (home0 + even_site) * 0.5f, 1},
        {1, 0, 0.55f, odd_site, 0},
        {1, 0, 0.05f, home1, 0},
        {0, 255, 0.0f, {121.0f + 2.1f, 118.5f}, 0},
    };
    const OxMap map = test::flat_map(3.0f);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "worker " << c.index << " phase " << c.phase);
        ContentState content;
        content.worker_walkers.resize(c.index + 1);
        WorkerWalker& w = content.worker_walkers[c.index];
        w.building_index = c.building;
        w.phase = c.phase;
        ws_content_tick(content, kTiny, kEstateMapId, map);
        // The tick's own step moves the phase by 0.000034: a few thousandths of a tile in transit.
        EXPECT_NEAR(w.x, c.expected.x, 5e-3f);
        EXPECT_NEAR(w.y, c.expected.y, 5e-3f);
        EXPECT_FLOAT_EQ(w.height, 3.0f);
        EXPECT_EQ(w.moving, c.moving);
    }
}

TEST(ContentTick, WorkersTurnTowardTheirStepAndStayPutOffTheEstate) {
    const OxMap map = test::flat_map();
    ContentState content;
    content.worker_walkers.resize(1);
    WorkerWalker& w = content.worker_walkers[0];
    w.phase = 0.3f;
    w.yaw = 7.0f;
    ws_content_tick(content, kTiny, 0, map);
    EXPECT_EQ(w.x, 0.0f) << "only map 90 moves the workers";
    EXPECT_EQ(w.phase, 0.3f);

    ws_content_tick(content, kTiny, kEstateMapId, map);
    const glm::vec2 home = estate_worker_home(0, 0);
    const glm::vec2 site = estate_work_site(0);
    EXPECT_NEAR(w.yaw, std::atan2(w.x - 0.0f, w.y - 0.0f), 1e-5f);
    const float yaw_out = std::atan2(site.x - home.x, site.y - home.y);
    ws_content_tick(content, 1.0f, kEstateMapId, map);
    EXPECT_NEAR(w.yaw, yaw_out, 1e-4f) << "facing the work site on the way out";

    const float before = w.yaw;
    w.phase = 0.55f;
    ws_content_tick(content, kTiny, kEstateMapId, map);  // jumps to the site
    w.yaw = before;
    ws_content_tick(content, kTiny, kEstateMapId, map);  // standing: no step, no turn
    EXPECT_EQ(w.yaw, before);

    w.phase = 1.0f + 0.08f;  // a new walker far down the list starts above 1
    ws_content_tick(content, kTiny, kEstateMapId, map);
    EXPECT_NEAR(w.phase, 0.08f, 1e-4f);
}

TEST(EstateHotspot, NearestBuildingWithinFiveAndAFifthTiles) {
    struct Case {
        const char* name;
        int32_t map_id;
        glm::vec2 point;
        std::optional<uint8_t> expected;
    };
    const Case cases[] = {
        {"on building 3", 90, {114.5f, 125.0f}, 3},
        // Squared distance to building 0 computes to exactly 27.04f (found by search over floats).
        {"exactly 27.04", 90, {123.050011f, 138.907013f}, 0},
        {"one step further", 90, {std::nextafter(123.050011f, 0.0f), 138.907013f}, std::nullopt},
        {"between 4 and 7", 90, {123.25f, 114.75f}, 4},
        {"between 5 and 6", 90, {139.0f, 120.25f}, 5},
        {"nowhere near", 90, {60.0f, 60.0f}, std::nullopt},
        {"bastion map", 91, {114.5f, 125.0f}, std::nullopt},
        {"map 0", 0, {128.0f, 140.5f}, std::nullopt},
        {"NaN point", 90, {std::nanf(""), 125.0f}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ws_estate_hotspot_at(c.map_id, c.point), c.expected);
    }
}

// Every section, list and byte that a map change may clear, marked so a test can tell.
ContentState marked_content() {
    ContentState c;
    c.trial_run.title = "trial";
    c.content_aux.campaign_u32 = 7;
    c.bastion.title = "bastion";
    c.rift_codex.highest_depth = 3;
    c.rift_run.title = "rift";
    c.rift_run.card_draft = CardDraft{};
    c.estate.estate_name = "estate";
    c.beam_effects.resize(1);
    c.selected_tower_slot = 1;
    c.hovered_tower_slot = 2;
    c.selected_building = 3;
    c.hovered_building = 4;
    c.on_estate_map = 7;
    return c;
}

TEST(ContentState, ClearOnMapChange) {
    struct Kept {
        bool trial, bastion, rift, beams, tower_slots, buildings;
        uint8_t on_estate;
    };
    struct Case {
        int32_t from, to;
        Kept kept;
    };
    const Case cases[] = {
        {0, 18, {false, false, true, false, false, false, 0}},
        {0, 90, {false, false, false, false, false, true, 1}},
        {0, 91, {false, true, false, true, true, false, 0}},
        {0, 195, {false, true, false, true, true, false, 0}},
        {0, 9, {true, false, false, false, false, false, 0}},
        {0, 24, {true, false, false, false, false, false, 0}},
        {90, 0, {false, false, false, false, false, false, 0}},
        {18, 3, {false, false, false, false, false, false, 0}},
        {0, 1, {true, true, true, true, true, true, 0}},
        {90, 90, {true, true, true, true, true, true, 7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        ContentState s = marked_content();
        ws_content_clear_on_map_change(s, c.from, c.to);
        EXPECT_EQ(s.trial_run.title == "trial", c.kept.trial);
        EXPECT_EQ(s.bastion.title == "bastion", c.kept.bastion);
        EXPECT_EQ(s.rift_run.title == "rift", c.kept.rift);
        EXPECT_EQ(s.rift_run.card_draft.has_value(), c.kept.rift);
        EXPECT_EQ(!s.beam_effects.empty(), c.kept.beams);
        EXPECT_EQ(s.selected_tower_slot.has_value() && s.hovered_tower_slot.has_value(), c.kept.tower_slots);
        EXPECT_EQ(s.selected_tower_slot.has_value() || s.hovered_tower_slot.has_value(), c.kept.tower_slots);
        EXPECT_EQ(s.selected_building.has_value() && s.hovered_building.has_value(), c.kept.buildings);
        EXPECT_EQ(s.selected_building.has_value() || s.hovered_building.has_value(), c.kept.buildings);
        EXPECT_EQ(s.on_estate_map, c.kept.on_estate);
        EXPECT_EQ(s.content_aux.campaign_u32, 7u) << "the campaign is never cleared";
        EXPECT_EQ(s.rift_codex.highest_depth, 3);
        EXPECT_EQ(s.estate.estate_name, "estate");
    }
}

TEST(ContentState, ResetEmptiesEverything) {
    ContentState s = marked_content();
    s.run_report = RunReport{};
    s.last_report_id = 9;
    s.lane_flash[2] = 0.5f;
    s.lane_aim[2] = 1.0f;
    s.content_counters.reset_seconds = 5;
    s.second_accumulator = 0.5f;
    s.report_merge_count = 2;
    s.sync_due = 1;
    s.extra_pair = std::array<uint8_t, 2>{1, 2};
    s.worker_walkers.resize(2);
    ws_content_state_reset(s);
    EXPECT_EQ(s.trial_run, TrialRun{});
    EXPECT_EQ(s.content_aux, ContentAux{});
    EXPECT_EQ(s.bastion, BastionState{});
    EXPECT_EQ(s.rift_codex, RiftCodex{});
    EXPECT_EQ(s.rift_run, RiftRun{});
    EXPECT_EQ(s.estate, EstateState{});
    EXPECT_TRUE(s.beam_effects.empty());
    EXPECT_TRUE(s.worker_walkers.empty());
    EXPECT_FALSE(s.run_report);
    EXPECT_FALSE(s.extra_pair);
    EXPECT_FALSE(s.selected_tower_slot || s.hovered_tower_slot || s.selected_building || s.hovered_building);
    EXPECT_EQ(s.last_report_id, 0u);
    EXPECT_EQ(s.lane_flash[2], 0.0f);
    EXPECT_EQ(s.lane_aim[2], 0.0f);
    EXPECT_EQ(s.content_counters, ContentCounters{});
    EXPECT_EQ(s.second_accumulator, 0.0f);
    EXPECT_EQ(s.report_merge_count, 0);
    EXPECT_EQ(s.sync_due, 0);
    EXPECT_EQ(s.on_estate_map, 0);
}

TEST(ContentState, ContentMapSets) {
    for (int32_t id : {9, 11, 24, 18, 90, 91, 192, 196, 200}) EXPECT_TRUE(is_content_map(id)) << id;
    for (int32_t id : {0, 1, 10, 25, 89, 92, 191, 201, -1}) EXPECT_FALSE(is_content_map(id)) << id;
}

}  // namespace
}  // namespace zo
