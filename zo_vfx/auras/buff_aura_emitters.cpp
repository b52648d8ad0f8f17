#include "zo_vfx/auras/buff_aura_emitters.h"

#include <algorithm>
#include <cmath>

#include "zo_vfx/skills/classes/elf_heals.h"

namespace zo {

// Each aura's look is its own piece of work still to come; until then an aura draws nothing, so the
// pass around it (strengths, lights, meshes, velocities) already runs as it will.

void vfx_aura_greater_damage(VfxBatch&, const OxMap&, glm::vec3, glm::vec3, AuraHeldSegments, uint8_t,
                             const AuraBonePointsA*, const AuraBonePointsB*, const AuraExtraPoints*, glm::vec3, float,
                             float) {}
void vfx_aura_greater_defense(VfxBatch&, const OxMap&, glm::vec3, glm::vec3, float, float) {}
void vfx_aura_shadow_phantom_blessing(VfxBatch&, const OxMap&, glm::vec3, const glm::vec3*, glm::vec3,
                                      AuraHeldSegments, uint8_t, const AuraBonePointsA*, const AuraExtraPoints*,
                                      glm::vec3, float, float, uint8_t, float) {}
void vfx_aura_soul_barrier(VfxBatch&, const OxMap&, glm::vec3, glm::vec3, float, float) {}
void vfx_aura_critical_damage(VfxBatch&, std::vector<WorldFireIn>&, const OxMap&, glm::vec3, glm::vec3, float, float,
                              float, const AuraBonePointsA*) {}
void vfx_aura_infinity_arrow(VfxBatch&, const OxMap&, glm::vec3, glm::vec3, AuraHeldSegments, uint8_t,
                             const AuraBonePointsA*, const AuraExtraPoints*, glm::vec3, float, float) {}
void vfx_aura_shield_recovery(VfxBatch&, const OxMap&, glm::vec3, const glm::vec3*, glm::vec3, float, float,
                              std::span<const AuraStruckPoint>) {}
void vfx_aura_greater_fortitude(VfxBatch&, std::vector<WorldFireIn>&, const OxMap&, glm::vec3, glm::vec3,
                                AuraHeldSegments, uint8_t, const AuraBonePointsA*, const AuraExtraPoints*, glm::vec3,
                                float, float) {}
void vfx_aura_swell_mana(VfxBatch&, const OxMap&, glm::vec3, float, float, float) {}
void vfx_aura_invisibility(VfxBatch&, const OxMap&, glm::vec3, glm::vec3, float, float) {}
void vfx_aura_damage_reflection(VfxBatch&, const OxMap&, glm::vec3, glm::vec3, float, float, float) {}
void vfx_aura_berserker(VfxBatch&, const OxMap&, glm::vec3, glm::vec3, glm::vec3, float, float, float,
                        const AuraBonePointsA*, const AuraBonePointsB*) {}
void vfx_aura_ignore_defense(VfxBatch&, const OxMap&, glm::vec3, float, float, float, const AuraBonePointsA*,
                             glm::vec3) {}
void vfx_aura_increase_health(VfxBatch&, const OxMap&, glm::vec3, glm::vec3, float, float, float) {}
void vfx_aura_increase_block(VfxBatch&, const OxMap&, glm::vec3, float, float, float) {}
void vfx_aura_bless(VfxBatch&, const OxMap&, glm::vec3, glm::vec3, float, float, float) {}
void vfx_aura_iron_defense(VfxBatch&, const OxMap&, glm::vec3, float, glm::vec3, float, float, float) {}
void vfx_aura_blood_howling(VfxBatch&, const OxMap&, glm::vec3, glm::vec3, glm::vec3, float, float, float,
                            const AuraBonePointsA*, const AuraBonePointsB*) {}

AuraHandPoints vfx_aura_expansion_of_wizardry(VfxBatch&, const OxMap&, glm::vec3 p, glm::vec3 right,
                                              const AuraBonePointsA*, const AuraExtraPoints*, glm::vec3, float,
                                              float) {
    // Where the hands hang at rest, either side of the chest, so the vortices have a place.
    const glm::vec3 chest = p + glm::vec3(0.0f, 1.15f, 0.0f);
    return {chest + right * 0.42f, chest - right * 0.42f};
}

void vfx_debuff_chill(VfxBatch&, std::vector<VfxInstance>&, const OxMap&, glm::vec3, glm::vec3, float, float, float) {}
void vfx_debuff_frozen(VfxBatch&, std::vector<VfxInstance>&, std::vector<VfxInstance>&, const OxMap&, glm::vec3,
                       glm::vec3, float, float, float) {}
void vfx_debuff_weakness(VfxBatch&, std::vector<VfxInstance>&, std::vector<VfxInstance>&, glm::vec3, float, glm::vec3,
                         float, float, float) {}
void vfx_debuff_sleep(VfxBatch&, std::vector<VfxInstance>&, std::vector<VfxInstance>&, glm::vec3, float, glm::vec3,
                      float, float, float) {}
void vfx_debuff_blind(VfxBatch&, std::vector<VfxInstance>&, std::vector<VfxInstance>&, glm::vec3, float, glm::vec3,
                      float, float, float) {}
void vfx_debuff_innovation(VfxBatch&, std::vector<VfxInstance>&, std::vector<VfxInstance>&, glm::vec3, float,
                           glm::vec3, float, float, float) {}
void vfx_debuff_armor_break(VfxBatch&, glm::vec3, float, float, float, float) {}
void vfx_debuff_stun(VfxBatch&, glm::vec3, glm::vec3, float, float, float) {}

void vfx_companion_summon_glow(VfxBatch& batch, const OxMap& map, glm::vec3 point, glm::vec3 eye, glm::vec3 tint,
                               float age, float t, const SummonedCreature&) {
    constexpr float kGlowAge = 1.35f;
    if (!(age < kGlowAge)) return;
    const float progress = std::min(1.0f, age / kGlowAge);
    const float fade = std::min(1.0f, age / 0.14f) * std::pow(1.0f - progress, 1.5f);
    vfx_skill_heal_and_summon_glow(batch, map, point, eye, t, progress, fade, true, tint);
}

}  // namespace zo
