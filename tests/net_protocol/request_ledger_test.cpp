#include "net_protocol/request_ledger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zo {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

ClientPacket request(std::string action) {
    ClientPacket p;
    p.action = std::move(action);
    return p;
}

ClientPacket attack(int32_t target, int32_t damage) {
    ClientPacket p = request("PLAYER_ATTACK");
    p.target_id = target;
    p.attack_extra = damage;
    return p;
}

ClientPacket chat(std::string text) {
    ClientPacket p = request("CHAT_SEND");
    p.chat_text = std::move(text);
    return p;
}

ServerPacket action_on(int32_t subject, std::string kind, uint8_t hit_kind = 0) {
    ServerPacket p;
    p.packet_type = "ENTITY_ACTIONS";
    EntityAction a;
    a.subject = subject;
    a.kind = std::move(kind);
    a.hit_kind = hit_kind;
    p.entity_actions.push_back(a);
    return p;
}

ServerPacket sync(std::string code) {
    ServerPacket p;
    p.packet_type = "PLAYER_SYNC";
    PlayerSyncPayload s;
    s.result_code = std::move(code);
    p.player_sync = std::move(s);
    return p;
}

ServerPacket chat_line(std::string channel, std::string text) {
    ServerPacket p;
    p.packet_type = "CHAT_MESSAGE";
    ChatMessageRecord m;
    m.channel = std::move(channel);
    m.message = std::move(text);
    p.chat_message = std::move(m);
    return p;
}

ServerPacket view(std::vector<int32_t> ids, std::string type = "VIEWPORT_ENTITIES") {
    ServerPacket p;
    p.packet_type = std::move(type);
    for (int32_t id : ids) {
        EntitySpawn s;
        s.entity_id = id;
        p.entity_spawns.push_back(s);
    }
    return p;
}

// What the realm answers, and what it leaves off the list: a support cast (no damage figure), a
// blow at a player, and requests that are not answered by a record of their own.
TEST(RequestLedger, KeepsTheRequestsTheRealmAnswers) {
    struct Case {
        const char* name;
        ClientPacket packet;
        std::optional<LedgerRequest> kept;
    };
    const Case cases[] = {
        {"blow at a monster", attack(7, 300), LedgerRequest::Attack},
        {"support cast at a monster's id", attack(7, 0), std::nullopt},
        {"support cast at the hero", attack(0, 0), std::nullopt},
        {"blow at a player", attack(-12, 300), std::nullopt},
        {"pick-up", request("LOOT_PICKUP"), LedgerRequest::Pickup},
        {"talk", request("NPC_INTERACT"), LedgerRequest::Talk},
        {"warp", request("PLAYER_WARP"), LedgerRequest::Warp},
        {"purchase", request("SHOP_BUY_ITEM"), LedgerRequest::Purchase},
        {"sale", request("SHOP_SELL_ITEM"), LedgerRequest::Sale},
        {"buy-back", request("SHOP_BUYBACK_ITEM"), LedgerRequest::Buyback},
        {"sync request", request("PLAYER_SYNC_REQUEST"), LedgerRequest::SyncRequest},
        {"chat", chat("hi"), LedgerRequest::Chat},
        {"state report", request("PLAYER_STATE"), std::nullopt},
        {"item move", request("ITEM_MOVE"), std::nullopt},
        {"leave world", request("CHAR_LEAVE_WORLD"), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ledger_request_of(c.packet), c.kept);
    }
    EXPECT_FALSE(ledger_request_is_timed(LedgerRequest::Chat));
    EXPECT_TRUE(ledger_request_is_timed(LedgerRequest::Pickup));
}

// Each request is crossed off by its own answer only.
TEST(RequestLedger, EachRequestIsCrossedOffByItsOwnAnswer) {
    ClientPacket pickup = request("LOOT_PICKUP");
    pickup.loot_id = 900;
    struct Case {
        const char* name;
        ClientPacket packet;
        ServerPacket answer;
        bool answers;
    };
    const Case cases[] = {
        {"hit", attack(7, 300), action_on(7, "HIT"), true},
        {"miss", attack(7, 300), action_on(7, "HIT", 6), true},
        {"death", attack(7, 300), action_on(7, "DIE"), true},
        {"hit on another monster", attack(7, 300), action_on(8, "HIT"), false},
        {"view without the target", attack(7, 300), view({8, 9}), true},
        {"snapshot without the target", attack(7, 300), view({8}, "WORLD_SNAPSHOT"), true},
        {"view with the target", attack(7, 300), view({7, 8}), false},
        {"pick-up's sync", pickup, sync("LOOT_PICKUP"), true},
        {"kill's sync", pickup, sync("MONSTER_KILL"), false},
        {"loot list", pickup, view({}, "GROUND_LOOT_SYNC"), false},
        {"warp's sync", request("PLAYER_WARP"), sync("PLAYER_WARP"), true},
        {"purchase's sync", request("SHOP_BUY_ITEM"), sync("SHOP_BUY_ITEM"), true},
        {"sale answered as a purchase", request("SHOP_SELL_ITEM"), sync("SHOP_BUY_ITEM"), false},
        {"sync request", request("PLAYER_SYNC_REQUEST"), sync("ENTER_GAME"), true},
        {"chat echo", chat("hello there"), chat_line("GENERAL", "hello there"), true},
        {"someone else's line", chat("hello there"), chat_line("GENERAL", "hello"), false},
        {"chat refused", chat("hello there"), chat_line("ERROR", "Player is offline."), true},
    };
    const auto t0 = Clock::now();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RequestLedger ledger;
        ledger_note_written(ledger, c.packet, 1, t0, 0);
        ASSERT_EQ(ledger.waiting.size(), 1u);
        ledger_note_received(ledger, c.answer, t0 + 250ms);
        EXPECT_EQ(ledger.waiting.empty(), c.answers);
    }
}

// One answer stands for one request: two pick-ups and one answer leave one waiting. A death
// ends every blow at the target; the wait of the answer is kept for the slow mark.
TEST(RequestLedger, OneAnswerCrossesOffOneRequestAndADeathEveryBlow) {
    const auto t0 = Clock::now();
    RequestLedger ledger;
    ledger_note_written(ledger, request("LOOT_PICKUP"), 1, t0, 0);
    ledger_note_written(ledger, request("LOOT_PICKUP"), 2, t0 + 1s, 0);
    ledger_note_received(ledger, sync("LOOT_PICKUP"), t0 + 4s);
    ASSERT_EQ(ledger.waiting.size(), 1u);
    EXPECT_EQ(ledger.waiting[0].number, 2u);
    ASSERT_TRUE(ledger.answer_wait);
    EXPECT_EQ(*ledger.answer_wait, 4s);

    ledger = {};
    ledger_note_written(ledger, attack(7, 300), 1, t0, 0);
    ledger_note_written(ledger, attack(7, 300), 2, t0, 0);
    ledger_note_written(ledger, attack(8, 300), 3, t0, 0);
    ledger_note_received(ledger, action_on(7, "DIE"), t0 + 100ms);
    ASSERT_EQ(ledger.waiting.size(), 1u);
    EXPECT_EQ(ledger.waiting[0].key, 8);

    // A chat line's echo is no measure of the link: no wait is kept for it.
    ledger = {};
    ledger_note_written(ledger, chat("x"), 1, t0, 0);
    ledger_note_received(ledger, chat_line("GENERAL", "x"), t0 + 5s);
    EXPECT_FALSE(ledger.answer_wait);
    EXPECT_EQ(ledger_oldest_timed(ledger), nullptr);
}

// Given up: only after the limit, and only while the realm sent records after the request (a
// realm that sends nothing is the silence watch's). A chat line past the limit goes unsaid.
TEST(RequestLedger, OverdueRequestsAreTakenOnlyWhileTheRealmSendsOtherRecords) {
    const auto t0 = Clock::now();
    RequestLedger ledger;
    ledger_note_written(ledger, request("LOOT_PICKUP"), 1, t0, 5);
    ledger_note_written(ledger, chat("x"), 2, t0, 5);
    ledger_note_written(ledger, request("PLAYER_WARP"), 3, t0 + 2s, 5);
    EXPECT_TRUE(ledger_take_overdue(ledger, t0 + 9999ms, 10s, 9).empty());
    EXPECT_EQ(ledger.waiting.size(), 3u);
    EXPECT_TRUE(ledger_take_overdue(ledger, t0 + 11s, 10s, 5).empty()) << "nothing arrived since";
    EXPECT_EQ(ledger.waiting.size(), 2u) << "the chat line is past its echo";
    EXPECT_EQ(ledger_oldest_timed(ledger)->number, 1u);

    const auto overdue = ledger_take_overdue(ledger, t0 + 11s, 10s, 6);
    ASSERT_EQ(overdue.size(), 1u);
    EXPECT_EQ(overdue[0].request, LedgerRequest::Pickup);
    ASSERT_EQ(ledger.waiting.size(), 1u);
    EXPECT_EQ(ledger.waiting[0].request, LedgerRequest::Warp);
}

}  // namespace
}  // namespace zo
