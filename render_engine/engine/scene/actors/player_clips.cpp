#include "render_engine/engine/scene/actors/player_clips.h"

#include <algorithm>
#include <cmath>

#include "platform/ascii.h"
#include "platform/numeric.h"
#include "world_sim/hero/animation.h"
#include "world_sim/hero/player_record_fields.h"
#include "world_sim/name_tables.h"

namespace zo {
namespace {

constexpr int32_t kClipsUnderwaterMap = 7;

struct ClipClassBases {
    std::string_view idle;
    std::string_view walk;
    bool female = false;
};

ClipClassBases clip_class_bases(std::string_view code, bool raven, bool safe) {
    if (ascii_iequals(code, "FairyElf")) return {"idleFemale", "walkFemale", true};
    if (ascii_iequals(code, "Summoner")) return {"idleSummoner", "walkFemale", true};
    if (ascii_iequals(code, "RageFighter")) return {"idleRageFighter", "walkMale", false};
    if (raven && safe) return {"idleDarkLord", "walkDarkLord", false};
    return {"idleMale", "walkMale", false};
}

uint8_t clip_weapon_stance(std::span<const OxWeaponDef> weapons, std::string_view main_hand) {
    main_hand = ascii_trim(main_hand);
    if (main_hand.empty()) return 0;
    for (const OxWeaponDef& w : weapons)
        if (ascii_iequals(w.code, main_hand)) return w.stance;
    return 0;
}

bool clip_armour_runs(const PlayerRecord& r) {
    const std::array<std::string, 5>& parts = pr_part_names(r);
    const bool any_part = std::any_of(parts.begin(), parts.end(), [](const std::string& s) { return !ascii_trim(s).empty(); });
    if (any_part) return !ascii_trim(parts[4]).empty() && pr_part_levels(r)[4] >= 5;
    return !ascii_trim(pr_armor_set_name(r)).empty() && pr_gear_level(r) >= 5;
}

std::string_view clip_mount_idle(int32_t mount, uint8_t stance) {
    switch (mount) {
        case kBrannochItem: return stance == 0 ? "idleMountBrannoch" : "idleMountBrannochWeapon";
        case kPelloxItem: return "flyMountPellox";
        case kDiruVodevItem: return "idleMountDarkHorse";
        default: return "idleMountRediro";
    }
}

std::string_view clip_mount_move(int32_t mount, uint8_t stance) {
    switch (mount) {
        case kBrannochItem: return stance == 0 ? "runMountBrannoch" : "runMountBrannochWeapon";
        case kPelloxItem: return "flyMountPellox";
        case kDiruVodevItem: return "runMountDarkHorse";
        default: return "runMountRediro";
    }
}

std::string_view clip_idle(const PlayerClipChoice& f, const ClipClassBases& b) {
    if (f.safe_zone) return b.idle;
    if (f.mounted) return clip_mount_idle(f.mount_item, f.stance);
    if (f.flying || f.swimming) return f.stance == 8 ? "idleFlyCrossbow" : "idleFlyWings";
    return f.stance == 0 ? b.idle : idle_clip_for_weapon(f.stance, {});
}

std::string_view clip_move(const PlayerClipChoice& f, const ClipClassBases& b) {
    if (f.safe_zone) return b.walk;
    if (f.mounted) return clip_mount_move(f.mount_item, f.stance);
    if (f.flying) return f.stance == 8 ? "flyCrossbow" : "flyWings";
    if (f.swimming) return f.running ? "runSwim" : "walkSwim";
    return f.running ? run_clip_for_weapon(f.stance) : walk_clip_for_weapon(f.stance, b.walk);
}

}  // namespace

PlayerClipChoice player_clip_choice(const RemotePlayer& player, const OxMap& map,
                                    std::span<const OxWeaponDef> weapons) {
    const PlayerRecord& r = player.record;
    const uint8_t state = player.state;
    PlayerClipChoice f;
    f.safe_zone = map_cell_is_safe(map, saturating_cast<int32_t>(std::floor(player.position.x)),
                                   saturating_cast<int32_t>(std::floor(player.position.z)));
    const std::string_view action = player.emote_name;
    f.dancing = state == kRemotePlayerEmote &&
                (action.starts_with("dance") || action.find("Dance") != std::string_view::npos);
    f.mount_item = remote_shown_mount(r);
    const bool upright = state <= kRemotePlayerEmote && !f.safe_zone && !f.dancing;
    f.mounted = upright && f.mount_item != 0;
    f.flying = upright && !f.mounted && !ascii_trim(pr_wing_code(r)).empty();
    f.stance = clip_weapon_stance(weapons, r.weapon_code);
    const std::string_view code = pr_class_code(r);
    const ClipClassBases bases = clip_class_bases(code, has_dark_raven(r), f.safe_zone);
    f.female = bases.female;
    f.running = f.mounted || ascii_iequals(code, "DarkLord") || ascii_iequals(code, "MagicGladiator") ||
                ascii_iequals(code, "RageFighter") || clip_armour_runs(r);
    f.swimming = r.map_id == kClipsUnderwaterMap && !f.safe_zone && !f.mounted && !f.flying;

    switch (state) {
        case kRemotePlayerIdle: f.clip = clip_idle(f, bases); f.loops = true; break;
        case kRemotePlayerMoving: f.clip = clip_move(f, bases); f.loops = true; break;
        case kRemotePlayerAttacking:
            f.clip = f.mounted ? ws_mount_attack_clip(static_cast<uint32_t>(f.mount_item), f.stance, code)
                               : attack_clip_for_weapon(f.stance, f.flying || f.swimming);
            f.loops = false;
            break;
        case kRemotePlayerCasting:
        case kRemotePlayerEmote:
            if (!action.empty()) {
                f.clip = action;
                f.loops = state == kRemotePlayerEmote && player.clip_loops != 0;
            } else {
                f.clip = clip_idle(f, bases);
                f.loops = true;
            }
            break;
        case kRemotePlayerSeated: f.clip = f.female ? "sitFemale1" : "sitMale1"; f.loops = true; break;
        case kRemotePlayerPosing: f.clip = f.female ? "poseFemale1" : "poseMale1"; f.loops = true; break;
        case kRemotePlayerAtOrb: f.clip = f.female ? "healingFemale1" : "healingMale1"; f.loops = true; break;
        case kRemotePlayerDead: f.clip = "die1"; f.loops = false; break;
        default: f.clip = clip_idle(f, bases); f.loops = true; break;
    }
    return f;
}

}  // namespace zo
