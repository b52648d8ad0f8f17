// The character window's STATS tab: identity, level and resets lines, the unspent points with the
// five base stats and their +N buttons, and nine derived combat values mixing the client's own
// formulas, the server's values and the active buffs.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "shader_ui/panels/character/character_window.h"
#include "shader_ui/ui_draw_list.h"
#include "world_sim/hero/buff_ids.h"  // the buffs the derived values look for

namespace zo {

struct UiState;
struct WorldState;

inline constexpr std::string_view kCharDarkLordOnly = "DARK LORD ONLY";
inline constexpr std::string_view kCharDefaultName = "Adventurer";

// The derived values, in 64 bits: equipment sums and percentages of large maxima leave the 32-bit
// range; the texts clamp them.
struct CharacterDerived {
    bool wizardry = false;
    int64_t attack_lo = 0;
    int64_t attack_hi = 0;
    int64_t attack_bonus = 0;
    int64_t attack_rate = 0;
    int64_t defense = 0;        // before the bonus
    int64_t defense_bonus = 0;  // may be negative
    int64_t evasion = 0;
    int64_t attack_speed = 0;
    int64_t life = 0;
    int64_t life_percent = 0;
    int64_t mana = 0;
    int64_t shield = 0;
    int64_t stamina = 0;
    int64_t skill_damage = 0;
    int64_t crit = 0;  // before the 100 cap
};

// N(v): nearest integer, halves away from zero, saturating into i32, NaN gives 0.
int32_t character_round_stat(float v);
bool character_buff_active(const WorldState& world, uint16_t buff_id);
CharacterDerived character_derive_stats(const WorldState& world);

// The header lines and the value texts of the derived table (rows 0..8).
std::string_view character_name_text(const WorldState& world);
std::string_view character_level_text(CharacterTextBuf& buf, const WorldState& world);
std::string_view character_class_text(CharacterTextBuf& buf, const WorldState& world);
std::string_view character_resets_text(CharacterTextBuf& buf, const WorldState& world);
std::string_view character_row_label(const CharacterDerived& d, size_t row);
CharacterText character_row_value(CharacterTextBuf& buf, const CharacterDerived& d, const WorldState& world,
                                  size_t row);

void ui_draw_character_stats_tab(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x,
                                 float y, WorldState& world, float cursor_x, float cursor_y);

}  // namespace zo
