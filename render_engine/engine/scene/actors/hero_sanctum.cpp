#include "render_engine/engine/scene/actors/hero_sanctum.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string_view>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>

#include "ox_formats/pose.h"
#include "platform/ascii.h"
#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/scene/actors/gear_parts.h"
#include "render_engine/engine/scene/actors/summoner_books.h"
#include "render_engine/engine/scene/cape_cloth.h"
#include "render_engine/engine/scene/gear_decorations.h"
#include "render_engine/engine/scene/held_items.h"
#include "render_engine/engine/scene/mesh_instances.h"
#include "render_engine/engine/scene/pose_palette.h"
#include "world_sim/hero/hero_state.h"
#include "world_sim/hero/player_record_fields.h"
#include "zo_vfx/equipment/floating_book.h"
#include "zo_vfx/equipment/wing_auras.h"

namespace zo {
namespace {

constexpr std::array<std::string_view, 5> kSanctumDefaultParts{
    "characters/DarkKnight/BladeMaster_Helm.oxmesh", "characters/DarkKnight/BladeMaster_Armor.oxmesh",
    "characters/DarkKnight/BladeMaster_Pants.oxmesh", "characters/DarkKnight/BladeMaster_Gloves.oxmesh",
    "characters/DarkKnight/BladeMaster_Boots.oxmesh"};
constexpr std::string_view kSanctumArrows = "items/ammo/Arrows/arrows.oxmesh";
constexpr std::string_view kSanctumBolts = "items/ammo/CrossbowBolts/crossbowbolts.oxmesh";
// Sets whose helm leaves the head it is worn on in view (matched exactly, case and all).
constexpr std::array<std::string_view, 5> kSanctumBareHeadSets{"Iris", "Divine", "Guardian", "RedSpirit",
                                                                "SylphidRay"};

constexpr float kSanctumUnknownClassScale = 1.06f;
constexpr glm::vec3 kSanctumPartColor1{1.0f, 0.72f, 0.28f};
constexpr glm::vec3 kSanctumPartColor2{0.85f, 0.92f, 1.0f};
constexpr glm::vec3 kSanctumAncientColor{0.2f, 0.75f, 1.0f};
constexpr glm::vec3 kSanctumPreviewWingGlow{0.95f, 0.72f, 0.98f};
constexpr size_t kSanctumBookParticleCap = 8192;
constexpr uint32_t kSanctumCapeSamples = 16;

constexpr size_t kBoneHead = 20;
constexpr size_t kBoneRightHand = 33;
constexpr size_t kBoneLeftHand = 42;
constexpr size_t kBoneBack = 47;

constexpr float kSlotKindArmour = 0.0f;
constexpr float kSlotKindWeapon = 1.0f;
constexpr float kSlotKindWings = 2.0f;

enum SanctumGearSlot : size_t { kGearHelm, kGearArmor, kGearPants, kGearGloves, kGearBoots, kGearMain, kGearOff, kGearWings };

bool sanctum_has_buff(std::span<const uint16_t> buffs, uint16_t id) {
    return std::find(buffs.begin(), buffs.end(), id) != buffs.end();
}

const OxClassDef* sanctum_find_class(const OxCharacterCatalog& c, std::string_view code) {
    code = ascii_trim(code);
    if (code.empty()) return nullptr;
    for (const OxClassDef& d : c.classes)
        if (ascii_iequals(d.code, code)) return &d;
    return nullptr;
}

const OxOffhandDef* sanctum_find_offhand(const OxCharacterCatalog& c, std::string_view code) {
    code = ascii_trim(code);
    if (code.empty()) return nullptr;
    for (const OxOffhandDef& d : c.offhands)
        if (ascii_iequals(d.code, code)) return &d;
    return nullptr;
}

const OxWingDef* sanctum_find_wing(const OxCharacterCatalog& c, std::string_view code) {
    code = ascii_trim(code);
    if (code.empty()) return nullptr;
    for (const OxWingDef& d : c.wings)
        if (ascii_iequals(d.code, code)) return &d;
    return nullptr;
}

std::string_view sanctum_opt(const std::optional<std::string>& s) { return s ? std::string_view(*s) : std::string_view(); }

// One instance's look besides its mesh, matrix and skinning.
struct SanctumLook {
    glm::vec3 glow{0.0f};
    float level = 0.0f;
    float rarity = 0.0f;
    float rim = 0.0f;
    glm::vec3 color1 = kSanctumPartColor1;
    glm::vec3 color2 = kSanctumPartColor2;
    glm::vec3 ancient = kSanctumAncientColor;
    bool suppress = false;
    uint8_t gear = 0;  // 1..16 or 0
    float slot_kind = kSlotKindArmour;
};

struct SanctumSkin {
    bool skinned = false;
    uint32_t slot = 0;
};
SanctumSkin sanctum_skin(std::optional<uint32_t> s) { return s ? SanctumSkin{true, *s} : SanctumSkin{}; }

// Everything the parts of one character share.
struct SanctumCtx {
    EngineState& e;
    glm::mat4 m{1.0f};
    bool murderer = false;
    bool reflection = false;  // DamageReflection shell
    bool berserker = false;   // Berserker shell
    float pulse = 0.0f;
    float clock = 0.0f;
    float phase_base = 0.0f;
};

void sanctum_push(SanctumCtx& c, std::string_view path, const glm::mat4& world, SanctumSkin skin, const SanctumLook& l) {
    EngineState& e = c.e;
    if (l.gear != 0) {
        e.actor_gear_shader = static_cast<float>(l.gear);
        e.actor_gear_slot_kind = l.slot_kind;
    }
    push_mesh_instance(e, path, world, skin.skinned, skin.slot, l.glow, l.level, l.rarity, c.murderer, l.rim, true,
                       l.color1, l.color2, l.ancient, l.suppress);
    if (l.gear != 0) {
        e.actor_gear_shader = 0.0f;
        e.actor_gear_slot_kind = 0.0f;
    }
}

void sanctum_overlays(SanctumCtx& c, std::string_view path, const glm::mat4& world, SanctumSkin skin, uint8_t gear,
                      bool wings, bool weapon) {
    if (gear != 0) draw_aura_shells(c.e, path, world, skin.skinned, skin.slot, gear, wings, weapon);
    if (c.reflection) draw_aura_shells(c.e, path, world, skin.skinned, skin.slot, 17, wings, weapon);
    if (c.berserker) draw_aura_shells(c.e, path, world, skin.skinned, skin.slot, 18, wings, weapon);
}

void sanctum_sparkles(SanctumCtx& c, std::string_view path, const glm::mat4& world, SanctumSkin skin, bool shield,
                      float phase) {
    if (c.pulse > 0.01f)
        draw_item_level_sparkles(c.e, path, world, skin.skinned, skin.slot, shield, c.pulse, c.clock,
                                 c.phase_base + phase);
}

// A held item: push, overlays as a weapon, sparkles.
void sanctum_held(SanctumCtx& c, std::string_view path, const glm::mat4& world, SanctumSkin skin,
                  const SanctumLook& l, bool shield, float phase) {
    sanctum_push(c, path, world, skin, l);
    sanctum_overlays(c, path, world, skin, l.gear, false, true);
    sanctum_sparkles(c, path, world, skin, shield, phase);
}

// Carried in the left hand, or on the back when sheathed.
glm::mat4 sanctum_left_world(const SanctumCtx& c, std::span<const glm::mat4> bones, std::string_view path,
                             bool sheathed) {
    return sheathed ? c.m * gear_bone(bones, kBoneBack) * hand_mount_transform(path, true)
                    : c.m * gear_bone(bones, kBoneLeftHand);
}

SanctumLook sanctum_weapon_look(const OxWeaponDef& w, uint8_t level, uint8_t rarity, float rim, uint8_t gear) {
    SanctumLook l;
    l.glow = w.glow_rgb;
    l.level = level;
    l.rarity = gear_rarity(rarity);
    l.rim = rim;
    l.color1 = w.part_color1;
    l.color2 = w.part_color2;
    l.ancient = w.ancient_color;
    l.suppress = w.suppress_level_fx;
    l.gear = gear;
    l.slot_kind = kSlotKindWeapon;
    return l;
}

// A scale from the catalog that cannot place a body falls back to 1.
float sanctum_safe_scale(float s) { return std::isfinite(s) && s > 0.0f ? s : 1.0f; }

// The light of a wing aura as other players show it: a magic light, a little dimmer.
PointLightGpu sanctum_wing_light(const WingAuraResult& r) {
    PointLightGpu l;
    l.pos_range = {r.light_pos, -std::fabs(r.light_radius)};
    l.color_intensity = {r.light_color, r.light_intensity * 0.85f};
    return l;
}

}  // namespace

float character_status_code(std::span<const uint16_t> buffs, bool character_screens) {
    if (!character_screens && sanctum_has_buff(buffs, kBuffInvisibility)) return 8.9f;
    if (sanctum_has_buff(buffs, kBuffFrozen)) return 2.95f;
    if (sanctum_has_buff(buffs, kBuffChill) || sanctum_has_buff(buffs, kBuffFrostbite)) return 2.52f;
    if (sanctum_has_buff(buffs, kBuffPoison)) return 1.88f;
    return 0.0f;
}

float character_weapon_pulse(std::span<const uint16_t> buffs, int32_t character_id, float clock, bool sheathed,
                             bool character_screens) {
    if (character_screens || !sanctum_has_buff(buffs, kBuffGreaterDamage)) return 0.0f;
    const float p = 0.9f + 0.1f * std::sin(static_cast<float>(character_id) * 0.37f + clock * 2.8f);
    if (!std::isfinite(p)) return 0.0f;
    return sheathed ? p * 0.58f : p;
}

int32_t character_key_player(uint64_t key) {
    const uint64_t d = key - kOtherPlayerKeyBase;  // wraps for keys below the base
    const auto n = static_cast<int32_t>(static_cast<uint32_t>(d >> 4));
    if (n <= 0 || key != kOtherPlayerKeyBase + 16 * static_cast<uint64_t>(n)) return 0;
    return n;
}

void scene_draw_character(glm::vec3& name_anchor, EngineState& e, bool slot_flag, uint64_t slot_index,
                          uint64_t key, const PlayerRecord& record, glm::vec3 position, float yaw,
                          std::span<const glm::mat4> bones, float animation_time, bool sheathed) {
    CharacterDrawExtras extras;
    extras.buffs = pr_buff_ids(record);
    scene_draw_character(name_anchor, e, slot_flag, slot_index, key, record, position, yaw, bones, animation_time,
                         sheathed, extras);
}

void scene_draw_character(glm::vec3& name_anchor, EngineState& e, bool slot_flag, uint64_t slot_index,
                          uint64_t key, const PlayerRecord& record, glm::vec3 position, float yaw,
                          std::span<const glm::mat4> bones, float animation_time, bool sheathed,
                          const CharacterDrawExtras& extras) {
    const OxCharacterCatalog& cat = e.assets.character_catalog;
    const AuthScreenState& auth = e.ui.auth;
    const bool screens = e.world_ready && auth.on_account_screens && auth.logged_in;
    const float clock = std::isfinite(e.world.world_clock) ? e.world.world_clock : 0.0f;
    const int32_t id = record.player_id;
    const bool roster = slot_flag && slot_index < kRosterSlotCount;
    const bool own_slot = slot_flag && slot_index < kCharacterSlotCount;
    // Server gear bytes outside 1..16 name no gear shader.
    std::array<uint8_t, 8> gear = extras.gear_shaders;
    for (uint8_t& g : gear)
        if (g > 16) g = 0;

    // 1. Class.
    const OxClassDef* klass = sanctum_find_class(cat, pr_class_code(record));
    const float scale = klass ? sanctum_safe_scale(klass->model_scale) : kSanctumUnknownClassScale;
    const OxBaseBodySlots* base = nullptr;
    if (klass) {
        const uint8_t tier = pr_evolution(record);
        base = tier == 0 ? &klass->tier1_base : tier == 1 ? &klass->tier2_base : &klass->tier3_base;
    }

    // 2. Equipment.
    const std::array<std::string, 5>& part_codes = pr_part_names(record);
    const bool whole_set = std::all_of(part_codes.begin(), part_codes.end(),
                                       [](const std::string& s) { return ascii_trim(s).empty(); });
    std::array<const OxArmorSetDef*, 5> sets{};
    std::array<uint8_t, 5> part_level{};
    std::array<uint8_t, 5> part_rarity{};
    const OxArmorSetDef* whole = nullptr;
    if (whole_set) {
        if (auto i = ws_find_armor_set(cat.armor_sets, pr_armor_set_name(record))) whole = &cat.armor_sets[*i];
    }
    for (size_t i = 0; i < 5; ++i) {
        if (whole_set) {
            sets[i] = whole;
            part_level[i] = pr_gear_level(record);
            part_rarity[i] = pr_gear_tier(record);
        } else {
            if (auto k = ws_find_armor_set(cat.armor_sets, part_codes[i])) sets[i] = &cat.armor_sets[*k];
            part_level[i] = pr_part_levels(record)[i];
            part_rarity[i] = pr_part_tiers(record)[i];
        }
    }
    WeaponDefCursor main_cursor = weapon_def_cursor(cat.weapons, record.weapon_code);
    const OxWeaponDef* weapon = find_weapon_def_main_hand(main_cursor);
    const OxOffhandDef* offhand = nullptr;
    const OxWeaponDef* second = nullptr;
    if (!weapon || !(weapon->is_two_handed || weapon->left_hand_mesh || weapon->is_skinned_to_rig)) {
        offhand = sanctum_find_offhand(cat, pr_offhand_code(record));
        if (!offhand) {
            WeaponDefCursor off_cursor = weapon_def_cursor(cat.weapons, pr_offhand_code(record));
            second = find_weapon_def_off_hand(off_cursor);
        }
    }
    const OxWingDef* wing = sanctum_find_wing(cat, pr_wing_code(record));

    // 3. Model matrix.
    const glm::mat4 m = glm::scale(glm::rotate(glm::translate(glm::mat4(1.0f), position),
                                               yaw + std::numbers::pi_v<float>, glm::vec3(0.0f, 1.0f, 0.0f)),
                                   glm::vec3(scale));

    // 4. Flags and the draw state.
    SanctumCtx c{e};
    c.m = m;
    c.murderer = record.pk_level > 4 || extras.pk_status > 2;
    c.reflection = !screens && sanctum_has_buff(extras.buffs, kBuffDamageReflection);
    c.berserker = !screens && sanctum_has_buff(extras.buffs, kBuffBerserker);
    c.clock = clock;
    e.actor_coat = character_status_code(extras.buffs, screens);
    e.actor_key = key;
    e.actor_instance_seq = 0;
    e.actor_gear_shader = 0.0f;
    e.actor_gear_slot_kind = 0.0f;

    // 5. Effect slots.
    if (roster) {
        e.actor_velocity_fast = glm::vec3(0.0f);
        e.actor_velocity_slow = glm::vec3(0.0f);
        e.actor_motion_chain.fill(glm::vec3(0.0f));
    } else {
        const uint64_t actor = motion_trail_key(id);
        const auto pair = e.actor_effect_pairs.find(actor);
        e.actor_velocity_fast = pair != e.actor_effect_pairs.end() ? pair->second[0] : glm::vec3(0.0f);
        e.actor_velocity_slow = pair != e.actor_effect_pairs.end() ? pair->second[1] : glm::vec3(0.0f);
        const auto chain = e.actor_effect_chains.find(actor);
        if (chain != e.actor_effect_chains.end()) e.actor_motion_chain = chain->second;
        else e.actor_motion_chain.fill(position);
    }

    // 6. Body parts.
    uint8_t mask = 0;
    const bool rig_weapon = weapon && weapon->is_skinned_to_rig;
    for (size_t i = 0; i < 5; ++i) {
        if (i == 3 && rig_weapon) continue;
        const std::string_view base_path = base ? gear_base_part(*base, i) : std::string_view();
        const std::string_view default_path = base_path.empty() ? kSanctumDefaultParts[i] : base_path;
        SanctumLook plain;
        plain.rim = 0.2f;
        const OxArmorSetDef* set = sets[i];
        if (!set) {
            const SanctumSkin skin = sanctum_skin(humanoid_pose_palette(e, default_path, bones));
            sanctum_push(c, default_path, m, skin, plain);
            if (i != 0) sanctum_overlays(c, default_path, m, skin, 0, false, false);
            continue;
        }
        mask |= static_cast<uint8_t>(1u << i);
        const std::string_view set_path = gear_set_part(*set, i);
        if (i == 0) {
            const bool bare = set->keep_base_head_visible || set_path.empty() ||
                              std::find(kSanctumBareHeadSets.begin(), kSanctumBareHeadSets.end(), set->code) !=
                                  kSanctumBareHeadSets.end();
            if (bare) {
                SanctumLook head = plain;
                head.rim = 0.16f;
                sanctum_push(c, default_path, m, sanctum_skin(humanoid_pose_palette(e, default_path, bones)), head);
            }
        }
        bool loaded = false;
        if (!set_path.empty()) {
            ensure_gpu_mesh(e.assets, e.device, e.queue, e.pipelines, set_path);
            loaded = find_gpu_mesh(e.assets, set_path) != nullptr;
        }
        if (!loaded) {
            if (i == 0) continue;
            SanctumLook fallback = plain;
            fallback.rim = 0.16f;
            const SanctumSkin skin = sanctum_skin(humanoid_pose_palette(e, default_path, bones));
            sanctum_push(c, default_path, m, skin, fallback);
            sanctum_overlays(c, default_path, m, skin, 0, false, false);
            continue;
        }
        SanctumLook l;
        l.glow = set->glow_rgb;
        l.level = part_level[i];
        l.rarity = gear_rarity(part_rarity[i]);
        l.rim = 0.34f;
        l.color1 = set->part_color1;
        l.color2 = set->part_color2;
        l.ancient = set->ancient_color;
        l.suppress = set->suppress_level_fx;
        l.gear = gear[i];
        l.slot_kind = kSlotKindArmour;
        const SanctumSkin skin = sanctum_skin(humanoid_pose_palette(e, set_path, bones));
        sanctum_push(c, set_path, m, skin, l);
        sanctum_overlays(c, set_path, m, skin, l.gear, false, false);
    }

    // 7. Held items.
    e.actor_key = key + 1;
    e.actor_instance_seq = 0;
    c.pulse = character_weapon_pulse(extras.buffs, id, clock, sheathed, screens);
    c.phase_base = static_cast<float>(id) * 0.53f;
    const uint8_t main_level = record.weapon_level;
    const uint8_t main_rarity = record.weapon_grade;

    if (weapon && !weapon->is_skinned_to_rig) {
        // 8. Bone-attached main hand.
        if (weapon->right_hand_mesh) {
            const std::string_view path = *weapon->right_hand_mesh;
            const glm::mat4 world = sheathed ? m * gear_bone(bones, kBoneBack) * hand_mount_transform(path, false)
                                             : m * gear_bone(bones, kBoneRightHand);
            const SanctumSkin skin = sanctum_skin(weapon_pose_palette(e, path, animation_time, false));
            sanctum_held(c, path, world, skin, sanctum_weapon_look(*weapon, main_level, main_rarity, 0.36f, gear[kGearMain]),
                         false, 0.5f);
        }
        if (weapon->left_hand_mesh) {
            const std::string_view path = *weapon->left_hand_mesh;
            if (!(sheathed && ascii_icontains(path, "books/"))) {
                const glm::mat4 world = sanctum_left_world(c, bones, path, sheathed);
                const SanctumSkin skin = sanctum_skin(weapon_pose_palette(e, path, animation_time, false));
                const uint8_t g = std::max(gear[kGearMain], gear[kGearOff]);
                sanctum_held(c, path, world, skin, sanctum_weapon_look(*weapon, main_level, main_rarity, 0.36f, g), false,
                             2.1f);
            }
        }
    } else if (weapon) {
        // 9. Skinned to the rig.
        const std::array<std::string_view, 2> paths{sanctum_opt(weapon->right_hand_mesh),
                                                    sanctum_opt(weapon->left_hand_mesh)};
        for (size_t k = 0; k < 2; ++k) {
            if (paths[k].empty()) continue;
            const SanctumSkin skin = sanctum_skin(humanoid_pose_palette(e, paths[k], bones));
            const uint8_t g = k == 0 ? gear[kGearMain] : gear[kGearOff];
            sanctum_held(c, paths[k], m, skin, sanctum_weapon_look(*weapon, main_level, main_rarity, 0.38f, g), false,
                         1.4f * static_cast<float>(k));
        }
    }

    // 10. Second weapon in the off hand.
    if (second) {
        const std::string_view path =
            second->right_hand_mesh ? sanctum_opt(second->right_hand_mesh) : sanctum_opt(second->left_hand_mesh);
        if (!path.empty()) {
            const glm::mat4 world = sanctum_left_world(c, bones, path, sheathed);
            const SanctumSkin skin = sanctum_skin(weapon_pose_palette(e, path, animation_time, false));
            sanctum_held(c, path, world, skin,
                         sanctum_weapon_look(*second, record.offhand_level, record.offhand_grade, 0.36f, gear[kGearOff]),
                         false, 4.3f);
        }
    }

    // 11. Off-hand item or floating book.
    if (offhand) {
        const std::string_view path = offhand->mesh_path;
        const bool book = is_summoner_book(offhand->category, path);
        glm::mat4 world{1.0f};
        FloatingBookPose book_pose;
        glm::vec3 book_centre{0.0f};
        if (!book) {
            world = sanctum_left_world(c, bones, path, sheathed);
        } else {
            const bool active = !sheathed && !screens;
            float h = scale * (weapon ? 1.08f : 0.96f);
            if (wing) {
                float w = (wing->is_cape ? 1.24f : 1.56f) * scale;
                if (wing->mesh_path) {
                    ensure_gpu_mesh(e.assets, e.device, e.queue, e.pipelines, *wing->mesh_path);
                    if (const GpuMesh* wm = find_gpu_mesh(e.assets, *wing->mesh_path)) {
                        const float s = std::max({std::fabs(wm->aabb_min.x), std::fabs(wm->aabb_max.x),
                                                  std::fabs(wm->aabb_min.z), std::fabs(wm->aabb_max.z)});
                        w = scale * 0.44f + scale * s;
                    }
                }
                // The scale is positive here, so the bounds stay ordered.
                h = std::max(h, std::clamp(std::isfinite(w) ? w : 1.22f * scale, 1.22f * scale, 1.88f * scale));
            }
            auto it = e.floating_books.find(key);
            if (it == e.floating_books.end()) it = e.floating_books.emplace(key, floating_book_new(key)).first;
            const FloatingBookFrame f =
                floating_book_update(it->second, offhand->code, path, offhand->part_color1, position, yaw, scale, h,
                                     e.frame_dt, clock, active, false, e.frame_lists.additive_particles,
                                     kSanctumBookParticleCap);
            world = f.model;
            book_pose = floating_book_pose(it->second);
            book_centre = it->second.position;
        }
        SanctumLook l;
        l.glow = offhand->glow_rgb;
        l.color1 = offhand->part_color1;
        l.color2 = offhand->part_color2;
        if (book) {
            const BookColorPair p = summoner_book_colors(offhand->code, path, offhand->part_color1, offhand->part_color2);
            l.glow = p.primary;
            l.color1 = p.primary;
            l.color2 = p.secondary;
        }
        l.level = record.offhand_level;
        l.rarity = gear_rarity(record.offhand_grade);
        l.rim = 0.34f;
        l.ancient = offhand->ancient_color;
        l.suppress = offhand->suppress_level_fx;
        l.gear = gear[kGearOff];
        l.slot_kind = kSlotKindWeapon;
        const SanctumSkin skin = sanctum_skin(weapon_pose_palette(e, path, animation_time, false));
        sanctum_push(c, path, world, skin, l);
        if (book) {
            // The book's shells trail the book, not its owner.
            const glm::vec3 fast = e.actor_velocity_fast;
            const glm::vec3 slow = e.actor_velocity_slow;
            const std::array<glm::vec3, 12> chain = e.actor_motion_chain;
            e.actor_velocity_fast = book_centre;
            e.actor_velocity_slow = book_centre;
            if (glm::dot(book_pose.points[0], book_pose.points[0]) > 0.01f) e.actor_motion_chain = book_pose.points;
            sanctum_overlays(c, path, world, skin, l.gear, false, true);
            e.actor_velocity_fast = fast;
            e.actor_velocity_slow = slow;
            e.actor_motion_chain = chain;
        } else {
            sanctum_overlays(c, path, world, skin, l.gear, false, true);
        }
        const bool shield = ascii_iequals(offhand->category, "shield") || ascii_icontains(path, "/shields/");
        sanctum_sparkles(c, path, world, skin, shield, 3.7f);
    }

    // 12. Quiver.
    if (weapon && (weapon->stance == 7 || weapon->stance == 8) && record.ammo_count != 0) {
        const bool bow = weapon->stance == 7;
        const glm::vec3 offset = bow ? glm::vec3(-11.0f, 11.5f, 10.0f) : glm::vec3(-10.5f, 11.5f, 10.0f);
        const float s = bow ? 0.52f : 0.56f;
        const glm::mat4 world = m * gear_bone(bones, kBoneBack) *
                                transform_from_euler_deg(offset, {70.0f, 0.0f, 90.0f}) *
                                glm::scale(glm::mat4(1.0f), glm::vec3(s));
        SanctumCtx quiver = c;
        quiver.murderer = false;
        SanctumLook l;
        l.glow = {0.95f, 0.78f, 0.42f};
        l.level = static_cast<float>(std::min<uint8_t>(record.ammo_level, 9));
        l.rim = 0.32f;
        l.color1 = l.color2 = l.ancient = glm::vec3(1.0f);
        sanctum_push(quiver, bow ? kSanctumArrows : kSanctumBolts, world, {}, l);
    }

    // 13. Wings and capes.
    VfxParticlePool* pool = nullptr;
    if (roster) {
        pool = &e.particle_pools[1 + slot_index];  // pool 0 belongs to the hero's equipment
    } else if (const int32_t n = character_key_player(key); n > 0 && !ascii_trim(pr_wing_code(record)).empty()) {
        // Only a player with wings has a pool: the prune keeps exactly those, so a pool made for
        // anyone else would be dropped and made again every frame.
        pool = &vfx_keyed_particle_pool(e.keyed_particle_pools, static_cast<uint32_t>(-n), false);
    }
    if (wing) {
        e.actor_key = key + 2;
        e.actor_instance_seq = 0;
        const glm::vec3 rad = glm::radians(wing->local_euler_deg);
        const glm::mat4 local = glm::translate(glm::mat4(1.0f), wing->local_offset) * glm::eulerAngleYXZ(rad.y, rad.x, rad.z);
        const glm::mat4 w = m * (wing->link_bone < bones.size() ? bones[wing->link_bone] : glm::mat4(1.0f)) * local;
        const OxRig* rig = wing->rig_path ? find_rig(e.assets, *wing->rig_path) : nullptr;
        static const std::array<glm::mat4, 8> kRestPose{glm::mat4(1.0f), glm::mat4(1.0f), glm::mat4(1.0f),
                                                        glm::mat4(1.0f), glm::mat4(1.0f), glm::mat4(1.0f),
                                                        glm::mat4(1.0f), glm::mat4(1.0f)};
        OxPoseBuffers& pb = e.pose_buffers;
        if (rig) ox_rig_evaluate_pose_into(*rig, kWeaponClip, animation_time * 1.05f, TimeMode::Loop, pb.scratch, pb.pose);
        const std::span<const glm::mat4> wing_pose = rig ? std::span<const glm::mat4>(pb.pose) : kRestPose;

        glm::vec3 glow = kSanctumPreviewWingGlow;
        if (pool) {
            const WingAuraResult r = vfx_wing_aura(*pool, wing->effect_kind, wing->code, w, wing_pose, position, yaw,
                                                   e.frame_dt, clock, e.frame_lists.alpha_particles,
                                                   e.frame_lists.additive_particles);
            glow = r.tint;
            // Only 64 actor lights reach the frame; more would be dropped there anyway.
            if (r.has_light && !roster && e.frame_lists.extra_lights.size() < kMaxExtraLights)
                e.frame_lists.extra_lights.push_back(sanctum_wing_light(r));
        }

        if (wing->mesh_path) {
            const std::string_view path = *wing->mesh_path;
            ensure_gpu_mesh(e.assets, e.device, e.queue, e.pipelines, path);
            const GpuMesh* mesh = find_gpu_mesh(e.assets, path);
            SanctumSkin skin;
            std::vector<glm::mat4>& palette = e.frame_lists.bone_matrices;
            if (mesh && mesh->skinned && rig && palette.size() < kMaxSkinMatrices) {
                ox_rig_skin_matrices_into(wing_pose, mesh->bind_poses, kSkinBonesPerPose, pb.skin);
                const std::vector<glm::mat4>& mats = pb.skin;
                skin = {true, static_cast<uint32_t>(palette.size() / kSkinBonesPerPose)};
                for (size_t i = 0; i < kSkinBonesPerPose; ++i) palette.push_back(i < mats.size() ? mats[i] : glm::mat4(1.0f));
            }
            SanctumLook l;
            l.glow = glow;
            l.level = record.wings_level;
            l.rarity = gear_rarity(record.wings_grade);
            l.rim = 0.46f;
            l.gear = gear[kGearWings];
            l.slot_kind = kSlotKindWings;
            sanctum_push(c, path, w, skin, l);
            sanctum_overlays(c, path, w, skin, l.gear, true, false);
            mask |= 0x80;
        }

        if (!wing->cape_strips.empty() && own_slot) {
            e.actor_key = 0;
            e.actor_instance_seq = 0;
            CharacterCapeState& state = e.cape_slots[slot_index];
            std::vector<std::string_view>& keys = e.frame_setup.scene.cape_keys;
            cape_cloth_update(state, true, static_cast<uint32_t>(slot_index), *wing, m, bones, bones.size(),
                              e.frame_dt, e.queue, e.assets, keys);
            SanctumLook l;
            l.glow = glow;
            l.rim = 0.32f;
            l.gear = gear[kGearWings];
            l.slot_kind = kSlotKindWings;
            for (std::string_view k : keys) {
                sanctum_push(c, k, glm::mat4(1.0f), {}, l);
                if (c.reflection) draw_aura_shells(e, k, glm::mat4(1.0f), false, 0, 17, true, false);
            }
            if (gear[kGearWings] == 14 || c.berserker) {
                std::vector<glm::vec3>& points = e.frame_setup.scene.cape_points;
                points.clear();
                mesh_sample_points(state, points, kSanctumCapeSamples);
                const float phase = static_cast<float>(id) * 0.41f;
                if (gear[kGearWings] == 14) draw_mist_wisps(e, points, clock, phase + 0.73f, 1.1f, 1.0f, false);
                if (c.berserker) draw_mist_wisps(e, points, clock, phase + 2.19f, 1.1f, 1.0f, true);
            }
            mask |= 0x80;
        } else if (own_slot) {
            cape_state_empty(e.cape_slots[slot_index]);
        }
    } else if (own_slot) {
        cape_state_empty(e.cape_slots[slot_index]);
        if (roster) vfx_particle_pool_reset(*pool);
    }

    // 14. Item effects of the drawn slots.
    if (weapon && weapon->right_hand_mesh) mask |= 0x20;
    if ((weapon && weapon->left_hand_mesh) || offhand) mask |= 0x40;
    const float effect_phase = static_cast<float>(id) * 0.41f + 1.3f;
    draw_gear_particles(e.frame_lists.additive_particles, gear, mask, position, clock, effect_phase);
    draw_dreamwings_pet(e, gear, mask, position, clock, effect_phase, false);

    // 15. The effect slots belong to this character only.
    e.actor_velocity_fast = glm::vec3(0.0f);
    e.actor_velocity_slow = glm::vec3(0.0f);
    e.actor_motion_chain.fill(glm::vec3(0.0f));
    e.actor_key = 0;
    e.actor_instance_seq = 0;
    e.actor_coat = 0.0f;

    // 16. Name-plate anchor.
    if (bones.size() >= 21) {
        const glm::vec3 head(bones[kBoneHead][3]);
        name_anchor = glm::vec3(m * glm::vec4(0.45f * head.x, head.y + 0.25f, 0.45f * head.z, 1.0f));
    } else {
        name_anchor = glm::vec3(m * glm::vec4(0.0f, 1.87f, 0.0f, 1.0f));
    }
}

void character_draw_prune(EngineState& e, std::span<const uint32_t> used_pool_keys) {
    vfx_keyed_pools_prune(e.keyed_particle_pools, used_pool_keys);
    // A book of a player no longer drawn goes the way of that player's aura pool, with the same
    // slack, so a player who flickers out of view for a frame keeps the book's flight.
    if (e.floating_books.size() <= used_pool_keys.size() + 8 + kRosterSlotCount + 1) return;
    std::erase_if(e.floating_books, [&](const auto& entry) {
        const int32_t n = character_key_player(entry.first);
        if (n <= 0) return false;
        const auto pool_key = static_cast<uint32_t>(-n);
        return std::find(used_pool_keys.begin(), used_pool_keys.end(), pool_key) == used_pool_keys.end();
    });
}

}  // namespace zo
