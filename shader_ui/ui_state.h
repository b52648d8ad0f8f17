// The UI state: everything the immediate-mode UI remembers from one frame to the next. One record,
// created at boot around the text atlas and passed by reference to every panel, input handler and
// the action dispatcher on the main thread. Panels add their private fields (tabs, selections,
// list caches) beside their own group.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "net_protocol/wire/event_tracker_records.h"
#include "net_protocol/wire/helper_config.h"
#include "net_protocol/wire/item_record.h"
#include "shader_ui/atlas/text_atlas.h"
#include "shader_ui/panels/abyss_ui/rift_card_view.h"
#include "shader_ui/panels/action_dispatcher/game_action_state.h"
#include "shader_ui/panels/auth_realm/auth_screen_state.h"
#include "shader_ui/panels/chat/chat_view.h"
#include "shader_ui/panels/input_and_scroll/ui_actions.h"
#include "shader_ui/panels/chaos_machine/chaos_window_state.h"
#include "shader_ui/panels/inventory/item_tooltip_storage.h"
#include "shader_ui/panels/inventory/item_ui_records.h"
#include "shader_ui/panels/market/market_filter.h"
#include "shader_ui/panels/market/market_window_state.h"
#include "shader_ui/panels/settings_panel_state.h"
#include "shader_ui/panels/top_left_hud/event_trackers.h"
#include "shader_ui/panels/top_left_hud/hud_tooltip_card.h"
#include "shader_ui/panels/top_left_hud/pets_panel.h"
#include "shader_ui/panels/top_left_hud/shortcut_cards.h"
#include "shader_ui/panels/zo_helper/helper_window_memo.h"
#include "shader_ui/panels/world_content/world_content_modal.h"
#include "shader_ui/ui_draw_list.h"

namespace zo {

// The docked windows (two slots) and the empty slot.
enum class WindowKind : uint8_t {
    Inventory = 0,
    Character = 1,
    NpcShop = 2,
    AccountVault = 3,
    Guild = 4,
    Quests = 5,
    JewelBank = 6,
    WorldMap = 7,
    Trade = 8,
    ChaosMachine = 9,
    Settings = 10,
    Helper = 11,
    Empty = 255,
};

inline constexpr std::string_view kShopNpcTitleDefault = "VESPER THE BLACKSMITH";
inline constexpr std::string_view kShopNpcKeyDefault = "VesperTheBlacksmith";
inline constexpr std::string_view kEmblemFileLabelDefault = "No file loaded (8x8 Classic)";
inline constexpr std::string_view kEmblemStyleLabelDefault = "CLASSIC 8x8";
inline constexpr float kFrameDtDefault = 1.0f / 60.0f;

// Start capacities of the lists handed from one frame to the next.
inline constexpr size_t kClickRegionCapacity = 256;
inline constexpr size_t kBlockerRectCapacity = 16;
inline constexpr size_t kTopLayerQuadCapacity = 256;
inline constexpr size_t kItemIconQueueCapacity = 64;
inline constexpr size_t kItemPreviewViewportCapacity = 8;
inline constexpr size_t kNameplateTargetCapacity = 64;

enum class HeldItemSource : uint8_t { Equipment = 0, InventoryBag = 1, AccountVault = 2 };

// The item on the cursor.
struct HeldItem {
    ItemRecord item;
    float grab_x = 0.0f;
    float grab_y = 0.0f;
    uint16_t source_cell = 0;
    HeldItemSource source = HeldItemSource::InventoryBag;
};

// A clickable ground-loot label of the last frame.
struct LootLabel {
    uint64_t loot_id = 0;
    UiRect rect;
};

struct PlayerContextMenu {
    std::string name;
    uint32_t player_id = 0;
    float anchor_x = 0.0f;
    float anchor_y = 0.0f;
};

// Where the hero stood when an NPC window or the reliquary opened (bit 0 of flags: set).
struct NpcAnchor {
    uint32_t flags = 0;
    glm::vec3 position{0.0f};
};

// A scrolling list of 3D previews: its viewport and the list range it shows.
struct ItemPreviewViewport {
    float x = 0.0f;
    float y = 0.0f;
    float w = 140.0f;
    float h = 140.0f;
    uint64_t first = 0;
    uint64_t end = 0;
};

// One placed item of the chaos machine; the item key first.
struct ChaosGridEntry {
    std::string item_key;
    uint8_t column = 0;
    uint8_t row = 0;
};

// One frame of the guild crest picked from disk: a 96 x 96 RGBA picture and its display time.
struct CrestFrame {
    std::vector<uint8_t> rgba;
    float seconds = 0.0f;
};

// What the crest cache knows of one guild's crest region: the hash of the crest text last decoded
// for it and whether that worked, when it was last drawn (the pool reuses the least recent), and
// the identity of the text last seen, so a text received once is hashed once.
struct GuildLogoCacheEntry {
    uint64_t hash = 0;
    bool ok = false;
    uint64_t last_use = 0;
};
// The hash of a crest text held at one address, with its size and a sampled fingerprint that tell
// a text replaced in place: each received text is hashed once, not every frame.
struct GuildLogoTextMemo {
    size_t size = 0;
    uint64_t sample = 0;
    uint64_t hash = 0;
};
using GuildLogoCache = std::unordered_map<std::string, GuildLogoCacheEntry, AtlasKeyHash, std::equal_to<>>;

// The hero's stats as the character panel shows them.
struct HeroStatMirror {
    uint32_t points = 0;
    std::array<uint32_t, 4> stats{28, 20, 25, 10};
    uint32_t command = 0;
};

// The text buffers of the panels' inputs that have no home in another block, by focus kind.
struct PanelTextInputs {
    std::string helper_wishlist_search;            // 6
    std::string party_title;                        // 7
    std::string party_password;                     // 8
    std::array<std::string, 6> party_numbers{"0", "400", "0", "999", "0", "999"};  // 9..14
    std::string join_party_name;                    // 15
    std::string join_party_password;                // 16
    std::string trade_amount;                       // 17
    std::string market_search;                      // 26
    std::string market_price;                       // 27
    std::string market_two_digit;                   // 28
    std::array<std::string, 2> market_texts;       // 29, 30
    std::string friend_name;                        // 31
    std::string mail_recipient;                     // 32
    std::string mail_subject;                       // 33
    std::string mail_body;                          // 34
    std::string mail_zen;                           // 35
    std::string contract_target;                    // 36
    std::string contract_reward;                    // 37
};

// The settings slider being dragged (row 255: none).
struct SettingsSliderDrag {
    uint8_t row = 255;
    float track_x = 0.0f;
    float track_width = 0.0f;
    int32_t min = 0;
    int32_t max = 0;
    int32_t step = 1;
};

// The HUD quest tracker as the last frame drew it, and its height drag.
struct QuestTrackerView {
    UiRect rect;
    UiRect grip;
    float drag_start_y = 0.0f;
    uint64_t drag_start_value = 1;
    uint64_t visible_cards = 3;
    uint64_t card_count = 0;
    uint64_t card_cap = 0;  // 0: no cap
};

// The premium shop's turning 3D preview of the hero: where the scene draws it and its camera. The
// shop's buttons, the pointer and the frame setup all work on this one record, which lasts across
// openings of the shop.
struct PremiumPreview {
    UiRect rect;            // as the last frame drew it
    float yaw = 0.22f;      // radians; the hero faces the camera at 0.22
    float pitch = 1.04f;    // the camera's look-at height, 0.38 .. 1.68
    float distance = 7.85f; // 4.2 .. 10.6
    bool auto_turn = true;  // the SPIN button; the frame setup turns the hero while it is set
};

struct EmoteWheelState {
    glm::vec2 centre{0.0f};
    uint32_t open_stamp = 0;
    bool hover = false;
    uint8_t sector = 0;
};

struct UiState {
    // 1. Window slots and overlay flags.
    WindowKind right_window = WindowKind::Empty;  // a window opened alone lands here
    WindowKind left_window = WindowKind::Empty;   // docked 330 px left of the first
    bool settings_open = false;
    bool hotkeys_overlay_open = false;
    bool hotkeys_window_open = false;
    bool game_menu_open = false;
    bool skill_picker_open = false;
    uint64_t skill_picker_slot = 0;
    bool helper_picker_open = false;
    uint8_t helper_picker_slot = 0;  // the combat slot (0..4) the helper's skill picker fills
    bool emote_wheel_open = false;
    bool emote_wheel_by_key = false;
    bool offline_helper_prompt_open = false;
    bool repair_mode = false;
    bool destroy_mode = false;
    bool warp_confirm_open = false;
    int64_t warp_destination = -1;
    bool game_panel_open = false;
    bool faction_open = false;
    bool hall_of_fame_open = false;
    bool friends_mail_open = false;
    bool emote_configurator_open = false;
    bool master_tree_open = false;
    bool battle_pass_open = false;
    bool refinery_open = false;
    bool reliquary_open = false;
    bool premium_shop_open = false;
    bool estate_open = false;
    bool market_open = false;
    bool party_matching_open = false;
    bool world_content_open = false;
    bool world_content_request = false;  // the next frame opens the world-content overlay
    bool world_content_close_armed = false;
    bool quest_tracker_hidden = false;
    bool quest_tracker_drag = false;
    bool npc_vault_session = false;
    NpcAnchor npc_anchor;
    bool reliquary_fast_spin = false;
    std::optional<PlayerContextMenu> player_context_menu;

    // 2. Input focus and text inputs (the settings search is settings_block.search_query).
    int64_t focused_field = -1;  // 38: the settings search and hotkey capture
    uint64_t focused_index = 0;
    std::array<std::string, 5> quick_number_inputs{"5", "5", "5", "5", "5"};
    std::array<std::string, 5> stat_point_inputs;
    std::string shop_npc_title{kShopNpcTitleDefault};
    std::string shop_npc_key{kShopNpcKeyDefault};
    std::string amount_input{"0"};
    std::string guild_roster_text;
    std::string guild_notice_input;
    std::string guild_name_input;
    std::string guild_target_input;
    std::string guild_notice_mirrored;  // the world's notice last copied into guild_notice_input
    std::string emblem_file_label{kEmblemFileLabelDefault};
    std::string emblem_style_label{kEmblemStyleLabelDefault};
    std::optional<std::string> text_prompt;
    PanelTextInputs text_inputs;
    uint64_t market_page = 0;  // typing a market search starts again at the first page
    uint64_t settings_search_match = 0;

    // 3. Account screens.
    AuthScreenState auth;

    // 4. Notices, chat view and timers.
    std::string notice_title;
    std::string notice_body;
    float notice_remaining = 0.0f;
    float notice_duration = 4.2f;
    bool notice_visible = false;
    ChatView chat_view;
    float ui_clock = 0.0f;  // wraps at 3600 s
    float frame_dt = kFrameDtDefault;
    std::optional<uint64_t> last_frame_instant;  // monotonic ns
    std::string active_event_title;
    std::string last_pre_alert_key;
    // The id of the first live invasion the top-left column last announced; empty while none is
    // live, so an invasion that ends and starts again is announced again.
    std::string announced_invasion_id;
    // The top-left column's event list, rebuilt whole every frame; kept here only so its strings
    // keep their storage from one frame to the next.
    std::vector<EventTrackerEntry> hud_event_rows;
    // Where the top-left column (its cards, trackers and pets) ended this frame, its gap below
    // included; 0 while it is not drawn. The chat, drawn later in the frame, stays under it.
    float hud_column_bottom = 0.0f;
    // The world content modal's rows, their split and the selected invasion's force groups,
    // rebuilt each frame over the last frame's storage.
    std::vector<EventTrackerEntry> world_content_rows;
    WorldContentSplit world_content_split;
    std::vector<InvasionGroup> invasion_groups;
    // The column's other per-frame lists and its one tooltip, cleared each frame but never freed, so
    // a steady frame allocates nothing.
    std::vector<uint32_t> hud_live_invasion_rows;
    InvasionTrackerMemo hud_invasion_memo;
    std::vector<std::string_view> hud_drawn_shortcuts;
    HudTooltipCard hud_tooltip;
    PetCardList hud_pet_rows;
    HudShortcutView hud_shortcut_view;
    std::vector<UiQuad> hud_tooltip_quads;
    std::array<bool, 4> invasion_option_mirrors{true, true, true, true};
    // The quest tracker's saved layout, copied in by the boot and kept by the quest actions; its
    // collapsed flag is quest_tracker_hidden and its card count quest_tracker.visible_cards.
    bool quest_tracker_this_map_only = false;
    std::vector<uint32_t> tracked_quest_ids;
    bool tracked_quests_set = false;  // the list was taken from the settings or filled once
    std::vector<uint32_t> quest_rows;  // the quest log's and tracker's sorted rows, kept for their storage

    // 5. Settings.
    SettingsPanelState settings_block;

    // 6. Lists handed from one frame to the next.
    std::vector<ClickRegion> click_regions;  // the last frame's, in registration order
    std::vector<UiRect> blocker_rects;       // screen areas the last frame gave to the UI
    std::vector<UiQuad> top_layer_quads;
    std::vector<ItemIcon3d> item_icon_queue;
    std::vector<std::string> item_icon_paths;  // the storage of last frame's icon paths, for reuse
    std::array<ItemTooltipStorage, kTooltipStorageCount> item_tooltip_storage;  // kept for reuse
    std::vector<ItemPreviewViewport> item_preview_viewports;
    std::vector<LootLabel> nameplate_targets;  // in drawing order
    bool loot_label_mode = false;
    // Drops the scene has no model for, by id, rewritten each frame: their labels always show, so
    // that they can be seen and clicked.
    std::vector<uint64_t> modelless_loot;

    // 7. Item handling and modal records.
    std::optional<HeldItem> held_item;
    HintBoxLines hint_box_lines;
    // The NPC shop's tab and its grid places as last drawn; the hover tooltip reads them.
    ShopView shop_view;
    std::vector<ShopPlacement> shop_placements;
    std::optional<JewelRearm> jewel_rearm;
    std::optional<IncinerateModal> incinerate_modal;
    std::optional<SaleModal> sale_confirm_modal;
    std::optional<PremiumPurchase> purchase_confirm_modal;
    std::optional<SplitModal> split_modal;
    std::optional<uint64_t> stat_edit_deadline;  // monotonic ns
    HelperConfig helper_config;
    std::optional<uint64_t> helper_edit_deadline;
    uint64_t bag_page = 0;
    uint64_t vault_page = 0;
    std::vector<ChaosGridEntry> chaos_grid_entries;
    uint32_t chaos_session = 0;
    ChaosWindowState chaos_window;
    MarketBrowseFilter market_filter;
    MarketWindowState market_window;
    TradeWindowState trade_window;
    std::array<uint32_t, 11> jewel_bank_counts{};  // copied from the world each frame
    uint8_t jewel_auto_store = 0;

    // 8. World mirrors.
    uint64_t world_map_token = 0;
    uint64_t stats_revision = 0;
    HeroStatMirror hero_stats;
    std::array<uint8_t, 5> auto_stat_bytes{};
    bool helper_running = false;
    std::array<uint32_t, 2> server_rates{1500, 1500};  // experience rate and base rate, in tenths
    UiRect rates_anchor;  // the rates badge under the minimap, stored by its overlay each frame
    uint32_t reliquary_result_id = 0;
    uint8_t reliquary_result_slot = 0;
    bool reliquary_revealing = false;
    float reliquary_elapsed = 0.0f;
    float reliquary_duration = 4.35f;
    uint32_t reliquary_ticks = 0;
    float reliquary_phase = 4.0f;  // wraps at 16

    // 9. Screen, cursor and atlas.
    glm::vec2 screen_size{1920.0f, 1080.0f};
    glm::vec2 cursor_pos{960.0f, 540.0f};
    TextAtlas text_atlas;  // empty until ui_state_create moves the built one in
    std::array<bool, 2> bastion_layout{};

    // 10. Scroll lists.
    ScrollOffsets scroll;
    ScrollbarDrag scrollbar_drag;
    std::array<uint32_t, 2> party_level_range{0, 400};
    std::array<uint32_t, 2> party_master_range{0, 999};

    // 11. Widget animation: hover amount (0..1) of art cards and clash banners by card key.
    std::unordered_map<uint64_t, float> card_hover;

    // 11b. Pointer state of the input handlers: modifiers kept by the shell, drags, the emote wheel.
    bool shift_held = false;
    bool control_held = false;
    SettingsSliderDrag slider_drag;
    QuestTrackerView quest_tracker;
    EmoteWheelState emote_wheel;
    bool emblem_painting = false;
    uint8_t emblem_colour = 0;
    std::array<uint8_t, 64> emblem_cells{};  // the guild window's own 8 x 8 emblem, row by row
    bool emblem_applied = false;

    // 11c. World map selection the teleport keys step through.
    std::optional<uint8_t> warp_region;
    bool warp_region_selected = false;
    std::optional<uint64_t> warp_destination_index;
    bool warp_click_mark = false;
    // The world map's hovered region and the region of the live Blood Moon (-1 none), written each
    // frame by the map view.
    int32_t warp_hovered_region = -1;
    int32_t warp_live_event_region = -1;
    uint64_t quest_page = 0;
    uint64_t character_page = 0;  // the character window's page; the third (2) scrolls
    std::string market_sale_item;  // the bag item chosen for a market listing  // the quest window's page; opening the window starts on page 0

    // 11d. Auto-stat targets (at most 65000 each) and the switches sent with them.
    std::array<uint32_t, 5> auto_stat_targets{};
    std::array<bool, 2> auto_stat_flags{};  // spend points per level, reset at the required level

    // 12. Guild window state the nameplates read.
    std::string offline_guild_name;  // stands in for guild membership while offline
    bool custom_logo_active = false;
    std::vector<CrestFrame> custom_logo_frames;
    std::string custom_logo_file_name;  // display name of the picked file, at most 26 characters
    std::string custom_logo_format;     // its format label, shown after "FORMAT: "
    uint64_t custom_logo_generation = 0;        // raised per installed crest, never 0 after the first
    uint64_t custom_logo_shown_generation = 0;  // the generation "ui:guild_custom_logo" shows
    uint64_t custom_logo_shown_frame = 0;       // the frame index it shows
    GuildLogoCache guild_logo_cache;
    std::unordered_map<const char*, GuildLogoTextMemo> guild_logo_text_memo;
    uint64_t guild_logo_clock = 0;                     // counts crest lookups, for least-recent reuse
    std::string guild_logo_key_scratch;                // the key under construction, reused each call

    // 13. Tavern reliquary: the selected case and the idle reel's rest position (in cells).
    uint8_t reliquary_selected_case = 0;
    float reliquary_rest_position = 0.0f;

    // 14. What the social/world and inventory/craft routers keep between clicks.
    GameActionUiState actions;

    // 15. The frame root and the per-frame update: guards, one-shot flags and account-screen timers.
    std::optional<uint64_t> helper_restart_guard;  // monotonic ns; armed by ui_stop_helper
    std::optional<uint64_t> offline_start_guard;   // monotonic ns; one START_OFFLINE per 0.55 s
    bool estate_open_last = false;
    bool estate_jump_armed = false;  // the next estate results record selects its estate
    uint64_t estate_selection = 0;
    std::array<uint8_t, 2> friend_notice_layout{};
    // The right-hand in-map HUD's status card (bastion and the like), zeroed by the root each frame
    // before the map HUDs draw; the notice cards drawn later stack under it.
    UiRect map_hud_rect{};
    // The rift panels' card list of the frame, kept for its capacity.
    std::vector<RiftCardView> rift_cards;
    std::optional<std::pair<uint8_t, uint64_t>> last_slot_click;  // slot, monotonic ns
    std::array<float, 5> slot_highlight{};
    uint32_t settings_display_stamp = 0;
    // When set, the frame root notes the name of every panel it calls, in order (tests, captures).
    std::vector<std::string_view>* panel_trace = nullptr;
    // When set, where each panel the root calls began in the frame's quad list and in the top-layer
    // list (tests).
    struct PanelMark {
        std::string_view name;
        size_t quads = 0, top_layer = 0;
    };
    std::vector<PanelMark>* panel_marks = nullptr;
    // What the last game frame drew above the HUD: the docked windows and the screen areas of the
    // panels after them (windows, menus, the chat); a screen-wide backdrop is left out. The HUD
    // answers no pointer inside them and is not drawn under them, nor is the world's UI.
    std::vector<UiRect> over_hud_rects;
    std::vector<UiClipEntry> hud_clip_scratch;  // the HUD's cuts of this frame, kept for its capacity
    // The areas the last game frame's HUD panels block (the top-left cards, the quest tracker, the
    // bars): the world's UI passes under them.
    std::vector<UiRect> hud_panel_rects;
    // What the panels after the chat covered this frame (menus and windows above it): the chat is
    // not drawn under them.
    std::vector<UiRect> over_chat_rects;
    std::vector<UiClipEntry> chat_clip_scratch;  // the chat's cuts of this frame, kept for its capacity

    // 16. The helper window.
    uint8_t helper_tab = 0;  // 0 HUNTING, 1 OBTAINING, 2 OTHER
    uint8_t helper_buff_slot = 0;
    // The helper window, its skill picker and its item search dropdown as last drawn (zero when not shown).
    UiRect helper_window_rect;
    UiRect helper_picker_rect;
    UiRect helper_search_rect;
    HelperWindowMemo helper_memo;

    // 17. The premium shop and its 3D preview.
    uint8_t premium_shop_tab = 0;
    uint8_t shop_nick_style = 20;
    uint8_t shop_nameplate_frame = 12;
    uint8_t shop_gear_shader = 12;
    uint8_t shop_dance = 21;  // the selected dance; 44 or more shows dance 21
    // The dance card under the cursor in the last drawing of the emotes tab.
    std::optional<uint8_t> shop_hover_dance;
    // Where the dance vault begins on the emotes tab as last drawn: the wheel scrolls the catalog left of it.
    float dance_vault_x = 0.0f;
    uint8_t shop_gear_mask = 255;  // 255: all slots
    bool shop_preview_equipped = false;
    uint8_t shop_preview_angle = 0;
    float shop_preview_angle_time = 0.0f;  // world clock
    // What the 3D preview shows besides the selections: a hovered shader card (1..16, 0 none) and
    // a playing emote preview.
    uint8_t shop_hover_gear_shader = 0;
    // The nickname effect and nameplate frame card or row under the cursor (0 none), set by their
    // catalog pages.
    uint8_t shop_hover_nick = 0;
    uint8_t shop_hover_frame = 0;
    // Where the open cosmetic page's collection column begins: the wheel scrolls the catalog left of it.
    float shop_collection_x = 0.0f;
    bool shop_emote_preview = false;

    // 18. What the frame setup reads of the frame's UI (the UI-core issue fills these).
    uint8_t wardrobe_open = 0;       // 1 when the character window shows the 3D hero
    uint8_t wardrobe_auto_turn = 0;
    float wardrobe_turn = 0.0f;      // radians; the frame setup turns it
    UiRect wardrobe_rect;
    glm::vec2 wardrobe_camera{6.4f, 1.0f};  // distance, height
    // First quad of the tooltip layer: where the root appended the deferred top-layer quads. The
    // passes draw the 3D previews between the quads before it and the layer, so the layer stays on top.
    uint64_t tooltip_start = 0;
    std::vector<UiClipEntry> clip_entries;
    // This frame's 3D item previews, emptied at the start of each frame. Their names are handed
    // back to `item_preview_names` then, so the next frame's requests reuse their storage.
    std::vector<UiItemPreviewRequest> item_preview_requests;
    std::vector<std::string> item_preview_names;
    bool minimap_hidden = false;       // a full-screen layer hides the minimap
    bool large_window_open = false;    // one of the windows that close the minimap is open

    // 19. What the window events keep here: the left button and Alt, the hotkeys window's key
    // capture, the guild crest request, the premium shop's preview and the minimap header strip.
    bool left_button_down = false;
    bool alt_held = false;
    std::optional<uint8_t> hotkey_capture;  // the binding index waiting for a key
    bool crest_request = false;             // the guild window asked for a crest file
    float character_preview_yaw = 0.0f;  // the character screen's turning hero
    PremiumPreview premium_preview;
    UiRect minimap_header_strip;            // stored by the minimap overlay each frame

    // 20. The in-world HUD's action bar: the skill picker's panel as last drawn (zero while closed),
    // whether the bar shows the master strip, and the zone-entry banner's seconds left, which hold
    // back the level-up banner.
    UiRect skill_picker_rect;
    UiRect hud_console_rect;  // the bar's console as last drawn (zero when the bar is not shown)
    bool hud_master_strip = false;
    float zone_banner_timer = 0.0f;
};

// All defaults, the account screens up, the chat view and settings block built and the frame lists
// at their start capacity; the atlas is an empty placeholder.
UiState ui_state_new();
// ui_state_new with the boot-built atlas moved in.
UiState ui_state_create(TextAtlas atlas);

}  // namespace zo
