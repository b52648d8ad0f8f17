#include "render_engine/engine/scene/skills/evil_spirits.h"

// Least forms until the grouping and the named velocity sets land: every cast takes the default
// set, every EvilSpirit cast stands alone and no swarm is drawn.
namespace zo {

SkillVelocitySet skill_velocity_set(std::string_view, const SkillFrameValues& v, float) {
    return {v.ground_origin, glm::vec3(0.0f, 2.6f, 0.0f), 4.2f, 4.0f};
}
void skill_evil_spirits_prepare(EngineState&, std::span<const ActiveSkillFx>) {}
EvilSpiritCastInfo skill_evil_spirit_cast_info(const EngineState&, size_t) { return {}; }
void skill_evil_spirits_draw_groups(EngineState&, SceneFrameLights&) {}

}  // namespace zo
