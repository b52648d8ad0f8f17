// The parts of the skill dispatch that do more than call an emitter: the FireBurst and
// ChaoticVornel target lists built from the monsters round a cast, the skill meshes the pass places
// itself (Tarrow, Inferno, the Orrindel lion), and what it does with the wraiths, wisps and fog
// that GhostPhantom and EvilSpirit hand back.
#pragma once

#include <vector>

#include "render_engine/engine/scene/skills/skill_pass.h"
#include "zo_vfx/skills/classes/dark_lord.h"
#include "zo_vfx/skills/classes/summoner.h"

namespace zo {

struct EngineState;
struct ActiveSkillFx;

// The bursts of a FireBurst cast (at most 3).
void skill_fire_burst_targets(const EngineState& engine, const ActiveSkillFx& fx, std::vector<SkillHopTarget>& out);
// The hop targets of a ChaoticVornel cast, sorted along the cast.
void skill_chaotic_vornel_targets(const EngineState& engine, const ActiveSkillFx& fx, const SkillFrameValues& v,
                                  std::vector<SkillHopTarget>& out);

void skill_draw_tarrow_meshes(EngineState& engine, const ActiveSkillFx& fx, const SkillFrameValues& v);
void skill_draw_inferno_mesh(EngineState& engine, const ActiveSkillFx& fx, const SkillFrameValues& v);
void skill_draw_orrindel_lion(EngineState& engine, const ActiveSkillFx& fx, const SkillFrameValues& v);

// The wraiths, ground fog and wisps of one cast.
void skill_draw_ghost_phantom_extras(EngineState& engine, const ActiveSkillFx& fx, const SkillFrameValues& v,
                                     const GhostPhantomOutput& out);
void skill_draw_evil_spirit_extras(EngineState& engine, const ActiveSkillFx& fx, const SkillFrameValues& v,
                                   const EvilSpiritOutput& out);

}  // namespace zo
