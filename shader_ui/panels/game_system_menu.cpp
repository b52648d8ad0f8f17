#include "shader_ui/panels/game_system_menu.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "shader_ui/panels/widgets/controls.h"
#include "shader_ui/panels/widgets/window_chrome.h"
#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr float kMenuWidth = 320.0f;
constexpr float kMenuHeight = 466.0f;
constexpr float kButtonWidth = 284.0f;
constexpr int64_t kOfflineAllowanceVip = 36'000;
constexpr int64_t kOfflineAllowance = 21'600;

struct MenuButton {
    std::string_view label;
    float y;
    UiActionKind action;
};

constexpr MenuButton kButtons[] = {
    {"GAME PANEL", 110.0f, UiActionKind::MenuOpenGamePanel},
    {"WORLD CONTENT", 152.0f, UiActionKind::MenuOpenWorldContent},
    {"RANKINGS", 194.0f, UiActionKind::MenuOpenRankings},
    {"OPTIONS", 236.0f, UiActionKind::MenuOpenSettings},
    {"SWITCH CHARACTER", 278.0f, UiActionKind::MenuSwitchCharacter},
};

}  // namespace

OfflineHelperButton menu_offline_helper_button(bool online, int64_t allowance, bool unlimited, bool vip) {
    if (unlimited || allowance == -1) return {"OFFLINE HELPER (INF)", 1, true};
    const int64_t s = online ? std::max<int64_t>(allowance, 0) : vip ? kOfflineAllowanceVip : kOfflineAllowance;
    if (online && s == 0) return {"OFFLINE HELPER (0h 00m)", 7, false};
    const int64_t m = std::max<int64_t>(s / 60, 1);
    if (s >= 3600) return {fmt::format("OFFLINE HELPER ({}h {:02}m)", m / 60, m % 60), 1, true};
    return {fmt::format("OFFLINE HELPER ({}m)", m % 60), 1, true};
}

void ui_main_menu_bar(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                      std::vector<UiRect>& blockers, float W, float H, WorldState& world, glm::vec2 cursor) {
    const float x = std::round(std::max((W - kMenuWidth) / 2.0f, 8.0f));
    const float y = std::round((H - kMenuHeight) / 2.0f);
    const UiRect window{x, y, kMenuWidth, kMenuHeight};
    blockers.push_back(window);
    regions.push_back(ClickRegion{make_ui_action(UiActionKind::NoAction), x, y, kMenuWidth, kMenuHeight});
    ui_title_bar(ui, quads, window, 34.0f, "Game System");
    UiRect close{x + 288.0f, y + 5.0f, 24.0f, 24.0f};
    ui_close_button(ui, quads, regions, close, make_ui_action(UiActionKind::MenuClose), cursor);

    ui_framed_button(ui, quads, regions, {x + 18.0f, y + 54.0f, kButtonWidth, 38.0f}, "VARDOCOIN SHOP", 11.8f, 0, true,
                     make_ui_action(UiActionKind::PremiumShopOpenTab, UiArgU32{0}), cursor);
    ui_push_solid_quad_params(ui, quads, {x + 18.0f, y + 101.0f, kButtonWidth, 1.0f}, kUiHairline, glm::vec4(0.0f), 0.0f);
    for (const MenuButton& b : kButtons) {
        ui_framed_button(ui, quads, regions, {x + 18.0f, y + b.y, kButtonWidth, 34.0f}, b.label, 11.2f, 6, true,
                         make_ui_action(b.action), cursor);
    }
    ui_push_solid_quad_params(ui, quads, {x + 18.0f, y + 322.0f, kButtonWidth, 1.0f}, kUiHairline, glm::vec4(0.0f), 0.0f);

    const bool online = world.net.cached_online != 0;
    // The world keeps the allowance in minutes and has no unlimited flag yet.
    const int64_t allowance = static_cast<int64_t>(world.offline_helper_minutes_left) * 60;
    const OfflineHelperButton helper = menu_offline_helper_button(online, allowance, false, world.local_player.vip);
    ui_framed_button(ui, quads, regions, {x + 18.0f, y + 332.0f, kButtonWidth, 34.0f}, helper.label, 11.0f, helper.look,
                     helper.enabled, make_ui_action(UiActionKind::HelperStartOffline), cursor);
    ui_framed_button(ui, quads, regions, {x + 18.0f, y + 374.0f, kButtonWidth, 34.0f}, "EXIT GAME", 11.0f, 9, true,
                     make_ui_action(UiActionKind::MenuExitGame), cursor);
    ui_framed_button(ui, quads, regions, {x + 18.0f, y + 416.0f, kButtonWidth, 34.0f}, "CANCEL", 11.2f, 1, true,
                     make_ui_action(UiActionKind::MenuClose), cursor);
}

}  // namespace zo
