// Small shapes the dark knight's emitters share.
#pragma once

#include <cmath>

#include <glm/geometric.hpp>

#include "zo_vfx/skills/skill_fx_contract.h"

namespace zo {

inline constexpr float kKnightPi = 3.14159265358979f;

// Axes of a quad at `at` that faces `eye`: across = the horizontal normal of the view ray ((1, 0, 0)
// when the eye is straight above or on the point), up = across x view ((0, 1, 0) when zero).
inline EyeAxes knight_eye_basis(const glm::vec3& eye, const glm::vec3& at) {
    const glm::vec3 e = eye - at;
    EyeAxes axes;
    axes.a = normalize_or(glm::vec3(-e.z, 0.0f, e.x), glm::vec3(1.0f, 0.0f, 0.0f));
    axes.b = normalize_or(glm::cross(axes.a, normalize_or_zero(e)), glm::vec3(0.0f, 1.0f, 0.0f));
    return axes;
}

// Up leaned by `tilt` towards the horizontal direction of `angle`.
inline glm::vec3 knight_leaned_up(float angle, float tilt) {
    return normalize_or_zero(glm::vec3(std::sin(tilt) * std::sin(angle), std::cos(tilt), std::sin(tilt) * std::cos(angle)));
}

}  // namespace zo
