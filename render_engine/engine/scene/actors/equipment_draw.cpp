#include "render_engine/engine/scene/actors/equipment_draw.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <string_view>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>

#include "ox_formats/pose.h"
#include "platform/ascii.h"
#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/scene/actors/gear_parts.h"
#include "render_engine/engine/scene/actors/hero_sanctum.h"
#include "render_engine/engine/scene/actors/summoner_books.h"
#include "render_engine/engine/scene/cape_cloth.h"
#include "render_engine/engine/scene/character_stage.h"
#include "render_engine/engine/scene/gear_decorations.h"
#include "render_engine/engine/scene/held_items.h"
#include "render_engine/engine/scene/mesh_instances.h"
#include "render_engine/engine/scene/pose_palette.h"
#include "world_sim/hero/animation.h"
#include "world_sim/hero/hero_state.h"
#include "world_sim/remote_players.h"
#include "zo_vfx/equipment/floating_book.h"
#include "zo_vfx/equipment/wing_auras.h"

namespace zo {
namespace {

constexpr std::array<std::string_view, 5> kEquipBaseParts{
    "characters/DarkKnight/BladeMaster_Helm.oxmesh", "characters/DarkKnight/BladeMaster_Armor.oxmesh",
    "characters/DarkKnight/BladeMaster_Pants.oxmesh", "characters/DarkKnight/BladeMaster_Gloves.oxmesh",
    "characters/DarkKnight/BladeMaster_Boots.oxmesh"};
// Sets whose helm leaves the head in view (matched exactly).
constexpr std::array<std::string_view, 5> kEquipBareHeadSets{"Iris", "Guardian", "Divine", "RedSpirit", "SylphidRay"};
constexpr std::string_view kEquipArrows = "items/ammo/Arrows/arrows.oxmesh";
constexpr std::string_view kEquipBolts = "items/ammo/CrossbowBolts/crossbowbolts.oxmesh";

constexpr glm::vec3 kEquipPartColor1{1.0f, 0.72f, 0.28f};
constexpr glm::vec3 kEquipPartColor2{0.85f, 0.92f, 1.0f};
constexpr glm::vec3 kEquipAncientColor{0.2f, 0.75f, 1.0f};
constexpr glm::vec3 kEquipPreviewWingGlow{1.0f, 0.9f, 0.72f};
constexpr glm::vec3 kEquipDefaultEffectColour{1.0f, 0.5f, 0.0f};
constexpr size_t kEquipBookParticleCap = 8192;
constexpr uint32_t kEquipCapeRibbonPoints = 18;
constexpr float kEquipSheathedGlow = 0.58f;

constexpr size_t kEquipBoneRightHand = 33;
constexpr size_t kEquipBoneLeftHand = 42;
constexpr size_t kEquipBoneBack = 47;
constexpr std::array<size_t, 4> kEquipBoneSetA{31, 33, 40, 42};
constexpr std::array<size_t, 6> kEquipBoneSetB{28, 31, 33, 37, 40, 42};
constexpr std::array<size_t, 10> kEquipBodyBones{28, 31, 33, 37, 40, 42, 4, 9, 5, 10};

constexpr float kEquipKindArmour = 0.0f;
constexpr float kEquipKindHeld = 1.0f;
constexpr float kEquipKindWings = 2.0f;
constexpr uint8_t kEquipShellReflection = 17;
constexpr uint8_t kEquipShellBerserker = 18;

enum EquipSlot : size_t { kEquipHelm, kEquipArmor, kEquipPants, kEquipGloves, kEquipBoots, kEquipMain, kEquipOff, kEquipWings };

template <typename T>
const T* equip_pick(const std::vector<T>& list, uint64_t index) {
    return list.empty() ? nullptr : &list[index % list.size()];
}

bool equip_has_buff(const HeroState& hero, uint16_t id) {
    for (const ActiveBuff& b : hero.skills.active_buffs)
        if (b.buff_id == id) return true;
    return false;
}

float equip_spread(glm::vec3 c) {
    return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b});
}

// The per-call context. The catalog records are read in place: nothing in the call changes the
// hero's catalog lists, so no copies are needed.
struct EquipmentDrawContext {
    EngineState& e;
    HeroState& hero;
    const OxClassDef* klass = nullptr;
    const OxBaseBodySlots* base = nullptr;
    const OxArmorSetDef* armour_set = nullptr;
    const OxWeaponDef* weapon = nullptr;
    const OxOffhandDef* offhand = nullptr;
    const OxWeaponDef* left_weapon = nullptr;
    const OxWingDef* wing = nullptr;
    bool dancing = false;
    bool per_slot = false;
    float armour_rarity = 0.0f;
    float weapon_level = 0.0f;
    float weapon_rarity = 0.0f;
    float offhand_level = 0.0f;
    float offhand_rarity = 0.0f;
    float wing_level = 0.0f;
    float wing_rarity = 0.0f;
    bool damage_reflection = false;
    bool berserker = false;
    bool pk_murderer = false;
    std::array<uint8_t, 8> gear_shader{};
    bool preview = false;
    bool sheathed = false;
    float time = 0.0f;
    glm::vec3 position{0.0f};
    glm::mat4 model{1.0f};
    std::span<const glm::mat4> bones{};
    // Set by the held items for the level effects: the segment of the off-hand side, if drawn.
    std::optional<size_t> offhand_segment{};
    bool offhand_segment_is_weapon = false;
    // The drawn character's kept state; the book's lights go into it.
    EquipmentState* state = nullptr;
};

struct EquipSkin {
    bool skinned = false;
    uint32_t slot = 0;
};
EquipSkin equip_skin(std::optional<uint32_t> s) { return s ? EquipSkin{true, *s} : EquipSkin{}; }

struct EquipLook {
    glm::vec3 glow{0.0f};
    float level = 0.0f;
    float rarity = 0.0f;
    bool murderer = false;
    float rim = 0.0f;
    glm::vec3 color1 = kEquipPartColor1;
    glm::vec3 color2 = kEquipPartColor2;
    glm::vec3 ancient = kEquipAncientColor;
    bool suppress = false;
    uint8_t gear = 0;
    float slot_kind = kEquipKindArmour;
};

void equip_push(EngineState& e, std::string_view path, const glm::mat4& world, EquipSkin skin, const EquipLook& l) {
    e.actor_gear_shader = static_cast<float>(l.gear);
    e.actor_gear_slot_kind = l.slot_kind;
    push_mesh_instance(e, path, world, skin.skinned, skin.slot, l.glow, l.level, l.rarity, l.murderer, l.rim, true,
                       l.color1, l.color2, l.ancient, l.suppress);
    e.actor_gear_shader = 0.0f;
    e.actor_gear_slot_kind = 0.0f;
}

// The gear shader, then the two buff shells, each when it applies.
void equip_overlays(const EquipmentDrawContext& c, std::string_view path, const glm::mat4& world, EquipSkin skin,
                    uint8_t gear, bool shells, bool wings, bool weapon) {
    if (gear != 0) draw_aura_shells(c.e, path, world, skin.skinned, skin.slot, gear, wings, weapon);
    if (!shells) return;
    if (c.damage_reflection)
        draw_aura_shells(c.e, path, world, skin.skinned, skin.slot, kEquipShellReflection, wings, weapon);
    if (c.berserker) draw_aura_shells(c.e, path, world, skin.skinned, skin.slot, kEquipShellBerserker, wings, weapon);
}

void equip_set_key(EngineState& e, uint64_t key) {
    e.actor_key = key;
    e.actor_instance_seq = 0;
}

// A held item's line along the longest axis of its loaded mesh box (x wins ties, then y).
void equip_append_segment(EquipmentDrawContext& c, std::string_view path, const glm::mat4& world) {
    const GpuMesh* mesh = find_gpu_mesh(c.e.assets, path);
    if (!mesh) return;
    const glm::vec3 lo = mesh->aabb_min;
    const glm::vec3 hi = mesh->aabb_max;
    const glm::vec3 size = hi - lo;
    const glm::vec3 mid = 0.5f * (lo + hi);
    int axis = 0;
    if (size.y > size.x && size.y >= size.z) axis = 1;
    else if (size.z > size.x && size.z > size.y) axis = 2;
    glm::vec3 a = mid;
    glm::vec3 b = mid;
    a[axis] = lo[axis];
    b[axis] = hi[axis];
    c.hero.particle_sources.segments.push_back(
        {glm::vec3(world * glm::vec4(a, 1.0f)), glm::vec3(world * glm::vec4(b, 1.0f))});
}

// 1-2: the context, with levels and rarities.
EquipmentDrawContext equip_context(EngineState& e, float time, bool in_safe_zone, glm::vec3 position,
                                   const glm::mat4& model, std::span<const glm::mat4> bones, bool preview) {
    HeroState& hero = e.world.hero;
    EquipmentDrawContext c{.e = e, .hero = hero};
    c.preview = preview;
    c.time = time;
    c.position = position;
    c.model = model;
    c.bones = bones;
    c.klass = equip_pick(hero.classes, hero.class_index);
    if (c.klass) {
        c.base = hero.evolution_tier == 1   ? &c.klass->tier1_base
                 : hero.evolution_tier == 2 ? &c.klass->tier2_base
                                            : &c.klass->tier3_base;
    }
    if (hero.armor_set_chosen) c.armour_set = equip_pick(hero.armor_sets, hero.armor_set_index);
    if (hero.has_weapon) c.weapon = equip_pick(hero.weapons, hero.weapon_index);
    c.offhand = ws_hero_offhand_def(hero);
    c.left_weapon = ws_hero_left_weapon_def(hero);
    if (hero.has_wings) c.wing = equip_pick(hero.wings, hero.wing_index);

    const bool screens = e.ui.auth.on_account_screens;
    if (!preview) {
        c.dancing = hero.action_state == kHeroActionEmote && equipment_clip_is_dance(hero.emote_clip);
    } else {
        const UiState& ui = e.ui;
        c.dancing = ui.shop_emote_preview ||
                    (ui.premium_shop_tab == 5 && !ui.shop_preview_equipped && ui.shop_dance < 44);
    }
    if (c.dancing) {
        c.weapon = nullptr;
        c.offhand = nullptr;
        c.left_weapon = nullptr;
    }

    c.per_slot = hero.armor_from_parts != 0;
    if (c.per_slot) {
        // Item bytes: main hand, off hand and wings as (level, rarity) pairs.
        c.weapon_level = hero.cosmetics[0].kind;
        c.weapon_rarity = gear_rarity(hero.cosmetics[0].tier);
        c.offhand_level = hero.cosmetics[1].kind;
        c.offhand_rarity = gear_rarity(hero.cosmetics[1].tier);
        c.wing_level = hero.cosmetics[2].kind;
        c.wing_rarity = gear_rarity(hero.cosmetics[2].tier);
        c.armour_rarity = gear_rarity(hero.gear_tier);
    } else {
        c.weapon_level = c.offhand_level = static_cast<float>(hero.gear_level);
        c.weapon_rarity = c.offhand_rarity = c.armour_rarity = gear_rarity(hero.gear_tier);
    }

    // 4. Gear shaders, with the shop's offer painted over the preview.
    c.gear_shader = hero.gear_shaders;
    if (preview) {
        const UiState& ui = e.ui;
        uint8_t id = 0;
        if (ui.shop_hover_gear_shader != 0) id = ui.shop_hover_gear_shader;
        else if (ui.premium_shop_tab == 4 && !ui.shop_preview_equipped) id = ui.shop_gear_shader;
        if (id >= 1 && id <= 16) {
            for (size_t i = 0; i < 8; ++i)
                if (ui.shop_gear_mask == 0 || (ui.shop_gear_mask >> i) & 1u) c.gear_shader[i] = id;
        }
    }

    // 5. Buff flags and the murderer flag: the world hero only.
    if (!preview && !screens) {
        c.damage_reflection = equip_has_buff(hero, kBuffDamageReflection);
        c.berserker = equip_has_buff(hero, kBuffBerserker);
    }
    if (!preview) {
        const WorldState& w = e.world;
        c.pk_murderer = (w.zone_kind == 0 && w.local_player.pk_level > 4) || hero.murderer;
        c.sheathed = ws_hero_is_gesturing(hero, in_safe_zone);
    }
    return c;
}

// 6. The five armour slots over the class body.
void equip_armour(EquipmentDrawContext& c) {
    EngineState& e = c.e;
    const HeroState& hero = c.hero;
    const bool rig_weapon = c.weapon && c.weapon->is_skinned_to_rig;
    for (size_t i = 0; i < 5; ++i) {
        if (i == kEquipGloves && rig_weapon) continue;
        const std::string_view tier_path = c.base ? gear_base_part(*c.base, i) : std::string_view();
        const std::string_view base_path = tier_path.empty() ? kEquipBaseParts[i] : tier_path;

        const OxArmorSetDef* set = nullptr;
        float level = 0.0f;
        float rarity = 0.0f;
        if (c.per_slot) {
            const HeroCatalogSlot& s = hero.armor_parts[i];
            if (s.present && s.index < hero.armor_sets.size()) {
                set = &hero.armor_sets[s.index];
                level = hero.part_levels[i];
                rarity = gear_rarity(hero.part_tiers[i]);
            }
        } else if (c.armour_set) {
            set = c.armour_set;
            level = static_cast<float>(hero.gear_level);
            rarity = c.armour_rarity;
        }

        EquipLook plain;
        plain.slot_kind = kEquipKindArmour;
        if (!set) {
            plain.rim = 0.18f;
            plain.gear = (c.preview && i != kEquipHelm) ? c.gear_shader[i] : 0;
            const EquipSkin skin = equip_skin(humanoid_pose_palette(e, base_path, c.bones));
            equip_push(e, base_path, c.model, skin, plain);
            equip_overlays(c, base_path, c.model, skin, plain.gear, i != kEquipHelm, false, false);
            continue;
        }
        const std::string_view set_path = gear_set_part(*set, i);
        if (i == kEquipHelm) {
            const bool bare = set->keep_base_head_visible || set_path.empty() ||
                              std::find(kEquipBareHeadSets.begin(), kEquipBareHeadSets.end(), set->code) !=
                                  kEquipBareHeadSets.end();
            if (bare) {
                EquipLook head = plain;
                head.rim = 0.16f;
                equip_push(e, base_path, c.model, equip_skin(humanoid_pose_palette(e, base_path, c.bones)), head);
            }
        }
        bool loaded = false;
        if (!set_path.empty()) {
            ensure_gpu_mesh(e.assets, e.device, e.queue, e.pipelines, set_path);
            loaded = find_gpu_mesh(e.assets, set_path) != nullptr;
        }
        if (!loaded) {
            if (i == kEquipHelm) continue;
            EquipLook fallback = plain;
            fallback.rim = 0.16f;
            const EquipSkin skin = equip_skin(humanoid_pose_palette(e, base_path, c.bones));
            equip_push(e, base_path, c.model, skin, fallback);
            equip_overlays(c, base_path, c.model, skin, 0, true, false, false);
            continue;
        }
        EquipLook l;
        l.glow = set->glow_rgb;
        l.level = level;
        l.rarity = rarity;
        l.murderer = c.pk_murderer;
        l.rim = 0.38f;
        l.color1 = set->part_color1;
        l.color2 = set->part_color2;
        l.ancient = set->ancient_color;
        l.suppress = set->suppress_level_fx;
        l.gear = c.gear_shader[i];
        l.slot_kind = kEquipKindArmour;
        const EquipSkin skin = equip_skin(humanoid_pose_palette(e, set_path, c.bones));
        equip_push(e, set_path, c.model, skin, l);
        equip_overlays(c, set_path, c.model, skin, l.gear, true, false, false);
    }
}

glm::vec3 equip_point(const glm::mat4& m, const glm::mat4& bone) { return glm::vec3(m * bone[3]); }

// 7-9. The anchors of the body.
void equip_body_anchors(EquipmentDrawContext& c) {
    HeroParticleSources& src = c.hero.particle_sources;
    if (!c.preview) {
        src.segments.clear();
        src.surface_points.clear();
        src.bone_points.clear();
        src.weapons_drawn = !c.sheathed;
    }
    if (c.bones.size() > 42) {
        std::array<glm::vec3, 4> a{};
        std::array<glm::vec3, 6> b{};
        for (size_t i = 0; i < a.size(); ++i) a[i] = equip_point(c.model, c.bones[kEquipBoneSetA[i]]);
        for (size_t i = 0; i < b.size(); ++i) b[i] = equip_point(c.model, c.bones[kEquipBoneSetB[i]]);
        src.bone_set_a = a;
        src.bone_set_b = b;
    } else {
        src.bone_set_a.reset();
        src.bone_set_b.reset();
    }
    src.extra_points_a.clear();
    src.extra_points_b.clear();
    for (size_t bone : kEquipBodyBones) {
        if (bone >= c.bones.size()) continue;
        glm::vec3 p = equip_point(c.model, c.bones[bone]);
        if (!(p.y > c.position.y + 0.35f)) continue;
        const glm::vec2 d(p.x - c.position.x, p.z - c.position.z);
        const float d2 = glm::dot(d, d);
        if (d2 > 0.0004f) {
            const glm::vec2 out = d / std::sqrt(d2) * 0.075f;
            p.x += out.x;
            p.z += out.y;
        }
        src.bone_points.push_back(p);
    }
}

EquipLook equip_weapon_look(const EquipmentDrawContext& c, const OxWeaponDef& w, float level, float rarity,
                            uint8_t gear) {
    EquipLook l;
    l.glow = w.glow_rgb;
    l.level = level;
    l.rarity = rarity;
    l.murderer = c.pk_murderer;
    l.rim = 0.42f;
    l.color1 = w.part_color1;
    l.color2 = w.part_color2;
    l.ancient = w.ancient_color;
    l.suppress = w.suppress_level_fx;
    l.gear = gear;
    l.slot_kind = kEquipKindHeld;
    return l;
}

// A rigid held item: pushed, its overlays as a weapon, and its sparkles under GreaterDamage.
void equip_held(EquipmentDrawContext& c, std::string_view path, const glm::mat4& world, EquipSkin skin,
                const EquipLook& l, float glow, bool shield, float phase) {
    equip_push(c.e, path, world, skin, l);
    equip_overlays(c, path, world, skin, l.gear, true, false, true);
    if (glow > 0.01f) draw_item_level_sparkles(c.e, path, world, skin.skinned, skin.slot, shield, glow, c.time, phase);
}

glm::mat4 equip_left_world(const EquipmentDrawContext& c, std::string_view path) {
    return c.sheathed ? c.model * gear_bone(c.bones, kEquipBoneBack) * hand_mount_transform(path, true)
                      : c.model * gear_bone(c.bones, kEquipBoneLeftHand);
}

float equip_book_height(const EquipmentDrawContext& c) {
    // A class scale that is not a positive number counts as 1, so the clamp bounds stay ordered.
    float s = 1.0f;
    if (c.klass && std::isfinite(c.klass->model_scale) && c.klass->model_scale > 0.0f) s = c.klass->model_scale;
    float h = c.weapon ? 1.08f * s : 0.96f * s;
    if (c.wing) {
        float w = (c.wing->is_cape ? 1.24f : 1.56f) * s;
        if (c.wing->mesh_path) {
            if (const GpuMesh* m = find_gpu_mesh(c.e.assets, *c.wing->mesh_path)) {
                const float reach = std::max({std::fabs(m->aabb_min.x), std::fabs(m->aabb_max.x),
                                              std::fabs(m->aabb_min.z), std::fabs(m->aabb_max.z)});
                if (std::isfinite(reach)) w = 0.44f * s + s * reach;
            }
        }
        h = std::max(h, std::clamp(w, 1.22f * s, 1.88f * s));
    }
    return h;
}

// 10, first part: held items and the quiver.
void equip_held_items(EquipmentDrawContext& c) {
    EngineState& e = c.e;
    HeroState& hero = c.hero;
    const bool screens = e.ui.auth.on_account_screens;
    const bool attacking = hero.action_state == kHeroActionAttacking || hero.action_state == kHeroActionCasting;

    float g = 0.0f;
    if (!screens) {
        for (const ActiveBuff& b : hero.skills.active_buffs) {
            if (b.buff_id != kBuffGreaterDamage) continue;
            const float v = std::clamp(b.remaining / 1.2f, 0.0f, 1.0f) * (0.9f + 0.1f * std::sin(2.8f * c.time));
            g = std::isfinite(v) ? v : 0.0f;
            break;
        }
    }
    const float rigid_glow = c.sheathed ? g * kEquipSheathedGlow : g;
    float item_time = c.time;
    bool drawing = false;
    if (c.preview) {
        item_time = 0.0f;
    } else if (!c.sheathed && attacking) {
        item_time = hero.action_time;
        drawing = true;
    }

    equip_set_key(e, kHeroMainHandKey);
    if (const OxWeaponDef* w = c.weapon) {
        if (w->is_skinned_to_rig) {
            const std::array<const std::optional<std::string>*, 2> meshes{&w->right_hand_mesh, &w->left_hand_mesh};
            for (size_t k = 0; k < 2; ++k) {
                if (!*meshes[k]) continue;
                const std::string_view path = **meshes[k];
                ensure_gpu_mesh(e.assets, e.device, e.queue, e.pipelines, path);
                const size_t bone = k == 0 ? kEquipBoneRightHand : kEquipBoneLeftHand;
                const glm::vec3 hand = bone < c.bones.size() ? equip_point(c.model, c.bones[bone])
                                                             : c.position + glm::vec3(0.0f, 1.05f, 0.0f);
                hero.particle_sources.segments.push_back({hand, hand - glm::vec3(0.0f, 0.22f, 0.0f)});
                const EquipSkin skin = equip_skin(humanoid_pose_palette(e, path, c.bones));
                const uint8_t gear = c.gear_shader[k == 0 ? kEquipMain : kEquipOff];
                equip_held(c, path, c.model, skin, equip_weapon_look(c, *w, c.weapon_level, c.weapon_rarity, gear), g,
                           false, 0.3f + 1.7f * static_cast<float>(k));
            }
        } else {
            if (w->right_hand_mesh) {
                const std::string_view path = *w->right_hand_mesh;
                ensure_gpu_mesh(e.assets, e.device, e.queue, e.pipelines, path);
                const glm::mat4 world = c.sheathed ? c.model * gear_bone(c.bones, kEquipBoneBack) *
                                                         hand_mount_transform(path, false)
                                                   : c.model * gear_bone(c.bones, kEquipBoneRightHand);
                equip_append_segment(c, path, world);
                const EquipSkin skin = equip_skin(weapon_pose_palette(e, path, item_time, drawing));
                equip_held(c, path, world, skin,
                           equip_weapon_look(c, *w, c.weapon_level, c.weapon_rarity, c.gear_shader[kEquipMain]),
                           rigid_glow, false, 0.5f);
            }
            if (w->left_hand_mesh && !(c.sheathed && ascii_icontains(*w->left_hand_mesh, "books/"))) {
                const std::string_view path = *w->left_hand_mesh;
                ensure_gpu_mesh(e.assets, e.device, e.queue, e.pipelines, path);
                const glm::mat4 world = equip_left_world(c, path);
                equip_append_segment(c, path, world);
                const EquipSkin skin = equip_skin(weapon_pose_palette(e, path, item_time, drawing));
                const uint8_t gear = std::max(c.gear_shader[kEquipMain], c.gear_shader[kEquipOff]);
                equip_held(c, path, world, skin, equip_weapon_look(c, *w, c.weapon_level, c.weapon_rarity, gear),
                           rigid_glow, false, 2.3f);
            }
        }
    }

    equip_set_key(e, kHeroOffHandKey);
    if (const OxOffhandDef* o = c.offhand) {
        const std::string_view path = o->mesh_path;
        const bool book = is_summoner_book(o->category, path);
        ensure_gpu_mesh(e.assets, e.device, e.queue, e.pipelines, path);
        glm::mat4 world{1.0f};
        FloatingBookPose pose;
        glm::vec3 anchor{0.0f};
        if (book) {
            const uint64_t key = c.preview ? kHeroPreviewBookKey : kHeroBookKey;
            auto it = e.floating_books.find(key);
            if (it == e.floating_books.end()) it = e.floating_books.emplace(key, floating_book_new(key)).first;
            const float yaw = c.preview ? e.ui.premium_preview.yaw - 0.22f : hero.yaw;
            float s = 1.0f;
            if (c.klass && std::isfinite(c.klass->model_scale) && c.klass->model_scale > 0.0f) s = c.klass->model_scale;
            const FloatingBookFrame f =
                floating_book_update(it->second, o->code, path, o->part_color1, c.position, yaw, s, equip_book_height(c),
                                     e.frame_dt, c.time, attacking && !c.preview, c.preview,
                                     e.frame_lists.additive_particles, kEquipBookParticleCap);
            world = f.model;
            pose = floating_book_pose(it->second);
            anchor = pose.points[0];  // the centre; zero while the book is hidden
            if (c.state) {
                const FloatingBook& b = it->second;
                const auto keep = [](EquipmentOutLight& out, uint32_t on, const BookLight& l) {
                    out.tag = on != 0 ? 1u : 0u;
                    out.light = on != 0 ? PointLightGpu{glm::vec4(l.position, l.radius), glm::vec4(l.color, l.intensity)}
                                        : PointLightGpu{};
                };
                keep(c.state->lights[0], b.glow_light_on, b.glow_light);
                keep(c.state->lights[1], b.trail_light_on, b.trail_light);
            }
        } else {
            world = equip_left_world(c, path);
        }
        const size_t before = hero.particle_sources.segments.size();
        equip_append_segment(c, path, world);
        if (hero.particle_sources.segments.size() > before) {
            c.offhand_segment = before;
            c.offhand_segment_is_weapon = false;
        }
        const EquipSkin skin = equip_skin(weapon_pose_palette(e, path, item_time, drawing));
        EquipLook l;
        l.glow = o->glow_rgb;
        l.color1 = o->part_color1;
        l.color2 = o->part_color2;
        if (book) {
            const BookColorPair p = summoner_book_colors(o->code, path, o->part_color1, o->part_color2);
            l.glow = p.primary;
            l.color1 = p.primary;
            l.color2 = p.secondary;
        }
        l.level = c.offhand_level;
        l.rarity = c.offhand_rarity;
        l.murderer = c.pk_murderer;
        l.rim = 0.42f;
        l.ancient = o->ancient_color;
        l.suppress = o->suppress_level_fx;
        l.gear = c.gear_shader[kEquipOff];
        l.slot_kind = kEquipKindHeld;
        equip_push(e, path, world, skin, l);
        if (book) {
            // The book's shells trail the book, not its owner.
            const glm::vec3 fast = e.actor_velocity_fast;
            const glm::vec3 slow = e.actor_velocity_slow;
            const std::array<glm::vec3, 12> chain = e.actor_motion_chain;
            e.actor_velocity_fast = anchor;
            e.actor_velocity_slow = anchor;
            if (!c.preview) e.actor_motion_chain = pose.points;
            equip_overlays(c, path, world, skin, l.gear, true, false, true);
            e.actor_velocity_fast = fast;
            e.actor_velocity_slow = slow;
            e.actor_motion_chain = chain;
        } else {
            equip_overlays(c, path, world, skin, l.gear, true, false, true);
        }
        if (rigid_glow > 0.01f) {
            const bool shield = ascii_iequals(o->category, "shield") || ascii_icontains(path, "/shields/");
            draw_item_level_sparkles(e, path, world, skin.skinned, skin.slot, shield, rigid_glow, c.time, 3.7f);
        }
    } else if (const OxWeaponDef* w = c.left_weapon) {
        const std::optional<std::string>& mesh = w->right_hand_mesh ? w->right_hand_mesh : w->left_hand_mesh;
        if (mesh) {
            const std::string_view path = *mesh;
            ensure_gpu_mesh(e.assets, e.device, e.queue, e.pipelines, path);
            const glm::mat4 world = equip_left_world(c, path);
            const size_t before = hero.particle_sources.segments.size();
            equip_append_segment(c, path, world);
            if (hero.particle_sources.segments.size() > before) {
                c.offhand_segment = before;
                c.offhand_segment_is_weapon = true;
            }
            const EquipSkin skin = equip_skin(weapon_pose_palette(e, path, c.time, false));
            equip_held(c, path, world, skin,
                       equip_weapon_look(c, *w, c.offhand_level, c.offhand_rarity, c.gear_shader[kEquipOff]),
                       rigid_glow, false, 4.1f);
        }
    }

    // The quiver.
    if (c.dancing) return;
    std::string_view quiver;
    if (hero.ammo_item == kItemArrows) {
        quiver = kEquipArrows;
    } else if (hero.ammo_item == kItemBolts) {
        quiver = kEquipBolts;
    } else if (e.world.net.cached_online == 0 || hero.has_ammo != 0) {
        const uint8_t stance = c.weapon ? c.weapon->stance : 0;
        if (stance == 8 || hero.ranged_kind == kRangedBolts) quiver = kEquipBolts;
        else if (stance == 7 || hero.ranged_kind == kRangedArrows) quiver = kEquipArrows;
    }
    if (quiver.empty()) return;
    ensure_gpu_mesh(e.assets, e.device, e.queue, e.pipelines, quiver);
    const bool arrows = quiver == kEquipArrows;
    const glm::vec3 offset = arrows ? glm::vec3(-11.0f, 11.5f, 10.0f) : glm::vec3(-10.5f, 11.5f, 10.0f);
    const float scale = arrows ? 0.52f : 0.56f;
    const glm::mat4 world = c.model * gear_bone(c.bones, kEquipBoneBack) *
                            transform_from_euler_deg(offset, {70.0f, 0.0f, 90.0f}) *
                            glm::scale(glm::mat4(1.0f), glm::vec3(scale));
    equip_set_key(e, kHeroQuiverKey);
    EquipLook l;
    l.glow = {0.95f, 0.78f, 0.42f};
    l.level = hero.ammo_item > 0 ? static_cast<float>(hero.ammo_level) : std::min(c.weapon_level, 9.0f);
    l.murderer = c.pk_murderer;
    l.rim = 0.34f;
    l.color1 = l.color2 = l.ancient = glm::vec3(1.0f);
    equip_push(e, quiver, world, {}, l);
}

// 10, second part: the wing or cape.
void equip_wings(EquipmentDrawContext& c, EquipmentOutLight& out) {
    EngineState& e = c.e;
    HeroState& hero = c.hero;
    VfxParticlePool& aura = e.particle_pools[0];  // the hero's wing aura state
    const OxWingDef* wing = c.wing;
    if (!wing) {
        if (!c.preview) {
            cape_state_empty(e.cape_slots[kCapeHeroState]);
            vfx_particle_pool_reset(aura);
        }
        return;
    }
    constexpr float kDegToRad = 0.01745329f;
    const glm::vec3 rad = wing->local_euler_deg * kDegToRad;
    const glm::mat4 w = c.model * (wing->link_bone < c.bones.size() ? c.bones[wing->link_bone] : glm::mat4(1.0f)) *
                        glm::translate(glm::mat4(1.0f), wing->local_offset) * glm::eulerAngleYXZ(rad.y, rad.x, rad.z);
    const OxRig* rig = wing->rig_path ? find_rig(e.assets, *wing->rig_path) : nullptr;
    static constexpr std::array<glm::mat4, 8> kRest{glm::mat4(1.0f), glm::mat4(1.0f), glm::mat4(1.0f), glm::mat4(1.0f),
                                                    glm::mat4(1.0f), glm::mat4(1.0f), glm::mat4(1.0f), glm::mat4(1.0f)};
    // Kept between frames, so a steady frame evaluates the wing without allocating.
    thread_local OxPoseBuffers wing_pose;
    if (rig) ox_rig_evaluate_pose_into(*rig, kWeaponClip, hero.wing_phase, TimeMode::Loop, wing_pose.scratch, wing_pose.pose);
    const std::span<const glm::mat4> pose = rig ? std::span<const glm::mat4>(wing_pose.pose) : std::span<const glm::mat4>(kRest);

    glm::vec3 glow = kEquipPreviewWingGlow;
    if (!c.preview) {
        const WingAuraResult r = vfx_wing_aura(aura, wing->effect_kind, wing->code, w, pose, hero.position, hero.yaw,
                                               e.frame_dt, c.time, e.frame_lists.alpha_particles,
                                               e.frame_lists.additive_particles);
        glow = r.tint;
        out.tag = r.has_light;
        out.light.pos_range = {r.light_pos, r.light_radius};
        out.light.color_intensity = {r.light_color, r.light_intensity};
    }

    std::vector<glm::vec3>& points = hero.particle_sources.surface_points;
    EquipSkin skin;
    if (wing->mesh_path) {
        const std::string_view path = *wing->mesh_path;
        ensure_gpu_mesh(e.assets, e.device, e.queue, e.pipelines, path);
        if (const GpuMesh* mesh = find_gpu_mesh(e.assets, path)) {
            if (mesh->skinned && pose.size() >= 3) {
                for (size_t j = 1; j < pose.size(); ++j) {
                    const glm::vec3 p = equip_point(w, pose[j]);
                    const float dx = p.x - c.position.x;
                    const float dz = p.z - c.position.z;
                    const float d2 = dx * dx + dz * dz;
                    if (!(d2 < 3.4225f && p.y > c.position.y + 0.48f && d2 > 0.0196f)) continue;
                    const bool near = std::any_of(points.begin(), points.end(), [&](const glm::vec3& q) {
                        const glm::vec3 d = q - p;
                        return glm::dot(d, d) < 0.0121f;
                    });
                    if (!near) points.push_back(p - glm::vec3(0.0f, 0.05f, 0.0f));
                }
            }
            if (points.size() <= 3) {
                const glm::vec3 lo = mesh->aabb_min;
                const glm::vec3 hi = mesh->aabb_max;
                const float y0 = lo.y + 0.24f * (hi.y - lo.y);
                const float z0 = 0.5f * (lo.z + hi.z);
                for (float f : {0.08f, 0.2f, 0.32f, 0.44f, 0.56f, 0.68f, 0.8f, 0.92f}) {
                    const glm::vec3 p(w * glm::vec4(lo.x + f * (hi.x - lo.x), y0, z0, 1.0f));
                    if (p.y > c.position.y + 0.48f) points.push_back(p);
                }
            }
            std::vector<glm::mat4>& palette = e.frame_lists.bone_matrices;
            if (mesh->skinned && rig) {
                std::vector<glm::mat4>& mats = wing_pose.skin;
                ox_rig_skin_matrices_into(pose, mesh->bind_poses, kSkinBonesPerPose, mats);
                // The palette grows in whole blocks, so this keeps it within the GPU palette.
                if (palette.size() + kSkinBonesPerPose <= kMaxSkinMatrices) {
                    skin.slot = static_cast<uint32_t>(palette.size() / kSkinBonesPerPose);
                    for (size_t i = 0; i < kSkinBonesPerPose; ++i)
                        palette.push_back(i < mats.size() ? mats[i] : glm::mat4(1.0f));
                }
                skin.skinned = true;
            }
        }
        equip_set_key(e, kHeroWingKey);
        EquipLook l;
        l.glow = glow;
        l.level = c.wing_level;
        l.rarity = c.wing_rarity;
        l.murderer = c.pk_murderer;
        l.rim = 0.5f;
        l.gear = c.gear_shader[kEquipWings];
        l.slot_kind = kEquipKindWings;
        equip_push(e, path, w, skin, l);
        equip_overlays(c, path, w, skin, l.gear, true, true, false);
    } else {
        equip_set_key(e, kHeroWingKey);
    }

    if (wing->cape_strips.empty()) return;
    equip_set_key(e, 0);
    const float s = std::sin(hero.yaw);
    const float co = std::cos(hero.yaw);
    for (int i = -3; i <= 3; ++i) {
        const float k = 0.12f * static_cast<float>(i);
        points.push_back({c.position.x - 0.28f * s + k * co, c.position.y + 0.56f, c.position.z - 0.28f * co - k * s});
    }
    // The preview's cloth registers its meshes under its own slot, so it never moves the world cape.
    CharacterCapeState& state = c.preview ? e.cape_slots[kCapePreviewSlot] : e.cape_slots[kCapeHeroState];
    std::vector<std::string_view>& keys = e.frame_setup.scene.cape_keys;
    cape_cloth_update(state, c.preview, kCapePreviewSlot, *wing, c.model, c.bones, c.bones.size(), e.frame_dt,
                      e.queue, e.assets, keys);
    const glm::vec3 shift = c.preview ? glm::vec3(0.0f) : state.last_body_delta;
    const float has_prev = (c.preview || e.reset_temporal_history) ? 0.0f : 1.0f;
    const uint8_t gear = c.gear_shader[kEquipWings];
    EquipLook l;
    l.glow = glow;
    l.murderer = c.pk_murderer;
    l.rim = 0.32f;
    l.gear = gear;
    l.slot_kind = kEquipKindWings;
    std::vector<ModelDrawSlot>& slots = e.frame_lists.model_draw_slots;
    for (std::string_view key : keys) {
        const size_t before = slots.size();
        equip_push(e, key, glm::mat4(1.0f), {}, l);
        if (slots.size() > before) {
            slots.back().prev_model_mat = glm::translate(glm::mat4(1.0f), -shift);
            slots.back().motion_params.y = has_prev;
        }
        // Shader 14 shows as ribbons over a cape, and the Berserker shell not at all.
        if (gear != 0 && gear != 14) draw_aura_shells(e, key, glm::mat4(1.0f), false, 0, gear, true, false);
        if (c.damage_reflection) draw_aura_shells(e, key, glm::mat4(1.0f), false, 0, kEquipShellReflection, true, false);
    }
    if (gear == 14 || c.berserker) {
        std::vector<glm::vec3>& ribbon = e.frame_setup.scene.cape_points;
        ribbon.clear();
        mesh_sample_points(state, ribbon, kEquipCapeRibbonPoints);
        if (!ribbon.empty()) {
            if (gear == 14) draw_mist_wisps(e, ribbon, c.time, 0.37f, 1.1f, 1.0f, false);
            if (c.berserker) draw_mist_wisps(e, ribbon, c.time, 1.83f, 1.1f, 1.0f, true);
        }
    }
}

float equip_frac(float x) { return x - std::trunc(x); }
float equip_clamp01(float x) { return std::min(1.0f, std::max(0.0f, x)); }

uint8_t equip_slot_mask(const EquipmentDrawContext& c) {
    const HeroState& hero = c.hero;
    uint8_t mask = 0;
    if (c.per_slot) {
        for (size_t i = 0; i < 5; ++i)
            if (hero.armor_parts[i].present && hero.armor_parts[i].index < hero.armor_sets.size())
                mask |= static_cast<uint8_t>(1u << i);
    } else if (c.armour_set) {
        mask |= 0x1F;
    }
    if (c.weapon && c.weapon->right_hand_mesh) mask |= 0x20;
    if ((c.weapon && c.weapon->left_hand_mesh) || c.offhand) mask |= 0x40;
    if (c.wing) mask |= 0x80;
    return mask;
}

// The i-th emitter point of the preview's drops: held-item quarter points, wing points, body points.
glm::vec3 equip_drop_point(const HeroParticleSources& src, size_t i) {
    const size_t held = 4 * src.segments.size();
    if (i < held) {
        const auto& s = src.segments[i / 4];
        const float f = 0.125f + 0.25f * static_cast<float>(i % 4);
        return s[0] + (s[1] - s[0]) * f;
    }
    i -= held;
    if (i < src.surface_points.size()) return src.surface_points[i];
    return src.bone_points[i - src.surface_points.size()];
}

void equip_preview_drops(EquipmentDrawContext& c, uint8_t mask) {
    bool any = false;
    for (size_t i = 0; i < 8; ++i)
        if ((mask >> i) & 1u && c.gear_shader[i] == 11) any = true;
    if (!any) return;
    static constexpr std::array<glm::vec3, 3> kFixed{glm::vec3(0.0f, 1.35f, 0.12f), glm::vec3(-0.35f, 1.45f, -0.15f),
                                                     glm::vec3(0.35f, 1.45f, -0.15f)};
    const HeroParticleSources& src = c.hero.particle_sources;
    const size_t listed = 4 * src.segments.size() + src.surface_points.size() + src.bone_points.size();
    const size_t count = listed == 0 ? kFixed.size() : listed;
    std::vector<VfxInstance>& alpha = c.e.frame_lists.alpha_particles;
    for (size_t i = 0; i < std::min<size_t>(count, 10); ++i) {
        if (alpha.size() >= kEquipmentAlphaLimit) break;
        const float fi = static_cast<float>(i);
        const float h1 = std::fabs(equip_frac(std::sin(39.346f * fi + 7.41f) * 24634.635f));
        const float h2 = std::fabs(equip_frac(std::sin(12.9898f * fi + 3.17f) * 43758.547f));
        const size_t n = (3 * i) % count;
        const glm::vec3 p = listed == 0 ? kFixed[n] : equip_drop_point(src, n);
        const float q = 0.85f * h2 + 1.55f;
        const float cyc = std::max(std::fmod(h1 * q + c.time, q), 0.0f);
        float y = 0.0f;
        float v = 0.0f;
        if (cyc < 0.34f) {
            y = p.y - 0.225f * cyc * cyc;
            v = 0.45f * cyc + 0.04f;
        } else {
            const float d = cyc - 0.34f;
            y = p.y - (1.425f * d * d + 0.15f * d + 0.02601f);
            v = std::min(2.85f * d + 0.15f, 2.25f);
        }
        if (!(y >= 0.04f)) continue;
        const float size = (0.012f * h1 + 0.024f) * std::min(1.0f, std::max(0.5f, 0.5f + 0.5f * cyc / 0.34f));
        const float a = std::min(1.0f, std::max(0.5f, 9.0f * cyc)) * equip_clamp01((y - 0.04f) / 0.16f);
        VfxInstance inst;
        inst.pos_size = {p.x, y, p.z, size};
        inst.color = {0.0f, -1.0f, 0.0f, a};
        inst.params = {9.0f, std::min(1.0f, 0.18f * v), 1.73f * fi, std::min(1.46f, std::max(1.12f, 0.14f * v + 1.12f))};
        alpha.push_back(inst);
    }
}

void equip_world_drops(EquipmentDrawContext& c) {
    std::vector<VfxInstance>& alpha = c.e.frame_lists.alpha_particles;
    for (const BloodDroplet& d : c.hero.hero_particles) {
        if (alpha.size() >= kEquipmentAlphaLimit) break;
        float s = glm::length(d.velocity);
        // A velocity that is not finite falls straight down.
        if (!std::isfinite(s)) s = 0.0f;
        const glm::vec3 dir = s > 0.001f ? d.velocity / s : glm::vec3(0.0f, -1.0f, 0.0f);
        VfxInstance inst;
        inst.pos_size = {d.position, d.size * std::min(1.0f, std::max(0.5f, 0.5f + 0.5f * d.age / 0.34f))};
        inst.color = {dir, std::min(1.0f, std::max(0.55f, 10.0f * d.age))};
        inst.params = {9.0f, std::min(1.0f, 0.18f * s), d.phase, std::min(1.48f, std::max(1.12f, 0.14f * s + 1.12f))};
        alpha.push_back(inst);
    }
}

int64_t equip_round_level(float v) {
    if (!(v > 0.0f)) return 0;
    return static_cast<int64_t>(std::lround(std::min(v, 1.0e6f)));
}

void equip_body_sparkles(EquipmentDrawContext& c, int64_t level, const EquipmentTint& c1, glm::vec3 c2) {
    const std::vector<glm::vec3>& body = c.hero.particle_sources.bone_points;
    if (level < 9 || body.empty() || (c.armour_set && c.armour_set->suppress_level_fx)) return;
    std::vector<VfxInstance>& add = c.e.frame_lists.additive_particles;
    const float f = std::min(static_cast<float>(level - 9) / 6.0f, 1.0f);
    const float base_size = 0.06f * f + 0.09f;
    const float base_alpha = 0.38f * f + 0.52f;
    const float st = 1.2f * c.time;
    const int64_t start = std::isfinite(st) ? static_cast<int64_t>(std::clamp(st, -1.0e15f, 1.0e15f)) : 0;
    const auto count = static_cast<int64_t>(body.size());
    for (int64_t i = 0; i <= level - 9 + 2; ++i) {
        if (add.size() > kEquipmentAdditiveLimit - 1) break;
        const float fi = static_cast<float>(i);
        const float phi = 1.91f * fi + (0.23f * fi + 2.6f) * c.time;
        const float w = std::pow(0.5f + 0.5f * std::sin(phi), 3.0f);
        if (!(w > 0.08f)) continue;
        const int64_t n = ((start + 3 * i) % count + count) % count;
        const glm::vec3 p = body[static_cast<size_t>(n)] +
                            glm::vec3(0.09f * std::cos(1.3f * phi), 0.07f * std::sin(0.9f * phi), 0.09f * std::sin(1.3f * phi));
        const glm::vec3 colour = (i % 2 == 0 ? c1.tint : c2) * 1.6f;
        VfxInstance inst;
        inst.pos_size = {p, base_size * (0.55f * w + 0.65f)};
        inst.color = {colour, w * base_alpha};
        inst.params = {12.0f, fi, 0.7f * fi + 1.8f * c.time, 1.0f};
        add.push_back(inst);
    }
}

void equip_held_sparkles(EquipmentDrawContext& c, int64_t lw, int64_t lo, glm::vec3 weapon_colour,
                         glm::vec3 off_colour) {
    const auto& segs = c.hero.particle_sources.segments;
    if ((lw <= 8 && lo <= 8) || segs.empty()) return;
    const bool weapon_quiet = c.weapon && c.weapon->suppress_level_fx;
    bool off_quiet = false;
    if (c.offhand) off_quiet = c.offhand->suppress_level_fx;
    else if (c.left_weapon) off_quiet = c.left_weapon->suppress_level_fx;
    std::vector<VfxInstance>& add = c.e.frame_lists.additive_particles;
    for (size_t k = 0; k < segs.size(); ++k) {
        const bool off = c.offhand_segment && *c.offhand_segment == k;
        const int64_t level = off ? lo : lw;
        if (level < 9 || (off ? off_quiet : weapon_quiet)) continue;
        const glm::vec3 colour = off ? off_colour : weapon_colour;
        const glm::vec3 p0 = segs[k][0];
        const glm::vec3 p1 = segs[k][1];
        const float fk = static_cast<float>(k);
        const float f = std::min(static_cast<float>(level - 9) / 6.0f, 1.0f);
        const int n = level < 13 ? 2 : 3;
        for (int j = 0; j < n; ++j) {
            if (add.size() >= kEquipmentAdditiveLimit) break;
            const float fj = static_cast<float>(j);
            const float u = equip_frac(0.41f * fj + 0.85f * c.time + 0.27f * fk);
            const float w = std::pow(0.5f + 0.5f * std::sin(2.1f * fj + 4.2f * c.time + fk), 2.0f);
            VfxInstance inst;
            inst.pos_size = {p0 + (p1 - p0) * (0.15f + 0.78f * u), (0.45f * w + 0.7f) * (0.06f * f + 0.095f)};
            inst.color = {colour * 1.68f, w * (0.36f * f + 0.56f)};
            inst.params = {12.0f, 4.0f * fk + fj, fj - 2.2f * c.time, 1.0f};
            add.push_back(inst);
        }
        // An off-hand item gets no arc; a second weapon does.
        const bool arc_side = !off || c.offhand_segment_is_weapon;
        if (level >= 13 && arc_side && add.size() < kEquipmentAdditiveLimit && glm::length(p1 - p0) > 0.18f) {
            const float a = 0.55f * equip_frac(0.5f * fk + 1.9f * c.time);
            const float b = std::min(a + 0.42f, 0.98f);
            const glm::vec3 pa = p0 + (p1 - p0) * a;
            const glm::vec3 pb = p0 + (p1 - p0) * b;
            const float len = glm::length(pb - pa);
            const glm::vec3 axis = len > 0.0f ? (pb - pa) / len : glm::vec3(0.0f, 1.0f, 0.0f);
            VfxInstance inst;
            inst.pos_size = {0.5f * (pa + pb), 0.52f * len};
            inst.color = {colour * 1.85f + glm::vec3(0.12f, 0.1f, 0.1f), level >= 15 ? 0.86f : 0.62f};
            inst.params = {11.0f, axis};
            add.push_back(inst);
        }
    }
}

float equip_smooth(float x) { return (3.0f - 2.0f * x) * x * x; }

glm::vec3 equip_spiral_ramp(float u) {
    if (u < 0.55f) {
        const float s = u / 0.55f;
        return {1.08f * (1 - s) + 0.1f * s, 0.16f * (1 - s) + 0.62f * s, 1.96f * (1 - s) + 2.22f * s};
    }
    const float s = (u - 0.55f) / 0.45f;
    return {0.1f * (1 - s) + 0.42f * s, 0.62f * (1 - s) + 1.32f * s, 2.22f * (1 - s) + 2.55f * s};
}

void equip_ancient_ground(EquipmentDrawContext& c) {
    if (!(c.armour_rarity > 1.5f)) return;
    const OxMap& map = c.e.world.map;
    std::vector<VfxInstance>& add = c.e.frame_lists.additive_particles;
    const float x = c.position.x;
    const float y = c.position.y;
    const float z = c.position.z;
    const float t = c.time;
    const float g = std::max(ox_map_height_at(map, x, z), y);
    if (add.size() <= kEquipmentAdditiveLimit - 3) {
        const float m = 0.88f + 0.12f * std::sin(2.4f * t);
        VfxInstance outer;
        outer.pos_size = {x, g + 0.92f, z, 0.5f};
        outer.color = {0.16f, 0.72f, 2.35f, 0.38f * m};
        outer.params = {15.0f, 0.0f, 0.0f, 1.48f};
        VfxInstance inner;
        inner.pos_size = {x, g + 0.78f, z, 0.38f};
        inner.color = {0.72f, 0.36f, 2.2f, 0.3f * m};
        inner.params = {15.0f, 1.7f, 0.0f, 1.42f};
        add.push_back(outer);
        add.push_back(inner);
    }
    for (int arm = 0; arm < 3; ++arm) {
        const float fa = static_cast<float>(arm);
        const float p = equip_frac(fa / 3.0f + 0.44f * t);
        const float weight = equip_smooth(equip_clamp01(p / 0.14f) * equip_clamp01((1.0f - p) / 0.22f));
        if (!(weight >= 0.015f)) continue;
        const float theta = 2.094395f * fa + 0.62f * t;
        const glm::vec3 tint = arm == 1 ? glm::vec3(1.45f, 0.86f, 0.22f) : glm::vec3(0.0f);
        std::optional<glm::vec3> prev;
        for (int k = 0; k <= 56; ++k) {
            if (add.size() > kEquipmentAdditiveLimit - 1) break;
            const float u = static_cast<float>(k) / 56.0f;
            const float v = 1.36f * p - 0.6f * (1.0f - u);
            if (!(v >= 0.0f && v <= 1.0f)) continue;
            const float r = std::max(0.2f, 0.64f - 0.42f * std::pow(v, 0.88f)) + 0.024f * std::sin(10.0f * v - 3.2f * t + fa);
            const float phi = 14.6f * v + theta;
            const float px = x + r * std::cos(phi);
            const float pz = z + r * std::sin(phi);
            const glm::vec3 q(px, std::max(ox_map_height_at(map, px, pz), y - 0.04f) + 1.72f * std::pow(v, 1.02f) + 0.22f, pz);
            if (prev) {
                const glm::vec3 d = q - *prev;
                const float len = glm::length(d);
                if (len >= 0.002f && len < 0.45f) {
                    const float alpha = std::min(
                        0.94f, std::max(0.0f, std::pow(u, 0.68f) * std::min(1.0f, (1.0f - u) / 0.1f) *
                                                  std::min(1.0f, (1.0f - v) / 0.15f) * std::min(1.0f, v / 0.14f) *
                                                  std::min(1.0f, u / 0.22f) * 0.9f * weight));
                    if (alpha > 0.01f) {
                        VfxInstance inst;
                        inst.pos_size = {0.5f * (q + *prev), len};
                        inst.color = {equip_spiral_ramp(u) + 0.24f * (1.0f - u) * tint, alpha};
                        inst.params = {13.0f, d / len};
                        add.push_back(inst);
                    }
                }
            }
            prev = q;
        }
    }
    for (int j = 0; j < 8; ++j) {
        if (add.size() > kEquipmentAdditiveLimit - 1) break;
        const float fj = static_cast<float>(j);
        const float u = equip_frac(0.125f * fj + 0.52f * t);
        const float fade = equip_clamp01(std::min(1.0f, (1.0f - u) / 0.2f) * std::min(1.0f, u / 0.16f));
        const float r = std::max(0.22f, 0.62f - 0.38f * u);
        const float a = 2.39996f * fj + 12.0f * u + 1.85f * t;
        const float px = x + r * std::cos(a);
        const float pz = z + r * std::sin(a);
        const bool gold = j % 3 == 0;
        VfxInstance inst;
        inst.pos_size = {px, std::max(ox_map_height_at(map, px, pz), y - 0.04f) + 0.26f + 1.68f * u, pz,
                         gold ? 0.115f : 0.105f};
        inst.color = gold ? glm::vec4(1.75f, 1.28f, 0.42f, 0.84f * fade) : glm::vec4(0.36f, 1.28f, 2.35f, 0.86f * fade);
        inst.params = {16.0f, fj + 70.0f, fj + 2.1f * t, 1.0f};
        add.push_back(inst);
    }
}

// 10, last part: gear-shader effects, drops and the level effects.
void equip_level_effects(EquipmentDrawContext& c) {
    EngineState& e = c.e;
    const uint8_t mask = equip_slot_mask(c);
    draw_gear_particles(e.frame_lists.additive_particles, c.gear_shader, mask, c.position, c.time, 0.0f);
    draw_dreamwings_pet(e, c.gear_shader, mask, c.position, c.time, 0.0f, c.preview);
    if (c.preview) {
        equip_preview_drops(c, mask);
        return;
    }
    equip_world_drops(c);

    const HeroState& hero = c.hero;
    int64_t armour_level = hero.gear_level;
    if (c.per_slot) armour_level = *std::max_element(hero.part_levels.begin(), hero.part_levels.end());
    const EquipmentTint set1 =
        equipment_tint(c.armour_set ? c.armour_set->part_color1 : kEquipDefaultEffectColour, 0.08f);
    const glm::vec3 raw2 = c.armour_set ? c.armour_set->part_color2 : glm::vec3(0.9f);
    const glm::vec3 set2 = equip_spread(raw2) <= 0.12f ? set1.light : equipment_tint(raw2, 0.08f).tint;
    equip_body_sparkles(c, armour_level, set1, set2);

    const glm::vec3 weapon_colour =
        equipment_tint(c.weapon ? c.weapon->part_color1 : kEquipDefaultEffectColour, 0.08f).tint;
    const glm::vec3 off_raw = c.offhand       ? c.offhand->part_color1
                              : c.left_weapon ? c.left_weapon->part_color1
                                              : kEquipDefaultEffectColour;
    equip_held_sparkles(c, equip_round_level(c.weapon_level), equip_round_level(c.offhand_level), weapon_colour,
                        equipment_tint(off_raw, 0.08f).tint);
    equip_ancient_ground(c);
}

}  // namespace

EquipmentTint equipment_tint(glm::vec3 c, float grey_threshold) {
    const float mx = std::max({c.r, c.g, c.b});
    const float mn = std::min({c.r, c.g, c.b});
    if (mx - mn < grey_threshold) return {{0.92f, 0.95f, 1.0f}, {std::min(0.8f * 0.92f + 0.25f, 1.0f), 1.0f, 1.0f}};
    if (mx <= 0.05f) return {{1.0f, 0.55f, 0.08f}, {1.0f, 0.69f, 0.314f}};
    EquipmentTint out;
    for (int i = 0; i < 3; ++i) {
        // Negative components have no tint of their own; they count as none of that colour.
        out.tint[i] = std::pow(std::max(c[i] / mx, 0.0f), 1.85f);
        out.light[i] = std::min(0.8f * out.tint[i] + 0.25f, 1.0f);
    }
    return out;
}

bool equipment_clip_is_dance(std::string_view clip) {
    return clip.starts_with("dance") || clip.find("Dance") != std::string_view::npos;
}

void scene_draw_equipment(EquipmentOutLight& out_light, EngineState& e, float time, bool in_safe_zone,
                          glm::vec3 position, const glm::mat4& model, std::span<const glm::mat4> bones, bool preview) {
    EquipmentDrawContext c = equip_context(e, time, in_safe_zone, position, model, bones, preview);
    EquipmentState& state = e.equipment_states[preview ? kHeroPreviewInstanceKey : kHeroInstanceKey];
    state.last_use = time;
    state.lights = {};  // only a book drawn in this call lights it
    c.state = &state;

    // The hero's effect slots, as the trails and shells left them last frame.
    const bool capture = e.frame_setup.capture_preview;
    if (!preview && !capture) {
        const auto pair = e.actor_effect_pairs.find(0);
        e.actor_velocity_fast = pair != e.actor_effect_pairs.end() ? pair->second[0] : glm::vec3(0.0f);
        e.actor_velocity_slow = pair != e.actor_effect_pairs.end() ? pair->second[1] : glm::vec3(0.0f);
        const auto chain = e.actor_effect_chains.find(0);
        if (chain != e.actor_effect_chains.end()) e.actor_motion_chain = chain->second;
        else e.actor_motion_chain.fill(position);
    } else {
        e.actor_velocity_fast = glm::vec3(0.0f);
        e.actor_velocity_slow = glm::vec3(0.0f);
        e.actor_motion_chain.fill(glm::vec3(0.0f));
    }

    equip_armour(c);
    equip_body_anchors(c);
    equip_held_items(c);
    out_light.tag = 0;
    equip_wings(c, out_light);
    e.actor_gear_shader = 0.0f;
    e.actor_gear_slot_kind = 0.0f;
    if (preview || !capture) equip_level_effects(c);

    if (!preview) {
        e.actor_velocity_fast = glm::vec3(0.0f);
        e.actor_velocity_slow = glm::vec3(0.0f);
        e.actor_motion_chain.fill(glm::vec3(0.0f));
    }
}

namespace {

float equip_model_scale(const HeroState& hero) {
    const OxClassDef* k = equip_pick(hero.classes, hero.class_index);
    return k && std::isfinite(k->model_scale) && k->model_scale > 0.0f ? k->model_scale : 1.0f;
}

glm::mat4 equip_model_matrix(glm::vec3 position, float yaw, float scale) {
    return glm::scale(glm::rotate(glm::translate(glm::mat4(1.0f), position), yaw + std::numbers::pi_v<float>,
                                  glm::vec3(0.0f, 1.0f, 0.0f)),
                      glm::vec3(scale));
}

}  // namespace

void equipment_states_purge(EquipmentStates& states, float clock) {
    std::erase_if(states, [clock](const auto& entry) {
        return !(std::abs(clock - entry.second.last_use) < kEquipmentStateLife);
    });
}

void scene_draw_shop_preview_hero(EngineState& e, float time) {
    if (!e.ui.premium_shop_open || !e.world_ready || e.ui.auth.on_account_screens) return;
    HeroState& hero = e.world.hero;
    const OxClassDef* k = equip_pick(hero.classes, hero.class_index);
    // A dance runs in step with the wall clock, the same frame on every client.
    const std::string_view clip = hero_preview_clip(e);
    const double unix_seconds = e.clock.unix_ms ? static_cast<double>(e.clock.unix_ms()) / 1000.0 : 0.0;
    const float pose_time = hero_preview_time(clip, unix_seconds, time);
    OxPoseBuffers& pb = e.shop_preview_pose;
    if (const OxRig* rig = find_rig(e.assets, kHumanoidRigPath)) {
        ox_rig_evaluate_actor_pose_into(*rig, clip, pose_time, TimeMode::Loop, pb.scratch, pb.pose);
    } else {
        pb.pose.assign(60, glm::mat4(1.0f));
    }
    const std::span<const glm::mat4> pose = pb.pose;
    // At the preview's resting yaw (0.22) the hero faces the studio camera. Without a class the
    // preview shows the default body's scale.
    const float scale = k ? equip_model_scale(hero) : 1.06f;
    const glm::mat4 model = equip_model_matrix(glm::vec3(0.0f), e.ui.premium_preview.yaw - 0.22f, scale);

    // The preview must leave the world hero's anchors as the world draw left them.
    HeroParticleSources& saved = e.frame_setup.scene.hero_anchor_save;
    saved = hero.particle_sources;
    equip_set_key(e, kHeroPreviewInstanceKey);
    e.actor_coat = 0.0f;
    EquipmentOutLight light;
    scene_draw_equipment(light, e, time, false, glm::vec3(0.0f), model, pose, true);
    equip_set_key(e, 0);
    hero.particle_sources = saved;
}

}  // namespace zo
