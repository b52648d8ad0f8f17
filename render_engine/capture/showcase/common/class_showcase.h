// What the class showcases share: their start (folders, lighting, targets, the one world tick),
// the hero's frame on the ground (forward and side vectors of its facing) and the world clock.
#pragma once

#include <filesystem>
#include <span>
#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/result.h"

namespace zo {

struct EngineState;
struct WorldState;

inline constexpr float kClassShowcaseTick = 0.05f;
inline constexpr float kClassShowcaseFrameRate = 240.0f;

// The ground frame of a facing: forward (sin f, cos f) and side (-cos f, sin f), both as (x, z).
struct ShowcaseFrame {
    glm::vec2 forward{};
    glm::vec2 side{};
};
ShowcaseFrame showcase_frame(float facing);

// The (x, z) offset of a F + b L.
glm::vec2 showcase_offset(const ShowcaseFrame& frame, float a, float b);

// `origin` moved by a F + b L on the ground plane, keeping its height.
glm::vec3 showcase_point(const ShowcaseFrame& frame, glm::vec3 origin, float a, float b);

// The per-coordinate blend (1 - w) a + w b.
glm::vec3 showcase_blend(glm::vec3 a, glm::vec3 b, float w);

// Both world-clock values.
void set_world_clocks(WorldState& world, float seconds);

// The output folder and each subfolder with their parents, before anything else: a failure is
// returned with no GPU object made. Then the world-ready and NPC aura preview flags cleared, the
// showcase lighting set, 1920 x 1080 targets when the surface differs, and one 0.05 s world tick
// without the camera.
Status start_class_showcase(EngineState& engine, const std::filesystem::path& out_dir,
                            std::span<const std::string_view> subfolders);

}  // namespace zo
