#include "render_engine/engine/scene/held_items.h"

#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>

#include "platform/ascii.h"
#include "platform/utf8.h"

namespace zo {
namespace {

struct MountRow {
    glm::vec3 offset;
    glm::vec3 angles;
};

// Case-folded, without a lower-cased copy: the draws call this every frame.
bool contains(std::string_view path, std::string_view lower_word) { return ascii_icontains(path, lower_word); }

glm::mat4 mount_rot_x(float a) {
    glm::mat4 m(1.0f);
    m[1] = {0.0f, std::cos(a), std::sin(a), 0.0f};
    m[2] = {0.0f, -std::sin(a), std::cos(a), 0.0f};
    return m;
}
glm::mat4 mount_rot_y(float a) {
    glm::mat4 m(1.0f);
    m[0] = {std::cos(a), 0.0f, -std::sin(a), 0.0f};
    m[2] = {std::sin(a), 0.0f, std::cos(a), 0.0f};
    return m;
}
glm::mat4 mount_rot_z(float a) {
    glm::mat4 m(1.0f);
    m[0] = {std::cos(a), std::sin(a), 0.0f, 0.0f};
    m[1] = {-std::sin(a), std::cos(a), 0.0f, 0.0f};
    return m;
}

glm::vec3 swap_yz(glm::vec3 v) { return {v.x, v.z, v.y}; }

}  // namespace

glm::mat4 transform_from_euler_deg(glm::vec3 offset_cm, glm::vec3 angles_deg) {
    constexpr float kRad = std::numbers::pi_v<float> / 180.0f;
    const glm::mat4 r =
        mount_rot_z(angles_deg.z * kRad) * mount_rot_y(angles_deg.y * kRad) * mount_rot_x(angles_deg.x * kRad);
    glm::mat4 out(1.0f);
    // S·R·S with S swapping the second and third axes: column j of the result is S applied to
    // column S(j) of R.
    const int from[3] = {0, 2, 1};
    for (int j = 0; j < 3; ++j) {
        const glm::vec3 col = swap_yz(glm::vec3(r[from[j]]));
        const float len = glm::length(col);
        out[j] = glm::vec4(len > 0.0f && std::isfinite(len) ? col / len : glm::vec3(0.0f), 0.0f);
    }
    out[3] = {0.01f * offset_cm.x, 0.01f * offset_cm.z, 0.01f * offset_cm.y, 1.0f};
    return out;
}

glm::mat4 hand_mount_transform(std::string_view item_mesh_path, bool left_hand) {
    const std::string_view p = item_mesh_path;
    MountRow row;
    bool turn = false;
    if (contains(p, "shields/") && contains(p, "crossshield")) {
        row = {{-20, 9, -20}, {30, 0, 90}};
    } else if (contains(p, "shields/") && (contains(p, "legendaryshield") || contains(p, "grandsoulshield"))) {
        row = {{-26, 9.5f, -22}, {50, 0, 90}};
    } else if (contains(p, "shields/") && contains(p, "elementalshield")) {
        row = {{-15, 9, -22}, {30, 0, 90}};
    } else if (contains(p, "shields/")) {
        row = {{-10, 9.5f, -4}, {70, 0, 90}};
    } else if (contains(p, "crossbows/")) {
        row = {{-4, 13.5f, 28}, {0, 0, 22}};
    } else if (contains(p, "bows/")) {
        row = {{-6, 12, 8}, {66, 0, 90}};
    } else if (!left_hand) {
        row = {{-21, 9.5f, 38}, {66, 0, 90}};
    } else {
        row = {{21, 13.5f, 38}, {114, 0, 90}};
        turn = true;
    }
    glm::mat4 m = transform_from_euler_deg(row.offset, row.angles);
    if (turn) {
        // Half a turn about the item's own z axis, exact rather than through sin(pi).
        glm::mat4 half(1.0f);
        half[0] = {-1.0f, 0.0f, 0.0f, 0.0f};
        half[1] = {0.0f, -1.0f, 0.0f, 0.0f};
        m = m * half;
    }
    return m;
}

WeaponDefCursor weapon_def_cursor(std::span<const OxWeaponDef> defs, std::string_view item_code) {
    return {defs, trim_unicode_white_space(item_code), 0};
}

namespace {

const OxWeaponDef* next_weapon_def(WeaponDefCursor& c) {
    while (c.next < c.defs.size()) {
        const OxWeaponDef& d = c.defs[c.next++];
        if (ascii_iequals(d.code, c.code)) return &d;
    }
    return nullptr;
}

}  // namespace

const OxWeaponDef* find_weapon_def_main_hand(WeaponDefCursor& cursor) { return next_weapon_def(cursor); }
const OxWeaponDef* find_weapon_def_hero(WeaponDefCursor& cursor) { return next_weapon_def(cursor); }
const OxWeaponDef* find_weapon_def_off_hand(WeaponDefCursor& cursor) { return next_weapon_def(cursor); }

std::optional<ResolvedWeaponDef> clone_or_resolve_weapon_def(std::optional<ResolvedWeaponDef> resolved,
                                                             const OxWeaponDef& def) {
    if (resolved) return resolved;
    if (def.left_hand_mesh) return ResolvedWeaponDef{*def.left_hand_mesh, def};
    return std::nullopt;
}

}  // namespace zo
