// The world showcase series: six staged scenes of the rendered world with a fully equipped hero (a
// bridge at noon, the town fountain, a dusk bridge, a caped dark lord, an elf's multi-shot and a
// knight's twisting slash among wounded monsters), after the files older series left are removed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

#include <glm/vec3.hpp>

namespace zo {

struct EngineState;
struct WorldState;
struct OxPlacedObject;

inline constexpr size_t kStaleShowcaseFileCount = 7;
inline constexpr std::string_view kStaleShowcaseFiles[kStaleShowcaseFileCount] = {
    "01_EastBridge_River_And_ShaderHUD.png",        "02_TownFountain_CharModal_HTML_Shaders.png",
    "03_MeadowGrass_CleanRaceTrack_CombatHP.png",   "04_GoldenDusk_Torches_BlackDragon_PK.png",
    "01_EastBridge_River_WingOfStorm_HUD.png",      "02_TownFountain_ArmoryStudio_Flock.png",
    "03_MerchantShop_Zodiz_Blacksmith.png"};

inline constexpr uint32_t kShowcaseShotCount = 6;
inline constexpr std::string_view kShowcaseFiles[kShowcaseShotCount] = {
    "01_EastBridge_MillionDollarWater_StudioPanel.png",       "02_TownFountain_SafeZone_BackHolster_StudioPanel.png",
    "03_GoldenDusk_PlanckianFire_WetBridge_Reflections.png", "04_DarkLord_CapeOfEmperor_Physics.png",
    "05_HighElf_SylphidRay_MultiShot.png",                   "06_GoldenDusk_Meadow_TwistingSlash_PK.png"};
inline constexpr float kShowcaseFrameRates[kShowcaseShotCount] = {312.0f, 318.0f, 306.0f, 315.0f, 298.0f, 294.0f};

inline constexpr std::string_view kTownFountainName = "TownCenterFountain";
// Where the hero of shot 2 stands and the camera looks without a fountain on the map.
inline constexpr float kNoFountainHeroX = 138.75f;
inline constexpr float kNoFountainHeroY = 126.35f;
inline constexpr glm::vec3 kNoFountainLookAt{140.45f, 2.55f, 127.15f};
// Shot 6's swing: at most this many monsters within this reach of the hero, each hit for this share.
inline constexpr uint32_t kSlashMonsterLimit = 3;
inline constexpr float kSlashReach = 7.5f;
inline constexpr int32_t kSlashPercent = 46;

// Removes each of the seven names from the folder when it is a file (a folder or a missing name is
// left alone, silently). Only these names are joined to the folder: nothing is listed or matched.
void remove_stale_showcase_files(const std::filesystem::path& out_dir);

// The first placed object whose code is exactly "TownCenterFountain" (x, height, y).
std::optional<glm::vec3> find_town_fountain(std::span<const OxPlacedObject> objects);

// Damages, in entity-list order, at most three live monsters within 7.5 (over x, height and y) of
// `centre` by 46 percent of their life, as a capture wound does; returns their count.
uint32_t damage_monsters_around(WorldState& world, glm::vec3 centre);

// The warm-up before the first shot: online, ticks until monsters arrive (at most 25 ticks, 20 ms
// apart); offline, one 0.05 s tick. The camera is never followed.
void warm_up_showcase_world(EngineState& engine);

// Everything shot 1 to 6 writes before its capture. The map object list is read for shot 2; shot 6
// builds the scene once through the frame's scene build, so that the drip starts on the gear.
void stage_showcase_shot(EngineState& engine, uint32_t shot);

// capture_showcase is declared with the other tool scripts.

}  // namespace zo
