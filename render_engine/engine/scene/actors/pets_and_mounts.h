// The one companion a character has out (a floating pet, the Vivo Dozev or a mount) with its pose,
// glow, lights and effects; the game master's spinning mark; and the height a rider sits at.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "world_sim/companions.h"
#include "zo_vfx/equipment/companion_effects.h"

namespace zo {

struct EngineState;
struct OxMap;

inline constexpr std::string_view kGmMarkMeshPath = "vfx/gm_mark/GmMark.oxmesh";
inline constexpr std::string_view kGmMarkCoinMeshPath = "vfx/gm_mark/GmMarkCoin.oxmesh";

enum class CompanionKind : uint8_t { Floating, Raven, Mount };

struct CompanionLook {
    std::string_view mesh;
    glm::vec3 glow{1.0f};
    float base = 1.0f;  // target size of a floating pet, scale factor of a mount
    CompanionKind kind = CompanionKind::Floating;
};

// The table row of a companion item; none outside 1801..1809. Rediro colour bits: 4 gold, then
// 1 black, then 2 blue, else red.
std::optional<CompanionLook> companion_look(int32_t item, uint8_t variant_flags);

// Where and how a companion stands this frame: all but the mesh upload and the push.
struct CompanionPlacement {
    glm::vec3 position{0.0f};  // the result point
    glm::vec3 translation{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float scale = 1.0f;
    std::string_view clip;
    float clip_time = 0.0f;
    bool loops = true;
    bool ridden = false;
    bool perched = false;  // the raven on its owner's shoulder: a mount pose of its own rig
    std::optional<float> rearing;  // the Diru Vodev's Earthshake progress
};

// What the companion draw takes besides the engine.
struct CompanionDrawInput {
    uint64_t key = 0;
    int32_t item = 0;
    uint8_t variant_flags = 0;
    glm::vec3 owner_position{0.0f};
    std::optional<glm::vec3> overhead_anchor;
    std::optional<glm::vec3> fixed_position;
    float owner_yaw = 0.0f;
    float owner_scale = 1.0f;
    bool safe_zone = false;
    uint8_t owner_state = 0;
    std::string_view owner_clip;
    float owner_clip_time = 0.0f;
    CompanionSlot pet_state;
    float time = 0.0f;
};

// The Earthshake rear: lift and pitch (radians) at progress p in 0..1.
struct MountRear {
    float lift = 0.0f;
    float pitch = 0.0f;
};
MountRear mount_rearing(float progress);

// Pure placement from the mesh's box and the map (for a led mount's ground height); `earthshake`
// is the progress of a live Earthshake near the owner, if any.
CompanionPlacement companion_placement(const CompanionDrawInput& in, const CompanionLook& look, glm::vec3 box_min,
                                       glm::vec3 box_max, const OxMap& map, std::optional<float> earthshake);

// The Diru Vodev's twelve hoof points (upper, middle, hoof of each leg): a leg whose three bones
// the pose holds takes them through the world matrix; the others stand under the body at
// `position`, turned by `rotation` and sized by `scale`.
DarkHorseHoofPoints dark_horse_hoof_points(const glm::mat4& world, glm::vec3 position, glm::quat rotation, float scale,
                                           std::span<const glm::mat4> pose);

// Draws the companion; the result is its world position, none when nothing was drawn.
std::optional<glm::vec3> scene_draw_pets_and_mounts(EngineState& engine, const CompanionDrawInput& in);

// The emblem above a game master, spinning in its own phase.
void scene_draw_gm_mark(EngineState& engine, uint64_t instance_key, glm::vec3 anchor, float time, float phase);

// The extra height a rider sits at on the mount (before the rider's class scale).
float mount_seat_height(int32_t mount_item, std::string_view clip);

}  // namespace zo
