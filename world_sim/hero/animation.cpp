// The hero's animation clip choice by action state, stance, mount, wings and water.
#include "world_sim/hero/animation.h"

#include <algorithm>

#include "world_sim/name_tables.h"

namespace zo {
namespace {

constexpr uint32_t kUnderwaterMap = 7;

struct Facts {
    bool safe = false;
    bool riding = false;
    bool flying = false;
    bool swimming = false;
    bool walks = false;
    uint32_t mount = 0;
    uint8_t stance = 0;
    std::string_view idle;  // the class's own idle and walk
    std::string_view walk;
    float speed = 1.0f;     // attack-speed factor
};

bool is_dancing(const HeroState& hero) {
    return hero.action_state == kHeroActionEmote &&
           (hero.emote_clip.starts_with("dance") || hero.emote_clip.find("Dance") != std::string::npos);
}

bool has_vivo_dozev(const HeroState& hero) {
    return hero.pet_item_1 == kItemVivoDozev || hero.pet_item_3 == kItemVivoDozev ||
           hero.offhand_item == kItemVivoDozev;
}

Facts facts_of(const HeroState& hero, bool safe) {
    Facts f;
    f.safe = safe;
    f.mount = ws_hero_mount_id(hero);
    f.riding = !safe && hero.action_state < kHeroActionSit && !is_dancing(hero) && f.mount != 0;
    f.flying = ws_hero_wings_shown(hero, safe);
    f.swimming = !f.riding && !safe && !f.flying && hero.map_id == kUnderwaterMap;
    f.walks = ws_hero_is_walking(hero);
    f.stance = ws_hero_stance(hero);
    const std::string_view code = ws_hero_class_code(hero);
    f.idle = idle_clip_for_class(code);
    f.walk = code == "FairyElf" || code == "Summoner" ? "walkFemale" : "walkMale";
    if (f.idle == "idleMale" && safe && has_vivo_dozev(hero)) {
        f.idle = "idleDarkLord";
        f.walk = "walkDarkLord";
    }
    f.speed = ws_attack_speed_factor(hero.agility);
    return f;
}

std::string_view idle_clip(const Facts& f) {
    if (f.safe) return f.idle;
    if (f.riding) {
        switch (f.mount) {
            case kItemBrannoch: return f.stance != 0 ? "idleMountBrannochWeapon" : "idleMountBrannoch";
            case kItemPellox: return "flyMountPellox";
            case kItemDiruVodev: return "idleMountDarkHorse";
            default: return "idleMountRediro";
        }
    }
    if (f.swimming || f.flying) return f.stance == 8 ? "idleFlyCrossbow" : "idleFlyWings";
    return f.stance == 0 ? f.idle : idle_clip_for_weapon(f.stance, {});
}

std::string_view move_clip(const HeroState& hero, const Facts& f) {
    if (f.safe) return f.walk;
    if (f.riding) {
        switch (f.mount) {
            case kItemBrannoch: return f.stance != 0 ? "runMountBrannochWeapon" : "runMountBrannoch";
            case kItemPellox: return "flyMountPellox";
            case kItemDiruVodev: return "runMountDarkHorse";
            default: return hero.forced_walk ? "walkMountRediro" : "runMountRediro";
        }
    }
    if (f.flying) return f.stance == 8 ? "flyCrossbow" : "flyWings";
    if (f.swimming) return f.walks ? "walkSwim" : "runSwim";
    if (f.walks) return walk_clip_for_weapon(f.stance, f.walk);
    return run_clip_for_weapon(f.stance);
}

AnimClipChoice attack_clip(const HeroState& hero, const Facts& f) {
    if (f.riding) {
        const float factor = (f.stance == 7 || f.stance == 8) ? 1.15f : 1.12f;
        return {ws_mount_attack_clip(f.mount, f.stance, ws_hero_class_code(hero)), f.speed * factor, 0};
    }
    const bool airborne = f.swimming || f.flying;
    float factor = 1.12f;
    switch (f.stance) {
        case 0:
        case 11:
        case 7:
        case 8: factor = 1.15f; break;
        case 2: factor = 1.16f; break;
        case 5:
        case 6: factor = 1.1f; break;
        default: break;
    }
    return {attack_clip_for_weapon(f.stance, airborne), f.speed * factor, 0};
}

// The three prop poses and death play by the class's sex.
std::string_view by_sex(const HeroState& hero, std::string_view female, std::string_view male) {
    const OxClassDef* c = ws_hero_class_def(hero);
    return (c && c->is_female) ? female : male;
}

}  // namespace

std::string_view idle_clip_for_class(std::string_view code) {
    if (code == "RageFighter") return "idleRageFighter";
    if (code == "FairyElf") return "idleFemale";
    if (code == "Summoner") return "idleSummoner";
    return "idleMale";
}

std::string_view idle_clip_for_weapon(uint8_t stance, std::string_view code) {
    switch (stance) {
        case 0: return idle_clip_for_class(code);
        case 1:
        case 2:
        case 10: return "idleOneHandWeapon";
        case 3: return "idleTwoHandSword";
        case 4: return "idleTwoHandRuneSword";
        case 5: return "idleSpear";
        case 6: return "idleScythe";
        case 7: return "idleBow";
        case 8: return "idleCrossbow";
        case 9: return "idleWandOrStick";
        case 11: return "idleRageFighter";
        default: return "idleTwoHandSword";
    }
}

std::string_view walk_clip_for_weapon(uint8_t stance, std::string_view walk_base) {
    switch (stance) {
        case 0:
        case 11: return walk_base;
        case 1:
        case 2:
        case 10: return "walkOneHandWeapon";
        case 3: return "walkTwoHandSword";
        case 4: return "walkTwoHandRuneSword";
        case 5: return "walkSpear";
        case 6: return "walkScythe";
        case 7: return "walkBow";
        case 8: return "walkCrossbow";
        case 9: return "walkWandOrStick";
        default: return "walkTwoHandSword";
    }
}

std::string_view run_clip_for_weapon(uint8_t stance) {
    switch (stance) {
        case 0:
        case 11: return "runUnarmed";
        case 1:
        case 10: return "runOneHandWeapon";
        case 2: return "runDualWield";
        case 3: return "runTwoHandSword";
        case 4: return "runTwoHandRuneSword";
        case 5:
        case 6: return "runSpear";  // the scythe runs with the spear clip
        case 7: return "runBow";
        case 8: return "runCrossbow";
        case 9: return "runWandOrStick";
        default: return "runTwoHandSword";
    }
}

std::string_view attack_clip_for_weapon(uint8_t stance, bool airborne) {
    switch (stance) {
        case 0:
        case 11: return "attackFist";
        case 1: return "attackOneHandRight1";
        case 2: return "attackDualLeft1";
        case 3: return "attackTwoHandSword1";
        case 4: return "attackTwoHandRuneSword";
        case 5: return "attackSpear";
        case 6: return "attackScythe1";
        case 7: return airborne ? "attackFlyBow" : "attackBow";
        case 8: return airborne ? "attackFlyCrossbow" : "attackCrossbow";
        case 9: return "skillWizardWeapon1";
        case 10: return "attackDarkLordScepter";
        default: return "attackTwoHandSword1";
    }
}

AnimClipChoice ws_hero_anim_clip(const HeroState& hero, bool in_safe_zone) {
    const Facts f = facts_of(hero, in_safe_zone);
    switch (hero.action_state) {
        case kHeroActionMoving: return {move_clip(hero, f), 1.0f, 1};
        case kHeroActionAttacking: return attack_clip(hero, f);
        case kHeroActionCasting:
            if (!hero.emote_clip.empty()) return {hero.emote_clip, f.speed, hero.emote_loops};
            break;
        case kHeroActionEmote:
            if (!hero.emote_clip.empty()) return {hero.emote_clip, 1.0f, hero.emote_loops};
            break;
        case kHeroActionSit: return {by_sex(hero, "sitFemale1", "sitMale1"), 1.0f, 1};
        case kHeroActionPose: return {by_sex(hero, "poseFemale1", "poseMale1"), 1.0f, 1};
        case kHeroActionHeal: return {by_sex(hero, "healingFemale1", "healingMale1"), 1.0f, 1};
        case kHeroActionDead: return {"die1", 1.0f, 0};
        default: break;
    }
    return {idle_clip(f), 1.0f, 1};
}

bool ws_hero_is_gesturing(const HeroState& hero, bool forced) {
    if (forced) return true;
    const uint8_t a = hero.action_state;
    if (a == kHeroActionSit || a == kHeroActionPose || a == kHeroActionHeal) return true;
    if (a != kHeroActionEmote) return false;
    const std::string_view clip = hero.emote_clip;
    return clip.find("Greeting") != std::string_view::npos || clip.find("Salute") != std::string_view::npos ||
           clip.starts_with("dance") || clip.find("Dance") != std::string_view::npos;
}

}  // namespace zo
