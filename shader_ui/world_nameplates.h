// The world overlay of one frame: plates over monsters, NPCs, the hero and other players (names,
// bars, guild lines, titles, badges, frames), then the chat bubbles, ground-loot labels and
// floating combat texts. World points are projected to the screen through the camera.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "shader_ui/ui_draw_list.h"
#include "world_sim/camera.h"
#include "world_sim/wire_text_caps.h"

namespace zo {

struct UiState;
struct WorldState;
struct WorldEntity;
struct RemotePlayer;
struct OxMap;

// Owners farther than 15.5 units (ground plane) from the hero get no plate, bubble or label.
inline constexpr float kOverlayRadiusSq = 240.25f;
inline constexpr float kPlayerHeadHeight = 1.98f;
inline constexpr float kGameMasterLift = 0.68f;
// The records carry no scene-placed head anchor for the hero, monsters and NPCs; their plates and
// bubbles stand this high over the position, as for an owner the scene has not placed.
inline constexpr float kOwnerHeadLift = 1.6f;
inline constexpr size_t kWorldOverlayQuadCapacity = 512;
// Texts from the server (names, guild names, titles, roles) are drawn cut to this many bytes.
inline constexpr size_t kPlateTextCap = kWireNameCap;

inline constexpr std::string_view kHeroFallbackName = "DodiduzerHero";
inline constexpr std::string_view kWantedSuffix = " [WANTED]";
inline constexpr std::string_view kRoleMember = "Member";
inline constexpr std::string_view kRoleGuildMaster = "Guild Master";
inline constexpr std::string_view kRoleWarEnemy = "WAR ENEMY";
inline constexpr std::string_view kBadgeVipKey = "ui:badge_vip";
inline constexpr std::string_view kBadgeOffKey = "ui:badge_off";
inline constexpr std::string_view kBadgeHunterKey = "ui:badge_hunter";
inline constexpr std::string_view kBadgeAssassinKey = "ui:badge_assassin";
inline constexpr std::string_view kGuildCustomLogoKey = "ui:guild_custom_logo";

// What the pass calls outside the UI; tests put fakes in.
struct OverlayServices {
    std::function<ScreenProjection(const CameraState&, glm::vec3 point, glm::vec2 screen)> project;
    std::function<bool(const WorldState&, const RemotePlayer&)> can_attack_player;
    std::function<float(const OxMap&, float x, float z)> height_at;
    std::function<std::optional<std::string>(UiState&, std::string_view guild_name, std::string_view logo_text)>
        guild_logo_region;
};
const OverlayServices& default_overlay_services();

// The premium shop's preview of the hero's plate overrides these; the world pass passes none.
struct NameplatePreview {
    std::optional<uint8_t> nick_effect;
    std::optional<uint8_t> frame_style;
    std::optional<bool> off;
};

// Every world overlay of the frame into `quads`; empties and refills the loot-label click list.
void ui_draw_world_nameplates(UiState& ui, std::vector<UiQuad>& quads, const WorldState& world, float viewport_w,
                              float viewport_h, const OverlayServices& services = default_overlay_services());

// The hero's own plate with its name baseline at (x, baseline_y).
void ui_draw_player_nameplate_badges(UiState& ui, std::vector<UiQuad>& quads, float x, float baseline_y,
                                     const WorldState& world, const NameplatePreview& preview = {},
                                     const OverlayServices& services = default_overlay_services());
// One centred name line: an optional leading icon (empty key: none), the name and the VIP and OFF
// badges.
void ui_draw_player_name_line(UiState& ui, std::vector<UiQuad>& quads, float x, float baseline_y,
                              std::string_view name, float size, glm::vec4 color, uint8_t nick_effect,
                              std::string_view icon_key, float icon_height, bool vip, bool off);
void ui_draw_badge_row(UiState& ui, std::vector<UiQuad>& quads, float x, float y,
                       std::span<const std::array<uint8_t, 2>> badges, uint8_t single_id, uint8_t single_tier);
void ui_draw_guild_emblem_icon(UiState& ui, std::vector<UiQuad>& quads, UiRect rect, std::string_view guild_name,
                               std::string_view logo_text, std::span<const uint8_t> cells, bool allow_custom,
                               const OverlayServices& services = default_overlay_services());
void ui_draw_nameplate_frame(UiState& ui, std::vector<UiQuad>& quads, uint8_t style, float x, float centre_y,
                             float text_width, float scale);

// Pieces of the rules, exposed for the panels and for tests.
// Where a remote player's plate and bubble stand: the mount seat when it rides, else its head.
glm::vec3 ui_remote_player_anchor(const RemotePlayer& player);
std::string ui_format_plate_hp(int64_t n);  // 1.2M, 12,005, 999
std::string_view ui_monster_shown_name(std::string_view name);
bool ui_monster_is_boss(const WorldEntity& entity, std::string_view shown_name);
// The name colour a killer level imposes: none for 0 and 3.
std::optional<glm::vec4> ui_killer_level_color(uint8_t level);
std::string_view ui_badge_key(uint8_t id);  // empty outside 1..9
// Width the VIP and OFF badges add after the name, gaps included.
float ui_name_line_badges_width(bool vip, bool off);

}  // namespace zo
