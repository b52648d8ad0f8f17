#include "shader_ui/panels/action_dispatcher/social_and_world_actions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "net_protocol/request_actions.h"
#include "shader_ui/ui_state.h"
#include "world_sim/support/world_fixtures.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

struct SocialEnv {
    std::unique_ptr<UiState> ui = std::make_unique<UiState>(ui_state_new());
    std::unique_ptr<WorldState> world = std::make_unique<WorldState>();
    ManualClock clock;
    std::optional<Receiver<ClientPacket>> sent;
    SocialEnv() {
        ui->auth.on_account_screens = false;
        world->clock = manual_clock(clock);
    }
    void go_online() { sent = test::go_online(*world); }
    // A queue the builders could fill, with the world counting itself offline: a row that calls a
    // builder it should not would show up here.
    void go_offline_with_queue() {
        go_online();
        world->net.cached_online = 0;
    }
    std::vector<ClientPacket> requests() { return sent ? test::drain(*sent) : std::vector<ClientPacket>{}; }
    void run(UiAction action) { execute_social_and_world_action(*ui, action, 0.0f, 0.0f, *world); }
    std::string last_notice() const { return world->notices.empty() ? std::string() : world->notices.back().text; }
};

using SocialSetup = std::function<void(SocialEnv&)>;
using SocialCheck = std::function<void(SocialEnv&, const std::vector<ClientPacket>&)>;

struct SocialCase {
    const char* name;
    bool online;
    SocialSetup setup;
    std::vector<UiAction> actions;
    SocialCheck check;
};

GuildMember member(std::string name, std::string role) {
    GuildMember m;
    m.name = std::move(name);
    m.role = std::move(role);
    return m;
}

EventTrackerEntry tracker_row() { return EventTrackerEntry{}; }

const std::vector<SocialCase>& social_cases() {
    static const std::vector<SocialCase> table = [] {
        std::vector<SocialCase> t;
        // ---- Guild ----
        for (auto [from, to] : {std::pair{"Battle Master", "Assistant Master"}, {"Assistant Master", "Guild Member"},
                                {"Guild Member", "Battle Master"}, {"battle master", "Battle Master"}}) {
            t.push_back({"promote cycles the role", true,
                         [from](SocialEnv& e) {
                             e.world->guild.members = {member("Ann", "x"), member("Bo", from)};
                             e.ui->actions.guild_selected_row = 1;
                         },
                         {make_ui_action(UiActionKind::GuildPromoteMember)},
                         [to](SocialEnv&, const std::vector<ClientPacket>& sent) {
                             ASSERT_EQ(sent.size(), 1u);
                             EXPECT_EQ(sent[0].subcommand, "SET_ROLE");
                             EXPECT_EQ(sent[0].guild_text, to);
                             EXPECT_EQ(sent[0].guild_role, "Bo");
                         }});
        }
        t.push_back({"promote and kick outside the roster do nothing", true,
                     [](SocialEnv& e) {
                         e.world->guild.members = {member("Ann", "Guild Member")};
                         e.ui->actions.guild_selected_row = 1;
                     },
                     {make_ui_action(UiActionKind::GuildPromoteMember), make_ui_action(UiActionKind::GuildKickMember)},
                     [](SocialEnv&, const std::vector<ClientPacket>& sent) { EXPECT_TRUE(sent.empty()); }});
        t.push_back({"master saving in pixel mode clears the logo", true,
                     [](SocialEnv& e) {
                         e.world->local_player.name = "Hero";
                         e.world->guild.has_guild = true;
                         e.world->guild.master_name = "HERO";
                         e.world->guild.crest_text = "old-logo";
                         e.ui->emblem_cells.fill(3);
                     },
                     {make_ui_action(UiActionKind::GuildSaveCharter)},
                     [](SocialEnv& e, const std::vector<ClientPacket>& sent) {
                         ASSERT_EQ(sent.size(), 1u);
                         EXPECT_EQ(sent[0].action, kActionGuildAction);
                         EXPECT_EQ(sent[0].subcommand, "UPDATE_MARK");
                         EXPECT_EQ(sent[0].guild_text, "CLEAR_LOGO");
                         EXPECT_TRUE(sent[0].guild_mark.empty());
                         EXPECT_EQ(sent[0].guild_emblem, std::vector<uint8_t>(64, 3));
                         EXPECT_TRUE(e.world->guild.crest_text.empty());
                     }});
        t.push_back({"master in image mode without an image is refused", true,
                     [](SocialEnv& e) {
                         e.world->guild.has_guild = true;
                         e.world->guild.own_role = "guild master";
                         e.ui->actions.emblem_mode = 1;
                     },
                     {make_ui_action(UiActionKind::GuildSaveCharter)},
                     [](SocialEnv& e, const std::vector<ClientPacket>& sent) {
                         EXPECT_TRUE(sent.empty());
                         EXPECT_EQ(e.last_notice(),
                                   "Select an image file first (SELECT IMAGE FROM DISK...) or switch to 8x8 PIXEL.");
                     }});
        t.push_back({"a short name cannot found a guild", true, [](SocialEnv& e) { e.ui->guild_name_input = "ab"; },
                     {make_ui_action(UiActionKind::GuildSaveCharter)},
                     [](SocialEnv& e, const std::vector<ClientPacket>& sent) {
                         EXPECT_TRUE(sent.empty());
                         EXPECT_EQ(e.last_notice(), "Guild name must be between 3 and 8 characters.");
                     }});
        t.push_back({"the notice is sent trimmed", true, [](SocialEnv& e) { e.ui->guild_notice_input = "  Raid at eight  "; },
                     {make_ui_action(UiActionKind::GuildSaveNotice)},
                     [](SocialEnv&, const std::vector<ClientPacket>& sent) {
                         ASSERT_EQ(sent.size(), 1u);
                         EXPECT_EQ(sent[0].subcommand, "UPDATE_NOTICE");
                         EXPECT_EQ(sent[0].guild_text, "Raid at eight");
                     }});
        t.push_back({"offline a name of three founds the sample guild", false,
                     [](SocialEnv& e) {
                         e.ui->guild_name_input = "abc";
                         e.ui->actions.guild_tab = 1;
                     },
                     {make_ui_action(UiActionKind::GuildSaveCharter)},
                     [](SocialEnv& e, const std::vector<ClientPacket>& sent) {
                         EXPECT_TRUE(sent.empty());
                         EXPECT_EQ(e.ui->offline_guild_name, "abc");
                         EXPECT_EQ(e.ui->actions.guild_tab, 0u);
                     }});
        t.push_back({"war challenge needs a rival name", true, nullptr,
                     {make_ui_action(UiActionKind::GuildWarChallenge)},
                     [](SocialEnv& e, const std::vector<ClientPacket>& sent) {
                         EXPECT_TRUE(sent.empty());
                         EXPECT_EQ(e.last_notice(), "Type a rival Guild name first to declare Guild War!");
                     }});
        t.push_back({"guild tab 1 loads the stored emblem unless edited", false,
                     [](SocialEnv& e) {
                         e.world->guild.has_guild = true;
                         e.world->guild.emblem.assign(64, 0x27);
                         e.world->guild.crest_text = "logo";
                     },
                     {make_ui_action(UiActionKind::GuildSetTab, UiArgU64{1})},
                     [](SocialEnv& e, const std::vector<ClientPacket>&) {
                         EXPECT_EQ(e.ui->emblem_cells[10], 7);  // low four bits
                         EXPECT_EQ(e.ui->actions.emblem_mode, 1);
                     }});
        t.push_back({"guild tab 1 keeps an edited emblem and a picked image's mode", false,
                     [](SocialEnv& e) {
                         e.world->guild.has_guild = true;
                         e.world->guild.emblem.assign(64, 5);
                         e.world->guild.crest_text = "logo";
                         e.ui->emblem_cells.fill(9);
                         e.ui->actions.emblem_edited = true;
                         e.ui->custom_logo_frames.push_back(CrestFrame{});
                     },
                     {make_ui_action(UiActionKind::GuildSetTab, UiArgU64{1})},
                     [](SocialEnv& e, const std::vector<ClientPacket>&) {
                         EXPECT_EQ(e.ui->emblem_cells[0], 9);
                         EXPECT_EQ(e.ui->actions.emblem_mode, 0);
                     }});
        // ---- Party ----
        t.push_back({"party ranges are clamped", false,
                     [](SocialEnv& e) {
                         e.ui->text_inputs.party_numbers = {"500", "20", "-3", "x", "", "99999999999"};
                     },
                     {make_ui_action(UiActionKind::PartySaveSettings)},
                     [](SocialEnv& e, const std::vector<ClientPacket>&) {
                         EXPECT_EQ(e.ui->actions.party_ranges, (std::array<int32_t, 6>{400, 400, 0, 9999, 0, 999}));
                         EXPECT_EQ(e.last_notice(), "Party Search settings saved.");
                     }});
        t.push_back({"unreadable party ranges take the defaults and are sent", true,
                     [](SocialEnv& e) { e.ui->text_inputs.party_numbers = {"a", "b", "c", "d", "e", "f"}; },
                     {make_ui_action(UiActionKind::PartySaveSettings)},
                     [](SocialEnv& e, const std::vector<ClientPacket>& sent) {
                         EXPECT_EQ(e.ui->actions.party_ranges, (std::array<int32_t, 6>{0, 400, 0, 9999, 0, 999}));
                         ASSERT_EQ(sent.size(), 1u);
                         EXPECT_EQ(sent[0].subcommand, "SAVE_SETTINGS");
                         ASSERT_TRUE(sent[0].party_args);
                         EXPECT_EQ(sent[0].party_args->max_b, 9999);
                     }});
        t.push_back({"min level above max level stores both as the minimum", false,
                     [](SocialEnv& e) { e.ui->text_inputs.party_numbers = {"350", "200", "0", "abc", "0", "999"}; },
                     {make_ui_action(UiActionKind::PartySaveSettings)},
                     [](SocialEnv& e, const std::vector<ClientPacket>&) {
                         EXPECT_EQ(e.ui->actions.party_ranges, (std::array<int32_t, 6>{350, 350, 0, 9999, 0, 999}));
                         EXPECT_EQ(e.ui->text_inputs.party_numbers[3], "abc") << "texts stay as typed";
                     }});
        t.push_back({"join by name with only spaces is refused with a click", true,
                     [](SocialEnv& e) { e.ui->text_inputs.join_party_name = "   "; },
                     {make_ui_action(UiActionKind::PartyJoinByName)},
                     [](SocialEnv& e, const std::vector<ClientPacket>& sent) {
                         EXPECT_TRUE(sent.empty());
                         EXPECT_EQ(e.last_notice(), "Enter a Party Name to join directly.");
                         EXPECT_EQ(e.world->ui_events.size(), 1u);
                     }});
        t.push_back({"join by name sends the trimmed name and the password as typed", true,
                     [](SocialEnv& e) {
                         e.ui->text_inputs.join_party_name = "  Wolf Pack ";
                         e.ui->text_inputs.join_party_password = "k3y!";
                     },
                     {make_ui_action(UiActionKind::PartyJoinByName)},
                     [](SocialEnv& e, const std::vector<ClientPacket>& sent) {
                         ASSERT_EQ(sent.size(), 1u);
                         EXPECT_EQ(sent[0].party_text_a, "Wolf Pack");
                         EXPECT_EQ(sent[0].party_text_b, "k3y!");
                         EXPECT_EQ(e.world->ui_events.size(), 1u);
                     }});
        t.push_back({"join selected without a selection", true, nullptr,
                     {make_ui_action(UiActionKind::PartyJoinSelected)},
                     [](SocialEnv& e, const std::vector<ClientPacket>& sent) {
                         EXPECT_TRUE(sent.empty());
                         EXPECT_EQ(e.last_notice(), "Select a party from the list first.");
                     }});
        t.push_back({"leaving offline dissolves the party", false,
                     [](SocialEnv& e) {
                         e.world->local_player.name = "Hero";
                         e.world->party.in_party = true;
                         PartyMember a, b;
                         a.member_id = 5, a.name = "hero";
                         b.member_id = 6, b.name = "Other";
                         e.world->party.members = {a, b};
                     },
                     {make_ui_action(UiActionKind::PartyFrameLeaveOrKick, UiArgI32{5})},
                     [](SocialEnv& e, const std::vector<ClientPacket>&) {
                         EXPECT_FALSE(e.world->party.in_party);
                         EXPECT_TRUE(e.world->party.members.empty());
                     }});
        // ---- Social menu and mail ----
        t.push_back({"social entry past the list is the duel challenge", true, nullptr,
                     {make_ui_action(UiActionKind::SocialMenuAction, UiArgSocial{"Rival", 44, 9})},
                     [](SocialEnv&, const std::vector<ClientPacket>& sent) {
                         ASSERT_EQ(sent.size(), 1u);
                         EXPECT_EQ(sent[0].action, kActionDuelAction);
                         EXPECT_EQ(sent[0].subcommand, "REQUEST");
                         EXPECT_EQ(sent[0].target_id, 44);
                     }});
        for (auto [zen, sent_zen] : {std::pair{"abc", int64_t{0}}, {"99999999999", int64_t{20'000'000'000}},
                                     {"-5", int64_t{0}}, {"1500", int64_t{1500}}}) {
            t.push_back({"send mail fills subject and zen", true,
                         [zen](SocialEnv& e) {
                             e.ui->text_inputs.mail_zen = zen;
                             e.ui->text_inputs.mail_body = "hi";
                         },
                         {make_ui_action(UiActionKind::WorldCommand, UiArgWorldCommand{"Ann", "SEND_MAIL", 0, 0})},
                         [sent_zen](SocialEnv& e, const std::vector<ClientPacket>& sent) {
                             ASSERT_EQ(sent.size(), 1u);
                             ASSERT_TRUE(sent[0].s6_payload && sent[0].s6_payload->friend_mail);
                             const S6FriendMail& m = *sent[0].s6_payload->friend_mail;
                             EXPECT_EQ(m.command, "SEND_MAIL");
                             EXPECT_EQ(m.target, "Ann");
                             EXPECT_EQ(m.text_a, "ZO Dispatch");
                             EXPECT_EQ(m.text_b, "hi");
                             EXPECT_EQ(m.amount, sent_zen);
                             EXPECT_TRUE(e.ui->text_inputs.mail_zen.empty());
                         }});
        }
        t.push_back({"reading a read mail sends nothing", true,
                     [](SocialEnv& e) {
                         S6MailMessage m;
                         m.mail_id = 9;
                         m.mail_flag_a = true;
                         e.world->s6.social.inbox = {m};
                     },
                     {make_ui_action(UiActionKind::MailRead, UiArgU64{9})},
                     [](SocialEnv& e, const std::vector<ClientPacket>& sent) {
                         EXPECT_TRUE(sent.empty());
                         EXPECT_EQ(e.ui->actions.selected_mail_id, 9u);
                         EXPECT_EQ(e.world->ui_events.size(), 1u);
                     }});
        // ---- Teleport and windows ----
        t.push_back({"teleport select twice within 0.42 s warps", false,
                     [](SocialEnv& e) { e.world->local_player.level = 400; },
                     {make_ui_action(UiActionKind::TeleportSelect, UiArgU64{120}),
                      make_ui_action(UiActionKind::TeleportSelect, UiArgU64{120})},
                     [](SocialEnv& e, const std::vector<ClientPacket>&) {
                         EXPECT_EQ(e.ui->warp_destination, 39);
                         EXPECT_FALSE(e.ui->actions.teleport_last_index);  // the pair was used up by the warp
                         EXPECT_EQ(e.world->ui_events.size(), 1u);       // the warp itself makes no click
                     }});
        t.push_back({"open market keeps an inventory docked first", false,
                     [](SocialEnv& e) {
                         e.ui->right_window = WindowKind::Inventory;  // the first slot
                         e.ui->left_window = WindowKind::Guild;
                     },
                     {make_ui_action(UiActionKind::OpenMarket)},
                     [](SocialEnv& e, const std::vector<ClientPacket>&) {
                         EXPECT_TRUE(e.ui->market_open);
                         EXPECT_EQ(e.ui->left_window, WindowKind::Guild);
                         EXPECT_FALSE(e.world->market_listings.empty());  // the offline demonstration
                     }});
        t.push_back({"open market keeps a trade window second", true,
                     [](SocialEnv& e) {
                         e.ui->right_window = WindowKind::Guild;
                         e.ui->left_window = WindowKind::Trade;  // the second slot
                     },
                     {make_ui_action(UiActionKind::OpenMarket)},
                     [](SocialEnv& e, const std::vector<ClientPacket>& sent) {
                         EXPECT_EQ(e.ui->right_window, WindowKind::Guild);
                         ASSERT_EQ(sent.size(), 1u);
                         EXPECT_EQ(sent[0].market_command, "QUERY");
                     }});
        t.push_back({"open market otherwise docks the inventory alone", false,
                     [](SocialEnv& e) { e.ui->left_window = WindowKind::Guild; },
                     {make_ui_action(UiActionKind::OpenMarket)},
                     [](SocialEnv& e, const std::vector<ClientPacket>&) {
                         EXPECT_EQ(e.ui->right_window, WindowKind::Inventory);
                         EXPECT_EQ(e.ui->left_window, WindowKind::Empty);
                     }});
        t.push_back({"raven mode from 7 gives 1", true, [](SocialEnv& e) { e.ui->actions.raven_mode = 7; },
                     {make_ui_action(UiActionKind::HudCycleRavenMode)},
                     [](SocialEnv& e, const std::vector<ClientPacket>& sent) {
                         EXPECT_EQ(e.ui->actions.raven_mode, 1);
                         ASSERT_EQ(sent.size(), 1u);
                         EXPECT_EQ(sent[0].action, kActionSetDarkRavenMode);
                     }});
        t.push_back({"key bindings toggle removes settings from the first slot", false,
                     [](SocialEnv& e) {
                         e.ui->settings_open = true;
                         e.ui->settings_block.selected_section = 7;
                         e.ui->right_window = WindowKind::Settings;  // the first slot
                         e.ui->left_window = WindowKind::Inventory;
                     },
                     {make_ui_action(UiActionKind::KeyBindingsToggle)},
                     [](SocialEnv& e, const std::vector<ClientPacket>&) {
                         EXPECT_FALSE(e.ui->settings_open);
                         EXPECT_EQ(e.ui->right_window, WindowKind::Inventory);
                         EXPECT_EQ(e.ui->left_window, WindowKind::Empty);
                     }});
        t.push_back({"pinning a key twice restores the list", false, nullptr,
                     {make_ui_action(UiActionKind::ShortcutTogglePin, UiArgKey{"not_pinned"}),
                      make_ui_action(UiActionKind::ShortcutTogglePin, UiArgKey{"not_pinned"})},
                     [](SocialEnv& e, const std::vector<ClientPacket>&) {
                         EXPECT_EQ(e.ui->settings_block.settings.pinned_hud_shortcuts, settings_default_pinned_shortcuts());
                     }});
        // ---- Content and factions ----
        t.push_back({"invasion page -1 on page 0 of 4 wraps to 3", false,
                     [](SocialEnv& e) { e.world->event_tracker.assign(4, tracker_row()); },
                     {make_ui_action(UiActionKind::InvasionPage, UiArgI32{-1})},
                     [](SocialEnv& e, const std::vector<ClientPacket>&) { EXPECT_EQ(e.ui->actions.invasion_page, 3u); }});
        for (auto [v, row, scroll, tab] : {std::tuple{112, 12, 7, 1}, {105, 5, 0, 1}}) {
            t.push_back({"invasion open keeps the row visible", false, nullptr,
                         {make_ui_action(UiActionKind::InvasionOpen, UiArgU64{static_cast<uint64_t>(v)})},
                         [row, scroll, tab](SocialEnv& e, const std::vector<ClientPacket>&) {
                             EXPECT_EQ(e.ui->actions.invasion_row, static_cast<uint64_t>(row));
                             EXPECT_EQ(e.ui->actions.invasion_row_scroll, static_cast<uint64_t>(scroll));
                             EXPECT_EQ(e.ui->actions.content_tab, tab);
                             EXPECT_TRUE(e.ui->world_content_open);
                         }});
        }
        t.push_back({"invasion open on an invasion row starts on its first force, keeps the mini-boss", false,
                     [](SocialEnv& e) {
                         e.ui->actions.invasion_row = 4;
                         e.ui->actions.invasion_row_scroll = 2;
                         e.ui->actions.invasion_continent = 3;
                         e.ui->scroll.offset[static_cast<uint8_t>(ScrollRegion::WorldContentDefault)] = 5;
                         e.ui->scroll.offset[static_cast<uint8_t>(ScrollRegion::WorldContentTabs)] = 2;
                     },
                     {make_ui_action(UiActionKind::InvasionOpen, UiArgU64{2})},
                     [](SocialEnv& e, const std::vector<ClientPacket>&) {
                         EXPECT_EQ(e.ui->actions.invasion_page, 2u);
                         EXPECT_EQ(e.ui->actions.content_tab, 0u);
                         EXPECT_EQ(e.ui->actions.invasion_continent, 0u);
                         EXPECT_EQ(e.ui->scroll.offset[static_cast<uint8_t>(ScrollRegion::WorldContentDefault)], 0u);
                         EXPECT_EQ(e.ui->actions.invasion_row, 4u);
                         EXPECT_EQ(e.ui->actions.invasion_row_scroll, 2u);
                         EXPECT_EQ(e.ui->scroll.offset[static_cast<uint8_t>(ScrollRegion::WorldContentTabs)], 2u);
                     }});
        t.push_back({"invasion open 108 scrolls mini-boss 8 into view", false, nullptr,
                     {make_ui_action(UiActionKind::InvasionOpen, UiArgU64{108})},
                     [](SocialEnv& e, const std::vector<ClientPacket>&) {
                         EXPECT_EQ(e.ui->actions.invasion_row, 8u);
                         EXPECT_EQ(e.ui->actions.invasion_row_scroll, 3u);
                         EXPECT_EQ(e.ui->scroll.offset[static_cast<uint8_t>(ScrollRegion::WorldContentTabs)], 3u);
                     }});
        // ---- Hall of fame ----
        t.push_back({"hall of fame filter stores board and filter, rewinds the list and queries them", true,
                     [](SocialEnv& e) {
                         e.ui->hall_of_fame_open = true;
                         e.ui->scroll.offset[static_cast<uint8_t>(ScrollRegion::HallOfFame)] = 40;
                     },
                     {make_ui_action(UiActionKind::HallOfFameFilter, UiArgBytePair{6, 2})},
                     [](SocialEnv& e, const std::vector<ClientPacket>& sent) {
                         EXPECT_EQ(e.ui->scroll.offset[static_cast<uint8_t>(ScrollRegion::HallOfFame)], 0u);
                         EXPECT_EQ(e.world->s6.ranking_board, 6);
                         EXPECT_EQ(e.world->s6.ranking_class_filter, 2);
                         ASSERT_EQ(sent.size(), 1u);
                         ASSERT_TRUE(sent[0].s6_payload && sent[0].s6_payload->title_badge);
                         const S6TitleBadge& q = *sent[0].s6_payload->title_badge;
                         EXPECT_EQ(q.command, "QUERY");
                         EXPECT_EQ(q.byte_a, 6);
                         EXPECT_EQ(q.byte_b, 2);
                         EXPECT_EQ(q.badge, 0);
                         EXPECT_TRUE(e.ui->hall_of_fame_open);
                     }});
        t.push_back({"hall of fame toggle opens at the top and queries the stored board", true,
                     [](SocialEnv& e) {
                         e.world->s6.ranking_board = 2;
                         e.world->s6.ranking_class_filter = 1;
                         e.ui->scroll.offset[static_cast<uint8_t>(ScrollRegion::HallOfFame)] = 9;
                         e.ui->game_panel_open = true;
                     },
                     {make_ui_action(UiActionKind::HallOfFameToggle)},
                     [](SocialEnv& e, const std::vector<ClientPacket>& sent) {
                         EXPECT_TRUE(e.ui->hall_of_fame_open);
                         EXPECT_FALSE(e.ui->game_panel_open);
                         EXPECT_EQ(e.ui->scroll.offset[static_cast<uint8_t>(ScrollRegion::HallOfFame)], 0u);
                         ASSERT_EQ(sent.size(), 1u);
                         ASSERT_TRUE(sent[0].s6_payload && sent[0].s6_payload->title_badge);
                         EXPECT_EQ(sent[0].s6_payload->title_badge->command, "QUERY");
                         EXPECT_EQ(sent[0].s6_payload->title_badge->byte_a, 2);
                         EXPECT_EQ(sent[0].s6_payload->title_badge->byte_b, 1);
                     }});
        t.push_back({"hall of fame close only closes", true, [](SocialEnv& e) { e.ui->hall_of_fame_open = true; },
                     {make_ui_action(UiActionKind::HallOfFameClose)},
                     [](SocialEnv& e, const std::vector<ClientPacket>& sent) {
                         EXPECT_FALSE(e.ui->hall_of_fame_open);
                         EXPECT_TRUE(sent.empty());
                     }});
        t.push_back({"world content toggle opens the overview and syncs", true, nullptr,
                     {make_ui_action(UiActionKind::WorldContentToggle)},
                     [](SocialEnv& e, const std::vector<ClientPacket>& sent) {
                         EXPECT_TRUE(e.ui->world_content_open);
                         EXPECT_TRUE(e.ui->actions.content_overview);
                         ASSERT_EQ(sent.size(), 5u);
                         const char* kinds[] = {"TRIALS", "BASTION", "ABYSS", "ESTATE"};
                         for (size_t i = 0; i < 4; ++i) {
                             ASSERT_TRUE(sent[i].content_args);
                             EXPECT_EQ(sent[i].content_args->kind, kinds[i]);
                             EXPECT_EQ(sent[i].content_args->sub, "SYNC");
                         }
                         ASSERT_TRUE(sent[4].s6_payload && sent[4].s6_payload->group_4);
                         EXPECT_EQ(sent[4].s6_payload->group_4->command, "QUERY");
                     }});
        t.push_back({"world content toggle on an open modal only closes it", true,
                     [](SocialEnv& e) {
                         e.ui->world_content_open = true;
                         e.ui->actions.content_page = 1;
                         e.ui->actions.content_overview = false;
                     },
                     {make_ui_action(UiActionKind::WorldContentToggle)},
                     [](SocialEnv& e, const std::vector<ClientPacket>& sent) {
                         EXPECT_FALSE(e.ui->world_content_open);
                         EXPECT_EQ(e.ui->actions.content_page, 1u);
                         EXPECT_TRUE(sent.empty());
                     }});
        t.push_back({"closing the modal discards the run report", false,
                     [](SocialEnv& e) {
                         e.ui->world_content_open = true;
                         e.world->content.run_report = RunReport{};
                     },
                     {make_ui_action(UiActionKind::WorldContentClose)},
                     [](SocialEnv& e, const std::vector<ClientPacket>&) {
                         EXPECT_FALSE(e.ui->world_content_open);
                         EXPECT_FALSE(e.world->content.run_report);
                     }});
        t.push_back({"invasion open 1002 picks continent 2", false, nullptr,
                     {make_ui_action(UiActionKind::InvasionOpen, UiArgU64{1002})},
                     [](SocialEnv& e, const std::vector<ClientPacket>&) { EXPECT_EQ(e.ui->actions.invasion_continent, 2u); }});
        for (auto [vip, requested, speed] : {std::tuple{false, 2, 0}, {true, 2, 2}, {true, 9, 2}, {false, 1, 1}}) {
            t.push_back({"bastion speed needs VIP above 1 but is always sent", true,
                         [vip](SocialEnv& e) { e.world->local_player.vip = vip; },
                         {make_ui_action(UiActionKind::ContentAction,
                                         UiArgContent{"BASTION", "SET_SPEED", 0, static_cast<uint8_t>(requested)})},
                         [speed](SocialEnv& e, const std::vector<ClientPacket>& sent) {
                             EXPECT_EQ(e.world->content.bastion.speed, speed);
                             ASSERT_EQ(sent.size(), 1u);
                             ASSERT_TRUE(sent[0].content_args);
                             EXPECT_EQ(sent[0].content_args->sub, "SET_SPEED");
                         }});
        }
        t.push_back({"selecting trial 5 shows the third trial's page and asks for its data", true,
                     [](SocialEnv& e) { e.ui->actions.content_overview = true; },
                     {make_ui_action(UiActionKind::TrialsSelect, UiArgU8{5})},
                     [](SocialEnv& e, const std::vector<ClientPacket>& sent) {
                         EXPECT_EQ(e.ui->actions.trials_selection, 2);
                         EXPECT_FALSE(e.ui->actions.content_overview);
                         EXPECT_EQ(e.ui->actions.content_page, 0);
                         EXPECT_EQ(e.ui->actions.content_tab, 2);
                         ASSERT_EQ(sent.size(), 1u);
                         ASSERT_TRUE(sent[0].content_args);
                         EXPECT_EQ(sent[0].content_args->kind, "TRIALS");
                         EXPECT_EQ(sent[0].content_args->sub, "SYNC");
                         EXPECT_EQ(sent[0].content_args->byte_a, 2);
                     }});
        for (auto [tier, stored] : {std::pair{0, 1}, {7, 7}, {10, 10}, {12, 10}}) {
            t.push_back({"a tier is stored as 1..10 and nothing is sent", true, nullptr,
                         {make_ui_action(UiActionKind::TrialsTier, UiArgU8{static_cast<uint8_t>(tier)})},
                         [stored](SocialEnv& e, const std::vector<ClientPacket>& sent) {
                             EXPECT_EQ(e.ui->actions.trials_tier, stored);
                             EXPECT_TRUE(sent.empty());
                         }});
        }
        t.push_back({"content action offline reports the server is needed", false, nullptr,
                     {make_ui_action(UiActionKind::ContentAction, UiArgContent{"TRIALS", "ENTER"})},
                     [](SocialEnv& e, const std::vector<ClientPacket>&) {
                         EXPECT_EQ(e.last_notice(), "[TRIALS] ENTER requires live server connection.");
                     }});
        t.push_back({"goblins 4, 5, 5 dismiss goblin 5 once", true, nullptr,
                     {make_ui_action(UiActionKind::StrongholdDismissGoblin, UiArgI32{4}),
                      make_ui_action(UiActionKind::StrongholdDismissGoblin, UiArgI32{5}),
                      make_ui_action(UiActionKind::StrongholdDismissGoblin, UiArgI32{5})},
                     [](SocialEnv& e, const std::vector<ClientPacket>& sent) {
                         ASSERT_EQ(sent.size(), 1u);
                         EXPECT_EQ(sent[0].content_args->sub, "DISMISS_GOBLIN");
                         EXPECT_EQ(sent[0].content_args->value, 5u);
                         EXPECT_FALSE(e.ui->actions.goblin_armed);
                     }});
        t.push_back({"a tab change or a facility click disarms the confirmation", true, nullptr,
                     {make_ui_action(UiActionKind::StrongholdDismissGoblin, UiArgI32{5}),
                      make_ui_action(UiActionKind::StrongholdTab, UiArgU8{2}),
                      make_ui_action(UiActionKind::StrongholdDismissGoblin, UiArgI32{5}),
                      make_ui_action(UiActionKind::StrongholdFacility, UiArgU8{3}),
                      make_ui_action(UiActionKind::StrongholdDismissGoblin, UiArgI32{5})},
                     [](SocialEnv& e, const std::vector<ClientPacket>& sent) {
                         for (const ClientPacket& p : sent)
                             EXPECT_FALSE(p.content_args && p.content_args->sub == "DISMISS_GOBLIN");
                         EXPECT_EQ(e.ui->actions.goblin_armed, 5) << "each click after a disarm arms again";
                     }});
        t.push_back({"select scout stores the id and sends nothing", true, nullptr,
                     {make_ui_action(UiActionKind::StrongholdSelectScout, UiArgI32{7})},
                     [](SocialEnv& e, const std::vector<ClientPacket>& sent) {
                         EXPECT_TRUE(sent.empty());
                         EXPECT_EQ(e.ui->actions.estate_scout, 7);
                     }});
        for (auto [typed, bounty] : {std::pair{"800", int64_t{1000}}, {"25000000", int64_t{10'000'000}},
                                     {"junk", int64_t{5000}}, {"-9", int64_t{1000}}}) {
            t.push_back({"bounty is read and clamped", true,
                         [typed](SocialEnv& e) {
                             e.ui->text_inputs.contract_reward = typed;
                             e.ui->text_inputs.contract_target = "Prey";
                         },
                         {make_ui_action(UiActionKind::FactionCommand, UiArgFactionCommand{"Prey", "POST_CONTRACT", 1})},
                         [bounty](SocialEnv& e, const std::vector<ClientPacket>& sent) {
                             ASSERT_EQ(sent.size(), 1u);
                             ASSERT_TRUE(sent[0].s6_payload && sent[0].s6_payload->faction);
                             EXPECT_EQ(sent[0].s6_payload->faction->value_a, bounty);
                             EXPECT_TRUE(e.ui->text_inputs.contract_target.empty());
                         }});
        }
        t.push_back({"invasion warp with payload 0 goes to Varneth", true, nullptr,
                     {make_ui_action(UiActionKind::InvasionWarp, UiArgU8{0})},
                     [](SocialEnv&, const std::vector<ClientPacket>& sent) {
                         ASSERT_EQ(sent.size(), 1u);
                         EXPECT_EQ(sent[0].warp_destination, "Varneth");
                     }});
        // Region numbers 1..31 pick (warp code, display name) from the content catalog's table.
        struct Region {
            uint8_t number;
            const char* code;
            const char* name;
        };
        const Region regions[] = {{1, "Ithmar", "Ithmar"},         {4, "LostTower", "Lost Tower"},
                                  {8, "Varneth", "Varneth"},       {11, "Selvak", "Selvak"},
                                  {12, "Tiraval3", "Tiraval 3"},   {22, "Barracks", "Barracks"},
                                  {28, "BresmorRemain", "Bresmor Remain"},
                                  {31, "SwampOfCalmness", "Swamp of Calmness"}, {32, "Varneth", "Varneth"},
                                  {200, "Varneth", "Varneth"}};
        for (const Region& r : regions) {
            for (bool online : {true, false}) {
                t.push_back({"invasion warp by region number", online, nullptr,
                             {make_ui_action(UiActionKind::InvasionWarp, UiArgU8{r.number})},
                             [r, online](SocialEnv& e, const std::vector<ClientPacket>& sent) {
                                 SCOPED_TRACE(r.number);
                                 if (online) {
                                     ASSERT_EQ(sent.size(), 1u);
                                     EXPECT_EQ(sent[0].warp_destination, r.code);
                                 } else {
                                     EXPECT_EQ(e.last_notice(), std::string("Warped to ") + r.name + ".");
                                 }
                             }});
            }
        }
        t.push_back({"title page with 13 titles has 3 pages", false,
                     [](SocialEnv& e) { e.world->s6.titles.assign(13, TitleDef{}); },
                     {make_ui_action(UiActionKind::TitlePage, UiArgI32{-1})},
                     [](SocialEnv& e, const std::vector<ClientPacket>&) { EXPECT_EQ(e.ui->actions.titles_page, 2u); }});
        // ---- Belt, emotes, pass, quests ----
        auto held = [](std::string name, int32_t type, HeldItemSource source) {
            return [name, type, source](SocialEnv& e) {
                HeldItem h;
                h.item.uid = "u1";
                h.item.display_name = name;
                h.item.type_id = type;
                h.source = source;
                e.ui->held_item = h;
            };
        };
        t.push_back({"belt payload 9 binds slot #5", false, held("Healing Potion", 14, HeldItemSource::InventoryBag),
                     {make_ui_action(UiActionKind::QuickBeltBind, UiArgU64{9})},
                     [](SocialEnv& e, const std::vector<ClientPacket>&) {
                         EXPECT_EQ(e.world->quick_slots[4].type_id, 14u);
                         EXPECT_EQ(e.last_notice(),
                                   "Bound Healing Potion to Quick-Belt slot #5 (Right-Click slot to clear).");
                         EXPECT_FALSE(e.ui->held_item);
                     }});
        for (const auto& [name, source] : {std::pair{"Healing Potion", HeldItemSource::Equipment},
                                            {"Apple Pie", HeldItemSource::InventoryBag}}) {
            t.push_back({"belt refuses equipped items and near names", false, held(name, 14, source),
                         {make_ui_action(UiActionKind::QuickBeltBind, UiArgU64{0})},
                         [](SocialEnv& e, const std::vector<ClientPacket>&) {
                             EXPECT_EQ(e.last_notice(),
                                       "Only Potions, Scrolls & Stronghold Elixirs can be bound to [Q-T] slots.");
                             EXPECT_TRUE(e.ui->held_item);  // back on the cursor
                             EXPECT_EQ(e.world->quick_slots[0].type_id, 0u);
                         }});
        }
        t.push_back({"emote bind swaps slots", false,
                     [](SocialEnv& e) { e.ui->settings_block.settings.emote_wheel_slots = {0, 1, 2, 4, 255, 3, 6, 255}; },
                     {make_ui_action(UiActionKind::EmoteWheelBind, UiArgU16{static_cast<uint16_t>(3 << 8 | 0)})},
                     [](SocialEnv& e, const std::vector<ClientPacket>&) {
                         const auto& w = e.ui->settings_block.settings.emote_wheel_slots;
                         EXPECT_EQ(w[0], 3);
                         EXPECT_EQ(w[5], 0);
                     }});
        for (auto [level, page] : {std::pair{1, 0}, {40, 25}, {10, 8}}) {
            t.push_back({"battle pass opens near the level", false,
                         [level](SocialEnv& e) { e.world->battle_pass.current_tier = static_cast<uint16_t>(level); },
                         {make_ui_action(UiActionKind::BattlePassToggle)},
                         [page](SocialEnv& e, const std::vector<ClientPacket>&) {
                             EXPECT_EQ(e.ui->actions.battle_pass_page, static_cast<uint64_t>(page));
                         }});
        }
        t.push_back({"claim all with only claimed quests says so", false,
                     [](SocialEnv& e) {
                         QuestRecord q;
                         q.completed = true;
                         q.progress = 5;
                         e.world->quests = {q};
                     },
                     {make_ui_action(UiActionKind::QuestClaimAll)},
                     [](SocialEnv& e, const std::vector<ClientPacket>&) {
                         EXPECT_EQ(e.last_notice(), "No completed quests ready to claim.");
                     }});
        t.push_back({"claim all offline pays and restarts repeatables", false,
                     [](SocialEnv& e) {
                         QuestRecord once, again;
                         once.quest_id = 1, once.progress = 3, once.target_count = 3, once.pass_xp_reward = 10;
                         again.quest_id = 2, again.progress = 1, again.target_count = 0, again.pass_xp_reward = 5;
                         again.quest_flag = true;
                         e.world->quests = {once, again};
                         e.world->battle_pass.tier_xp = 0;
                     },
                     {make_ui_action(UiActionKind::QuestClaimAll)},
                     [](SocialEnv& e, const std::vector<ClientPacket>&) {
                         EXPECT_EQ(e.world->battle_pass.tier_xp, 15u);
                         EXPECT_TRUE(e.world->quests[0].completed);
                         EXPECT_FALSE(e.world->quests[1].completed);
                         EXPECT_EQ(e.world->quests[1].progress, 0u);
                     }});
        t.push_back({"class evolution at stage 0 grants points even online", true,
                     [](SocialEnv& e) { e.ui->hero_stats.points = 0; },
                     {make_ui_action(UiActionKind::ClassEvolution)},
                     [](SocialEnv& e, const std::vector<ClientPacket>& sent) {
                         EXPECT_TRUE(sent.empty());
                         EXPECT_EQ(e.ui->hero_stats.points, 20u);
                     }});
        t.push_back({"skill picker slot toggles on the open slot", false, nullptr,
                     {make_ui_action(UiActionKind::SkillPickerSlot, UiArgU64{3}),
                      make_ui_action(UiActionKind::SkillPickerSlot, UiArgU64{3}),
                      make_ui_action(UiActionKind::SkillPickerSlot, UiArgU64{99})},
                     [](SocialEnv& e, const std::vector<ClientPacket>&) {
                         EXPECT_TRUE(e.ui->skill_picker_open);
                         EXPECT_EQ(e.ui->skill_picker_slot, 9u);
                     }});
        t.push_back({"overlay toggles close what they opened", false, nullptr,
                     {make_ui_action(UiActionKind::FriendsMailToggle), make_ui_action(UiActionKind::MasterTreeToggle),
                      make_ui_action(UiActionKind::MasterTreeToggle)},
                     [](SocialEnv& e, const std::vector<ClientPacket>&) {
                         EXPECT_FALSE(e.ui->friends_mail_open);  // the master tree closed it
                         EXPECT_FALSE(e.ui->master_tree_open);
                     }});
        // A quest traced to the cell its NPC stands on walks the hero to the cell beside the NPC
        // on its side, not into the NPC; a cell without one is walked to itself.
        for (auto [npc_x, goal_x] : {std::pair{140.5f, uint8_t{138}}, {150.5f, uint8_t{140}}}) {
            t.push_back({"a quest trace to an NPC's cell ends beside it", false,
                         [npc_x](SocialEnv& e) {
                             WorldState& w = *e.world;
                             w.map.heights.assign(kOxMapCells, 0.0f);
                             w.map.attributes.assign(kOxMapCells, 0);
                             w.hero.position = {130.5f, 0.0f, 120.5f};
                             WorldEntity npc;
                             npc.id = 12;
                             npc.hp = 10;
                             npc.position = {npc_x, 0.0f, 120.5f};
                             w.entities.entities = {npc};
                         },
                         {make_ui_action(UiActionKind::QuestTrace, UiArgTrace{0xFFFF, 140, 120})},
                         [goal_x](SocialEnv& e, const std::vector<ClientPacket>&) {
                             const HeroState& h = e.world->hero;
                             EXPECT_EQ(h.walking_to_tile, 1);
                             EXPECT_EQ(h.target_tile_x, goal_x);
                             EXPECT_EQ(h.target_tile_z, 120);
                         }});
        }
        // ---- Offline: nothing leaves unless a row answers locally ----
        t.push_back({"offline rows send nothing", false, nullptr,
                     {make_ui_action(UiActionKind::GuildRefresh), make_ui_action(UiActionKind::PartyRefresh),
                      make_ui_action(UiActionKind::DuelSurrender), make_ui_action(UiActionKind::BattlePassClaimAll),
                      make_ui_action(UiActionKind::SocialPromptReply, UiArgPrompt{1, 1})},
                     [](SocialEnv& e, const std::vector<ClientPacket>&) { EXPECT_EQ(e.world->ui_events.size(), 4u); }});
        return t;
    }();
    return table;
}

TEST(SocialAndWorldActions, Rows) {
    for (const SocialCase& c : social_cases()) {
        SCOPED_TRACE(c.name);
        SocialEnv e;
        if (c.online) e.go_online();
        else e.go_offline_with_queue();
        if (c.setup) c.setup(e);
        for (const UiAction& a : c.actions) e.run(a);
        const std::vector<ClientPacket> sent = e.requests();
        if (!c.online) {
            EXPECT_TRUE(sent.empty()) << "offline rows answer locally";
        }
        c.check(e, sent);
    }
}

TEST(SocialAndWorldActions, TeleportPairBreaksAfterTheWindow) {
    for (auto [gap_ns, warped] : {std::pair{uint64_t{420'000'000}, true}, {uint64_t{430'000'000}, false}}) {
        SCOPED_TRACE(gap_ns);
        SocialEnv e;
        e.world->local_player.level = 400;
        e.run(make_ui_action(UiActionKind::TeleportSelect, UiArgU64{5}));
        e.clock.now_ns += gap_ns;
        e.run(make_ui_action(UiActionKind::TeleportSelect, UiArgU64{5}));
        // A warp uses up the pair; a plain selection remembers the click.
        EXPECT_EQ(e.ui->actions.teleport_last_index.has_value(), !warped);
    }
    SocialEnv e;  // a click elsewhere in between breaks the pair
    e.world->local_player.level = 400;
    e.run(make_ui_action(UiActionKind::TeleportSelect, UiArgU64{5}));
    e.run(make_ui_action(UiActionKind::TeleportSelect, UiArgU64{6}));
    e.run(make_ui_action(UiActionKind::TeleportSelect, UiArgU64{5}));
    EXPECT_EQ(e.ui->actions.teleport_last_index, 5u);
}

// The facility roster's offset lives in scroll list 22, where its scrollbar and the wheel move it:
// 237 writes it (NaN and negatives at the top) and a new facility starts it at the top.
TEST(SocialAndWorldActions, FacilityRosterScrollIsListTwentyTwo) {
    SocialEnv e;
    for (const auto& [value, want] : {std::pair{3.7f, 3u}, {-2.0f, 0u}, {std::nanf(""), 0u}, {5e30f, 1'000'000'000u}}) {
        e.run(make_ui_action(UiActionKind::StrongholdScroll, UiArgF32{value}));
        EXPECT_EQ(e.ui->scroll.offset[22], uint64_t{want}) << value;
    }
    e.ui->scroll.offset[22] = 4;
    e.run(make_ui_action(UiActionKind::StrongholdFacility, UiArgU8{2}));
    EXPECT_EQ(e.ui->scroll.offset[22], 0u);
}

}  // namespace
}  // namespace zo
