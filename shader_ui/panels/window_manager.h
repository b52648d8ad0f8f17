// The docked windows: the rules that open, pair, replace and close the two window slots, where
// they sit, the order in which Escape closes things, and a few small commands bound to keys.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "shader_ui/panels/widgets/window_chrome.h"
#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

namespace zo {

inline constexpr std::string_view kRemoteVaultNeedsVip =
    "VIP Account Required for Remote Vault \u2014 Visit Safety Guardian in Town.";
inline constexpr float kCentreNoticeSeconds = 4.2f;
inline constexpr std::string_view kTradeCancel = "CANCEL";
// The focus kind of the settings search box.
inline constexpr int64_t kFocusSettingsSearch = 38;

// A docked window is laid out at 320 x 800 from (x, y); on a screen too low for that it is drawn
// scaled about (x, y) by `scale`, so that all of it, its bottom rows too, stays on the screen.
struct DockedWindowPlace {
    float x = 0.0f;
    WindowKind kind = WindowKind::Empty;
    float y = 0.0f;
    float scale = 1.0f;
};
// The point of the window's own layout under a screen point, and the screen rectangle of a
// rectangle of that layout.
glm::vec2 ui_docked_local(const DockedWindowPlace& p, glm::vec2 screen);
UiRect ui_docked_screen_rect(const DockedWindowPlace& p, UiRect local);

void ui_toggle_window(UiState& ui, uint8_t kind);
void ui_close_window(UiState& ui, uint8_t kind);
// Left window first; empty while the account screens are up.
// At most two docked windows; held by value so the per-frame layout allocates nothing.
struct DockedWindowLayout {
    std::array<DockedWindowPlace, 2> places{};
    size_t count = 0;
    const DockedWindowPlace* begin() const { return places.data(); }
    const DockedWindowPlace* end() const { return places.data() + count; }
    bool empty() const { return count == 0; }
    size_t size() const { return count; }
    const DockedWindowPlace& front() const { return places[0]; }
    const DockedWindowPlace& back() const { return places[count - 1]; }
    const DockedWindowPlace& operator[](size_t i) const { return places[i]; }
    void push_back(const DockedWindowPlace& p) { places[count++] = p; }
};
DockedWindowLayout ui_window_slots_layout(const UiState& ui, float screen_width);
// Escape, after ui_cancel_pending_interaction found nothing: closes the topmost thing.
bool ui_close_topmost(UiState& ui);
// Escape, first: drops a pending prompt, invitation or trade.
bool ui_cancel_pending_interaction(UiState& ui, WorldState& world);
void ui_show_notice(UiState& ui, std::string_view title, std::string_view body);
// Opens the settings window on its third page with every overlay closed.
void ui_reset_interaction_state(UiState& ui, WorldState& world);
void ui_toggle_helper(UiState& ui, WorldState& world);
void ui_toggle_remote_vault(UiState& ui, WorldState& world);

// Anchor and overlay resets the window rules share with the routers.
void ui_clear_npc_anchor(UiState& ui);
void ui_clear_overlay_set(UiState& ui);

}  // namespace zo
