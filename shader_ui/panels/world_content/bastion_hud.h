// The bastion run's overlay: the status card at the right edge, the command bar above the action
// bar and the plinth popup (a ring of build cards or the tower panel) anchored to a 3D plinth.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "shader_ui/ui_draw_list.h"

namespace zo {

struct UiState;
struct WorldState;

struct BastionTowerKind {
    std::string_view name;
    std::string_view description;
    uint32_t cost = 0;
    glm::vec4 accent{1.0f};
    std::string_view path_a, perk_a, path_b, perk_b;
};
extern const std::array<BastionTowerKind, 5> kBastionTowerKinds;
// Kinds above 5 show the first row's name with the fifth row's rank IV paths.
BastionTowerKind bastion_tower_kind(uint8_t kind);

struct BastionRankStep {
    uint32_t cost = 0;
    float w = 308.0f;
    float h = 138.0f;
};
BastionRankStep bastion_rank_step(uint8_t rank);

// The card title after the chapter prefix: "OUTPOST" when nothing is left. Written into `buf`.
std::string_view bastion_card_title(std::array<char, 96>& buf, std::string_view name, uint8_t chapter);

struct BastionCore {
    int64_t hp = 100;
    int64_t max = 100;
    float ratio = 1.0f;
};
BastionCore bastion_core(int32_t hp, int32_t max_hp);
std::string_view bastion_pace_text(float ratio);
std::string_view bastion_speed_text(uint8_t speed);

float bastion_card_x(const UiState& ui, float screen_w);
// The command bar's top; `tall` while the action bar carries its tall strip.
float bastion_bar_y(float screen_h, bool tall);
// Where the plinth popup hangs: the projected point when visible, clamped; else the centre column.
glm::vec2 bastion_popup_anchor(std::optional<glm::vec2> projected, float screen_w, float screen_h, float card_x,
                               float bar_y);

void ui_panel_bastion_hud(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                          std::vector<UiRect>& blockers, float screen_w, float screen_h, WorldState& world,
                          glm::vec2 cursor);

}  // namespace zo
