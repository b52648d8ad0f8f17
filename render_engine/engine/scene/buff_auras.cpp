#include "render_engine/engine/scene/buff_auras.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string_view>

#include <glm/gtc/quaternion.hpp>

#include "platform/ascii.h"
#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/scene/scene_build.h"
#include "render_engine/engine/scene/skills/effect_mesh_fit.h"
#include "render_engine/engine/scene/world/frame_lights.h"
#include "render_engine/engine/scene/world/lights_and_skills.h"
#include "world_sim/camera.h"
#include "world_sim/hero/hero_state.h"
#include "world_sim/remote_players.h"
#include "zo_vfx/auras/aura_emitter_table.h"
#include "zo_vfx/vfx_batch.h"

namespace zo {
namespace {

constexpr float kAuraWingLift = 0.13f;
constexpr uint16_t kAuraInvisibility = 18;
constexpr uint16_t kAuraSoulBarrier = 4;
constexpr uint16_t kAuraWizardry = 82;
constexpr std::string_view kAuraDefenseSkill = "Defense";
constexpr std::string_view kAuraPhantomSoldier = "ShadowPhantomSoldier";
constexpr float kAuraSummonGlowAge = 1.35f;
constexpr float kAuraCameraLightRangeSq = 2116.0f;  // 46 around the camera target

// The aura meshes, in the lower case the registry keys them by, so that no frame builds a copy.
constexpr std::string_view kAuraVortexMesh = "skills/auras/wizardryhandvortex/wizardryhandvortex.oxmesh";
constexpr std::string_view kAuraCrestMesh = "skills/auras/expansionofwizardrycrest/expansionofwizardrycrest.oxmesh";
constexpr std::string_view kAuraBarrierMesh = "skills/auras/soulbarrier/soulbarrier.oxmesh";
constexpr std::string_view kAuraBarrierShellMesh = "skills/auras/soulbarriershell/soulbarriershell.oxmesh";

// A character aura: its light weight for the hero and for other players, and the light's colour.
struct CharacterAuraCase {
    uint16_t id;
    float hero_k;
    float player_k;
    glm::vec3 colour;
};
constexpr CharacterAuraCase kCharacterAuraCases[] = {
    {1, 2.2f, 2.05f, {1.38f, 0.24f, 0.05f}},    {2, 2.25f, 2.1f, {0.16f, 0.56f, 1.52f}},
    {3, 2.35f, 2.15f, {0.92f, 0.56f, 1.38f}},   {4, 2.45f, 2.25f, {0.14f, 0.66f, 1.65f}},
    {5, 2.15f, 2.0f, {1.48f, 0.76f, 0.2f}},     {6, 2.25f, 2.05f, {1.28f, 1.34f, 1.44f}},
    {7, 2.15f, 2.0f, {0.18f, 0.56f, 1.18f}},    {8, 2.1f, 1.95f, {1.38f, 0.2f, 0.08f}},
    {9, 1.95f, 1.8f, {0.2f, 0.74f, 1.48f}},     {18, 0.0f, 0.0f, {0.0f, 0.0f, 0.0f}},
    {71, 2.1f, 1.95f, {1.08f, 0.24f, 1.74f}},   {81, 2.25f, 2.05f, {1.72f, 0.14f, 0.86f}},
    {82, 2.3f, 2.1f, {0.34f, 0.92f, 1.38f}},    {129, 2.05f, 1.85f, {0.16f, 0.96f, 1.58f}},
    {130, 2.05f, 1.85f, {1.45f, 0.92f, 0.24f}}, {131, 2.05f, 1.85f, {0.16f, 1.36f, 0.64f}},
    {132, 2.15f, 1.95f, {1.58f, 1.28f, 0.42f}}, {133, 2.25f, 2.1f, {0.78f, 1.04f, 1.68f}},
    {134, 2.25f, 2.05f, {1.65f, 0.12f, 0.18f}},
};

// An NPC's light choice: "first" keeps an earlier choice, "always" replaces it.
enum class NpcAuraLight : uint8_t { None, First, Always };
struct NpcAuraCase {
    uint16_t id;
    NpcAuraLight light;
    float k;
    glm::vec3 colour;
};
constexpr NpcAuraCase kNpcAuraCases[] = {
    {1, NpcAuraLight::Always, 1.85f, {1.45f, 0.12f, 0.04f}},  {2, NpcAuraLight::First, 1.95f, {0.08f, 0.82f, 0.94f}},
    {3, NpcAuraLight::Always, 2.05f, {0.92f, 0.56f, 1.38f}},  {4, NpcAuraLight::Always, 1.95f, {0.08f, 0.58f, 1.85f}},
    {5, NpcAuraLight::Always, 1.85f, {1.45f, 0.76f, 0.18f}},  {7, NpcAuraLight::First, 1.95f, {0.18f, 0.56f, 1.18f}},
    {8, NpcAuraLight::Always, 2.15f, {1.28f, 0.24f, 0.14f}},  {9, NpcAuraLight::First, 1.75f, {0.16f, 0.62f, 1.38f}},
    {18, NpcAuraLight::None, 0.0f, {0.0f, 0.0f, 0.0f}},       {71, NpcAuraLight::Always, 1.85f, {1.04f, 0.24f, 1.66f}},
    {81, NpcAuraLight::Always, 1.95f, {1.68f, 0.14f, 0.84f}}, {129, NpcAuraLight::Always, 1.75f, {0.24f, 0.88f, 1.38f}},
    {130, NpcAuraLight::First, 1.75f, {1.28f, 0.86f, 0.24f}}, {131, NpcAuraLight::First, 1.75f, {1.18f, 0.72f, 0.22f}},
    {132, NpcAuraLight::First, 1.85f, {1.58f, 1.28f, 0.42f}}, {133, NpcAuraLight::First, 1.95f, {0.78f, 1.04f, 1.68f}},
};

// A monster debuff: strength and phase factors, where its light sits, and the light.
enum class DebuffLightAt : uint8_t { Ground, OverHead };
struct DebuffCase {
    uint16_t id;
    float strength;
    float phase;
    DebuffLightAt at;
    float lift;
    float range;
    glm::vec3 colour;
    float k;
};
constexpr DebuffCase kDebuffCases[] = {
    {55, 0.96f, 0.77f, DebuffLightAt::Ground, 0.55f, -6.2f, {0.16f, 1.38f, 0.26f}, 2.55f},
    {56, 0.96f, 0.83f, DebuffLightAt::Ground, 0.55f, -5.8f, {0.18f, 0.82f, 1.38f}, 2.35f},
    {86, 0.96f, 0.83f, DebuffLightAt::Ground, 0.55f, -5.8f, {0.18f, 0.82f, 1.38f}, 2.35f},
    {57, 1.0f, 0.91f, DebuffLightAt::Ground, 0.55f, -6.4f, {0.16f, 0.8f, 1.38f}, 2.85f},
    {58, 1.0f, 0.43f, DebuffLightAt::Ground, 0.65f, -5.0f, {1.55f, 0.36f, 0.04f}, 2.05f},
    {135, 1.0f, 0.89f, DebuffLightAt::Ground, 0.65f, -4.8f, {1.68f, 0.08f, 0.12f}, 2.05f},
    {61, 1.0f, 0.67f, DebuffLightAt::OverHead, 0.25f, -4.6f, {1.48f, 1.08f, 0.28f}, 2.05f},
    {72, 1.0f, 0.51f, DebuffLightAt::OverHead, 0.28f, -4.8f, {1.18f, 0.42f, 1.58f}, 1.95f},
    {73, 1.0f, 0.59f, DebuffLightAt::OverHead, 0.3f, -4.6f, {0.92f, 0.2f, 1.56f}, 1.75f},
    {76, 1.0f, 0.67f, DebuffLightAt::Ground, 0.85f, -4.8f, {1.72f, 0.09f, 0.22f}, 1.85f},
    {77, 1.0f, 0.73f, DebuffLightAt::Ground, 0.85f, -4.8f, {1.18f, 0.24f, 1.88f}, 1.85f},
};

template <typename Case, size_t N>
const Case* aura_find_case(const Case (&cases)[N], uint16_t id) {
    for (const Case& c : cases)
        if (c.id == id) return &c;
    return nullptr;
}

// clamp where a NaN takes the low end.
float aura_clamp(float x, float lo, float hi) { return x > lo ? (x < hi ? x : hi) : lo; }

float aura_dist_sq(glm::vec3 a, glm::vec3 b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return dx * dx + dz * dz;
}

// Every aura of Table 1 but Invisibility counts toward the crowd.
bool aura_in_crowd(uint16_t id) {
    return (id >= 1 && id <= 9) || id == 71 || id == 81 || id == 82 || (id >= 129 && id <= 134);
}

glm::vec3 aura_right_of(glm::vec4 q) { return glm::quat(q.w, q.x, q.y, q.z) * glm::vec3(1.0f, 0.0f, 0.0f); }

// A turn about y, then a tilt about x, then a roll about z, as (x, y, z, w).
glm::vec4 aura_ypr(float yaw, float tilt, float roll) {
    const glm::quat q = glm::angleAxis(yaw, glm::vec3(0.0f, 1.0f, 0.0f)) *
                        glm::angleAxis(tilt, glm::vec3(1.0f, 0.0f, 0.0f)) *
                        glm::angleAxis(roll, glm::vec3(0.0f, 0.0f, 1.0f));
    return {q.x, q.y, q.z, q.w};
}

float aura_pulse(float t, size_t i) { return 0.9f + 0.1f * std::sin(2.8f * t + 1.1f * static_cast<float>(i)); }

// The struck points an aura sees, ages scaled to 0..1, in storage that lives on the stack.
struct AuraStruckCopy {
    std::array<AuraStruckPoint, kBuffAuraStruckLimit> points{};
    size_t count = 0;
    std::span<const AuraStruckPoint> view() const { return {points.data(), count}; }
};
template <typename Hit>
AuraStruckCopy aura_copy_struck(std::span<const Hit> hits) {
    AuraStruckCopy out;
    out.count = std::min(hits.size(), kBuffAuraStruckLimit);
    for (size_t i = 0; i < out.count; ++i)
        out.points[i] = {hits[i].direction, aura_clamp(hits[i].age / 0.92f, 0.0f, 1.0f), hits[i].strength};
    return out;
}

// One character's inputs to its aura emitters.
struct AuraCharacter {
    glm::vec3 p{0.0f};
    glm::vec3 right{1.0f, 0.0f, 0.0f};
    const glm::vec3* head = nullptr;
    const AuraBonePointsA* bones_a = nullptr;
    const AuraBonePointsB* bones_b = nullptr;
    AuraHeldSegments segments;
    uint8_t weapons_drawn = 0;
    const AuraExtraPoints* extra = nullptr;
    std::span<const AuraStruckPoint> struck;
    float yaw = 0.0f;
    float phase = 0.0f;
    float howl_phase = 0.0f;
};

// Calls the emitter of a character aura; the wizardry aura's hand points come back in `hands`.
void aura_emit(EngineState& e, const AuraCharacter& c, uint16_t id, glm::vec3 eye, float t, float s,
               AuraHandPoints* hands) {
    const AuraEmitters& em = aura_emitters();
    VfxBatch& b = e.vfx_batch;
    const OxMap& map = e.world.map;
    std::vector<WorldFireIn>& fire = e.frame_lists.fire_particles;
    switch (id) {
        case 1: em.greater_damage(b, map, c.p, c.right, c.segments, c.weapons_drawn, c.bones_a, c.bones_b, c.extra, eye, t, s); break;
        case 2: em.greater_defense(b, map, c.p, eye, t, s); break;
        case 3:
            em.shadow_phantom_blessing(b, map, c.p, c.head, c.right, c.segments, c.weapons_drawn, c.bones_a, c.extra,
                                       eye, t, s, 0, 0.0f);
            break;
        case 4: em.soul_barrier(b, map, c.p, eye, t, s); break;
        case 5: em.critical_damage(b, fire, map, c.p, eye, t, s, c.phase, c.bones_a); break;
        case 6: em.infinity_arrow(b, map, c.p, c.right, c.segments, c.weapons_drawn, c.bones_a, c.extra, eye, t, s); break;
        case 7: em.shield_recovery(b, map, c.p, c.head, eye, t, s, c.struck); break;
        case 8:
            em.greater_fortitude(b, fire, map, c.p, c.right, c.segments, c.weapons_drawn, c.bones_a, c.extra, eye, t, s);
            break;
        case 9: em.swell_mana(b, map, c.p, t, s, c.phase); break;
        case 18: em.invisibility(b, map, c.p, eye, t, s); break;
        case 71: em.damage_reflection(b, map, c.p, eye, t, s, c.phase); break;
        case 81: em.berserker(b, map, c.p, c.right, eye, t, s, c.phase, c.bones_a, c.bones_b); break;
        case 82: {
            const AuraHandPoints h = em.expansion_of_wizardry(b, map, c.p, c.right, c.bones_a, c.extra, eye, t, s);
            if (hands) *hands = h;
            break;
        }
        case 129: em.ignore_defense(b, map, c.p, t, s, c.phase, c.bones_a, eye); break;
        case 130: em.increase_health(b, map, c.p, eye, t, s, c.phase); break;
        case 131: em.increase_block(b, map, c.p, t, s, c.phase); break;
        case 132: em.bless(b, map, c.p, eye, t, s, c.phase); break;
        case 133: em.iron_defense(b, map, c.p, c.yaw, eye, t, s, c.phase); break;
        case 134: em.blood_howling(b, map, c.p, c.right, eye, t, s, c.howl_phase, c.bones_a, c.bones_b); break;
        default: break;
    }
}

// The meshes of the SoulBarrier and wizardry auras; `key(slot)` names each one's instance.
template <typename Key>
void aura_place_meshes(EngineState& e, uint16_t id, float s, float t, glm::vec3 chest, glm::vec3 crest_base,
                       const glm::vec3* head, const AuraHandPoints& hands, Key key) {
    if (id == kAuraWizardry) {
        const glm::vec3 vortex_tint(0.42f, 1.26f, 2.05f);
        fit_mesh_to_size(e, key(2), kAuraVortexMesh, hands[0], 0.56f, false, aura_ypr(4.2f * t, 0.35f, 0.0f), 1.5f * t,
                         vortex_tint, 0.84f * s);
        fit_mesh_to_size(e, key(3), kAuraVortexMesh, hands[1], 0.56f, false, aura_ypr(-4.2f * t, 0.35f, 0.0f),
                         1.5f * t + 0.5f, vortex_tint, 0.84f * s);
        glm::vec3 crest = head ? *head : crest_base;
        crest.y += 0.14f + 0.03f * std::sin(2.2f * t);
        fit_mesh_to_size(e, key(1), kAuraCrestMesh, crest, 1.08f, false, aura_ypr(-1.35f * t, 0.0f, 0.0f), 1.15f * t,
                         {0.58f, 1.22f, 1.85f}, 0.92f * s);
    } else if (id == kAuraSoulBarrier) {
        fit_mesh_to_size(e, key(0), kAuraBarrierMesh, chest, 1.86f, false,
                         aura_ypr(1.45f * t, 0.22f * std::sin(0.9f * t), 0.0f), 1.1f * t, {0.05f, 0.62f, 2.18f},
                         0.28f * s);
        fit_mesh_to_size(e, key(1), kAuraBarrierShellMesh, chest, 2.02f, false,
                         aura_ypr(-1.05f * t, -0.18f, 0.24f * std::cos(1.1f * t)), 0.9f * t, {0.02f, 0.42f, 1.98f},
                         0.2f * s);
    }
}

struct AuraMarks {
    uint32_t veil = 0;
    uint32_t add = 0;
};
AuraMarks aura_marks(const VfxBatch& b) {
    return {static_cast<uint32_t>(b.veil.vertices.size()), static_cast<uint32_t>(b.add.vertices.size())};
}

void aura_push_light(SceneFrameLights& lights, const std::optional<PointLightGpu>& light) {
    if (light) append_frame_light(lights, *light);
}

PointLightGpu aura_light(glm::vec3 at, float range, glm::vec3 colour, float intensity) {
    PointLightGpu l;
    l.pos_range = glm::vec4(at, range);
    l.color_intensity = glm::vec4(colour, intensity);
    return l;
}

// 1. The hero's own auras.
void aura_draw_hero(EngineState& e, SceneFrameLights& lights, glm::vec3 eye, float t) {
    const HeroState& hero = e.world.hero;
    const std::vector<ActiveBuff>& buffs = hero.skills.active_buffs;
    if (buffs.empty()) return;
    const OxMap& map = e.world.map;
    const float lift =
        ws_hero_wings_shown(hero, map_point_is_safe(map, hero.position)) ? kAuraWingLift : 0.0f;
    const glm::vec3 pos = hero.position;
    const glm::vec3 chest(pos.x, pos.y + lift + 0.96f, pos.z);
    const glm::vec3 crest_base(pos.x, pos.y + lift + 1.95f, pos.z);
    const float ground = ox_map_height_at(map, pos.x, pos.z);
    const AuraStruckCopy struck = aura_copy_struck(std::span<const HitSpark>(hero.hit_sparks));
    const HeroParticleSources& src = hero.particle_sources;
    const AuraExtraPoints extra{src.extra_points_a, src.extra_points_b};

    AuraCharacter c;
    c.p = {pos.x, pos.y + lift, pos.z};
    c.right = aura_right_of(hero.rotation);
    // The hero's draw keeps no head point of its own: the crest falls back to its base.
    c.bones_a = src.bone_set_a ? &*src.bone_set_a : nullptr;
    c.bones_b = src.bone_set_b ? &*src.bone_set_b : nullptr;
    c.segments = src.segments;
    c.weapons_drawn = src.weapons_drawn ? 1 : 0;
    c.extra = &extra;
    c.struck = struck.view();
    c.yaw = hero.yaw;
    c.howl_phase = 2.3f;

    uint32_t crowd = 0;
    for (const ActiveBuff& b : buffs) crowd += aura_in_crowd(b.buff_id) ? 1 : 0;
    const float crowd_factor = buff_aura_crowd_factor(crowd);
    const AuraMarks marks = aura_marks(e.vfx_batch);
    BuffAuraLightSum sum;
    for (size_t i = 0; i < buffs.size(); ++i) {
        const ActiveBuff& b = buffs[i];
        const CharacterAuraCase* kase = aura_find_case(kCharacterAuraCases, b.buff_id);
        if (!kase) continue;
        const float fade = aura_clamp(b.remaining / 1.2f, 0.0f, 1.0f);
        const float intensity = aura_pulse(t, i) * fade;
        const float s = b.buff_id == kAuraInvisibility ? intensity : intensity * crowd_factor;
        AuraHandPoints hands{};
        aura_emit(e, c, b.buff_id, eye, t, s, &hands);
        aura_place_meshes(e, b.buff_id, s, t, chest, crest_base, nullptr, hands, [&](uint64_t slot) {
            return 0x71000000ull | (static_cast<uint64_t>(b.buff_id) << 4) | slot;
        });
        if (b.buff_id != kAuraInvisibility) buff_aura_light_add(sum, intensity * kase->hero_k, kase->colour);
    }
    vfx_batch_fill_velocity(e.vfx_batch, marks.veil, marks.add, c.p, {0.0f, 0.95f, 0.0f}, 3.2f, 0.45f);
    aura_push_light(lights, buff_aura_light_merged(sum, {pos.x, ground + 0.74f, pos.z}, kBuffAuraHeroLightRange,
                                                   kBuffAuraHeroLightCap));
}

float aura_player_lift(const OxMap& map, const RemotePlayer& p) {
    return remote_wings_lift_shown(map, p) ? kAuraWingLift : 0.0f;
}

// 2. The players near the hero.
void aura_draw_player(EngineState& e, SceneFrameLights& lights, const RemotePlayer& p, glm::vec3 eye, float t) {
    const OxMap& map = e.world.map;
    const size_t n = std::min(p.buff_ids.size(), kBuffAuraPlayerIdLimit);
    const std::span<const uint16_t> ids(p.buff_ids.data(), n);
    const float lift = aura_player_lift(map, p);
    const glm::vec3 pos = p.position;
    const glm::vec3 chest(pos.x, pos.y + lift + 0.96f, pos.z);
    const glm::vec3 crest_base(pos.x, pos.y + lift + 1.95f, pos.z);
    const float ground = ox_map_height_at(map, pos.x, pos.z);
    const AuraStruckCopy struck = aura_copy_struck(std::span<const HitReaction>(p.hit_reactions));
    const int32_t id = p.record.player_id;

    AuraCharacter c;
    c.p = {pos.x, pos.y + lift, pos.z};
    c.right = aura_right_of(p.orientation);
    c.head = p.head_anchor ? &*p.head_anchor : nullptr;
    c.bones_a = p.bone_points_a ? &*p.bone_points_a : nullptr;
    c.bones_b = p.bone_points_b ? &*p.bone_points_b : nullptr;
    c.struck = struck.view();
    c.phase = 0.37f * static_cast<float>(id);
    c.howl_phase = 2.3f + c.phase;

    uint32_t crowd = 0;
    for (uint16_t b : ids) crowd += aura_in_crowd(b) ? 1 : 0;
    const float crowd_factor = buff_aura_crowd_factor(crowd);
    const uint64_t key_base = 0x79000000ull | (static_cast<uint64_t>(std::max(id, 0)) << 12);
    const AuraMarks marks = aura_marks(e.vfx_batch);
    BuffAuraLightSum sum;
    for (size_t i = 0; i < ids.size(); ++i) {
        const uint16_t buff = ids[i];
        const CharacterAuraCase* kase = aura_find_case(kCharacterAuraCases, buff);
        if (!kase) continue;
        const float intensity = aura_pulse(t, i);  // remote buffs carry no timers
        const float s = intensity * crowd_factor;
        AuraHandPoints hands{};
        aura_emit(e, c, buff, eye, t, s, &hands);
        aura_place_meshes(e, buff, s, t, chest, crest_base, c.head, hands,
                          [&](uint64_t slot) { return key_base | (static_cast<uint64_t>(buff) << 2) | slot; });
        if (buff != kAuraInvisibility) buff_aura_light_add(sum, intensity * kase->player_k, kase->colour);
    }
    vfx_batch_fill_velocity(e.vfx_batch, marks.veil, marks.add, c.p, {0.0f, 0.95f, 0.0f}, 3.2f, 0.45f);
    aura_push_light(lights, buff_aura_light_merged(sum, {pos.x, ground + 0.74f, pos.z}, kBuffAuraPlayerLightRange,
                                                   kBuffAuraPlayerLightCap));
}

// 3. The guard's afterglow once the Defense cast itself has ended.
void aura_draw_guard_afterglow(EngineState& e, SceneFrameLights& lights, glm::vec3 eye, float t) {
    const HeroState& hero = e.world.hero;
    if (!(hero.guard_time > 0.0f)) return;
    for (const ActiveSkillFx& fx : hero.skill_fx)
        if (fx.code_name == kAuraDefenseSkill) return;
    const float s = std::min(1.0f, hero.guard_time / 0.55f);
    aura_emitters().defense(e.vfx_batch, e.world.map, hero.position, hero.yaw, eye, t, s);
    const float ground = ox_map_height_at(e.world.map, hero.position.x, hero.position.z);
    append_frame_light(lights, aura_light({hero.position.x, ground + 1.05f, hero.position.z}, -5.8f,
                                          {0.36f, 0.84f, 1.48f}, 2.15f * s));
}

// 4. The glow of a companion just summoned.
void aura_draw_summon_glow(EngineState& e, SceneFrameLights& lights, glm::vec3 eye, float t) {
    const std::optional<SummonedCreature>& summon = e.world.hero.summon;
    if (!summon || !(summon->age < kAuraSummonGlowAge)) return;
    const float age = summon->age;
    const glm::vec3 tint = summon->tint;
    aura_emitters().companion_summon_glow(e.vfx_batch, e.world.map, summon->position, eye, tint, age, t, *summon);
    const float progress = age / kAuraSummonGlowAge;
    const float fade = progress > 1.0f ? 0.0f : std::min(1.0f, age / 0.14f) * std::pow(1.0f - progress, 1.5f);
    if (!(fade > 0.01f)) return;
    const float brightest = std::max({tint.r, tint.g, tint.b, 0.15f});
    const float ground = ox_map_height_at(e.world.map, summon->position.x, summon->position.z);
    append_frame_light(lights, aura_light({summon->position.x, ground + 0.42f, summon->position.z}, -5.8f,
                                          1.25f * tint / brightest, 2.95f * fade));
}

std::span<const EntityEffect> aura_status_list(const WorldEntity& en) {
    // The server fills these lists; only the first entries are looked at.
    return {en.effects.data(), std::min(en.effects.size(), kBuffAuraStatusLimit)};
}

// 5.1 A monster's debuffs, one light each.
void aura_draw_monster(EngineState& e, SceneFrameLights& lights, const WorldEntity& en, glm::vec3 eye, float t,
                       float ground) {
    const AuraEmitters& em = aura_emitters();
    VfxBatch& b = e.vfx_batch;
    const OxMap& map = e.world.map;
    std::vector<VfxInstance>& alpha = e.frame_lists.alpha_particles;
    std::vector<VfxInstance>& additive = e.frame_lists.additive_particles;
    const glm::vec3 p = en.position;
    const glm::vec3 over = en.anchor_head ? *en.anchor_head : glm::vec3(p.x, p.y + 1.75f, p.z);
    const float h = std::max(over.y - p.y, 0.85f);
    const float id = static_cast<float>(en.id);
    const AuraMarks marks = aura_marks(b);
    for (const EntityEffect& fx : aura_status_list(en)) {
        const DebuffCase* kase = aura_find_case(kDebuffCases, fx.code);
        if (!kase) continue;
        const float fade = aura_clamp(fx.remaining / 0.8f, 0.0f, 1.0f);
        const float s = kase->strength * fade;
        const float phase = kase->phase * id;
        switch (fx.code) {
            case 55: em.debuff_poison(b, alpha, map, p, eye, t, s, phase); break;
            case 56: case 86: em.debuff_chill(b, alpha, map, p, eye, t, s, phase); break;
            case 57: em.debuff_frozen(b, additive, alpha, map, p, eye, t, s, phase); break;
            case 58: em.debuff_armor_break(b, p, h, t, s, phase); break;
            case 135: em.debuff_armor_break(b, p, h, 1.15f * t, s, phase); break;
            case 61: em.debuff_stun(b, over, eye, t, phase, s); break;
            case 72: em.debuff_sleep(b, alpha, additive, p, h, eye, t, s, phase); break;
            case 73: em.debuff_blind(b, alpha, additive, p, h, eye, t, s, phase); break;
            case 76: em.debuff_weakness(b, alpha, additive, p, h, eye, t, s, phase); break;
            case 77: em.debuff_innovation(b, alpha, additive, p, h, eye, t, s, phase); break;
            default: break;
        }
        const glm::vec3 at = kase->at == DebuffLightAt::OverHead ? glm::vec3(over.x, over.y + kase->lift, over.z)
                                                                 : glm::vec3(p.x, ground + kase->lift, p.z);
        append_frame_light(lights, aura_light(at, kase->range, kase->colour, fade * kase->k));
    }
    vfx_batch_fill_velocity(b, marks.veil, marks.add, p, {0.0f, 0.85f, 0.0f}, 3.6f, 0.35f);
}

// The bone points the creature draw left, as points.
template <size_t N>
std::optional<std::array<glm::vec3, N>> aura_points_of(const std::optional<std::array<float, 3 * N>>& raw) {
    if (!raw) return std::nullopt;
    std::array<glm::vec3, N> out{};
    for (size_t i = 0; i < N; ++i) out[i] = {(*raw)[3 * i], (*raw)[3 * i + 1], (*raw)[3 * i + 2]};
    return out;
}

// 5.2 The shadow phantom soldier's blessing, and 5.3 any other NPC's buffs with one chosen light.
void aura_draw_npc(EngineState& e, SceneFrameLights& lights, const WorldEntity& en, glm::vec3 eye, float t,
                   float ground) {
    const std::optional<AuraBonePointsA> bones_a = aura_points_of<4>(en.anchor_transform_a);
    const std::optional<AuraBonePointsB> bones_b = aura_points_of<6>(en.anchor_transform_b);
    AuraCharacter c;
    c.p = en.position;
    c.right = aura_right_of(en.rotation);
    c.head = en.anchor_hand ? &*en.anchor_hand : nullptr;  // the creature draw's head point
    c.bones_a = bones_a ? &*bones_a : nullptr;
    c.bones_b = bones_b ? &*bones_b : nullptr;
    const float id = static_cast<float>(en.id);
    const glm::vec3 p = en.position;

    if (ascii_iequals(en.code_name, kAuraPhantomSoldier)) {
        const glm::vec3 bob(p.x, p.y + 0.12f + 0.04f * std::sin(2.8f * t + 0.7f * id), p.z);
        aura_emitters().shadow_phantom_blessing(e.vfx_batch, e.world.map, bob, c.head, c.right, {}, 0, c.bones_a,
                                                nullptr, eye, t, 0.96f, 1, 0.73f * id);
        if (aura_dist_sq(p, e.world.camera.target) <= kAuraCameraLightRangeSq)
            append_frame_light(lights, aura_light({p.x, ground + 0.4f, p.z}, -6.2f, {0.92f, 0.56f, 1.38f}, 2.75f));
        return;
    }

    c.phase = 0.41f * id;
    std::optional<PointLightGpu> chosen;
    for (const EntityEffect& fx : aura_status_list(en)) {
        const NpcAuraCase* kase = aura_find_case(kNpcAuraCases, fx.code);
        if (!kase) continue;
        const float s = aura_clamp(fx.remaining, 0.0f, 1.0f);
        aura_emit(e, c, fx.code, eye, t, s, nullptr);
        const bool take = kase->light == NpcAuraLight::Always || (kase->light == NpcAuraLight::First && !chosen);
        if (take) chosen = aura_light({p.x, ground + 0.42f, p.z}, -5.8f, kase->colour, s * kase->k);
    }
    if (chosen && chosen->color_intensity.w > 0.05f) append_frame_light(lights, *chosen);
}

}  // namespace

float buff_aura_crowd_factor(uint32_t aura_count) {
    return aura_count < 2 ? 1.0f : 1.0f / std::pow(static_cast<float>(aura_count), 0.32f);
}

void buff_aura_light_add(BuffAuraLightSum& sum, float w, glm::vec3 colour) {
    if (!(w > 0.01f)) return;
    sum.weight += w;
    sum.weighted_colour += w * colour;
    sum.strongest = std::max(sum.strongest, w);
    ++sum.count;
}

std::optional<PointLightGpu> buff_aura_light_merged(const BuffAuraLightSum& sum, glm::vec3 at, float range,
                                                    float cap) {
    if (!(sum.weight > 0.01f) || sum.count == 0) return std::nullopt;
    const float boost = 1.0f + 0.22f * static_cast<float>(std::min<uint32_t>(sum.count - 1, 3));
    return aura_light(at, range, sum.weighted_colour / sum.weight, std::min(sum.strongest * boost, cap));
}

void scene_draw_buff_auras(EngineState& e, SceneFrameLights& lights) {
    const WorldState& w = e.world;
    const float t = std::isfinite(w.world_clock) ? w.world_clock : 0.0f;
    const glm::vec3 eye = ws_camera_eye(w.camera);
    const bool capture = e.frame_setup.capture_preview;
    const glm::vec3 hero = w.hero.position;

    if (!capture) aura_draw_hero(e, lights, eye, t);
    for (const RemotePlayer& p : w.remote_players) {
        if (p.state == kRemotePlayerDead || p.buff_ids.empty() || !(aura_dist_sq(p.position, hero) <= kBuffAuraRangeSq))
            continue;
        aura_draw_player(e, lights, p, eye, t);
    }
    if (!capture) {
        aura_draw_guard_afterglow(e, lights, eye, t);
        aura_draw_summon_glow(e, lights, eye, t);
    }
    AuraActorIter it = aura_actor_iter(w.entities.entities, hero);
    while (const WorldEntity* en = aura_actor_next(it)) {
        const float ground = ox_map_height_at(w.map, en->position.x, en->position.z);
        if (en->is_monster & 1u) aura_draw_monster(e, lights, *en, eye, t, ground);
        else aura_draw_npc(e, lights, *en, eye, t, ground);
    }
    e.actor_key = 0;
    e.actor_instance_seq = 0;
}

}  // namespace zo
