#include "world_sim/content_sync.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/ascii.h"
#include "world_sim/sim_common.h"

namespace zo {
namespace {

constexpr std::string_view kEstateReportKind = "estate";
constexpr float kMinShotLengthSq = 0.0001f;

void clear_tower_selection(ContentState& content) {
    content.selected_tower_slot.reset();
    content.hovered_tower_slot.reset();
}

// The lane slot a shot starts from: the nearest of the first 16 tower points within 1.25 tiles,
// the earlier point on a tie. Slots above 15 count as 15.
std::optional<size_t> shot_lane_slot(const std::vector<TowerPoint>& points, const TowerShot& shot) {
    std::optional<size_t> slot;
    float best_d2 = 0.0f;
    const size_t considered = std::min(points.size(), kLaneFlashSlots);
    for (size_t i = 0; i < considered; ++i) {
        const float dx = points[i].x - shot.from_x;
        const float dy = points[i].y - shot.from_y;
        const float d2 = dx * dx + dy * dy;
        if (!(d2 <= kTowerMatchRadius * kTowerMatchRadius)) continue;
        if (!slot || d2 < best_d2) {
            slot = std::min<size_t>(points[i].slot, kLaneFlashSlots - 1);
            best_d2 = d2;
        }
    }
    return slot;
}

BeamEffect beam_for_shot(ContentState& content, const std::vector<TowerPoint>& points, const TowerShot& shot,
                         const OxMap& map) {
    const float dx = shot.to_x - shot.from_x;
    const float dy = shot.to_y - shot.from_y;
    if (const auto slot = shot_lane_slot(points, shot)) {
        content.lane_flash[*slot] = kLaneFlashSeconds;
        if (dx * dx + dy * dy > kMinShotLengthSq) content.lane_aim[*slot] = std::atan2(dx, dy);
    }

    BeamEffect beam;
    beam.tower_type = 1;
    beam.tower_rank = 0;
    for (const TowerPoint& p : points) {
        if (p.slot == shot.tower_slot) {
            beam.tower_type = p.tower_type == 0 ? 1 : p.tower_type;
            beam.tower_rank = p.tower_rank;
            break;
        }
    }
    beam.from = {shot.from_x, ox_map_height_at(map, shot.from_x, shot.from_y) + kBeamStartLift, shot.from_y};
    beam.to = {shot.to_x, ox_map_height_at(map, shot.to_x, shot.to_y) + kBeamEndLift, shot.to_y};
    beam.lifetime = beam_lifetime(shot.shot_kind);
    beam.shot_kind = shot.shot_kind;
    return beam;
}

void rebuild_walkers(ContentState& content, const EstateState& estate, const OxMap& map) {
    std::vector<WorkerWalker> walkers;
    walkers.reserve(estate.workers.size());
    for (size_t i = 0; i < estate.workers.size(); ++i) {
        const EstateWorker& worker = estate.workers[i];
        WorkerWalker walker;
        auto old = std::find_if(content.worker_walkers.begin(), content.worker_walkers.end(),
                                [&](const WorkerWalker& w) { return w.worker_id == worker.worker_id; });
        if (old != content.worker_walkers.end()) {
            walker = *old;  // a copy: two rows may share an id
        } else {
            const glm::vec2 home = estate_worker_home(i, worker.building_index);
            walker.worker_id = worker.worker_id;
            walker.x = home.x;
            walker.y = home.y;
            walker.height = ox_map_height_at(map, home.x, home.y);
            walker.yaw = 0.0f;
            walker.phase = kNewWorkerPhaseStep * static_cast<float>(i);
            walker.moving = 1;
        }
        walker.name = worker.name;
        walker.worker_byte_a = worker.level;
        walker.building_index = worker.building_index;
        walkers.push_back(std::move(walker));
    }
    content.worker_walkers = std::move(walkers);
}

// A merged report keeps at most this many distinct reward rows.
constexpr size_t kMaxMergedRewardRows = 256;

struct RewardKey {
    std::string_view name;
    uint8_t row_byte = 0;
    bool row_flag = false;
    bool operator==(const RewardKey&) const = default;
};
struct RewardKeyHash {
    size_t operator()(const RewardKey& k) const {
        return std::hash<std::string_view>{}(k.name) ^ (size_t{k.row_byte} << 1 | size_t{k.row_flag});
    }
};
RewardKey reward_key(const RewardRow& row) { return {row.name, row.row_byte, row.row_flag}; }

bool mergeable(const RunReport& report) { return report.merge_flag && report.report_u32_a == 0; }

void merge_report(ContentState& content, RunReport& stored, RunReport report) {
    const uint16_t count = content.report_merge_count == 0 ? 1 : content.report_merge_count;
    content.report_merge_count = count == std::numeric_limits<uint16_t>::max() ? count : count + 1;
    stored.report_id = report.report_id;
    stored.total_0 = saturating_add(stored.total_0, report.total_0);
    stored.total_1 = saturating_add(stored.total_1, report.total_1);
    stored.total_2 = saturating_add(stored.total_2, report.total_2);
    stored.total_u32 = saturating_add(stored.total_u32, report.total_u32);
    stored.report_flag_1 = stored.report_flag_1 || report.report_flag_1;
    // Rows are found by an index on (name, byte, flag); the first stored row of a key takes the
    // counts. The index points into the stored rows, so they are reserved up to the cap first and
    // never move while it lives.
    std::vector<RewardRow>& rows = stored.reward_rows;
    if (rows.size() < kMaxMergedRewardRows) rows.reserve(kMaxMergedRewardRows);
    std::unordered_map<RewardKey, size_t, RewardKeyHash> index;
    index.reserve(std::min(rows.size() + report.reward_rows.size(), kMaxMergedRewardRows));
    for (size_t i = 0; i < rows.size(); ++i) index.try_emplace(reward_key(rows[i]), i);
    for (RewardRow& row : report.reward_rows) {
        if (const auto same = index.find(reward_key(row)); same != index.end()) {
            RewardRow& kept = rows[same->second];
            kept.count = saturating_add(kept.count, row.count == 0 ? 1u : row.count);
        } else if (rows.size() < kMaxMergedRewardRows) {
            rows.push_back(std::move(row));
            index.emplace(reward_key(rows.back()), rows.size() - 1);
        }
        // Past the cap a new kind of row is dropped: a long run must not grow the report without end.
    }
}

void apply_report(ContentState& content, RunReport report) {
    const uint64_t id = report.report_id;
    // A repeated packet must not count its report twice.
    if (id == 0 || id == content.last_report_id) return;
    content.last_report_id = id;
    if (mergeable(report) && !ascii_iequals(report.kind, kEstateReportKind) && content.run_report &&
        mergeable(*content.run_report) && ascii_iequals(content.run_report->kind, report.kind)) {
        merge_report(content, *content.run_report, std::move(report));
        return;
    }
    content.report_merge_count = 1;
    content.run_report = std::move(report);
}

}  // namespace

float beam_lifetime(uint8_t shot_kind) {
    switch (shot_kind) {
        case 1: return 0.34f;
        case 2: return 0.58f;
        case 3: return 0.66f;
        case 4: return 0.42f;
        default: return 0.54f;
    }
}

void ws_apply_content_sync(ContentState& content, ContentPayload payload, const OxMap& map) {
    if (payload.content_counters) content.content_counters = std::move(*payload.content_counters);

    if (payload.trial_run) {
        if (payload.trial_run->active) {
            content.bastion = {};
            content.rift_run = {};
            clear_tower_selection(content);
            content.on_estate_map = 0;
        }
        content.trial_run = std::move(*payload.trial_run);
    }

    if (payload.content_aux) content.content_aux = std::move(*payload.content_aux);

    if (payload.bastion) {
        BastionState& bastion = *payload.bastion;
        if (bastion.active) {
            content.trial_run = {};
            content.rift_run = {};
            content.on_estate_map = 0;
        }
        for (const TowerShot& shot : bastion.shots) {
            content.beam_effects.push_back(beam_for_shot(content, bastion.tower_points, shot, map));
        }
        if (!bastion.active) clear_tower_selection(content);
        content.bastion = std::move(bastion);
    }

    if (payload.rift_codex) content.rift_codex = std::move(*payload.rift_codex);

    if (payload.rift_run) {
        if (payload.rift_run->active) {
            content.trial_run = {};
            content.bastion = {};
            clear_tower_selection(content);
            content.on_estate_map = 0;
        }
        content.rift_run = std::move(*payload.rift_run);
    }

    if (payload.estate) {
        rebuild_walkers(content, *payload.estate, map);
        content.estate = std::move(*payload.estate);
    }

    if (payload.run_report) apply_report(content, std::move(*payload.run_report));

    if (payload.extra_pair) content.extra_pair = *payload.extra_pair;
}

}  // namespace zo
