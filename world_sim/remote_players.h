// The other players in view: the server's latest record of each, held whole, plus what makes the
// character move smoothly, face the right way, play emotes, dances and prop poses, ease its health
// bar, carry its companions and its summoned creature, and flinch when hit.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "net_protocol/wire/player_record.h"
#include "ox_formats/ox_map.h"
#include "ox_formats/skills_catalog.h"
#include "platform/clock.h"
#include "world_sim/companions.h"
#include "world_sim/entities/simulation.h"
#include "world_sim/entities/summons.h"

namespace zo {

// Remote player states (`RemotePlayerState`).
inline constexpr uint8_t kRemotePlayerIdle = 0;
inline constexpr uint8_t kRemotePlayerMoving = 1;
inline constexpr uint8_t kRemotePlayerAttacking = 2;
inline constexpr uint8_t kRemotePlayerCasting = 3;
inline constexpr uint8_t kRemotePlayerEmote = 4;
inline constexpr uint8_t kRemotePlayerSeated = 5;
inline constexpr uint8_t kRemotePlayerPosing = 6;
inline constexpr uint8_t kRemotePlayerAtOrb = 7;
inline constexpr uint8_t kRemotePlayerDead = 8;

// Pose kinds of a record.
inline constexpr uint8_t kPoseNone = 0;
inline constexpr uint8_t kPoseSeat = 1;
inline constexpr uint8_t kPoseSpot = 2;
inline constexpr uint8_t kPoseHealingOrb = 3;
inline constexpr uint8_t kPoseEmote = 4;
inline constexpr uint8_t kPoseDance = 5;

inline constexpr float kRemoteNearRangeSq = 361.0f;  // 19 tiles
inline constexpr float kEmoteSeconds = 1.65f;
inline constexpr size_t kHitReactionLimit = 3;

struct HitReaction {
    glm::vec3 direction{};  // unit length
    float age = 0.0f;
    float strength = 0.0f;  // 0.45 .. 1.35
};

struct RemotePlayer {
    PlayerRecord record;  // the latest, whole; its player id names the player
    std::optional<SummonedCreature> summon;
    std::optional<glm::vec3> companion_anchor;  // scene-written gathering point of the companions
    std::optional<glm::vec3> second_anchor;     // scene-written
    glm::vec4 orientation{0.0f, 0.0f, 0.0f, 1.0f};  // (0, sin(yaw / 2), 0, cos(yaw / 2))
    std::string emote_name;
    std::vector<HitReaction> hit_reactions;  // the newest, at most 3
    std::array<CompanionSlot, 3> companions{};
    // Written by the scene each frame the player is drawn, for the buff auras and name plates; the
    // two anchors are cleared while the player is culled, the bone points keep their last values.
    std::optional<glm::vec3> overhead_anchor;
    std::optional<glm::vec3> head_anchor;
    std::optional<std::array<glm::vec3, 4>> bone_points_a;  // bones 31, 33, 40, 42
    std::optional<std::array<glm::vec3, 6>> bone_points_b;  // bones 28, 31, 33, 37, 40, 42
    glm::vec3 position{};  // x, height, z
    glm::vec3 move_from{};
    glm::vec3 move_to{};
    float move_progress = 1.0f;  // 1 = arrived
    float move_duration = 0.3f;
    float yaw = 0.0f;
    uint32_t applied_token = 0;  // the pose token last applied
    float clip_time = 0.0f;
    float anim_clock = 0.0f;
    float emote_timer = 0.0f;  // seconds left of a one-shot clip
    float hp_shown = 1.0f;
    float level_up_timer = 0.0f;
    uint8_t clip_loops = 0;
    uint8_t state = kRemotePlayerIdle;
    // The player's active buff ids as its actions report them; the character record carries none.
    std::vector<uint16_t> buff_ids;
    // Nameplate details the wire record does not name.
    uint8_t nameplate_frame_style = 0;  // 1..20, 0 none
    bool off_suppress = false;
    bool offline = false;
    int64_t offline_record = 0;
    bool bounty_event = false;
    uint8_t event_role = 0;  // 1 hunter, 2 assassin
    int64_t wanted_count = 0;
    std::string guild_role;
    std::array<uint8_t, 8> gear_shaders{};  // per equipment slot, as the hero's
};

RemotePlayer ws_remote_player_from_wire(PlayerRecord record, const OxMap& map,
                                        const Clock& clock = system_clock_source());
// Folds a newer record of the same player in.
void ws_remote_player_apply_sync(RemotePlayer& player, PlayerRecord record, const OxMap& map,
                                 const Clock& clock = system_clock_source());
// Keeps the player's summoned creature in step with its record.
void ws_remote_player_sync_summon(RemotePlayer& player, const OxSkillsCatalog& skills, const OxMap& map);
// One move entry: the cell the player walks to, its direction and the server's step time.
void ws_remote_player_set_move(RemotePlayer& player, int32_t cell_x, int32_t cell_z, int32_t direction,
                               int32_t step_ms, const OxMap& map);
// Pose kinds 0 (end), 1 to 3 (prop poses at a point), 4 (emote) and 5 (dance); others are ignored.
void ws_remote_player_apply_pose(RemotePlayer& player, uint8_t kind, std::string text, float pose_x, float pose_z,
                                 float facing, uint32_t token, const OxMap& map,
                                 const Clock& clock = system_clock_source());
void ws_remote_player_push_hit(RemotePlayer& player, glm::vec3 direction, float strength);
// One frame; players beyond 19 tiles of the hero get the simplified update.
void ws_remote_player_tick(RemotePlayer& player, float dt, glm::vec3 hero_position, const OxMap& map,
                           EntitySim& entities, const Clock& clock = system_clock_source());

// The clip a listed player plays for a skill of a remote action; none for an unknown skill.
std::optional<std::string> ws_remote_action_clip(const OxSkillsCatalog& skills, std::span<const RemotePlayer> players,
                                                 size_t index, bool on_foot, uint16_t skill_id);
std::string ws_skill_action_clip(const OxSkillDef& skill, int32_t mount, bool riding, const RemotePlayer& player);

// Shared rules of the players' records.
int32_t remote_shown_mount(const PlayerRecord& record);  // 1805 in slot 2, else a ridable slot-1 mount, else 0
float remote_mount_speed(const PlayerRecord& record);
// A cell inside the grid whose attribute has the safe-zone bit; anything outside is not safe.
bool map_cell_is_safe(const OxMap& map, int64_t x, int64_t z);
bool map_point_is_safe(const OxMap& map, glm::vec3 point);
// Whether a player's auras and casts ride at its wings' height: wings worn, no mount shown and out of
// a safe cell (where the wings are put away).
bool remote_wings_lift_shown(const OxMap& map, const RemotePlayer& player);
// The Vivo Dozev in the pet or third companion slot, or a pet named "darkraven".
bool has_dark_raven(const PlayerRecord& record);

}  // namespace zo
