// The looks of buffs on characters and of debuffs on monsters, one emitter per aura. Each draws one
// character's aura for one frame into the effect batch (and the particle or fire lists it names).
// Until an aura's look is built its emitter draws nothing; the pass that calls them is complete.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include <glm/vec3.hpp>

#include "ox_formats/ox_map.h"
#include "world_sim/entities/summons.h"
#include "zo_vfx/vfx_batch.h"
#include "zo_vfx/vfx_records.h"

namespace zo {

// What an aura may follow on its character; a null pointer is an absent record.
using AuraBonePointsA = std::array<glm::vec3, 4>;  // bones 31, 33, 40, 42
using AuraBonePointsB = std::array<glm::vec3, 6>;  // bones 28, 31, 33, 37, 40, 42
using AuraHeldSegments = std::span<const std::array<glm::vec3, 2>>;
struct AuraExtraPoints {
    std::span<const glm::vec3> a;
    std::span<const glm::vec3> b;
};
// A point where the character was struck, its age scaled to 0..1 and the blow's strength.
struct AuraStruckPoint {
    glm::vec3 point{0.0f};
    float age = 0.0f;
    float strength = 0.0f;
};
// The two hand points the wizardry aura spins its vortices at.
using AuraHandPoints = std::array<glm::vec3, 2>;

void vfx_aura_greater_damage(VfxBatch& batch, const OxMap& map, glm::vec3 p, glm::vec3 right,
                             AuraHeldSegments segments, uint8_t weapons_drawn, const AuraBonePointsA* bones_a,
                             const AuraBonePointsB* bones_b, const AuraExtraPoints* extra, glm::vec3 eye, float t,
                             float s);
void vfx_aura_greater_defense(VfxBatch& batch, const OxMap& map, glm::vec3 p, glm::vec3 eye, float t, float s);
void vfx_aura_shadow_phantom_blessing(VfxBatch& batch, const OxMap& map, glm::vec3 p, const glm::vec3* head,
                                      glm::vec3 right, AuraHeldSegments segments, uint8_t weapons_drawn,
                                      const AuraBonePointsA* bones_a, const AuraExtraPoints* extra, glm::vec3 eye,
                                      float t, float s, uint8_t soldier, float phase);
void vfx_aura_soul_barrier(VfxBatch& batch, const OxMap& map, glm::vec3 p, glm::vec3 eye, float t, float s);
void vfx_aura_critical_damage(VfxBatch& batch, std::vector<WorldFireIn>& fire, const OxMap& map, glm::vec3 p,
                              glm::vec3 eye, float t, float s, float phase, const AuraBonePointsA* bones_a);
void vfx_aura_infinity_arrow(VfxBatch& batch, const OxMap& map, glm::vec3 p, glm::vec3 right,
                             AuraHeldSegments segments, uint8_t weapons_drawn, const AuraBonePointsA* bones_a,
                             const AuraExtraPoints* extra, glm::vec3 eye, float t, float s);
void vfx_aura_shield_recovery(VfxBatch& batch, const OxMap& map, glm::vec3 p, const glm::vec3* head, glm::vec3 eye,
                              float t, float s, std::span<const AuraStruckPoint> struck);
void vfx_aura_greater_fortitude(VfxBatch& batch, std::vector<WorldFireIn>& fire, const OxMap& map, glm::vec3 p,
                                glm::vec3 right, AuraHeldSegments segments, uint8_t weapons_drawn,
                                const AuraBonePointsA* bones_a, const AuraExtraPoints* extra, glm::vec3 eye, float t,
                                float s);
void vfx_aura_swell_mana(VfxBatch& batch, const OxMap& map, glm::vec3 p, float t, float s, float phase);
void vfx_aura_invisibility(VfxBatch& batch, const OxMap& map, glm::vec3 p, glm::vec3 eye, float t, float s);
void vfx_aura_damage_reflection(VfxBatch& batch, const OxMap& map, glm::vec3 p, glm::vec3 eye, float t, float s,
                                float phase);
void vfx_aura_berserker(VfxBatch& batch, const OxMap& map, glm::vec3 p, glm::vec3 right, glm::vec3 eye, float t,
                        float s, float phase, const AuraBonePointsA* bones_a, const AuraBonePointsB* bones_b);
void vfx_aura_ignore_defense(VfxBatch& batch, const OxMap& map, glm::vec3 p, float t, float s, float phase,
                             const AuraBonePointsA* bones_a, glm::vec3 eye);
void vfx_aura_increase_health(VfxBatch& batch, const OxMap& map, glm::vec3 p, glm::vec3 eye, float t, float s,
                              float phase);
void vfx_aura_increase_block(VfxBatch& batch, const OxMap& map, glm::vec3 p, float t, float s, float phase);
void vfx_aura_bless(VfxBatch& batch, const OxMap& map, glm::vec3 p, glm::vec3 eye, float t, float s, float phase);
void vfx_aura_iron_defense(VfxBatch& batch, const OxMap& map, glm::vec3 p, float yaw, glm::vec3 eye, float t, float s,
                           float phase);
void vfx_aura_blood_howling(VfxBatch& batch, const OxMap& map, glm::vec3 p, glm::vec3 right, glm::vec3 eye, float t,
                            float s, float phase, const AuraBonePointsA* bones_a, const AuraBonePointsB* bones_b);
// Also returns the two hand points its vortices sit at.
AuraHandPoints vfx_aura_expansion_of_wizardry(VfxBatch& batch, const OxMap& map, glm::vec3 p, glm::vec3 right,
                                              const AuraBonePointsA* bones_a, const AuraExtraPoints* extra,
                                              glm::vec3 eye, float t, float s);

// Monster debuffs; `body_height` is the monster's over-head point above its feet.
void vfx_debuff_chill(VfxBatch& batch, std::vector<VfxInstance>& alpha, const OxMap& map, glm::vec3 p, glm::vec3 eye,
                      float t, float s, float phase);
void vfx_debuff_frozen(VfxBatch& batch, std::vector<VfxInstance>& additive, std::vector<VfxInstance>& alpha,
                       const OxMap& map, glm::vec3 p, glm::vec3 eye, float t, float s, float phase);
void vfx_debuff_weakness(VfxBatch& batch, std::vector<VfxInstance>& alpha, std::vector<VfxInstance>& additive,
                         glm::vec3 p, float body_height, glm::vec3 eye, float t, float s, float phase);
void vfx_debuff_sleep(VfxBatch& batch, std::vector<VfxInstance>& alpha, std::vector<VfxInstance>& additive,
                      glm::vec3 p, float body_height, glm::vec3 eye, float t, float s, float phase);
void vfx_debuff_blind(VfxBatch& batch, std::vector<VfxInstance>& alpha, std::vector<VfxInstance>& additive,
                      glm::vec3 p, float body_height, glm::vec3 eye, float t, float s, float phase);
void vfx_debuff_innovation(VfxBatch& batch, std::vector<VfxInstance>& alpha, std::vector<VfxInstance>& additive,
                           glm::vec3 p, float body_height, glm::vec3 eye, float t, float s, float phase);
void vfx_debuff_armor_break(VfxBatch& batch, glm::vec3 p, float body_height, float time, float s, float phase);
void vfx_debuff_stun(VfxBatch& batch, glm::vec3 over_head, glm::vec3 eye, float t, float phase, float s);

// The glow of a companion summoned less than 1.35 s ago: the summon form of the heal-and-summon
// glow at `point`, its progress and fade taken from the companion's age.
void vfx_companion_summon_glow(VfxBatch& batch, const OxMap& map, glm::vec3 point, glm::vec3 eye, glm::vec3 tint,
                               float age, float t, const SummonedCreature& summon);

}  // namespace zo
