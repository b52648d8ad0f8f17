#include "world_sim/entities/bastion_lane.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "world_sim/content_state.h"
#include "world_sim/sim_common.h"

namespace zo {
namespace {

constexpr float kMinSegment = 0.01f;
constexpr float kFreshMonster = 0.65f;  // seconds the server's list may lag behind a spawn
constexpr float kJumpGap = 8.5f;
constexpr float kSmoothReach = 4.0f;
constexpr float kTowerSlowReachSq = 38.44f;  // 6.2 tiles

// A segment's length as the lane counts it; NaN lengths count as the least.
float counted_length(glm::vec2 a, glm::vec2 b) {
    const glm::vec2 d = b - a;
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    return len > kMinSegment ? len : kMinSegment;
}

glm::vec2 point_of(const LanePoint& p) { return glm::vec2(p.x, p.y); }

struct LaneSpot {
    glm::vec2 point{};
    glm::vec2 heading{};  // the holding segment's direction over its counted length
};

LaneSpot lane_point_at(std::span<const LanePoint> lane, float s) {
    float start = 0.0f;
    for (size_t i = 0; i + 1 < lane.size(); ++i) {
        const glm::vec2 a = point_of(lane[i]);
        const glm::vec2 b = point_of(lane[i + 1]);
        const float len = counted_length(a, b);
        if (s <= start + len) {
            const float t = std::clamp((s - start) / len, 0.0f, 1.0f);
            return LaneSpot{a + (b - a) * t, (b - a) / len};
        }
        start += len;
    }
    // Beyond the end: the last point, facing along the last segment.
    const glm::vec2 a = point_of(lane[lane.size() - 2]);
    const glm::vec2 b = point_of(lane.back());
    return LaneSpot{b, (b - a) / counted_length(a, b)};
}

float lane_length(std::span<const LanePoint> lane) {
    float total = 0.0f;
    for (size_t i = 0; i + 1 < lane.size(); ++i) total += counted_length(point_of(lane[i]), point_of(lane[i + 1]));
    return std::max(total, kMinSegment);
}

// The lane distance of the point nearest to p (the first segment wins a tie).
float project_onto_lane(std::span<const LanePoint> lane, glm::vec2 p) {
    float best_d2 = 0.0f;
    float best = 0.0f;
    bool found = false;
    float start = 0.0f;
    for (size_t i = 0; i + 1 < lane.size(); ++i) {
        const glm::vec2 a = point_of(lane[i]);
        const glm::vec2 b = point_of(lane[i + 1]);
        const glm::vec2 ab = b - a;
        const float ab2 = ab.x * ab.x + ab.y * ab.y;
        float t = 0.0f;
        if (ab2 > 0.000001f) {
            const glm::vec2 ap = p - a;
            t = std::clamp((ap.x * ab.x + ap.y * ab.y) / ab2, 0.0f, 1.0f);
        }
        const glm::vec2 q = a + ab * t - p;
        const float d2 = q.x * q.x + q.y * q.y;
        const float len = counted_length(a, b);
        if (!found || d2 < best_d2) {
            found = true;
            best_d2 = d2;
            best = start + t * len;
        }
        start += len;
    }
    return best;
}

// The server's lane distance of each id, first entry winning.
class ProgressLookup {
public:
    explicit ProgressLookup(std::span<const BastionEntity> list) : list_(list) {
        if (list.size() <= kScanLimit) return;
        sorted_.reserve(list.size());
        for (size_t i = 0; i < list.size(); ++i) sorted_.emplace_back(list[i].entity_id, static_cast<uint32_t>(i));
        std::sort(sorted_.begin(), sorted_.end());  // ties by index: the first entry comes first
    }

    std::optional<float> find(int32_t id) const {
        if (sorted_.empty()) {
            for (const BastionEntity& b : list_) {
                if (b.entity_id == id) return b.value;
            }
            return std::nullopt;
        }
        const auto it = std::lower_bound(sorted_.begin(), sorted_.end(), std::make_pair(id, uint32_t{0}));
        if (it == sorted_.end() || it->first != id) return std::nullopt;
        return list_[it->second].value;
    }

private:
    static constexpr size_t kScanLimit = 32;
    std::span<const BastionEntity> list_;
    std::vector<std::pair<int32_t, uint32_t>> sorted_;
};

// Gone at once: no orbs, no text.
void remove_instantly(WorldEntity& e) { entity_start_dying(e); }

bool near_slowing_tower(const WorldEntity& e, std::span<const TowerPoint> towers) {
    for (const TowerPoint& t : towers) {
        if (t.tower_type != kSlowingTowerType) continue;
        const float dx = t.x - e.position.x;
        const float dz = t.y - e.position.z;
        if (dx * dx + dz * dz <= kTowerSlowReachSq) return true;
    }
    return false;
}

void place_on_lane(WorldEntity& e, glm::vec2 p, const OxMap& map) {
    e.position = glm::vec3(p.x, footprint_height(map, p.x, p.y, e.scale), p.y);
    e.move_from = e.position;
}

}  // namespace

bool is_lane_monster(const WorldEntity& e) {
    return is_bastion_map(e.map_id) && e.is_monster && !e.is_merchant && entity_is_alive(e);
}

void ws_bastion_lane_purge(EntitySim& sim, const BastionState& bastion) {
    const ProgressLookup progress(bastion.live_entities);
    for (WorldEntity& e : sim.entities) {
        if (is_lane_monster(e) && e.age > kFreshMonster && !progress.find(e.id)) remove_instantly(e);
    }
}

void ws_bastion_lane_tick(EntitySim& sim, float dt, const OxMap& map, const BastionState& bastion) {
    const std::span<const LanePoint> lane = bastion.lane_path;
    if (!bastion.active || lane.size() < 2) return;
    const float pace = bastion.speed == 1 ? 1.5f : bastion.speed == 2 ? 2.5f : 1.0f;
    const float length = lane_length(lane);
    const ProgressLookup progress(bastion.live_entities);

    for (WorldEntity& e : sim.entities) {
        if (!is_lane_monster(e)) continue;
        float b = 0.0f;
        if (const std::optional<float> listed = progress.find(e.id)) {
            b = *listed;
        } else if (e.age > kFreshMonster) {
            remove_instantly(e);
            continue;
        } else {
            b = project_onto_lane(lane, glm::vec2(e.move_to.x, e.move_to.z));
        }

        float current = b;
        if (e.lane_active == 1) {
            current = e.lane_progress;
        } else {
            e.lane_active = 1;
            e.lane_progress = b;
        }
        const float gap = std::fabs(b - current);

        const bool slowed = entity_is_slowed(e);
        if (entity_is_immobilised(e)) {
            if (gap > kJumpGap) {
                e.lane_progress = b;
                place_on_lane(e, lane_point_at(lane, std::max(b, 0.0f)).point, map);
            }
            e.move_t = 1.0f;
            e.linger = 0.0f;
            e.state = kEntityIdle;
            continue;
        }

        float base = slowed ? 1.36f : 2.48f;
        if (near_slowing_tower(e, bastion.tower_points)) base = 0.96f;
        if (gap <= kJumpGap) {
            // Catch up when behind the server, hold back when ahead of it.
            const float c = std::clamp((b - current) * 0.45f + 1.0f, 0.38f, 1.85f);
            current += c * std::max(base * pace, 0.25f) * dt;
            b = std::min(std::max(current, 0.0f), length);
        }

        const LaneSpot spot = lane_point_at(lane, std::max(b, 0.0f));
        e.lane_active = 1;
        e.lane_progress = b;
        glm::vec2 p = spot.point;
        const glm::vec2 here(e.position.x, e.position.z);
        const glm::vec2 to_p = p - here;
        if (to_p.x * to_p.x + to_p.y * to_p.y <= kSmoothReach * kSmoothReach) {
            p = here + to_p * std::min(16.0f * dt, 1.0f);
        }
        place_on_lane(e, p, map);
        e.move_t = 1.0f;
        e.linger = 0.3f;
        if (spot.heading.x * spot.heading.x + spot.heading.y * spot.heading.y > 0.00001f) {
            entity_set_facing(e, std::atan2(spot.heading.x, spot.heading.y) + kPi);
        }
        if (e.state_timer <= 0.0f) e.state = kEntityWalking;
        if (pace > 1.01f && !slowed) e.anim_time += (std::sqrt(pace) - 1.0f) * dt * 1.15f;
    }
}

}  // namespace zo
