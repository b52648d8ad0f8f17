// The actors pass: every living thing of the world placed in the frame, once per frame. It builds
// the view frustum, poses and draws the local hero with its anchors, runs the monster and player
// passes, the hero's companions, game-master mark and bubbles, the timed world effects and their
// lights, the hero's summon and the ground loot.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "render_engine/engine/scene/actors/equipment_draw.h"

namespace zo {

struct EngineState;
struct CameraState;
struct HeroState;
struct PlayerRecord;

using FrustumPlanes = std::array<glm::vec4, 6>;

inline constexpr uint64_t kHeroPetKey = 0x200000E0;
inline constexpr uint64_t kHeroHorseKey = 0x200000E2;
inline constexpr uint64_t kHeroRavenKey = 0x200000E4;
inline constexpr uint64_t kHeroGmMarkKey = 0x200000E8;
inline constexpr uint64_t kHeroSummonKeyBits = 0x200000F0;
inline constexpr glm::vec3 kHiddenHeroSpot{250.0f, -60.0f, 5.0f};
inline constexpr size_t kHeroIdentityBones = 60;
// The timed world effects light the scene while the extra-lights list holds at most this many.
inline constexpr size_t kTimedFxLightRoom = 45;

// Left, right, bottom, top, near, far; each divided by its normal's length (at least 1e-6). A
// point p is inside a plane when normal . p + w >= 0.
FrustumPlanes actors_frustum_planes(const CameraState& camera);
bool frustum_point_inside(const FrustumPlanes& planes, glm::vec3 p, float slack);

// The three lifts that raise the hero model, and the mount it sits on.
struct HeroLifts {
    float nova = 0.0f;
    float seat = 0.0f;
    float wing = 0.0f;
    int32_t mount = 0;  // 0: not riding
    bool wings_shown = false;
    bool low_hover = false;
    float total() const { return nova + seat + wing; }
};
HeroLifts hero_lifts(const HeroState& hero, const PlayerRecord& record, bool safe_zone, std::string_view clip,
                     float model_scale, float clock);

// The point on the hero's shoulders the Vivo Dozev perches on: from bones 36 and 37, or bone 35
// alone with 36 or 37 bones; none for a shorter pose.
std::optional<glm::vec3> hero_perch_point(const glm::mat4& model, std::span<const glm::mat4> pose, float scale,
                                          float yaw);

// A posed model that hands out its bones' world positions.
struct BonePositionSource {
    std::span<const glm::mat4> pose;
    glm::mat4 model{1.0f};
};
std::optional<glm::vec3> bone_world_position(const BonePositionSource& source, size_t index);

// The pass. `hero_light` receives the hero's equipment light, if any; the scene build adds it to
// the frame's lights as a magic light.
void scene_draw_actors(EquipmentOutLight& hero_light, EngineState& engine);

}  // namespace zo
