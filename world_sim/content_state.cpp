#include "world_sim/content_state.h"

#include <algorithm>
#include <cmath>

#include "platform/numeric.h"

namespace zo {
namespace {

constexpr glm::vec2 kBuildingSpots[kEstateBuildingCount] = {
    {128.0f, 140.5f}, {115.5f, 136.0f}, {140.5f, 136.0f}, {114.5f, 125.0f},
    {118.5f, 115.5f}, {137.5f, 115.5f}, {140.5f, 125.0f}, {128.0f, 114.0f},
};
constexpr glm::vec2 kUnassignedSpot{121.0f, 118.5f};
constexpr glm::vec2 kEvenWorkSite{138.2f, 111.0f};
constexpr glm::vec2 kOddWorkSite{128.0f, 139.0f};
constexpr float kHotspotRadiusSq = 27.04f;  // 5.2 tiles

// The worker's home circles its building: 2.1 tiles around, flattened and set back 2.6 tiles.
constexpr float kHomeRadius = 2.1f;
constexpr float kHomeAngleStep = 1.9f;
constexpr float kHomeSetBack = 2.6f;
constexpr float kHomeFlatten = 0.4f;

// A walk cycle takes about 14.7 s: home, out to the work site, work, back home.
constexpr float kWalkCycleRate = 0.068f;
constexpr float kLeaveHome = 0.14f;
constexpr float kReachSite = 0.5f;
constexpr float kLeaveSite = 0.64f;
constexpr float kWalkSpan = 0.36f;
constexpr float kMinStepSq = 0.0001f;

// Lowers a countdown by n seconds; true when it ran out in this step (it held 1 to n).
bool count_down(uint32_t& seconds, uint32_t n) {
    const bool expires = seconds >= 1 && seconds <= n;
    seconds = seconds > n ? seconds - n : 0;
    return expires;
}

void take_whole_seconds(ContentState& content, uint32_t n) {
    count_down(content.content_counters.reset_seconds, n);
    EstateState& estate = content.estate;
    count_down(estate.timer_seconds, n);
    bool due = count_down(estate.refresh_seconds, n);
    for (EstateBuilding& b : estate.buildings) due = count_down(b.countdown_seconds, n) || due;
    for (EstateWorker& w : estate.workers) due = count_down(w.countdown_seconds, n) || due;
    for (EstateExpedition& e : estate.expeditions) due = count_down(e.countdown_seconds, n) || due;
    for (uint32_t* elixir : {&estate.elixir_seconds_0, &estate.elixir_seconds_1, &estate.elixir_seconds_2,
                             &estate.elixir_seconds_3, &estate.elixir_seconds_4, &estate.elixir_seconds_5,
                             &estate.elixir_seconds_6}) {
        count_down(*elixir, n);
    }
    if (due) content.sync_due = 1;
}

void walk_worker(WorkerWalker& walker, size_t index, float dt, const OxMap& map) {
    const float p = walker.phase + kWalkCycleRate * dt;
    walker.phase = p - std::floor(p);
    const glm::vec2 home = estate_worker_home(index, walker.building_index);
    const glm::vec2 site = estate_work_site(index);
    glm::vec2 target = home;
    bool moving = false;
    if (walker.phase < kLeaveHome) {
        target = home;
    } else if (walker.phase < kReachSite) {
        target = home + (site - home) * ((walker.phase - kLeaveHome) / kWalkSpan);
        moving = true;
    } else if (walker.phase < kLeaveSite) {
        target = site;
    } else {
        target = site + (home - site) * ((walker.phase - kLeaveSite) / kWalkSpan);
        moving = true;
    }
    const float dx = target.x - walker.x;
    const float dy = target.y - walker.y;
    if (dx * dx + dy * dy > kMinStepSq) walker.yaw = std::atan2(dx, dy);
    walker.x = target.x;
    walker.y = target.y;
    walker.height = ox_map_height_at(map, target.x, target.y);
    walker.moving = moving ? 1 : 0;
}

}  // namespace

bool is_trial_map(int32_t map_id) { return map_id == 9 || map_id == 11 || map_id == 24; }

bool is_bastion_map(int32_t map_id) { return map_id == kBastionMapId || (map_id >= 192 && map_id <= 200); }

bool is_content_map(int32_t map_id) {
    return is_trial_map(map_id) || map_id == kRiftMapId || map_id == kEstateMapId || is_bastion_map(map_id);
}

glm::vec2 estate_building_spot(uint8_t building_index) {
    return building_index < kEstateBuildingCount ? kBuildingSpots[building_index] : kUnassignedSpot;
}

glm::vec2 estate_worker_home(size_t index, uint8_t building_index) {
    const float a = kHomeAngleStep * static_cast<float>(index);
    if (building_index >= kEstateBuildingCount) {
        return {kUnassignedSpot.x + kHomeRadius * std::cos(a), kUnassignedSpot.y + kHomeRadius * std::sin(a)};
    }
    const glm::vec2 spot = kBuildingSpots[building_index];
    return {spot.x + kHomeRadius * std::cos(a), spot.y - kHomeSetBack + kHomeFlatten * kHomeRadius * std::sin(a)};
}

glm::vec2 estate_work_site(size_t index) { return index % 2 == 0 ? kEvenWorkSite : kOddWorkSite; }

void ws_content_tick(ContentState& content, float dt, int32_t map_id, const OxMap& map) {
    auto& beams = content.beam_effects;
    for (BeamEffect& beam : beams) beam.age += dt;
    std::erase_if(beams, [](const BeamEffect& beam) { return beam.age >= beam.lifetime; });

    for (float& flash : content.lane_flash) flash = std::max(flash - dt, 0.0f);

    content.second_accumulator += dt;
    if (content.second_accumulator >= 1.0f) {
        const uint32_t n = saturating_cast<uint32_t>(std::floor(content.second_accumulator));
        content.second_accumulator -= static_cast<float>(n);
        take_whole_seconds(content, n);
    }

    if (map_id == kEstateMapId) {
        for (size_t i = 0; i < content.worker_walkers.size(); ++i) walk_worker(content.worker_walkers[i], i, dt, map);
    }
}

void ws_content_clear_on_map_change(ContentState& content, int32_t old_map_id, int32_t new_map_id) {
    if (old_map_id == new_map_id) return;
    const auto clear_selection = [&] {
        content.selected_tower_slot.reset();
        content.hovered_tower_slot.reset();
        content.selected_building.reset();
        content.hovered_building.reset();
    };
    if (new_map_id == kRiftMapId) {
        content.trial_run = {};
        content.bastion = {};
        clear_selection();
        content.beam_effects.clear();
        content.on_estate_map = 0;
    } else if (new_map_id == kEstateMapId) {
        content.trial_run = {};
        content.bastion = {};
        content.rift_run = {};
        content.selected_tower_slot.reset();
        content.hovered_tower_slot.reset();
        content.beam_effects.clear();
        content.on_estate_map = 1;
    } else if (is_bastion_map(new_map_id)) {
        content.trial_run = {};
        content.rift_run = {};
        content.selected_building.reset();
        content.hovered_building.reset();
        content.on_estate_map = 0;
    } else if (is_trial_map(new_map_id) || is_content_map(old_map_id)) {
        // Leaving content for an ordinary map also ends the trial.
        if (!is_trial_map(new_map_id)) content.trial_run = {};
        content.bastion = {};
        content.rift_run = {};
        clear_selection();
        content.beam_effects.clear();
        content.on_estate_map = 0;
    } else {
        content.on_estate_map = 0;
    }
}

void ws_content_state_reset(ContentState& content) { content = ContentState{}; }

std::optional<uint8_t> ws_estate_hotspot_at(int32_t map_id, glm::vec2 point) {
    if (map_id != kEstateMapId) return std::nullopt;
    std::optional<uint8_t> best;
    float best_d2 = 0.0f;
    for (size_t i = 0; i < kEstateBuildingCount; ++i) {
        const float dx = kBuildingSpots[i].x - point.x;
        const float dy = kBuildingSpots[i].y - point.y;
        const float d2 = dx * dx + dy * dy;
        if (!(d2 <= kHotspotRadiusSq)) continue;
        if (!best || d2 < best_d2) {
            best = static_cast<uint8_t>(i);
            best_d2 = d2;
        }
    }
    return best;
}

}  // namespace zo
