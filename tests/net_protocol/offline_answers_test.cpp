#include "net_protocol/offline_answers.h"

#include <gtest/gtest.h>

#include "net_protocol/request_builders.h"
#include "net_protocol/request_builders_support.h"

namespace zo {
namespace {

using test::make_offline_client;

// Runs one builder and returns its single answer.
template <typename F>
AuthResult answer_of(NetClient& net, F&& call) {
    call(net);
    auto replies = net_take_offline_replies(net);
    EXPECT_EQ(replies.size(), 1u);
    return replies.empty() ? AuthResult{} : replies.front();
}

AuthResult create(NetClient& net, uint8_t slot, std::string_view name, std::string_view cls = "DarkKnight") {
    return answer_of(net, [&](NetClient& n) { net_send_char_create(n, slot, name, cls); });
}

std::vector<std::string> roster_names(NetClient& net) {
    std::vector<std::string> names;
    for (const PlayerRecord& r : net_offline_roster_snapshot(net)) names.push_back(std::to_string(r.slot) + ":" + r.name);
    return names;
}

TEST(OfflineAnswers, FreshLogin) {
    NetClient net = make_offline_client();
    const AuthResult a = answer_of(net, [](NetClient& n) { net_send_auth_login(n, "  bob  ", "secret"); });
    EXPECT_TRUE(a.ok);
    EXPECT_EQ(a.kind, "LOGIN");
    EXPECT_EQ(a.account, "bob");
    EXPECT_EQ(a.character_name, "");
    EXPECT_EQ(a.realm_kind, "PVP");
    EXPECT_EQ(a.realm_value_c, 1000);
    EXPECT_EQ(a.level, 1);
    EXPECT_EQ(a.zen, 0);
    EXPECT_TRUE(a.characters.empty());
    EXPECT_EQ(a.message, "Select or create a hero to enter Varneth.");
}

TEST(OfflineAnswers, LoginNamesTheLowestSlot) {
    NetClient net = make_offline_client();
    create(net, 3, "Zed");
    create(net, 1, "Aldo");
    const AuthResult a = answer_of(net, [](NetClient& n) { net_send_auth_login(n, "bob", ""); });
    EXPECT_EQ(a.character_name, "Aldo");
    EXPECT_EQ(a.selected_slot, 1);
    EXPECT_EQ(a.level, 1);
    EXPECT_EQ(a.zen, 10000);
    ASSERT_EQ(a.characters.size(), 2u);
    EXPECT_EQ(a.characters[1].name, "Zed");
}

TEST(OfflineAnswers, CreateChecksNameLengthInCodePoints) {
    struct Case {
        const char* name;
        std::string text;
        bool ok;
    };
    const Case cases[] = {
        {"two letters", "ab", false},
        {"thirteen letters", "abcdefghijklm", false},
        {"two letters padded", " ab ", false},
        {"three letters", "abc", true},
        {"twelve letters", "abcdefghijkl", true},
        {"five CJK code points (15 bytes)", "\xE5\x8B\x87\xE8\x80\x85\xE3\x82\xA2\xE3\x83\xAB\xE3\x83\x89", true},
        {"ideographic spaces around two letters", "\xE3\x80\x80" "ab\xE3\x80\x80", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NetClient net = make_offline_client();
        const AuthResult a = create(net, 9, c.text);
        EXPECT_EQ(a.ok, c.ok);
        EXPECT_EQ(a.kind, "CHAR_CREATE");
        EXPECT_EQ(a.selected_slot, 4);
        EXPECT_EQ(a.realm_value_c, 1000);
        if (!c.ok) {
            EXPECT_EQ(a.message, "Character name must be 3-12 characters.");
            EXPECT_TRUE(net_offline_roster_snapshot(net).empty());
        }
    }
}

TEST(OfflineAnswers, CreateRefusesATakenNameIgnoringAsciiCase) {
    NetClient net = make_offline_client();
    create(net, 0, "Aldo");
    create(net, 1, "\xC3\x84rgo");  // Ärgo
    const AuthResult taken = create(net, 2, " aLDO ");
    EXPECT_FALSE(taken.ok);
    EXPECT_EQ(taken.message, "That character name is already taken.");
    EXPECT_EQ(taken.selected_slot, 2);
    EXPECT_EQ(taken.characters.size(), 2u);
    // Only A to Z fold: a different case of a non-ASCII letter is another name.
    EXPECT_TRUE(create(net, 2, "\xC3\xA4rgo").ok);  // ärgo
    EXPECT_EQ(roster_names(net), (std::vector<std::string>{"0:Aldo", "1:\xC3\x84rgo", "2:\xC3\xA4rgo"}));
}

TEST(OfflineAnswers, CreatePicksTheSlot) {
    NetClient net = make_offline_client();
    const AuthResult first = create(net, 9, "Nine");
    EXPECT_EQ(first.selected_slot, 4);
    EXPECT_EQ(first.message, "Created Nine.");
    EXPECT_EQ(first.character_name, "Nine");
    EXPECT_EQ(first.level, 1);

    NetClient two = make_offline_client();
    create(two, 0, "Zero");
    create(two, 1, "One");
    const AuthResult moved = create(two, 0, "Moved");
    EXPECT_EQ(moved.selected_slot, 2);
    EXPECT_EQ(roster_names(two), (std::vector<std::string>{"0:Zero", "1:One", "2:Moved"}));
    EXPECT_EQ(net_offline_roster_snapshot(two)[2].character_key, 100u);  // keyed by the asked-for slot

    NetClient full = make_offline_client();
    for (uint8_t s = 0; s < 5; ++s) create(full, s, std::string("Hero") + char('A' + s));
    const AuthResult replaced = create(full, 3, "Newcomer");
    EXPECT_TRUE(replaced.ok);
    EXPECT_EQ(replaced.selected_slot, 3);
    EXPECT_EQ(roster_names(full),
              (std::vector<std::string>{"0:HeroA", "1:HeroB", "2:HeroC", "3:Newcomer", "4:HeroE"}));
}

TEST(OfflineAnswers, ClassTableAndDerivedStats) {
    struct Case {
        const char* text;
        const char* class_name;
        uint8_t code;
        std::array<int32_t, 5> stats;
        int32_t life, mana;
        std::array<int32_t, 9> derived;
        bool command;
        std::array<uint8_t, 5> split;
    };
    const Case cases[] = {
        {"DarkWizard", "DarkWizard", 0, {18, 18, 15, 30, 0}, 60, 60, {4, 7, 3, 7, 36, 6, 6, 21, 203}, false,
         {10, 25, 15, 50, 0}},
        {"DarkKnight", "DarkKnight", 1, {28, 20, 25, 10, 0}, 110, 20, {4, 7, 2, 5, 42, 6, 6, 21, 201}, false,
         {45, 30, 15, 10, 0}},
        {"darkwizard", "DarkKnight", 1, {28, 20, 25, 10, 0}, 110, 20, {4, 7, 2, 5, 42, 6, 6, 21, 201}, false,
         {45, 30, 15, 10, 0}},
        {"", "DarkKnight", 1, {28, 20, 25, 10, 0}, 110, 20, {4, 7, 2, 5, 42, 6, 6, 21, 201}, false,
         {45, 30, 15, 10, 0}},
        {" FairyElf ", "FairyElf", 2, {22, 25, 20, 15, 0}, 80, 30, {4, 7, 2, 5, 47, 8, 8, 21, 201}, false,
         {45, 30, 15, 10, 0}},
        {"MagicGladiator", "MagicGladiator", 3, {26, 26, 26, 26, 0}, 110, 60, {4, 7, 2, 6, 50, 8, 8, 21, 202}, false,
         {45, 30, 15, 10, 0}},
        {"DarkLord", "DarkLord", 4, {26, 20, 20, 15, 25}, 90, 40, {4, 7, 2, 5, 41, 6, 6, 21, 201}, true,
         {35, 25, 15, 10, 15}},
        {"Summoner", "Summoner", 5, {21, 21, 18, 23, 0}, 70, 40, {4, 7, 2, 5, 41, 7, 7, 21, 202}, false,
         {10, 25, 15, 50, 0}},
        {"RageFighter", "RageFighter", 6, {32, 27, 25, 20, 0}, 100, 40, {5, 8, 2, 5, 53, 9, 9, 21, 202}, false,
         {45, 30, 15, 10, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        NetClient net = make_offline_client();
        ASSERT_TRUE(create(net, 1, "Aldo", c.text).ok);
        const PlayerRecord r = net_offline_roster_snapshot(net).at(0);
        EXPECT_EQ(r.class_name, c.class_name);
        EXPECT_EQ(r.class_code, c.code);
        EXPECT_EQ((std::array<int32_t, 5>{r.strength, r.agility, r.vitality, r.energy, r.command}), c.stats);
        EXPECT_EQ(r.hp, c.life);
        EXPECT_EQ(r.max_hp, c.life);
        EXPECT_EQ(r.mp, c.mana);
        EXPECT_EQ(r.max_mp, c.mana);
        EXPECT_EQ((std::array<int32_t, 9>{r.attack_min, r.attack_max, r.wizardry_min, r.wizardry_max, r.attack_rate,
                                          r.defense, r.defense_rate, r.attack_speed, r.skill_damage_percent}),
                  c.derived);
        EXPECT_EQ(r.command_enabled, c.command);
        EXPECT_EQ(r.auto_stat_split, c.split);
    }
}

TEST(OfflineAnswers, NewCharacterRecord) {
    NetClient net = make_offline_client();
    ASSERT_TRUE(create(net, 2, " Aldo ", "DarkKnight").ok);
    const PlayerRecord r = net_offline_roster_snapshot(net).at(0);
    EXPECT_EQ(r.slot, 2);
    EXPECT_EQ(r.character_key, 102u);
    EXPECT_EQ(r.name, "Aldo");
    EXPECT_EQ(r.level, 1);
    EXPECT_EQ(r.zen, 10000);
    EXPECT_EQ(std::make_pair(r.cell_x, r.cell_y), std::make_pair(134, 128));
    EXPECT_EQ(r.exp_next_level, 1200);
    EXPECT_EQ(std::make_tuple(r.sd, r.max_sd, r.ag, r.max_ag), std::make_tuple(80, 80, 35, 35));
    EXPECT_EQ(std::make_tuple(r.reset_required_level, r.reset_cap, r.reset_zen_cost, r.reset_reward_points,
                              r.reset_reward_vcoin),
              std::make_tuple(400, 100, int64_t{10000000}, 400, int64_t{10}));
    EXPECT_EQ(std::make_tuple(r.grand_reset_required_level, r.grand_reset_required_resets, r.grand_reset_cap,
                              r.grand_reset_zen_cost, r.grand_reset_reward_points, r.grand_reset_reward_vcoin,
                              r.grand_reset_reward_qesh),
              std::make_tuple(400, 100, 10, int64_t{1000000000}, 2500, int64_t{1000}, int64_t{500}));
    EXPECT_EQ(std::make_pair(r.value_86, r.value_87), std::make_pair(int64_t{250}, int64_t{350}));
    EXPECT_EQ(r.aux_text_2, "Standard");
    EXPECT_EQ(r.helper_config, HelperConfig{});
    EXPECT_EQ(r.jewel_bank, JewelBankCounts{});
    EXPECT_FALSE(r.jewel_auto_store);
    EXPECT_EQ(r.resets, 0);
    EXPECT_EQ(r.exp, 0);
}

TEST(OfflineAnswers, EnterGame) {
    NetClient net = make_offline_client();
    create(net, 0, "Aldo");
    create(net, 1, "Bera");
    const AuthResult missing = answer_of(net, [](NetClient& n) { net_send_char_enter_game(n, 2); });
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.kind, "CHAR_ENTER_GAME");
    EXPECT_EQ(missing.selected_slot, 2);
    EXPECT_EQ(missing.message, "Create a character first.");
    EXPECT_EQ(missing.characters.size(), 2u);
    EXPECT_EQ(missing.realm_value_a, 0);

    const AuthResult entered = answer_of(net, [](NetClient& n) { net_send_char_enter_game(n, 0); });
    EXPECT_TRUE(entered.ok);
    EXPECT_EQ(entered.character_name, "Aldo");
    EXPECT_EQ(entered.realm_kind, "PVP");
    EXPECT_EQ(entered.selected_slot, 0);
    EXPECT_EQ(entered.realm_value_a, 1);
    EXPECT_EQ(entered.realm_value_c, 1000);
    EXPECT_EQ(entered.level, 1);
    EXPECT_EQ(entered.zen, 10000);
    EXPECT_EQ(entered.message, "Entering Varneth as Aldo...");
}

TEST(OfflineAnswers, DeleteCharacter) {
    NetClient net = make_offline_client();
    const AuthResult empty = answer_of(net, [](NetClient& n) { net_send_char_delete(n, 3); });
    EXPECT_TRUE(empty.ok);
    EXPECT_EQ(empty.kind, "CHAR_DELETE");
    EXPECT_EQ(empty.message, "Character deleted.");
    EXPECT_EQ(empty.selected_slot, 0);

    create(net, 1, "Aldo");
    create(net, 4, "Bera");
    const AuthResult gone = answer_of(net, [](NetClient& n) { net_send_char_delete(n, 1); });
    EXPECT_TRUE(gone.ok);
    EXPECT_EQ(gone.selected_slot, 4);  // the first remaining character's slot
    EXPECT_EQ(roster_names(net), std::vector<std::string>{"4:Bera"});
    answer_of(net, [](NetClient& n) { net_send_char_delete(n, 250); });  // capped to 4
    EXPECT_TRUE(roster_names(net).empty());
}

TEST(OfflineAnswers, DeleteAccount) {
    NetClient net = make_offline_client();
    create(net, 0, "Aldo");
    net_store_offline_jewel_bank(net, JewelBankCounts{1, 2, 3}, 1);
    for (const char* refused : {"delete it", "deleted", "DELET"}) {
        SCOPED_TRACE(refused);
        const AuthResult a = answer_of(net, [&](NetClient& n) { net_send_auth_delete_account(n, refused); });
        EXPECT_FALSE(a.ok);
        EXPECT_EQ(a.kind, "AUTH_DELETE_ACCOUNT");
        EXPECT_EQ(a.message, "Type DELETE to confirm permanent account removal.");
        EXPECT_EQ(a.realm_value_c, 0);
        ASSERT_EQ(a.characters.size(), 1u);
        EXPECT_EQ(a.characters[0].jewel_bank[2], 3u);
    }
    const AuthResult done = answer_of(net, [](NetClient& n) { net_send_auth_delete_account(n, " Delete "); });
    EXPECT_TRUE(done.ok);
    EXPECT_EQ(done.kind, "ACCOUNT_DELETED");
    EXPECT_EQ(done.message, "Account and all associated characters were permanently deleted.");
    EXPECT_EQ(done.realm_value_c, 0);
    EXPECT_TRUE(done.characters.empty());
    EXPECT_TRUE(net_offline_roster_snapshot(net).empty());
    create(net, 0, "Cara");
    const PlayerRecord r = net_offline_roster_snapshot(net).at(0);
    EXPECT_EQ(r.jewel_bank, JewelBankCounts{});
    EXPECT_FALSE(r.jewel_auto_store);
}

TEST(OfflineAnswers, JewelBankReachesEverySnapshot) {
    NetClient net = make_offline_client();
    create(net, 0, "Aldo");
    JewelBankCounts counts{};
    for (uint32_t i = 0; i < counts.size(); ++i) counts[i] = 0x01020304u * (i + 1);
    net_store_offline_jewel_bank(net, counts, 1);
    create(net, 1, "Bera");  // made after the store
    for (const PlayerRecord& r : net_offline_roster_snapshot(net)) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.jewel_bank, counts);
        EXPECT_TRUE(r.jewel_auto_store);
    }
    const AuthResult status = answer_of(net, [](NetClient& n) { net_send_query_world_status(n); });
    EXPECT_TRUE(status.ok);
    EXPECT_EQ(status.kind, "WORLD_STATUS");
    EXPECT_EQ(status.realm_value_c, 1000);
    EXPECT_EQ(status.message, "");
    ASSERT_EQ(status.characters.size(), 2u);
    EXPECT_EQ(status.characters[1].jewel_bank, counts);
}

TEST(OfflineAnswers, RegisterEmptiesTheRosterButKeepsTheJewelBank) {
    NetClient net = make_offline_client();
    create(net, 0, "Aldo");
    create(net, 1, "Bera");
    net_store_offline_jewel_bank(net, JewelBankCounts{9}, 1);
    const AuthResult a =
        answer_of(net, [](NetClient& n) { net_send_auth_register(n, " bob ", "bob@example.org", "pw"); });
    EXPECT_TRUE(a.ok);
    EXPECT_EQ(a.kind, "REGISTER");
    EXPECT_EQ(a.account, "bob");
    EXPECT_EQ(a.realm_kind, "PVP");
    EXPECT_EQ(a.level, 1);
    EXPECT_EQ(a.realm_value_c, 1000);
    EXPECT_TRUE(a.characters.empty());
    EXPECT_EQ(a.message, "Account created. Create a hero to enter Varneth.");
    EXPECT_TRUE(net_offline_roster_snapshot(net).empty());
    create(net, 0, "Cara");
    EXPECT_EQ(net_offline_roster_snapshot(net).at(0).jewel_bank[0], 9u);
}

TEST(OfflineAnswers, RepliesComeOutInOrderOnce) {
    NetClient net = make_offline_client();
    net_send_auth_login(net, "bob", "");
    net_send_char_create(net, 0, "Aldo", "Summoner");
    net_send_char_enter_game(net, 0);
    auto replies = net_take_offline_replies(net);
    ASSERT_EQ(replies.size(), 3u);
    EXPECT_EQ(replies[0].kind, "LOGIN");
    EXPECT_EQ(replies[1].kind, "CHAR_CREATE");
    EXPECT_EQ(replies[2].kind, "CHAR_ENTER_GAME");
    EXPECT_TRUE(net_take_offline_replies(net).empty());
}

}  // namespace
}  // namespace zo
