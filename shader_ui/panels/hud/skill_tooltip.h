// The skill tooltip: the card of one skill under the pointer (quickbar, active slot, picker, helper
// rows) with its damage or effect from the hero's stats and buffs, costs, cooldown, range and area,
// an unmet requirement and the wrapped description; also the basic-attack and empty-slot cards.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

namespace zo {

struct UiState;
struct WorldState;
struct HudStats;
struct OxSkillDef;

// False for the eight support kinds (exact, case-sensitive), true for every other text.
bool skill_kind_is_offensive(std::string_view kind);

struct SkillCardRow {
    std::string label;  // may be empty
    std::string value;
    glm::vec4 color{1.0f};
    bool emphasis = false;
};

// What the card shows, before layout.
struct SkillCard {
    std::string title;
    std::string subtitle;
    std::vector<SkillCardRow> rows;
    std::string description;  // trimmed, not yet wrapped
};

// Flat bonus and multiplier of the active buffs, applied to every damage figure.
struct SkillDamageBuffs {
    int64_t bonus = 0;
    double multiplier = 1.0;
};
SkillDamageBuffs skill_damage_buffs(const HudStats& stats, const std::vector<uint16_t>& active_buff_ids);

// The card for the slot: skill 0 labelled "RMB" is the basic attack, skill 0 otherwise the empty
// slot; none for an id the hero's skill table lacks.
std::optional<SkillCard> hud_skill_card(const WorldState& world, uint16_t skill_id, std::string_view key_label);

// The card's height for its row and description line counts (84 with neither).
float hud_skill_card_height(size_t rows, size_t lines);

// Draws the card above the anchor into the top layer. Nothing for an unknown skill.
void hud_skill_tooltip(UiState& ui, uint16_t skill_id, std::string_view key_label, float anchor_top, float screen_w,
                       const WorldState& world, float anchor_x);

}  // namespace zo
