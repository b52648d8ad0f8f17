// The parts of the skill dispatch that do more than call an emitter: the FireBurst and
// ChaoticVornel target lists built from the monsters round a cast, the skill meshes the pass places
// itself (Tarrow, Inferno, the Orrindel lion), and what it does with the wraiths, wisps and fog
// that GhostPhantom and EvilSpirit hand back.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "render_engine/engine/scene/skills/skill_pass.h"
#include "zo_vfx/skills/classes/dark_lord.h"
#include "zo_vfx/skills/classes/summoner.h"
#include "zo_vfx/vfx_records.h"

namespace zo {

struct EngineState;
struct ActiveSkillFx;
struct WorldState;

inline constexpr size_t kSkillFogLimit = 2560;  // the fog list's room, shared with the atmosphere

// One skill mesh as handed to `fit_mesh_to_size`.
struct SkillMeshPlacement {
    uint64_t key = 0;
    std::string_view path;
    glm::vec3 anchor{0.0f};
    float size = 0.0f;
    bool stand_on_anchor = false;
    glm::vec4 rotation{0.0f, 0.0f, 0.0f, 1.0f};  // x, y, z, w
    float anim_time = 0.0f;
    glm::vec3 tint{0.0f};
    float opacity = 0.0f;
};

enum class SkillMeshKind : uint8_t { Tarrow, Inferno, Orrindel };

// The instance key of a skill mesh: (|caster id| · 65,536) XOR `tag`, the absolute value taken unsigned.
uint64_t skill_mesh_key(int32_t caster_id, uint64_t tag);

// The bursts of a FireBurst cast (at most 3, each monster at most once).
void skill_fire_burst_targets(const EngineState& engine, const ActiveSkillFx& fx, std::vector<SkillHopTarget>& out);
// The hop targets of a ChaoticVornel cast, sorted along the cast (ties keep their order).
void skill_chaotic_vornel_targets(EngineState& engine, const ActiveSkillFx& fx, const SkillFrameValues& v,
                                  std::vector<SkillHopTarget>& out);

// The meshes of one Tarrow, Inferno or Orrindel cast; returns how many of `out` are set.
uint32_t skill_mesh_placements(SkillMeshKind kind, const WorldState& world, const ActiveSkillFx& fx,
                               const SkillFrameValues& v, SkillMeshPlacement (&out)[2]);

void skill_draw_tarrow_meshes(EngineState& engine, const ActiveSkillFx& fx, const SkillFrameValues& v);
void skill_draw_inferno_mesh(EngineState& engine, const ActiveSkillFx& fx, const SkillFrameValues& v);
void skill_draw_orrindel_lion(EngineState& engine, const ActiveSkillFx& fx, const SkillFrameValues& v);

// Appends `fog` while the list holds fewer than 2,560; false when it was full.
bool skill_push_fog(std::vector<AtmosInstance>& list, const AtmosInstance& fog);

// The wraiths, ground fog and wisps of one cast.
void skill_draw_ghost_phantom_extras(EngineState& engine, const ActiveSkillFx& fx, const SkillFrameValues& v,
                                     const GhostPhantomOutput& out);
void skill_draw_evil_spirit_extras(EngineState& engine, const ActiveSkillFx& fx, const SkillFrameValues& v,
                                   const EvilSpiritOutput& out);

}  // namespace zo
