// The summoner's showcase series: two buffs cast and worn, four curses as a ritual and then on a
// target dummy, four attack spells on dummies and the strikes of the three spell-book summons, into
// four subfolders. Every shot starts from a fixed loadout with a book in the offhand.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

#include <glm/vec2.hpp>

#include "platform/result.h"
#include "render_engine/capture/showcase/common/capture_prepare.h"

namespace zo {

struct EngineState;
struct WorldState;

inline constexpr glm::vec2 kSummonerSpot{186.5f, 128.0f};
inline constexpr float kSummonerFacing = 1.18f;
inline constexpr float kSummonerFrameRate = 240.0f;
inline constexpr uint32_t kSummonerShotCount = 20;
inline constexpr uint32_t kSummonerFolderCount = 4;
inline constexpr std::string_view kSummonerFolders[kSummonerFolderCount] = {
    "01_Buffy", "02_Debuffy_i_Klatwy", "03_Skille_Bojowe", "04_Ksiagi_Klatw"};
// Each shot's file and the folder (index into the list above) it goes to.
struct SummonerShotFile {
    uint8_t folder;
    std::string_view file;
};
inline constexpr SummonerShotFile kSummonerFiles[kSummonerShotCount] = {
    {0, "01a_1009_DamageReflection_CAST.png"}, {0, "01b_1009_DamageReflection_AURA.png"},
    {0, "02a_1010_Berserker_CAST.png"},        {0, "02b_1010_Berserker_AURA.png"},
    {1, "03a_705_Sleep_Ritual.png"},           {1, "03b_Debuff72_Sleep_OnMob.png"},
    {1, "04a_706_Blind_Ritual.png"},           {1, "04b_Debuff73_Blind_OnMob.png"},
    {1, "05a_707_Weakness_Ritual.png"},        {1, "05b_Debuff76_Weakness_OnMob.png"},
    {1, "06a_708_Innovation_Ritual.png"},      {1, "06b_Debuff77_Innovation_OnMob.png"},
    {2, "07_701_DrainLife.png"},               {2, "08_702_ChainLightning.png"},
    {2, "09_703_ElectricSurge.png"},           {2, "10_704_LightningShock.png"},
    {3, "11a_709_Orrindel_FireLion_Leap.png"}, {3, "11b_709_Orrindel_MagmaCrater.png"},
    {3, "12_710_Tarrow_CursedThorns.png"},     {3, "13_711_GhostPhantom_Wraiths.png"},
};

// The loadout every shot starts from: the scene reset, no monsters, the showcase light, noon, the
// summoner at tier 3 in "Demonic" (else "RedWing") with "EternalWingStick" (else "DemonicStick"),
// the book `book` shown in the offhand (none: no offhand), no wings, +5, and no buffs, effects,
// hits or companion summon; standing at the spot facing 1.18, world clock 14.5. Returns the staged
// world.
WorldState& stage_summoner_loadout(EngineState& engine, glm::vec2 spot, std::string_view book);

// Everything shot 1 to 20 writes before its capture; other numbers stage nothing.
void stage_summoner_shot(EngineState& engine, uint32_t shot);

// The shots after the start, through `write`, each into its folder under `out_dir`: the lighting
// flag is cleared only when every shot succeeded; the first failure ends the series.
Status run_summoner_shots(EngineState& engine, const std::filesystem::path& out_dir, const ShotWriter& write);

// capture_summoner is declared with the other tool scripts.

}  // namespace zo
