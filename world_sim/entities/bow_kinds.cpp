// Bow and crossbow kinds, by the weapon's whole code (exact, case-sensitive).
#include "world_sim/entities/bow_kinds.h"

namespace zo {
namespace {

constexpr uint8_t kInfinityKind = 19;

struct BowKind {
    std::string_view code;
    uint8_t kind;
    bool keeps_kind;  // under the Infinity Arrow buff
};
constexpr BowKind kBowKinds[] = {
    {"SilverBow", 1, false},         {"ElvenBow", 2, true},          {"ChaosNatureBow", 3, true},
    {"CelestialBow", 4, true},       {"BriscaBow", 5, true},         {"ArrowViperBow", 6, true},
    {"SylphWindBow", 7, true},       {"AlbatrossBow", 8, true},      {"DarkStinger", 9, true},
    {"Crossbow", 10, false},         {"GoldenCrossbow", 10, false},  {"Arquebus", 11, true},
    {"LightCrossbow", 12, true},     {"SerpentCrossbow", 13, true},  {"BluewingCrossbow", 14, true},
    {"AquagoldCrossbow", 15, true},  {"SaintCrossbow", 16, true},    {"DivineCrossbowArchangel", 17, true},
    {"GreatReignCrossbow", 18, true},
};

constexpr std::string_view kBonusBows[] = {"BriscaBow", "DarkStinger", "AlbatrossBow", "GreatReignCrossbow",
                                           "DivineCrossbowArchangel"};

}  // namespace

uint8_t ws_bow_projectile_kind(std::string_view weapon_code, bool infinity) {
    for (const BowKind& b : kBowKinds) {
        if (b.code != weapon_code) continue;
        return (infinity && !b.keeps_kind) ? kInfinityKind : b.kind;
    }
    return infinity ? kInfinityKind : 0;
}

bool ws_is_bonus_bow(std::string_view weapon_code) {
    for (std::string_view code : kBonusBows)
        if (code == weapon_code) return true;
    return false;
}

}  // namespace zo
