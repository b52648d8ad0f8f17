// Grouped EvilSpirit casts (one swarm per caster, kept across frames) and the velocity sets that
// move every skill's vertices by its name.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include <glm/vec3.hpp>

#include "render_engine/engine/scene/skills/skill_pass.h"

namespace zo {

struct EngineState;
struct ActiveSkillFx;

// The arguments of one velocity fill after the two layer marks.
struct SkillVelocitySet {
    glm::vec3 centre{0.0f};
    glm::vec3 base{0.0f};
    float swirl = 0.0f;
    float outward = 0.0f;
};

// The set a cast's `code_name` picks.
SkillVelocitySet skill_velocity_set(std::string_view code_name, const SkillFrameValues& v, float duration);

// The EvilSpirit grouping of one cast, as the dispatch reads it.
struct EvilSpiritCastInfo {
    uint64_t group_size = 1;
    uint64_t spirit_count = 0;
    uint32_t serial = 0;
    bool gladiator = false;
};

// Before the pass's loop: matches this frame's EvilSpirit casts to the kept instances and groups them.
void skill_evil_spirits_prepare(EngineState& engine, std::span<const ActiveSkillFx> effects);
// The grouping of the effect at `index` of the list handed to the preparation.
EvilSpiritCastInfo skill_evil_spirit_cast_info(const EngineState& engine, size_t index);
// After the loop: the swarms, strikes, fog, pockets and lights of the groups.
void skill_evil_spirits_draw_groups(EngineState& engine, SceneFrameLights& lights);

}  // namespace zo
