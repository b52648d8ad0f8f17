#include "render_engine/engine/scene/actors/other_players.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include <glm/gtc/matrix_transform.hpp>

#include "ox_formats/pose.h"
#include "platform/ascii.h"
#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/scene/actors/hero_sanctum.h"
#include "render_engine/engine/scene/actors/pets_and_mounts.h"
#include "render_engine/engine/scene/actors/player_clips.h"
#include "render_engine/engine/scene/actors/player_gear_glow.h"
#include "render_engine/engine/scene/mesh_instances.h"
#include "render_engine/engine/scene/monster_models.h"
#include "render_engine/engine/scene/pose_palette.h"
#include "render_engine/engine/scene/world/quorral_and_lava.h"
#include "world_sim/hero/hero_state.h"
#include "world_sim/hero/player_record_fields.h"

namespace zo {
namespace {

constexpr float kOthersRangeSq = 240.25f;  // 15.5 tiles
constexpr float kOthersPlaneSlack = -4.9f;
constexpr float kOthersUnknownClassScale = 1.06f;
constexpr float kOthersDefaultHeadHeight = 1.614f;
constexpr float kOthersDefaultHelmTop = 1.88f;
constexpr uint32_t kOthersUnderwaterMap = 7;
constexpr size_t kOthersIdentityBones = 60;

const std::array<glm::mat4, kOthersIdentityBones>& others_identity_pose() {
    static const std::array<glm::mat4, kOthersIdentityBones> pose = [] {
        std::array<glm::mat4, kOthersIdentityBones> p;
        p.fill(glm::mat4(1.0f));
        return p;
    }();
    return pose;
}

glm::vec3 others_apply(const glm::mat4& m, glm::vec3 p) { return glm::vec3(m * glm::vec4(p, 1.0f)); }
glm::vec3 others_bone(const glm::mat4& m, std::span<const glm::mat4> bones, size_t i) {
    return others_apply(m, glm::vec3(bones[i][3]));
}

float others_class_scale(const OxCharacterCatalog& cat, std::string_view code) {
    code = ascii_trim(code);
    for (const OxClassDef& c : cat.classes)
        if (ascii_iequals(c.code, code)) return std::isfinite(c.model_scale) && c.model_scale > 0.0f ? c.model_scale : 1.0f;
    return kOthersUnknownClassScale;
}

const OxWingDef* others_find_wing(const OxCharacterCatalog& cat, std::string_view code) {
    code = ascii_trim(code);
    if (code.empty()) return nullptr;
    for (const OxWingDef& w : cat.wings)
        if (ascii_iequals(w.code, code)) return &w;
    return nullptr;
}

float others_helm_top(const EngineState& e, const PlayerRecord& r) {
    const std::string_view helm = ascii_trim(pr_part_names(r)[0]);
    const std::string_view code = helm.empty() ? pr_armor_set_name(r) : helm;
    const auto set = ws_find_armor_set(e.assets.character_catalog.armor_sets, code);
    if (!set) return kOthersDefaultHelmTop;
    const OxArmorSetDef& def = e.assets.character_catalog.armor_sets[*set];
    if (!def.helm_mesh) return kOthersDefaultHelmTop;
    const GpuMesh* m = find_gpu_mesh(e.assets, *def.helm_mesh);
    return m ? m->aabb_max.y : kOthersDefaultHelmTop;
}

float others_mount_lift(int32_t item) {
    switch (item) {
        case kBrannochItem: return 0.34f;
        case kPelloxItem: return 0.28f;
        case kDiruVodevItem: return 0.9f;
        case kRediroItem: return 0.52f;
        default: return 0.0f;
    }
}

bool others_gesturing(const RemotePlayer& p, bool safe) {
    if (safe) return true;
    if (p.state == kRemotePlayerSeated || p.state == kRemotePlayerPosing || p.state == kRemotePlayerAtOrb) return true;
    if (p.state != kRemotePlayerEmote) return false;
    const std::string_view name = p.emote_name;
    return name.find("Greeting") != std::string_view::npos || name.find("Salute") != std::string_view::npos;
}

// A slot held by this id, else the first free one, else the id's own slot, whose cloth starts over.
uint32_t others_take_cape_slot(EngineState& e, int32_t id) {
    std::array<int32_t, kOtherPlayerCapeSlots>& ids = e.other_player_cape_ids;
    for (uint32_t n = 0; n < kOtherPlayerCapeSlots; ++n)
        if (ids[n] == id) return n;
    uint32_t n = static_cast<uint32_t>(id) & 15u;
    for (uint32_t k = 0; k < kOtherPlayerCapeSlots; ++k)
        if (ids[k] == 0) {
            n = k;
            break;
        }
    ids[n] = id;
    cape_state_empty(e.cape_slots[n + kOtherPlayerCapeFirstState]);
    return n;
}

// The perched or landing Vivo Dozev owns the gathering point; its draw writes it back.
bool others_raven_resting(const CompanionSlot& s) {
    return s.item == kVivoDozevItem && s.perched && s.strike_state == 0 && s.strike_timer <= 0.0f;
}

void others_draw_summon(EngineState& e, const SummonedCreature& s, uint64_t key, float t, bool track) {
    ensure_gpu_mesh(e.assets, e.device, e.queue, e.pipelines, s.mesh_path);
    const GpuMesh* mesh = find_gpu_mesh(e.assets, s.mesh_path);
    const float display = monster_display_scale(s.name);
    float scale = 1.0f;
    float lift = 0.0f;
    if (mesh) {
        scale = std::clamp(display / std::max(mesh->aabb_max.y - mesh->aabb_min.y, 0.25f), 0.1f, 4.0f);
        if (!std::isfinite(scale)) scale = 1.0f;
        lift = std::max(-mesh->aabb_min.y * scale, 0.0f);
    }
    std::string_view clip = "Attack1";
    uint8_t mode = static_cast<uint8_t>(TimeMode::Clamp);
    if (s.state == 0 || s.state == 1) {
        clip = s.state == 0 ? "Idle" : "Walk";
        mode = static_cast<uint8_t>(TimeMode::Loop);
    }
    const std::optional<uint32_t> slot = pose_palette_for(e, s.mesh_path, clip, s.anim_time, mode);
    e.actor_key = key;
    e.actor_instance_seq = 0;
    const glm::vec3 at(s.position.x, s.position.y + lift, s.position.z);
    const glm::mat4 world = glm::scale(glm::rotate(glm::translate(glm::mat4(1.0f), at), s.facing + std::numbers::pi_v<float>,
                                                   glm::vec3(0.0f, 1.0f, 0.0f)),
                                       glm::vec3(scale));
    push_mesh_instance(e, s.mesh_path, world, slot.has_value(), slot.value_or(0), s.tint * 0.24f, 0.0f, 0.0f, false, 0.26f,
                       true, {1.0f, 0.72f, 0.28f}, {0.85f, 0.92f, 1.0f}, {0.2f, 0.75f, 1.0f}, false);
    if (track)
        quorral_track_swimmer(e, key, s.position + glm::vec3(0.0f, 0.65f, 0.0f), std::clamp(display / 1.65f, 0.55f, 1.45f), t);
}

}  // namespace

uint64_t other_player_key_base(int32_t id) {
    return kOtherPlayerKeyBase + 16 * static_cast<uint64_t>(std::max(id, 0));
}

float other_player_hover_value(const WorldState& w, int32_t id) {
    if (!w.hovered_player.found || w.hovered_player.id != static_cast<uint32_t>(id)) return 0.0f;
    return w.duel.duel_active && w.duel.opponent_id == id ? 1.0f : 2.0f;
}

OtherPlayerCompanions other_player_companions(const PlayerRecord& r, bool dancing, bool dead) {
    OtherPlayerCompanions out;
    if (dancing || dead) return out;
    const int32_t item = pr_pet_item(r);
    out.companion = item > 0;
    out.horse = pr_pet_item_2(r) == kDiruVodevItem && item != kDiruVodevItem;
    const std::string_view off = ascii_trim(pr_offhand_code(r));
    out.raven = item != kVivoDozevItem && (pr_pet_item_3(r) == kVivoDozevItem || ascii_iequals(off, "darkraven"));
    return out;
}

void scene_draw_other_players(EngineState& e, float t, bool no_cull, const std::array<glm::vec4, 6>& planes,
                              std::vector<uint32_t>& drawn_keys) {
    WorldState& w = e.world;
    const OxCharacterCatalog& cat = e.assets.character_catalog;
    const glm::vec3 hero = w.hero.position;
    const OxRig* rig = find_rig(e.assets, kHumanoidRigPath);
    const bool underwater = e.loaded_map_id == kOthersUnderwaterMap;
    if (!std::isfinite(t)) t = 0.0f;
    std::array<int32_t, kOtherPlayerCapeSlots> drawn_capes{};
    uint32_t drawn_cape_count = 0;

    for (RemotePlayer& p : w.remote_players) {
        // 1. Cull: plane tests, then the range, before anything is copied.
        const glm::vec3 pos = p.position;
        bool culled = false;
        if (!no_cull)
            for (const glm::vec4& pl : planes)
                if (pl.x * pos.x + pl.y * (pos.y + 1.1f) + pl.z * pos.z + pl.w < kOthersPlaneSlack) {
                    culled = true;
                    break;
                }
        const float dx = pos.x - hero.x;
        const float dz = pos.z - hero.z;
        if (culled || !(dx * dx + dz * dz <= kOthersRangeSq)) {
            p.overhead_anchor.reset();
            p.head_anchor.reset();
            continue;
        }

        const PlayerRecord& rec = p.record;
        const int32_t id = rec.player_id;
        const float fid = static_cast<float>(id);
        const float yaw = std::isfinite(p.yaw) ? p.yaw : 0.0f;
        const bool dead = p.state == kRemotePlayerDead;

        // 2-3. Clip and pose.
        const PlayerClipChoice clip = player_clip_choice(p, w.map, cat.weapons);
        // Kept apart from the engine's pose buffers, which the character draw uses for the wings.
        thread_local OxPoseBuffers other_player_pose;
        std::vector<glm::mat4>& evaluated = other_player_pose.pose;
        evaluated.clear();
        if (rig)
            ox_rig_evaluate_actor_pose_into(*rig, clip.clip, p.anim_clock, clip.loops ? TimeMode::Loop : TimeMode::Clamp,
                                            other_player_pose.scratch, evaluated);
        const std::span<const glm::mat4> bones =
            rig ? std::span<const glm::mat4>(evaluated) : std::span<const glm::mat4>(others_identity_pose());

        // 4-5. Scale, seat and bob.
        const float scale = others_class_scale(cat, pr_class_code(rec));
        const float seat = clip.mounted ? mount_seat_height(clip.mount_item, clip.clip) * scale : 0.0f;
        const float bob = clip.flying ? 0.13f + 0.045f * std::sin(3.0f * t + 0.6f * fid) : 0.0f;
        const glm::vec3 model_pos(pos.x, pos.y + seat + bob, pos.z);

        // 6. Cape slot.
        const uint64_t key = other_player_key_base(id);
        bool cape = false;
        uint64_t cape_index = 0;
        if (!ascii_trim(pr_wing_code(rec)).empty() && id > 0) {
            drawn_keys.push_back(static_cast<uint32_t>(-id));
            cape_index = others_take_cape_slot(e, id) + kOtherPlayerCapeFirstState;
            cape = true;
            if (drawn_cape_count < kOtherPlayerCapeSlots) drawn_capes[drawn_cape_count++] = id;
        }

        // 7-10. Hover, gesture, the record as drawn and the character.
        e.actor_hover = other_player_hover_value(w, id);
        e.actor_coat = 0.0f;
        const bool gesture = others_gesturing(p, clip.safe_zone);
        CharacterDrawExtras extras;
        extras.buffs = p.buff_ids;
        extras.gear_shaders = p.gear_shaders;
        glm::vec3 plate{0.0f};
        if (clip.dancing) {
            // The dancer carries no weapons. The copy is kept between frames, so assigning a dancer's
            // record reuses its storage instead of allocating every frame.
            thread_local PlayerRecord bare;
            bare = rec;
            bare.weapon_code.clear();
            bare.offhand_code.clear();
            scene_draw_character(plate, e, cape, cape_index, key, bare, model_pos, yaw, bones, p.anim_clock, gesture, extras);
        } else {
            scene_draw_character(plate, e, cape, cape_index, key, rec, model_pos, yaw, bones, p.anim_clock, gesture, extras);
        }
        e.actor_hover = 0.0f;
        e.actor_coat = 0.0f;

        // 11. Anchors.
        const float head_h = rig ? rig->head_height : kOthersDefaultHeadHeight;
        const float helm_top = others_helm_top(e, rec);
        const OxWingDef* wing = others_find_wing(cat, pr_wing_code(rec));
        const float lift = clip.flying ? (wing && wing->is_cape ? 0.11f : 0.14f) : 0.0f;
        const float mount_lift = clip.mounted ? others_mount_lift(clip.mount_item) * scale : 0.0f;
        const float sit = p.state == kRemotePlayerSeated ? -0.36f * scale : 0.0f;
        const float h = (std::clamp(helm_top - head_h, 0.23f, 0.34f) + head_h) * scale + lift + mount_lift + sit;
        const glm::vec3 overhead(pos.x, pos.y + h, pos.z);
        p.overhead_anchor = overhead;
        const glm::mat4 m = glm::scale(glm::rotate(glm::translate(glm::mat4(1.0f), model_pos), yaw + std::numbers::pi_v<float>,
                                                   glm::vec3(0.0f, 1.0f, 0.0f)),
                                       glm::vec3(scale));
        p.head_anchor = bones.size() > 20 ? others_apply(m, glm::vec3(bones[20][3]) + glm::vec3(0.0f, 0.205f, 0.0f))
                                          : others_apply(m, glm::vec3(0.0f, 1.825f, 0.0f));
        if (bones.size() >= 43) {
            p.bone_points_a = std::array<glm::vec3, 4>{others_bone(m, bones, 31), others_bone(m, bones, 33),
                                                       others_bone(m, bones, 40), others_bone(m, bones, 42)};
            p.bone_points_b = std::array<glm::vec3, 6>{others_bone(m, bones, 28), others_bone(m, bones, 31),
                                                       others_bone(m, bones, 33), others_bone(m, bones, 37),
                                                       others_bone(m, bones, 40), others_bone(m, bones, 42)};
        } else {
            p.bone_points_a.reset();
            p.bone_points_b.reset();
        }

        // 12. Gear glow.
        if (!dead) {
            GearGlowInput glow;
            glow.key_base = key;
            glow.model = m;
            glow.model_position = model_pos;
            glow.bones = bones;
            glow.gesture = gesture;
            glow.time = t;
            player_gear_glow(e, rec, glow);
        }

        // 13. Perch point.
        std::optional<glm::vec3> perch;
        if (bones.size() >= 38) {
            perch = 0.42f * others_bone(m, bones, 36) + 0.58f * others_bone(m, bones, 37) + glm::vec3(0.0f, 0.042f * scale, 0.0f);
        } else if (bones.size() >= 36) {
            perch = others_bone(m, bones, 35) + glm::vec3(0.0f, 0.145f * scale, 0.0f) -
                    0.048f * scale * glm::vec3(std::cos(yaw), 0.0f, -std::sin(yaw)) +
                    0.025f * scale * glm::vec3(std::sin(yaw), 0.0f, std::cos(yaw));
        }

        // 14. Companions, drawn without the player's hover or status.
        const OtherPlayerCompanions comp = other_player_companions(rec, clip.dancing, dead);
        CompanionDrawInput ci;
        ci.owner_position = pos;
        ci.overhead_anchor = overhead;
        ci.fixed_position = perch;
        ci.owner_yaw = yaw;
        ci.owner_scale = scale;
        ci.safe_zone = clip.safe_zone;
        ci.owner_state = p.state;
        ci.owner_clip = clip.clip;
        ci.owner_clip_time = p.anim_clock;
        const float phase = t + 0.47f * fid;
        if (comp.companion) {
            ci.key = key + kOtherPlayerCompanionKey;
            ci.item = pr_pet_item(rec);
            ci.variant_flags = pr_rediro_variant(rec);
            ci.pet_state = p.companions[0];
            ci.time = phase;
            const std::optional<glm::vec3> at = scene_draw_pets_and_mounts(e, ci);
            if (at && ci.item == kVivoDozevItem && others_raven_resting(p.companions[0])) {
                p.companion_anchor = *at;
                p.second_anchor = *at;
            }
        }
        if (comp.horse) {
            ci.key = key + kOtherPlayerHorseKey;
            ci.item = kDiruVodevItem;
            ci.variant_flags = 0;
            ci.pet_state = p.companions[1];
            ci.time = phase + 0.19f;
            scene_draw_pets_and_mounts(e, ci);
        }
        if (comp.raven) {
            ci.key = key + kOtherPlayerRavenKey;
            ci.item = kVivoDozevItem;
            ci.variant_flags = 0;
            ci.pet_state = p.companions[2];
            ci.time = phase + 0.31f;
            const std::optional<glm::vec3> at = scene_draw_pets_and_mounts(e, ci);
            const CompanionSlot& s = p.companions[2];
            const bool flying_own = s.item == kVivoDozevItem && s.placed && !others_raven_resting(s);
            if (at && !flying_own) {
                p.companion_anchor = *at;
                p.second_anchor = *at;
            }
        }

        // 15. Game-master mark, for the dead too.
        if (rec.gm) scene_draw_gm_mark(e, key + kOtherPlayerGmMarkKey, overhead, t, 0.71f * fid);

        // 16-17. Skill summon and bubble trails.
        if (!dead) {
            const bool track = underwater && !no_cull;
            if (p.summon) others_draw_summon(e, *p.summon, key + kOtherPlayerSummonKey, t, track);
            if (track)
                quorral_track_swimmer(e, 0x40000000u | static_cast<uint32_t>(id), glm::vec3(pos.x, model_pos.y + 0.56f, pos.z),
                                      1.0f, t);
        }
        e.actor_key = 0;
        e.actor_instance_seq = 0;
    }

    // 18. Slots of players not drawn with wings this frame go free.
    for (uint32_t n = 0; n < kOtherPlayerCapeSlots; ++n) {
        int32_t& held = e.other_player_cape_ids[n];
        if (held == 0) continue;
        const auto end = drawn_capes.begin() + drawn_cape_count;
        if (std::find(drawn_capes.begin(), end, held) != end) continue;
        held = 0;
        cape_state_empty(e.cape_slots[n + kOtherPlayerCapeFirstState]);
    }
    // 19. Nothing drawn later inherits a player's hover or status.
    e.actor_hover = 0.0f;
    e.actor_coat = 0.0f;
    // 20. Pools of owners no longer drawn, once they outnumber the drawn keys by more than 8.
    character_draw_prune(e, drawn_keys);
}

}  // namespace zo
