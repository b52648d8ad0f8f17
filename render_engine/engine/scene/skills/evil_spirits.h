// Grouped EvilSpirit casts (one swarm per caster, kept across frames) and the velocity sets that
// move every skill's vertices by its name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "render_engine/engine/scene/skills/skill_pass.h"
#include "zo_vfx/skills/classes/storm_and_spirits.h"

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

// One EvilSpirit cast as recognised from frame to frame.
struct EvilSpiritInstance {
    uint64_t spirit_count = 0;  // 7 or 4
    int32_t caster_id = 0;
    glm::vec3 origin{0.0f};
    float elapsed = 0.0f;  // as last seen
    uint32_t serial = 0;
    uint8_t live = 0;
};

// All live casts of one caster this frame, or a retired swarm fading out.
struct EvilSpiritGroup {
    uint64_t effect_count = 0;
    int32_t caster_id = 0;
    float strength = 0.0f;
    glm::vec3 position{0.0f};
    float youngest_elapsed = 0.0f;
    float seed = 0.0f;
    float swarm_age = 0.0f;
    uint8_t gladiator = 0;
    uint8_t fading = 0;
};

// Where a caster's swarm stands; it moves only when the caster walks away.
struct EvilSpiritAnchor {
    uint32_t caster_id = 0;
    glm::vec3 position{0.0f};
    float last_seen = 0.0f;  // world clock
    float start = 0.0f;
    float retire = -1.0f;  // -1 while live
    float seed = 0.0f;
};

// One enemy a group may strike.
struct SpiritStrikeTarget {
    uint64_t key = 0;  // monster id sign-extended; a player's |id| with bit 32; the hero 2^40
    float ranking = 0.0f;
    glm::vec3 aim{0.0f};
};

// The EvilSpirit grouping of one cast, as the dispatch reads it.
struct EvilSpiritCastInfo {
    uint64_t group_size = 1;
    uint64_t spirit_count = 0;
    uint32_t serial = 0;
    bool gladiator = false;
};

// Per-frame lists of the grouping, kept for their storage.
struct EvilSpiritScratch {
    std::vector<EvilSpiritCastInfo> casts;  // by effect index
    std::vector<int32_t> cast_group;        // by effect index: its group, or -1
    std::vector<EvilSpiritGroup> groups;
    std::vector<SpiritStrikeTarget> targets;
    std::vector<EvilSpiritTarget> kept;
    std::vector<EvilSpiritWraith> divers;
};

inline constexpr size_t kEvilSpiritAnchorLimit = 256;
inline constexpr size_t kEvilSpiritStrikeLimit = 6;

// Before the pass's loop: matches this frame's EvilSpirit casts to the kept instances and groups them.
void skill_evil_spirits_prepare(EngineState& engine, std::span<const ActiveSkillFx> effects);
// The grouping of the effect at `index` of the list handed to the preparation.
EvilSpiritCastInfo skill_evil_spirit_cast_info(const EngineState& engine, size_t index);
// Moves, retires and prunes the anchors for this frame's groups and adds the fading groups.
void skill_evil_spirit_update_anchors(EngineState& engine, float t);
// The enemies `group` may strike, unsorted.
void skill_evil_spirit_strike_targets(const EngineState& engine, const EvilSpiritGroup& group,
                                      std::vector<SpiritStrikeTarget>& out);
// Keeps the 6 best-ranked targets (lowest first; ties in list order), NaN rankings included.
void skill_evil_spirit_keep_nearest(std::vector<SpiritStrikeTarget>& targets);
// A lightning pocket's brightness at phase fraction `u`; 0 above 0.21.
float skill_spirit_pocket_brightness(float u);
// After the loop: the swarms, strikes, fog, pockets and lights of the groups.
void skill_evil_spirits_draw_groups(EngineState& engine, SceneFrameLights& lights);

}  // namespace zo
