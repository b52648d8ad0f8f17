#include "shader_ui/panels/action_dispatcher/social_and_world_actions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fmt/format.h>
#include <string>
#include <utility>

#include "net_protocol/request_builders.h"
#include "platform/ascii.h"
#include "shader_ui/panels/action_dispatcher/action_helpers.h"
#include "shader_ui/panels/action_dispatcher/action_routes.h"
#include "shader_ui/panels/action_dispatcher/numeric_fields.h"
#include "shader_ui/panels/chat/chat_view.h"
#include "shader_ui/panels/content_helpers.h"
#include "shader_ui/panels/emotes_ui/emote_catalog.h"
#include "shader_ui/panels/guild_emblem_raster.h"
#include "shader_ui/panels/input_and_scroll/item_list_queries.h"
#include "shader_ui/panels/input_and_scroll/keyboard_input.h"
#include "shader_ui/panels/market/market_trade_data.h"
#include "shader_ui/panels/reliquary_ui.h"
#include "shader_ui/panels/teleport_ui.h"
#include "shader_ui/panels/world_map/world_map.h"
#include "shader_ui/panels/settings_rows.h"
#include "shader_ui/panels/window_manager.h"
#include "shader_ui/panels/auth_realm/session_events.h"
#include "shader_ui/panels/zo_helper/helper_session.h"
#include "shader_ui/ui_helpers.h"
#include "shader_ui/ui_notices.h"
#include "shader_ui/ui_state.h"
#include "world_sim/content_actions.h"
#include "world_sim/hero/hero_commands.h"
#include "world_sim/hero/skill_book.h"
#include "world_sim/inventory_and_items.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr std::string_view kSocialRouter = "execute_social_and_world_action";

// Guild.
constexpr std::string_view kGuildNoticeUpdated = "Guild Notice updated.";
constexpr std::string_view kGuildWarNeedsName = "Type a rival Guild name first to declare Guild War!";
constexpr std::string_view kGuildWarChallenged = "[Guild War] Challenged <{}> to a 20-point Guild War!";
constexpr std::string_view kGuildNameLength = "Guild name must be between 3 and 8 characters.";
constexpr std::string_view kGuildNeedsImage =
    "Select an image file first (SELECT IMAGE FROM DISK...) or switch to 8x8 PIXEL.";
constexpr std::string_view kRoleBattleMaster = "Battle Master";
constexpr std::string_view kRoleAssistant = "Assistant Master";
constexpr std::string_view kRoleMember = "Guild Member";
constexpr std::string_view kRoleGuildMaster = "Guild Master";

// Party.
constexpr std::string_view kPartySettingsSaved = "Party Search settings saved.";
constexpr std::string_view kPartyNeedsName = "Enter a Party Name to join directly.";
constexpr std::string_view kPartyNeedsSelection = "Select a party from the list first.";

// Social menu.
constexpr std::string_view kSentTrade = "Sent Trade Request to {}.";
constexpr std::string_view kSentParty = "Sent Party Invitation to {}.";
constexpr std::string_view kFollowing = "Auto-Following {} (click terrain or [STOP] to cancel).";
constexpr std::string_view kSentGuild = "Sent Guild Invitation to {}.";
constexpr std::string_view kDuelChallenged = "Challenged {} to an Honor Duel!";
constexpr std::string_view kFriendRequest = "[Friends] Sent Friend Request to {}.";
constexpr std::string_view kMailDefaultSubject = "ZO Dispatch";

// Settings.
constexpr std::string_view kDefaultHotkeysSaved = "DEFAULT HOTKEYS SAVED";
constexpr uint64_t kSettingsKeyBindingsSection = 7;

// Teleport.
constexpr uint64_t kTeleportDoubleClickNs = 420'000'000;

// Content.
constexpr std::string_view kContentNeedsServer = "[{}] {} requires live server connection.";
constexpr std::string_view kWarpedTo = "Warped to {}.";
constexpr uint64_t kEstateNoticeNs = 5'000'000'000;

// Progression.
constexpr std::string_view kBeltBound = "Bound {} to Quick-Belt slot #{} (Right-Click slot to clear).";
constexpr std::string_view kBeltRefused = "Only Potions, Scrolls & Stronghold Elixirs can be bound to [Q-T] slots.";
constexpr std::string_view kDanceLocked = "That dance is still locked.";
constexpr std::string_view kDanceBindLocked = "Unlock that dance first before binding it to your Emote Wheel.";
constexpr std::string_view kDanceTitle = "Dance Emote: {} ({})";
constexpr std::string_view kDanceBody = "Permanent account-wide unlock. Play it anytime on any character.";
constexpr std::string_view kTierTitle = "Battle Pass +1 Tier (Tier {})";
constexpr std::string_view kTierBody = "Instantly advances your Season Battle Pass progress by +1 Tier.";
constexpr std::string_view kNoQuestsToClaim = "No completed quests ready to claim.";
constexpr std::string_view kQuestOtherRegion =
    "Quest target lies in another region \u2014 warp via Teleport first, then click [TRACE].";

// The invasion regions: (warp code, display name), by region number - 1.
struct InvasionRegion {
    std::string_view code;
    std::string_view name;
};
constexpr std::array<InvasionRegion, 31> kInvasionRegions{{
    {"Ithmar", "Ithmar"},
    {"Selvak", "Selvak"},
    {"Dungeon", "Dungeon"},
    {"LostTower", "Lost Tower"},
    {"Quorral", "Quorral"},
    {"Tiraval", "Tiraval"},
    {"Arena", "Arena"},
    {"Varneth", "Varneth"},
    {"Varneth", "Varneth"},
    {"Varneth", "Varneth"},
    {"Selvak", "Selvak"},
    {"Tiraval3", "Tiraval 3"},
    {"Ithmar4", "Ithmar 4"},
    {"Dungeon3", "Dungeon 3"},
    {"LostTower7", "Lost Tower 7"},
    {"Quorral3", "Quorral 3"},
    {"Gorvath", "Gorvath"},
    {"Sabrun2", "Sabrun 2"},
    {"Okhar2", "Okhar 2"},
    {"LandOfTrials", "Land of Trials"},
    {"Hollin", "Hollin"},
    {"Barracks", "Barracks"},
    {"Refuge", "Refuge"},
    {"Bresmor3", "Bresmor 3"},
    {"Aurvek", "Aurvek"},
    {"Dunmere1", "Dunmere 1"},
    {"Dunmere2", "Dunmere 2"},
    {"BresmorRemain", "Bresmor Remain"},
    {"Yssfal", "Yssfal"},
    {"YssfalHatchery", "Yssfal Hatchery"},
    {"SwampOfCalmness", "Swamp of Calmness"},
}};
constexpr std::string_view kDefaultInvasionRegion = "Varneth";

void mark_settings_saved(UiState& ui) {
    ui.settings_block.apply_pending = true;
    ui.settings_block.save_pending = true;
}

void close_overlays(UiState& ui) { ui_router_close_overlays(ui); }

// Close overlays, then flip `flag` from what it was before: the step itself closes the window
// being toggled, and flipping after it would reopen a window its own button means to close.
void toggle_after_close_overlays(UiState& ui, bool& flag) {
    const bool was_open = flag;
    close_overlays(ui);
    flag = !was_open;
}

// The game panel and its hotkeys companion.
void close_game_panel_pair(UiState& ui) {
    ui.game_panel_open = false;
    ui.hotkeys_window_open = false;
}

bool slots_hold(const UiState& ui, WindowKind kind) { return ui.right_window == kind || ui.left_window == kind; }

void toggle_docked(UiState& ui, WindowKind kind) {
    ui.game_panel_open = false;
    if (!slots_hold(ui, kind)) ui_toggle_window(ui, static_cast<uint8_t>(kind));
}

void content_sync(WorldState& world, std::string_view kind) {
    if (online(world)) net_send_content_action(world.net, kind, "SYNC", 0, 0, 0, 0, 0);
}

void content_syncs(WorldState& world) {
    for (std::string_view kind : {"TRIALS", "BASTION", "ABYSS", "ESTATE"}) content_sync(world, kind);
}

void party_list(WorldState& world) {
    if (online(world)) net_send_party_action(world.net, "LIST", 0, "", 0, "", "", std::nullopt);
}

void s6_friends(WorldState& world, std::string_view sub, std::string text, uint64_t a = 0, uint64_t b = 0,
                std::string subject = {}, std::string body = {}, int64_t zen = 0) {
    S6ActionPayload payload;
    payload.friend_mail = S6FriendMail{std::string(sub), std::move(text), a, b, std::move(subject), std::move(body), zen};
    ws_s6_action(world, std::move(payload));
}

void s6_contract(WorldState& world, std::string_view sub, std::string text, int64_t bounty, uint8_t byte) {
    S6ActionPayload payload;
    payload.faction = S6Faction{std::string(sub), std::move(text), bounty, 0, byte};
    ws_s6_action(world, std::move(payload));
}

void s6_title(WorldState& world, std::string_view sub, std::string title, uint8_t badge) {
    S6ActionPayload payload;
    payload.title_badge = S6TitleBadge{std::string(sub), world.s6.ranking_board, world.s6.ranking_class_filter,
                                       std::move(title), badge};
    ws_s6_action(world, std::move(payload));
}

void s6_arena_query(WorldState& world) {
    S6ActionPayload payload;
    S6Group4 arena;
    arena.command = "QUERY";
    payload.group_4 = std::move(arena);
    ws_s6_action(world, std::move(payload));
}

void s6_master_tree(WorldState& world, std::string_view sub, uint16_t node, uint8_t flag) {
    S6ActionPayload payload;
    payload.master_tree = S6MasterTree{std::string(sub), node, flag};
    ws_s6_action(world, std::move(payload));
}

void drop_content_results(WorldState& world) {
    world.content.run_report.reset();
    world.content.report_merge_count = 0;
}

bool hero_is_guild_master(const WorldState& world) {
    return ui_str_eq_ignore_ascii_case(world.guild.own_role, kRoleGuildMaster) ||
           ui_str_eq_ignore_ascii_case(world.local_player.name, world.guild.master_name);
}

bool hero_has_vip_privilege(const WorldState& world) {
    const PlayerRecord& p = world.local_player;
    return p.vip || p.vip_alt != 0 || p.gm || p.flag_94;
}

// ---- Guild ----------------------------------------------------------------------------------

void guild_send(WorldState& world, std::string_view sub, std::string_view text, std::string_view target_name) {
    if (online(world)) net_send_guild_action(world.net, sub, 0, "", text, target_name, {});
}

void guild_save_charter(UiState& ui, WorldState& world) {
    GameActionUiState& a = ui.actions;
    const std::string name = ui.guild_name_input;
    std::vector<uint8_t> mark = guild_emblem_mark_bytes(ui);
    std::string logo = guild_logo_encode_png(ui);
    if (a.emblem_mode == 1 && logo.empty() && world.guild.has_guild && !world.guild.crest_text.empty()) {
        logo = world.guild.crest_text;
    }
    if (!online(world)) {
        if (name.size() >= 3) {
            ui.offline_guild_name = name;
            a.guild_tab = 0;
        }
        return;
    }
    if (!world.guild.has_guild || !hero_is_guild_master(world)) {
        if (name.size() < 3) {
            error(world, kGuildNameLength);
            return;
        }
        net_send_guild_action_with_mark(world.net, "CREATE", 0, name, "", "", std::move(mark),
                                        world.local_player.guild_emblem);
        a.guild_tab = 0;
        return;
    }
    if (a.emblem_mode == 1 && logo.empty()) {
        error(world, kGuildNeedsImage);
        return;
    }
    if (a.emblem_mode == 0) logo.clear();
    world.guild.emblem = mark;
    world.guild.crest_text = logo;
    world.local_player.guild_emblem = logo;
    net_send_guild_action_with_mark(world.net, "UPDATE_MARK", 0, "", a.emblem_mode == 0 ? "CLEAR_LOGO" : "", "",
                                    std::move(mark), std::move(logo));
    a.guild_tab = 0;
}

bool guild_action(UiState& ui, const UiAction& action, WorldState& world) {
    GameActionUiState& a = ui.actions;
    switch (action.kind) {
    case UiActionKind::GuildSetTab: {
        a.guild_tab = arg<UiArgU64>(action).value;
        if (a.guild_tab == 1 && world.guild.has_guild) {
            if (world.guild.emblem.size() >= 64 && !a.emblem_edited) {
                for (size_t i = 0; i < 64; ++i) ui.emblem_cells[i] = world.guild.emblem[i] & 15;
            }
            if (ui.custom_logo_frames.empty() && !world.guild.crest_text.empty()) a.emblem_mode = 1;
        } else if (a.guild_tab == 0) {
            guild_send(world, "QUERY", "", "");
        }
        return true;
    }
    case UiActionKind::GuildSelectMember: a.guild_selected_row = arg<UiArgU64>(action).value; return true;
    case UiActionKind::GuildRefresh: guild_send(world, "QUERY", "", ""); return true;
    case UiActionKind::GuildSaveNotice:
        if (online(world)) {
            guild_send(world, "UPDATE_NOTICE", ascii_trim(ui.guild_notice_input), "");
        } else {
            info(world, kGuildNoticeUpdated);
        }
        return true;
    case UiActionKind::GuildSetAlliance: guild_send(world, "SET_ALLIANCE", "", ui.guild_target_input); return true;
    case UiActionKind::GuildSetHostile: guild_send(world, "SET_HOSTILE", "", ui.guild_target_input); return true;
    case UiActionKind::GuildWarChallenge:
        if (ui.guild_target_input.empty()) {
            error(world, kGuildWarNeedsName);
            return true;
        }
        if (online(world)) {
            guild_send(world, "WAR_CHALLENGE", "", ui.guild_target_input);
        } else {
            info(world, fmt::format(fmt::runtime(kGuildWarChallenged), ui.guild_target_input));
        }
        click(world);
        return true;
    case UiActionKind::GuildPromoteMember:
        if (a.guild_selected_row < world.guild.members.size()) {
            const GuildMember& m = world.guild.members[a.guild_selected_row];
            // Exact comparison: a role in another letter case starts the cycle again.
            const std::string_view next = m.role == kRoleBattleMaster ? kRoleAssistant
                                          : m.role == kRoleAssistant  ? kRoleMember
                                                                      : kRoleBattleMaster;
            guild_send(world, "SET_ROLE", next, m.name);
        }
        return true;
    case UiActionKind::GuildKickMember:
        if (a.guild_selected_row < world.guild.members.size()) {
            guild_send(world, "KICK", "", world.guild.members[a.guild_selected_row].name);
        }
        return true;
    case UiActionKind::GuildLeaveOrDisband:
        if (online(world)) {
            const bool master = ui_str_eq_ignore_ascii_case(world.local_player.name, world.guild.master_name);
            guild_send(world, master ? "DISBAND" : "LEAVE", "", "");
        } else {
            ui.offline_guild_name.clear();
        }
        return true;
    case UiActionKind::GuildPickColour: ui.emblem_colour = arg<UiArgU8>(action).value & 15; return true;
    case UiActionKind::GuildPaintCell: {
        const auto& cell = arg<UiArgCellRowColumn>(action);
        if (cell.row < 8 && cell.column < 8) {
            a.emblem_mode = 0;
            ui.emblem_cells[cell.row * 8 + cell.column] = ui.emblem_colour;
            a.emblem_edited = true;
        }
        return true;
    }
    case UiActionKind::GuildApplyPreset: guild_emblem_apply_preset(ui, arg<UiArgU8>(action).value); return true;
    case UiActionKind::GuildUploadLogo:
        a.logo_pick_request = true;
        a.logo_pick_second = false;
        return true;
    case UiActionKind::GuildUploadLogoAlt:
        a.logo_pick_request = true;
        a.logo_pick_second = true;
        return true;
    case UiActionKind::GuildSetEmblemMode: a.emblem_mode = arg<UiArgU8>(action).value; return true;
    case UiActionKind::GuildSaveCharter: guild_save_charter(ui, world); return true;
    default: return false;
    }
}

// ---- Party ----------------------------------------------------------------------------------

PartyRequestArgs party_settings_record(const UiState& ui) {
    const GameActionUiState& a = ui.actions;
    PartyRequestArgs r;
    r.text_a = ui.text_inputs.party_title;
    r.text_b = ui.text_inputs.party_password;
    r.flag_0 = a.party_options[0];
    r.flag_1 = a.party_options[1];
    r.flag_2 = a.party_options[2];
    r.flag_3 = a.party_options[3];
    r.flag_4 = a.party_options[4];
    r.flag_5 = a.party_options[5];
    r.flag_6 = a.party_show_full;
    r.class_filter_0 = a.party_classes[0];
    r.class_filter_1 = a.party_classes[1];
    r.class_filter_2 = a.party_classes[2];
    r.class_filter_3 = a.party_classes[3];
    r.class_filter_4 = a.party_classes[4];
    r.class_filter_5 = a.party_classes[5];
    r.class_filter_6 = a.party_classes[6];
    r.min_a = a.party_ranges[0];
    r.max_a = a.party_ranges[1];
    r.min_b = a.party_ranges[2];
    r.max_b = a.party_ranges[3];
    r.min_c = a.party_ranges[4];
    r.max_c = a.party_ranges[5];
    return r;
}

void party_save_settings(UiState& ui, WorldState& world) {
    const auto& t = ui.text_inputs.party_numbers;
    auto read = [&](size_t i, int32_t fallback) { return ui_parse_i32_text(t[i]).value_or(fallback); };
    std::array<int32_t, 6>& r = ui.actions.party_ranges;
    r[0] = std::clamp(read(0, 0), 0, 400);
    r[1] = std::clamp(read(1, 400), r[0], 400);
    r[2] = std::max(read(2, 0), 0);
    r[3] = std::max(read(3, 9999), r[2]);
    r[4] = std::max(read(4, 0), 0);
    r[5] = std::max(read(5, 999), r[4]);
    ui.party_level_range = {static_cast<uint32_t>(r[0]), static_cast<uint32_t>(r[1])};
    ui.party_master_range = {static_cast<uint32_t>(r[4]), static_cast<uint32_t>(r[5])};
    if (online(world)) {
        net_send_party_action(world.net, "SAVE_SETTINGS", 0, "", 0, ui.text_inputs.party_title,
                              ui.text_inputs.party_password, party_settings_record(ui));
    } else {
        info(world, kPartySettingsSaved);
    }
}

bool party_action(UiState& ui, const UiAction& action, WorldState& world) {
    GameActionUiState& a = ui.actions;
    switch (action.kind) {
    case UiActionKind::PartyMatchingToggle:
        ui.party_matching_open = !ui.party_matching_open;
        if (ui.party_matching_open) {
            ui.game_panel_open = false;
            ui.market_open = false;
            ui.world_content_open = false;
            party_list(world);
        }
        break;
    case UiActionKind::PartyMatchingClose: ui.party_matching_open = false; break;
    case UiActionKind::PartyMatchingTab:
        a.party_tab = arg<UiArgU64>(action).value != 0 ? 1 : 0;
        if (a.party_tab == 1) party_list(world);
        break;
    case UiActionKind::PartyToggleOption: {
        const uint8_t v = arg<UiArgU8>(action).value;
        if (v <= 4) a.party_options[v] = !a.party_options[v];
        else if (v == 6) a.party_options[5] = !a.party_options[5];
        else if (v == 5) a.party_show_full = !a.party_show_full;
        break;
    }
    case UiActionKind::PartyToggleClass: {
        const uint8_t i = std::min<uint8_t>(arg<UiArgU8>(action).value, 6);
        a.party_classes[i] = !a.party_classes[i];
        break;
    }
    case UiActionKind::PartySetRangeMax: {
        const uint8_t range = arg<UiArgU8>(action).value;
        const size_t i = range == 0 ? 0 : range == 1 ? 2 : 4;
        ui.text_inputs.party_numbers[i] = "0";
        ui.text_inputs.party_numbers[i + 1] = range == 0 ? "400" : range == 1 ? "9999" : "999";
        break;
    }
    case UiActionKind::PartySaveSettings: party_save_settings(ui, world); break;
    case UiActionKind::PartyJoinByName: {
        // The name goes out trimmed; the password exactly as typed.
        const std::string_view name = ascii_trim(ui.text_inputs.join_party_name);
        if (name.empty()) {
            error(world, kPartyNeedsName);
        } else if (online(world)) {
            net_send_party_action(world.net, "JOIN_BY_NAME", 0, "", 0, name,
                                  ui.text_inputs.join_party_password, std::nullopt);
        }
        break;
    }
    case UiActionKind::PartyRefresh: party_list(world); break;
    case UiActionKind::PartyCycleSort: a.party_sort = static_cast<uint8_t>((a.party_sort + 1) % 3); break;
    case UiActionKind::PartySelect: a.party_selected_id = arg<UiArgI32>(action).value; break;
    case UiActionKind::PartyJoinSelected:
        if (a.party_selected_id == 0) {
            error(world, kPartyNeedsSelection);
        } else if (online(world)) {
            net_send_party_action(world.net, "JOIN_BY_ID", 0, "", static_cast<uint32_t>(a.party_selected_id), "",
                                  ui.text_inputs.join_party_password, std::nullopt);
        }
        break;
    case UiActionKind::PartyFrameTarget: {
        const int32_t id = arg<UiArgI32>(action).value;
        const bool hero = party_has_member(world.party.members, id, world.local_player.name);
        if (hero || world.player_target == id) {
            world.player_target.reset();
        } else {
            world.player_target = id;
        }
        break;
    }
    case UiActionKind::PartyFrameLeaveOrKick: {
        const int32_t id = arg<UiArgI32>(action).value;
        const auto m = std::find_if(world.party.members.begin(), world.party.members.end(),
                                    [&](const PartyMember& p) { return p.member_id == id; });
        const bool leave =
            m != world.party.members.end() && ui_str_eq_ignore_ascii_case(m->name, world.local_player.name);
        if (online(world)) {
            net_send_party_action(world.net, leave ? "LEAVE" : "KICK", id, "", 0, "", "", std::nullopt);
        } else {
            party_members_remove_id(world.party.members, static_cast<uint32_t>(id));
            if (leave || world.party.members.empty()) {
                world.party.in_party = false;
                world.party.members.clear();
            }
        }
        break;
    }
    default: return false;
    }
    click(world);
    return true;
}

// ---- Social menu, prompts, duel, follow, friends and mail -----------------------------------

void social_menu_action(UiState& ui, const UiArgSocial& s, WorldState& world) {
    const std::string& name = s.target_name;
    const bool on = online(world);
    switch (s.menu_entry) {
    case 0:
        if (on) net_send_trade_action(world.net, "REQUEST", s.target_id, "", 0);
        else info(world, fmt::format(fmt::runtime(kSentTrade), name));
        break;
    case 1:
        if (on) net_send_party_action(world.net, "INVITE", s.target_id, name, 0, "", "", std::nullopt);
        else info(world, fmt::format(fmt::runtime(kSentParty), name));
        break;
    case 2:
        ui.chat_view.whisper_target = name;
        ui.chat_view.channel = 4;
        ui.chat_view.input_open = true;
        break;
    case 3:
        world.follow = static_cast<uint32_t>(s.target_id);
        info(world, fmt::format(fmt::runtime(kFollowing), name));
        break;
    case 4:
        if (on) net_send_guild_action(world.net, "INVITE", s.target_id, "", "", name, {});
        else info(world, fmt::format(fmt::runtime(kSentGuild), name));
        break;
    case 6:
        s6_friends(world, "ADD_FRIEND", name);
        if (!on) info(world, fmt::format(fmt::runtime(kFriendRequest), name));
        break;
    case 7:
        close_overlays(ui);
        ui.friends_mail_open = true;
        ui.actions.friends_tab = 3;
        ui.text_inputs.mail_recipient = name;
        break;
    case 8:
        close_overlays(ui);
        ui.world_content_open = true;
        ui.actions.content_page = 3;
        ui.actions.content_overview = false;
        ui.actions.faction_tab = 2;
        ui.text_inputs.contract_target = name;
        s6_contract(world, "QUERY", "", 0, 0);
        break;
    default:  // 5 and every entry past the list: the duel challenge
        if (on) net_send_duel_action(world.net, "REQUEST", s.target_id);
        else info(world, fmt::format(fmt::runtime(kDuelChallenged), name));
        break;
    }
}

void world_command(UiState& ui, const UiArgWorldCommand& c, WorldState& world) {
    std::string subject;
    std::string body;
    int64_t zen = 0;
    const bool send_mail = c.sub_command == "SEND_MAIL";
    if (send_mail) {
        subject = ui.text_inputs.mail_subject.empty() ? std::string(kMailDefaultSubject) : ui.text_inputs.mail_subject;
        body = ui.text_inputs.mail_body;
        zen = ui_numeric_field(ui.text_inputs.mail_zen, 0, 0, kZenFieldMax);
        if (zen < 1) zen = 0;
    }
    s6_friends(world, c.sub_command, c.argument, c.value_a, c.value_b, std::move(subject), std::move(body), zen);
    if (c.sub_command == "ADD_FRIEND") ui.text_inputs.friend_name.clear();
    if (send_mail) {
        ui.text_inputs.mail_subject.clear();
        ui.text_inputs.mail_body.clear();
        ui.text_inputs.mail_zen.clear();
    }
}

bool social_action(UiState& ui, const UiAction& action, WorldState& world) {
    GameActionUiState& a = ui.actions;
    switch (action.kind) {
    case UiActionKind::SocialMenuClose: ui.player_context_menu.reset(); return true;
    case UiActionKind::SocialMenuAction:
        ui.player_context_menu.reset();
        social_menu_action(ui, arg<UiArgSocial>(action), world);
        break;
    case UiActionKind::FollowStop: world.follow.reset(); break;
    case UiActionKind::SocialPromptReply: {
        const auto& p = arg<UiArgPrompt>(action);
        world.social_prompt.reset();
        if (online(world)) net_send_social_prompt_reply(world.net, p.prompt_id, p.accept);
        break;
    }
    case UiActionKind::DuelSurrender:
        world.duel = DuelState{};
        if (online(world)) net_send_duel_action(world.net, "SURRENDER", 0);
        break;
    case UiActionKind::FriendsMailToggle:
        toggle_after_close_overlays(ui, ui.friends_mail_open);
        if (ui.friends_mail_open) {
            ui_set_scroll_offset(ui, static_cast<uint8_t>(ScrollRegion::FriendsMail), 0);
            s6_friends(world, "QUERY", "");
        }
        break;
    case UiActionKind::FriendsMailClose:
        ui.friends_mail_open = false;
        ui.focused_field = -1;
        break;
    case UiActionKind::FriendsMailTab:
        a.friends_tab = std::min<uint8_t>(arg<UiArgU8>(action).value, 3);
        ui_set_scroll_offset(ui, static_cast<uint8_t>(ScrollRegion::FriendsMail), 0);
        ui.focused_field = -1;
        break;
    case UiActionKind::MailRead: {
        const uint64_t id = arg<UiArgU64>(action).value;
        a.selected_mail_id = id;
        for (const S6MailMessage& m : world.s6.social.inbox) {
            // An unread mail is one whose first flag the server has not set.
            if (m.mail_id == id && !m.mail_flag_a) {
                s6_friends(world, "READ_MAIL", "", 0, id);
                break;
            }
        }
        break;
    }
    case UiActionKind::WorldCommand: world_command(ui, arg<UiArgWorldCommand>(action), world); break;
    case UiActionKind::MailCompose:
        ui.friends_mail_open = true;
        a.friends_tab = 3;
        ui.text_inputs.mail_recipient = arg<UiArgText>(action).text;
        ui.focused_field = 33;
        break;
    default: return false;
    }
    click(world);
    return true;
}

// ---- Game panel, HUD, teleport, hotkeys -----------------------------------------------------

void open_market(UiState& ui, WorldState& world) {
    close_game_panel_pair(ui);
    ui.party_matching_open = false;
    ui.world_content_open = false;
    ui.battle_pass_open = false;
    ui.market_open = true;
    // The first slot is `right_window`, the second `left_window`.
    if (!(ui.left_window == WindowKind::Trade || ui.right_window == WindowKind::Inventory)) {
        ui.right_window = WindowKind::Inventory;
        ui.left_window = WindowKind::Empty;
    }
    if (online(world)) {
        net_send_market_action(world.net, "QUERY", "", 0, 0, 0, 0, "");
    } else {
        market_seed_offline_demo(world);
    }
}

void open_key_bindings(UiState& ui) {
    close_overlays(ui);
    ui.settings_open = true;
    // Section 7: both tab fields 3, its category open, the search and scroll reset.
    settings_ui_select_section(ui, kSettingsKeyBindingsSection);
}

void open_estate(UiState& ui, WorldState& world) {
    close_game_panel_pair(ui);
    ui.battle_pass_open = false;
    ui.market_open = false;
    ui.party_matching_open = false;
    ui.world_content_open = false;
    ui.estate_open = true;
    content_sync(world, "ESTATE");
}

void stronghold_close(UiState& ui, WorldState& world) {
    ui.estate_open = false;
    ui.actions.estate_second_flag = false;
    ui.actions.goblin_armed.reset();
    ui.actions.estate_notice.reset();
    if (world.content.run_report && ui_str_eq_ignore_ascii_case(world.content.run_report->kind, "estate")) {
        world.content.run_report.reset();
    }
}

void teleport_select(UiState& ui, uint64_t payload, WorldState& world) {
    const auto index = static_cast<uint8_t>(std::min<uint64_t>(payload, kTeleportDestinationCount - 1));
    if (!teleport_destination_unlocked(index, world)) {
        // The hero already stands there: no warp is asked for, so nothing is refused.
        if (teleport_destination_on_map(index, world.local_player.map_id)) return;
        // A level-locked marker says what it asks for instead of ignoring the click.
        const TeleportDestination d = catalog_teleport_destination(index);
        if (const auto refusal = teleport_lock_text(d, teleport_warp_standing(world))) error(world, *refusal);
        click(world);
        return;
    }
    const bool was_open = ui.warp_confirm_open;
    teleport_panel_select(ui, index);
    GameActionUiState& a = ui.actions;
    const uint64_t now = world.clock.monotonic_ns();
    if (was_open && teleport_destination_level_ok(index, world) && a.teleport_last_index == index &&
        now - a.teleport_last_click_ns <= kTeleportDoubleClickNs) {
        a.teleport_last_index.reset();
        ui_warp_to_destination(ui, world);
        return;
    }
    a.teleport_last_index = index;
    a.teleport_last_click_ns = now;
    click(world);
}

bool panel_action(UiState& ui, const UiAction& action, WorldState& world) {
    GameActionUiState& a = ui.actions;
    switch (action.kind) {
    case UiActionKind::HudTogglePetsPanel: a.pets_panel_collapsed = !a.pets_panel_collapsed; break;
    case UiActionKind::HudCycleRavenMode:
        a.raven_mode = a.raven_mode == 0 ? 1 : a.raven_mode == 1 ? 2 : a.raven_mode == 2 ? 0 : 1;
        if (online(world)) net_send_set_dark_raven_mode(world.net, a.raven_mode);
        break;
    case UiActionKind::HudToggleSectionA: a.hud_sections_collapsed[0] = !a.hud_sections_collapsed[0]; break;
    case UiActionKind::HudToggleSectionB: a.hud_sections_collapsed[1] = !a.hud_sections_collapsed[1]; break;
    case UiActionKind::GamePanelToggle:
        if (ui.game_panel_open) {
            ui.game_panel_open = false;
        } else {
            close_overlays(ui);
            ui.game_panel_open = true;
        }
        break;
    case UiActionKind::GamePanelClose: ui.game_panel_open = false; break;
    case UiActionKind::ShortcutTogglePin: {
        auto& pins = ui.settings_block.settings.pinned_hud_shortcuts;
        const std::string_view key = arg<UiArgKey>(action).key;
        const auto it = std::find(pins.begin(), pins.end(), key);
        if (it != pins.end()) pins.erase(it);
        else pins.emplace_back(key);
        mark_settings_saved(ui);
        break;
    }
    case UiActionKind::SwitchCharacter:
        ui.game_panel_open = false;
        ui.market_open = false;
        ui.party_matching_open = false;
        ui.world_content_open = false;
        ui.game_menu_open = false;
        ui.left_window = WindowKind::Empty;
        ui.right_window = WindowKind::Empty;
        ws_world_reset_session(world);
        net_send_char_leave_world(world.net);
        auth_forget_requests(ui.auth, world.net);
        net_send_query_world_status(world.net);
        ui.auth.on_account_screens = true;
        ui.auth.logged_in = true;
        // The login waits: nothing is pending on the character screen.
        ui.auth.busy = false;
        ui.auth.busy_seconds = 0.0f;
        ui.auth.pending_login = kPendingLoginNone;
        break;
    case UiActionKind::ExitGame:
        ui.game_panel_open = false;
        ui.game_menu_open = false;
        ui.settings_block.quit_requested = true;
        ui.auth.exit_requested = true;
        return true;
    case UiActionKind::OpenSettings:
        close_overlays(ui);
        ui.settings_open = true;
        break;
    case UiActionKind::OpenWorldContent:
        ui.game_panel_open = false;
        ui.market_open = false;
        ui.party_matching_open = false;
        ui.world_content_request = false;
        a.content_page = 0;
        a.content_overview = true;
        ui.world_content_open = true;
        content_syncs(world);
        break;
    case UiActionKind::OpenPartyMatching:
        ui.game_panel_open = false;
        ui.market_open = false;
        ui.world_content_open = false;
        ui.party_matching_open = true;
        party_list(world);
        break;
    case UiActionKind::OpenMarket: open_market(ui, world); break;
    case UiActionKind::OpenJewelBank: toggle_docked(ui, WindowKind::JewelBank); break;
    case UiActionKind::OpenQuests:
        a.evolution_stage = 0;
        toggle_docked(ui, WindowKind::Quests);
        break;
    case UiActionKind::OpenGuild: toggle_docked(ui, WindowKind::Guild); break;
    case UiActionKind::OpenBattlePass:
        close_game_panel_pair(ui);
        ui.market_open = false;
        ui.party_matching_open = false;
        ui.world_content_open = false;
        ui.battle_pass_open = true;
        if (online(world)) net_send_battle_pass_action(world.net, "SYNC", 0, 0, 0);
        break;
    case UiActionKind::OpenKeyBindings: open_key_bindings(ui); break;
    case UiActionKind::OpenStronghold: open_estate(ui, world); break;
    case UiActionKind::OpenCharacter: toggle_docked(ui, WindowKind::Character); break;
    case UiActionKind::OpenInventory:
        ui.game_panel_open = false;
        if (!slots_hold(ui, WindowKind::Inventory)) ui_toggle_window(ui, static_cast<uint8_t>(WindowKind::Inventory));
        break;
    case UiActionKind::OpenWorldMap: toggle_docked(ui, WindowKind::WorldMap); break;
    case UiActionKind::OpenHelper: toggle_docked(ui, WindowKind::Helper); break;
    case UiActionKind::OpenAccountVault:
        ui.game_panel_open = false;
        ui_toggle_remote_vault(ui, world);
        break;
    case UiActionKind::StrongholdToggle:
        if (ui.estate_open) stronghold_close(ui, world);
        else open_estate(ui, world);
        break;
    case UiActionKind::CameraToggleWide: {
        CameraState& cam = world.camera;
        const bool wide = cam.mode != kCameraModeWide;
        cam.mode = wide ? kCameraModeWide : kCameraModeNormal;
        if (wide) {
            cam.focus = world.hero.position;
            cam.distance = 31.0f;
        } else {
            cam.distance = 17.5f;
        }
        cam.target_distance = cam.distance;
        break;
    }
    case UiActionKind::KeyBindingsToggle:
        if (ui.settings_open && ui.settings_block.selected_section == kSettingsKeyBindingsSection) {
            ui.focused_field = -1;
            ui.settings_open = false;
            ui.hotkey_capture.reset();
            if (ui.left_window == WindowKind::Settings) ui.left_window = WindowKind::Empty;
            if (ui.right_window == WindowKind::Settings) {
                ui.right_window = ui.left_window;
                ui.left_window = WindowKind::Empty;
            }
        } else {
            open_key_bindings(ui);
        }
        break;
    case UiActionKind::HotkeysClose:
        ui.hotkeys_window_open = false;
        ui.hotkey_capture.reset();
        break;
    case UiActionKind::HotkeySelect: {
        // A second click on the listening cell cancels; a click on another cell moves the capture.
        const uint8_t index = arg<UiArgU8>(action).value;
        if (ui.hotkey_capture == index) ui.hotkey_capture.reset();
        else ui.hotkey_capture = index;
        break;
    }
    case UiActionKind::HotkeysResetDefaults:
        ui.settings_block.settings.hotkeys = HotkeysConfig{};
        ui.hotkey_capture.reset();
        mark_settings_saved(ui);
        ui.settings_block.status_text = std::string(kDefaultHotkeysSaved);
        break;
    case UiActionKind::TeleportOpenHere: {
        a.teleport_open_byte = arg<UiArgU8>(action).value;
        ui_set_scroll_offset(ui, static_cast<uint8_t>(ScrollRegion::WorldMapDestinations), 0);
        uint8_t chosen = 1;
        for (uint8_t d = 0; d < kTeleportDestinationCount; ++d) {
            if (catalog_teleport_map_number(teleport_destination_row(d).code) == world.local_player.map_id) {
                chosen = d;
                break;
            }
        }
        ui.warp_destination = chosen;
        a.teleport_last_index.reset();
        return true;
    }
    case UiActionKind::TeleportSelect: teleport_select(ui, arg<UiArgU64>(action).value, world); return true;
    case UiActionKind::TeleportClose:
        teleport_panel_close(ui);
        a.teleport_last_index.reset();
        break;
    case UiActionKind::TeleportWarp:
        a.teleport_last_index.reset();
        ui_warp_to_destination(ui, world);
        return true;
    default: return false;
    }
    click(world);
    return true;
}

// ---- World content, estate, faction, titles -------------------------------------------------

void content_action(UiState& ui, const UiArgContent& c, WorldState& world) {
    GameActionUiState& a = ui.actions;
    bool straight_to_send = false;
    if (c.kind == "ESTATE" && c.sub_command == "HARVEST") {
        if (ui.estate_open) {
            a.loot_reveal = true;
        } else {
            a.loot_reveal = ui.world_content_open;
            straight_to_send = !ui.world_content_open;
        }
        if (!straight_to_send) drop_content_results(world);
    } else {
        const std::string_view s = c.sub_command;
        if (s == "ENTER" || s == "RETRY" || s == "LEAVE" || s == "NEXT_TIER" || s == "ENTER_ESTATE" ||
            s == "LEAVE_ESTATE") {
            ui_stop_helper_if_running(ui, world);
            ui.world_content_open = false;
            ui.estate_open = false;
            ui.game_panel_open = false;
            drop_content_results(world);
        }
        if (s == "BUILD_TOWER" || s == "SELL_TOWER") world.content.selected_tower_slot.reset();
        if (c.kind == "BASTION" && s == "SET_SPEED") {
            // A fast speed is a VIP perk: without it the server decides and the HUD waits.
            if (c.a <= 1 || hero_has_vip_privilege(world)) {
                world.content.bastion.speed = std::min<uint8_t>(c.a, 2);
            }
        }
    }
    if (online(world)) {
        net_send_content_action(world.net, c.kind, c.sub_command, c.a, c.b, c.c, static_cast<uint32_t>(c.number), c.d);
    } else {
        info(world, fmt::format(fmt::runtime(kContentNeedsServer), c.kind, c.sub_command));
    }
}

void invasion_open(UiState& ui, uint64_t v) {
    GameActionUiState& a = ui.actions;
    a.content_page = 0;
    a.content_overview = false;
    if (v >= 1000) {
        a.invasion_continent = v - 1000;
        a.content_tab = 0;
    } else if (v < 100) {
        // A new invasion starts on its first force; the mini-boss selection is the other tab's.
        a.invasion_page = v;
        a.content_tab = 0;
        a.invasion_continent = 0;
        ui.scroll.offset[static_cast<uint8_t>(ScrollRegion::WorldContentDefault)] = 0;
    } else {
        const uint64_t r = v - 100;
        a.invasion_row = r;
        a.content_tab = 1;
        uint64_t& s = a.invasion_row_scroll;
        if (r < s) s = r;
        else if (r > s + 6) s = r - 5;
        // The mini-boss list draws from its scroll region, which drags move too; the page clamps
        // it to the list when it draws, so it is stored here unclamped.
        ui.scroll.offset[static_cast<uint8_t>(ScrollRegion::WorldContentTabs)] = s;
    }
    ui.game_panel_open = false;
    ui.market_open = false;
    ui.party_matching_open = false;
    ui.world_content_open = true;
}

// (step + page mod rows) mod rows, kept non-negative.
uint64_t wrap_page(int64_t step, uint64_t page, uint64_t count) {
    const int64_t n = static_cast<int64_t>(std::max<uint64_t>(count, 1));
    const int64_t p = static_cast<int64_t>(page % static_cast<uint64_t>(n));
    const int64_t v = ((step % n) + p) % n;
    return static_cast<uint64_t>(v < 0 ? v + n : v);
}

bool content_panel_action(UiState& ui, const UiAction& action, WorldState& world) {
    GameActionUiState& a = ui.actions;
    switch (action.kind) {
    case UiActionKind::WorldContentToggle:
        if (ui.world_content_open) {
            ui.world_content_open = false;
        } else {
            close_overlays(ui);
            a.content_page = 0;
            a.content_overview = true;
            ui.world_content_open = true;
            if (online(world)) {
                content_syncs(world);
                s6_arena_query(world);
            }
        }
        break;
    case UiActionKind::InvasionPage:
        a.invasion_page = wrap_page(arg<UiArgI32>(action).value, a.invasion_page, ws_event_tracker_rows(world).size());
        break;
    case UiActionKind::WorldContentTab: {
        a.content_page = 0;
        a.content_overview = false;
        a.content_tab = std::min<uint8_t>(arg<UiArgU8>(action).value, 5);
        ui_set_scroll_offset(ui, static_cast<uint8_t>(ScrollRegion::WorldContentDefault), 0);
        if (online(world)) {
            if (a.content_tab == 2) content_sync(world, "TRIALS");
            else if (a.content_tab == 3) content_sync(world, "BASTION");
            else if (a.content_tab == 4) content_sync(world, "ABYSS");
            else if (a.content_tab == 5) s6_arena_query(world);
        }
        break;
    }
    case UiActionKind::InvasionOpen: invasion_open(ui, arg<UiArgU64>(action).value); break;
    case UiActionKind::InvasionToggleAlert: {
        const uint8_t i = arg<UiArgU8>(action).value;
        if (i < 4) {
            ui.invasion_option_mirrors[i] = !ui.invasion_option_mirrors[i];
            ClientSettingsConfig& s = ui.settings_block.settings;
            std::array<bool*, 4> mirrors{&s.invasion_show_btn_timer, &s.invasion_pin_active_hud,
                                         &s.invasion_banner_alert, &s.invasion_pre_alert};
            *mirrors[i] = ui.invasion_option_mirrors[i];
        }
        mark_settings_saved(ui);
        break;
    }
    case UiActionKind::InvasionWarp: {
        const uint8_t index = static_cast<uint8_t>(arg<UiArgU8>(action).value - 1);
        const InvasionRegion region = index < kInvasionRegions.size()
                                          ? kInvasionRegions[index]
                                          : InvasionRegion{kDefaultInvasionRegion, kDefaultInvasionRegion};
        ui.world_content_open = false;
        ui_stop_helper_if_running(ui, world);
        if (online(world)) {
            net_send_player_warp(world.net, region.code);
        } else {
            ui_notice_push_info(world, fmt::format(fmt::runtime(kWarpedTo), region.name));
        }
        break;
    }
    case UiActionKind::WorldContentClose:
        ui.world_content_open = false;
        drop_content_results(world);
        break;
    case UiActionKind::WorldContentPage:
        a.content_page = std::min<uint8_t>(arg<UiArgU8>(action).value, 3);
        a.content_overview = false;
        ui_set_scroll_offset(ui, static_cast<uint8_t>(ScrollRegion::WorldContentDefault), 0);
        if (a.content_page == 1) s6_arena_query(world);
        else if (a.content_page == 2) content_sync(world, "ESTATE");
        else if (a.content_page == 3) s6_contract(world, "QUERY", "", 0, 0);
        break;
    case UiActionKind::WorldContentOverview:
        a.content_overview = arg<UiArgU8>(action).value != 0;
        ui_set_scroll_offset(ui, static_cast<uint8_t>(ScrollRegion::WorldContentDefault), 0);
        break;
    case UiActionKind::LootResultsClose: drop_content_results(world); break;
    case UiActionKind::TrialsSelect:
        a.content_page = 0;
        a.content_overview = false;
        a.content_tab = 2;
        a.trials_selection = std::min<uint8_t>(arg<UiArgU8>(action).value, 2);
        if (online(world)) net_send_content_action(world.net, "TRIALS", "SYNC", a.trials_selection, 0, 0, 0, 0);
        break;
    case UiActionKind::TrialsTier: {
        const uint8_t v = arg<UiArgU8>(action).value;
        a.trials_tier = v == 0 ? 1 : std::min<uint8_t>(v, 10);
        break;
    }
    case UiActionKind::BastionTab:
        a.bastion_tab = std::min<uint8_t>(arg<UiArgU8>(action).value, 2);
        ui_set_scroll_offset(ui, static_cast<uint8_t>(ScrollRegion::WorldContentDefault), 0);
        if (a.bastion_tab == 2) content_sync(world, "BASTION");
        break;
    case UiActionKind::BastionSelect: {
        const uint8_t v = arg<UiArgU8>(action).value;
        a.bastion_selection = v == 0 ? 1 : std::min<uint8_t>(v, 10);
        break;
    }
    case UiActionKind::BastionSelectPlinth:
        // Plinths are numbered in bytes by the bastion board; a larger id selects none.
        if (arg<UiArgU16>(action).value <= 255) {
            world.content.selected_tower_slot = static_cast<uint8_t>(arg<UiArgU16>(action).value);
        } else {
            world.content.selected_tower_slot.reset();
        }
        break;
    case UiActionKind::RiftTab:
        a.rift_tab = std::min<uint8_t>(arg<UiArgU8>(action).value, 3);
        ui_set_scroll_offset(ui, static_cast<uint8_t>(ScrollRegion::WorldContentDefault), 0);
        break;
    case UiActionKind::RiftSelect: {
        const uint8_t v = arg<UiArgU8>(action).value;
        a.rift_selection = v == 0 ? 1 : std::min<uint8_t>(v, 15);
        break;
    }
    case UiActionKind::ContentAction: content_action(ui, arg<UiArgContent>(action), world); break;
    case UiActionKind::StrongholdClose: stronghold_close(ui, world); break;
    case UiActionKind::StrongholdDismissNotice: a.estate_notice.reset(); break;
    case UiActionKind::StrongholdTab:
        a.estate_tab = std::min<uint8_t>(arg<UiArgU8>(action).value, 4);
        a.goblin_armed.reset();
        if (ui.estate_open) content_sync(world, "ESTATE");
        break;
    case UiActionKind::StrongholdFacility: {
        const uint8_t v = arg<UiArgU8>(action).value;
        a.facility_page = v > 6 ? 7 : v;
        ui.scroll.offset[static_cast<uint8_t>(ScrollRegion::WorldContentListA)] = 0;  // the facility roster
        a.goblin_armed.reset();
        a.estate_tab = 0;
        open_estate(ui, world);
        break;
    }
    case UiActionKind::StrongholdScroll: {
        // The facility roster's first row; the tab clamps it to the roster as it draws.
        const float v = arg<UiArgF32>(action).value;
        ui.scroll.offset[static_cast<uint8_t>(ScrollRegion::WorldContentListA)] =
            v >= 1.0f ? static_cast<uint64_t>(std::fmin(v, 1e9f)) : 0;  // NaN and negatives: the top
        break;
    }
    case UiActionKind::StrongholdSelectScout: a.estate_scout = arg<UiArgI32>(action).value; break;
    case UiActionKind::StrongholdNotice: {
        const auto& n = arg<UiArgNoticePair>(action);
        a.estate_notice = PendingEstateNotice{std::string(n.title), std::string(n.body),
                                              world.clock.monotonic_ns() + kEstateNoticeNs};
        break;
    }
    case UiActionKind::StrongholdDismissGoblin: {
        const int32_t id = arg<UiArgI32>(action).value;
        if (a.goblin_armed == id) {
            a.goblin_armed.reset();
            if (online(world)) {
                net_send_content_action(world.net, "ESTATE", "DISMISS_GOBLIN", 0, 0, 0, static_cast<uint32_t>(id), 0);
            }
        } else {
            a.goblin_armed = id;
        }
        break;
    }
    case UiActionKind::FactionToggle:
        if (ui.world_content_open && !a.content_overview && a.content_page == 3) {
            close_overlays(ui);
        } else {
            close_overlays(ui);
            ui.world_content_open = true;
            a.content_page = 3;
            a.content_overview = false;
            ui_set_scroll_offset(ui, static_cast<uint8_t>(ScrollRegion::Faction), 0);
            s6_contract(world, "QUERY", "", 0, 0);
        }
        break;
    case UiActionKind::FactionClose:
        ui.faction_open = false;
        if (ui.world_content_open && a.content_page == 3) ui.world_content_open = false;
        ui.focused_field = -1;
        break;
    case UiActionKind::FactionTab:
        a.faction_tab = std::min<uint8_t>(arg<UiArgU8>(action).value, 2);
        ui_set_scroll_offset(ui, static_cast<uint8_t>(ScrollRegion::Faction), 0);
        ui.focused_field = -1;
        break;
    case UiActionKind::FactionCommand: {
        const auto& f = arg<UiArgFactionCommand>(action);
        int64_t bounty = 0;
        const bool post = f.sub_command == "POST_CONTRACT";
        if (post) {
            bounty = ui_numeric_field(ui.text_inputs.contract_reward, 5000, 1000, 10'000'000);
        }
        s6_contract(world, f.sub_command, f.argument, bounty, f.byte);
        if (post) ui.text_inputs.contract_target.clear();
        break;
    }
    case UiActionKind::FactionContractTarget:
        ui.faction_open = false;
        ui.world_content_open = true;
        a.content_page = 3;
        a.content_overview = false;
        a.faction_tab = 2;
        ui.text_inputs.contract_target = arg<UiArgText>(action).text;
        ui.focused_field = 37;
        break;
    case UiActionKind::HallOfFameToggle:
        toggle_after_close_overlays(ui, ui.hall_of_fame_open);
        if (ui.hall_of_fame_open) {
            ui_set_scroll_offset(ui, static_cast<uint8_t>(ScrollRegion::HallOfFame), 0);
            s6_title(world, "QUERY", "", 0);
        }
        break;
    case UiActionKind::HallOfFameClose: ui.hall_of_fame_open = false; break;
    case UiActionKind::HallOfFameFilter: {
        const auto& f = arg<UiArgBytePair>(action);
        ui_set_scroll_offset(ui, static_cast<uint8_t>(ScrollRegion::HallOfFame), 0);
        world.s6.ranking_board = f.a;
        world.s6.ranking_class_filter = f.b;
        s6_title(world, "QUERY", "", 0);
        break;
    }
    case UiActionKind::TitleEquip: {
        const std::string& text = arg<UiArgText>(action).text;
        // A blank text clears; a catalog entry named by its key or its display name equips the
        // display name, as the nameplate shows it.
        std::string key;
        if (!ascii_trim(text).empty()) {
            key = text;
            for (const TitleDef& t : world.s6.titles) {
                if (ui_str_eq_ignore_ascii_case(t.name, text) || ui_str_eq_ignore_ascii_case(t.label, text)) {
                    key = t.label;
                    break;
                }
            }
        }
        world.s6.equipped_title = key;
        world.local_player.title = key;
        world.pending_title = PendingTitle{key, world.clock.monotonic_ns()};
        s6_title(world, "EQUIP_TITLE", text, 0);
        break;
    }
    case UiActionKind::BadgePin: {
        const uint8_t badge = arg<UiArgU8>(action).value;
        world.s6.pinned_badge = badge;
        if (badge == 255) {
            world.local_player.badge_id = 0;
            world.local_player.badge_flag = 0;
        } else if (badge != 0) {
            world.local_player.badge_id = badge;
            if (world.local_player.badge_flag == 0) world.local_player.badge_flag = 1;
        }
        s6_title(world, "PIN_BADGE", "", badge);
        break;
    }
    case UiActionKind::TitlePage: {
        const uint64_t pages = std::max<uint64_t>((world.s6.titles.size() + 5) / 6, 1);
        a.titles_page = wrap_page(arg<UiArgI32>(action).value, std::min(a.titles_page, pages - 1), pages);
        break;
    }
    case UiActionKind::CharacterSubTab:
        a.character_sub_tab = std::min<uint8_t>(arg<UiArgU8>(action).value, 2);
        ui_set_scroll_offset(ui, static_cast<uint8_t>(ScrollRegion::CharacterThirdPage), 0);
        break;
    case UiActionKind::CharacterTitleTab:
        a.title_category = std::min<uint8_t>(arg<UiArgU8>(action).value, 4);
        ui_set_scroll_offset(ui, static_cast<uint8_t>(ScrollRegion::CharacterThirdPage), 0);
        break;
    default: return false;
    }
    click(world);
    return true;
}

// ---- Progression, belt, emotes, master tree, battle pass, quests ----------------------------

// A free emote, or an owned dance the hero's emote list holds (a short list from the character
// catalog must not wrap a dance id onto another emote).
bool emote_playable(const UiState& ui, const WorldState& world, uint8_t emote) {
    if (!emote_available(emote, ui.actions.dance_unlock_mask)) return false;
    return emote < kFreeEmoteCount || emote < world.hero.emotes.size();
}

bool belt_item_qualifies(const HeldItem& held) {
    if (held.source != HeldItemSource::InventoryBag) return false;
    const ItemRecord& it = held.item;
    if (it.type_id >= 2200 && it.type_id <= 2299) return true;
    const std::string_view name = item_display_name(it);
    for (std::string_view word : {"Potion", "Elixir", "Scroll"})
        if (name.find(word) != std::string_view::npos) return true;
    return name == "Ale" || name == "Apple" || name == "Antidote" || name == "PetSpiritFeed";
}

void quick_belt_bind(UiState& ui, uint64_t payload, WorldState& world) {
    const auto slot = static_cast<uint8_t>(std::min<uint64_t>(payload, 4));
    std::optional<HeldItem> held = std::exchange(ui.held_item, std::nullopt);
    if (!held) {
        ws_use_quick_potion(world, slot);
        return;
    }
    if (!belt_item_qualifies(*held)) {
        ui.held_item = std::move(held);
        error(world, kBeltRefused);
        return;
    }
    world.quick_slots[slot] = QuickSlotSetting{kQuickSlotPinned, static_cast<uint32_t>(held->item.type_id)};
    info(world, fmt::format(fmt::runtime(kBeltBound), item_display_name(held->item), slot + 1));
    click(world);
}

void emote_play(UiState& ui, uint8_t emote, WorldState& world) {
    ui.emote_wheel_open = false;
    ui.emote_wheel.hover = false;
    if (emote_playable(ui, world, emote)) {
        ws_hero_play_emote(world.hero, emote);
        ui.emote_configurator_open = false;
    } else {
        info(world, kDanceLocked);
    }
    click(world);
}

void mark_tracked_quests(UiState& ui) {
    ui.settings_block.settings.tracked_quest_ids = ui.tracked_quest_ids;
    mark_settings_saved(ui);
}

void expand_tracker(UiState& ui) {
    ui.quest_tracker_hidden = false;
    ui.settings_block.settings.quest_tracker_collapsed = false;
}

bool quest_done(const QuestRecord& q) { return q.progress >= std::max<uint32_t>(q.target_count, 1); }

void add_pass_xp(WorldState& world, uint32_t xp) {
    world.battle_pass.tier_xp = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{world.battle_pass.tier_xp} + xp, UINT32_MAX));
}

bool progression_action(UiState& ui, const UiAction& action, WorldState& world) {
    GameActionUiState& a = ui.actions;
    BattlePassState& pass = world.battle_pass;
    const uint16_t level = std::max<uint16_t>(pass.current_tier, 1);
    switch (action.kind) {
    case UiActionKind::EvolutionSelectStage:
        a.evolution_stage = std::min<uint64_t>(arg<UiArgU64>(action).value, 4);
        a.evolution_value = 0;
        return true;
    case UiActionKind::EvolutionListValue: a.evolution_value = arg<UiArgU64>(action).value; return true;
    case UiActionKind::EvolutionListValueB: a.evolution_value_b = arg<UiArgU64>(action).value; return true;
    case UiActionKind::ClassEvolution: {
        const uint64_t s = a.evolution_stage;
        if (s != 0 && online(world)) {
            net_send_battle_pass_action(world.net, "CLASS_EVOLUTION", static_cast<uint16_t>(std::min<uint64_t>(s, 4)), 0, 0);
            return true;
        }
        // Stage 0 grants the points even online: kept as the game has always done.
        if (s != 0) a.offline_evolution_stages[std::min<uint64_t>(s - 1, 3)] = true;
        ui.hero_stats.points += 20;
        ui_apply_offline_auto_stats(ui);
        return true;
    }
    case UiActionKind::QuickBeltBind: quick_belt_bind(ui, arg<UiArgU64>(action).value, world); return true;
    case UiActionKind::SkillPickerExtra:
        if (ui.skill_picker_open && ui.skill_picker_slot == 10) {
            ui.skill_picker_open = false;
        } else {
            ui.skill_picker_slot = 10;
            ui.skill_picker_open = true;
        }
        return true;
    case UiActionKind::SkillPickerOpen:
        ui.skill_picker_slot = std::min<uint64_t>(arg<UiArgU64>(action).value, 10);
        ui.skill_picker_open = true;
        return true;
    case UiActionKind::SkillPickerToggle: ui.skill_picker_open = !ui.skill_picker_open; return true;
    case UiActionKind::SkillPickerSlot: {
        const uint64_t slot = std::min<uint64_t>(arg<UiArgU64>(action).value, 9);
        if (ui.skill_picker_open && ui.skill_picker_slot == slot) {
            ui.skill_picker_open = false;
        } else {
            ui.skill_picker_slot = slot;
            ui.skill_picker_open = true;
        }
        return true;
    }
    case UiActionKind::SkillPickerAssign:
        ws_hero_refresh_skills(world);
        ws_assign_quickbar_slot(world.hero.skills, std::min<uint64_t>(ui.skill_picker_slot, kActiveSkillSlot),
                                arg<UiArgU16>(action).value);
        ws_save_quickbar(world);
        ui.skill_picker_open = false;
        return true;
    case UiActionKind::BuffCancel: {
        const uint16_t buff = arg<UiArgU16>(action).value;
        if (!ws_cancel_buff(world.hero.skills, buff)) return true;
        for (PartyMember& m : world.party.members) {
            if (!ui_str_eq_ignore_ascii_case(m.name, world.local_player.name)) continue;
            m.effects.erase(std::remove(m.effects.begin(), m.effects.end(), buff), m.effects.end());
        }
        if (online(world)) net_send_cancel_buff(world.net, buff);
        click(world);
        return true;
    }
    case UiActionKind::ChatEvent: {
        const auto& e = arg<ChatEvent>(action);
        chat_handle_event(ui.chat_view, e, world);
        const auto k = static_cast<uint8_t>(e.kind);
        if (k >= 3 && k <= 10) ui_store_chat_prefs(ui);
        return true;
    }
    case UiActionKind::EmoteConfiguratorToggle:
        toggle_after_close_overlays(ui, ui.emote_configurator_open);
        break;
    case UiActionKind::EmoteConfiguratorClose: ui.emote_configurator_open = false; break;
    case UiActionKind::EmotePlay: emote_play(ui, arg<UiArgU8>(action).value, world); return true;
    case UiActionKind::DanceCatalogSelect: {
        const uint8_t d = arg<UiArgU8>(action).value;
        const DanceDef* dance = dance_def(d);
        if (!dance) return true;
        ui.shop_dance = d;
        ui.shop_preview_equipped = false;
        if (dance_owned(d, a.dance_unlock_mask)) {
            emote_play(ui, static_cast<uint8_t>(d + kFirstDanceEmote), world);
            return true;
        }
        PremiumPurchaseKind kind;
        kind.kind = kPurchaseKindEmote;
        kind.id = d;
        ui_open_purchase_modal_text(ui, fmt::format(fmt::runtime(kDanceTitle), dance->name, dance->category), kDanceBody,
                                    static_cast<int64_t>(dance->price), std::move(kind));
        break;
    }
    case UiActionKind::EmoteWheelSelectSlot: {
        const uint8_t v = arg<UiArgU8>(action).value;
        a.emote_slot = v > 6 ? 7 : v;
        break;
    }
    case UiActionKind::EmoteWheelBind: {
        const uint16_t bind = arg<UiArgU16>(action).value;
        const auto e = static_cast<uint8_t>(bind >> 8);
        if (!emote_available(e, a.dance_unlock_mask)) {
            info(world, kDanceBindLocked);
            break;
        }
        auto& wheel = ui.settings_block.settings.emote_wheel_slots;
        const uint8_t s = std::min<uint8_t>(static_cast<uint8_t>(bind & 0xFF), 7);
        const uint8_t o = wheel[s];
        if (e != o) {
            for (size_t i = 0; i < wheel.size(); ++i)
                if (i != s && wheel[i] == e) wheel[i] = o;
            wheel[s] = e;
            mark_settings_saved(ui);
        }
        a.emote_slot = s;
        break;
    }
    case UiActionKind::EmoteWheelClearSlot:
        ui.settings_block.settings.emote_wheel_slots[std::min<uint8_t>(arg<UiArgU8>(action).value, 7)] = 255;
        mark_settings_saved(ui);
        break;
    case UiActionKind::EmoteWheelReset:
        ui.settings_block.settings.emote_wheel_slots = kDefaultEmoteWheel;
        mark_settings_saved(ui);
        break;
    case UiActionKind::EmoteWheelClose:
        ui.emote_wheel_open = false;
        ui.emote_wheel.hover = false;
        return true;
    case UiActionKind::MasterTreeToggle:
        toggle_after_close_overlays(ui, ui.master_tree_open);
        if (ui.master_tree_open) s6_master_tree(world, "QUERY", 0, 0);
        break;
    case UiActionKind::MasterTreeClose: ui.master_tree_open = false; break;
    case UiActionKind::MasterTreeSelect: a.master_node = arg<UiArgU16>(action).value; break;
    case UiActionKind::MasterTreeCommand: {
        const auto& c = arg<UiArgNodeCommand>(action);
        if (c.node != 0) a.master_node = c.node;
        s6_master_tree(world, c.sub_command, c.node, 1);
        break;
    }
    case UiActionKind::BattlePassToggle:
        ui.battle_pass_open = !ui.battle_pass_open;
        if (ui.battle_pass_open) {
            close_game_panel_pair(ui);
            ui.market_open = false;
            ui.party_matching_open = false;
            ui.world_content_open = false;
            a.battle_pass_page = std::min<uint64_t>(level > 2 ? level - 2 : 0, 25);
            if (online(world)) net_send_battle_pass_action(world.net, "SYNC", 0, 0, 0);
        }
        break;
    case UiActionKind::BattlePassClose: ui.battle_pass_open = false; break;
    case UiActionKind::BattlePassBuyVip:
        if (!pass.vip_unlocked) {
            PremiumPurchaseKind kind;
            kind.kind = kPurchaseKindBattlePassVip;
            ui_open_battle_pass_vip_modal(ui, std::max<int64_t>(pass.vip_price, 500), std::move(kind));
        }
        break;
    case UiActionKind::BattlePassBuyTier:
        if (level < pass.max_tier) {
            PremiumPurchaseKind kind;
            kind.kind = kPurchaseKindBattlePassTier;
            ui_open_purchase_modal_text(ui, fmt::format(fmt::runtime(kTierTitle), level + 1), kTierBody,
                                        std::max<int64_t>(pass.tier_price, 100), std::move(kind));
        }
        break;
    case UiActionKind::BattlePassClaimTier: {
        const auto& c = arg<UiArgTierClaim>(action);
        if (online(world)) {
            net_send_battle_pass_action(world.net, "CLAIM_TIER", c.tier, c.track, 0);
        } else {
            for (BattlePassTier& t : pass.tiers) {
                if (t.tier_number != c.tier) continue;
                if (c.track == 0) t.free_claimed = true;
                else if (c.track == 1) t.vip_claimed = true;
            }
        }
        break;
    }
    case UiActionKind::BattlePassClaimAll:
        if (online(world)) {
            net_send_battle_pass_action(world.net, "CLAIM_ALL", 0, 0, 0);
        } else {
            for (BattlePassTier& t : pass.tiers) {
                if (t.tier_number > level) continue;
                t.free_claimed = true;
                if (pass.vip_unlocked) t.vip_claimed = true;
            }
        }
        break;
    case UiActionKind::BattlePassOpenQuests:
        ui.battle_pass_open = false;
        a.evolution_stage = 0;
        if (!slots_hold(ui, WindowKind::Quests)) ui_toggle_window(ui, static_cast<uint8_t>(WindowKind::Quests));
        break;
    case UiActionKind::QuestTrackerToggleMapOnly:
        ui.quest_tracker_this_map_only = !ui.quest_tracker_this_map_only;
        ui.settings_block.settings.quest_tracker_this_map_only = ui.quest_tracker_this_map_only;
        mark_settings_saved(ui);
        break;
    case UiActionKind::QuestTrackerToggleCollapsed:
        ui.quest_tracker_hidden = !ui.quest_tracker_hidden;
        ui.settings_block.settings.quest_tracker_collapsed = ui.quest_tracker_hidden;
        mark_settings_saved(ui);
        break;
    case UiActionKind::QuestTrack: {
        const int32_t id = arg<UiArgI32>(action).value;
        a.selected_quest = id;
        auto& tracked = ui.tracked_quest_ids;
        const auto key = static_cast<uint32_t>(id);
        if (std::find(tracked.begin(), tracked.end(), key) != tracked.end()) {
            const uint32_t ids[] = {key};
            tracked_quests_remove_ids(tracked, ids);
        } else {
            tracked.push_back(key);
            expand_tracker(ui);
        }
        mark_tracked_quests(ui);
        break;
    }
    case UiActionKind::QuestTrackAll: {
        const std::vector<uint32_t> ids = quest_ids_open_in_tab(world.quests, a.quest_tab);
        auto& tracked = ui.tracked_quest_ids;
        if (arg<UiArgU8>(action).value != 0) {
            for (uint32_t id : ids)
                if (std::find(tracked.begin(), tracked.end(), id) == tracked.end()) tracked.push_back(id);
            expand_tracker(ui);
        } else {
            tracked_quests_remove_ids(tracked, ids);
        }
        mark_tracked_quests(ui);
        break;
    }
    case UiActionKind::QuestTab:
        a.quest_tab = std::min<uint8_t>(arg<UiArgU8>(action).value, 3);
        ui_set_scroll_offset(ui, static_cast<uint8_t>(ScrollRegion::QuestList), 0);
        break;
    case UiActionKind::QuestSelect: a.selected_quest = arg<UiArgI32>(action).value; break;
    case UiActionKind::QuestClaim: {
        const int32_t id = arg<UiArgI32>(action).value;
        if (online(world)) {
            net_send_battle_pass_action(world.net, "CLAIM_QUEST", 0, 0, static_cast<uint32_t>(id));
        } else {
            for (QuestRecord& q : world.quests) {
                if (q.quest_id != static_cast<uint32_t>(id) || q.completed || !quest_done(q)) continue;
                q.completed = true;
                add_pass_xp(world, q.pass_xp_reward);
            }
        }
        break;
    }
    case UiActionKind::QuestClaimAll:
        if (online(world)) {
            net_send_battle_pass_action(world.net, "CLAIM_ALL_QUESTS", 0, 0, 0);
        } else {
            bool any = false;
            for (QuestRecord& q : world.quests) {
                if (q.completed || !quest_done(q)) continue;
                any = true;
                add_pass_xp(world, q.pass_xp_reward);
                // A repeatable quest starts over instead of closing.
                if (q.quest_flag) q.progress = 0;
                else q.completed = true;
            }
            if (!any) info(world, kNoQuestsToClaim);
        }
        break;
    case UiActionKind::QuestTrackerDrag: {
        QuestTrackerView& t = ui.quest_tracker;
        ui.quest_tracker_drag = true;
        t.drag_start_y = arg<UiArgF32>(action).value;
        const uint64_t tracked = ui.tracked_quest_ids.size();
        if (tracked == 0) {
            t.visible_cards = 1;
        } else {
            const uint64_t c = std::min<uint64_t>(std::max<uint64_t>(t.card_count, 1), tracked);
            if (t.visible_cards < 1 || t.visible_cards > c) t.visible_cards = c;
        }
        t.drag_start_value = t.visible_cards;
        break;
    }
    case UiActionKind::QuestTrace: {
        const auto& tr = arg<UiArgTrace>(action);
        ui_stop_helper_if_running(ui, world);
        // The map travels as a u16: the top half of its range stands for "no map".
        const auto map = static_cast<int16_t>(tr.map);
        if (map < 0 || map == world.local_player.map_id) {
            // An unwalkable target leaves the hero standing; the tracker shows the quest either way.
            const TileCell t = ws_tile_beside_npcs(world.map, world.entities.entities, world.hero.position, tr.x, tr.y);
            (void)ws_hero_walk_to_tile(world.hero, world.map, t.x, t.z);
        } else {
            if (!slots_hold(ui, WindowKind::WorldMap)) ui_toggle_window(ui, static_cast<uint8_t>(WindowKind::WorldMap));
            info(world, kQuestOtherRegion);
        }
        break;
    }
    default: return false;
    }
    click(world);
    return true;
}

}  // namespace

bool handles_social_and_world_action(UiActionKind kind) {
    const auto n = static_cast<uint16_t>(kind);
    return in(n, 60, 80) || in(n, 90, 93) || in(n, 143, 149) || in(n, 169, 173) || in(n, 175, 181) ||
           in(n, 187, 204) || in(n, 211, 278) || in(n, 284, 288) || in(n, 296, 320) || n == 345;
}

void execute_social_and_world_action(UiState& ui, const UiAction& action, float cursor_x, float cursor_y, WorldState& world) {
    if (!handles_social_and_world_action(action.kind)) ui_router_unreachable(kSocialRouter);
    (void)cursor_x;
    (void)cursor_y;
    if (reliquary_apply_action(ui, world, action)) return;
    if (guild_action(ui, action, world)) return;
    if (party_action(ui, action, world)) return;
    if (social_action(ui, action, world)) return;
    if (panel_action(ui, action, world)) return;
    if (content_panel_action(ui, action, world)) return;
    if (progression_action(ui, action, world)) return;
    ui_router_unreachable(kSocialRouter);
}

void ui_router_close_overlays(UiState& ui) {
    ui.emote_wheel_open = false;
    ui.emote_wheel_by_key = false;
    ui.refinery_open = false;
    ui.reliquary_open = false;
    ui.reliquary_revealing = false;
    ui.premium_shop_open = false;
    ui.market_open = false;
    ui.party_matching_open = false;
    ui.world_content_open = false;
    ui.estate_open = false;
    ui.settings_open = false;
    ui.hotkey_capture.reset();
    ui.game_panel_open = false;
    ui.hotkeys_window_open = false;
    ui.battle_pass_open = false;
    ui.hall_of_fame_open = false;
    ui.friends_mail_open = false;
    ui.emote_configurator_open = false;
    ui.master_tree_open = false;
    ui.faction_open = false;
    ui.world_content_request = false;
    ui.focused_field = -1;
}

}  // namespace zo
