#include "render_engine/engine/scene/actors/player_gear_glow.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <string_view>

#include "platform/ascii.h"
#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/scene/actors/gear_parts.h"
#include "render_engine/engine/scene/actors/summoner_books.h"
#include "render_engine/engine/scene/held_items.h"
#include "world_sim/hero/hero_state.h"
#include "world_sim/hero/player_record_fields.h"

namespace zo {
namespace {

constexpr size_t kGlowLightLimit = 48;
constexpr size_t kGlowSparkleLimit = 8189;  // at most this many entries before a sparkle
constexpr size_t kGlowAuraLimit = 8096;
constexpr glm::vec3 kGlowMissingColour1{1.0f, 0.5f, 0.0f};
constexpr glm::vec3 kGlowMissingColour2{0.9f, 0.9f, 0.9f};
constexpr std::array<size_t, 7> kGlowSparkleBones{2, 4, 8, 13, 20, 31, 40};

struct GlowSegment {
    glm::vec3 start{0.0f};
    glm::vec3 end{0.0f};
    bool off_hand = false;
};

float glow_frac(float v) { return v - std::floor(v); }
float glow_max3(glm::vec3 c) { return std::max({c.x, c.y, c.z}); }
float glow_min3(glm::vec3 c) { return std::min({c.x, c.y, c.z}); }
glm::vec3 glow_pow(glm::vec3 c, float e) { return {std::pow(c.x, e), std::pow(c.y, e), std::pow(c.z, e)}; }

glm::vec3 glow_bone_point(const GearGlowInput& in, size_t bone) {
    if (bone >= in.bones.size()) return in.model_position + glm::vec3(0.0f, 1.05f, 0.0f);
    return glm::vec3(in.model * in.bones[bone][3]);
}

// The first sparkle colour of a catalog colour (the 1.85 rule).
glm::vec3 glow_sparkle_colour(glm::vec3 c) {
    const float mx = glow_max3(c);
    if (mx - glow_min3(c) < 0.08f) return {0.92f, 0.95f, 1.0f};
    if (mx > 0.05f) return glow_pow(c / mx, 1.85f);
    return {1.0f, 0.55f, 0.08f};
}

glm::vec3 glow_second_sparkle_colour(glm::vec3 c2, glm::vec3 first) {
    const float mx = glow_max3(c2);
    if (mx - glow_min3(c2) > 0.12f) return mx > 0.05f ? glow_pow(c2 / mx, 1.85f) : glm::vec3(1.0f, 0.55f, 0.08f);
    return glm::min(first * 0.8f + 0.25f, glm::vec3(1.0f));
}

glm::vec3 glow_rarity_colour(int rarity, float t, float phase) {
    if (rarity == 1) {
        const float s = 0.5f + 0.5f * std::sin(2.0f * t + phase);
        const glm::vec3 c(s, 0.3f * s, 1.0f - s);
        return glow_pow(c / std::max(glow_max3(c), 0.25f), 1.65f);
    }
    const float s = 0.5f + 0.5f * std::sin(2.35f * t + phase);
    return {0.06f + (0.04f - 0.06f) * s, 0.46f + (0.92f - 0.46f) * s, 1.0f - 0.16f * s};
}

void glow_light(EngineState& e, glm::vec3 p, float range, glm::vec3 colour, float intensity) {
    PointLightGpu l;
    l.pos_range = {p, range};
    l.color_intensity = {colour, intensity};
    e.frame_lists.extra_lights.push_back(l);
}

void glow_particle(std::vector<VfxInstance>& list, glm::vec3 p, float size, glm::vec4 colour, glm::vec4 params) {
    list.push_back(VfxInstance{glm::vec4(p, size), colour, params});
}

// Along the longest side of the mesh's box, through the centre of the other two.
std::optional<GlowSegment> glow_mesh_segment(const EngineState& e, std::string_view path, const glm::mat4& attach,
                                             bool off_hand) {
    const GpuMesh* m = path.empty() ? nullptr : find_gpu_mesh(e.assets, path);
    if (!m) return std::nullopt;
    const glm::vec3 ext = m->aabb_max - m->aabb_min;
    const int axis = ext.x >= ext.y && ext.x >= ext.z ? 0 : (ext.y >= ext.z ? 1 : 2);
    glm::vec3 a = 0.5f * (m->aabb_min + m->aabb_max);
    glm::vec3 b = a;
    a[axis] = m->aabb_min[axis];
    b[axis] = m->aabb_max[axis];
    return GlowSegment{glm::vec3(attach * glm::vec4(a, 1.0f)), glm::vec3(attach * glm::vec4(b, 1.0f)), off_hand};
}

const OxWeaponDef* glow_find_weapon(std::span<const OxWeaponDef> weapons, std::string_view code) {
    code = ascii_trim(code);
    if (code.empty()) return nullptr;
    for (const OxWeaponDef& w : weapons)
        if (ascii_iequals(w.code, code)) return &w;
    return nullptr;
}

const OxOffhandDef* glow_find_offhand(std::span<const OxOffhandDef> offhands, std::string_view code) {
    code = ascii_trim(code);
    if (code.empty()) return nullptr;
    for (const OxOffhandDef& o : offhands)
        if (ascii_iequals(o.code, code)) return &o;
    return nullptr;
}

bool glow_path_holds_books(std::string_view path) {
    constexpr std::string_view word = "books/";
    for (size_t i = 0; i + word.size() <= path.size(); ++i)
        if (ascii_iequals(path.substr(i, word.size()), word)) return true;
    return false;
}

}  // namespace

glm::vec3 gear_glow_level_colour(glm::vec3 c, int level) {
    if (level == 3 || level == 4) return {1.05f, 0.16f, 0.14f};
    if (level == 5 || level == 6) return {0.16f, 0.58f, 1.08f};
    const float mx = glow_max3(c);
    if (mx - glow_min3(c) < 0.08f) return {0.88f, 0.92f, 1.0f};
    if (mx > 0.05f) return glow_pow(c / mx, 1.65f);
    return {1.0f, 0.56f, 0.08f};
}

void player_gear_glow(EngineState& e, const PlayerRecord& r, const GearGlowInput& in) {
    const OxCharacterCatalog& cat = e.assets.character_catalog;
    const float t = std::isfinite(in.time) ? in.time : 0.0f;
    const float phase = 0.63f * static_cast<float>(r.player_id);
    std::vector<VfxInstance>& list = e.frame_lists.additive_particles;

    // Armour level and rarity, and the set they belong to.
    const std::array<std::string, 5>& parts = pr_part_names(r);
    const bool whole = std::all_of(parts.begin(), parts.end(), [](const std::string& s) { return ascii_trim(s).empty(); });
    int level = pr_gear_level(r);
    int rarity = pr_gear_tier(r);
    const OxArmorSetDef* set = nullptr;
    if (whole) {
        if (auto i = ws_find_armor_set(cat.armor_sets, pr_armor_set_name(r))) set = &cat.armor_sets[*i];
    } else {
        level = *std::max_element(pr_part_levels(r).begin(), pr_part_levels(r).end());
        rarity = std::max<int>(rarity, *std::max_element(pr_part_tiers(r).begin(), pr_part_tiers(r).end()));
        const std::array<std::string_view, 6> order{parts[1], parts[0], parts[1], parts[2], parts[3], parts[4]};
        for (std::string_view code : order) {
            if (auto i = ws_find_armor_set(cat.armor_sets, code)) {
                set = &cat.armor_sets[*i];
                break;
            }
        }
    }
    const OxWeaponDef* weapon = glow_find_weapon(cat.weapons, r.weapon_code);
    const OxOffhandDef* offhand = nullptr;
    const OxWeaponDef* second = nullptr;
    if (!weapon || !(weapon->is_two_handed || weapon->left_hand_mesh || weapon->is_skinned_to_rig)) {
        offhand = glow_find_offhand(cat.offhands, pr_offhand_code(r));
        if (!offhand) second = glow_find_weapon(cat.weapons, pr_offhand_code(r));
    }
    const bool book = offhand && is_summoner_book(offhand->category, offhand->mesh_path);
    const bool murderer = r.pk_level >= 5 || in.pk_status >= 3;
    const int weapon_level = r.weapon_level;
    const int off_level = r.offhand_level;
    const int weapon_rarity = r.weapon_grade;

    // Blade segments, at most two.
    std::array<GlowSegment, 2> segs{};
    size_t seg_count = 0;
    auto add_segment = [&](std::optional<GlowSegment> s) {
        if (s && seg_count < segs.size()) segs[seg_count++] = *s;
    };
    if (weapon && weapon->is_skinned_to_rig) {
        for (size_t bone : {size_t{33}, size_t{42}}) {
            const glm::vec3 p = glow_bone_point(in, bone);
            add_segment(GlowSegment{p, p - glm::vec3(0.0f, 0.22f, 0.0f), false});
        }
    } else {
        auto attach = [&](std::string_view path, bool left, size_t hand_bone) {
            return in.gesture ? in.model * gear_bone(in.bones, 47) * hand_mount_transform(path, left)
                              : in.model * gear_bone(in.bones, hand_bone);
        };
        if (weapon && weapon->right_hand_mesh)
            add_segment(glow_mesh_segment(e, *weapon->right_hand_mesh, attach(*weapon->right_hand_mesh, false, 33), false));
        if (weapon && weapon->left_hand_mesh && !(in.gesture && glow_path_holds_books(*weapon->left_hand_mesh)))
            add_segment(glow_mesh_segment(e, *weapon->left_hand_mesh, attach(*weapon->left_hand_mesh, true, 42), false));
        if (offhand && !book) {
            add_segment(glow_mesh_segment(e, offhand->mesh_path, attach(offhand->mesh_path, true, 42), true));
        } else if (second) {
            const std::string_view path = second->right_hand_mesh ? std::string_view(*second->right_hand_mesh)
                                          : second->left_hand_mesh ? std::string_view(*second->left_hand_mesh)
                                                                   : std::string_view();
            add_segment(glow_mesh_segment(e, path, attach(path, true, 42), true));
        }
    }
    if (book) {
        if (auto it = e.floating_books.find(in.key_base); it != e.floating_books.end()) {
            const glm::vec3 c = it->second.position;
            add_segment(GlowSegment{c - glm::vec3(0.0f, 0.14f, 0.0f), c + glm::vec3(0.0f, 0.14f, 0.0f), true});
        }
    }

    // Lights, only when the list had room as this player's lights start.
    if (e.frame_lists.extra_lights.size() < kGlowLightLimit) {
        const bool armour_glow = level >= 3 && !(set && set->suppress_level_fx);
        if (rarity > 0 || armour_glow || murderer) {
            const float f = armour_glow ? 0.78f + 1.32f * static_cast<float>(level - 3) / 12.0f : 0.0f;
            const glm::vec3 pos(in.model_position.x, in.model_position.y + 0.62f, in.model_position.z);
            const glm::vec3 lc = gear_glow_level_colour(set ? set->part_color1 : kGlowMissingColour1, level);
            if (rarity == 0 && f > 0.01f) {
                glow_light(e, pos, -(5.8f + 1.05f * f), lc, f);
            } else if (rarity == 0) {
                glow_light(e, pos, -5.8f, {0.96f, 0.04f, 0.06f}, 1.25f);
            } else {
                const glm::vec3 rc = glow_rarity_colour(rarity == 1 ? 1 : 2, t, phase);
                const float wr = rarity == 1 ? 0.64f : 0.66f;
                const glm::vec3 colour = armour_glow ? wr * rc + (1.0f - wr) * lc : rc;
                glow_light(e, pos, -(6.4f + 0.7f * f), colour, std::min(1.35f + 0.38f * f, 2.1f));
            }
        }
        if (seg_count > 0) {
            const bool weapon_glow = weapon_level >= 3 && !(weapon && weapon->suppress_level_fx);
            if (weapon_rarity > 0 || weapon_glow || murderer) {
                const float w = weapon_glow ? 0.68f + 1.08f * static_cast<float>(weapon_level - 3) / 12.0f : 0.0f;
                const glm::vec3 lc =
                    gear_glow_level_colour(weapon ? weapon->part_color1 : kGlowMissingColour1, weapon_level);
                const glm::vec3 pos = 0.35f * segs[0].start + 0.65f * segs[0].end;
                const float range = -(5.4f + 0.85f * w);
                if (weapon_level <= 2 && weapon_rarity == 0 && murderer) {
                    glow_light(e, pos, range, {0.96f, 0.03f, 0.05f}, 0.76f);
                } else if (weapon_rarity == 0) {
                    glow_light(e, pos, range, lc, std::max(w, 0.76f));
                } else {
                    const glm::vec3 rc = glow_rarity_colour(weapon_rarity == 1 ? 1 : 2, t, phase);
                    const float wr = weapon_rarity == 1 ? 0.64f : 0.66f;
                    const glm::vec3 colour = weapon_glow ? wr * rc + (1.0f - wr) * lc : rc;
                    glow_light(e, pos, range, colour, std::min(1.05f + 0.38f * w, 1.68f));
                }
            }
        }
    }

    // Armour sparkles drifting over the body.
    if (level >= 9 && !(set && set->suppress_level_fx)) {
        const float f = std::min(static_cast<float>(level - 9) / 6.0f, 1.0f);
        const glm::vec3 c1 = glow_sparkle_colour(set ? set->part_color1 : kGlowMissingColour1);
        const glm::vec3 c2 = glow_second_sparkle_colour(set ? set->part_color2 : kGlowMissingColour2, c1);
        for (int i = 0; i <= level - 7 && list.size() <= kGlowSparkleLimit; ++i) {
            const float fi = static_cast<float>(i);
            const float a = 1.91f * fi + (0.23f * fi + 2.6f) * t + phase;
            const float b = 0.5f + 0.5f * std::sin(a);
            const float s = b * b * b;
            if (!(s > 0.08f)) continue;
            const auto slot = static_cast<size_t>(3 * i + static_cast<int>(std::floor(1.2f * t))) % 7;
            const glm::vec3 p = glow_bone_point(in, kGlowSparkleBones[slot]) +
                                glm::vec3(0.09f * std::cos(1.3f * a), 0.07f * std::sin(0.9f * a), 0.09f * std::sin(1.3f * a));
            const glm::vec3 colour = (i % 2 == 0 ? c1 : c2) * 1.6f;
            glow_particle(list, p, (0.09f + 0.06f * f) * (0.65f + 0.55f * s), glm::vec4(colour, s * (0.52f + 0.38f * f)),
                          {12.0f, fi, 0.7f * fi + 1.8f * t + phase, 1.0f});
        }
    }

    // Weapon sparkles and the streak along the blade.
    if ((weapon_level >= 9 || off_level >= 9) && seg_count > 0) {
        for (size_t h = 0; h < seg_count; ++h) {
            const GlowSegment& sg = segs[h];
            const int lv = sg.off_hand ? off_level : weapon_level;
            const bool suppress = sg.off_hand ? (offhand ? offhand->suppress_level_fx : second && second->suppress_level_fx)
                                              : weapon && weapon->suppress_level_fx;
            if (lv < 9 || suppress) continue;
            const glm::vec3 base = sg.off_hand ? (offhand ? offhand->part_color1 : second ? second->part_color1 : kGlowMissingColour1)
                                               : (weapon ? weapon->part_color1 : kGlowMissingColour1);
            const glm::vec3 c = glow_sparkle_colour(base);
            const float f = std::min(static_cast<float>(lv - 9) / 6.0f, 1.0f);
            const float fh = static_cast<float>(h);
            const int dots = lv >= 13 ? 3 : 2;
            for (int j = 0; j < dots && list.size() <= kGlowSparkleLimit; ++j) {
                const float fj = static_cast<float>(j);
                const float u = glow_frac(0.41f * fj + 0.85f * t + 0.27f * fh + phase);
                const glm::vec3 p = sg.start + (0.15f + 0.78f * u) * (sg.end - sg.start);
                const float q = 0.5f + 0.5f * std::sin(2.1f * fj + 4.2f * t + fh + phase);
                glow_particle(list, p, (0.7f + 0.45f * q * q) * (0.095f + 0.06f * f), glm::vec4(c * 1.68f, q * q * (0.56f + 0.36f * f)),
                              {12.0f, fj + 4.0f * fh, fj - 2.2f * t, 1.0f});
            }
            const glm::vec3 along = sg.end - sg.start;
            const bool streak_hand = !sg.off_hand || second != nullptr;
            if (lv >= 13 && streak_hand && glm::length(along) > 0.18f && list.size() < 8190) {
                const float v = 0.55f * glow_frac(0.5f * fh + 1.9f * t + phase);
                const glm::vec3 tail = sg.start + v * along;
                const glm::vec3 head = sg.start + std::min(v + 0.42f, 0.98f) * along;
                const glm::vec3 d = head - tail;
                const float len = glm::length(d);
                const glm::vec3 dir = len > 0.0f ? d / len : glm::vec3(0.0f, 1.0f, 0.0f);
                glow_particle(list, 0.5f * (tail + head), 0.52f * len,
                              glm::vec4(1.85f * c.x + 0.12f, 1.85f * c.y + 0.1f, 1.85f * c.z + 0.1f, lv >= 15 ? 0.86f : 0.62f),
                              {11.0f, dir.x, dir.y, dir.z});
            }
        }
    }

    // The ground aura of ancient armour.
    if (rarity >= 2 && list.size() < kGlowAuraLimit) {
        const glm::vec3 mp = in.model_position;
        const OxMap& map = e.world.map;
        const float g = std::max(ox_map_height_at(map, mp.x, mp.z), mp.y);
        const float pulse = 0.88f + 0.12f * std::sin(2.4f * t + phase);
        glow_particle(list, {mp.x, g + 0.92f, mp.z}, 0.5f, {0.16f, 0.72f, 2.35f, 0.38f * pulse}, {15.0f, 0.0f, 0.0f, 1.48f});
        glow_particle(list, {mp.x, g + 0.78f, mp.z}, 0.38f, {0.72f, 0.36f, 2.2f, 0.3f * pulse}, {15.0f, 1.7f, 0.0f, 1.42f});
        for (int k = 0; k < 3 && list.size() <= kGlowSparkleLimit; ++k) {
            const float fk = static_cast<float>(k);
            const float c = glow_frac(fk / 3.0f + 0.44f * t + 0.21f * phase);
            const float x = std::clamp(c / 0.14f, 0.0f, 1.0f) * std::clamp((1.0f - c) / 0.22f, 0.0f, 1.0f);
            const float fade = x * x * (3.0f - 2.0f * x);
            if (fade < 0.015f) continue;
            std::optional<glm::vec3> prev;
            for (int n = 0; n <= 28 && list.size() <= kGlowSparkleLimit; ++n) {
                const float b = static_cast<float>(n) / 28.0f;
                const float p = 1.36f * c - 0.6f * (1.0f - b);
                if (p < 0.0f || p > 1.0f) continue;
                const float rad = std::max(0.64f - 0.42f * std::pow(p, 0.88f), 0.2f) + 0.024f * std::sin(10.0f * p - 3.2f * t + fk);
                const float th = 14.6f * p + 2.0f * std::numbers::pi_v<float> * fk / 3.0f + 0.62f * t + phase;
                const float px = mp.x + rad * std::cos(th);
                const float pz = mp.z + rad * std::sin(th);
                const glm::vec3 pt(px, std::max(ox_map_height_at(map, px, pz), mp.y - 0.04f) + 0.22f + 1.72f * std::pow(p, 1.02f), pz);
                if (prev) {
                    const glm::vec3 step = pt - *prev;
                    const float d = glm::length(step);
                    if (d >= 0.002f && d < 0.55f) {
                        const float a = std::min(std::pow(b, 0.68f) * std::min(b / 0.22f, 1.0f) * std::min((1.0f - b) / 0.1f, 1.0f) *
                                                     std::min((1.0f - p) / 0.15f, 1.0f) * std::min(p / 0.14f, 1.0f) * 0.9f * fade,
                                                 0.94f);
                        if (a > 0.01f) {
                            glm::vec3 col;
                            if (b < 0.55f) {
                                const float s = b / 0.55f;
                                col = (1.0f - s) * glm::vec3(1.08f, 0.16f, 1.96f) + s * glm::vec3(0.1f, 0.62f, 2.22f);
                            } else {
                                const float s = (b - 0.55f) / 0.45f;
                                col = (1.0f - s) * glm::vec3(0.1f, 0.62f, 2.22f) + s * glm::vec3(0.42f, 1.32f, 2.55f);
                            }
                            if (k == 1) col += 0.24f * (1.0f - b) * glm::vec3(1.45f, 0.86f, 0.22f);
                            const glm::vec3 dir = step / d;
                            glow_particle(list, 0.5f * (pt + *prev), d, glm::vec4(col, a), {13.0f, dir.x, dir.y, dir.z});
                        }
                    }
                }
                prev = pt;
            }
        }
        for (int i = 0; i < 6 && list.size() <= kGlowSparkleLimit; ++i) {
            const float fi = static_cast<float>(i);
            const float u = glow_frac(0.166f * fi + 0.52f * t + 0.15f * phase);
            const float ang = 2.39996f * fi + 12.0f * u + 1.85f * t + phase;
            const float rad = std::max(0.62f - 0.38f * u, 0.22f);
            const float px = mp.x + rad * std::cos(ang);
            const float pz = mp.z + rad * std::sin(ang);
            const glm::vec3 pt(px, std::max(ox_map_height_at(map, px, pz), mp.y - 0.04f) + 0.26f + 1.68f * u, pz);
            const float fade = std::min(u / 0.16f, 1.0f) * std::min((1.0f - u) / 0.2f, 1.0f);
            const bool warm = i == 0 || i == 3;
            glow_particle(list, pt, warm ? 0.115f : 0.105f,
                          warm ? glm::vec4(1.75f, 1.28f, 0.42f, 0.84f * fade) : glm::vec4(0.36f, 1.28f, 2.35f, 0.86f * fade),
                          {16.0f, 70.0f + fi, fi + 2.1f * t, 1.0f});
        }
    }
}

}  // namespace zo
