// The generic support cast: a seal on the ground with rings, spokes and spiral strands, a curtain
// or flame crown, a small tornado, motes, sparks and a decoration chosen by the skill's name, for
// some thirty buff, heal and summon names; every other name takes a look made from the tint.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "ox_formats/ox_map.h"
#include "zo_vfx/vfx_batch.h"
#include "zo_vfx/vfx_records.h"

namespace zo {

enum class SupportDecoration : uint8_t { None, Leaves, LeavesAndCrosses, Feathers, Rocks, TwinRingsG, TwinRingsS, Glints };

struct SupportCastLook {
    glm::vec3 light{0.0f};
    glm::vec3 bed{0.0f};
    glm::vec3 main{0.0f};
    glm::vec3 accent{0.0f};
    float size = 1.96f;
    float style = 9.0f;
    SupportDecoration decoration = SupportDecoration::Glints;
    uint32_t sacred_seal_layer = 0;  // 0: the standard seal
    uint32_t flame_count = 0;        // 0: no flame crown
};

// The look of `name` (compared byte for byte), or the one made from `tint`; the decoration rule
// for "Summon..." names is applied. `Bless` returns its light only (it has its own composition).
SupportCastLook support_cast_look(std::string_view name, const glm::vec3& tint);

// Draws one frame of the cast at `centre` (x and z used) and returns the look's light colour, also
// when nothing is drawn.
glm::vec3 vfx_skill_support_cast(VfxBatch& batch, std::vector<WorldFireIn>& fire, const OxMap& map,
                                 const glm::vec3& centre, const glm::vec3& eye, float time, float progress, float fade,
                                 std::string_view name, const glm::vec3& tint, float radius);

}  // namespace zo
