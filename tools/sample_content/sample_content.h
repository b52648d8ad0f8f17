// The sample content generator: every pack archive and offline data file the client starts on,
// made here by the project's own writers from a seed. The same seed gives the same bytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "ox_formats/ox_map.h"
#include "platform/result.h"
#include "world_sim/offline_data.h"

namespace zo::sample {

inline constexpr uint64_t kDefaultSeed = 20260514;

// The town of the start map: a walled square of safe cells around the hero's start cell, with one
// gate in its south wall, spanning the town the minimap's data describes (its townsfolk and guards).
inline constexpr int kTownX0 = 112, kTownY0 = 106, kTownX1 = 156, kTownY1 = 150;  // the wall cells
inline constexpr int kGateX0 = 132, kGateX1 = 136;                                 // gap in the wall at y = kTownY1
inline constexpr glm::ivec2 kHeroStartCell{134, 128};
inline constexpr glm::ivec2 kVaultKeeperCell{131, 126};  // a townsman whose name opens the vault
inline constexpr glm::ivec2 kGateCell{134, kTownY1};

inline constexpr std::string_view kMapPath = "maps/Varneth/Varneth.oxmap";
inline constexpr std::string_view kCatalogPath = "characters/catalog.json";
inline constexpr std::string_view kHumanoidRigPath = "characters/HumanoidMaster.oxrig";

struct Inputs {
    std::filesystem::path out_root;        // packs/ and SERVER/data/ go beneath it
    std::filesystem::path loading_images;  // the loading screen's pictures built into the engine
    std::filesystem::path loading_clip;    // the loading screen's clip, made by the build; the
                                           // backdrop clips (kSceneClips) are made beside it
    uint64_t seed = kDefaultSeed;
};

// The backdrop clips the build makes with ffmpeg, each with the pack path it is stored under.
struct SceneClip {
    std::string_view file;  // in the loading clip's folder
    std::string_view path;
};
inline constexpr SceneClip kSceneClips[] = {
    {"CharacterSelectStage.mp4", "ui/loading/CharacterSelectStage.mp4"},
    {"WorldMapContinent.mp4", "ui/loading/WorldMapContinent.mp4"},
    {"ClassVideo_DarkKnight.mp4", "ui/classes/ClassVideo_DarkKnight.mp4"},
    {"ClassVideo_DarkWizard.mp4", "ui/classes/ClassVideo_DarkWizard.mp4"},
    {"ClassVideo_FairyElf.mp4", "ui/classes/ClassVideo_FairyElf.mp4"},
    {"ClassVideo_MagicGladiator.mp4", "ui/classes/ClassVideo_MagicGladiator.mp4"},
    {"ClassVideo_DarkLord.mp4", "ui/classes/ClassVideo_DarkLord.mp4"},
    {"ClassVideo_Summoner.mp4", "ui/classes/ClassVideo_Summoner.mp4"},
    {"ClassVideo_RageFighter.mp4", "ui/classes/ClassVideo_RageFighter.mp4"},
};

struct PackFile {
    std::string path;  // asset path as written (normalised when packed)
    std::vector<uint8_t> data;
    bool stored = false;  // already compressed: kept as it is
};

struct SamplePack {
    std::string file_name;  // NN_<name>.zpak
    std::vector<PackFile> files;
};

// Pieces of the content, each a pure function of the seed.
Result<std::vector<PackFile>> make_ui_files(const Inputs& inputs);  // cursors, crest, sprites, icons, class art
std::vector<PackFile> make_sprite_files(uint64_t seed);               // the interface's named pictures
Result<std::vector<PackFile>> make_skill_icon_files(uint64_t seed);   // every skill, buff and master icon named
std::vector<PackFile> make_class_art_files(uint64_t seed);            // the class-creation pictures
// The login crest: the loading logo, halved until neither side is over kMaxCrestSide (the client
// refuses larger pack images from their header).
inline constexpr uint32_t kMaxCrestSide = 1024;
Result<std::vector<uint8_t>> make_crest_png(std::span<const uint8_t> logo_png);
Result<std::vector<PackFile>> make_character_files(uint64_t seed);  // catalog, humanoid rig, bodies
Result<std::vector<PackFile>> make_item_files(uint64_t seed);       // armour, weapons, wings, books
OxMap make_map(uint64_t seed);
Result<std::vector<PackFile>> make_map_files(uint64_t seed, const OxMap& map);  // the map, its textures, props
Result<std::vector<PackFile>> make_creature_files(uint64_t seed, std::string_view kind);  // "monsters"/"npcs"
std::vector<PackFile> make_vfx_files(uint64_t seed);
// The offline population: who stands where on the start map, from the minimap's own spot data.
Result<OfflineServerData> make_offline_data();

// The whole set: checks the offline population against the map, writes every pack through a
// temporary name, then the six offline files. The error says what could not be made or written.
Status write_sample_content(const Inputs& inputs);

// Shared drawing helpers: straight-alpha pixels, rows top to bottom.
struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;
};
static_assert(sizeof(Rgba) == 4);
std::vector<uint8_t> png_bytes(int w, int h, const std::vector<Rgba>& pixels);
std::vector<uint8_t> jpg_bytes(int w, int h, const std::vector<Rgba>& pixels, int quality);  // alpha dropped
std::vector<uint8_t> flat_png(uint64_t seed, int size, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255);

}  // namespace zo::sample
