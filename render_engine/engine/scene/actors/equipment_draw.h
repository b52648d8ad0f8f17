// The local hero's equipment draw: the class body under the armour slots, the held items and the
// quiver, the wing or cape with its aura, and the gear-shader and item-level effects around the
// body. Drawn in the world for the hero and, at the origin, for the premium shop's 3D preview.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <unordered_map>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "render_engine/pipelines/shader_interface.h"

namespace zo {

struct EngineState;

inline constexpr uint64_t kHeroInstanceKey = 0x20000001;
inline constexpr uint64_t kHeroPreviewInstanceKey = 0x200000F9;
inline constexpr uint64_t kHeroMainHandKey = 0x20000002;
inline constexpr uint64_t kHeroOffHandKey = 0x20000003;
inline constexpr uint64_t kHeroWingKey = 0x20000004;
inline constexpr uint64_t kHeroQuiverKey = 0x20000007;
// The floating book's state keys of the world hero and of the shop preview.
inline constexpr uint64_t kHeroBookKey = 0x20000001;
inline constexpr uint64_t kHeroPreviewBookKey = 0x2000FFFF;

// Where the particle loops of the equipment effects stop.
inline constexpr size_t kEquipmentAlphaLimit = 4094;
inline constexpr size_t kEquipmentAdditiveLimit = 8190;

// An optional light of the equipment draw (tag 0: none): the wing aura's, or a book's.
struct EquipmentOutLight {
    uint32_t tag = 0;
    PointLightGpu light{};
};

// What the equipment draw keeps for a drawn character between frames, by its instance key: the
// world-clock time it was last drawn, and the two lights its floating book cast in that draw (at
// the book, then along its trail), which the scene build adds to the frame's lights.
struct EquipmentState {
    float last_use = 0.0f;
    std::array<EquipmentOutLight, 2> lights{};
};
using EquipmentStates = std::unordered_map<uint64_t, EquipmentState>;
// A state not drawn for this long is dropped.
inline constexpr float kEquipmentStateLife = 1.5f;

// Drops every state whose last use lies kEquipmentStateLife or more from `clock` (either way) or
// is not a number.
void equipment_states_purge(EquipmentStates& states, float clock);

// A colour's effect tint and its lighter companion (see equipment_tint).
struct EquipmentTint {
    glm::vec3 tint{0.0f};
    glm::vec3 light{0.0f};
};

// Grey colours (spread below `grey_threshold`) take a pale tint; others are normalised to their
// brightest component and sharpened. The near-black branch after the grey test only catches
// colours whose spread is at least the threshold, so it never holds for a threshold above 0.05.
EquipmentTint equipment_tint(glm::vec3 colour, float grey_threshold);

// Whether an emote clip is a dance: it begins with "dance" or contains "Dance" (case matters).
bool equipment_clip_is_dance(std::string_view clip);

// Draws the hero. The caller sets the instance key (kHeroInstanceKey or kHeroPreviewInstanceKey),
// resets its sequence and sets the status code first. `bones` is the evaluated shared-skeleton pose.
void scene_draw_equipment(EquipmentOutLight& out_light, EngineState& engine, float time, bool in_safe_zone,
                          glm::vec3 position, const glm::mat4& model, std::span<const glm::mat4> bones, bool preview);

// The premium shop's hero preview at the origin, with the hero's draw anchors kept as they were.
// Nothing while the shop is closed, the world is not ready or the account screens show.
void scene_draw_shop_preview_hero(EngineState& engine, float time);

}  // namespace zo
