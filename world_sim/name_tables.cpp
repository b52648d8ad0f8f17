// Name tables: dance periods, rider and archer clips, equipment asset paths. Clip names are the
// humanoid rig's own and must be used as they stand.
#include "world_sim/name_tables.h"

#include <array>
#include <cmath>
#include <initializer_list>
#include <span>
#include <utility>

#include "platform/ascii.h"
#include "platform/clock.h"
#include "platform/utf8.h"

namespace zo {
namespace {

// Periods are doubles: the phase is taken in double precision from the wall clock.
struct DancePeriod {
    double seconds;
    std::span<const std::string_view> clips;
};
constexpr std::string_view kDances32[] = {"danceApt",     "danceSodaPop",   "danceTheFloss",   "danceSixSeven",
                                          "danceTakeTheL", "danceBestMates", "danceBillyBounce"};
constexpr std::string_view kDances36[] = {"danceAnxiety",        "danceRaiseTheRoof",   "danceDefaultDance",
                                          "danceOrangeJustice",  "danceJabbaSwitchway", "danceRightFootGriddy",
                                          "danceShakeItToTheMax"};
constexpr std::string_view kDances40[] = {
    "danceLetsGo",       "danceGolden",       "danceRobotPop",      "danceEspresso",        "danceScenario",
    "danceHypeShoot",    "danceRunningMan",   "danceYmcaAnthem",    "danceHitTheWoah",      "danceBootyTwerk",
    "danceBoogieDown",   "danceAppleDance",   "danceTshwalaBam",    "danceKingTutWave",     "danceToosieSlide",
    "danceSmoothMoves",  "danceShoppingCart", "danceWiggleBounce",  "danceSingleLadies",    "danceBrooklynUprock",
    "danceElectroShuffle", "danceMelbourneShuffle"};
constexpr std::string_view kDances44[] = {"danceMoonwalk", "danceWednesday", "dancePeacemaker", "danceTikTokFever",
                                          "danceGangnamRide"};
constexpr std::string_view kDances48[] = {"danceHotToGo", "danceMacarena", "danceZombieThriller"};
constexpr DancePeriod kDancePeriods[] = {
    {3.2, kDances32}, {3.6, kDances36}, {4.0, kDances40}, {4.4, kDances44}, {4.8, kDances48},
};
constexpr double kUnlistedDancePeriod = 4.0;

constexpr uint32_t kBrannoch = 1803;
constexpr uint32_t kPellox = 1804;
constexpr uint32_t kDiruVodev = 1805;
constexpr uint32_t kRediro = 1807;

bool is_mount(uint32_t id) { return id == kBrannoch || id == kPellox || id == kDiruVodev || id == kRediro; }

bool one_of(std::string_view name, std::initializer_list<std::string_view> names) {
    for (std::string_view n : names)
        if (n == name) return true;
    return false;
}

// One riding clip per mount: Brannoch, Pellox, Diru Vodev, Rediro.
struct MountFamily {
    std::string_view brannoch, pellox, diru_vodev, rediro;
};
std::string_view by_mount(const MountFamily& f, uint32_t mount) {
    switch (mount) {
        case kPellox: return f.pellox;
        case kDiruVodev: return f.diru_vodev;
        case kRediro: return f.rediro;
        default: return f.brannoch;
    }
}
constexpr MountFamily kSummonFamily{"skillSummonBrenn", "skillSummonPelk", "attackRideMagic", "skillSummonRediro"};
constexpr MountFamily kSleepFamily{"skillSleepBrenn", "skillSleepPelk", "attackRideMagic", "skillSleepRediro"};
constexpr MountFamily kChainFamily{"skillChainLightningBrenn", "skillChainLightningPelk", "attackRideMagic",
                                   "skillChainLightningRediro"};
constexpr MountFamily kOrbFamily{"skillLightningOrbBrenn", "skillLightningOrbPelk", "attackRideMagic",
                                 "skillLightningOrbRediro"};
constexpr MountFamily kDrainFamily{"skillDrainLifeBrenn", "skillDrainLifePelk", "attackRideMagic",
                                   "skillDrainLifeRediro"};

std::string_view foot_clip(const SkillClipInput& in) {
    const bool xb = in.crossbow;
    const std::string_view n = in.skill_name;
    if (n == "Nova") return "skillNovaBegin";
    if (n == "Impale") return (in.mount_id == kBrannoch || in.mount_id == kPellox) ? "skillRiderSpear" : "skillImpale";
    if (n == "Starfall") {
        if (in.flying) return xb ? "skillFlyCrossbowUp" : "skillFlyBowUp";
        return xb ? "skillCrossbowUp" : "skillBowUp";
    }
    if (one_of(n, {"IceArrow", "TripleShot", "Penetration", "PoisonArrow"})) {
        if (in.flying) return xb ? "attackFlyCrossbow" : "attackFlyBow";
        return xb ? "attackCrossbow" : "attackBow";
    }
    if (n == "MultiShot") {
        if (in.flying) return xb ? "skillMultiShotFlyCrossbow" : "skillMultiShotFlyBow";
        return xb ? "skillMultiShotCrossbow" : "skillMultiShotBow";
    }
    if (xb && in.crossbow_clip) return *in.crossbow_clip;
    return in.skill_clip;
}

std::string_view riding_clip(const SkillClipInput& in) {
    const uint32_t m = in.mount_id;
    const bool rediro = m == kRediro;
    const bool xb = in.crossbow;
    const std::string_view n = in.skill_name;
    if (one_of(n, {"Tarrow", "Orrindel", "GhostPhantom"})) return by_mount(kSummonFamily, m);
    if (one_of(n, {"Sleep", "Blind", "Weakness", "Innovation"})) return by_mount(kSleepFamily, m);
    if (n == "ChainLightning") return by_mount(kChainFamily, m);
    if (one_of(n, {"RedStorm", "LightningShock"})) return by_mount(kOrbFamily, m);
    if (n == "DrainLife") return by_mount(kDrainFamily, m);
    if (one_of(n, {"Force", "FireBurst", "ForceWave", "FireScream", "ChaoticVornel"}))
        return rediro ? "attackRediroDarkLordStrike" : "attackRideStrike";
    if (one_of(n, {"FireBlast", "ElectricSpark"})) return rediro ? "attackRediroDarkLordFlash" : "attackRideFlash";
    if (one_of(n, {"IceArrow", "MultiShot", "TripleShot", "Penetration", "PoisonArrow"})) {
        if (rediro) return xb ? "attackRediroCrossbow" : "attackRediroBow";
        return xb ? "attackRideCrossbow" : "attackRideBow";
    }
    if (n == "Starfall") return xb ? "skillRideCrossbowUp" : "skillRideBowUp";
    if (n == "Impale") return m == kPellox ? "skillRiderFly" : rediro ? "attackRediroSpear" : "skillRiderSpear";
    if (n == "Earthshake") return "skillDarkLordEarthshake";
    if (n == "FireBreath") return "skillRiderFly";
    if (n == "PlasmaStorm") return ascii_iequals(in.class_code, "ragefighter") ? "skillRageRediro" : "skillRediroPlasmaStorm";
    if (n == "SummonParty") return rediro ? "attackRediroDarkLordTeleport" : "attackRideTeleport";
    if (one_of(n, {"Slash",        "Lunge",         "Charge",        "Cyclone",           "Uppercut",
                   "DarkSide",     "DeathStab",     "FireSlash",     "PowerSlash",        "ChainDrive",
                   "DragonRoar",   "RagefulBlow",   "FlameStrike",   "SpiralSlash",       "KillingBlow",
                   "PhoenixShot",  "FallingSlash",  "TwistingSlash", "BeastUppercut",     "DragonSlasher",
                   "CrescentMoonSlash", "StrikeOfDestruction"}))
        return ws_mount_attack_clip(m, in.stance, in.class_code);
    if (m == kDiruVodev) return "attackRideMagic";
    if (rediro) return "attackRediroMagic";
    return "skillRideMagic";
}

void replace_all(std::string& s, std::string_view from, std::string_view to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}

constexpr std::pair<std::string_view, std::string_view> kAssetFolders[] = {
    {"Assets/Art/Equipment/ArmorSets/", "items/armor_sets/"},
    {"Assets/Art/Equipment/Weapons/Swords/", "items/weapons/swords/"},
    {"Assets/Art/Equipment/Weapons/Axes/", "items/weapons/axes/"},
    {"Assets/Art/Equipment/Weapons/Maces/", "items/weapons/maces/"},
    {"Assets/Art/Equipment/Weapons/Spears/", "items/weapons/spears/"},
    {"Assets/Art/Equipment/Weapons/Bows/", "items/weapons/bows/"},
    {"Assets/Art/Equipment/Weapons/Staffs/", "items/weapons/staffs/"},
    {"Assets/Art/Equipment/Shields/", "items/shields/"},
    {"Assets/Art/Equipment/Wings/", "items/wings/"},
    {".prefab", ".oxmesh"},
};

}  // namespace

std::optional<double> ws_dance_period(std::string_view clip) {
    for (const DancePeriod& p : kDancePeriods)
        for (std::string_view name : p.clips)
            if (name == clip) return p.seconds;
    if (clip.starts_with("dance")) return kUnlistedDancePeriod;
    return std::nullopt;
}

std::optional<float> ws_dance_phase(std::string_view clip, double unix_seconds) {
    const std::optional<double> period = ws_dance_period(clip);
    if (!period) return std::nullopt;
    // Every client shows the same point of the loop: the phase follows the wall clock.
    const double t = unix_seconds > 0.0 ? unix_seconds : 0.0;
    return static_cast<float>(std::fmod(t, *period));
}

std::optional<float> ws_dance_phase(std::string_view clip) {
    return ws_dance_phase(clip, static_cast<double>(system_clock_source().unix_ms()) / 1000.0);
}

std::string_view ws_mount_attack_clip(uint32_t mount_id, uint8_t stance, std::string_view class_code) {
    const bool rage = ascii_iequals(class_code, "ragefighter");
    if (mount_id == kBrannoch || mount_id == kPellox) {
        if (rage) return stance == 0 ? "attackRageBrenn" : "attackRageBrennOneRight";
        switch (stance) {
            case 3:
            case 4: return "attackRideTwoHandSword";
            case 5: return "attackRideSpear";
            case 6: return "attackRideScythe";
            case 7: return "attackRideBow";
            case 8: return "attackRideCrossbow";
            case 9: return "skillRideMagic";
            case 11: return "attackRageBrennOneRight";
            default: return "attackRideSword";
        }
    }
    if (mount_id == kDiruVodev) return "skillDarkLordHorseSword";
    if (mount_id == kRediro) {
        if (rage || stance == 11) return "attackRageRediroRight";
        if (ascii_iequals(class_code, "darklord")) return stance == 0 ? "attackRediroUnarmed" : "attackRediroDarkLordSword";
        switch (stance) {
            case 0: return "attackRediroUnarmed";
            case 1: return "attackRediroOneSword";
            case 2:
            case 3:
            case 4: return "attackRediroTwoSword";
            case 5:
            case 6: return "attackRediroSpear";
            case 7: return "attackRediroBow";
            case 8: return "attackRediroCrossbow";
            case 9: return "attackRediroMagic";
            default: return "attackRediroOneSword";
        }
    }
    return "attackOneHandRight1";
}

std::string_view ws_skill_clip(const SkillClipInput& in) {
    if (!in.riding || !is_mount(in.mount_id)) return foot_clip(in);
    return riding_clip(in);
}

std::optional<std::string> ws_equipment_asset_path(std::string_view authoring_path) {
    const std::string_view trimmed = trim_unicode_white_space(authoring_path);
    if (trimmed.empty()) return std::nullopt;
    std::string path(trimmed);
    for (char& c : path)
        if (c == '\\') c = '/';
    for (const auto& [from, to] : kAssetFolders) replace_all(path, from, to);
    return path;
}

}  // namespace zo
