// The trials page of the world content modal: the three trial cards, the daily key strip, the ten
// tiers of the selected trial and its details with spoils, first-clear bonus, SWEEP and ENTER.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "shader_ui/ui_draw_list.h"

namespace zo {

struct UiState;
struct WorldState;
struct GameActionUiState;

struct TrialInfo {
    std::string_view art;
    std::string_view title;
    std::string_view best_for;
    std::string_view description;
    std::string_view key_noun;       // "Invitations"
    std::string_view key_noun_upper;  // "INVITATIONS"
    std::string_view key_single;      // the noun without its trailing s
    uint32_t key_item = 0;
    std::string_view heading_prefix;  // "VADIR ERARIV"
};
extern const std::array<TrialInfo, 3> kTrials;

struct TrialTier {
    std::string_view numeral;
    uint32_t level = 0;
    uint64_t exp = 0;
    uint64_t zen = 0;
    uint64_t qesh = 0;
    uint64_t sweep_cost = 0;
};
extern const std::array<TrialTier, 10> kTrialTiers;

// The selection as read: the trial clamped to 2, the tier 0 as 1 and above 10 as 10.
uint8_t trials_trial(uint8_t stored);
uint8_t trials_tier(uint8_t stored);

// Everything the page derives from the counters and the selection, once per frame.
struct TrialsDerived {
    uint8_t trial = 0;
    uint8_t tier = 1;
    bool vip = false;
    bool gm = false;
    uint32_t free_limit = 3;
    uint32_t free_used = 0;
    uint32_t free_left = 0;
    uint32_t ticket_limit = 2;
    uint32_t tickets_used = 0;
    std::array<uint32_t, 3> bag{}, vault{};
    uint64_t keys = 0;  // the selected trial's bag + vault
    bool exhausted = false;
    bool no_entry = false;
    bool blocked = false;
    uint8_t stars = 0;
    bool first_clear_open = false;
    bool daily_sweep_used = false;
    uint32_t reset_seconds = 0;
    int64_t hero_level = 0;
};
TrialsDerived trials_derive(const WorldState& world, const GameActionUiState& a);

struct TrialSpoils {
    uint64_t exp = 0;
    uint64_t zen = 0;
    uint64_t qesh = 0;
};
// Whole numbers, each multiplier rounded half up.
TrialSpoils trials_spoils(uint8_t trial, uint8_t tier, bool vip);
// A spoils tile's value: a plus sign and thousands separators ("+69,750").
std::string_view trials_spoil_text(std::array<char, 32>& buf, uint64_t value);

std::string_view trials_first_clear_text(std::array<char, 192>& buf, uint8_t trial, uint8_t tier, bool open);
std::string_view trials_sweep_label(std::array<char, 64>& buf, const TrialsDerived& d);
bool trials_sweep_enabled(const TrialsDerived& d);
std::string_view trials_status_text(std::array<char, 192>& buf, const TrialsDerived& d);
std::string_view trials_enter_label(std::array<char, 64>& buf, const TrialsDerived& d);
std::string_view trials_strip_text(std::array<char, 192>& buf, const TrialsDerived& d);

void ui_draw_trials_page(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x, float y,
                         float w, float h, const WorldState& world, glm::vec2 cursor);

}  // namespace zo
