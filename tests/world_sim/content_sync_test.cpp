#include "world_sim/content_sync.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <string>

#include "world_sim/support/synthetic_map.h"

namespace zo {
namespace {

TowerPoint tower(uint8_t slot, float x, float y, uint8_t type = 0, uint8_t rank = 0) {
    TowerPoint p;
    p.slot = slot;
    p.x = x;
    p.y = y;
    p.tower_type = type;
    p.tower_rank = rank;
    return p;
}

TowerShot shot(uint8_t tower_slot, glm::vec2 from, glm::vec2 to, uint8_t kind = 1) {
    TowerShot s;
    s.tower_slot = tower_slot;
    s.shot_kind = kind;
    s.from_x = from.x;
    s.from_y = from.y;
    s.to_x = to.x;
    s.to_y = to.y;
    return s;
}

ContentPayload bastion_payload(bool active, std::vector<TowerPoint> points, std::vector<TowerShot> shots) {
    BastionState b;
    b.active = active;
    b.title = "wave";
    b.tower_points = std::move(points);
    b.shots = std::move(shots);
    ContentPayload p;
    p.bastion = std::move(b);
    return p;
}

// A state in every run at once, with the tower and building selections made.
ContentState busy_state() {
    ContentState c;
    c.trial_run.active = true;
    c.trial_run.title = "trial";
    c.bastion.active = true;
    c.bastion.title = "old wave";
    c.rift_run.active = true;
    c.rift_run.title = "rift";
    c.rift_run.card_draft = CardDraft{};
    c.selected_tower_slot = 1;
    c.hovered_tower_slot = 2;
    c.selected_building = 3;
    c.hovered_building = 4;
    c.on_estate_map = 1;
    return c;
}

TEST(ContentSync, StartFlagsClearTheOtherRuns) {
    struct Case {
        const char* name;
        std::function<ContentPayload()> payload;
        // Whether each old section is still there (the payload's own section is replaced).
        bool trial_kept, bastion_kept, rift_kept, tower_selection_kept;
        uint8_t on_estate;
    };
    const Case cases[] = {
        {"bastion started", [] { return bastion_payload(true, {}, {}); }, false, false, false, true, 0},
        {"bastion update", [] { return bastion_payload(false, {}, {}); }, true, false, true, false, 1},
        {"trial started",
         [] {
             ContentPayload p;
             p.trial_run = TrialRun{};
             p.trial_run->active = true;
             return p;
         },
         false, false, false, false, 0},
        {"trial update",
         [] {
             ContentPayload p;
             p.trial_run = TrialRun{};
             return p;
         },
         false, true, true, true, 1},
        {"rift started",
         [] {
             ContentPayload p;
             p.rift_run = RiftRun{};
             p.rift_run->active = true;
             return p;
         },
         false, false, false, false, 0},
    };
    const OxMap map = test::flat_map();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ContentState s = busy_state();
        ws_apply_content_sync(s, c.payload(), map);
        EXPECT_EQ(s.trial_run.title == "trial", c.trial_kept);
        EXPECT_EQ(s.bastion.title == "old wave", c.bastion_kept);
        EXPECT_EQ(s.rift_run.title == "rift", c.rift_kept);
        EXPECT_EQ(s.rift_run.card_draft.has_value(), c.rift_kept);
        EXPECT_EQ(s.selected_tower_slot.has_value(), c.tower_selection_kept);
        EXPECT_EQ(s.hovered_tower_slot.has_value(), c.tower_selection_kept);
        EXPECT_TRUE(s.selected_building && s.hovered_building) << "building selections are the estate's";
        EXPECT_EQ(s.on_estate_map, c.on_estate);
    }
}

TEST(ContentSync, SectionsReplaceWholeAndAbsentOnesStay) {
    ContentState s;
    s.estate.buildings.resize(3);
    s.estate.stone = 50;
    s.content_aux.campaign_u32 = 9;
    s.rift_codex.highest_depth = 4;
    ContentPayload p;
    p.estate = EstateState{};
    p.estate->buildings.resize(1);
    p.content_counters = ContentCounters{};
    p.content_counters->reset_seconds = 77;
    p.extra_pair = std::array<uint8_t, 2>{5, 6};
    ws_apply_content_sync(s, std::move(p), test::flat_map());
    EXPECT_EQ(s.estate.buildings.size(), 1u);
    EXPECT_EQ(s.estate.stone, 0u) << "no field survives a replaced section";
    EXPECT_EQ(s.content_counters.reset_seconds, 77u);
    EXPECT_EQ(s.content_aux.campaign_u32, 9u);
    EXPECT_EQ(s.rift_codex.highest_depth, 4);
    EXPECT_EQ(s.extra_pair, (std::array<uint8_t, 2>{5, 6}));
}

TEST(ContentSync, ShotFlashesTheNearestTowerPointWithin1Point25) {
    const std::vector<TowerPoint> points = {tower(2, 10.0f, 10.0f), tower(3, 12.5f, 10.0f)};
    ContentState s;
    // 1.3 tiles from point 2, 1.2 from point 3; aimed 45 degrees between +x and +y.
    ws_apply_content_sync(s, bastion_payload(true, points, {shot(3, {11.3f, 10.0f}, {21.3f, 20.0f})}),
                          test::flat_map());
    EXPECT_FLOAT_EQ(s.lane_flash[3], 0.54f);
    EXPECT_EQ(s.lane_flash[2], 0.0f);
    EXPECT_NEAR(s.lane_aim[3], std::numbers::pi_v<float> / 4.0f, 1e-6f);
    ASSERT_EQ(s.beam_effects.size(), 1u);

    // Both within reach: the nearer wins, and on a tie the earlier point.
    const std::vector<TowerPoint> close = {tower(5, 10.0f, 10.0f), tower(6, 12.0f, 10.0f)};
    ContentState nearer;
    ws_apply_content_sync(nearer, bastion_payload(true, close, {shot(0, {11.25f, 10.0f}, {11.25f, 20.0f})}),
                          test::flat_map());
    EXPECT_FLOAT_EQ(nearer.lane_flash[6], 0.54f);
    EXPECT_EQ(nearer.lane_flash[5], 0.0f);
    ContentState tie;
    ws_apply_content_sync(tie, bastion_payload(true, close, {shot(0, {11.0f, 10.0f}, {11.0f, 20.0f})}),
                          test::flat_map());
    EXPECT_FLOAT_EQ(tie.lane_flash[5], 0.54f);
    EXPECT_EQ(tie.lane_flash[6], 0.0f);

    ContentState far;
    ws_apply_content_sync(far, bastion_payload(true, points, {shot(3, {11.25f, 11.3f}, {20.0f, 20.0f})}),
                          test::flat_map());
    for (float f : far.lane_flash) EXPECT_EQ(f, 0.0f);
    EXPECT_EQ(far.beam_effects.size(), 1u) << "a shot from nowhere still makes its beam";
}

TEST(ContentSync, LaneSlotsAreCappedAndOnlyTheFirstSixteenPointsFlash) {
    std::vector<TowerPoint> points;
    for (int i = 0; i < 16; ++i) points.push_back(tower(static_cast<uint8_t>(i), 50.0f + 10.0f * i, 0.0f));
    points.push_back(tower(4, 20.0f, 20.0f));  // list position 16
    points.push_back(tower(20, 20.0f, 40.0f));
    points[15] = tower(20, 30.0f, 30.0f);  // list position 15, slot 20
    ContentState s;
    ws_apply_content_sync(s,
                          bastion_payload(true, points,
                                          {shot(0, {20.0f, 20.0f}, {25.0f, 20.0f}),
                                           shot(0, {30.0f, 30.0f}, {30.0f, 30.0f})}),
                          test::flat_map());
    EXPECT_EQ(s.lane_flash[4], 0.0f) << "a point at list position 16 never flashes";
    EXPECT_FLOAT_EQ(s.lane_flash[15], 0.54f) << "slot 20 counts as 15";
    EXPECT_EQ(s.lane_aim[15], 0.0f) << "a shot without length keeps the aim";
}

TEST(ContentSync, BeamsCarryTowerTypeRankAndLifetime) {
    const std::vector<TowerPoint> points = {tower(1, 5.0f, 5.0f, 0, 4), tower(2, 8.0f, 5.0f, 3, 2),
                                            tower(2, 9.0f, 5.0f, 5, 5)};
    struct Case {
        uint8_t tower_slot;
        uint8_t kind;
        uint8_t type, rank;
        float lifetime;
    };
    const Case cases[] = {
        {1, 1, 1, 4, 0.34f},  // type 0 counts as 1
        {2, 2, 3, 2, 0.58f},  // the first point with the slot
        {9, 3, 1, 0, 0.66f},  // no point with the slot
        {9, 4, 1, 0, 0.42f},  {9, 0, 1, 0, 0.54f}, {9, 7, 1, 0, 0.54f},
    };
    const OxMap map = test::flat_map(2.0f);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "slot " << int(c.tower_slot) << " kind " << int(c.kind));
        ContentState s;
        ws_apply_content_sync(s, bastion_payload(true, points, {shot(c.tower_slot, {60.0f, 61.0f}, {70.0f, 71.0f}, c.kind)}),
                              map);
        ASSERT_EQ(s.beam_effects.size(), 1u);
        const BeamEffect& b = s.beam_effects[0];
        EXPECT_EQ(b.tower_type, c.type);
        EXPECT_EQ(b.tower_rank, c.rank);
        EXPECT_EQ(b.shot_kind, c.kind);
        EXPECT_FLOAT_EQ(b.lifetime, c.lifetime);
        EXPECT_EQ(b.age, 0.0f);
        EXPECT_EQ(b.from, glm::vec3(60.0f, 2.0f + 1.85f, 61.0f));
        EXPECT_EQ(b.to, glm::vec3(70.0f, 2.0f + 0.95f, 71.0f));
    }
}

TEST(ContentSync, NonFiniteShotsReachOnlyFloatMaths) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<TowerPoint> points = {tower(1, nan, 5.0f), tower(2, inf, -inf)};
    ContentState s;
    ws_apply_content_sync(s,
                          bastion_payload(true, points,
                                          {shot(1, {nan, nan}, {1.0f, 1.0f}), shot(2, {inf, -inf}, {inf, inf}),
                                           shot(2, {1.0f, 1.0f}, {nan, 2.0f})}),
                          test::flat_map(1.0f));
    ASSERT_EQ(s.beam_effects.size(), 3u);
    for (float f : s.lane_flash) EXPECT_EQ(f, 0.0f);
    for (const BeamEffect& b : s.beam_effects) {
        EXPECT_TRUE(std::isfinite(b.from.y));
        EXPECT_TRUE(std::isfinite(b.to.y));
    }
}

EstateWorker worker(uint32_t id, std::string name, uint8_t building, uint8_t level = 0) {
    EstateWorker w;
    w.worker_id = id;
    w.name = std::move(name);
    w.building_index = building;
    w.level = level;
    return w;
}

ContentPayload estate_payload(std::vector<EstateWorker> workers) {
    ContentPayload p;
    p.estate = EstateState{};
    p.estate->workers = std::move(workers);
    return p;
}

TEST(ContentSync, EstateWorkersKeepWalkingAndNewOnesStartAtHome) {
    const OxMap map = test::flat_map(1.5f);
    ContentState s;
    ws_apply_content_sync(s, estate_payload({worker(11, "Grub", 2), worker(12, "Snag", 255)}), map);
    ASSERT_EQ(s.worker_walkers.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const WorkerWalker& w = s.worker_walkers[i];
        const glm::vec2 home = estate_worker_home(i, w.building_index);
        EXPECT_EQ(w.x, home.x);
        EXPECT_EQ(w.y, home.y);
        EXPECT_EQ(w.height, 1.5f);
        EXPECT_EQ(w.yaw, 0.0f);
        EXPECT_FLOAT_EQ(w.phase, 0.27f * static_cast<float>(i));
        EXPECT_EQ(w.moving, 1);
    }

    s.worker_walkers[1].x = 99.0f;  // walking somewhere
    s.worker_walkers[1].phase = 0.6f;
    s.worker_walkers[1].moving = 0;
    ws_apply_content_sync(s, estate_payload({worker(13, "Nib", 1), worker(12, "Snag the Second", 4, 9)}), map);
    ASSERT_EQ(s.worker_walkers.size(), 2u);
    const WorkerWalker& kept = s.worker_walkers[1];
    EXPECT_EQ(kept.worker_id, 12u);
    EXPECT_EQ(kept.x, 99.0f);
    EXPECT_EQ(kept.phase, 0.6f);
    EXPECT_EQ(kept.moving, 0);
    EXPECT_EQ(kept.name, "Snag the Second");
    EXPECT_EQ(kept.building_index, 4);
    EXPECT_EQ(kept.worker_byte_a, 9);
    EXPECT_EQ(s.worker_walkers[0].worker_id, 13u);
    EXPECT_EQ(s.worker_walkers[0].phase, 0.0f);

    ws_apply_content_sync(s, estate_payload({}), map);
    EXPECT_TRUE(s.worker_walkers.empty());
}

RunReport report(uint64_t id, std::string kind, bool merge = true, uint32_t u32_a = 0) {
    RunReport r;
    r.report_id = id;
    r.kind = std::move(kind);
    r.merge_flag = merge;
    r.report_u32_a = u32_a;
    r.total_0 = 10;
    r.total_1 = -3;
    r.total_2 = 1;
    r.total_u32 = 5;
    return r;
}

void apply_report(ContentState& s, RunReport r) {
    ContentPayload p;
    p.run_report = std::move(r);
    ws_apply_content_sync(s, std::move(p), test::flat_map());
}

TEST(ContentSync, ReportsOfOneRunKindMergeOnceEach) {
    ContentState s;
    apply_report(s, report(7, "TRIAL"));
    apply_report(s, report(8, "trial"));
    RunReport third = report(9, "Trial");
    third.report_flag_1 = true;
    apply_report(s, third);
    ASSERT_TRUE(s.run_report);
    EXPECT_EQ(s.report_merge_count, 3);
    EXPECT_EQ(s.run_report->report_id, 9u);
    EXPECT_EQ(s.run_report->kind, "TRIAL") << "the stored report keeps its own texts";
    EXPECT_EQ(s.run_report->total_0, 30);
    EXPECT_EQ(s.run_report->total_1, -9);
    EXPECT_EQ(s.run_report->total_2, 3);
    EXPECT_EQ(s.run_report->total_u32, 15u);
    EXPECT_TRUE(s.run_report->report_flag_1);
    EXPECT_EQ(s.last_report_id, 9u);

    const RunReport before = *s.run_report;
    apply_report(s, report(9, "Trial"));
    EXPECT_EQ(*s.run_report, before) << "a repeated id changes nothing";
    EXPECT_EQ(s.report_merge_count, 3);
    apply_report(s, report(0, "Trial"));
    EXPECT_EQ(s.report_merge_count, 3) << "id 0 is dropped";
}

TEST(ContentSync, ReportsThatReplaceInsteadOfMerging) {
    struct Case {
        const char* name;
        RunReport stored;
        RunReport next;
    };
    const Case cases[] = {
        {"estate never merges", report(1, "estate"), report(2, "estate")},
        {"ESTATE in capitals", report(1, "ESTATE"), report(2, "Estate")},
        {"other kind", report(1, "trial"), report(2, "bastion")},
        {"new one without merge flag", report(1, "trial"), report(2, "trial", false)},
        {"stored one without merge flag", report(1, "trial", false), report(2, "trial")},
        {"new report_u32_a set", report(1, "trial"), report(2, "trial", true, 4)},
        {"stored report_u32_a set", report(1, "trial", true, 4), report(2, "trial")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ContentState s;
        apply_report(s, c.stored);
        apply_report(s, c.next);
        ASSERT_TRUE(s.run_report);
        EXPECT_EQ(*s.run_report, c.next);
        EXPECT_EQ(s.report_merge_count, 1);
    }
}

TEST(ContentSync, MergedTotalsAndRowsSaturate) {
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    constexpr uint32_t kU32Max = std::numeric_limits<uint32_t>::max();
    RewardRow stone;
    stone.name = "Stone";
    stone.count = kU32Max - 1;
    RewardRow bless;
    bless.name = "Jewel of Bless";
    bless.count = 2;

    ContentState s;
    RunReport first = report(1, "rift");
    first.total_0 = kMax - 1;
    first.total_1 = kMin + 1;
    first.total_u32 = kU32Max - 2;
    first.reward_rows = {stone, bless};
    apply_report(s, first);

    RunReport second = report(2, "rift");
    second.total_0 = 5;
    second.total_1 = -5;
    second.total_u32 = 10;
    RewardRow zero_count = bless;
    zero_count.count = 0;  // counts as 1
    RewardRow stone_more = stone;
    stone_more.count = 9;
    RewardRow other_byte = bless;
    other_byte.row_byte = 1;
    second.reward_rows = {zero_count, stone_more, other_byte};
    apply_report(s, second);

    ASSERT_TRUE(s.run_report);
    EXPECT_EQ(s.run_report->total_0, kMax);
    EXPECT_EQ(s.run_report->total_1, kMin);
    EXPECT_EQ(s.run_report->total_u32, kU32Max);
    ASSERT_EQ(s.run_report->reward_rows.size(), 3u);
    EXPECT_EQ(s.run_report->reward_rows[0].count, kU32Max);
    EXPECT_EQ(s.run_report->reward_rows[1].count, 3u);
    EXPECT_EQ(s.run_report->reward_rows[2].row_byte, 1) << "a row differing in its byte is appended";

    s.report_merge_count = 65535;
    apply_report(s, report(3, "rift"));
    EXPECT_EQ(s.report_merge_count, 65535);
}

TEST(ContentSync, MergedRewardRowsStopAt256Kinds) {
    auto rows = [](int from, int to, uint8_t byte = 0) {
        std::vector<RewardRow> out;
        for (int i = from; i < to; ++i) {
            RewardRow r;
            r.name = "Reward " + std::to_string(i);
            r.row_byte = byte;
            r.count = 1;
            out.push_back(r);
        }
        return out;
    };
    ContentState s;
    RunReport first = report(1, "rift");
    first.reward_rows = rows(0, 200);
    apply_report(s, first);
    RunReport second = report(2, "rift");
    second.reward_rows = rows(150, 400);  // 50 known kinds, then 200 new ones
    apply_report(s, second);
    RunReport third = report(3, "rift");
    third.reward_rows = rows(0, 1, 7);  // same name, other byte: a new kind, past the cap
    const std::vector<RewardRow> known = rows(255, 256);
    third.reward_rows.push_back(known[0]);  // the last kind that fitted still counts
    apply_report(s, third);

    ASSERT_TRUE(s.run_report);
    const std::vector<RewardRow>& kept = s.run_report->reward_rows;
    ASSERT_EQ(kept.size(), 256u);
    EXPECT_EQ(kept[149].count, 1u);
    EXPECT_EQ(kept[150].count, 2u);
    EXPECT_EQ(kept[199].count, 2u);
    EXPECT_EQ(kept[200].name, "Reward 200");
    EXPECT_EQ(kept[255].name, "Reward 255");
    EXPECT_EQ(kept[255].count, 2u);
    for (const RewardRow& r : kept) EXPECT_EQ(r.row_byte, 0) << r.name;
}

}  // namespace
}  // namespace zo
