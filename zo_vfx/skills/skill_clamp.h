// The skill code's clamp, shared by the effect contract and the engine's skill pass.
#pragma once

namespace zo {

// clamp(x, lo, hi) where a NaN x takes lo, so hostile clocks and radii stay finite.
inline float skill_clamp(float x, float lo, float hi) { return x > lo ? (x < hi ? x : hi) : lo; }

}  // namespace zo
