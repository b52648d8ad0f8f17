#include "render_engine/engine/scene/world/frame_lights.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/exponential.hpp>

#include "render_engine/engine/scene/actors/gear_parts.h"
#include "render_engine/engine/scene/actors/summoner_books.h"
#include "zo_vfx/vfx_world_fire.h"

namespace zo {
namespace {

// The character screens draw their characters under these keys.
constexpr uint64_t kStageKeysFirst = 0x28000000;
constexpr uint64_t kStageKeysLast = 0x28FFFFFF;

float fract_trunc(float v) { return v - std::trunc(v); }

bool finite3(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

struct GearRow {
    glm::vec3 colour;
    float flicker;
    float height;
    float radius;
};

GearRow gear_row(uint8_t id, float x, float seed) {
    switch (id) {
        case 1: return {{1.05f, 0.32f, 0.72f}, (0.9f + 0.1f * std::sin(2.8f * x)) * 1.32f, 1.05f, -6.2f};
        case 2: return {{0.62f, 0.22f, 1.12f}, (0.88f + 0.14f * std::sin(2.4f * x)) * 1.44f, 1.12f, -6.8f};
        case 3:
            return {{1.18f, 0.36f, 0.05f},
                    (0.86f + 0.16f * std::sin(7.5f * x) + 0.08f * std::cos(13.2f * x)) * 1.48f, 0.95f, -6.8f};
        case 4: {
            const float y = 1.4f * x;
            return {{0.62f + 0.42f * std::cos(y), 0.62f + 0.42f * std::cos(y + 2.094f), 0.68f + 0.42f * std::cos(y + 4.188f)},
                    1.34f, 1.08f, -6.2f};
        }
        case 5: return {{1.14f, 0.82f, 0.22f}, (0.92f + 0.08f * std::sin(2.6f * x)) * 1.36f, 1.08f, -6.4f};
        case 6: return {{0.28f, 0.78f, 1.18f}, (0.92f + 0.08f * std::sin(2.2f * x)) * 1.34f, 1.05f, -6.2f};
        case 7: return {{0.12f, 1.05f, 0.82f}, (0.88f + 0.14f * std::sin(4.2f * x)) * 1.4f, 1.02f, -6.4f};
        case 8: {
            const float w = 0.5f + 0.5f * std::sin(2.2f * x);
            return {{0.14f + 0.92f * w, 0.96f - 0.72f * w, 1.14f - 0.12f * w}, 1.38f, 1.05f, -6.4f};
        }
        case 9: return {{1.06f, 0.06f, 0.12f}, (0.86f + 0.16f * std::sin(3.2f * x)) * 1.38f, 0.98f, -6.4f};
        case 10: return {{1.08f, 0.96f, 0.66f}, (0.92f + 0.08f * std::sin(2.4f * x)) * 1.34f, 1.15f, -6.4f};
        case 11: return {{1.04f, 0.032f, 0.055f}, (0.9f + 0.12f * std::sin(3.4f * x)) * 1.32f, 0.78f, -6.2f};
        case 12: {
            const float p = fract_trunc(0.35f * x) * 4.0f;
            const float phase = std::clamp(std::floor(p), 0.0f, 3.0f);
            const float q = p - phase;
            glm::vec3 c;
            if (phase < 1.0f) c = {0.68f - 0.42f * q, 0.42f + 0.64f * q, 1.18f - 0.4f * q};
            else if (phase < 2.0f) c = {0.26f + 0.88f * q, 1.06f - 0.6f * q, 0.78f + 0.1f * q};
            else if (phase < 3.0f) c = {1.14f, 0.46f + 0.42f * q, 0.88f - 0.54f * q};
            else c = {1.14f - 0.46f * q, 0.88f - 0.46f * q, 0.34f + 0.84f * q};
            return {c, 1.44f, 1.18f, -6.8f};
        }
        case 13: {
            const float w = 0.5f + 0.5f * std::sin(2.1f * x);
            return {{0.24f + 0.94f * w, 0.78f - 0.32f * w, 1.14f - 1.02f * w}, 1.42f, 1.05f, -6.6f};
        }
        case 14: return {{0.46f, 0.16f, 1.18f}, (0.88f + 0.14f * std::sin(2.9f * x)) * 1.44f, 1.05f, -6.6f};
        case 15: {
            // A crackle: mostly a soft glow, with short bright snaps.
            const float h = std::abs(fract_trunc(std::sin(std::floor(19.0f * x) * 127.1f + seed * 31.7f) * 43758.547f));
            const float f = h > 0.72f ? 2.1016f : (0.86f + 0.24f * h) * 1.42f;
            return {{0.36f, 0.78f, 1.28f}, f, 1.15f, -7.2f};
        }
        default: return {{0.14f, 0.88f, 1.06f}, (0.9f + 0.12f * std::sin(3.1f * x)) * 1.34f, 1.02f, -6.2f};
    }
}

bool name_has(std::string_view name, std::string_view part) { return name.find(part) != std::string_view::npos; }

}  // namespace

PointLightGpu point_light(glm::vec3 pos, float radius, glm::vec3 colour, float intensity) {
    return {glm::vec4(pos, radius), glm::vec4(colour, intensity)};
}

bool append_frame_light(SceneFrameLights& lights, const PointLightGpu& light) {
    if (lights.count >= kMaxPointLights) return false;
    lights.lights[lights.count++] = light;
    return true;
}

std::optional<PointLightGpu> gear_shader_light(std::span<const uint8_t, kGearShaderSlots> ids, glm::vec3 pos,
                                               float time, float seed) {
    std::array<uint32_t, kGearShaderIdCount + 1> counts{};
    uint32_t n = 0;
    for (uint8_t id : ids) {
        if (id < 1 || id > kGearShaderIdCount) continue;
        ++counts[id];
        ++n;
    }
    if (n == 0) return std::nullopt;
    uint8_t dominant = 1;
    for (uint8_t id = 1; id <= kGearShaderIdCount; ++id)
        if (counts[id] >= counts[dominant]) dominant = id;  // ties go to the higher id
    const float s = std::clamp(0.58f + 0.0775f * static_cast<float>(n), 0.58f, 1.22f);
    const GearRow row = gear_row(dominant, time + seed, seed);
    return point_light(pos + glm::vec3(0.0f, row.height, 0.0f), row.radius, row.colour, s * row.flicker);
}

PointLightGpu murderer_light(glm::vec3 hero, float time) {
    return point_light(hero + glm::vec3(0.0f, 0.72f, 0.0f), -5.4f, {0.96f, 0.025f, 0.045f},
                       (0.92f + 0.08f * std::sin(3.4f * time)) * 1.12f);
}

namespace {

constexpr glm::vec3 kGlowDefault{1.0f, 0.5f, 0.0f};

template <typename T>
const T* glow_pick(const std::vector<T>& list, uint64_t index) {
    return index < list.size() ? &list[index] : nullptr;
}

// Levels 3-4 glow red and 5-6 blue; higher ones take the item's own colour.
glm::vec3 glow_level_colour(uint32_t level, glm::vec3 base) {
    if (level == 3 || level == 4) return {1.08f, 0.16f, 0.14f};
    if (level == 5 || level == 6) return {0.16f, 0.6f, 1.12f};
    return base;
}

// The excellent kind's pulse: violet through blue, normalised and sharpened.
glm::vec3 glow_excellent_pulse(float u) {
    const glm::vec3 raw(u, 0.3f * u, 1.0f - u);
    const float m = std::max({raw.x, raw.y, raw.z, 0.25f});
    return glm::pow(glm::max(raw / m, glm::vec3(0.0f)), glm::vec3(1.55f));
}

// One hand's light; none below level 3 unless a kind or the murderer flag lights it.
void append_hand_light(SceneFrameLights& lights, const std::array<glm::vec3, 2>& segment, uint32_t level, float kind,
                       glm::vec3 glow, bool suppress, bool murderer, bool left, float t) {
    const glm::vec3 base = glow_base_colour(glow);
    glm::vec3 level_colour = base;
    float a = 0.0f;
    if (level >= 3) {
        level_colour = glow_level_colour(level, base);
        if (!suppress) a = static_cast<float>(level - 3) / 12.0f * 1.12f + 0.72f;
    } else if (!murderer && !(kind > 0.5f)) {
        return;
    } else if (!(kind >= 0.5f)) {
        level_colour = {0.96f, 0.03f, 0.05f};  // a murderer's plain weapon
    }
    glm::vec3 colour = level_colour;
    if (kind > 1.5f) {
        const float u = 0.5f + 0.5f * std::sin(2.35f * t + (left ? 1.45f : 0.0f));
        const glm::vec3 pulse(0.06f * (1.0f - u) + 0.04f * u, 0.46f * (1.0f - u) + 0.92f * u, (1.0f - u) + 0.84f * u);
        colour = a > 0.0f ? 0.66f * pulse + 0.34f * level_colour : pulse;
    } else if (kind > 0.5f) {
        const glm::vec3 pulse = glow_excellent_pulse(0.5f + 0.5f * std::sin(2.0f * t + (left ? 0.85f : 0.0f)));
        colour = a > 0.0f ? 0.64f * pulse + 0.36f * level_colour : pulse;
    }
    const float intensity = kind > 0.5f ? std::min(0.38f * a + 1.12f, 1.8f) : std::max(a, 0.82f);
    append_frame_light(lights, point_light(0.35f * segment[0] + 0.65f * segment[1], -(5.6f + 0.9f * a), colour,
                                           intensity));
}

void append_armour_light(SceneFrameLights& lights, const HeroState& hero, float t) {
    const bool parts = hero.armor_from_parts != 0;
    const OxArmorSetDef* full =
        !parts && hero.armor_set_chosen ? glow_pick(hero.armor_sets, hero.armor_set_index) : nullptr;
    uint32_t best = hero.gear_level;
    glm::vec3 colour = full ? full->glow_rgb : kGlowDefault;
    bool suppressed = full && full->suppress_level_fx;
    float kind = gear_rarity(hero.gear_tier);
    for (size_t i = 0; i < kPartCount && (parts || full); ++i) {
        const OxArmorSetDef* set = full;
        uint32_t level = hero.gear_level;
        float part_kind = gear_rarity(hero.gear_tier);
        if (parts) {
            const HeroCatalogSlot& slot = hero.armor_parts[i];
            set = slot.present ? glow_pick(hero.armor_sets, slot.index) : nullptr;
            level = hero.part_levels[i];
            part_kind = gear_rarity(hero.part_tiers[i]);
        }
        kind = std::max(kind, part_kind);
        if ((set && set->suppress_level_fx) || level < best) continue;
        best = level;
        colour = set ? set->glow_rgb : kGlowDefault;
        suppressed = false;
    }
    const bool plain = best < 3 || suppressed;
    if (plain && !(kind > 0.5f)) return;
    const glm::vec3 level_colour = glow_level_colour(best, glow_base_colour(colour));
    const float a = plain ? 0.0f : static_cast<float>(best - 3) / 12.0f * 1.48f + 0.94f;
    const glm::vec3 at = hero.position + glm::vec3(0.0f, 0.74f, 0.0f);
    if (kind > 0.5f) {
        glm::vec3 c;
        if (kind > 1.5f) {
            const float u = 0.5f + 0.5f * std::sin(2.35f * t);
            const glm::vec3 pulse(0.08f * (1.0f - u) + 0.06f * u, 0.5f * (1.0f - u) + 0.94f * u, (1.0f - u) + 0.88f * u);
            c = plain ? pulse : 0.66f * pulse + 0.34f * level_colour;
        } else {
            const glm::vec3 pulse = glow_excellent_pulse(0.5f + 0.5f * std::sin(2.0f * t));
            c = plain ? pulse : 0.64f * pulse + 0.36f * level_colour;
        }
        append_frame_light(lights, point_light(at, -(7.0f + 0.78f * a), c, std::min(0.44f * a + 1.58f, 2.48f)));
    } else {
        append_frame_light(lights, point_light(at, -(6.2f + 1.15f * a), level_colour, a));
    }
}

}  // namespace

glm::vec3 glow_base_colour(glm::vec3 c) {
    const float mx = std::max({c.x, c.y, c.z});
    const float mn = std::min({c.x, c.y, c.z});
    if (!(mx - mn >= 0.08f)) return {0.88f, 0.92f, 1.0f};  // NaN too
    if (mx > 0.05f) return glm::pow(glm::max(c / mx, glm::vec3(0.0f)), glm::vec3(1.55f));
    return {1.0f, 0.56f, 0.08f};
}

void append_equipment_lights(SceneFrameLights& lights, const EquipmentStates& states) {
    const auto append_both = [&](const EquipmentState& s) {
        for (const EquipmentOutLight& l : s.lights)
            if (l.tag != 0) append_frame_light(lights, l.light);
    };
    if (const auto hero = states.find(kHeroInstanceKey); hero != states.end()) append_both(hero->second);
    for (const auto& [key, state] : states) {
        const bool interface_stage = key == kHeroPreviewInstanceKey || key == kHeroPreviewBookKey ||
                                     (key >= kStageKeysFirst && key <= kStageKeysLast);
        if (key == kHeroInstanceKey || interface_stage) continue;
        if (lights.count < kEquipmentOtherLightsBelow) append_both(state);
    }
}

void append_hero_glow_lights(SceneFrameLights& lights, const HeroState& hero, float t) {
    append_armour_light(lights, hero, t);

    const OxWeaponDef* weapon = hero.has_weapon ? glow_pick(hero.weapons, hero.weapon_index) : nullptr;
    if (!weapon) return;
    const bool parts = hero.armor_from_parts != 0;
    const uint32_t right_level = parts ? hero.cosmetics[0].kind : hero.gear_level;
    const uint32_t left_level = parts ? hero.cosmetics[1].kind : hero.gear_level;
    const float right_kind = gear_rarity(parts ? hero.cosmetics[0].tier : hero.gear_tier);
    const float left_kind = gear_rarity(parts ? hero.cosmetics[1].tier : hero.gear_tier);
    const bool suppress = weapon->suppress_level_fx;
    const bool levelled = (right_level >= 3 || left_level >= 3) && !suppress;
    if (!levelled && !(right_kind > 0.5f || left_kind > 0.5f) && !hero.murderer) return;

    const std::vector<std::array<glm::vec3, 2>>& segments = hero.particle_sources.segments;
    if (segments.empty()) return;
    append_hand_light(lights, segments[0], right_level, right_kind, weapon->glow_rgb, suppress, hero.murderer, false, t);
    if (segments.size() < 2) return;
    glm::vec3 left_glow = weapon->glow_rgb;
    if (const OxOffhandDef* off = ws_hero_offhand_def(hero)) {
        left_glow = is_summoner_book(off->category, off->mesh_path)
                        ? summoner_book_colors(off->code, off->mesh_path, off->part_color1, off->part_color2).primary
                        : off->glow_rgb;
    } else if (const OxWeaponDef* second = ws_hero_left_weapon_def(hero)) {
        left_glow = second->glow_rgb;
    }
    append_hand_light(lights, segments[1], left_level, left_kind, left_glow, suppress, hero.murderer, true, t);
}

PointLightGpu gm_mark_light(glm::vec3 anchor, float id, float time) {
    return point_light(anchor + glm::vec3(0.0f, 0.38f, 0.0f), -4.6f, {1.05f, 0.78f, 0.22f},
                       1.48f * (0.92f + 0.08f * std::sin(3.1f * time + 0.71f * id)));
}

std::optional<PointLightGpu> entity_light(bool is_monster, int32_t class_kind, std::string_view name, glm::vec3 pos,
                                          float id, float time) {
    if (is_monster) {
        const glm::vec3 at = pos + glm::vec3(0.0f, 0.85f, 0.0f);
        const auto any_of = [&](std::initializer_list<std::string_view> names) {
            return std::find(names.begin(), names.end(), name) != names.end();
        };
        if (class_kind == 12 || class_kind == 13 || class_kind == 21 || class_kind == 33 || class_kind == 34 ||
            name.starts_with("Golden"))
            return point_light(at, -6.2f, {1.18f, 0.84f, 0.22f}, 1.85f);
        if (class_kind == 32) return point_light(at, -6.4f, {0.34f, 0.82f, 1.22f}, 1.75f);
        if (any_of({"Gorgon", "Vavuda", "Drovek", "Cindral", "RedDragon", "DeathGorgon", "PhoenixOfDarkness"}))
            return point_light(at, -6.6f, {1.22f, 0.42f, 0.12f}, (0.88f + 0.12f * std::sin(5.2f * time + id)) * 1.85f);
        if (any_of({"Velsha", "Hydra", "Morghast", "Nightmare"}))
            return point_light(at, -6.8f, {0.46f, 0.78f, 1.28f}, 1.85f);
        if (any_of({"Ivoril", "IceQueen"})) return point_light(at, -6.4f, {0.34f, 0.82f, 1.22f}, 1.75f);
        return std::nullopt;
    }
    const glm::vec3 at = pos + glm::vec3(0.0f, 0.92f, 0.0f);
    if (class_kind == 9) return point_light(at, -5.2f, {1.05f, 0.42f, 0.78f}, 1.25f);
    if (class_kind == 10) return point_light(at, -4.8f, {0.68f, 0.84f, 1.08f}, 1.15f);
    if (class_kind == 31 || name_has(name, "GoldenArcher")) return point_light(at, -5.8f, {1.15f, 0.84f, 0.28f}, 1.65f);
    if (class_kind == 26 || name_has(name, "Ruvodu")) return point_light(at, -4.8f, {1.05f, 0.74f, 0.28f}, 1.18f);
    if (name_has(name, "ChaosGoblin") || name_has(name, "ChaosCard"))
        return point_light(at, -5.6f, {1.12f, 0.68f, 0.22f}, (0.85f + 0.15f * std::sin(3.4f * time)) * 1.55f);
    if (name_has(name, "Archangel") || name_has(name, "Maribet"))
        return point_light(at, -5.6f, {0.96f, 0.92f, 1.15f}, 1.45f);
    if (name_has(name, "Dorvin") || name_has(name, "Rorad") || name_has(name, "Diderude"))
        return point_light(at, -4.8f, {0.52f, 0.82f, 1.18f}, 1.22f);
    return std::nullopt;
}

void pick_map_lights(std::span<const OxWorldLight> sources, glm::vec3 target, std::vector<MapLightPick>& out) {
    out.clear();
    for (size_t i = 0; i < sources.size() && i <= UINT32_MAX; ++i) {
        const float dx = sources[i].pos.x - target.x;
        const float dz = sources[i].pos.z - target.z;
        const float d = dx * dx + dz * dz;
        // NaN fails this test, so no NaN reaches the sort (it would break its ordering).
        if (d <= kMapLightPickRangeSq) out.push_back({d, static_cast<uint32_t>(i)});
    }
    std::sort(out.begin(), out.end(), [](const MapLightPick& a, const MapLightPick& b) {
        return a.dist_sq != b.dist_sq ? a.dist_sq < b.dist_sq : a.index < b.index;
    });
}

float map_light_radius(const OxWorldLight& s) {
    const float r = s.is_fire_vfx ? std::clamp(1.18f * s.range, 4.8f, 15.8f) : std::clamp(1.12f * s.range, 4.0f, 14.2f);
    return std::isfinite(r) ? r : 0.0f;
}

uint32_t map_light_budget(uint8_t world_lod_quality) {
    return world_lod_quality == 0 ? 14u : world_lod_quality == 1 ? 22u : 32u;
}

bool point_in_planes(const LightPlanes& planes, glm::vec3 p, float slack) {
    for (const glm::vec4& pl : planes)
        if (!(glm::dot(glm::vec3(pl), p) + pl.w >= slack)) return false;
    return true;
}

void append_map_lights(SceneFrameLights& lights, std::vector<VfxInstance>& fires, std::span<const OxWorldLight> sources,
                       std::span<const MapLightPick> picks, uint32_t budget, const MapLightView& view, float time) {
    uint32_t added = 0;
    for (const MapLightPick& pick : picks) {
        if (pick.index >= sources.size()) continue;
        const OxWorldLight& s = sources[pick.index];
        const auto i = static_cast<float>(pick.index);
        const float g = 0.88f + 0.12f * std::sin(1.73f * i + 8.4f * time) * std::cos(1.73f * i + 13.7f * time);
        const float r = map_light_radius(s);
        if (added < budget && lights.count < kMaxPointLights && point_in_planes(view.main, s.pos, -(r + 1.7f))) {
            append_frame_light(lights, point_light(s.pos, r, s.color, g * std::clamp(1.12f * s.intensity, 0.5f, 3.6f)));
            ++added;
        }
        // Fires burn whatever the light budget says, also when only their reflection is in view.
        if (s.is_fire_vfx && s.flame_scale > 0.01f) {
            const glm::vec3 p(s.pos.x, s.pos.y + 0.02f * s.flame_scale, s.pos.z);
            const bool seen = point_in_planes(view.main, p, -4.3f) ||
                              (view.reflection && point_in_planes(*view.reflection, p, -4.3f));
            if (seen) push_world_fire(fires, p, s.flame_scale, s.pos.y, time, pick.index);
        }
    }
}

void drain_ground_fires(std::vector<GroundFireRequest>& queue, SceneFrameLights& lights,
                        std::vector<VfxInstance>& fires, float time) {
    uint64_t n = 0;
    for (const GroundFireRequest& r : queue) {
        const uint64_t k = n++;
        if (!finite3(r.start) || !finite3(r.end)) continue;
        if (name_has(r.name, "Meteor") || name_has(r.name, "Fire")) {
            push_world_fire(fires, r.end + glm::vec3(0.0f, 0.12f, 0.0f), 1.32f, r.end.y, time, 1900 + k);
            append_frame_light(lights, point_light(r.end + glm::vec3(0.0f, 0.9f, 0.0f), 7.2f, {1.0f, 0.46f, 0.12f}, 2.65f));
        } else {
            push_world_fire(fires, 0.35f * r.start + 0.65f * r.end + glm::vec3(0.0f, 0.45f, 0.0f), 0.62f, r.end.y, time,
                            2100 + k);
        }
    }
    queue.clear();
}

}  // namespace zo
