#include "render_engine/engine/scene/skills/evil_spirits.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "platform/ascii.h"
#include "platform/numeric.h"
#include "render_engine/assets/map_names.h"
#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/scene/scene_build.h"
#include "render_engine/engine/scene/skills/effect_mesh_fit.h"
#include "render_engine/engine/scene/skills/skill_dispatch.h"
#include "render_engine/engine/scene/skills/skill_pass.h"
#include "render_engine/engine/scene/skills/skill_targets.h"
#include "world_sim/camera.h"
#include "world_sim/hostility.h"
#include "zo_vfx/skills/skill_emitters.h"
#include "zo_vfx/vfx_batch.h"

namespace zo {
namespace {

constexpr std::string_view kSpiritName = "EvilSpirit";

enum class SpiritVelocityKind : uint8_t { SkyFall, Burst, Melee, Projectile };

struct SpiritVelocityName {
    std::string_view name;
    SpiritVelocityKind kind;
};

constexpr SpiritVelocityName kSpiritVelocityNames[] = {
    {"Decay", SpiritVelocityKind::SkyFall}, {"IceStorm", SpiritVelocityKind::SkyFall},
    {"RedStorm", SpiritVelocityKind::SkyFall}, {"Meteorite", SpiritVelocityKind::SkyFall},
    {"Cometfall", SpiritVelocityKind::SkyFall}, {"GiganticStorm", SpiritVelocityKind::SkyFall},
    {"Ice", SpiritVelocityKind::Burst}, {"Nova", SpiritVelocityKind::Burst}, {"Flame", SpiritVelocityKind::Burst},
    {"Sleep", SpiritVelocityKind::Burst}, {"Blind", SpiritVelocityKind::Burst}, {"Poison", SpiritVelocityKind::Burst},
    {"Inferno", SpiritVelocityKind::Burst}, {"Requiem", SpiritVelocityKind::Burst},
    {"Hellfire", SpiritVelocityKind::Burst}, {"Weakness", SpiritVelocityKind::Burst},
    {"DrainLife", SpiritVelocityKind::Burst}, {"Pollution", SpiritVelocityKind::Burst},
    {"Explosion", SpiritVelocityKind::Burst}, {"Earthshake", SpiritVelocityKind::Burst},
    {"Innovation", SpiritVelocityKind::Burst}, {"EarthPrison", SpiritVelocityKind::Burst},
    {"PlasmaStorm", SpiritVelocityKind::Burst}, {"ElectricSurge", SpiritVelocityKind::Burst},
    {"EventBoxFirework", SpiritVelocityKind::Burst},
    {"Slash", SpiritVelocityKind::Melee}, {"Lunge", SpiritVelocityKind::Melee}, {"Cyclone", SpiritVelocityKind::Melee},
    {"Twister", SpiritVelocityKind::Melee}, {"Uppercut", SpiritVelocityKind::Melee},
    {"DeathStab", SpiritVelocityKind::Melee}, {"EvilSpirit", SpiritVelocityKind::Melee},
    {"BloodStorm", SpiritVelocityKind::Melee}, {"RagefulBlow", SpiritVelocityKind::Melee},
    {"FallingSlash", SpiritVelocityKind::Melee}, {"TwistingSlash", SpiritVelocityKind::Melee},
    {"BladeKnightCombo", SpiritVelocityKind::Melee}, {"BlowOfDestruction", SpiritVelocityKind::Melee},
    {"CrescentMoonSlash", SpiritVelocityKind::Melee}, {"StrikeOfDestruction", SpiritVelocityKind::Melee},
    {"Tarrow", SpiritVelocityKind::Projectile}, {"Force", SpiritVelocityKind::Projectile},
    {"Birds", SpiritVelocityKind::Projectile}, {"Charge", SpiritVelocityKind::Projectile},
    {"FireBall", SpiritVelocityKind::Projectile}, {"AquaBeam", SpiritVelocityKind::Projectile},
    {"ManaRays", SpiritVelocityKind::Projectile}, {"DarkSide", SpiritVelocityKind::Projectile},
    {"Orrindel", SpiritVelocityKind::Projectile}, {"PowerWave", SpiritVelocityKind::Projectile},
    {"Lightning", SpiritVelocityKind::Projectile}, {"FireBurst", SpiritVelocityKind::Projectile},
    {"ForceWave", SpiritVelocityKind::Projectile}, {"FireBlast", SpiritVelocityKind::Projectile},
    {"FireSlash", SpiritVelocityKind::Projectile}, {"DarkRaven", SpiritVelocityKind::Projectile},
    {"BasicShot", SpiritVelocityKind::Projectile}, {"EnergyBall", SpiritVelocityKind::Projectile},
    {"FireScream", SpiritVelocityKind::Projectile}, {"PowerSlash", SpiritVelocityKind::Projectile},
    {"ManaGlaive", SpiritVelocityKind::Projectile}, {"DragonLore", SpiritVelocityKind::Projectile},
    {"DragonRoar", SpiritVelocityKind::Projectile}, {"ChainDrive", SpiritVelocityKind::Projectile},
    {"UpperBeast", SpiritVelocityKind::Projectile}, {"SummonTarrow", SpiritVelocityKind::Projectile},
    {"FireBreath", SpiritVelocityKind::Projectile}, {"FlameStrike", SpiritVelocityKind::Projectile},
    {"SpiralSlash", SpiritVelocityKind::Projectile}, {"PhoenixShot", SpiritVelocityKind::Projectile},
    {"KillingBlow", SpiritVelocityKind::Projectile}, {"GhostPhantom", SpiritVelocityKind::Projectile},
    {"ElectricSpark", SpiritVelocityKind::Projectile}, {"DragonSlasher", SpiritVelocityKind::Projectile},
    {"BeastUppercut", SpiritVelocityKind::Projectile}, {"ChainLightning", SpiritVelocityKind::Projectile},
    {"LightningShock", SpiritVelocityKind::Projectile}, {"ChaoticVornel", SpiritVelocityKind::Projectile},
    {"SummonOrrindel", SpiritVelocityKind::Projectile}, {"LargeRingBlower", SpiritVelocityKind::Projectile},
    {"DarkRavenStrike", SpiritVelocityKind::Projectile},
};

uint64_t spirit_unsigned_abs(int32_t id) {
    return id < 0 ? 0u - static_cast<uint64_t>(static_cast<int64_t>(id)) : static_cast<uint64_t>(id);
}

// The counter only ever counts up; a wrap to 0 skips to 1, since 0 marks "no EvilSpirit".
uint32_t spirit_next_serial(EngineState& e) {
    const uint32_t n = e.skill_fx_serial;
    e.skill_fx_serial = n + 1 == 0 ? 1 : n + 1;
    return n;
}

bool spirit_gladiator(const WorldState& w, int32_t caster) {
    constexpr std::string_view kGladiator = "magicgladiator";
    if (caster == 0) return ascii_iequals(ws_hero_class_code(w.hero), kGladiator);
    for (const RemotePlayer& p : w.remote_players)
        if (p.record.player_id == caster) return ascii_iequals(p.record.class_name, kGladiator);
    return false;
}

bool spirit_in_party(const WorldState& w, int32_t player_id, uint64_t character_key) {
    for (const PartyMember& m : w.party.members)
        if ((character_key != 0 && m.character_key == character_key) || m.member_id == player_id) return true;
    return false;
}

bool spirit_player_alive(const RemotePlayer& p) { return p.state != kRemotePlayerDead && p.record.hp > 0; }

// Drops the anchor seen longest ago, retired ones first, to make room for one more.
void spirit_make_anchor_room(std::vector<EvilSpiritAnchor>& anchors) {
    if (anchors.size() < kEvilSpiritAnchorLimit) return;
    size_t victim = 0;
    for (size_t i = 1; i < anchors.size(); ++i) {
        const bool ri = anchors[i].retire >= 0.0f;
        const bool rv = anchors[victim].retire >= 0.0f;
        if (ri != rv ? ri : anchors[i].last_seen < anchors[victim].last_seen) victim = i;
    }
    anchors.erase(anchors.begin() + static_cast<std::ptrdiff_t>(victim));
}

float spirit_seed(uint32_t n, float t, glm::vec3 at) {
    const float fn = static_cast<float>(n);
    return std::abs(std::sin(1.618034f * fn + 0.73f * t + 0.41f * at.x + 0.59f * at.z)) * 83.0f + 17.31f * fn + 3.17f;
}

float spirit_fract(float v) { return v - std::floor(v); }

}  // namespace

SkillVelocitySet skill_velocity_set(std::string_view code_name, const SkillFrameValues& v, float duration) {
    const glm::vec3 span = v.mid_target - v.mid_origin;
    const float d = glm::length(span);
    const glm::vec3 dir = d > 0.2f && std::isfinite(d) ? span / d : v.facing;
    for (const SpiritVelocityName& n : kSpiritVelocityNames) {
        if (n.name != code_name) continue;
        switch (n.kind) {
        case SpiritVelocityKind::SkyFall: return {v.ground_target, {0.0f, -12.5f, 0.0f}, 3.4f, 3.2f};
        case SpiritVelocityKind::Burst:
            return {d > 1.2f ? v.ground_target : v.ground_origin, {0.0f, 3.2f, 0.0f}, 5.6f, 7.2f};
        case SpiritVelocityKind::Melee:
            return {v.caster + glm::vec3(0.0f, 0.95f, 0.0f), 2.5f * dir, 9.2f, 4.8f};
        case SpiritVelocityKind::Projectile: {
            const float reach = d > 5.5f ? d : 5.5f;  // also for a NaN length
            const float time = duration > 0.32f ? duration : 0.32f;
            return {v.mid_origin, dir * skill_clamp(reach / time, 8.5f, 20.0f), 2.2f, 1.8f};
        }
        }
    }
    return {v.ground_origin, {0.0f, 2.6f, 0.0f}, 4.2f, 4.0f};
}

void skill_evil_spirits_prepare(EngineState& e, std::span<const ActiveSkillFx> effects) {
    EvilSpiritScratch& s = e.evil_spirit_scratch;
    const WorldState& w = e.world;
    s.casts.assign(effects.size(), EvilSpiritCastInfo{});
    s.cast_group.assign(effects.size(), -1);
    s.groups.clear();

    // Groups: one per caster, the strongest strength and the youngest cast's place.
    for (size_t i = 0; i < effects.size(); ++i) {
        const ActiveSkillFx& fx = effects[i];
        if (fx.code_name != kSpiritName) continue;
        const float p = skill_clamp(fx.elapsed / std::max(fx.duration, 0.05f), 0.0f, 1.0f);
        const float strength = skill_clamp(fx.elapsed / 0.26f, 0.0f, 1.0f) * skill_clamp((1.0f - p) / 0.34f, 0.0f, 1.0f);
        const bool glad = spirit_gladiator(w, fx.caster_id);
        s.casts[i].gladiator = glad;
        if (!(strength > 0.005f)) continue;
        const glm::vec3 at(fx.origin.x, ox_map_height_at(w.map, fx.origin.x, fx.origin.z) + 0.03f, fx.origin.z);
        const auto found = std::find_if(s.groups.begin(), s.groups.end(),
                                        [&](const EvilSpiritGroup& g) { return g.caster_id == fx.caster_id; });
        if (found == s.groups.end()) {
            s.cast_group[i] = static_cast<int32_t>(s.groups.size());
            s.groups.push_back({1, fx.caster_id, strength, at, fx.elapsed, 0.0f, fx.elapsed, glad, 0});
            continue;
        }
        s.cast_group[i] = static_cast<int32_t>(found - s.groups.begin());
        ++found->effect_count;
        found->strength = std::max(found->strength, strength);
        if (fx.elapsed < found->youngest_elapsed) {
            found->position = at;
            found->youngest_elapsed = fx.elapsed;
        }
    }

    // Instances: a cast keeps its spirit count and serial while it is seen again at the same origin
    // and a plausible age.
    std::vector<EvilSpiritInstance>& kept = e.evil_spirit_instances;
    for (EvilSpiritInstance& k : kept) k.live = 0;
    for (size_t i = 0; i < effects.size(); ++i) {
        const ActiveSkillFx& fx = effects[i];
        if (fx.code_name != kSpiritName) continue;
        EvilSpiritInstance* best = nullptr;
        float best_gap = 0.0f;
        for (EvilSpiritInstance& k : kept) {
            if (k.live || k.caster_id != fx.caster_id) continue;
            const glm::vec3 d = k.origin - fx.origin;
            if (!(glm::dot(d, d) <= 0.01f)) continue;
            const float gap = fx.elapsed - k.elapsed;
            if (!(gap >= -0.002f && gap <= 0.45f)) continue;
            if (!best || std::abs(gap) < best_gap) {
                best = &k;
                best_gap = std::abs(gap);
            }
        }
        if (!best) {
            const bool sibling = std::any_of(kept.begin(), kept.end(), [&](const EvilSpiritInstance& k) {
                return k.live && k.caster_id == fx.caster_id;
            });
            kept.push_back({sibling ? 4u : 7u, fx.caster_id, fx.origin, fx.elapsed, spirit_next_serial(e), 0});
            best = &kept.back();
        }
        best->elapsed = fx.elapsed;
        best->live = 1;
        s.casts[i].spirit_count = best->spirit_count;
        s.casts[i].serial = best->serial;
    }
    std::erase_if(kept, [](const EvilSpiritInstance& k) { return k.live == 0; });

    for (size_t i = 0; i < effects.size(); ++i) {
        const int32_t g = s.cast_group[i];
        if (g < 0) continue;
        s.casts[i].group_size = s.groups[static_cast<size_t>(g)].effect_count;
        s.casts[i].gladiator = s.groups[static_cast<size_t>(g)].gladiator != 0;
    }
}

EvilSpiritCastInfo skill_evil_spirit_cast_info(const EngineState& e, size_t index) {
    const std::vector<EvilSpiritCastInfo>& casts = e.evil_spirit_scratch.casts;
    return index < casts.size() ? casts[index] : EvilSpiritCastInfo{};
}

void skill_evil_spirit_update_anchors(EngineState& e, float t) {
    std::vector<EvilSpiritGroup>& groups = e.evil_spirit_scratch.groups;
    std::vector<EvilSpiritAnchor>& anchors = e.evil_spirit_anchors;
    const auto live_anchor = [&](uint32_t caster) {
        return std::find_if(anchors.begin(), anchors.end(),
                            [&](const EvilSpiritAnchor& a) { return a.caster_id == caster && a.retire < 0.0f; });
    };
    const auto append = [&](const EvilSpiritGroup& g, uint32_t caster, float seed) {
        spirit_make_anchor_room(anchors);
        anchors.push_back({caster, g.position, t, t - g.youngest_elapsed, -1.0f, seed});
    };
    for (const EvilSpiritGroup& g : groups) {
        const uint32_t caster = static_cast<uint32_t>(g.caster_id);
        spirit_next_serial(e);  // the seed takes the counter's next value
        const uint32_t n = e.skill_fx_serial;
        const float seed = spirit_seed(n, t, g.position);
        const auto a = live_anchor(caster);
        if (a == anchors.end()) {
            append(g, caster, seed);
        } else if (t - a->last_seen > 0.12f) {
            *a = {caster, g.position, t, t - g.youngest_elapsed, -1.0f, seed};
        } else {
            const float q = skill_flat_dist_sq(a->position, g.position);
            if (q > 20.25f || (t - a->start > 0.75f && q > 1.0f && g.youngest_elapsed < 0.6f)) {
                a->retire = t;
                append(g, caster, seed);
            } else {
                a->last_seen = t;
            }
        }
    }

    const size_t own = groups.size();
    for (size_t i = 0; i < own; ++i) {
        const uint32_t caster = static_cast<uint32_t>(groups[i].caster_id);
        for (const EvilSpiritAnchor& a : anchors) {
            if (a.caster_id != caster || !(a.retire >= 0.0f) || !(t - a.retire < 1.5f)) continue;
            const EvilSpiritGroup& g = groups[i];
            groups.push_back({1, g.caster_id, g.strength * (1.0f - (t - a.retire) / 1.5f), a.position, 0.0f, a.seed,
                              t - a.start, g.gladiator, 1});
        }
        EvilSpiritGroup& g = groups[i];
        const auto a = live_anchor(caster);
        if (a != anchors.end()) {
            g.position = a->position;
            g.seed = a->seed;
            g.swarm_age = std::max(0.0f, t - a->start);
            g.strength *= std::min(1.0f, g.swarm_age / 0.28f);
        }
    }
    std::erase_if(anchors, [&](const EvilSpiritAnchor& a) {
        return a.retire < 0.0f ? t - a.last_seen >= 6.0f : t - a.retire >= 1.6f;
    });
}

void skill_evil_spirit_strike_targets(const EngineState& e, const EvilSpiritGroup& g,
                                      std::vector<SpiritStrikeTarget>& out) {
    out.clear();
    const WorldState& w = e.world;
    const OxMap& map = w.map;
    const glm::vec3 at = g.position;
    constexpr float kReachSq = 112.36f;  // 10.6
    const auto aim = [&](glm::vec3 p, float lift) {
        return glm::vec3(p.x, ox_map_height_at(map, p.x, p.z) + lift, p.z);
    };
    for (const WorldEntity& m : w.entities.entities) {
        if (m.is_monster == 0 || m.faded != 0) continue;
        if (!((m.state != kEntityDying && m.hp > 0) || m.dying_time < 0.45f)) continue;
        const float d2 = skill_flat_dist_sq(m.position, at);
        if (!(d2 <= kReachSq)) continue;
        out.push_back({static_cast<uint64_t>(static_cast<int64_t>(m.id)), d2, aim(m.position, 0.96f)});
    }
    if (skill_safe_cell(map, at.x, at.z)) return;

    const uint32_t map_id = map_id_from_name(w);
    const bool open_fight = w.hero.pk_mode != 0 || w.local_player.pk_level > 3 || map_id == 6 || map_id == 30 ||
                            map_id == 63;
    const bool non_pvp = w.zone_kind != 0;
    constexpr uint64_t kPlayerBit = uint64_t{1} << 32;
    if (g.caster_id == 0) {
        for (const RemotePlayer& p : w.remote_players) {
            if (!spirit_player_alive(p)) continue;
            const float d2 = skill_flat_dist_sq(p.position, at);
            if (!(d2 <= kReachSq) || skill_safe_cell(map, p.position.x, p.position.z)) continue;
            if (spirit_in_party(w, p.record.player_id, p.record.character_key)) continue;
            // The cheap rules first; the attack rules gather the world's hostility state.
            const bool hostile = (!non_pvp && (open_fight || p.record.pk_level >= 4)) ||
                                 ws_can_attack_player(w, p.record.player_id);
            if (!hostile) continue;
            out.push_back({spirit_unsigned_abs(p.record.player_id) | kPlayerBit, 0.75f * d2, aim(p.position, 1.02f)});
        }
        return;
    }

    const glm::vec3 hero = w.hero.position;
    const float hero_d2 = skill_flat_dist_sq(hero, at);
    uint64_t caster_key = 0;
    for (const RemotePlayer& p : w.remote_players)
        if (p.record.player_id == g.caster_id) caster_key = p.record.character_key;
    if (hero_d2 <= kReachSq && !spirit_in_party(w, g.caster_id, caster_key) &&
        !skill_safe_cell(map, hero.x, hero.z) && w.hero.action_state != kHeroActionDead &&
        ((!non_pvp && open_fight) || ws_can_attack_player(w, g.caster_id)))
        out.push_back({uint64_t{1} << 40, 0.75f * hero_d2, aim(hero, 1.02f)});
    if (map_id != 95 && w.s6.royale_mode == 0 && !w.royale_active) return;
    for (const RemotePlayer& p : w.remote_players) {
        if (p.record.player_id == g.caster_id || !spirit_player_alive(p)) continue;
        const float d2 = skill_flat_dist_sq(p.position, at);
        if (!(d2 <= kReachSq)) continue;
        out.push_back({spirit_unsigned_abs(p.record.player_id) | kPlayerBit, 0.85f * d2, aim(p.position, 1.02f)});
    }
}

void skill_evil_spirit_keep_nearest(std::vector<SpiritStrikeTarget>& targets) {
    // Six rounds of selection: each takes the lowest key of the rest (the first on ties) and rotates
    // it forward, so equal rankings keep their list order and nothing is allocated.
    const size_t keep = std::min(targets.size(), kEvilSpiritStrikeLimit);
    for (size_t slot = 0; slot < keep; ++slot) {
        size_t best = slot;
        uint32_t best_key = skill_float_order_key(targets[slot].ranking);
        for (size_t j = slot + 1; j < targets.size(); ++j) {
            const uint32_t key = skill_float_order_key(targets[j].ranking);
            if (key < best_key) {
                best = j;
                best_key = key;
            }
        }
        std::rotate(targets.begin() + static_cast<std::ptrdiff_t>(slot),
                    targets.begin() + static_cast<std::ptrdiff_t>(best),
                    targets.begin() + static_cast<std::ptrdiff_t>(best) + 1);
    }
    targets.resize(keep);
}

float skill_spirit_pocket_brightness(float u) {
    if (!(u <= 0.21f)) return 0.0f;
    const auto bump = [](float x, float mid, float width) {
        const float q = (x - mid) / width;
        return std::exp(-q * q);
    };
    return std::min(1.28f, bump(u, 0.024f, 0.014f) + 0.82f * bump(u, 0.062f, 0.018f) +
                               0.42f * bump(u, 0.108f, 0.038f));
}

void skill_evil_spirits_draw_groups(EngineState& e, SceneFrameLights& lights) {
    const float t = std::isfinite(e.world.world_clock) ? e.world.world_clock : 0.0f;
    skill_evil_spirit_update_anchors(e, t);
    EvilSpiritScratch& s = e.evil_spirit_scratch;
    const OxMap& map = e.world.map;
    const glm::vec3 eye = ws_camera_eye(e.world.camera);
    const SkillEmitters& em = skill_emitters();
    VfxBatch& batch = e.vfx_batch;
    std::vector<AtmosInstance>& fog = e.frame_lists.atmos_fog;

    for (const EvilSpiritGroup& g : s.groups) {
        if (!(g.strength > 0.005f)) continue;
        const float seed = g.seed > 1.0f ? g.seed : 1.0f;
        const bool glad = g.gladiator != 0;
        const float fog_r = glad ? 0.84f : 0.22f;
        const float fog_g = glad ? 0.24f : 0.72f;
        const glm::vec3 light_colour = glad ? glm::vec3(0.68f, 0.22f, 0.96f) : glm::vec3(0.22f, 0.66f, 0.98f);
        const glm::vec3 at = g.position;

        float b = ox_map_height_at(map, at.x, at.z);
        for (const glm::vec2 step : {glm::vec2(7, 0), glm::vec2(-7, 0), glm::vec2(0, 7), glm::vec2(0, -7)})
            b = std::min(b, ox_map_height_at(map, at.x + step.x, at.z + step.y));
        b -= 0.15f;
        if (skill_push_fog(fog, {{at.x, b + 0.625f, at.z, 13.0f}, {fog_r, fog_g, 1.0f, 0.9f * g.strength},
                                 {b, 1.25f, seed, 4.0f}}))
            skill_push_fog(fog, {{at.x, b + 1.6f, at.z, 13.0f}, {fog_r, fog_g, 1.0f, g.strength}, {b, 3.2f, seed, 5.0f}});

        uint32_t veil = static_cast<uint32_t>(batch.veil.vertices.size());
        uint32_t add = static_cast<uint32_t>(batch.add.vertices.size());
        em.evil_spirit_swarm(batch, map, at, eye, t, g.strength, seed, glad);
        vfx_batch_fill_velocity(batch, veil, add, at, {0.0f, 1.2f, 0.0f}, 4.8f, 1.6f);

        if (g.fading == 0) {
            skill_evil_spirit_strike_targets(e, g, s.targets);
            skill_evil_spirit_keep_nearest(s.targets);
            if (!s.targets.empty()) {
                s.kept.clear();
                for (const SpiritStrikeTarget& k : s.targets) s.kept.push_back({k.key, k.aim});
                veil = static_cast<uint32_t>(batch.veil.vertices.size());
                add = static_cast<uint32_t>(batch.add.vertices.size());
                em.evil_spirit_strikes(s.divers, batch, map, s.kept, s.kept.size(), eye, t, g.strength, seed, glad);
                vfx_batch_fill_velocity(batch, veil, add, at, {0.0f, 0.0f, 0.0f}, 6.4f, 2.2f);
                const uint64_t base = (spirit_unsigned_abs(g.caster_id) | 0x63120000u) * 65536u;
                for (size_t k = 0; k < s.divers.size(); ++k) {
                    const EvilSpiritWraith& d = s.divers[k];
                    draw_ghost_wraith_summon(
                        e, base | k, d.head, d.heading, d.trail, d.size, d.bank,
                        glad ? glm::vec3(1.16f, 0.28f, 2.38f) : glm::vec3(0.18f, 1.14f, 2.38f),
                        glad ? glm::vec3(0.014f, 0.007f, 0.026f) : glm::vec3(0.006f, 0.014f, 0.026f),
                        glad ? glm::vec3(1.68f, 0.5f, 2.95f) : glm::vec3(0.42f, 1.8f, 2.95f),
                        glad ? glm::vec3(0.92f, 0.24f, 2.05f) : glm::vec3(0.18f, 0.9f, 2.08f),
                        glad ? glm::vec3(0.48f, 0.14f, 1.68f) : glm::vec3(0.1f, 0.48f, 1.66f), 4, 0.95f, 0.92f,
                        d.phase, d.alpha);
                }
            }
        }

        // Lightning pockets: the two brightest of six flickering candidates round the swarm.
        float best_f[2] = {0.0f, 0.0f};
        glm::vec2 best_at[2]{};
        for (int k = 0; k < 6; ++k) {
            const float fk = static_cast<float>(k);
            const float phase = (t + (0.71f + 0.37f * fk) * seed + 1.93f * fk) / (2.35f + 0.43f * fk);
            const float c = std::floor(phase);
            const float f = skill_spirit_pocket_brightness(phase - c);
            if (!(f >= 0.06f)) continue;
            const float h = spirit_fract(std::sin(39.346f * c + 11.135f * fk + 7.41f * seed) * 43758.55f);
            const float a = 6.28318531f * spirit_fract(std::sin(12.9898f * c + 78.233f * fk + 3.17f * seed) * 43758.55f);
            const float r = 1.65f + 7.35f * std::sqrt(h);
            const glm::vec2 p(at.x + r * std::cos(a), at.z + r * std::sin(a));
            if (f > best_f[0]) {
                best_f[1] = best_f[0];
                best_at[1] = best_at[0];
                best_f[0] = f;
                best_at[0] = p;
            } else if (f > best_f[1]) {
                best_f[1] = f;
                best_at[1] = p;
            }
        }
        for (int k = 0; k < 2; ++k) {
            if (!(best_f[k] >= 0.06f)) continue;
            const glm::vec2 p = best_at[k];
            skill_light(lights, {p.x, ox_map_height_at(map, p.x, p.y) + 0.95f, p.y}, -5.8f, light_colour,
                        best_f[k] * 1.48f * g.strength);
        }
        skill_light(lights, at + glm::vec3(0.0f, 1.05f, 0.0f), -7.2f, light_colour, 0.22f * g.strength);
    }
}

}  // namespace zo
