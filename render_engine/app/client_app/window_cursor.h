// Keeping the game window in step with the engine state each frame: the mouse cursor chosen from
// what lies under it, and the display settings (window mode, resolution, vsync, latency, HDR
// output) carried to the window and the surface. Both act only on change.
#pragma once

#include <string_view>

#include "render_engine/app/client_app/client_app.h"

namespace zo {

inline constexpr std::string_view kHdrNotSupportedStatus = "HDR10 NOT SUPPORTED BY WINDOWS DISPLAY";
inline constexpr float kTalkFrameSeconds = 0.14f;

// What the cursor is over, from the last completed frame.
struct CursorHover {
    bool account_screens = false;
    bool repair_mode = false;
    bool item_held = false;
    bool ground_loot = false;
    bool item_region = false;        // a bag, equipment, reset or vault cell of the last UI frame
    std::optional<uint8_t> entity;   // the hovered entity's monster flag: 0 NPC, 1 monster
    bool player = false;
    bool duel_opponent = false;      // the hovered player is the opponent of a running duel
    uint8_t prop_kind = 255;         // 255 none, 2 lean-against, others seats
    bool walk_held = false;
};
CursorHover cursor_hover(const EngineState& engine, bool walk_held);

// The cursor kind for a hover. A talk kind advances `talk_time` by `dt`; every other choice resets it.
CursorKind choose_cursor_kind(const CursorHover& hover, float dt, float& talk_time, size_t talk_frames);

// Puts the chosen cursor on the window when its kind changed; nothing without a window, a cursor
// set or the engine state.
void update_window_cursor(ClientApp& app, float dt);

// Carries changed display settings to the window and the surface; nothing without a surface and
// its configuration, an adapter or the engine state.
void apply_display_settings(ClientApp& app);

}  // namespace zo
