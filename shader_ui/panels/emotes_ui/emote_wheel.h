// The emote wheel: the one drawing routine of the eight-slot ring (the UI shader's wheel quad, slot
// labels, centre texts) and the radial overlay shown while the wheel key is held.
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

enum class EmoteWheelMode : uint8_t { Overlay = 0, Configurator = 1 };

inline constexpr std::string_view kEmoteWheelHint = "HOLD [{}] · FLICK & RELEASE · RMB/ESC CANCEL · [{}] EDIT WHEEL";
inline constexpr float kEmoteWheelPointerHidden = -10.0f;
inline constexpr float kEmoteWheelPointerMin = 24.3f;

struct EmoteWheelDraw {
    float cx = 0.0f;
    float cy = 0.0f;
    float outer_r = 0.0f;
    float inner_r = 0.0f;
    std::array<uint8_t, 8> slots{};
    uint64_t owned_dances = 0;
    bool has_hover = false;
    uint8_t hovered = 0;
    bool has_selection = false;
    uint8_t selected = 0;
    float pointer = kEmoteWheelPointerHidden;  // radians clockwise from straight up; -5 or less hides it
    float alpha = 1.0f;
    EmoteWheelMode mode = EmoteWheelMode::Overlay;
};

// Pushes the wheel quad (mode 22), the slot labels and the centre texts; registers no region.
void ui_draw_emote_wheel(UiState& ui, std::vector<UiQuad>& quads, const EmoteWheelDraw& wheel);

// The opening animation at e seconds after opening: alpha and radius scale.
struct EmoteWheelOpening {
    float alpha = 1.0f;
    float scale = 1.0f;
};
EmoteWheelOpening emote_wheel_opening(float elapsed);

// The pointer angle of an offset from the centre in [0, 2 pi), clockwise from straight up.
float emote_wheel_angle(float dx, float dy);

// The overlay, once a frame while the wheel is open: the wheel around its stored centre, the hint
// strip, a full-screen blocker and one full-screen region (263 with the hovered slot's emote when
// it can play, else 269).
void ui_panel_emote_wheel(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                          std::vector<UiRect>& blockers, float screen_w, float screen_h, WorldState& world,
                          glm::vec2 cursor);

}  // namespace zo
