#include "shader_ui/panels/input_and_scroll/keyboard_input.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>
#include <vector>

#include "net_protocol/request_builders.h"
#include "platform/ascii.h"
#include "shader_ui/panels/action_dispatcher/helper_actions.h"
#include "shader_ui/panels/teleport_ui.h"
#include "shader_ui/panels/helper_queries.h"
#include "shader_ui/ui_state.h"
#include "world_sim/chat_and_events.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

enum class CharClass : uint8_t {
    Digits,
    Name,            // letters, digits, '_'
    Visible,         // ASCII 33..126
    Printable,       // ASCII 32..126
    WishlistSearch,  // letters, digits, space, ' ( ) + -
    PartyName,       // letters, digits, space, + - _
    Login,           // letters, digits, _ -
    Email,           // letters (stored lower-case), digits, + - . @ _
    UpperLetters,    // letters, stored upper-case
    SettingsSearch,  // letters, digits, space, & + - /
};

// What Enter does for a kind.
enum class EnterDoes : uint8_t {
    Nothing,
    StatAllocate,
    CommitAutoStat,
    VaultTransferZen,
    GuildSaveNotice,
    WishlistSearch,
    PartySave,
    PartyJoin,
    TradeZen,
    AddFriend,
    PostContract,
};

struct FieldRule {
    CharClass chars;
    uint8_t limit;
    EnterDoes enter;
};

constexpr std::array<FieldRule, kTextFieldKindLast + 1> kFields{{
    {CharClass::Digits, 5, EnterDoes::StatAllocate},        // 0
    {CharClass::Digits, 5, EnterDoes::CommitAutoStat},      // 1
    {CharClass::Digits, 10, EnterDoes::VaultTransferZen},   // 2
    {CharClass::Name, 8, EnterDoes::Nothing},               // 3
    {CharClass::Printable, 56, EnterDoes::GuildSaveNotice}, // 4
    {CharClass::Name, 8, EnterDoes::Nothing},               // 5
    {CharClass::WishlistSearch, 28, EnterDoes::WishlistSearch},  // 6
    {CharClass::PartyName, 18, EnterDoes::PartySave},       // 7
    {CharClass::Visible, 12, EnterDoes::PartySave},         // 8
    {CharClass::Digits, 3, EnterDoes::PartySave},           // 9
    {CharClass::Digits, 3, EnterDoes::PartySave},           // 10
    {CharClass::Digits, 4, EnterDoes::PartySave},           // 11
    {CharClass::Digits, 4, EnterDoes::PartySave},           // 12
    {CharClass::Digits, 3, EnterDoes::PartySave},           // 13
    {CharClass::Digits, 3, EnterDoes::PartySave},           // 14
    {CharClass::PartyName, 18, EnterDoes::PartyJoin},       // 15
    {CharClass::Visible, 12, EnterDoes::PartyJoin},         // 16
    {CharClass::Digits, 10, EnterDoes::TradeZen},           // 17
    {CharClass::Login, 16, EnterDoes::Nothing},             // 18
    {CharClass::Visible, 24, EnterDoes::Nothing},           // 19
    {CharClass::Login, 16, EnterDoes::Nothing},             // 20
    {CharClass::Email, 36, EnterDoes::Nothing},             // 21
    {CharClass::Visible, 24, EnterDoes::Nothing},           // 22
    {CharClass::Visible, 24, EnterDoes::Nothing},           // 23
    {CharClass::Name, 12, EnterDoes::Nothing},              // 24
    {CharClass::UpperLetters, 12, EnterDoes::Nothing},      // 25
    {CharClass::Printable, 28, EnterDoes::Nothing},         // 26
    {CharClass::Digits, 10, EnterDoes::Nothing},            // 27
    {CharClass::Digits, 2, EnterDoes::Nothing},             // 28
    {CharClass::Visible, 16, EnterDoes::Nothing},           // 29
    {CharClass::Visible, 16, EnterDoes::Nothing},           // 30
    {CharClass::Name, 14, EnterDoes::AddFriend},            // 31
    {CharClass::Name, 14, EnterDoes::Nothing},              // 32
    {CharClass::Printable, 42, EnterDoes::Nothing},         // 33
    {CharClass::Printable, 200, EnterDoes::Nothing},        // 34
    {CharClass::Digits, 10, EnterDoes::Nothing},            // 35
    {CharClass::Name, 14, EnterDoes::PostContract},         // 36
    {CharClass::Digits, 8, EnterDoes::PostContract},        // 37
    {CharClass::SettingsSearch, 32, EnterDoes::Nothing},    // 38
}};

constexpr std::string_view kAddFriend = "ADD_FRIEND";
constexpr std::string_view kPostContract = "POST_CONTRACT";

bool is_letter(int64_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_digit(int64_t c) { return c >= '0' && c <= '9'; }
bool one_of(int64_t c, std::string_view set) { return c >= 0 && c < 128 && set.find(static_cast<char>(c)) != std::string_view::npos; }

bool class_accepts(CharClass cls, int64_t c) {
    switch (cls) {
    case CharClass::Digits: return is_digit(c);
    case CharClass::Name: return is_letter(c) || is_digit(c) || c == '_';
    case CharClass::Visible: return c >= 33 && c <= 126;
    case CharClass::Printable: return c >= 32 && c <= 126;
    case CharClass::WishlistSearch: return is_letter(c) || is_digit(c) || one_of(c, " '()+-");
    case CharClass::PartyName: return is_letter(c) || is_digit(c) || one_of(c, " +-_");
    case CharClass::Login: return is_letter(c) || is_digit(c) || one_of(c, "_-");
    case CharClass::Email: return is_letter(c) || is_digit(c) || one_of(c, "+-.@_");
    case CharClass::UpperLetters: return is_letter(c);
    case CharClass::SettingsSearch: return is_letter(c) || is_digit(c) || one_of(c, " &+-/");
    }
    return false;
}

bool valid_kind(int64_t kind) { return kind >= 0 && kind <= kTextFieldKindLast; }

// Removes the last whole UTF-8 character.
void pop_last_character(std::string& text) {
    if (text.empty()) return;
    size_t cut = text.size() - 1;
    while (cut > 0 && (static_cast<uint8_t>(text[cut]) & 0xC0) == 0x80) --cut;
    text.erase(cut);
}

uint64_t now_ns(const WorldState& world) { return world.clock.monotonic_ns ? world.clock.monotonic_ns() : 0; }

// What typing into a field also changes.
void after_edit(UiState& ui, int64_t kind, const WorldState& world) {
    switch (kind) {
    case 1: ui.stat_edit_deadline = now_ns(world) + kStatGuardTypingNs; break;
    case 6: ui_set_scroll_offset(ui, static_cast<uint8_t>(ScrollRegion::HelperWishlistSearch), 0); break;
    case 26: ui.market_page = 0; break;
    case 38:
        ui_set_scroll_offset(ui, static_cast<uint8_t>(ScrollRegion::SettingsBody), 0);
        ui.settings_search_match = 0;
        break;
    default: break;
    }
    // An account-screen refusal ("Login requires ...") is about the text the player is now fixing.
    if (kind >= 18 && kind <= 25 && ui.auth.status_is_error) {
        ui.auth.status.clear();
        ui.auth.status_is_error = false;
    }
}

void dispatch(UiState& ui, UiAction action, WorldState& world) {
    dispatch_ui_action(ui, std::move(action), 0.0f, 0.0f, world);
}

void press_enter(UiState& ui, int64_t kind, uint64_t index, WorldState& world) {
    if (!valid_kind(kind)) return;
    switch (kFields[static_cast<size_t>(kind)].enter) {
    case EnterDoes::Nothing: break;
    case EnterDoes::StatAllocate:
        if (index <= 4) dispatch(ui, make_ui_action(UiActionKind::StatAllocateFromInput, UiArgU64{index}), world);
        break;
    case EnterDoes::CommitAutoStat: ui_commit_auto_stat_target(ui, index, world); break;
    case EnterDoes::VaultTransferZen: dispatch(ui, make_ui_action(UiActionKind::VaultTransferZen), world); break;
    case EnterDoes::GuildSaveNotice: dispatch(ui, make_ui_action(UiActionKind::GuildSaveNotice), world); break;
    case EnterDoes::WishlistSearch: {
        const auto found = helper_wishlist_search(world, ui.text_inputs.helper_wishlist_search, {}, 1);
        if (!found.empty()) {
            dispatch(ui, make_ui_action(UiActionKind::HelperWishlistAdd, UiArgI32{static_cast<int32_t>(found.front().type_id)}),
                     world);
        }
        break;
    }
    case EnterDoes::PartySave: dispatch(ui, make_ui_action(UiActionKind::PartySaveSettings), world); break;
    case EnterDoes::PartyJoin: dispatch(ui, make_ui_action(UiActionKind::PartyJoinByName), world); break;
    case EnterDoes::TradeZen: dispatch(ui, make_ui_action(UiActionKind::TradeSetZen), world); break;
    case EnterDoes::AddFriend: {
        const std::string& name = ui.text_inputs.friend_name;
        if (!name.empty()) {
            dispatch(ui, make_ui_action(UiActionKind::WorldCommand, UiArgWorldCommand{name, kAddFriend, 0, 0}), world);
        }
        break;
    }
    case EnterDoes::PostContract:
        dispatch(ui,
                 make_ui_action(UiActionKind::FactionCommand,
                                UiArgFactionCommand{ui.text_inputs.contract_target, kPostContract, 0}),
                 world);
        break;
    }
}

}  // namespace

std::string* ui_text_field_buffer(UiState& ui, int64_t kind, uint64_t index) {
    auto& t = ui.text_inputs;
    auto& a = ui.auth;
    switch (kind) {
    case 0: return index < ui.quick_number_inputs.size() ? &ui.quick_number_inputs[index] : nullptr;
    case 1: return index < ui.stat_point_inputs.size() ? &ui.stat_point_inputs[index] : nullptr;
    case 2: return &ui.amount_input;
    case 3: return &ui.guild_name_input;
    case 4: return &ui.guild_notice_input;
    case 5: return &ui.guild_target_input;
    case 6: return &t.helper_wishlist_search;
    case 7: return &t.party_title;
    case 8: return &t.party_password;
    case 9: case 10: case 11: case 12: case 13: case 14: return &t.party_numbers[static_cast<size_t>(kind - 9)];
    case 15: return &t.join_party_name;
    case 16: return &t.join_party_password;
    case 17: return &t.trade_amount;
    case 18: return &a.login;
    case 19: return &a.password;
    case 20: return &a.register_login;
    case 21: return &a.register_email;
    case 22: return &a.register_password;
    case 23: return &a.register_confirm;
    case 24: return &a.create_name;
    case 25: return &a.delete_account_text;
    case 26: return &t.market_search;
    case 27: return &t.market_price;
    case 28: return &t.market_two_digit;
    case 29: case 30: return &t.market_texts[static_cast<size_t>(kind - 29)];
    case 31: return &t.friend_name;
    case 32: return &t.mail_recipient;
    case 33: return &t.mail_subject;
    case 34: return &t.mail_body;
    case 35: return &t.mail_zen;
    case 36: return &t.contract_target;
    case 37: return &t.contract_reward;
    case 38: return &ui.settings_block.search_query;
    default: return nullptr;
    }
}

bool ui_text_field_accepts(int64_t kind, int64_t character) {
    return valid_kind(kind) && class_accepts(kFields[static_cast<size_t>(kind)].chars, character);
}

size_t ui_text_field_limit(int64_t kind) { return valid_kind(kind) ? kFields[static_cast<size_t>(kind)].limit : 0; }

bool ui_submit_text_field(UiState& ui, int64_t character, bool backspace, bool enter, WorldState& world) {
    const int64_t kind = ui.focused_field;
    if (kind == -1) return false;
    const uint64_t index = ui.focused_index;
    if (enter) {
        press_enter(ui, kind, index, world);
        ui.focused_field = -1;
        return true;
    }
    std::string* buffer = ui_text_field_buffer(ui, kind, index);
    if (!buffer) return true;
    if (backspace) {
        pop_last_character(*buffer);
        after_edit(ui, kind, world);
        return true;
    }
    if (character == kNoCharacter || !ui_text_field_accepts(kind, character)) return true;
    char c = static_cast<char>(character);
    if (kind == 21) c = ascii_lower(c);
    if (kind == 25) c = ascii_upper(c);
    if (kind == 27 && *buffer == "0") {
        // A price never starts with a zero: the typed digit replaces it.
        buffer->clear();
    }
    if (buffer->size() >= ui_text_field_limit(kind)) return true;
    buffer->push_back(c);
    after_edit(ui, kind, world);
    return true;
}

// ---- world map keys --------------------------------------------------------------------------

bool ui_teleport_list_key(UiState& ui, uint8_t key, WorldState& world) {
    const bool map_open = ui.right_window == WindowKind::WorldMap || ui.left_window == WindowKind::WorldMap;
    if (!map_open || ui.auth.on_account_screens) return false;
    if (!ui.warp_region || !ui.warp_region_selected) return true;
    const uint8_t region = *ui.warp_region;
    if (key == kWarpKeyConfirm) {
        ui.warp_click_mark = false;
        ui_warp_to_destination(ui, world);
        return true;
    }
    if (key >= 1 && key <= 7) {
        const auto entry = teleport_region_entry_unlocked(region, static_cast<uint8_t>(key - 1), world);
        if (entry.usable) {
            ui.warp_destination_index = entry.destination;
            ui.warp_destination = entry.destination;
            ui.warp_click_mark = false;
            ws_push_ui_event(world, UiEvent{});
        }
        return true;
    }
    if ((key == kWarpKeyPrevious || key == kWarpKeyNext) && region <= 18) {
        const PlayerRecord& hero = world.local_player;
        const int64_t level = hero.master_level > 0 ? hero.master_level : std::max<int32_t>(hero.level, 1);
        std::vector<uint8_t> usable;
        for (uint8_t d : teleport_region_destinations(region)) {
            if (hero.gm || ((!teleport_destination_vip_only(d) || hero.vip) &&
                            static_cast<int64_t>(teleport_destination_min_level(d)) <= level)) {
                usable.push_back(d);
            }
        }
        if (!usable.empty()) {
            size_t at = 0;
            if (ui.warp_destination_index) {
                const auto found = std::find(usable.begin(), usable.end(), *ui.warp_destination_index);
                if (found != usable.end()) at = static_cast<size_t>(found - usable.begin());
            }
            const size_t n = usable.size();
            at = key == kWarpKeyNext ? (at + 1) % n : (at + n - 1) % n;
            ui.warp_destination_index = usable[at];
            ui.warp_destination = usable[at];
        }
        ui.warp_click_mark = false;
        ws_push_ui_event(world, UiEvent{});
    }
    return true;
}

// ---- chat preferences ------------------------------------------------------------------------

void ui_store_chat_prefs(UiState& ui) {
    const ChatView& c = ui.chat_view;
    auto& s = ui.settings_block.settings;
    s.chat_color_strips = c.color_strips;
    s.chat_frame_pinned = c.frame_pinned;
    s.chat_log_visible = c.log_visible;
    s.chat_post_visible = c.show_post;
    s.chat_show_items = c.show_items;
    s.chat_show_zen = c.show_zen;
    s.chat_show_exp = c.show_exp;
    s.chat_show_system = c.show_system;
    s.chat_visible_lines = std::clamp(c.visible_lines, kChatLinesMin, kChatLinesMax);
    ui.settings_block.apply_pending = true;
    ui.settings_block.save_pending = true;
}

void ui_load_chat_prefs(UiState& ui) {
    ChatView& c = ui.chat_view;
    const auto& s = ui.settings_block.settings;
    c.color_strips = s.chat_color_strips;
    c.frame_pinned = s.chat_frame_pinned;
    c.log_visible = s.chat_log_visible;
    c.show_post = s.chat_post_visible;
    c.show_items = s.chat_show_items;
    c.show_zen = s.chat_show_zen;
    c.show_exp = s.chat_show_exp;
    c.show_system = s.chat_show_system;
    c.visible_lines = std::clamp(s.chat_visible_lines, kChatLinesMin, kChatLinesMax);
}

// ---- auto-stat targets -----------------------------------------------------------------------

std::optional<uint32_t> parse_auto_stat_target(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    uint32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

void ui_commit_auto_stat_target(UiState& ui, uint64_t index, WorldState& world) {
    if (index > 4) return;
    const auto parsed = parse_auto_stat_target(ui.stat_point_inputs[index]);
    const uint32_t target = parsed ? std::min(*parsed, kAutoStatCap) : 0;
    ui.auto_stat_targets[index] = target;
    ui.stat_point_inputs[index] = target == 0 ? std::string() : std::to_string(target);
    ui.stat_edit_deadline = now_ns(world) + kStatGuardCommitNs;
    if (world.net.cached_online != 0) {
        net_send_char_update_auto_config(world.net, ui.auto_stat_bytes, ui.auto_stat_targets,
                                         ui.auto_stat_flags[0] ? 1 : 0, ui.auto_stat_flags[1] ? 1 : 0);
    } else {
        ui_apply_offline_auto_stats(ui);
    }
}

void ui_apply_offline_auto_stats(UiState& ui) {
    HeroStatMirror& h = ui.hero_stats;
    if (h.points == 0 || !ui.auto_stat_flags[0]) return;
    std::array<uint32_t*, 5> stats{&h.stats[0], &h.stats[1], &h.stats[2], &h.stats[3], &h.command};
    std::array<uint32_t, 5> target{};
    for (size_t i = 0; i < 5; ++i) target[i] = std::min(ui.auto_stat_targets[i], kAutoStatCap);
    for (size_t i = 0; i < 5 && h.points > 0; ++i) {
        if (*stats[i] >= target[i]) continue;
        const uint32_t add = std::min(target[i] - *stats[i], h.points);
        *stats[i] += add;
        h.points -= add;
    }
    // Whole points, one at a time, to the stat whose points above its target lie furthest below
    // its weighted share. Each stat stops at 65000, so this ends after at most 5 x 65000 steps.
    while (h.points > 0) {
        int best = -1;
        double best_share = 0.0;
        for (size_t i = 0; i < 5; ++i) {
            const uint8_t w = ui.auto_stat_bytes[i];
            if (w == 0 || *stats[i] >= kAutoStatCap) continue;
            const uint32_t above = *stats[i] > target[i] ? *stats[i] - target[i] : 0;
            const double share = static_cast<double>(above) / w;
            if (best < 0 || share < best_share) {
                best = static_cast<int>(i);
                best_share = share;
            }
        }
        if (best < 0) break;
        ++*stats[static_cast<size_t>(best)];
        --h.points;
    }
}

}  // namespace zo
