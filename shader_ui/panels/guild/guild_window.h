// The guild window (docked window 4): its frame and tab row, the charter / emblem studio tab, the
// roster tab, and the emblem drawers they share (cells, preview tile, a guild's emblem tile).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "shader_ui/ui_draw_list.h"

namespace zo {

struct UiState;
struct WorldState;
struct GuildMember;

// The 16 emblem colours by index.
extern const std::array<glm::vec4, 16> kEmblemPaletteRgba;
// The grid drawn instead of an all-empty one.
extern const std::array<uint8_t, 64> kEmblemFallbackCells;

// A 40 x 40 grid of 5 px cells at (x, y); index 0 draws nothing, an all-empty grid the fallback.
void ui_draw_emblem_cells(UiState& ui, std::vector<UiQuad>& quads, float x, float y, std::span<const uint8_t> cells);
// The 56 x 56 tile with the local crest image, or the cells, inset by 8 px.
void ui_draw_emblem_preview(UiState& ui, std::vector<UiQuad>& quads, float x, float y, std::span<const uint8_t> cells);
// The 56 x 56 tile of a named guild: its uploaded crest, else as the preview.
void ui_draw_guild_emblem(UiState& ui, std::vector<UiQuad>& quads, float x, float y, std::string_view guild_name,
                          std::string_view crest_text, std::span<const uint8_t> cells);

// The hero masters its guild: in a guild, and the role is "guild master" or the master is the hero
// (ASCII case ignored).
bool guild_hero_is_master(const WorldState& world);

void ui_panel_guild_window(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x, float y,
                           WorldState& world, glm::vec2 cursor);
void ui_draw_guild_charter_tab(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x,
                               float y, WorldState& world, glm::vec2 cursor);
void ui_draw_guild_roster_tab(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x,
                              float y, WorldState& world, glm::vec2 cursor);

// What the roster tab shows: the page without a guild (online or signed in), the guild's roster, or
// the sample roster (offline before any sign-in).
enum class GuildRosterMode : uint8_t { NoGuild, Roster, Sample };
GuildRosterMode guild_roster_mode(const WorldState& world);
// The first of the five member cards shown for a scroll offset; a value past the end shows the last five.
size_t guild_roster_first_shown(size_t members, uint64_t scroll);

// Roster texts, into a caller's buffer (nothing allocated per frame).
std::string_view guild_member_duration(std::span<char> buf, uint64_t seconds);
std::string_view guild_member_status(std::span<char> buf, bool online, bool off_helper, uint64_t seconds);
std::string_view guild_member_level(std::span<char> buf, const GuildMember& m);
std::string_view guild_short_role(std::string_view role);

}  // namespace zo
