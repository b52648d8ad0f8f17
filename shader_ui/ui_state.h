// The UI state. Only the fields the application shell reads or writes are declared so far; the UI
// core completes the record.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "net_protocol/wire/item_record.h"
#include "render_engine/app/settings/settings_record.h"

namespace zo {

enum class WindowKind : uint8_t {
    Inventory = 0,
    NpcShop = 2,
    Guild = 4,
    Quests = 5,
    WorldMap = 7,
    Settings = 10,
    Empty = 255,
};

// Variant 0 only swallows clicks.
struct UiAction {
    uint32_t variant = 0;
};

struct ClickRegion {
    UiAction action;
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
};

struct UiRect {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
};

struct LootLabel {
    uint64_t loot_id = 0;
    UiRect rect;
};

enum class HeldItemSource : uint8_t { Equipment = 0, InventoryBag = 1, AccountVault = 2 };

struct HeldItem {
    ItemRecord item;
    float grab_x = 0.0f;
    float grab_y = 0.0f;
    uint16_t source_cell = 0;
    HeldItemSource source = HeldItemSource::InventoryBag;
};

struct BanModal {
    std::string text;
};

struct PlayerContextMenu {
    std::string name;
    uint32_t player_id = 0;
    float anchor_x = 0.0f;
    float anchor_y = 0.0f;
};

struct UiState {
    float cursor_x = 0.0f;
    float cursor_y = 0.0f;
    bool account_screens = false;
    std::optional<BanModal> ban_modal;
    std::array<WindowKind, 2> window_slots{WindowKind::Empty, WindowKind::Empty};
    std::optional<HeldItem> held_item;
    bool settings_open = false;
    bool game_system_menu_open = false;
    bool game_panel_open = false;
    bool hotkeys_window_open = false;
    bool battle_pass_open = false;
    bool hall_of_fame_open = false;
    bool friends_mail_open = false;
    bool emote_config_open = false;
    bool master_tree_open = false;
    bool faction_open = false;
    bool world_content_request_open = false;
    bool refinery_open = false;
    bool reliquary_open = false;
    bool premium_shop_open = false;
    bool emote_wheel_open = false;
    bool estate_open = false;
    bool market_open = false;
    bool world_content_open = false;
    bool party_matching_open = false;
    bool offline_helper_open = false;
    bool stack_bundle_modal_open = false;
    bool incinerate_modal_open = false;
    bool confirm_sale_modal_open = false;
    bool confirm_purchase_modal_open = false;
    std::optional<PlayerContextMenu> player_context_menu;
    bool loot_label_mode = false;
    std::vector<LootLabel> loot_labels;       // this frame's, in registration order
    std::vector<UiRect> blocker_rects;        // rectangles the last frame reserved for the UI
    std::vector<ClickRegion> click_regions;   // the last frame's, in registration order
    ClientSettingsConfig ui_settings;          // the live copy the settings window edits
    bool settings_dirty = false;
    bool settings_save_requested = false;
    std::string save_status_text;
    bool status_hdr_active = false;
    float status_fps = 0.0f;
    uint8_t status_backend_in_use = 0;
    std::string status_adapter_name;
    std::string status_resolution;
    std::string status_upscaler;
    std::string status_memory;
    std::string status_integration_1;
    std::string status_integration_2;
};

}  // namespace zo
