// The game server's own data files, read when no server can be reached: NPC and monster
// definitions, spots and dressing in six strict JSON files under SERVER/data, and the offline
// population built from them (one spawn entry per placed NPC and per monster of every spot, all on
// the start map). The writer beside the reader serves tests, fuzz seeds and tools.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net_protocol/wire/server_record.h"
#include "ox_formats/ox_json_reader.h"
#include "platform/result.h"

namespace zo {

// The six files, relative to the data folder, in the order they are read.
inline constexpr std::string_view kOfflineNpcIndexFile = "npcs/index.json";
inline constexpr std::string_view kOfflineNpcSpotsFile = "npcs/spots.json";
inline constexpr std::string_view kOfflineNpcPathsFile = "npcs/paths.json";
inline constexpr std::string_view kOfflineMonStatsFile = "monsters/stats.json";
inline constexpr std::string_view kOfflineMonSpotsFile = "monsters/spots.json";
inline constexpr std::string_view kOfflineMonPathsFile = "monsters/paths.json";
inline constexpr std::string_view kOfflineDataFiles[6] = {kOfflineNpcIndexFile, kOfflineNpcSpotsFile,
                                                          kOfflineNpcPathsFile, kOfflineMonStatsFile,
                                                          kOfflineMonSpotsFile, kOfflineMonPathsFile};
// A data file larger than this is refused before it is read.
inline constexpr uint64_t kOfflineDataFileCap = 64ull << 20;
inline constexpr int32_t kOfflineFirstEntityId = 1000;

struct OfflineNpcDef {
    int32_t npcId = 0;
    std::string codeName;
    std::string displayName;
    bool isMerchant = false;
    int32_t level = 0;
    int32_t maxLife = 0;
    bool operator==(const OfflineNpcDef&) const = default;
};

struct OfflineNpcSpot {
    int32_t spawnId = 0;
    int32_t npcId = 0;
    int32_t tileX = 0;
    int32_t tileY = 0;
    int32_t direction = 0;  // 0..7
    int32_t moveRange = 0;
    std::string roleComment;
    bool operator==(const OfflineNpcSpot&) const = default;
};

struct OfflineNpcPath {
    int32_t npcId = 0;
    float scale = 1.0f;
    std::optional<std::string> armorSetPath;
    std::optional<std::string> rightHandWeaponPrefab;
    std::optional<std::string> wingPrefab;
    bool operator==(const OfflineNpcPath&) const = default;
};

struct OfflineMonDef {
    int32_t id = 0;
    std::string codeName;
    std::string displayName;
    int32_t level = 0;
    int32_t maxLife = 0;
    int32_t moveSpeedMs = 0;
    bool operator==(const OfflineMonDef&) const = default;
};

struct OfflineMonSpot {
    int32_t spotId = 0;  // also seeds the placement of its monsters
    int32_t monsterId = 0;
    int32_t wanderRange = 0;
    int32_t beginPosX = 0;  // one corner of the spawn rectangle
    int32_t beginPosY = 0;
    int32_t endPosX = 0;  // the opposite corner, in either order
    int32_t endPosY = 0;
    int32_t direction = 0;  // 0..7; negative: each monster of the spot gets its own facing
    int32_t quantity = 0;
    bool operator==(const OfflineMonSpot&) const = default;
};

struct OfflineMonPath {
    int32_t id = 0;
    float scale = 1.0f;
    std::optional<std::string> rightHandWeaponPrefab;
    int32_t rightHandBoneIndex = 0;
    std::optional<std::string> leftHandShieldPrefab;
    int32_t leftHandBoneIndex = 0;
    bool operator==(const OfflineMonPath&) const = default;
};

struct OfflineNpcIndex {
    std::vector<OfflineNpcDef> npcs;
    bool operator==(const OfflineNpcIndex&) const = default;
};
struct OfflineNpcSpots {
    std::vector<OfflineNpcSpot> spots;
    bool operator==(const OfflineNpcSpots&) const = default;
};
struct OfflineNpcPaths {
    std::vector<OfflineNpcPath> paths;
    bool operator==(const OfflineNpcPaths&) const = default;
};
struct OfflineMonStats {
    std::vector<OfflineMonDef> stats;
    bool operator==(const OfflineMonStats&) const = default;
};
struct OfflineMonSpots {
    std::vector<OfflineMonSpot> spots;
    bool operator==(const OfflineMonSpots&) const = default;
};
struct OfflineMonPaths {
    std::vector<OfflineMonPath> paths;
    bool operator==(const OfflineMonPaths&) const = default;
};

// The six files of one data folder, parsed.
struct OfflineServerData {
    OfflineNpcIndex npc_index;
    OfflineNpcSpots npc_spots;
    OfflineNpcPaths npc_paths;
    OfflineMonStats mon_stats;
    OfflineMonSpots mon_spots;
    OfflineMonPaths mon_paths;
    bool operator==(const OfflineServerData&) const = default;
};

// One parse per file: strict UTF-8 and JSON, each record as an object or as the array of its
// values in declaration order; unknown keys are skipped, known keys given twice, wrong types and
// missing required keys reject the file. Errors carry the line and column.
Result<OfflineNpcIndex> parse_offline_npc_index(std::string_view text);
Result<OfflineNpcSpots> parse_offline_npc_spots(std::string_view text);
Result<OfflineNpcPaths> parse_offline_npc_paths(std::string_view text);
Result<OfflineMonStats> parse_offline_mon_stats(std::string_view text);
Result<OfflineMonSpots> parse_offline_mon_spots(std::string_view text);
Result<OfflineMonPaths> parse_offline_mon_paths(std::string_view text);

// ---- Writing (tests, fuzz seeds, the sample-content generator) ----
//
// The client never writes these files; the writer makes folders that the reader above accepts.
// A tool fills an OfflineServerData and calls write_offline_server_data with the folder that
// offline_server_data_folder gives for its output root (for the staged program in <root>/run,
// <root>/SERVER/data is the folder load_offline_server_data finds). build_offline_spawn_list over
// write_offline_texts checks the population before anything is written.

enum class OfflineJsonForm : uint8_t { Object, Array };

// <root>/SERVER/data: where the server keeps its data, and where the search looks.
std::filesystem::path offline_server_data_folder(const std::filesystem::path& root);

std::string write_offline_file(const OfflineNpcIndex& v, OfflineJsonForm form = OfflineJsonForm::Object);
std::string write_offline_file(const OfflineNpcSpots& v, OfflineJsonForm form = OfflineJsonForm::Object);
std::string write_offline_file(const OfflineNpcPaths& v, OfflineJsonForm form = OfflineJsonForm::Object);
std::string write_offline_file(const OfflineMonStats& v, OfflineJsonForm form = OfflineJsonForm::Object);
std::string write_offline_file(const OfflineMonSpots& v, OfflineJsonForm form = OfflineJsonForm::Object);
std::string write_offline_file(const OfflineMonPaths& v, OfflineJsonForm form = OfflineJsonForm::Object);

// The six texts in file order (kOfflineDataFiles).
std::vector<std::string> write_offline_texts(const OfflineServerData& data, OfflineJsonForm form = OfflineJsonForm::Object);
// Writes the six files into `folder` (npcs/ and monsters/ are made when missing), each through a
// temporary name moved over the old file. The error names the file that could not be written.
Status write_offline_server_data(const std::filesystem::path& folder, const OfflineServerData& data,
                                 OfflineJsonForm form = OfflineJsonForm::Object);

bool ox_json_read(OxJsonReader& r, OfflineNpcDef& out);
bool ox_json_read(OxJsonReader& r, OfflineNpcSpot& out);
bool ox_json_read(OxJsonReader& r, OfflineNpcPath& out);
bool ox_json_read(OxJsonReader& r, OfflineMonDef& out);
bool ox_json_read(OxJsonReader& r, OfflineMonSpot& out);
bool ox_json_read(OxJsonReader& r, OfflineMonPath& out);
void ox_json_write(OxJsonWriter& w, const OfflineNpcDef& v);
void ox_json_write(OxJsonWriter& w, const OfflineNpcSpot& v);
void ox_json_write(OxJsonWriter& w, const OfflineNpcPath& v);
void ox_json_write(OxJsonWriter& w, const OfflineMonDef& v);
void ox_json_write(OxJsonWriter& w, const OfflineMonSpot& v);
void ox_json_write(OxJsonWriter& w, const OfflineMonPath& v);

// ---- The offline population ----

// One spawn entry per placed NPC (file order), then per monster of every spot (spot order, copies
// together), ids from 1000, every entry on map 0. Monsters take free tiles chosen by a generator
// seeded per spot and copy. The same six texts (in kOfflineDataFiles order) give the same list;
// a rejected text fails the build with its file name and the reader's message.
Result<std::vector<EntitySpawn>> build_offline_spawn_list(std::string_view npc_index, std::string_view npc_spots,
                                                          std::string_view npc_paths, std::string_view mon_stats,
                                                          std::string_view mon_spots, std::string_view mon_paths);

// Where the search looks: the running program's file and the current folder.
struct OfflineDataSources {
    std::optional<std::filesystem::path> executable;  // none when the OS cannot say
    std::filesystem::path current_dir;                // empty: the process's own current folder
};

// SERVER/data two folders above the program's folder, then above that, then ../SERVER/data from
// the current folder.
std::vector<std::filesystem::path> offline_data_candidates(const OfflineDataSources& sources);
// The population of the first candidate folder whose six files all read and parse; empty when
// none does. A folder that holds npcs/index.json but is rejected is logged once, as a whole.
std::vector<EntitySpawn> load_offline_server_data(const OfflineDataSources& sources);
std::vector<EntitySpawn> load_offline_server_data();

}  // namespace zo
