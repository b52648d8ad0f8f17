#include "render_engine/engine/scene/skills/skill_targets.h"

// Least forms until the target lists, skill meshes and wraith draws land: no targets, nothing drawn.
namespace zo {

void skill_fire_burst_targets(const EngineState&, const ActiveSkillFx&, std::vector<SkillHopTarget>& out) {
    out.clear();
}
void skill_chaotic_vornel_targets(const EngineState&, const ActiveSkillFx&, const SkillFrameValues&,
                                  std::vector<SkillHopTarget>& out) {
    out.clear();
}
void skill_draw_tarrow_meshes(EngineState&, const ActiveSkillFx&, const SkillFrameValues&) {}
void skill_draw_inferno_mesh(EngineState&, const ActiveSkillFx&, const SkillFrameValues&) {}
void skill_draw_orrindel_lion(EngineState&, const ActiveSkillFx&, const SkillFrameValues&) {}
void skill_draw_ghost_phantom_extras(EngineState&, const ActiveSkillFx&, const SkillFrameValues&,
                                     const GhostPhantomOutput&) {}
void skill_draw_evil_spirit_extras(EngineState&, const ActiveSkillFx&, const SkillFrameValues&,
                                   const EvilSpiritOutput&) {}

}  // namespace zo
