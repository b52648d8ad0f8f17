#include "world_sim/entities/visuals.h"

#include <algorithm>
#include <cmath>

#include "world_sim/content_state.h"

namespace zo {
namespace {

struct VisualRow {
    std::string_view name;
    EntityVisualParams params;
};

constexpr EntityVisualParams kDefaultRow{1.2f, 1.0f, 0.95f, {0.03f, 0.06f, 0.1f, 0.12f, 0.14f}};
constexpr EntityVisualParams kBossRow{1.75f, 0.94f, 1.15f, {0.04f, 0.085f, 0.14f, 0.19f, 0.22f}};
constexpr EntityVisualParams kGorgonRow{1.75f, 0.94f, 1.08f, {0.04f, 0.085f, 0.14f, 0.19f, 0.22f}};
constexpr EntityVisualParams kLichRow{1.29f, 0.95f, 0.95f, {0.04f, 0.119f, 0.258f, 0.269f, 0.269f}};
constexpr EntityVisualParams kSkeletonRow{3.41f, 1.85f, 0.35f, {0.03f, 0.03f, 0.025f, 0.025f, 0.035f}};
constexpr EntityVisualParams kDragonRow{2.86f, 1.48f, 2.09f, {0.06f, 0.107f, 0.04f, 0.405f, 0.232f}};
constexpr EntityVisualParams kGolemRow{1.65f, 0.95f, 1.15f, {0.035f, 0.075f, 0.13f, 0.18f, 0.21f}};
constexpr EntityVisualParams kVarerRow{0.71f, 0.9f, 0.73f, {0.04f, 0.098f, 0.115f, 0.271f, 0.278f}};

// 39 names. The rows of the last seventeen are our own choice: the big walkers borrow the golem
// row, the large beasts and queens the gorgon row, the golden dragon its kin's, the rest default.
constexpr VisualRow kVisualRows[] = {
    {"PhoenixLord", kBossRow}, {"UlmessaQueen", kBossRow}, {"BrummandOverlord", kBossRow},
    {"HollinVethisLord", kBossRow}, {"ThrexCommander", kBossRow}, {"MammothPatriarch", kBossRow},
    {"RadedararOverlord", kBossRow},
    {"Gorgon", kGorgonRow}, {"DeathGorgon", kGorgonRow}, {"GorgonEmperor", kGorgonRow},
    {"Lich", kLichRow},
    {"DeathBone", kSkeletonRow}, {"DeathKing", kSkeletonRow}, {"SkeletonKing", kSkeletonRow},
    {"SkeletonWarrior", kSkeletonRow},
    {"RedDragon", kDragonRow}, {"GoldenDragon", kDragonRow},
    {"BlueGolem", kGolemRow}, {"GigasGolem", kGolemRow}, {"StoneGolem", kGolemRow}, {"BloodyGolem", kGolemRow},
    {"VarerDragon", kVarerRow},
    {"Giant", kGolemRow}, {"Hound", kDefaultRow}, {"Hydra", kGorgonRow}, {"Spider", kDefaultRow},
    {"Vavuda", kDefaultRow}, {"VavudaLord", kDefaultRow}, {"IceQueen", kGorgonRow},
    {"BlizzardQueen", kGorgonRow}, {"BullFighter", kDefaultRow}, {"EliteBullFighter", kDefaultRow},
    {"WhiteWizard", kDefaultRow}, {"HeroWerewolf", kDefaultRow}, {"WerewolfHero", kDefaultRow},
    {"TiravalWerewolf", kDefaultRow}, {"GoldenVarerDragon", kVarerRow},
    {"DestructiveOgreArcher", kGolemRow}, {"DestructiveOgreSoldier", kGolemRow},
};
static_assert(std::size(kVisualRows) == 39);

struct SpeedRow {
    std::string_view name;
    float factor;
};

constexpr SpeedRow kSpeedRows[] = {
    {"Spider", 1.25f}, {"Larva", 1.18f}, {"ChainScorpion", 1.18f}, {"VarerDragon", 1.15f},
    {"GoldenVarerDragon", 1.15f}, {"Hound", 1.12f}, {"HellHound", 1.12f}, {"HellSpider", 1.12f},
    {"Vyrmal", 0.96f}, {"GreatVyrmal", 0.96f}, {"MegaCrust", 0.96f}, {"AlphaCrust", 0.96f},
    {"PhoenixLord", 0.94f}, {"PhantomKnight", 0.94f}, {"PhoenixOfDarkness", 0.94f},
    {"Ostrivan", 0.92f}, {"QueenCorvessa", 0.92f},
    {"Hydra", 0.88f}, {"Morghast", 0.88f}, {"Ivoril", 0.88f}, {"Nightmare", 0.88f},
    {"ZizeHandLeft", 0.88f}, {"ZizeHandRight", 0.88f},
    {"BlueGolem", 0.86f}, {"StoneGolem", 0.86f}, {"GigasGolem", 0.86f}, {"BloodyGolem", 0.86f},
};

constexpr AnimClipChoice clip(std::string_view name, float speed, bool looping) {
    return AnimClipChoice{name, speed, static_cast<uint8_t>(looping ? 1 : 0)};
}

AnimClipChoice humanoid_monster_clip(const WorldEntity& e) {
    switch (e.state) {
        case kEntityWalking: return clip("walkOneHandWeapon", entity_walk_speed(e), true);
        case kEntityAttacking:
            return clip(e.attack_variant == 1 ? "attackOneHandRight2" : "attackOneHandRight1", 1.08f, false);
        case kEntityHit: return clip("hitShock", 1.0f, false);
        case kEntityDying: return clip("die1", 1.0f, false);
        default: return clip("idleOneHandWeapon", 1.0f, true);
    }
}

AnimClipChoice humanoid_npc_clip(const WorldEntity& e) {
    if (e.type_id == 67) return clip("sitMale1", 1.0f, true);
    enum class Stance { Winged, Crossbow, Spear, Unarmed, OneHanded };
    Stance stance = Stance::OneHanded;
    switch (e.type_id) {
        case 9: case 10: case 31: stance = Stance::Winged; break;
        case 32: stance = Stance::Crossbow; break;
        case 26: stance = Stance::Spear; break;
        case 11: stance = Stance::Unarmed; break;
        default: break;
    }
    switch (e.state) {
        case kEntityWalking:
            switch (stance) {
                case Stance::Winged: return clip("flyWings", 1.0f, true);
                case Stance::Crossbow: return clip("walkCrossbow", entity_walk_speed(e), true);
                case Stance::Spear: return clip("walkSpear", entity_walk_speed(e), true);
                case Stance::Unarmed: return clip("walkMale", entity_walk_speed(e), true);
                case Stance::OneHanded: return clip("walkOneHandWeapon", entity_walk_speed(e), true);
            }
            break;
        case kEntityAttacking:
            if (stance == Stance::Crossbow) return clip("attackCrossbow", 1.08f, false);
            if (stance == Stance::Spear) return clip("attackSpear", 1.08f, false);
            return clip(e.attack_variant == 1 ? "attackOneHandRight2" : "attackOneHandRight1", 1.08f, false);
        case kEntityHit: return clip("hitShock", 1.0f, false);
        case kEntityDying: return clip("die1", 1.0f, false);
        default: break;
    }
    switch (stance) {
        case Stance::Winged: return clip("idleFlyWings", 1.0f, true);
        case Stance::Crossbow: return clip("idleCrossbow", 1.0f, true);
        case Stance::Spear: return clip("idleSpear", 1.0f, true);
        case Stance::Unarmed: return clip("idleMale", 1.0f, true);
        case Stance::OneHanded: break;
    }
    return clip("idleOneHandWeapon", 1.0f, true);
}

AnimClipChoice creature_clip(const WorldEntity& e) {
    const float f = e.is_monster ? ws_entity_anim_speed(e.code_name) : 1.0f;
    switch (e.state) {
        case kEntityWalking: return clip("Walk", e.is_monster ? entity_walk_speed(e) * f : 1.0f, true);
        case kEntityAttacking:
            return e.attack_variant == 1 ? clip("Attack2", f * 1.02f, false) : clip("Attack1", f * 1.05f, false);
        case kEntityHit: return clip("Hit", f, false);
        case kEntityDying: return clip("Die", ws_entity_visual_params(e.code_name).die_speed, false);
        default: break;
    }
    // Idle variations: each id is offset so that a group does not fidget in step.
    const float id = static_cast<float>(e.id);
    if (e.is_monster) {
        const bool action = std::fmod(e.anim_time + id * 3.17f, 14.5f) < 2.1f;
        return clip(action ? "Action" : "Idle", f, true);
    }
    const bool action = std::fmod(e.anim_time + id * 2.73f, 11.5f) < 2.6f;
    return clip(action ? "Action" : "Idle", 1.0f, true);
}

}  // namespace

float entity_walk_speed(const WorldEntity& e) {
    const bool bastion = is_bastion_map(e.map_id);
    const float dx = e.move_to.x - e.move_from.x;
    const float dz = e.move_to.z - e.move_from.z;
    const float dist = std::max(std::sqrt(dx * dx + dz * dz), 0.01f);
    const float dur = std::max(e.move_duration, bastion ? 0.09f : 0.24f);
    const float speed = 0.5f * dist / dur;
    // NaN (a corrupt move) plays at the slowest speed rather than freezing the clip clock.
    if (!(speed == speed)) return 0.76f;
    return std::clamp(speed, 0.76f, bastion ? 2.35f : 1.18f);
}

AnimClipChoice ws_entity_anim_clip(const WorldEntity& entity, bool humanoid) {
    if (!humanoid) return creature_clip(entity);
    return entity.is_monster ? humanoid_monster_clip(entity) : humanoid_npc_clip(entity);
}

EntityVisualParams ws_entity_visual_params(std::string_view code_name) {
    for (const VisualRow& row : kVisualRows) {
        if (row.name == code_name) return row.params;
    }
    return kDefaultRow;
}

float ws_entity_anim_speed(std::string_view code_name) {
    for (const SpeedRow& row : kSpeedRows) {
        if (row.name == code_name) return row.factor;
    }
    return 1.0f;
}

float ws_entity_hp_fraction(const WorldEntity& entity) {
    const float m = entity.max_hp >= 2 ? static_cast<float>(entity.max_hp) : 1.0f;
    return static_cast<float>(std::max(entity.hp, 0)) / m;
}

RaySegmentDistance ws_ray_upright_segment_distance(glm::vec3 origin, glm::vec3 dir, glm::vec3 base, float low,
                                                   float high) {
    const float horizontal = std::max(dir.x * dir.x + dir.z * dir.z, 0.000001f);
    const float t0 = std::max(0.0f, -((origin.z - base.z) * dir.z + (origin.x - base.x) * dir.x) / horizontal);
    const float y = base.y + std::clamp(origin.y + t0 * dir.y - base.y, low, high);
    const float t =
        std::max(0.0f, (base.x - origin.x) * dir.x + (y - origin.y) * dir.y + (base.z - origin.z) * dir.z);
    const glm::vec3 p = origin + dir * t;
    const float dx = p.x - base.x;
    const float dz = p.z - base.z;
    const float above = p.y - base.y;
    const float dy = above - std::clamp(above, low, high);
    return RaySegmentDistance{dx * dx + dz * dz + dy * dy, t};
}

}  // namespace zo
