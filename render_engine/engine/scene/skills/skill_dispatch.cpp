#include "render_engine/engine/scene/skills/skill_dispatch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <span>
#include <string_view>

#include <glm/geometric.hpp>

#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/scene/scene_build.h"
#include "render_engine/engine/scene/skills/skill_targets.h"
#include "zo_vfx/skills/skill_emitters.h"
#include "zo_vfx/vfx_batch.h"

namespace zo {
namespace {

// Every row of the name tables, and the bow skills.
enum class SkillRow : uint8_t {
    None,
    // Bows.
    IceArrow, Starfall, MultiShot, TripleShot, Penetration, PoisonArrow,
    // Melee and weapon skills.
    Defense, FallingSlash, Uppercut, Lunge, Slash, DeathStab, Impale, Cyclone, TwistingSlash, CrescentMoonSlash,
    StrikeOfDestruction, RagefulBlow, BloodStorm, BladeKnightCombo, FireBreath, PowerSlash, Earthshake, ForceWave,
    Force, FireBurst, ElectricSpark, FireScream, ChaoticVornel, FireBlast, SummonParty, PlasmaStorm, DarkRavenStrike,
    Charge, DragonSlasher, KillingBlow, BeastUppercut, PhoenixShot, ChainDrive, DarkSide, DragonRoar, BasicShot,
    EventBoxFirework,
    // Spells and summons.
    EnergyBall, FireBall, PowerWave, Lightning, Teleport, TeleportAlly, Meteorite, Ice, Poison, Flame, Twister,
    Hellfire, AquaBeam, Cometfall, Inferno, Decay, IceStorm, Nova, ManaGlaive, EvilSpirit, EarthPrison, FireSlash,
    FlameStrike, GiganticStorm, SpiralSlash, ManaRays, DrainLife, ChainLightning, ElectricSurge, LightningShock, Sleep,
    Blind, Weakness, Innovation, Orrindel, Tarrow, GhostPhantom,
};

struct SkillRowName {
    std::string_view name;
    SkillRow row;
};

constexpr SkillRowName kSkillRowNames[] = {
    {"IceArrow", SkillRow::IceArrow}, {"Starfall", SkillRow::Starfall}, {"MultiShot", SkillRow::MultiShot},
    {"TripleShot", SkillRow::TripleShot}, {"Penetration", SkillRow::Penetration},
    {"PoisonArrow", SkillRow::PoisonArrow}, {"Defense", SkillRow::Defense}, {"FallingSlash", SkillRow::FallingSlash},
    {"Uppercut", SkillRow::Uppercut}, {"Lunge", SkillRow::Lunge}, {"Slash", SkillRow::Slash},
    {"DeathStab", SkillRow::DeathStab}, {"Impale", SkillRow::Impale}, {"Cyclone", SkillRow::Cyclone},
    {"TwistingSlash", SkillRow::TwistingSlash}, {"CrescentMoonSlash", SkillRow::CrescentMoonSlash},
    {"StrikeOfDestruction", SkillRow::StrikeOfDestruction}, {"RagefulBlow", SkillRow::RagefulBlow},
    {"BloodStorm", SkillRow::BloodStorm}, {"BladeKnightCombo", SkillRow::BladeKnightCombo},
    {"FireBreath", SkillRow::FireBreath}, {"PowerSlash", SkillRow::PowerSlash}, {"Earthshake", SkillRow::Earthshake},
    {"ForceWave", SkillRow::ForceWave}, {"Force", SkillRow::Force}, {"FireBurst", SkillRow::FireBurst},
    {"ElectricSpark", SkillRow::ElectricSpark}, {"FireScream", SkillRow::FireScream},
    {"ChaoticVornel", SkillRow::ChaoticVornel}, {"FireBlast", SkillRow::FireBlast},
    {"SummonParty", SkillRow::SummonParty}, {"PlasmaStorm", SkillRow::PlasmaStorm},
    {"DarkRavenStrike", SkillRow::DarkRavenStrike}, {"Charge", SkillRow::Charge},
    {"DragonSlasher", SkillRow::DragonSlasher}, {"KillingBlow", SkillRow::KillingBlow},
    {"BeastUppercut", SkillRow::BeastUppercut}, {"PhoenixShot", SkillRow::PhoenixShot},
    {"ChainDrive", SkillRow::ChainDrive}, {"DarkSide", SkillRow::DarkSide}, {"DragonRoar", SkillRow::DragonRoar},
    {"BasicShot", SkillRow::BasicShot}, {"EventBoxFirework", SkillRow::EventBoxFirework},
    {"EnergyBall", SkillRow::EnergyBall}, {"FireBall", SkillRow::FireBall}, {"PowerWave", SkillRow::PowerWave},
    {"Lightning", SkillRow::Lightning}, {"Teleport", SkillRow::Teleport}, {"TeleportAlly", SkillRow::TeleportAlly},
    {"Meteorite", SkillRow::Meteorite}, {"Ice", SkillRow::Ice}, {"Poison", SkillRow::Poison},
    {"Flame", SkillRow::Flame}, {"Twister", SkillRow::Twister}, {"Hellfire", SkillRow::Hellfire},
    {"AquaBeam", SkillRow::AquaBeam}, {"Cometfall", SkillRow::Cometfall}, {"Inferno", SkillRow::Inferno},
    {"Decay", SkillRow::Decay}, {"IceStorm", SkillRow::IceStorm}, {"Nova", SkillRow::Nova},
    {"ManaGlaive", SkillRow::ManaGlaive}, {"EvilSpirit", SkillRow::EvilSpirit},
    {"EarthPrison", SkillRow::EarthPrison}, {"FireSlash", SkillRow::FireSlash},
    {"FlameStrike", SkillRow::FlameStrike}, {"GiganticStorm", SkillRow::GiganticStorm},
    {"SpiralSlash", SkillRow::SpiralSlash}, {"ManaRays", SkillRow::ManaRays}, {"DrainLife", SkillRow::DrainLife},
    {"ChainLightning", SkillRow::ChainLightning}, {"ElectricSurge", SkillRow::ElectricSurge},
    {"LightningShock", SkillRow::LightningShock}, {"Sleep", SkillRow::Sleep}, {"Blind", SkillRow::Blind},
    {"Weakness", SkillRow::Weakness}, {"Innovation", SkillRow::Innovation}, {"Orrindel", SkillRow::Orrindel},
    {"Tarrow", SkillRow::Tarrow}, {"GhostPhantom", SkillRow::GhostPhantom},
};

// Exact bytes; the table is short enough that a scan with a length test first is cheap.
SkillRow skill_row_of(std::string_view name) {
    for (const SkillRowName& r : kSkillRowNames)
        if (r.name.size() == name.size() && r.name == name) return r.row;
    return SkillRow::None;
}

bool is_bow_row(SkillRow row) { return row >= SkillRow::IceArrow && row <= SkillRow::PoisonArrow; }

float dsp_clamp(float x, float lo, float hi) { return x > lo ? (x < hi ? x : hi) : lo; }
glm::vec3 dsp_up(glm::vec3 p, float k) { return {p.x, p.y + k, p.z}; }
glm::vec3 dsp_lerp(glm::vec3 a, glm::vec3 b, float u) { return (1.0f - u) * a + u * b; }
float dsp_dist_sq(glm::vec3 a, glm::vec3 b) {
    const glm::vec3 d = a - b;
    return glm::dot(d, d);
}
glm::vec3 dsp_clamp_colour(glm::vec3 c, float hi) {
    return {dsp_clamp(c.r, 0.0f, hi), dsp_clamp(c.g, 0.0f, hi), dsp_clamp(c.b, 0.0f, hi)};
}

// The position the hero has targeted: a monster or NPC, else a player; none without a target.
std::optional<glm::vec3> dsp_hero_target(const WorldState& w) {
    if (w.entity_target)
        for (const WorldEntity& en : w.entities.entities)
            if (en.id == *w.entity_target) return en.position;
    if (w.player_target)
        for (const RemotePlayer& p : w.remote_players)
            if (p.record.player_id == *w.player_target) return p.position;
    return std::nullopt;
}

// The cast's start time on a 0.1 s grid, so seeds stay fixed while the cast lives.
float dsp_start_grid(const SkillFrameValues& v) { return std::round(10.0f * (v.t - v.e)) * 0.1f; }

struct DispatchContext {
    EngineState& e;
    const ActiveSkillFx& fx;
    const SkillFrameValues& v;
    SceneFrameLights& lights;
    const SkillEmitters& em;
    VfxBatch& batch;
    const OxMap& map;
    std::vector<VfxInstance>& alpha;
    std::vector<VfxInstance>& additive;
    std::vector<WorldFireIn>& fire;
    std::span<const glm::vec3> extras;
};

void bow_fill(DispatchContext& c, uint32_t veil_mark, uint32_t add_mark, glm::vec3 centre, glm::vec3 base, float swirl,
              float outward) {
    vfx_batch_fill_velocity(c.batch, veil_mark, add_mark, centre, base, swirl, outward);
}

void dispatch_bow(DispatchContext& c, SkillRow row) {
    const SkillFrameValues& v = c.v;
    const ActiveSkillFx& fx = c.fx;
    const uint32_t veil_mark = static_cast<uint32_t>(c.batch.veil.vertices.size());
    const uint32_t add_mark = static_cast<uint32_t>(c.batch.add.vertices.size());
    const glm::vec3 Pc = v.chest_origin;
    const float w = v.w;
    switch (row) {
    case SkillRow::None: {  // the basic bow shot
        BowShotResult r;
        c.em.basic_bow_shot(r, c.batch, c.additive, c.alpha, c.map, Pc, v.chest_target, v.yaw, fx.weapon_code,
                            v.infinity, v.eye, v.t, v.p, w);
        bow_fill(c, veil_mark, add_mark, Pc, v.velocity, 0.0f, 0.0f);
        skill_light(c.lights, dsp_up(r.head, -0.18f), -7.2f, r.colour, 2.55f * w);
        return;
    }
    case SkillRow::IceArrow:
    case SkillRow::PoisonArrow: {
        const bool ice = row == SkillRow::IceArrow;
        glm::vec3 head{0.0f};
        (ice ? c.em.ice_arrow : c.em.poison_arrow)(head, c.batch, c.additive, c.alpha, c.map, Pc, v.ground_target,
                                                   v.yaw, v.eye, v.t, v.p, w);
        bow_fill(c, veil_mark, add_mark, Pc, v.velocity, 0.0f, 2.0f);
        skill_light(c.lights, dsp_up(head, -0.22f), -8.6f, ice ? glm::vec3(0.16f, 0.84f, 1.48f) : glm::vec3(0.18f, 1.42f, 0.28f),
                    3.15f * w);
        return;
    }
    case SkillRow::Starfall:
        c.em.starfall(c.batch, c.additive, c.map, Pc, v.ground_target, v.radius, v.yaw, v.eye, v.t, v.p, w);
        bow_fill(c, veil_mark, add_mark, v.ground_target, {0.0f, -13.5f, 0.0f}, 2.0f, 3.0f);
        skill_light(c.lights, dsp_up(v.ground_target, 0.65f), -2.55f * std::max(v.radius, 3.5f),
                    {1.28f, 1.04f, 0.38f}, 3.55f * w);
        if (v.e < 0.45f)
            skill_light(c.lights, dsp_up(Pc, 0.45f), -7.2f, {0.24f, 1.22f, 0.68f}, (1.0f - v.e / 0.45f) * w * 2.65f);
        return;
    case SkillRow::MultiShot:
    case SkillRow::TripleShot: {
        const bool multi = row == SkillRow::MultiShot;
        BowVolleyResult r;
        (multi ? c.em.multi_shot : c.em.triple_shot)(r, c.batch, c.additive, c.alpha, c.map, Pc, v.yaw, fx.count,
                                                     fx.weapon_code, v.infinity, v.eye, v.t, v.p, w);
        bow_fill(c, veil_mark, add_mark, Pc, (multi ? 15.5f : 15.0f) * v.facing, 0.0f, multi ? 5.5f : 4.0f);
        for (const glm::vec3& head : r.heads)
            skill_light(c.lights, dsp_up(head, -0.25f), multi ? -8.2f : -7.2f, r.colour,
                        (multi ? 2.85f : 1.356773f) * w);
        return;
    }
    case SkillRow::Penetration: {
        glm::vec3 points[3]{};
        c.em.penetration(points, c.batch, c.additive, c.alpha, c.map, Pc, v.yaw, v.infinity, v.eye, v.t, v.p, w);
        bow_fill(c, veil_mark, add_mark, Pc, 18.0f * v.facing, 0.0f, 1.5f);
        const glm::vec3 bright[3] = {{1.06f, 1.12f, 1.24f}, {1.06f, 1.12f, 1.24f}, {1.34f, 1.38f, 1.48f}};
        const glm::vec3 plain[3] = {{0.14f, 1.26f, 0.74f}, {0.14f, 1.26f, 0.74f}, {1.32f, 1.12f, 0.46f}};
        for (int k = 0; k < 3; ++k)
            skill_light(c.lights, dsp_up(points[k], -0.28f), -8.4f, v.infinity ? bright[k] : plain[k], 2.95f * w);
        return;
    }
    default:
        return;
    }
}

// The spin slash's centre, angle and radius.
struct SpinFrame {
    glm::vec3 centre{0.0f};
    float angle = 0.0f;
    float radius = 0.0f;
};

SpinFrame spin_frame(const DispatchContext& c, bool cyclone) {
    const SkillFrameValues& v = c.v;
    SpinFrame s;
    s.centre = {v.caster.x, ox_map_height_at(c.map, v.caster.x, v.caster.z) + 0.03f, v.caster.z};
    s.radius = cyclone ? dsp_clamp(v.radius, 1.65f, 2.25f) * 0.66f : dsp_clamp(v.radius, 2.55f, 3.15f) * 0.62f;
    // A hero whose own spin is turning keeps it, so the slashes follow the weapons; else the cast's age.
    const float hero_spin = c.e.world.hero.swing_phase;
    s.angle = v.is_hero && std::abs(hero_spin) > 0.0001f ? hero_spin : v.yaw + 10.2f * v.e;
    return s;
}

// Where Lightning's bolt leaves: the caster's hand when the caster stands at the cast's origin.
glm::vec3 lightning_source(const DispatchContext& c, bool near) {
    const SkillFrameValues& v = c.v;
    const ActiveSkillFx& fx = c.fx;
    const glm::vec3 front(fx.origin.x + 0.62f * std::sin(v.yaw), v.mid_origin.y + 0.1736f,
                          fx.origin.z + 0.62f * std::cos(v.yaw));
    if (!near) return front;
    if (!v.is_hero)
        return {v.caster.x + 0.62f * std::sin(v.caster_yaw), ox_map_height_at(c.map, v.caster.x, v.caster.z) + 1.33f,
                v.caster.z + 0.62f * std::cos(v.caster_yaw)};
    const HeroParticleSources& src = c.e.world.hero.particle_sources;
    if (src.weapons_drawn && !src.segments.empty()) return src.segments[0][1];
    if (src.bone_set_a) return (*src.bone_set_a)[1];
    return front;
}

std::optional<glm::vec3> chain_hand(const DispatchContext& c, bool near) {
    const SkillFrameValues& v = c.v;
    if (!near) return std::nullopt;
    if (!v.is_hero)
        return glm::vec3(v.caster.x + 0.45f * std::sin(v.caster_yaw),
                         ox_map_height_at(c.map, v.caster.x, v.caster.z) + 1.25f,
                         v.caster.z + 0.45f * std::cos(v.caster_yaw));
    const HeroParticleSources& src = c.e.world.hero.particle_sources;
    if (src.bone_set_a) return (*src.bone_set_a)[1];
    return std::nullopt;
}

float curse_envelope(float e) { return dsp_clamp(4.0f * e, 0.0f, 1.0f) * dsp_clamp((1.0f - e) / 0.45f, 0.0f, 1.0f); }

void dispatch_default(DispatchContext& c, bool near) {
    const SkillFrameValues& v = c.v;
    const ActiveSkillFx& fx = c.fx;
    const float w = v.w;
    const std::string_view kind = fx.delivery_kind;
    const auto ground = [&](glm::vec3 p, float k) { return glm::vec3(p.x, ox_map_height_at(c.map, p.x, p.z) + k, p.z); };

    if (kind == "CompanionSummon") {
        const glm::vec3 colour = c.em.support_cast(c.batch, c.fire, c.map, v.ground_origin, v.eye, v.t, v.p, w,
                                                   fx.code_name, fx.tint, 0.0f);
        std::optional<glm::vec3> glow;
        if (v.is_hero) glow = dsp_hero_target(c.e.world);
        if (!glow) {
            glow = v.ground_target;
            c.em.heal_and_summon_glow(c.batch, c.map, v.ground_target, v.eye, v.t, v.p, w, true, fx.tint);
        }
        skill_light(c.lights, ground(*glow, 0.38f), -6.4f, dsp_clamp_colour(colour, 1.65f), 2.85f * w);
        return;
    }
    if (kind == "TargetHeal") {
        glm::vec3 at = fx.target;
        bool area = false;
        if (fx.count == 1) {
            at = v.caster;
            area = true;
        } else if (v.is_hero && fx.count == 2) {
            if (const auto target = dsp_hero_target(c.e.world)) at = *target;
        }
        const glm::vec3 P = ground(at, 0.03f);
        const bool cure = fx.code_name == "Cure";
        const std::string_view name = cure ? "Cure" : fx.code_name == "PartyHealing" ? "PartyHealing" : "Heal";
        const glm::vec3 tint = cure ? glm::vec3(1.0f, 0.84f, 0.3f) : fx.tint;
        const glm::vec3 light = cure ? glm::vec3(1.38f, 1.08f, 0.28f) : glm::vec3(0.03f, 1.06f, 0.08f);
        if (v.e < 1.08f) {
            const float u = dsp_clamp(v.e / 1.08f, 0.0f, 1.0f);
            const float flash = dsp_clamp(v.e / 0.08f, 0.0f, 1.0f) * dsp_clamp((1.0f - u) / 0.24f, 0.0f, 1.0f);
            c.em.support_cast(c.batch, c.fire, c.map, v.ground_origin, v.eye, v.t, u, flash, name, tint,
                              std::max(v.radius, 2.12f));
        }
        if (area) c.em.heal(c.batch, c.map, P, v.eye, v.radius, v.t, v.p, w, cure);
        else c.em.heal_and_summon_glow(c.batch, c.map, P, v.eye, v.t, v.p, w, false, tint);
        skill_light(c.lights, ground(P, 0.44f), area ? -2.65f * std::max(v.radius, 5.0f) : -5.8f, light, 3.15f * w);
        for (const glm::vec3& x : c.extras) {
            c.em.heal_and_summon_glow(c.batch, c.map, ground(x, 0.03f), v.eye, v.t + 0.17f, v.p, w, false, tint);
            skill_light(c.lights, ground(x, 0.38f), -5.2f, light, 2.55f * w);
        }
        return;
    }
    if (fx.code_name == "CriticalDamage") {
        // The caster's own arm bones (31 to 33 and 40 to 42): the hero's, or the remote player's.
        const std::optional<std::array<glm::vec3, 4>>* bones = nullptr;
        if (v.is_hero) bones = &c.e.world.hero.particle_sources.bone_set_a;
        else if (v.remote && *v.remote < c.e.world.remote_players.size())
            bones = &c.e.world.remote_players[*v.remote].bone_points_a;
        const std::array<glm::vec3, 4>* set = bones && *bones ? &**bones : nullptr;
        ArmSegments arms;
        if (set) arms = {1, (*set)[0], (*set)[1], (*set)[2], (*set)[3]};
        c.em.critical_damage(c.batch, c.fire, v.caster, arms, v.eye, v.t, v.p);
        const glm::vec3 at = set ? ((*set)[0] + (*set)[1]) * 0.5f : dsp_up(v.caster, 1.18f);
        skill_light(c.lights, at, -5.2f, {1.55f, 0.98f, 0.22f}, 1.85f * w);
        return;
    }
    glm::vec3 support = v.ground_origin;
    if (kind == "BlinkTeleport") support = v.ground_target;
    else if (near) support = ground(v.caster, 0.03f);
    const glm::vec3 colour =
        c.em.support_cast(c.batch, c.fire, c.map, support, v.eye, v.t, v.p, w, fx.code_name, fx.tint, v.radius);
    if (kind == "TargetOrSelfBuff" && (fx.count == 2 || fx.count == 3)) {
        glm::vec3 second = fx.target;
        if (v.is_hero && fx.count == 2)
            if (const auto target = dsp_hero_target(c.e.world)) second = *target;
        second = ground(second, 0.03f);
        if (dsp_dist_sq(second, support) > 0.36f)
            c.em.support_cast(c.batch, c.fire, c.map, second, v.eye, v.t + 0.09f, v.p, w, fx.code_name, fx.tint, 0.0f);
    }
    for (const glm::vec3& x : c.extras)
        c.em.support_cast(c.batch, c.fire, c.map, ground(x, 0.03f), v.eye, v.t + 0.14f, v.p, w, fx.code_name, fx.tint,
                          0.0f);
    skill_light(c.lights, dsp_up(support, 0.92f), -8.8f, dsp_clamp_colour(colour, 1.75f), 2.35f * w);
}

}  // namespace

bool skill_light(SceneFrameLights& lights, glm::vec3 position, float range, glm::vec3 colour, float intensity) {
    if (lights.count >= kMaxPointLights) return false;
    lights.lights[lights.count++] = PointLightGpu{glm::vec4(position, range), glm::vec4(colour, intensity)};
    return true;
}

bool skill_dispatch(EngineState& e, const ActiveSkillFx& fx, const SkillFrameValues& v, SceneFrameLights& lights) {
    const size_t extra_count = std::min(fx.extra_points.size(), kSkillExtraPointLimit);
    DispatchContext c{e,
                      fx,
                      v,
                      lights,
                      skill_emitters(),
                      e.vfx_batch,
                      e.world.map,
                      e.frame_lists.alpha_particles,
                      e.frame_lists.additive_particles,
                      e.frame_lists.fire_particles,
                      std::span<const glm::vec3>(fx.extra_points.data(), extra_count)};
    if (fx.delivery_kind == "BasicBowShot") {
        dispatch_bow(c, SkillRow::None);
        return true;
    }
    const SkillRow row = skill_row_of(fx.code_name);
    if (is_bow_row(row)) {
        dispatch_bow(c, row);
        return true;
    }

    const SkillEmitters& em = c.em;
    VfxBatch& b = c.batch;
    const OxMap& map = c.map;
    const glm::vec3 Go = v.ground_origin;
    const glm::vec3 Gt = v.ground_target;
    const glm::vec3 Mo = v.mid_origin;
    const glm::vec3 Mt = v.mid_target;
    const glm::vec3 E = v.eye;
    const float t = v.t;
    const float p = v.p;
    const float w = v.w;
    const float R = v.radius;
    const float yaw = v.yaw;
    const glm::vec3 Q = dsp_dist_sq(Go, Gt) > 0.25f ? Gt : Go;
    const glm::vec3 Cg(v.caster.x, ox_map_height_at(map, v.caster.x, v.caster.z), v.caster.z);
    const bool near = dsp_dist_sq(fx.origin, v.caster) < 6.25f;
    const auto light = [&](glm::vec3 at, float range, glm::vec3 colour, float intensity) {
        skill_light(lights, at, range, colour, intensity);
    };

    switch (row) {
    case SkillRow::Defense:
        em.defense(b, map, v.caster, v.caster_yaw, E, t, w);
        light(Mo, -5.8f, {0.36f, 0.84f, 1.48f}, 2.15f * w);
        break;
    case SkillRow::FallingSlash:
    case SkillRow::Uppercut:
    case SkillRow::Lunge:
    case SkillRow::Slash: {
        em.weapon_strike(b, c.fire, map, fx.code_name, Go, Gt, yaw, E, t, p);
        const glm::vec3 colour = row == SkillRow::Lunge   ? glm::vec3(0.34f, 0.96f, 1.54f)
                                 : row == SkillRow::Slash ? glm::vec3(1.82f, 0.08f, 0.015f)
                                                          : glm::vec3(1.82f, 0.14f, 0.015f);
        light(dsp_lerp(Mo, Mt, 0.55f), -7.2f, colour, 2.75f * w);
        break;
    }
    case SkillRow::DeathStab:
    case SkillRow::Impale: {
        const bool impale = row == SkillRow::Impale;
        em.thrust(b, c.alpha, c.fire, map, Go, Gt, yaw, E, t, p, impale);
        light(dsp_lerp(Mo, Mt, 0.68f), -9.2f, impale ? glm::vec3(1.85f, 0.09f, 0.03f) : glm::vec3(0.32f, 1.08f, 1.82f),
              3.65f * w);
        break;
    }
    case SkillRow::Cyclone:
    case SkillRow::TwistingSlash: {
        const bool cyclone = row == SkillRow::Cyclone;
        const SpinFrame s = spin_frame(c, cyclone);
        em.spin_slash(b, c.alpha, map, s.centre, s.angle, s.radius, E, t, p, w, cyclone);
        if (!cyclone) skill_weapon_spin(e, fx, v, s.centre, s.angle, s.radius);
        light(dsp_up(Cg, 0.88f), -2.15f * std::max(R, 2.6f),
              cyclone ? glm::vec3(0.34f, 0.86f, 1.42f) : glm::vec3(0.42f, 0.96f, 1.48f), 1.35f * w);
        break;
    }
    case SkillRow::CrescentMoonSlash:
        em.crescent_moon_slash(b, c.alpha, map, Go, Gt, yaw, E, t, p);
        light(dsp_lerp(Mo, Mt, std::min(1.0f, 1.45f * p)), -8.2f, {0.18f, 1.44f, 1.12f}, 3.25f * w);
        break;
    case SkillRow::StrikeOfDestruction:
        em.strike_of_destruction(b, c.alpha, map, Go, Gt, yaw, R, E, t, p);
        light(dsp_up(Q, 0.85f), -2.55f * std::max(R, 3.0f), {0.34f, 0.96f, 1.54f}, 3.35f * w);
        break;
    case SkillRow::RagefulBlow:
        em.rageful_blow(b, c.alpha, c.fire, map, Go, yaw, R, t, p);
        light(dsp_up(Go, 0.95f), -2.85f * std::max(R, 3.6f), {1.88f, 0.14f, 0.015f}, 3.65f * w);
        break;
    case SkillRow::BloodStorm:
        em.blood_storm(b, c.alpha, map, Go, yaw, std::max(R, 3.5f), E, t, p);
        light(dsp_up(Go, 1.05f), -3.0f * std::max(R, 3.5f), {2.05f, 0.05f, 0.14f}, 3.85f * w);
        break;
    case SkillRow::BladeKnightCombo:
        em.blade_knight_combo(b, c.alpha, map, Cg, E, t, p, v.is_hero ? 1 : 0, v.combo_count);
        if (v.full_draw)
            light(dsp_up(Cg, 1.25f), -(4.5f + 8.5f * std::min(p, 0.8f)), {0.24f, 0.88f, 2.05f},
                  (v.is_hero ? 1.0f : 0.45f) * v.combo_light_share * w * 2.65f);
        break;
    case SkillRow::FireBreath:
        em.fire_breath(b, c.alpha, c.fire, map, Go, Gt, yaw, E, t, p);
        light(dsp_up(dsp_lerp(Mo, Mt, 0.62f), 0.15f), -8.8f, {1.85f, 0.16f, 0.015f}, 3.55f * w);
        break;
    case SkillRow::PowerSlash:
        em.power_slash(b, map, Go, Gt, yaw, E, t, p);
        light(dsp_lerp(Mo, Mt, std::min(1.0f, 1.15f * p)), -9.6f, {0.38f, 1.05f, 2.08f}, 3.25f * w);
        break;
    case SkillRow::Earthshake:
        em.earth_quake(b, c.fire, map, Go, yaw, R, E, t, p);
        light(dsp_up(Go, 1.05f), -3.05f * std::max(R, 3.8f), {2.35f, 1.38f, 0.22f}, 3.85f * w);
        break;
    case SkillRow::ForceWave:
        em.force_wave(b, map, Go, Gt, yaw, E, t, p);
        light(dsp_up(dsp_lerp(Mo, Mt, 0.38f), 0.25f), -9.4f, {1.25f, 0.82f, 2.25f}, 3.25f * w);
        break;
    case SkillRow::Force:
        em.force(b, map, Go, Gt, yaw, E, t, p);
        light(dsp_up(dsp_lerp(Mo, Mt, std::pow(p, 0.82f)), 0.25f), -7.8f, {1.25f, 0.82f, 2.25f}, 3.05f * w);
        break;
    case SkillRow::FireBurst: {
        std::vector<SkillHopTarget>& bursts = e.skill_pass.hop_targets;
        skill_fire_burst_targets(e, fx, bursts);
        em.fire_burst(b, c.fire, map, Go, Gt, bursts, yaw, E, t, p);
        const glm::vec3 B = bursts.empty() ? Mt
                                           : glm::vec3(bursts[0].position.x,
                                                       bursts[0].position.y + 0.48f * bursts[0].height,
                                                       bursts[0].position.z);
        light(dsp_up(dsp_lerp(Mo, B, std::min(1.0f, p / 0.42f)), -0.08f), -6.2f, {1.55f, 0.3f, 0.03f}, 1.45f * w);
        break;
    }
    case SkillRow::ElectricSpark:
        em.electric_spark(b, map, Go, Gt, yaw, E, t, p);
        light(dsp_up(dsp_lerp(Mo, Mt, p < 0.3f ? 0.0f : 0.55f), 0.2f), -11.4f, {1.45f, 0.95f, 2.35f}, 3.85f * w);
        break;
    case SkillRow::FireScream:
        em.fire_scream(b, c.fire, map, Go, Gt, yaw, E, t, p);
        light(dsp_up(dsp_lerp(Mo, Mt, 0.65f), -0.1f), -11.2f, {2.08f, 0.38f, 0.025f}, 3.95f * w);
        break;
    case SkillRow::ChaoticVornel: {
        std::vector<SkillHopTarget>& targets = e.skill_pass.hop_targets;
        skill_chaotic_vornel_targets(e, fx, v, targets);
        em.chaotic_diseier(b, map, Go, Gt, targets, yaw, E, t, p);
        light(dsp_up(dsp_lerp(Mo, Mt, 0.6f * std::min(1.0f, p / 0.86f)), 0.35f), -8.2f, {0.46f, 0.16f, 0.78f},
              0.78f * w);
        break;
    }
    case SkillRow::FireBlast:
        em.fire_blast(b, c.fire, map, Go, Gt, yaw, E, t, p);
        light(dsp_up(dsp_lerp(Go, Gt, std::min(1.0f, p / 0.46f)), 1.15f), -11.6f, {2.12f, 0.38f, 0.03f}, 4.05f * w);
        break;
    case SkillRow::SummonParty:
        em.summon_party(b, map, Go, E, t, p);
        light(dsp_up(Go, 1.25f), -9.8f, {2.05f, 0.95f, 0.42f}, 3.65f * w);
        break;
    case SkillRow::PlasmaStorm:
        em.plasma_storm(b, map, Go, R, E, t, p);
        light(dsp_up(Go, 1.45f), -2.85f * std::max(R, 5.5f), {0.18f, 1.08f, 2.38f}, 4.15f * w);
        break;
    case SkillRow::DarkRavenStrike: {
        glm::vec3 at{0.0f};
        em.dark_raven_strike(at, b, map, fx.origin, Gt, fx.count, E, t, p);
        light(dsp_up(at, 0.15f), -6.2f, {0.64f, 0.12f, 0.38f}, 1.05f * w);
        break;
    }
    case SkillRow::Charge:
        em.charge(b, map, Go, Gt, yaw, t, p);
        light(dsp_lerp(Mo, Mt, 0.55f), -8.8f, {0.38f, 1.25f, 2.25f}, 3.15f * w);
        break;
    case SkillRow::DragonSlasher:
        em.dragon_slasher(b, map, Go, Gt, yaw, t, p);
        light(Mt, -9.4f, {2.05f, 0.68f, 0.08f}, 3.55f * w);
        break;
    case SkillRow::KillingBlow:
        em.killing_blow(b, map, Go, Gt, yaw, t, p);
        light(dsp_lerp(Mo, Mt, 0.68f), -7.8f, {0.42f, 1.15f, 2.05f}, 2.95f * w);
        break;
    case SkillRow::BeastUppercut:
        em.beast_uppercut(b, c.fire, map, Go, Gt, yaw, E, t, p);
        light(dsp_up(dsp_lerp(Mo, Mt, 0.72f), 0.25f), -8.8f, {1.98f, 0.34f, 0.025f}, 3.55f * w);
        break;
    case SkillRow::PhoenixShot:
        em.phoenix_shot(b, c.fire, map, Go, Gt, yaw, E, t, p);
        light(dsp_up(dsp_lerp(Mo, Mt, std::min(1.0f, p / 0.62f)), 0.2f), -9.8f, {2.08f, 0.42f, 0.03f}, 3.85f * w);
        break;
    case SkillRow::ChainDrive:
        em.chain_drive(b, map, Go, Gt, yaw, E, t, p);
        light(Mt, -8.8f, {0.22f, 0.98f, 2.05f}, 3.35f * w);
        break;
    case SkillRow::DarkSide:
        em.dark_side(b, map, Go, Gt, R, E, t, p);
        light(dsp_up(Q, 1.15f), -11.4f, {2.08f, 1.48f, 0.34f}, 3.85f * w);
        break;
    case SkillRow::DragonRoar:
        em.dragon_roar(b, c.fire, map, Go, Gt, yaw, R, E, t, p);
        light(dsp_up(Q, 1.25f), -2.95f * std::max(R, 3.8f), {2.12f, 0.42f, 0.03f}, 4.05f * w);
        break;
    case SkillRow::BasicShot:
        em.basic_shot(b, map, Go, Gt, t, p);
        light(dsp_lerp(Mo, Mt, p), -6.8f, {0.22f, 0.98f, 2.05f}, 2.35f * w);
        break;
    case SkillRow::EventBoxFirework:
        em.event_box_firework(b, c.additive, map, Go, E, t, p);
        light(dsp_up(Go, 1.15f), -8.5f, {2.15f, 1.55f, 0.48f}, 3.15f * w);
        if (p > 0.16f) {
            const glm::vec3 colour = p < 0.3f    ? glm::vec3(2.25f, 1.35f, 0.45f)
                                     : p < 0.44f ? glm::vec3(0.45f, 1.85f, 2.35f)
                                                 : glm::vec3(2.15f, 1.65f, 0.72f);
            light(dsp_up(Go, 4.45f), -12.5f, colour,
                  std::min(1.0f, 2.2f * (1.0f - p)) * std::min(1.0f, 8.0f * (p - 0.16f)) * 3.85f);
        }
        break;
    case SkillRow::EnergyBall: {
        glm::vec3 at{0.0f};
        em.energy_ball(at, b, map, Go, Gt, yaw, E, t, p, w);
        light(at, -7.4f, {0.28f, 1.08f, 2.05f}, 2.85f * w);
        break;
    }
    case SkillRow::FireBall: {
        glm::vec3 at{0.0f};
        em.fire_ball(at, b, c.fire, map, Go, Gt, yaw, E, t, p, w);
        light(at, -8.8f, {1.95f, 0.28f, 0.02f}, 3.45f * w);
        break;
    }
    case SkillRow::PowerWave: {
        glm::vec3 at{0.0f};
        em.power_wave(at, b, map, Go, Gt, yaw, E, t, p, w);
        light(dsp_up(at, 0.45f), -8.4f, {0.24f, 1.08f, 2.05f}, 3.05f * w);
        break;
    }
    case SkillRow::Lightning: {
        glm::vec3 at{0.0f};
        em.lightning(at, b, map, lightning_source(c, near), Gt, c.extras, E, t, p, w);
        light(at, -9.6f, {0.46f, 1.18f, 2.25f}, 3.45f * w);
        break;
    }
    case SkillRow::Teleport:
    case SkillRow::TeleportAlly: {
        glm::vec3 at[2]{};
        em.teleport(at, b, map, Go, Gt, row == SkillRow::TeleportAlly, E, t, p, w);
        for (const glm::vec3& a : at) light(a, -7.8f, {0.36f, 0.94f, 2.05f}, 2.75f * w);
        break;
    }
    case SkillRow::Meteorite: {
        glm::vec3 at{0.0f};
        em.meteorite(at, b, c.fire, map, Gt, E, t, p, w);
        light(at, -11.8f, {2.05f, 0.32f, 0.025f}, 3.95f * w);
        break;
    }
    case SkillRow::Ice:
        em.ice(b, c.alpha, map, Gt, E, t, p, w);
        light(dsp_up(Gt, 0.95f), -8.8f, {0.24f, 0.98f, 1.92f}, 3.25f * w);
        break;
    case SkillRow::Poison:
        em.poison(b, c.alpha, map, Gt, E, t, p, w);
        light(dsp_up(Gt, 0.85f), -8.6f, {0.22f, 1.42f, 0.28f}, 3.05f * w);
        break;
    case SkillRow::Flame:
        em.flame(b, c.fire, map, Gt, E, t, p, w);
        light(dsp_up(Gt, 1.15f), -10.2f, {1.98f, 0.3f, 0.024f}, 3.75f * w);
        break;
    case SkillRow::Twister: {
        TwisterPose pose;
        em.twister(pose, b, c.alpha, map, Go, Gt, yaw, E, t, p, w);
        light(dsp_up(pose.point, 1.65f), -10.8f, {0.32f, 0.56f, 0.96f}, 2.45f * w);
        break;
    }
    case SkillRow::Hellfire:
        em.hellfire(b, c.fire, map, Go, R, E, t, p, w);
        light(dsp_up(Go, 1.45f), -3.4f * std::max(R, 3.6f), {2.15f, 0.42f, 0.035f}, 4.35f * w);
        break;
    case SkillRow::AquaBeam: {
        glm::vec3 at[3]{};
        em.aqua_beam(at, b, map, Go, yaw, E, t, p, w);
        for (const glm::vec3& a : at) light(a, -9.2f, {0.1f, 1.08f, 2.05f}, 2.85f * w);
        break;
    }
    case SkillRow::Cometfall: {
        glm::vec3 at{0.0f};
        em.cometfall(at, b, map, Gt, R, E, t, p, w);
        light(at, -11.8f, {0.36f, 1.28f, 2.25f}, 3.85f * w);
        break;
    }
    case SkillRow::Inferno:
        em.inferno(b, c.fire, map, Go, yaw, R, E, t, p, w);
        skill_draw_inferno_mesh(e, fx, v);
        light(dsp_up(Go, 1.35f), -3.2f * std::max(R, 3.6f), {2.08f, 0.34f, 0.03f}, 4.05f * w);
        break;
    case SkillRow::Decay: {
        glm::vec3 at{0.0f};
        em.decay(at, b, c.alpha, map, Gt, R, E, t, p, w);
        light(at, -10.8f, {0.34f, 1.54f, 0.22f}, 3.65f * w);
        break;
    }
    case SkillRow::IceStorm:
        em.ice_storm(b, c.alpha, map, Gt, R, E, t, p, w);
        light(dsp_up(Gt, 1.35f), -11.4f, {0.34f, 1.12f, 2.05f}, 3.65f * w);
        break;
    case SkillRow::Nova: {
        NovaLight out;
        em.nova(out, b, map, Go, R, E, t, v.e, 1.0f, w);
        light(out.position, out.radius_value, {0.14f, 0.92f, 2.48f}, 4.45f * w);
        break;
    }
    case SkillRow::ManaGlaive: {
        glm::vec3 at{0.0f};
        em.mana_glaive(at, b, map, Go, Gt, yaw, E, t, p, w);
        light(at, -8.4f, {1.65f, 1.18f, 0.36f}, 2.95f * w);
        break;
    }
    case SkillRow::EvilSpirit: {
        EvilSpiritOutput& out = e.skill_pass.spirits;
        em.evil_spirit(out, b, c.alpha, map, Go, yaw, E, t, v.e, w, v.spirit_serial, v.spirit_count, v.gladiator);
        skill_draw_evil_spirit_extras(e, fx, v, out);
        const uint64_t m = std::max<uint64_t>(v.spirit_group_size, 1);
        const uint64_t n = std::min<uint64_t>((m + 3) / m, out.wraiths.size());
        const float rise = std::max(0.0f, std::min(1.0f, v.e / 0.2f));
        const float fall = std::max(0.0f, std::min(1.0f, (1.0f - p) / 0.3f));
        for (uint64_t k = 0; k < n; ++k) {
            const glm::vec3 h = out.wraiths[k].head;
            const float g = ox_map_height_at(map, h.x, h.z);
            light({h.x, dsp_clamp(h.y, g + 0.36f, g + 1.45f), h.z}, -3.6f,
                  v.gladiator ? glm::vec3(0.72f, 0.22f, 1.18f) : glm::vec3(0.16f, 0.64f, 1.14f),
                  (0.92f + 0.08f * std::sin(4.5f * t + 1.7f * static_cast<float>(k))) * rise * fall * 0.44f);
        }
        break;
    }
    case SkillRow::EarthPrison: {
        const float r = std::max(R, 3.0f);
        em.earth_quake(b, c.fire, map, Q, yaw, r, E, t, p);
        em.support_cast(b, c.fire, map, Q, E, t, p, w, "IncreaseHealth", {0.92f, 0.68f, 0.28f}, r);
        light(dsp_up(Q, 1.05f), -2.95f * r, {2.15f, 1.48f, 0.34f}, 3.65f * w);
        break;
    }
    case SkillRow::FireSlash:
        em.fire_slash(b, c.fire, map, Go, Gt, yaw, t, p);
        light(dsp_lerp(Mo, Mt, 0.75f), -9.2f, {1.95f, 0.24f, 0.02f}, 3.65f * w);
        break;
    case SkillRow::FlameStrike:
        em.flame_strike(b, c.fire, map, Go, Gt, yaw, t, p);
        light(dsp_lerp(Mo, Mt, 0.65f), -10.8f, {2.02f, 0.32f, 0.024f}, 3.85f * w);
        break;
    case SkillRow::GiganticStorm:
        em.gigantic_storm(b, map, Go, Gt, R, E, t, p);
        light(dsp_up(Q, 1.65f), -2.85f * std::max(R, 5.0f), {1.55f, 0.28f, 1.98f}, 4.15f * w);
        break;
    case SkillRow::SpiralSlash:
        em.spiral_slash(b, map, Go, Gt, yaw, t, p);
        light(dsp_lerp(Mo, Mt, std::pow(p, 0.72f)), -8.8f, {0.16f, 1.48f, 1.32f}, 3.25f * w);
        break;
    case SkillRow::ManaRays:
        em.mana_rays(b, map, Go, Gt, yaw, E, t, p);
        light(dsp_lerp(Mo, Mt, 0.6f), -9.6f, {0.58f, 1.18f, 2.25f}, 3.35f * w);
        break;
    case SkillRow::DrainLife:
        em.drain_life(b, map, Go, Gt, E, t, p);
        light(dsp_lerp(Mo, Mt, 1.0f - p), -8.4f, {1.95f, 0.14f, 0.42f}, 3.15f * w);
        break;
    case SkillRow::ChainLightning: {
        const float seed = 1.37f * Go.x + 2.93f * Go.z + 0.71f * Gt.x + 1.99f * Gt.z + 4.13f * yaw +
                           5.71f * static_cast<float>(fx.caster_id) + 3.17f * dsp_start_grid(v);
        em.chain_lightning(b, map, Go, Gt, c.extras, chain_hand(c, near), E, t, p, seed);
        light(Mt, -10.2f, {0.58f, 1.18f, 2.35f}, 3.55f * w);
        break;
    }
    case SkillRow::ElectricSurge: {
        const float seed = 2.17f * Q.x + 3.41f * Q.z + 5.31f * yaw + 7.19f * static_cast<float>(fx.caster_id) +
                           4.73f * dsp_start_grid(v);
        em.electric_surge(b, map, Q, std::max(R, 3.6f), E, t, p, seed);
        light(dsp_up(Q, 1.05f), -9.8f, {0.32f, 0.72f, 1.98f}, 2.15f * w);
        break;
    }
    case SkillRow::LightningShock: {
        const float seed = 1.91f * Go.x + 3.73f * Go.z + 6.13f * yaw + 8.23f * static_cast<float>(fx.caster_id) +
                           5.29f * dsp_start_grid(v);
        em.lightning_shock(b, map, Go, R, E, t, p, seed);
        light(dsp_up(Go, 1.15f), -2.75f * std::max(R, 4.2f), {2.05f, 0.16f, 0.58f}, 3.85f * w);
        break;
    }
    case SkillRow::Sleep:
    case SkillRow::Blind:
    case SkillRow::Weakness:
    case SkillRow::Innovation: {
        const uint16_t kind = row == SkillRow::Sleep   ? kCurseSleep
                              : row == SkillRow::Blind ? kCurseBlind
                              : row == SkillRow::Weakness ? kCurseWeakness
                                                          : kCurseInnovation;
        em.curse_ritual(b, c.alpha, c.additive, kind, map, Gt, R, E, t, p, v.e, 1.0f);
        const glm::vec3 colour = row == SkillRow::Sleep   ? glm::vec3(1.55f, 0.52f, 2.05f)
                                 : row == SkillRow::Blind ? glm::vec3(0.95f, 0.22f, 1.68f)
                                 : row == SkillRow::Weakness ? glm::vec3(1.95f, 0.12f, 0.28f)
                                                             : glm::vec3(1.38f, 0.28f, 2.08f);
        // Weakness and Innovation follow their own time curve in place of the fade.
        const bool own_curve = row == SkillRow::Weakness || row == SkillRow::Innovation;
        light(dsp_up(Gt, 0.95f), -8.2f, colour, 2.85f * (own_curve ? curse_envelope(v.e) : w));
        break;
    }
    case SkillRow::Orrindel:
        em.orrindel(b, c.fire, map, Go, Gt, yaw, E, t, p);
        skill_draw_orrindel_lion(e, fx, v);
        light(dsp_up(dsp_lerp(Mo, Mt, std::min(1.0f, p / 0.54f)), 0.25f), -12.4f, {2.25f, 0.44f, 0.03f}, 4.25f * w);
        break;
    case SkillRow::Tarrow:
        em.tarrow(b, map, Gt, R, E, t, p);
        skill_draw_tarrow_meshes(e, fx, v);
        light(dsp_up(Gt, 1.05f), -9.8f, {1.98f, 0.08f, 0.34f}, 3.65f * w);
        break;
    case SkillRow::GhostPhantom: {
        const GhostPhantomOutput out = em.ghost_phantom(b, map, Gt, dsp_clamp(R, 3.8f, 5.0f), E, t, p);
        skill_draw_ghost_phantom_extras(e, fx, v, out);
        light(dsp_up(Gt, 1.15f), -10.4f, {0.46f, 0.14f, 1.68f}, 2.25f * w);
        break;
    }
    default:
        dispatch_default(c, near);
        break;
    }
    return false;
}

}  // namespace zo
