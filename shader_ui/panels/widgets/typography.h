// The lowest drawing layer panels build on besides the plain text and sprite pushes: stretchable
// frames cut from atlas art, the procedural panel frame, cover-cropped art, fitted sprites, the
// padlock, and the text operations that make a string fit a box (line breaking, ellipsis,
// shrink-to-fit, the text-input line with its caret and the letter-spaced title).
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <glm/vec4.hpp>

#include "shader_ui/ui_draw_list.h"

namespace zo {

struct UiState;

inline constexpr std::string_view kRecessedFieldKey = "ui:panel_recessed_field";
inline constexpr std::string_view kStatPlaqueKey = "ui:panel_stat_plaque";
inline constexpr std::string_view kEllipsis = "...";
inline constexpr std::string_view kCaret = "|";
inline constexpr float kFitMinSize = 6.8f;

// A text that is either the caller's (borrowed) or made here (owned).
struct UiFitText {
    std::string_view borrowed;
    std::optional<std::string> owned;
    std::string_view view() const { return owned ? std::string_view(*owned) : borrowed; }
};

void ui_draw_nine_slice(UiState& ui, std::vector<UiQuad>& quads, std::string_view key, UiRect rect, float corner,
                        glm::vec4 color);
void ui_draw_h_three_slice(UiState& ui, std::vector<UiQuad>& quads, std::string_view key, UiRect rect, float cap,
                           glm::vec4 color);
void ui_draw_panel_frame(UiState& ui, std::vector<UiQuad>& quads, UiRect rect, bool accent, bool highlight);
void ui_draw_art_cover(UiState& ui, std::vector<UiQuad>& quads, std::string_view key, UiRect rect, float focal_x,
                       float focal_y, float zoom, glm::vec4 color, float split_u, float slant);
void ui_draw_sprite_fit(UiState& ui, std::vector<UiQuad>& quads, std::string_view key, UiRect rect, float scale,
                        glm::vec4 color);
void ui_draw_lock_icon(UiState& ui, std::vector<UiQuad>& quads, float x, float y, glm::vec4 color);

// (first line, rest): the rest is none when the text fits or no cut is possible.
std::pair<std::string_view, std::optional<std::string_view>> ui_break_line(UiState& ui, uint8_t style, float size,
                                                                           float width, std::string_view text);
UiFitText ui_ellipsize(UiState& ui, uint8_t style, float size, float width, std::string_view text);

// The baseline that centres text of the style and size vertically on centre_y.
float ui_text_baseline_for_centre(UiState& ui, uint8_t style, float size, float centre_y);

// The text fit family: anchor x, centre y, width.
void ui_draw_text_right_mid(UiState& ui, std::vector<UiQuad>& quads, std::string_view text, float x, float centre_y,
                            float width, uint8_t style, float size, glm::vec4 color);
void ui_draw_text_center_mid(UiState& ui, std::vector<UiQuad>& quads, std::string_view text, float x, float centre_y,
                             float width, uint8_t style, float size, glm::vec4 color);
void ui_draw_text_ellipsis(UiState& ui, std::vector<UiQuad>& quads, std::string_view text, float x, float centre_y,
                           float width, uint8_t style, float size, glm::vec4 color);
void ui_draw_text_fit(UiState& ui, std::vector<UiQuad>& quads, std::string_view text, float x, float centre_y,
                      float width, uint8_t style, float size, glm::vec4 color, bool no_halo);
void ui_draw_text_fit_shadowed(UiState& ui, std::vector<UiQuad>& quads, std::string_view text, float x,
                               float centre_y, float width, uint8_t style, float size, glm::vec4 color);
void ui_draw_text_fit_right(UiState& ui, std::vector<UiQuad>& quads, std::string_view text, float x, float centre_y,
                            float width, uint8_t style, float size, glm::vec4 color);
void ui_draw_text_fit_right_plain(UiState& ui, std::vector<UiQuad>& quads, std::string_view text, float x,
                                  float centre_y, float width, uint8_t style, float size, glm::vec4 color);
void ui_draw_text_fit_centered(UiState& ui, std::vector<UiQuad>& quads, std::string_view text, float x,
                               float centre_y, float width, uint8_t style, float size, glm::vec4 color, bool no_halo);
// The size the shrink rule settles on for the text in the width.
float ui_fit_text_size(UiState& ui, std::string_view text, float width, uint8_t style, float size);

// What a text-input line shows: the content with its caret, cut from the front when focused,
// ellipsized (or the placeholder) when not. The bool says whether it is the placeholder.
std::pair<UiFitText, bool> ui_label_ellipsized_text(UiState& ui, std::string_view text, std::string_view placeholder,
                                                    bool focused, float width, uint8_t style, float size);
void ui_draw_label_ellipsized(UiState& ui, std::vector<UiQuad>& quads, std::string_view text,
                              std::string_view placeholder, bool focused, float x, float centre_y, float width,
                              uint8_t style, float size, glm::vec4 color, glm::vec4 placeholder_color);
void ui_draw_title_spaced_fit(UiState& ui, std::vector<UiQuad>& quads, std::string_view text, float centre_x,
                              float centre_y, float width, uint8_t style, float size, float spacing, glm::vec4 color,
                              bool halo);

// Formats into a caller's stack buffer, cut at its size: a label drawn every frame allocates
// nothing. Valid while the buffer lives.
template <size_t N, typename... Args>
std::string_view format_on_stack(std::array<char, N>& buf, fmt::format_string<Args...> format, Args&&... args) {
    const auto r = fmt::format_to_n(buf.data(), buf.size(), format, std::forward<Args>(args)...);
    return {buf.data(), std::min(r.size, buf.size())};
}

}  // namespace zo
