// The results and spoils modal that closes every content run or stronghold claim: its visibility and
// tribute-toast road, band, reward tiles, spoils grid and the footer verbs with the sweep-again rules.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "shader_ui/panels/input_and_scroll/ui_actions.h"
#include "shader_ui/ui_draw_list.h"

namespace zo {

struct UiState;
struct WorldState;
struct RunReport;
struct RewardRow;

// The run report's flags and bytes under the names the modal reads them by. The synced record
// keeps them positionally: merge_flag is the success flag (only successful instant sweeps merge),
// report_byte_a the stars, report_u32_a the elapsed seconds (0 = instant sweep), report_flag_1
// the jewel-bank flag (ORed when sweeps merge), report_flag_2 the next-tier flag, report_flag_3
// the retry flag, report_byte_b the action argument and report_byte_c the next tier.
struct LootResultView {
    bool success = false;
    bool jewel_bank = false;
    bool next_tier_flag = false;
    bool retry_flag = false;
    uint8_t stars = 0;
    uint8_t action_argument = 0;
    uint8_t next_tier = 0;
    uint32_t elapsed_seconds = 0;
};
LootResultView loot_result_view(const RunReport& report);

// One spoil: row_text_1 is the mesh path, row_byte the enhancement level, row_flag the jewel-bank
// flag; row_i32 is not read.
struct LootSpoilView {
    std::string_view name;
    std::string_view mesh_path;
    uint32_t count = 1;  // 0 reads as 1
    bool jewel_bank = false;
    uint8_t level = 0;
};
LootSpoilView loot_spoil_view(const RewardRow& row);

// Kind "estate" in any letter case; an expedition return also has "Expedition" (this case) in its title.
bool loot_is_estate(const RunReport& report);
bool loot_is_expedition(const RunReport& report);

enum class LootVisibility : uint8_t { Hidden, Toast, Modal };
LootVisibility loot_visibility(const UiState& ui, const RunReport* report);

// The kind the footer's verbs are sent with, compared ignoring ASCII case; empty for a kind the
// footer does not know (such a result offers only COLLECT & CLOSE).
std::string_view loot_footer_kind(std::string_view kind);
// The next tier byte, less one when the next-tier flag is set, at least 1.
uint8_t loot_retry_tier(bool next_tier_flag, uint8_t next_tier);

// The (a, b) bytes of SWEEP AGAIN when a sweep is allowed for the footer kind.
struct LootSweep {
    uint8_t a = 0;
    uint8_t b = 0;
};
std::optional<LootSweep> loot_sweep_again(const UiState& ui, const WorldState& world, std::string_view footer_kind);

// The modal's texts for a result, written into the record's own buffers (a steady frame allocates
// nothing); `merged` is the stacked sweep count.
struct LootTexts {
    std::string_view chrome_title;
    std::string_view headline;
    std::string_view name_line;
    std::string_view subtitle;
    std::string_view spoils_heading;
    std::array<char, 48> headline_buf{};
    std::array<char, 192> upper_buf{};
    std::array<char, 224> name_buf{};
    std::array<char, 288> subtitle_buf{};
};
void loot_texts(LootTexts& out, const RunReport& report, uint16_t merged);

// A spoil cell's name ("{}{}" with " +level" when non-zero) and count ("x{}").
struct LootSpoilTexts {
    std::string_view name;
    std::string_view count;
    std::array<char, 160> name_buf{};
    std::array<char, 24> count_buf{};
};
void loot_spoil_texts(LootSpoilTexts& out, const LootSpoilView& spoil);

enum class LootButtonStyle : uint8_t { Plain, Accent, AccentSelected };
struct LootButton {
    UiRect rect;
    std::string_view label;
    LootButtonStyle style = LootButtonStyle::Plain;
    float label_size = 10.6f;
    UiAction action;
};
struct LootFooter {
    std::array<LootButton, 4> buttons{};
    size_t count = 0;
    std::array<char, 24> next_label{};  // backs the NEXT TIER label
};
// The footer row of the panel (py, ph its top and height) over the content area (cx, cw).
void loot_footer_layout(LootFooter& out, const UiState& ui, const WorldState& world, const RunReport& report,
                        float cx, float cw, float py, float ph);

// The panel: 584 x 474 (the rift layout: sized for its combat report) centred, at least 12 px from the
// top-left corner.
UiRect loot_panel_rect(float screen_w, float screen_h, const RunReport& report);

void ui_panel_loot_results(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                           std::vector<UiRect>& blockers, float screen_w, float screen_h, WorldState& world,
                           glm::vec2 cursor);

}  // namespace zo
