// Wing and cape auras: veils, jewels, arcs and ribbons on the wing bones, a particle stream kept in
// the wearer's pool, and the tint and light the aura gives its wearer.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "zo_vfx/vfx_records.h"
#include "zo_vfx/vfx_state.h"

namespace zo {

struct WingAuraResult {
    glm::vec3 tint{1.0f};
    uint32_t has_light = 0;
    glm::vec3 light_pos{0.0f};
    float light_radius = 0.0f;  // negative: a soft-edged effect light
    glm::vec3 light_color{0.0f};
    float light_intensity = 0.0f;
};

// The fourteen named auras; anything else gets the default back aura.
enum class WingAuraKind : uint8_t {
    Default, Storm, Ruin, Soul, Darkness, Illusion, Elf, Spirits, Eternal, Heaven, Dragon, Satan, Dimension,
    Despair, Curse,
};

// The instance lists' drawn limits; emitters skip what would not fit.
inline constexpr size_t kWingAdditiveLimit = 8192;
inline constexpr size_t kWingAlphaLimit = 2048;

// A short list of spark points, kept on the stack so a wing draw allocates nothing.
struct WingPointList {
    std::array<glm::vec3, 16> points{};
    size_t count = 0;
    void push(glm::vec3 p) {
        if (count < points.size()) points[count++] = p;
    }
    std::span<const glm::vec3> view() const { return {points.data(), count}; }
};

// The effect name: `effect_kind`, or `code` when the kind is "None" or empty.
std::string_view wing_effect_name(std::string_view effect_kind, std::string_view code);
// The aura a name selects (whole, case-sensitive).
WingAuraKind wing_aura_kind(std::string_view name);

// True when `code` is "crimsonassassincape" in any ASCII letter case.
bool is_crimson_assassin_cape(std::string_view code);

// The wing points of `bones` that exist, in order, or two points beside the wearer when none does.
WingPointList wing_bone_points(const glm::mat4& wing_matrix, std::span<const glm::mat4> palette,
                               std::span<const uint32_t> bones, glm::vec3 owner_pos);

void push_wing_veil_glows(std::vector<VfxInstance>& additive_list, const glm::mat4& wing_matrix,
                          std::span<const glm::mat4> palette, std::span<const uint32_t> bones, float size,
                          glm::vec4 rgba, float time, float shape);

void wing_particles_spawn(VfxParticlePool& pool, std::span<const glm::vec3> points, glm::vec3 anchor_velocity, float dt,
                          float rate, float bright_chance, std::span<const glm::vec3> colours, float size_min,
                          float size_max, float life_min, float life_max, float accel_y, float wobble);

WingAuraResult vfx_wing_aura(VfxParticlePool& pool, std::string_view effect_kind, std::string_view code,
                             const glm::mat4& wing_matrix, std::span<const glm::mat4> palette, glm::vec3 owner_pos,
                             float owner_yaw, float dt, float time, std::vector<VfxInstance>& alpha_list,
                             std::vector<VfxInstance>& additive_list);

}  // namespace zo
