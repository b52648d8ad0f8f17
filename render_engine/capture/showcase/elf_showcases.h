// The elf's three showcase series: the bow skills frozen mid-flight with the bow and summon series
// (elf combat), the support skills cast and worn (elf all-buffs), and buff auras on three
// loadouts under the map's own light with two HUD shots (elf buffs). Each shot is staged from a
// fixed loadout, so nothing of one shot is seen in the next.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/result.h"
#include "render_engine/capture/showcase/common/capture_prepare.h"
#include "render_engine/capture/showcase/common/class_loadout.h"

namespace zo {

struct EngineState;
struct WorldState;

// Where the elf stands and which way she looks: the spot's facing and its (sine, cosine).
inline constexpr glm::vec2 kElfShowcaseSpot{186.5f, 128.0f};
inline constexpr float kElfCombatFacing = 1.18f;
inline constexpr glm::vec2 kElfCombatForward{0.92460597f, 0.38092488f};
inline constexpr float kElfSupportFacing = 2.55f;
inline constexpr glm::vec4 kElfSupportRotation{0.0f, 0.9565703f, 0.0f, 0.2915017f};
inline constexpr float kElfShowcaseFrameRate = 240.0f;

// Elf combat: 11 skill shots in the folder, then two series in their own subfolders.
inline constexpr uint32_t kElfSkillShotCount = 11;
inline constexpr uint32_t kElfBowShotCount = 20;
inline constexpr uint32_t kElfSummonShotCount = 8;
inline constexpr std::string_view kElfBowFolder = "multishot_all_weapons";
inline constexpr std::string_view kElfSummonFolder = "summons";
inline constexpr std::string_view kElfSkillFiles[kElfSkillShotCount] = {
    "01a_Penetration_Normal.png",   "01b_Penetration_InfinityArrow.png", "02a_IceArrow_Flight.png",
    "02b_IceArrow_Impact.png",      "03a_MultiShot_SylphWindBow.png",    "03b_MultiShot_DarkStinger.png",
    "03c_MultiShot_InfinityArrow.png", "04a_Starfall_Launch.png",        "04b_Starfall_Cascade.png",
    "05a_PoisonArrow_Flight.png",   "05b_PoisonArrow_Impact.png"};

struct ElfBowShot {
    std::string_view weapon;
    std::string_view file;
    bool infinity_arrow;
};
inline constexpr ElfBowShot kElfBowShots[kElfBowShotCount] = {
    {"ShortBow", "01_Luk_ShortBow_ClassicForged.png", false},
    {"SilverBow", "02_Luk_SilverBow_SilverFrost.png", false},
    {"ElvenBow", "03_Luk_ElvenBow_ElvenTwinV.png", false},
    {"ChaosNatureBow", "04_Luk_ChaosNatureBow_Leaf.png", false},
    {"CelestialBow", "05_Luk_CelestialBow_Holy.png", false},
    {"ArrowViperBow", "06_Luk_ArrowViperBow_VenomWave.png", false},
    {"SylphWindBow", "07_Luk_SylphWindBow_WindRing.png", false},
    {"AlbatrossBow", "08_Luk_AlbatrossBow_WaveRing.png", false},
    {"DarkStinger", "09_Luk_DarkStinger_Void.png", false},
    {"BriscaBow", "10_Luk_BriscaBow_JadeMist.png", false},
    {"Crossbow", "11_Kusza_Crossbow_Steel.png", false},
    {"BluewingCrossbow", "12_Kusza_Bluewing_HydroBubble.png", false},
    {"Arquebus", "13_Kusza_Arquebus_SawChakram.png", false},
    {"LightCrossbow", "14_Kusza_LightCrossbow_Laser.png", false},
    {"SerpentCrossbow", "15_Kusza_Serpent_Thunder.png", false},
    {"AquagoldCrossbow", "16_Kusza_Aquagold_WaterBomb.png", false},
    {"SaintCrossbow", "17_Kusza_Saint_DoubleBolt.png", false},
    {"DivineCrossbowArchangel", "18_Kusza_Archangel_Divine.png", false},
    {"GreatReignCrossbow", "19_Kusza_GreatReign_Drill.png", false},
    {"ShortBow", "20_InfinityArrow_Valkyrie_White.png", true},
};

struct ElfSummonShot {
    std::string_view skill_code;
    std::string_view monster_code;
    std::string_view display_name;
    glm::vec3 tint;
    uint16_t skill_id;
    std::string_view file;
};
inline constexpr ElfSummonShot kElfSummonShots[kElfSummonShotCount] = {
    {"SummonGoblin", "Goblin", "Goblin", {0.18f, 0.96f, 0.34f}, 901, "01_901_Summon_Goblin.png"},
    {"SummonStoneGolem", "StoneGolem", "Stone Golem", {0.96f, 0.62f, 0.18f}, 902, "02_902_Summon_StoneGolem.png"},
    {"SummonAssassin", "Assassin", "Assassin", {0.64f, 0.24f, 0.96f}, 903, "03_903_Summon_Assassin.png"},
    {"SummonEliteYeti", "EliteYeti", "Elite Yeti", {0.22f, 0.78f, 1.0f}, 904, "04_904_Summon_EliteYeti.png"},
    {"SummonDarkKnight", "DarkKnight", "Dark Knight", {0.96f, 0.22f, 0.2f}, 905, "05_905_Summon_DarkKnight.png"},
    {"SummonVoro", "Riri", "Riri", {0.12f, 0.98f, 0.52f}, 906, "06_906_Summon_Riri.png"},
    {"SummonSoldier", "Soldier", "Soldier", {0.24f, 0.64f, 1.0f}, 907, "07_907_Summon_Soldier.png"},
    {"SummonVoduriz", "Voduriz", "Voduriz", {1.0f, 0.2f, 0.12f}, 909, "08_909_MASTER_Summon_Voduriz.png"},
};
// The summon stands ahead by 2.55 (that distance times the forward vector).
inline constexpr glm::vec2 kElfSummonOffset{2.3577452f, 0.9713584f};

// Elf all-buffs and elf buffs: their files, straight into the output folder.
inline constexpr uint32_t kElfAllBuffsShotCount = 16;
inline constexpr std::string_view kElfAllBuffsFiles[kElfAllBuffsShotCount] = {
    "01a_GreaterDefense_CAST.png",       "01b_GreaterDefense_AURA.png",      "02a_GreaterDamage_CAST.png",
    "02b_GreaterDamage_AURA.png",        "03a_InfinityArrow_CAST.png",       "03b_InfinityArrow_AURA.png",
    "04a_ShieldRecovery_CAST.png",       "04b_ShieldRecovery_AURA.png",      "04c_ShieldRecovery_AURA_HIT.png",
    "04d_ShieldRecovery_AURA_WINGS.png", "05a_MASTER_Bless_CAST.png",        "05b_MASTER_Bless_AURA.png",
    "06_Heal_401_AoE.png",               "07_MASTER_Cure_407.png",           "08_MASTER_PartyHealing_408.png",
    "09_AllElfBuffs_Stacked.png"};
inline constexpr uint32_t kElfBuffsShotCount = 9;
inline constexpr std::string_view kElfBuffsFiles[kElfBuffsShotCount] = {
    "01_ShadowPhantom_TownGuardian.png", "02_GreaterDamage_SwordAndShield.png", "03_GreaterDamage_2HSword.png",
    "04_GreaterDefense.png",             "05_Heal_AoE_NoPluses.png",            "06_InfinityArrow.png",
    "07_ShieldRecovery.png",             "08_UI_ChatOpen_BattlePassS10.png",    "09_UI_ChatIdle_BPClaim.png"};

// The loadout every elf combat shot starts from: the scene reset, no monsters, the showcase light,
// noon, the elf at tier 3 in "SylphidRay" (else "Guardian") with "SylphWindBow", +5, no offhand or
// wings, no buffs, effects or hits, standing at the spot facing `facing`; world clock 14.5.
void stage_elf_combat_loadout(EngineState& engine, glm::vec2 spot, float facing);
// The same loadout facing 2.55 with its stored rotation.
void stage_elf_all_buffs_loadout(EngineState& engine, glm::vec2 spot);

// Appends the hero's cast of `fx` with `weapon`, facing the spot's way, at the point ahead by `d`
// on the ground there, and returns that point.
glm::vec3 push_elf_combat_skill_fx(WorldState& world, const HeroCastFx& fx, std::string_view weapon, float d);

// Everything an elf combat shot writes before its capture: the skill shots 1 to 11, the bow series
// rows 1 to 20 and the summon rows 1 to 8. Out-of-range numbers stage nothing.
void stage_elf_skill_shot(EngineState& engine, uint32_t shot);
void stage_elf_bow_shot(EngineState& engine, uint32_t row);
void stage_elf_summon_shot(EngineState& engine, uint32_t row);
// Everything elf all-buffs shot 1 to 16 and elf buffs shot 1 to 9 write before their captures.
// Elf buffs shot 9 changes only the HUD state that shot 8 left.
void stage_elf_all_buffs_shot(EngineState& engine, uint32_t shot);
void stage_elf_buffs_shot(EngineState& engine, uint32_t shot);

// The shots of each series after its start, through `write`: the lighting flag is cleared only when
// every shot succeeded; the first failure ends the series and is returned. The elf combat series
// creates each subfolder just before its shots.
Status run_elf_combat_shots(EngineState& engine, const std::filesystem::path& out_dir, const ShotWriter& write);
Status run_elf_all_buffs_shots(EngineState& engine, const std::filesystem::path& out_dir, const ShotWriter& write);
Status run_elf_buffs_shots(EngineState& engine, const std::filesystem::path& out_dir, const ShotWriter& write);

// capture_elf_combat, capture_elf_all_buffs and capture_elf_buffs are declared with the other tool
// scripts.

}  // namespace zo
