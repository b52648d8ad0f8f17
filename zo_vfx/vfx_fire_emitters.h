// Skill fire emitters: closed-form flames, sparks and ash appended to the frame's fire list.
// Each call tests the list length and its intensity once on entry and otherwise appends nothing;
// particles whose life envelope is below their floor are skipped without leaving a gap.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <glm/vec3.hpp>

#include "zo_vfx/vfx_records.h"
#include "zo_vfx/vfx_world_fire.h"

namespace zo {

struct OxMap;

// The entry tests keep every emitter but two at or below the fire list's cap (kFireListCap).

void push_fire_tongue_ring(std::vector<WorldFireIn>& fire, const glm::vec3& centre, float radius, float height,
                           uint64_t count, float time, float seed, float intensity);
void push_fire_breath(std::vector<WorldFireIn>& fire, const glm::vec3& mouth, const glm::vec3& target,
                      float target_ground, const glm::vec3& camera, float time, float strength, float seed,
                      float scale);
void push_fire_trail(std::vector<WorldFireIn>& fire, const glm::vec3& position, const glm::vec3& direction,
                     float width, float length, float time, float seed, float intensity);
void push_fire_meteor_tail(std::vector<WorldFireIn>& fire, const glm::vec3& head, const glm::vec3& falling,
                           float width, float tail_length, float time, float seed, float intensity);
void push_fire_small_flame(std::vector<WorldFireIn>& fire, const glm::vec3& position, float size, float time,
                           uint64_t seed, float intensity);
void push_fire_ground_ring(std::vector<WorldFireIn>& fire, const OxMap& map, const glm::vec3& centre, float radius,
                           float time, float intensity, uint64_t count);
void push_fire_along_path(std::vector<WorldFireIn>& fire, std::span<const glm::vec3> points, float time,
                          float intensity, float seed);
void push_fire_ball_core(std::vector<WorldFireIn>& fire, const glm::vec3& centre, const glm::vec3& motion,
                         float radius, float time, float seed, float intensity);
void push_fire_cluster(std::vector<WorldFireIn>& fire, const glm::vec3& centre, float base_height,
                       std::span<const glm::vec3> points, float time, float size, float strength);
void push_fire_inferno_ring(std::vector<WorldFireIn>& fire, const glm::vec3& centre, float radius, float height,
                            float time, float seed, float intensity);

}  // namespace zo
