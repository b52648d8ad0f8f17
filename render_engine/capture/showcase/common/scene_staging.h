// The small routines the capture scripts stage a shot with: place the hero, pick a class, clear the
// transient scene between shots, find a free tile and a target monster, wound a monster, settle the
// hero's cloth and turn two camera angles into a view direction. They write the world as the game's
// own systems would have left it; none renders, ticks the world or prints.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace zo {

struct EngineState;
struct WorldState;

// The hero's height written when no monster qualifies as a target.
inline constexpr float kCaptureNoTargetHeight = 1.65f;
// The warm-up's fixed step and the rig it poses the hero with.
inline constexpr float kWarmUpStep = 0.032f;
inline constexpr std::string_view kWarmUpRigPath = "characters/HumanoidMaster.oxrig";
inline constexpr int32_t kNearestOpenTileRadius = 12;

struct CaptureTarget {
    uint32_t id = 0;         // 0: no monster qualified
    glm::vec3 position{};    // x, height, y
};

// Non-finite coordinates from maps, entities or the wire: NaN counts as 0 and infinities as the
// largest finite value, so that distances never turn NaN and integer conversions stay defined.
float capture_finite(float v);

// Stands the hero at (x, ground height, y) facing `facing` radians, with no walk destination and no
// attack target. Nothing else of the hero changes.
void place_hero_at_tile(WorldState& world, float x, float y, float facing);

// The nearest live fighting monster (class number 2 and above) not on a safe-zone tile; equal
// distances keep the earlier entity. None: id 0 at (x, 1.65, y).
CaptureTarget find_capture_target_monster(const WorldState& world, float x, float y);

// The reset between shots: effects, buffs, cooldowns, timers, drips, hover and the skill picker
// cleared; armour and weapon shown; the hero idle. Entities, camera, time of day, windows, logs,
// class and gear are left as they are.
void reset_capture_scene(EngineState& engine);

// Tier, level 400 and mana 2400 / 2400, then the class whose code matches under ASCII case folding
// (with its default gear); without one the skills are only refreshed. Life is not touched.
void set_showcase_class(WorldState& world, std::string_view code, uint8_t tier);

// (x, y) itself when its tile is open (the tile and its eight neighbours inside the grid and not
// blocked), else the centre of the first open tile on the square rings of radius 1 to 12 (rows
// top to bottom, each left to right), else (x, y).
glm::vec2 nearest_open_tile(std::span<const uint8_t> attributes, float x, float y);

// Steps the hero's wing or cape cloth `steps` times at 0.032 s with the pose at each step, so that
// the first captured frame shows it settled. Without wings switched on nothing changes.
void warm_up_hero_pose(EngineState& engine, uint32_t steps);

// Hits the live monster `id` for `percent` of its maximum life, at least 12, never killing it
// unless it has 1 life left.
void damage_monster_percent(WorldState& world, int32_t id, int32_t percent);

// The unit view direction (x, height, y) of a pitch (degrees, positive looks down) and a yaw
// (degrees; 0 looks along +y of the ground plane, 90 along +x).
glm::vec3 look_dir_from_yaw_pitch_deg(float pitch, float yaw);

}  // namespace zo
