// The effect batch's timed world effects: short effects between two points that fade in, hold and
// fade out over their duration. Their shapes join with their emitters; the list ages and prunes.
#pragma once

#include <cstddef>
#include <vector>

#include <glm/vec3.hpp>

namespace zo {

struct TimedWorldFx {
    glm::vec3 point_a{0.0f};
    glm::vec3 point_b{0.0f};
    float age = 0.0f;       // seconds
    float duration = 0.0f;  // seconds
    float strength = 1.0f;
};

inline constexpr size_t kTimedWorldFxReserve = 64;

// Ages every entry by the frame time (clamped to 0..0.1 s) and drops the ones that ran out, in
// place and in order.
void vfx_timed_fx_tick(std::vector<TimedWorldFx>& list, float frame_time);

}  // namespace zo
