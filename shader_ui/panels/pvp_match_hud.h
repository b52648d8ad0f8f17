// The PvP heads-up panels: the guild war scoreboard at the top, the royale or instanced-match panel
// docked on the right, and the centred ready check of a found match.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "shader_ui/ui_draw_list.h"

namespace zo {

struct UiState;
struct WorldState;
struct S6InstanceMatch;
struct S6RoyaleSync;

inline constexpr size_t kRoyaleGearSlots = 5;

enum class PvpDockedPanel : uint8_t { None, Royale, Instance };
// The royale panel on map 95 or with the royale flag 1, else the instance panel while a match runs.
PvpDockedPanel pvp_docked_panel(int32_t map_number, uint8_t royale_mode, bool instance_active);

// The instanced-match block's positional fields under the panel's names.
struct PvpInstanceView {
    uint8_t mode = 0;  // 3 Citadel, 4 Illusion Temple, else Arena
    uint16_t seconds_left = 0;
    std::string_view match_name;
    uint16_t first_score = 0;
    uint16_t second_score = 0;
    uint16_t target_score = 0;
    bool allied = false;
    uint8_t guardsmen = 0;
    uint8_t monsters = 0;
    std::string_view first_team;
    std::string_view second_team;
    std::string_view status;
    std::string_view hint;
};
PvpInstanceView pvp_instance_view(const S6InstanceMatch& m);

struct PvpObjective {
    std::string_view text;
    float fill = 0.0f;
    glm::vec3 colour{0.0f};
};
PvpObjective pvp_instance_objective(std::array<char, 160>& buf, const PvpInstanceView& v);
// The status line (status, else hint) and the hint line (none when empty or already shown).
struct PvpStatusLines {
    std::string_view status;
    std::string_view hint;
};
PvpStatusLines pvp_status_lines(const PvpInstanceView& v);
std::string_view pvp_leave_label(uint8_t mode);

struct PvpRoyalePhase {
    std::string_view left;
    std::string_view right;
    float fill = 0.0f;
    glm::vec3 colour{0.0f};
};
// "R={:.0}" prints a whole number; a radius that is not a number reads 0.
PvpRoyalePhase pvp_royale_phase(std::array<char, 64>& buf, const S6RoyaleSync& r);
std::string_view pvp_royale_stats(std::array<char, 128>& buf, const S6RoyaleSync& r);
std::string_view pvp_royale_vitals(std::array<char, 128>& buf, const S6RoyaleSync& r);
// Slot i shows an item when the gear list has one there with a type id and a name; later entries
// are ignored.
bool pvp_royale_slot_filled(const S6RoyaleSync& r, size_t slot);

// "Combatants Ready: {} / {}" with the needed count shown as at least 1.
std::string_view pvp_ready_line(std::array<char, 64>& buf, uint8_t ready, uint8_t needed);

void ui_draw_pvp_match_hud(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                           std::vector<UiRect>& blockers, float screen_w, float screen_h, const WorldState& world,
                           glm::vec2 cursor);

}  // namespace zo
