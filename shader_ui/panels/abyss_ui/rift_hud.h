// The heads-up display of a rift run: the run card with its bars, weapon line and RETREAT button,
// and the build panel with the card grids and the live combat breakdown.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "net_protocol/wire/content_records.h"
#include "shader_ui/panels/abyss_ui/rift_card_view.h"
#include "shader_ui/ui_draw_list.h"

namespace zo {

struct UiState;
struct WorldState;

// "MM:SS" (minutes not capped) and its colour: light from 46 s up, else amber.
std::string_view rift_timer_text(std::array<char, 32>& buf, uint32_t seconds);
glm::vec4 rift_timer_colour(uint32_t seconds);

struct RiftWave {
    uint32_t shown = 1;   // wave, 1 for 0
    uint32_t total = 20;  // max(wave_count, 20)
    float fill = 0.0f;    // min(1, wave / total)
};
RiftWave rift_wave(uint8_t wave, uint8_t wave_count);

// The weapon line and its colour.
std::string_view rift_weapon_line(std::array<char, 128>& buf, const RiftRun& run, glm::vec4& colour);

// 3 rows when the screen is under 820 px high or more than 14 cards show, else 5.
size_t rift_breakdown_rows_kept(float screen_h, size_t shown_cards);

struct RiftBuildRow {
    const RiftCardView* card = nullptr;  // none for the hero row
    std::string_view name;
    std::string_view icon_key;
    uint64_t damage = 0;
    uint64_t mitigation = 0;
    uint64_t healing = 0;
    uint64_t score = 0;
    bool hero = false;
};
struct RiftBuildRows {
    std::array<RiftBuildRow, 5> rows{};
    size_t count = 0;
};
// The hero row (when its damage is not 0) then one row per card with a score, stable-sorted by
// score and cut to `keep`; built without allocating.
void rift_build_rows(RiftBuildRows& out, uint64_t hero_damage, const std::vector<RiftCardView>& cards, size_t keep);

enum class RiftRowKind : uint8_t { Hero, Heal, Damage, Defence };
RiftRowKind rift_row_kind(const RiftBuildRow& row);

// The build panel's height for N cards split into W and P, Rn rows and the figures flag S.
float rift_build_panel_height(size_t w_count, size_t p_count, size_t rows, bool figures);

void ui_draw_rift_hud(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                      std::vector<UiRect>& blockers, float screen_w, float screen_h, const WorldState& world,
                      glm::vec2 cursor);

}  // namespace zo
