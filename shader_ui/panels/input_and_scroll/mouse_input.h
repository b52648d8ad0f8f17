// Mouse input of the UI: presses, motion, the wheel and the emote wheel, routed through the click
// regions and blocker rectangles of the last drawn frame.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "shader_ui/ui_draw_list.h"

namespace zo {

struct UiState;
struct WorldState;

inline constexpr std::string_view kSellFromBagOnly = "Unequip or withdraw the item to your Inventory before selling.";
inline constexpr std::string_view kQuestRelicsNotListed = "Quest relics cannot be listed on the Global Market.";
inline constexpr std::string_view kQuickBeltSlotCleared = "Cleared custom Quick-Belt slot #{} (restored auto-bind).";
inline constexpr std::string_view kUpdateIsNowLive = "update is now live";
inline constexpr float kEmoteWheelDeadZone = 54.0f;
inline constexpr float kChatLinePixels = 19.0f;
inline constexpr float kTrackerCardPixels = 79.0f;

// The last-registered region holding the point (edges included); none when nothing does.
const ClickRegion* ui_hit_test(const std::vector<ClickRegion>& regions, float x, float y);

bool ui_on_left_click(UiState& ui, float x, float y, float screen_width, WorldState& world);
bool ui_on_right_click(UiState& ui, float x, float y, float screen_width, WorldState& world);
void ui_on_mouse_move(UiState& ui, float x, float y);
bool ui_on_mouse_wheel(UiState& ui, float x, float y, float screen_width, float delta);
void ui_emote_wheel_open(UiState& ui, float x, float y, float screen_width, float screen_height, uint32_t open_stamp);
void ui_emote_wheel_release(UiState& ui, float x, float y, WorldState& world);

// The emote the open wheel plays when released at the point: the slot under the pointer, or the
// last hovered one inside the dead zone; none for no sector or an empty slot.
std::optional<uint8_t> ui_emote_wheel_pick(const UiState& ui, float x, float y);
// The emote-wheel sector of an offset from the centre: 0 straight up, clockwise in 45° steps.
uint8_t ui_emote_wheel_sector(float dx, float dy);
// The most chat lines the screen height allows (13..140).
uint64_t ui_chat_lines_limit(const UiState& ui);

}  // namespace zo
