#include "shader_ui/panels/emotes_ui/emote_wheel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "shader_ui/panels/emotes_ui/emote_catalog.h"
#include "shader_ui/panels/emotes_ui/emote_text.h"
#include "shader_ui/panels/input_and_scroll/mouse_input.h"
#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

using namespace emote_text;

constexpr float kPi = std::numbers::pi_v<float>;
constexpr glm::vec3 kWheelGold{0.945f, 0.825f, 0.565f};
constexpr glm::vec3 kWheelMuted{0.715f, 0.685f, 0.645f};
constexpr glm::vec3 kWheelDim{0.575f, 0.55f, 0.52f};
constexpr glm::vec3 kWheelWhite{0.955f, 0.93f, 0.89f};
constexpr glm::vec3 kWheelBright{1.0f, 0.98f, 0.92f};

// Label constants by mode (configurator, overlay).
struct WheelLabels {
    float name_width_k, name_width_min, name_size, name_dy;
    float number_size, number_dy;
    float empty_size, empty_dy;
};
constexpr WheelLabels kConfiguratorLabels{0.72f, 52.0f, 9.2f, 4.5f, 8.4f, -8.5f, 8.8f, 4.5f};
constexpr WheelLabels kOverlayLabels{0.76f, 66.0f, 10.6f, 1.0f, 9.2f, -13.0f, 9.8f, 2.0f};

void wheel_draw_slot(UiState& ui, std::vector<UiQuad>& quads, const EmoteWheelDraw& w, const WheelLabels& k, uint8_t slot,
               float radius) {
    const float a = w.alpha;
    const float angle = static_cast<float>(slot) * kPi / 4.0f;
    const float lx = w.cx + std::sin(angle) * radius;
    const float ly = w.cy - std::cos(angle) * radius;
    const bool hovered = w.has_hover && w.hovered == slot;
    const bool selected = w.has_selection && w.selected == slot;
    const uint8_t id = w.slots[slot];
    const auto label = emote_label(id);
    const bool available = emote_available(id, w.owned_dances);
    const glm::vec3 colour = emote_colour(id);

    glm::vec4 number_colour;
    if (hovered || selected) number_colour = rgba(kWheelGold, a);
    else if (!label) number_colour = rgba(kWheelDim, 0.7f * a);
    else if (available) number_colour = rgba(colour, 0.85f * a);
    else number_colour = rgba(kWheelDim, 0.75f * a);
    std::array<char, 8> buf;
    centred(ui, quads, format_on_stack(buf, "#{}", slot + 1), lx, ly + k.number_dy, kSemiBold, k.number_size,
            number_colour);

    if (!label) {
        centred(ui, quads, "Empty", lx, ly + k.empty_dy, kRegular, k.empty_size, rgba(kWheelDim, 0.72f * a));
        return;
    }
    glm::vec4 name_colour;
    if (hovered) name_colour = rgba(kWheelBright, a);
    else if (selected) name_colour = rgba(kWheelGold, a);
    else if (available) name_colour = rgba(kWheelWhite, 0.94f * a);
    else name_colour = rgba(kWheelDim, 0.75f * a);
    const float name_width = std::max(k.name_width_k * radius, k.name_width_min);
    ui_draw_text_fit_centered(ui, quads, label->name, lx, ly + k.name_dy, name_width, kSemiBold, k.name_size,
                              name_colour, true);
    if (w.mode != EmoteWheelMode::Overlay) return;
    if (available) {
        centred(ui, quads, label->kind, lx, ly + 14.5f, kSemiBold, 7.8f, rgba(colour, (hovered ? 0.98f : 0.72f) * a));
    } else {
        centred(ui, quads, "LOCKED", lx, ly + 14.5f, kSemiBold, 7.8f, glm::vec4(0.86f, 0.42f, 0.36f, 0.85f * a));
    }
}

void wheel_draw_centre(UiState& ui, std::vector<UiQuad>& quads, const EmoteWheelDraw& w) {
    const float a = w.alpha;
    const float width = std::max(1.68f * w.inner_r, 48.0f);
    std::array<char, 16> buf;
    if (w.mode == EmoteWheelMode::Configurator) {
        const uint8_t shown = w.has_hover ? w.hovered : w.has_selection ? w.selected : 0;
        centred(ui, quads, format_on_stack(buf, "SLOT #{}", shown + 1), w.cx, w.cy - 9.0f, kSemiBold, 9.2f,
                rgba(kWheelGold, 1.0f));
        if (const auto label = emote_label(w.slots[shown])) {
            ui_draw_text_fit_centered(ui, quads, label->name, w.cx, w.cy + 6.5f, width, kSemiBold, 9.4f,
                                      rgba(kWheelWhite, 1.0f), true);
        } else {
            centred(ui, quads, "EMPTY", w.cx, w.cy + 6.5f, kRegular, 9.0f, rgba(kWheelDim, 1.0f));
        }
        return;
    }
    if (!w.has_hover) {
        centred(ui, quads, "EMOTES", w.cx, w.cy - 6.5f, kSemiBold, 10.4f, rgba(kWheelGold, a));
        centred(ui, quads, "CANCEL", w.cx, w.cy + 8.5f, kSemiBold, 8.6f, rgba(kWheelMuted, 0.9f * a));
        return;
    }
    const uint8_t id = w.slots[w.hovered];
    const auto label = emote_label(id);
    if (!label) {
        centred(ui, quads, format_on_stack(buf, "SLOT #{}", w.hovered + 1), w.cx, w.cy - 6.0f, kSemiBold, 9.2f,
                rgba(kWheelMuted, a));
        centred(ui, quads, "EMPTY", w.cx, w.cy + 8.5f, kRegular, 8.6f, rgba(kWheelDim, a));
        return;
    }
    centred(ui, quads, label->kind, w.cx, w.cy - 14.5f, kSemiBold, 8.4f, rgba(emote_colour(id), a));
    ui_draw_text_fit_centered(ui, quads, label->name, w.cx, w.cy + 0.5f, width, kSemiBold, 10.8f,
                              rgba(kWheelBright, a), true);
    if (emote_available(id, w.owned_dances)) {
        centred(ui, quads, "RELEASE", w.cx, w.cy + 15.0f, kSemiBold, 8.0f, rgba(kWheelGold, 0.92f * a));
    } else {
        centred(ui, quads, "LOCKED", w.cx, w.cy + 15.0f, kSemiBold, 8.0f, glm::vec4(0.92f, 0.44f, 0.38f, a));
    }
}

}  // namespace

void ui_draw_emote_wheel(UiState& ui, std::vector<UiQuad>& quads, const EmoteWheelDraw& w) {
    uint8_t filled = 0;
    for (uint8_t k = 0; k < 8; ++k)
        if (emote_available(w.slots[k], w.owned_dances)) filled = static_cast<uint8_t>(filled | 1u << k);
    glm::vec3 tint = kWheelGold;
    if (w.has_hover && emote_label(w.slots[w.hovered])) tint = emote_colour(w.slots[w.hovered]);

    const float half = w.outer_r + 18.0f;
    UiQuad q;
    q.rect = glm::vec4(w.cx - half, w.cy - half, 2.0f * half, 2.0f * half);
    q.uv_rect = glm::vec4(0.0f, 0.0f, 1.0f, 1.0f);
    q.color = rgba(tint, w.alpha);
    q.border_color = rgba(kWheelGold, 1.0f);
    q.geom_params = glm::vec4(w.outer_r, w.inner_r, w.has_selection ? static_cast<float>(w.selected) : -1.0f,
                              static_cast<float>(UiShader::EmoteWheel));
    q.shader_params = glm::vec4(w.has_hover ? static_cast<float>(w.hovered) : -1.0f, w.pointer, w.alpha,
                                static_cast<float>(filled));
    quads.push_back(q);

    const WheelLabels& k = w.mode == EmoteWheelMode::Configurator ? kConfiguratorLabels : kOverlayLabels;
    const float radius = w.inner_r + 0.56f * (w.outer_r - w.inner_r);
    for (uint8_t slot = 0; slot < 8; ++slot) wheel_draw_slot(ui, quads, w, k, slot, radius);
    wheel_draw_centre(ui, quads, w);
}

EmoteWheelOpening emote_wheel_opening(float elapsed) {
    const float e = std::isnan(elapsed) ? 0.0f : std::max(elapsed, 0.0f);
    const float t = std::min(e / 0.115f, 1.0f);
    const float u = 1.0f - t;
    return {std::min(e / 0.085f, 1.0f), 0.78f + 0.22f * (1.0f - u * u * u)};
}

float emote_wheel_angle(float dx, float dy) {
    float angle = std::atan2(dx, -dy);
    if (angle < 0.0f) angle += 2.0f * kPi;
    return angle >= 2.0f * kPi ? 0.0f : angle;
}

void ui_panel_emote_wheel(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                          std::vector<UiRect>& blockers, float screen_w, float screen_h, WorldState& world,
                          glm::vec2 cursor) {
    if (!ui.emote_wheel_open || ui.auth.on_account_screens) return;
    EmoteWheelState& state = ui.emote_wheel;
    const float opened_at = static_cast<float>(state.open_stamp) / 1000.0f;
    const EmoteWheelOpening open = emote_wheel_opening(world.world_clock - opened_at);

    const float dx = cursor.x - state.centre.x;
    const float dy = cursor.y - state.centre.y;
    const float d = std::hypot(dx, dy);
    const bool outside = d >= kEmoteWheelDeadZone;
    state.hover = outside;
    if (outside) state.sector = ui_emote_wheel_sector(dx, dy);

    const auto& slots = ui.settings_block.settings.emote_wheel_slots;
    const uint64_t owned = ui.actions.dance_unlock_mask;
    EmoteWheelDraw w;
    w.cx = state.centre.x;
    w.cy = state.centre.y;
    w.outer_r = 176.0f * open.scale;
    w.inner_r = 54.0f * open.scale;
    w.slots = slots;
    w.owned_dances = owned;
    w.has_hover = outside;
    w.hovered = outside ? state.sector : 0;
    w.pointer = d < kEmoteWheelPointerMin ? kEmoteWheelPointerHidden : emote_wheel_angle(dx, dy);
    w.alpha = open.alpha;
    w.mode = EmoteWheelMode::Overlay;
    ui_draw_emote_wheel(ui, quads, w);

    // The hint strip below the wheel.
    const float a = open.alpha;
    const float bw = std::min(screen_w - 24.0f, 356.0f);
    const float bx = std::clamp(w.cx - bw / 2.0f, 12.0f, std::max(screen_w - bw - 12.0f, 12.0f));
    const float by = std::min(w.cy + 188.0f, screen_h - 30.0f);
    ui_push_solid_quad_params(ui, quads, UiRect{bx, by, bw, 22.0f}, glm::vec4(0.075f, 0.07f, 0.064f, 0.86f * a),
                              glm::vec4(0.863f, 0.694f, 0.361f, 0.55f * a), 1.0f);
    const HotkeysConfig& keys = ui.settings_block.settings.hotkeys;
    std::array<char, 256> hint;
    ui_draw_text_fit_centered(ui, quads, format_on_stack(hint, kEmoteWheelHint, keys.emote_wheel, keys.emotes),
                              bx + bw / 2.0f, by + 11.0f, bw - 16.0f, kSemiBold, 8.8f,
                              glm::vec4(0.855f, 0.73f, 0.525f, 0.94f * a), true);

    const UiRect screen{0.0f, 0.0f, screen_w, screen_h};
    blockers.push_back(screen);
    const uint8_t id = slots[state.sector];
    if (outside && emote_available(id, owned)) {
        regions.push_back(ClickRegion{make_ui_action(UiActionKind::EmotePlay, UiArgU8{id}), 0.0f, 0.0f, screen_w, screen_h});
    } else {
        regions.push_back(ClickRegion{make_ui_action(UiActionKind::EmoteWheelClose), 0.0f, 0.0f, screen_w, screen_h});
    }
}

}  // namespace zo
