// The client's copy of the instanced world content (trial, bastion defence, abyssal rift, the
// stronghold estate, the last run report) with the lists only the client keeps: tower shot beams,
// walking estate workers and lane flash timers.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "net_protocol/wire/content_records.h"
#include "ox_formats/ox_map.h"

namespace zo {

inline constexpr int32_t kRiftMapId = 18;
inline constexpr int32_t kEstateMapId = 90;
inline constexpr int32_t kBastionMapId = 91;
inline constexpr size_t kLaneFlashSlots = 16;
inline constexpr size_t kEstateBuildingCount = 8;

bool is_trial_map(int32_t map_id);    // 9, 11, 24
bool is_bastion_map(int32_t map_id);  // 91, 192..200
bool is_content_map(int32_t map_id);  // the trial, rift, estate and bastion maps

struct BeamEffect {
    glm::vec3 from{};  // x, height, y
    glm::vec3 to{};
    float age = 0.0f;
    float lifetime = 0.0f;
    uint8_t shot_kind = 0;
    uint8_t tower_type = 0;
    uint8_t tower_rank = 0;
};

struct WorkerWalker {
    std::string name;
    uint32_t worker_id = 0;
    float x = 0.0f;
    float height = 0.0f;
    float y = 0.0f;
    float yaw = 0.0f;
    float phase = 0.0f;  // position in the walk cycle, 0 up to 1 after a walk step
    uint8_t moving = 0;
    uint8_t worker_byte_a = 0;  // the worker row's first byte (its level)
    uint8_t building_index = 0;
};

// A collectible crystal of the rift run, at ground point (x, z).
struct RiftCrystal {
    uint32_t id = 0;
    float x = 0.0f;
    float z = 0.0f;
};

struct ContentState {
    TrialRun trial_run;
    ContentAux content_aux;
    BastionState bastion;
    RiftCodex rift_codex;
    RiftRun rift_run;
    EstateState estate;
    std::vector<BeamEffect> beam_effects;
    std::vector<WorkerWalker> worker_walkers;
    std::optional<RunReport> run_report;
    uint64_t last_report_id = 0;
    std::array<float, kLaneFlashSlots> lane_flash{};  // seconds, counting down
    std::array<float, kLaneFlashSlots> lane_aim{};    // yaw, radians
    ContentCounters content_counters;
    float second_accumulator = 0.0f;
    std::optional<uint8_t> selected_tower_slot;
    std::optional<uint8_t> hovered_tower_slot;
    std::optional<uint8_t> selected_building;
    std::optional<uint8_t> hovered_building;
    uint16_t report_merge_count = 0;
    uint8_t sync_due = 0;
    std::optional<std::array<uint8_t, 2>> extra_pair;
    uint8_t on_estate_map = 0;
    // The rift run's crystals; no server record carries them yet (its orbiting swords are the run's
    // own orbit blades).
    std::vector<RiftCrystal> rift_crystals;
};

// The ground spot of an estate building; indices above 7 walk to the spot between the buildings.
glm::vec2 estate_building_spot(uint8_t building_index);
// Where the worker at list position `index` rests when not at work.
glm::vec2 estate_worker_home(size_t index, uint8_t building_index);
// The work site of the worker at list position `index`.
glm::vec2 estate_work_site(size_t index);

// Once per frame: beams age, lane flashes fade, whole seconds come off the countdowns and, on the
// estate map, the workers walk.
void ws_content_tick(ContentState& content, float dt, int32_t map_id, const OxMap& map);
void ws_content_clear_on_map_change(ContentState& content, int32_t old_map_id, int32_t new_map_id);
void ws_content_state_reset(ContentState& content);
// The estate building within 5.2 tiles of the ground point; none off the estate map.
std::optional<uint8_t> ws_estate_hotspot_at(int32_t map_id, glm::vec2 point);

}  // namespace zo
