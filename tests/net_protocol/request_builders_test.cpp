#include "net_protocol/request_builders.h"

#include <gtest/gtest.h>

#include <functional>

#include "net_protocol/offline_answers.h"
#include "net_protocol/request_builders_support.h"

namespace zo {
namespace {

using test::drain;
using test::make_offline_client;
using test::make_online_client;
using test::same_record;

HelperConfig out_of_range_helper() {
    HelperConfig c;
    c.hunting_range = 0;
    c.return_delay = 1000;
    c.wishlist = {7, 7, -1, 9};
    return c;
}

HelperConfig clamped_helper() {
    HelperConfig c;
    c.hunting_range = 1;
    c.return_delay = 300;
    c.wishlist = {7, 9};
    return c;
}

PartyRequestArgs party_args() {
    PartyRequestArgs a;
    a.text_a = "hunt";
    a.flag_3 = 1;
    a.max_c = 400;
    return a;
}

S6ActionPayload s6_payload() {
    S6ActionPayload p;
    p.master_tree = S6MasterTree{"LEARN", 310, 2};
    return p;
}

struct BuilderCase {
    const char* builder;
    const char* action;
    int32_t field6;        // target field: -1 unless the builder names it
    bool answers_offline;  // one of the seven that answer locally
    std::function<void(NetClient&)> call;
    std::function<void(ClientPacket&)> fields;  // the named fields on top of the blank request
};

std::vector<BuilderCase> all_builders() {
    using P = ClientPacket;
    using N = NetClient;
    return {
        // account
        {"acc_buy_emote", "ACC_BUY_EMOTE", -1, false, [](N& n) { net_send_acc_buy_emote(n, 9); },
         [](P& p) { p.cell_or_id = 9; }},
        {"acc_buy_vip_days", "ACC_BUY_VIP_DAYS", -1, false, [](N& n) { net_send_acc_buy_vip_days(n, 70000); },
         [](P& p) { p.cell_or_id = 65535; }},
        {"acc_buy_nick_style", "ACC_BUY_NICK_STYLE", -1, false, [](N& n) { net_send_acc_buy_nick_style(n, 4); },
         [](P& p) { p.cell_or_id = 4; }},
        {"acc_buy_gear_shader", "ACC_BUY_GEAR_SHADER", -1, false,
         [](N& n) { net_send_acc_buy_gear_shader(n, 3, 1); }, [](P& p) { p.cell_or_id = 259; }},
        {"acc_buy_nameplate_frame", "ACC_BUY_NAMEPLATE_FRAME", -1, false,
         [](N& n) { net_send_acc_buy_nameplate_frame(n, 12); }, [](P& p) { p.cell_or_id = 12; }},
        {"acc_unlock_vault_tab", "ACC_UNLOCK_VAULT_TAB", -1, false, [](N& n) { net_send_acc_unlock_vault_tab(n); },
         [](P&) {}},
        {"auth_login", "AUTH_LOGIN", -1, true, [](N& n) { net_send_auth_login(n, "  bob  ", " pw "); },
         [](P& p) {
             p.login = "bob";
             p.password = " pw ";
         }},
        {"auth_register", "AUTH_REGISTER", -1, true,
         [](N& n) { net_send_auth_register(n, " bob", "\tbob@example.org ", " pw"); },
         [](P& p) {
             p.login = "bob";
             p.email = "bob@example.org";
             p.password = " pw";
         }},
        {"auth_delete_account", "AUTH_DELETE_ACCOUNT", -1, true,
         [](N& n) { net_send_auth_delete_account(n, " DELETE "); }, [](P& p) { p.confirmation = "DELETE"; }},
        {"query_world_status", "QUERY_WORLD_STATUS", -1, true, [](N& n) { net_send_query_world_status(n); },
         [](P&) {}},
        // character
        {"char_create", "CHAR_CREATE", -1, true, [](N& n) { net_send_char_create(n, 7, " Aldo ", " FairyElf "); },
         [](P& p) {
             p.slot = 4;
             p.character_name = "Aldo";
             p.class_name = "FairyElf";
         }},
        {"char_delete", "CHAR_DELETE", -1, true, [](N& n) { net_send_char_delete(n, 200); },
         [](P& p) { p.slot = 4; }},
        {"char_enter_game", "CHAR_ENTER_GAME", -1, true, [](N& n) { net_send_char_enter_game(n, 2); },
         [](P& p) { p.slot = 2; }},
        {"char_leave_world", "CHAR_LEAVE_WORLD", -1, false, [](N& n) { net_send_char_leave_world(n); }, [](P&) {}},
        {"player_sync_request", "PLAYER_SYNC_REQUEST", -1, false, [](N& n) { net_send_player_sync_request(n); },
         [](P&) {}},
        {"char_allocate_stats", "CHAR_ALLOCATE_STATS", -1, false,
         [](N& n) { net_send_char_allocate_stats(n, StatPoints{1, 2, 3, 4, -5}); },
         [](P& p) { p.stat_points = StatPoints{1, 2, 3, 4, -5}; }},
        {"char_update_auto_config", "CHAR_UPDATE_AUTO_CONFIG", -1, false,
         [](N& n) { net_send_char_update_auto_config(n, {1, 0, 1, 0, 1}, {10, 20, 30, 40, 4000000000u}, 7, 8); },
         [](P& p) {
             p.auto_stat_byte_1 = 1;
             p.auto_stat_byte_3 = 1;
             p.auto_stat_byte_5 = 1;
             p.auto_stat_target_1 = 10;
             p.auto_stat_target_2 = 20;
             p.auto_stat_target_3 = 30;
             p.auto_stat_target_4 = 40;
             p.auto_stat_target_5 = 4000000000u;
             p.auto_flag_a = 7;
             p.auto_flag_b = 8;
         }},
        {"char_perform_reset", "CHAR_PERFORM_RESET", -1, false, [](N& n) { net_send_char_perform_reset(n); },
         [](P&) {}},
        {"char_perform_grand_reset", "CHAR_PERFORM_GRAND_RESET", -1, false,
         [](N& n) { net_send_char_perform_grand_reset(n); }, [](P&) {}},
        {"char_unlock_inv_tab", "CHAR_UNLOCK_INV_TAB", -1, false, [](N& n) { net_send_char_unlock_inv_tab(n); },
         [](P&) {}},
        {"char_equip_nick_style", "CHAR_EQUIP_NICK_STYLE", -1, false,
         [](N& n) { net_send_char_equip_nick_style(n, 3); }, [](P& p) { p.cell_or_id = 3; }},
        {"char_equip_gear_shader", "CHAR_EQUIP_GEAR_SHADER", -1, false,
         [](N& n) { net_send_char_equip_gear_shader(n, 255, 255); }, [](P& p) { p.cell_or_id = 65535; }},
        {"char_equip_nameplate_frame", "CHAR_EQUIP_NAMEPLATE_FRAME", -1, false,
         [](N& n) { net_send_char_equip_nameplate_frame(n, 6); }, [](P& p) { p.cell_or_id = 6; }},
        // inventory, shop, vault and jewel bank
        {"item_move", "ITEM_MOVE", -1, false, [](N& n) { net_send_item_move(n, " uid-1 ", 0); },
         [](P& p) {
             p.item_uid = " uid-1 ";
             p.cell_or_id = 0;
             p.item_flag = 1;
         }},
        {"item_equip", "ITEM_EQUIP", -1, false, [](N& n) { net_send_item_equip(n, "uid-2", 5); },
         [](P& p) {
             p.item_uid = "uid-2";
             p.cell_or_id = 5;
             p.item_flag = 1;
         }},
        {"item_unequip", "ITEM_UNEQUIP", -1, false, [](N& n) { net_send_item_unequip(n, "uid-3", std::nullopt); },
         [](P& p) { p.item_uid = "uid-3"; }},
        {"item_repair_single", "ITEM_REPAIR_SINGLE", -1, false,
         [](N& n) { net_send_item_repair_single(n, "uid-4", 1); },
         [](P& p) {
             p.item_uid = "uid-4";
             p.repair_flag = 1;
         }},
        {"item_repair_all", "ITEM_REPAIR_ALL", -1, false, [](N& n) { net_send_item_repair_all(n, 2); },
         [](P& p) { p.repair_flag = 2; }},
        {"item_apply_jewel", "ITEM_APPLY_JEWEL", -1, false,
         [](N& n) { net_send_item_apply_jewel(n, "sword", "bless"); },
         [](P& p) {
             p.item_uid = "sword";
             p.jewel_item_uid = "bless";
         }},
        {"item_destroy", "ITEM_DESTROY", -1, false, [](N& n) { net_send_item_destroy(n, "uid-5"); },
         [](P& p) { p.item_uid = "uid-5"; }},
        {"item_use_consumable", "ITEM_USE_CONSUMABLE", -1, false,
         [](N& n) { net_send_item_use_consumable(n, "potion"); }, [](P& p) { p.item_uid = "potion"; }},
        {"item_drop_ground", "ITEM_DROP_GROUND", -1, false, [](N& n) { net_send_item_drop_ground(n, "uid-6", 130, -2); },
         [](P& p) {
             p.item_uid = "uid-6";
             p.tile_x = 130;
             p.tile_y = -2;
         }},
        {"item_split_stack", "ITEM_SPLIT_STACK", -1, false,
         [](N& n) { net_send_item_split_stack(n, "arrows", 50, "SPLIT"); },
         [](P& p) {
             p.item_uid = "arrows";
             p.split_amount = 50;
             p.split_mode = "SPLIT";
         }},
        {"item_sort", "VAULT_ITEM_SORT", -1, false, [](N& n) { net_send_item_sort(n, 2); },
         [](P& p) { p.slot = 2; }},
        {"loot_pickup", "LOOT_PICKUP", -1, false, [](N& n) { net_send_loot_pickup(n, 0xFFFFFFFFFFull); },
         [](P& p) { p.loot_id = 0xFFFFFFFFFFull; }},
        {"shop_buy_item", "SHOP_BUY_ITEM", -1, false, [](N& n) { net_send_shop_buy_item(n, "7:12", 11, 22); },
         [](P& p) {
             p.shop_key = "7:12";
             p.shop_item_value = 11;  // field 34: the first number
             p.shop_item_type = 22;   // field 33: the second number
         }},
        {"shop_sell_item", "SHOP_SELL_ITEM", -1, false, [](N& n) { net_send_shop_sell_item(n, "uid-7"); },
         [](P& p) { p.item_uid = "uid-7"; }},
        {"shop_buyback_item", "SHOP_BUYBACK_ITEM", -1, false, [](N& n) { net_send_shop_buyback_item(n, "uid-8"); },
         [](P& p) { p.item_uid = "uid-8"; }},
        {"vault_move_item", "VAULT_MOVE_ITEM", -1, false, [](N& n) { net_send_vault_move_item(n, "uid-9", 119); },
         [](P& p) {
             p.item_uid = "uid-9";
             p.cell_or_id = 119;
             p.item_flag = 1;
         }},
        {"vault_deposit_item", "VAULT_DEPOSIT_ITEM", -1, false,
         [](N& n) { net_send_vault_deposit_item(n, "uid-10", 0); },
         [](P& p) {
             p.item_uid = "uid-10";
             p.item_flag = 1;
         }},
        {"vault_withdraw_item", "VAULT_WITHDRAW_ITEM", -1, false,
         [](N& n) { net_send_vault_withdraw_item(n, "uid-11", std::nullopt); }, [](P& p) { p.item_uid = "uid-11"; }},
        {"vault_transfer_zen", "VAULT_TRANSFER_ZEN", -1, false,
         [](N& n) { net_send_vault_transfer_zen(n, -5000000000ll, 1); },
         [](P& p) {
             p.zen_amount = -5000000000ll;
             p.zen_direction = 1;
         }},
        {"jewel_bank_action", "JEWEL_BANK_ACTION", -1, false,
         [](N& n) { net_send_jewel_bank_action(n, "ADJUST", 3, -40, 1); },
         [](P& p) {
             p.jewel_bank_command = "ADJUST";
             p.jewel_kind = 3;
             p.jewel_bank_amount = -40;
             p.jewel_auto_store = 1;
         }},
        // movement, combat and world
        {"player_state", "PLAYER_STATE", -1, false,
         [](N& n) { net_send_player_state(n, 120, 130, 5, 2, "Wave", 120.5f, 130.25f, -1.5f, 77); },
         [](P& p) {
             p.tile_x = 120;
             p.tile_y = 130;
             p.direction = 5;
             p.state_action = 2;
             p.dance_name = "Wave";
             p.pos_x = 120.5f;
             p.pos_y = 130.25f;
             p.angle = -1.5f;
             p.pose_id = 77;
         }},
        {"player_attack", "PLAYER_ATTACK", 900, false,
         [](N& n) { net_send_player_attack(n, 1, 2, 3, 900, 4, 5, 6, 41, "Twisting Slash"); },
         [](P& p) {
             p.tile_x = 1;
             p.tile_y = 2;
             p.direction = 3;
             p.target_id = 900;
             p.target_tile_x = 4;
             p.target_tile_y = 5;
             p.attack_extra = 6;
             p.skill_id = 41;
             p.skill_name = "Twisting Slash";
         }},
        {"basic_attack", "PLAYER_ATTACK", 77, false,
         [](N& n) { net_send_basic_attack(n, 10, 20, 3, 77, 250, "Attack"); },
         [](P& p) {
             p.tile_x = 10;
             p.tile_y = 20;
             p.direction = 3;
             p.target_id = 77;
             p.target_tile_x = 10;
             p.target_tile_y = 20;
             p.attack_extra = 250;
             p.skill_name = "Attack";
         }},
        {"npc_interact", "NPC_INTERACT", 240, false, [](N& n) { net_send_npc_interact(n, 7, 8, 240, " Pasi "); },
         [](P& p) {
             p.tile_x = 7;
             p.tile_y = 8;
             p.target_id = 240;
             p.skill_name = " Pasi ";
         }},
        {"player_warp", "PLAYER_WARP", -1, false, [](N& n) { net_send_player_warp(n, "Lorencia"); },
         [](P& p) { p.warp_destination = "Lorencia"; }},
        {"cancel_buff", "CANCEL_BUFF", -1, false, [](N& n) { net_send_cancel_buff(n, 1000); },
         [](P& p) { p.skill_id = 1000; }},
        {"set_dark_raven_mode", "SET_DARK_RAVEN_MODE", -1, false,
         [](N& n) { net_send_set_dark_raven_mode(n, 9); }, [](P& p) { p.skill_id = 2; }},
        {"helper_control", "HELPER_CONTROL", -1, false,
         [](N& n) {
             const HelperConfig c = out_of_range_helper();
             net_send_helper_control(n, "START", &c, 30, 40);
         },
         [](P& p) {
             p.helper_command = "START";
             p.helper_config = clamped_helper();
             p.tile_x = 30;
             p.tile_y = 40;
         }},
        {"helper_save_quiet", "HELPER_CONTROL", -1, false,
         [](N& n) { net_send_helper_save_quiet(n, nullptr, 1, 2); },
         [](P& p) {
             p.helper_command = "SAVE_QUIET";
             p.tile_x = 1;
             p.tile_y = 2;
         }},
        // chat and social
        {"chat_send", "CHAT_SEND", -1, false,
         [](N& n) { net_send_chat_send(n, " party ", " Aldo ", "  hi there  ", {"uid-1"}); },
         [](P& p) {
             p.chat_channel = "party";
             p.whisper_target = "Aldo";
             p.chat_text = "hi there";
             p.linked_items = {"uid-1"};
         }},
        {"party_action", "PARTY_ACTION", 55, false,
         [](N& n) { net_send_party_action(n, " X ", 55, " Aldo ", 9, " a ", " b ", party_args()); },
         [](P& p) {
             p.subcommand = " X ";
             p.target_id = 55;
             p.character_name = "Aldo";
             p.party_value = 9;
             p.party_text_a = "a";
             p.party_text_b = "b";
             p.party_args = party_args();
         }},
        {"guild_action_with_mark", "GUILD_ACTION", 12, false,
         [](N& n) {
             net_send_guild_action_with_mark(n, "CREATE", 12, " Wolves ", " Battle Master ", " Aldo ", {1, 2, 3},
                                             "mark");
         },
         [](P& p) {
             p.subcommand = "CREATE";
             p.target_id = 12;
             p.guild_name = "Wolves";
             p.guild_text = " Battle Master ";
             p.guild_role = "Aldo";
             p.guild_emblem = {1, 2, 3};
             p.guild_mark = "mark";
         }},
        {"guild_action", "GUILD_ACTION", 13, false,
         [](N& n) { net_send_guild_action(n, "SET_HOSTILE", 13, "", "", " Bears ", {}); },
         [](P& p) {
             p.subcommand = "SET_HOSTILE";
             p.target_id = 13;
             p.guild_role = "Bears";
         }},
        {"trade_action", "TRADE_ACTION", 14, false,
         [](N& n) { net_send_trade_action(n, "SET_ZEN", 14, "uid-12", 123456789012ll); },
         [](P& p) {
             p.subcommand = "SET_ZEN";
             p.target_id = 14;
             p.item_uid = "uid-12";
             p.zen_amount = 123456789012ll;
         }},
        {"duel_action", "DUEL_ACTION", 15, false, [](N& n) { net_send_duel_action(n, "REQUEST", 15); },
         [](P& p) {
             p.subcommand = "REQUEST";
             p.target_id = 15;
         }},
        {"social_prompt_reply", "SOCIAL_PROMPT_REPLY", -1, false,
         [](N& n) { net_send_social_prompt_reply(n, 1ull << 40, 1); },
         [](P& p) {
             p.prompt_id = 1ull << 40;
             p.prompt_accept = 1;
         }},
        {"market_action", "MARKET_ACTION", 0, false,
         [](N& n) { net_send_market_action(n, "LIST", "uid-13", 5000, 1, -7, 3, " note "); },
         [](P& p) {
             p.target_id = 0;
             p.market_command = "LIST";
             p.item_uid = "uid-13";
             p.listing_id = 5000;
             p.market_currency = 1;
             p.market_price = -7;
             p.listing_days = 3;
             p.market_password = " note ";
         }},
        // content, battle pass and chaos machine
        {"content_action", "CONTENT_ACTION", 0, false,
         [](N& n) { net_send_content_action(n, "ABYSS", "PICK_CARD", 1, 2, 3, 70000, 4); },
         [](P& p) {
             p.target_id = 0;
             p.content_args = ContentActionArgs{"ABYSS", "PICK_CARD", 1, 2, 3, 70000, 4};
         }},
        {"s6_action", "S6_ACTION", 0, false, [](N& n) { net_send_s6_action(n, s6_payload()); },
         [](P& p) {
             p.target_id = 0;
             p.s6_payload = s6_payload();
         }},
        {"battle_pass_action", "BATTLE_PASS_ACTION", 0, false,
         [](N& n) { net_send_battle_pass_action(n, "CLAIM_TIER", 30, 1, 99); },
         [](P& p) {
             p.target_id = 0;
             p.battle_pass_command = "CLAIM_TIER";
             p.battle_pass_value16 = 30;
             p.battle_pass_byte = 1;
             p.battle_pass_value32 = 99;
         }},
        {"chaos_mix", "BATTLE_PASS_ACTION", 0, false,
         [](N& n) { net_send_chaos_mix(n, {"a", "b"}, "wings_1"); },
         [](P& p) {
             p.target_id = 0;
             p.battle_pass_command = "CHAOS_MIX";
             p.mix_item_uids = {"a", "b"};
             p.recipe_id = "wings_1";
         }},
        {"chaos_preview", "BATTLE_PASS_ACTION", 0, false,
         [](N& n) { net_send_chaos_preview(n, 42, {"c"}, "wings_2"); },
         [](P& p) {
             p.target_id = 0;
             p.battle_pass_command = "CHAOS_PREVIEW";
             p.mix_item_uids = {"c"};
             p.recipe_id = "wings_2";
             p.battle_pass_value32 = 42;
         }},
    };
}

TEST(RequestBuilders, EveryRecordIsTheBlankRequestPlusItsFields) {
    const auto cases = all_builders();
    EXPECT_EQ(cases.size(), 65u);
    for (const BuilderCase& c : cases) {
        SCOPED_TRACE(c.builder);
        auto client = make_online_client();
        c.call(client.net);
        auto sent = drain(client.sent);
        ASSERT_EQ(sent.size(), 1u);
        const ClientPacket& got = sent[0];
        EXPECT_EQ(got.action, c.action);
        EXPECT_EQ(got.constant_one, 1);
        EXPECT_EQ(got.target_id, c.field6);
        ClientPacket expected;
        expected.action = c.action;
        c.fields(expected);
        EXPECT_TRUE(same_record(expected, got));
        // The online form never touches the offline account.
        EXPECT_TRUE(net_take_offline_replies(client.net).empty());
    }
}

TEST(RequestBuilders, OfflineClientsNeverQueueAndOnlySevenAnswer) {
    for (const BuilderCase& c : all_builders()) {
        SCOPED_TRACE(c.builder);
        NetClient net = make_offline_client();
        c.call(net);
        EXPECT_EQ(net_take_offline_replies(net).size(), c.answers_offline ? 1u : 0u);
    }
}

TEST(RequestBuilders, ClosedQueueDropsSilently) {
    for (const BuilderCase& c : all_builders()) {
        SCOPED_TRACE(c.builder);
        auto client = make_online_client();
        client.sent.reset();  // the connection thread has ended
        c.call(client.net);
        EXPECT_TRUE(net_take_offline_replies(client.net).empty());
    }
    auto client = make_online_client();
    client.sent.reset();
    EXPECT_FALSE(net_send_chat_send(client.net, "", "", "hi", {}));
}

TEST(RequestBuilders, Caps) {
    struct Case {
        const char* name;
        std::function<void(NetClient&)> call;
        std::function<void(const ClientPacket&)> check;
    };
    const Case cases[] = {
        {"vip 30", [](NetClient& n) { net_send_acc_buy_vip_days(n, 30); },
         [](const ClientPacket& p) { EXPECT_EQ(p.cell_or_id, 30); }},
        {"vip 65535", [](NetClient& n) { net_send_acc_buy_vip_days(n, 65535); },
         [](const ClientPacket& p) { EXPECT_EQ(p.cell_or_id, 65535); }},
        {"vip 65536", [](NetClient& n) { net_send_acc_buy_vip_days(n, 65536); },
         [](const ClientPacket& p) { EXPECT_EQ(p.cell_or_id, 65535); }},
        {"vip max", [](NetClient& n) { net_send_acc_buy_vip_days(n, 4294967295u); },
         [](const ClientPacket& p) { EXPECT_EQ(p.cell_or_id, 65535); }},
        {"enter slot 7", [](NetClient& n) { net_send_char_enter_game(n, 7); },
         [](const ClientPacket& p) { EXPECT_EQ(p.slot, 4); }},
        {"enter slot 2", [](NetClient& n) { net_send_char_enter_game(n, 2); },
         [](const ClientPacket& p) { EXPECT_EQ(p.slot, 2); }},
        {"create slot 255", [](NetClient& n) { net_send_char_create(n, 255, "Aldo", "DarkLord"); },
         [](const ClientPacket& p) { EXPECT_EQ(p.slot, 4); }},
        {"delete slot 4", [](NetClient& n) { net_send_char_delete(n, 4); },
         [](const ClientPacket& p) { EXPECT_EQ(p.slot, 4); }},
        {"gear shader 3,1", [](NetClient& n) { net_send_acc_buy_gear_shader(n, 3, 1); },
         [](const ClientPacket& p) { EXPECT_EQ(p.cell_or_id, 259); }},
        {"equip gear shader 0,2", [](NetClient& n) { net_send_char_equip_gear_shader(n, 0, 2); },
         [](const ClientPacket& p) { EXPECT_EQ(p.cell_or_id, 512); }},
        {"raven 9", [](NetClient& n) { net_send_set_dark_raven_mode(n, 9); },
         [](const ClientPacket& p) { EXPECT_EQ(p.skill_id, 2); }},
        {"raven 1", [](NetClient& n) { net_send_set_dark_raven_mode(n, 1); },
         [](const ClientPacket& p) { EXPECT_EQ(p.skill_id, 1); }},
        {"sort 2", [](NetClient& n) { net_send_item_sort(n, 2); },
         [](const ClientPacket& p) {
             EXPECT_EQ(p.action, "VAULT_ITEM_SORT");
             EXPECT_EQ(p.slot, 2);
         }},
        {"sort 0", [](NetClient& n) { net_send_item_sort(n, 0); },
         [](const ClientPacket& p) {
             EXPECT_EQ(p.action, "ITEM_SORT");
             EXPECT_EQ(p.slot, 0);
         }},
        {"sort 3", [](NetClient& n) { net_send_item_sort(n, 3); },
         [](const ClientPacket& p) {
             EXPECT_EQ(p.action, "ITEM_SORT");
             EXPECT_EQ(p.slot, 3);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto client = make_online_client();
        c.call(client.net);
        auto sent = drain(client.sent);
        ASSERT_EQ(sent.size(), 1u);
        c.check(sent[0]);
    }
}

TEST(RequestBuilders, TrimsOnlyTheTrimmedTexts) {
    auto client = make_online_client();
    net_send_auth_login(client.net, "  bob  ", " pw ");
    net_send_auth_login(client.net, "\xE3\x80\x80" "bob\xC2\xA0", "\xC2\xA0pw");
    net_send_party_action(client.net, " X ", -1, "\t Wolves \n", 0, "", "", std::nullopt);
    auto sent = drain(client.sent);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].login, "bob");
    EXPECT_EQ(sent[0].password, " pw ");
    EXPECT_EQ(sent[1].login, "bob");
    EXPECT_EQ(sent[1].password, "\xC2\xA0pw");
    EXPECT_EQ(sent[2].subcommand, " X ");
    EXPECT_EQ(sent[2].character_name, "Wolves");
    EXPECT_FALSE(sent[2].party_args.has_value());
}

TEST(RequestBuilders, TargetCellPair) {
    auto client = make_online_client();
    net_send_item_equip(client.net, "a", std::nullopt);
    net_send_item_equip(client.net, "a", 5);
    net_send_item_move(client.net, "a", 0);
    net_send_vault_withdraw_item(client.net, "a", 0);
    auto sent = drain(client.sent);
    ASSERT_EQ(sent.size(), 4u);
    const std::pair<int, int> expected[] = {{0, 0}, {1, 5}, {1, 0}, {1, 0}};  // fields 36, 35
    for (size_t i = 0; i < sent.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sent[i].item_flag, expected[i].first);
        EXPECT_EQ(sent[i].cell_or_id, expected[i].second);
    }
}

TEST(RequestBuilders, BasicAttackTargetsTheAttackersOwnTile) {
    auto client = make_online_client();
    net_send_basic_attack(client.net, 10, 20, 3, 77, 250, "Attack");
    auto sent = drain(client.sent);
    ASSERT_EQ(sent.size(), 1u);
    const ClientPacket& p = sent[0];
    EXPECT_EQ(std::make_tuple(p.tile_x, p.tile_y, p.direction, p.target_id, p.target_tile_x, p.target_tile_y,
                              p.attack_extra, p.skill_id, p.skill_name),
              std::make_tuple(10, 20, 3, 77, 10, 20, 250, uint16_t{0}, std::string("Attack")));
}

TEST(RequestBuilders, ChatIsQueuedOnlyWithContentWhileConnected) {
    struct Case {
        const char* name;
        bool online;
        bool connected;
        const char* message;
        std::vector<std::string> items;
        bool queued;
    };
    const Case cases[] = {
        {"blank message, no items", true, true, "   ", {}, false},
        {"empty message, one item", true, true, "", {"uid-1"}, true},
        {"online but disconnected", true, false, "hi", {}, false},
        {"offline", false, false, "hi", {"uid-1"}, false},
        {"unicode blank message", true, true, "\xE3\x80\x80\xC2\xA0", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto client = make_online_client(c.connected);
        if (!c.online) client.net.requests.reset();
        EXPECT_EQ(net_send_chat_send(client.net, "", "", c.message, c.items), c.queued);
        auto sent = drain(client.sent);
        ASSERT_EQ(sent.size(), c.queued ? 1u : 0u);
        if (c.queued) {
            EXPECT_EQ(sent[0].chat_text, "");
            EXPECT_EQ(sent[0].linked_items, c.items);
        }
    }
}

TEST(RequestBuilders, RequestsKeepCallOrder) {
    auto client = make_online_client();
    net_send_char_leave_world(client.net);
    net_send_loot_pickup(client.net, 1);
    net_send_player_warp(client.net, "Devias");
    auto sent = drain(client.sent);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].action, "CHAR_LEAVE_WORLD");
    EXPECT_EQ(sent[1].action, "LOOT_PICKUP");
    EXPECT_EQ(sent[2].action, "PLAYER_WARP");
}

}  // namespace
}  // namespace zo
