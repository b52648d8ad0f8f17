// The keyboard branch of the window events: which of the account screens, a modal, a text field,
// the chat, the hotkey capture, the rift card offer, the teleport list, the fixed keys and the
// bound hotkeys takes a key; the keyboard's engine commands, the chat channel cycle and the
// nearest-loot pickup.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/window.h"
#include "render_engine/app/client_app/client_app.h"
#include "render_engine/app/client_app/input_services.h"

namespace zo {

inline constexpr std::string_view kFieldRepairNeedsVip =
    "Field Repair requires active VIP status! Visit a Merchant in town.";
inline constexpr float kFieldRepairNoticeSeconds = 3.5f;
inline constexpr std::string_view kPkModeDisabledNonPvp = "PK mode is disabled on Sub-2 (Non-PvP).";
inline constexpr float kPkModeNoticeSeconds = 3.5f;
inline constexpr std::string_view kHotkeyBoundStatus = "BOUND [{}] & SAVED";

enum class EngineCommandKind : uint8_t { QuickbarSlot = 0, WalkModeToggle = 4, PkModeToggle = 16 };

struct EngineCommand {
    EngineCommandKind kind = EngineCommandKind::QuickbarSlot;
    uint64_t argument = 0;  // the quickbar slot 0..9
};

void handle_key_event(ClientApp& app, EventLoop& loop, const WindowEvent& key,
                      const InputServices& services = default_input_services());

void apply_engine_command(EngineState& engine, EngineCommand command);

// Tab in the open chat input: the whisper-ID box hands the focus to the message, or the send
// channel steps 0 .. 5 and round.
void cycle_ui_submode(ChatView& chat);

// The loot hotkey: the nearest ground loot within 8.5 tiles is picked up when within 2.9 tiles,
// else the hero walks to it and picks it up on arrival.
void pickup_nearest_loot(EngineState& engine, const PickServices& services = default_pick_services());

// The character a key press types: the first character of its text, or a space for the Space
// key; none for keys that type nothing and for text that is not UTF-8.
std::optional<char32_t> typed_character(const WindowEvent& key);

}  // namespace zo
