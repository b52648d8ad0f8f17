// The interactive widgets windows are built from: buttons in four looks, toggle buttons and rows,
// three tab bars, section cards and headers, the progress bar, the chrome of modal panels and the
// close button and footer of the docked windows. Each draws and registers its click region.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "shader_ui/panels/widgets/controls.h"
#include "shader_ui/ui_draw_list.h"

namespace zo {

struct UiState;

inline constexpr glm::vec4 kUiGold{0.945f, 0.825f, 0.565f, 1.0f};
inline constexpr glm::vec4 kUiBronze{0.863f, 0.694f, 0.361f, 1.0f};
inline constexpr glm::vec4 kUiLight{0.955f, 0.93f, 0.89f, 1.0f};
inline constexpr glm::vec4 kUiIvory{0.985f, 0.935f, 0.815f, 1.0f};
inline constexpr glm::vec4 kUiDarkFill{0.205f, 0.18f, 0.146f, 1.0f};
inline constexpr glm::vec4 kUiDarkFillHover{0.245f, 0.215f, 0.172f, 1.0f};
inline constexpr glm::vec4 kUiBar{0.095f, 0.091f, 0.087f, 1.0f};
inline constexpr glm::vec4 kUiHairline{0.235f, 0.22f, 0.204f, 1.0f};
inline constexpr glm::vec4 kUiTabActive{0.184f, 0.165f, 0.136f, 1.0f};
inline constexpr glm::vec4 kUiTabHover{0.145f, 0.138f, 0.13f, 0.78f};

// Docked windows are 320 x 800.
inline constexpr float kDockedWindowWidth = 320.0f;
inline constexpr float kDockedWindowHeight = 800.0f;
inline constexpr std::string_view kFooterDefaultLabel = "MENU";

struct UiLockableTab {
    UiAction action;
    std::string_view label;
    bool locked = false;
};

struct UiFooterButton {
    UiAction action;
    std::string_view icon_key;
    bool primary = false;
    bool disabled = false;
};

struct UiFooterSpec {
    UiAction action;
    std::string_view icon_key;
    bool primary = false;
};

struct UiNote {
    std::string_view text;
    glm::vec4 color{1.0f};
};

// style 0 framed, 1 and 2 standard when flag is set (else accent), 3 accent selected by flag.
void ui_button_styled(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, UiRect rect,
                      std::string_view label, uint8_t style, bool flag, float size, const UiAction& action,
                      glm::vec2 cursor);
void ui_button(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, UiRect rect,
               std::string_view label, float size, const UiAction& action, glm::vec2 cursor);
void ui_button_accent(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, UiRect rect,
                      std::string_view label, bool selected, float size, const UiAction& action, glm::vec2 cursor);
// The label colour is written back: gold when selected, light under the cursor.
void ui_toggle_button(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, UiRect rect,
                      std::string_view label, glm::vec4& label_color, bool selected, float size, const UiAction& action,
                      glm::vec2 cursor);
void ui_toggle_row(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x, float y,
                   float w, float h, std::string_view label, bool on, const UiAction& action, glm::vec2 cursor);
void ui_tab_bar(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x, float y,
                std::span<const UiTab> tabs, size_t active_index, glm::vec2 cursor);
void ui_tab_bar_sized(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x, float y,
                      float w, float h, std::span<const UiTab> tabs, size_t active_index, glm::vec2 cursor);
void ui_tab_bar_lockable(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x, float y,
                         std::span<const UiLockableTab> tabs, size_t active_index, glm::vec2 cursor);
void ui_section_card(UiState& ui, std::vector<UiQuad>& quads, UiRect rect, std::string_view title,
                     std::optional<UiNote> note);
void ui_section_header(UiState& ui, std::vector<UiQuad>& quads, UiRect rect, std::string_view title,
                       std::optional<UiNote> note);
void ui_progress_bar(UiState& ui, std::vector<UiQuad>& quads, UiRect rect, float fraction, glm::vec3 fill,
                     std::string_view label);
void ui_draw_window_chrome(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                           std::vector<UiRect>& blockers, UiRect rect, std::string_view title,
                           const UiAction& close_action, glm::vec2 cursor);
std::string_view ui_footer_label(std::string_view icon_key);
void ui_window_footer(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x, float y,
                      std::span<const UiFooterButton> buttons, const UiAction& close_action, glm::vec2 cursor);
void ui_window_footer_from_specs(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x,
                                 float y, std::span<const UiFooterSpec> specs, const UiAction& close_action,
                                 glm::vec2 cursor);

}  // namespace zo
