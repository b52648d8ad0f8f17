// The panel selections, inputs and small machines the social/world and inventory/craft routers keep
// in the UI state between clicks: guild editor, party search settings, world-content pages, estate,
// faction, progression, market, vault, refinery and the character and shop tabs.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zo {

// The six party search options in the order of the settings record, then the list filter.
inline constexpr size_t kPartyOptionCount = 6;
inline constexpr size_t kPartyClassCount = 7;

struct PendingEstateNotice {
    std::string title;
    std::string body;
    uint64_t expires_ns = 0;  // monotonic
};

struct GameActionUiState {
    // Guild window and emblem editor.
    uint64_t guild_tab = 0;
    uint64_t guild_selected_row = 0;
    bool emblem_edited = false;
    uint8_t emblem_mode = 0;  // 0 pixel art, 1 custom image
    bool logo_pick_request = false;
    bool logo_pick_second = false;

    // Party matching.
    uint64_t party_tab = 0;
    uint8_t party_sort = 0;  // used modulo 3: 0 party name, 1 leader, 2 members
    int32_t party_selected_id = 0;
    std::array<bool, kPartyOptionCount> party_options{};
    bool party_show_full = true;
    std::array<bool, kPartyClassCount> party_classes{true, true, true, true, true, true, true};
    std::array<int32_t, 6> party_ranges{0, 400, 0, 999, 0, 999};
    bool party_copy_loaded = false;  // the edit copy is taken from the world once
    std::vector<uint32_t> party_rows;  // the filtered, sorted listing indices
    // What party_rows was built from: listings version and count, sort, filter, hero level,
    // resets, grand resets and class. Rebuilt only when one changes.
    std::array<int64_t, 8> party_rows_key{-1};

    // Friends and mail.
    uint8_t friends_tab = 0;
    uint64_t selected_mail_id = 0;
    size_t selected_mail_row = 0;  // where the window last found the selected mail: a lookup hint only

    // HUD.
    bool pets_panel_collapsed = false;
    std::array<bool, 2> hud_sections_collapsed{};
    uint8_t raven_mode = 0;  // 0 idle, 1 auto, 2 assist
    bool faction_widget_collapsed = false;

    // Teleport.
    uint8_t teleport_open_byte = 0;
    std::optional<uint64_t> teleport_last_index;
    uint64_t teleport_last_click_ns = 0;

    // World content and invasions.
    uint8_t content_page = 0;  // 0..3
    bool content_overview = true;
    uint8_t content_tab = 0;  // 0..5
    uint64_t invasion_page = 0;
    uint64_t invasion_row = 0;
    uint64_t invasion_row_scroll = 0;
    uint64_t invasion_continent = 0;
    uint8_t trials_selection = 0;
    uint8_t trials_tier = 1;
    uint8_t bastion_tab = 0;
    uint8_t bastion_selection = 1;
    uint8_t rift_tab = 0;
    uint8_t rift_selection = 1;
    bool loot_reveal = false;

    // Estate.
    bool estate_second_flag = false;
    uint8_t estate_tab = 0;
    uint8_t facility_page = 0;  // the selected facility: the card click and the ground click write it
    std::optional<int32_t> goblin_armed;
    std::optional<int32_t> estate_scout;       // the expedition scout picked; survives tabs and closes
    std::string estate_status_seen;            // the crew tab's last shown status text
    uint64_t estate_status_deadline_ns = 0;    // and when its strip is gone
    std::optional<PendingEstateNotice> estate_notice;
    uint64_t estate_last_result = 0;  // the id of the last estate result raised as a toast

    // Faction, hall of fame, titles.
    uint8_t faction_tab = 0;
    uint64_t titles_page = 0;
    uint8_t character_sub_tab = 0;
    uint8_t title_category = 0;

    // Progression.
    uint64_t evolution_stage = 0;
    uint64_t evolution_value = 0;
    uint64_t evolution_value_b = 0;
    std::array<bool, 4> offline_evolution_stages{};
    uint64_t dance_unlock_mask = 0;  // bit d: dance d (emote d + 7) owned, as the account sync sends it
    uint8_t emote_slot = 7;  // the configurator's slot; the first opening edits slot #8, empty by default
    uint16_t master_node = 0;
    uint64_t battle_pass_page = 0;
    uint8_t quest_tab = 0;
    int32_t selected_quest = 0;

    // Items and character.
    std::optional<uint64_t> last_equip_slot;
    std::optional<uint64_t> last_bag_cell;
    std::optional<uint64_t> last_vault_cell;
    uint8_t character_tab = 0;
    bool character_panel_flag = false;
    uint32_t offline_resets = 0;
    uint32_t offline_grand_resets = 0;
    std::array<uint64_t, 2> grand_reset_rewards{};
    uint64_t shop_tab = 0;
    uint8_t shop_filter = 0;
    std::array<uint64_t, 2> shop_scrolls{};

    // Vault, chaos machine, covenant, refinery.
    uint8_t vault_zen_direction = 0;  // 0 withdraw, 1 deposit
    int64_t offline_vault_zen = 0;
    uint8_t chaos_recipe = 0;
    uint64_t chaos_list_value = 0;
    uint32_t chaos_hint = 0;
    uint8_t covenant_tab = 0;
    bool covenant_view = false;
    std::array<uint64_t, 2> covenant_scrolls{};
    uint8_t refinery_tab = 0;
    uint8_t refinery_option = 0;
    std::string refinery_a;
    std::string refinery_b;

    // Market.
    uint8_t market_tab = 0;
    bool market_own_only = false;
    uint64_t market_my_page = 0;
    std::optional<uint64_t> market_password_listing;
    uint8_t market_sale_currency = 0;
};

}  // namespace zo
