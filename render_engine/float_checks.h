// Guards for floats from settings, files and the window system before they size or place anything.
#pragma once

#include <cmath>

namespace zo {

inline float finite_or(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

}  // namespace zo
