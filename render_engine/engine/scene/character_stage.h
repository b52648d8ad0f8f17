// The character screens' stage: the selected roster character (or the creation preview) at the
// map's centre, drifting motes, the per-slot cape states and three fixed lights.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "ox_formats/character_catalog.h"
#include "net_protocol/wire/player_record.h"
#include "ox_formats/pose.h"
#include "render_engine/engine/scene/scene_build.h"

namespace zo {

struct EngineState;
struct LoadedAssets;

inline constexpr glm::vec3 kStagePoint{128.0f, 2.0f, 128.0f};
inline constexpr uint32_t kStageRosterSlots = 5;
inline constexpr uint64_t kStageRosterActorKey = 0x28000010;
inline constexpr uint64_t kStageCreationActorKey = 0x28000099;
inline constexpr size_t kStageMoteCount = 20;
inline constexpr size_t kStageAdditiveCap = 8191;  // motes stop one short of the list's 8,192

// The meshes the roster needs that are not loaded yet, without duplicates, in normal form. The
// strings are kept between frames so that a steady frame (nothing missing) allocates nothing.
struct StageMeshList {
    std::vector<std::string> paths;  // the first `count` are this frame's
    size_t count = 0;
    std::string scratch;  // the path being normalised
};

// The stage's kept buffers: the list above and the shown character's pose, which must outlive the
// character draw (that draw evaluates wing poses into the engine's shared pose buffers).
struct StageScratch {
    StageMeshList missing;
    OxPoseBuffers pose;
    PlayerRecord preview;  // the creation screen's bare character of the chosen class
};

// Append the five base meshes of a class's tier (1, 2, otherwise 3) that the registry lacks.
void collect_class_base_meshes(StageMeshList& list, const LoadedAssets& assets, std::span<const OxClassDef> classes,
                               std::string_view code, uint32_t tier);
// Append an armour set's part meshes (only part `part`, 0 helm .. 4 boots, when `one_part`) that
// the registry lacks.
void collect_armor_set_meshes(StageMeshList& list, std::span<const OxArmorSetDef> sets, const LoadedAssets& assets,
                              std::string_view set_code, bool one_part, uint32_t part);
// This frame's list for the chosen creation class and every roster record.
void collect_stage_meshes(StageMeshList& list, const LoadedAssets& assets, std::string_view creation_class,
                          const std::vector<PlayerRecord>& roster);

// The creation greeting on a pose of at least 43 bones (fewer: unchanged): a bow of bones 18-42
// about +X around bone 18, then a head turn of bones 19, 20, 22 and 23 around bone 19. `h` is the
// time since the chosen class changed, `t` the world clock.
void stage_apply_greeting(std::span<glm::mat4> pose, float h, float t);

// Loop length of a dance clip in seconds (4.0 for an unlisted "dance..." clip); none for others.
std::optional<float> dance_loop_length(std::string_view clip);

// The shop's hero preview: the class idle, or the dance the shop plays or shows on its emotes tab.
std::string_view hero_preview_clip(const EngineState& engine);
// The preview's pose time: a dance's wall-clock phase (`unix_seconds` since 1970, earlier reading
// as 0) so every client shows the same frame, else the world clock.
float hero_preview_time(std::string_view clip, double unix_seconds, float world_clock);

// The greeting's weight h seconds after the chosen class changed: rises over 0.34 s, then fades.
float stage_greeting_weight(float h);

// The roster record the stage shows: the one in the selected slot, else the first, else none.
const PlayerRecord* stage_shown_character(const std::vector<PlayerRecord>& roster, uint8_t selected_slot);

// The whole character-screen scene; returns the three stage lights.
SceneFrameLights build_character_stage(EngineState& engine);

}  // namespace zo
