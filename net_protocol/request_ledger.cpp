#include "net_protocol/request_ledger.h"

#include <algorithm>

#include "net_protocol/request_actions.h"

namespace zo {
namespace {

// The requests whose answer is a PLAYER_SYNC carrying their own action as its result code.
struct SyncAnswered {
    std::string_view action;
    LedgerRequest request;
};
constexpr SyncAnswered kSyncAnswered[] = {
    {kActionLootPickup, LedgerRequest::Pickup},     {kActionNpcInteract, LedgerRequest::Talk},
    {kActionPlayerWarp, LedgerRequest::Warp},       {kActionShopBuyItem, LedgerRequest::Purchase},
    {kActionShopSellItem, LedgerRequest::Sale},     {kActionShopBuybackItem, LedgerRequest::Buyback},
};

constexpr std::string_view kChatErrorChannel = "ERROR";
constexpr std::string_view kDeathAction = "DIE";

bool answers(const LedgerEntry& e, const ServerPacket& p) {
    switch (e.request) {
        case LedgerRequest::Attack:
            // A hit (a miss among them) or the death of the target.
            return std::any_of(p.entity_actions.begin(), p.entity_actions.end(),
                               [&](const EntityAction& a) { return a.subject == e.key; });
        case LedgerRequest::SyncRequest:
            return p.player_sync.has_value();
        case LedgerRequest::Chat:
            return p.chat_message && p.chat_message->message == e.text;
        default:
            return p.player_sync && p.player_sync->result_code == e.text;
    }
}

// The attack's target died, or a view of the hero's surroundings lacks it: nothing will answer a
// blow at it.
bool target_gone(const LedgerEntry& e, const ServerPacket& p) {
    if (e.request != LedgerRequest::Attack) return false;
    if (std::any_of(p.entity_actions.begin(), p.entity_actions.end(),
                    [&](const EntityAction& a) { return a.subject == e.key && a.kind == kDeathAction; }))
        return true;
    if (p.packet_type != "VIEWPORT_ENTITIES" && p.packet_type != "WORLD_SNAPSHOT") return false;
    return std::none_of(p.entity_spawns.begin(), p.entity_spawns.end(),
                        [&](const EntitySpawn& s) { return s.entity_id == e.key; });
}

}  // namespace

std::optional<LedgerRequest> ledger_request_of(const ClientPacket& packet) {
    const std::string_view action = packet.action;
    if (action == kActionPlayerAttack) {
        if (packet.target_id >= 1 && packet.attack_extra > 0) return LedgerRequest::Attack;
        return std::nullopt;
    }
    if (action == kActionPlayerSyncRequest) return LedgerRequest::SyncRequest;
    if (action == kActionChatSend) return LedgerRequest::Chat;
    for (const SyncAnswered& s : kSyncAnswered)
        if (action == s.action) return s.request;
    return std::nullopt;
}

bool ledger_request_is_timed(LedgerRequest request) { return request != LedgerRequest::Chat; }

void ledger_note_written(RequestLedger& ledger, const ClientPacket& packet, uint64_t number,
                         std::chrono::steady_clock::time_point now, uint64_t packets) {
    const auto request = ledger_request_of(packet);
    if (!request) return;
    LedgerEntry e;
    e.request = *request;
    e.number = number;
    e.written = now;
    e.packets_then = packets;
    if (*request == LedgerRequest::Attack) e.key = packet.target_id;
    if (*request == LedgerRequest::Pickup) e.key = static_cast<int64_t>(packet.loot_id);
    e.text = *request == LedgerRequest::Chat ? packet.chat_text : packet.action;
    ledger.waiting.push_back(std::move(e));
}

void ledger_forget(RequestLedger& ledger, uint64_t number) {
    std::erase_if(ledger.waiting, [number](const LedgerEntry& e) { return e.number == number; });
}

void ledger_note_received(RequestLedger& ledger, const ServerPacket& packet, std::chrono::steady_clock::time_point now) {
    // A refused chat line: the realm's error stands for the newest line, as the chat shows it.
    if (packet.chat_message && packet.chat_message->channel == kChatErrorChannel) {
        auto newest = std::find_if(ledger.waiting.rbegin(), ledger.waiting.rend(),
                                   [](const LedgerEntry& e) { return e.request == LedgerRequest::Chat; });
        if (newest != ledger.waiting.rend()) ledger.waiting.erase(std::next(newest).base());
    }
    // One answer crosses off the oldest request it answers; a target's death or absence ends every
    // blow at it.
    bool answered = false;
    std::erase_if(ledger.waiting, [&](const LedgerEntry& e) {
        if (!answered && answers(e, packet)) {
            answered = true;
            if (ledger_request_is_timed(e.request)) ledger.answer_wait = now - e.written;
            return true;
        }
        return target_gone(e, packet);
    });
}

const LedgerEntry* ledger_oldest_timed(const RequestLedger& ledger) {
    for (const LedgerEntry& e : ledger.waiting)
        if (ledger_request_is_timed(e.request)) return &e;
    return nullptr;
}

std::vector<LedgerEntry> ledger_take_overdue(RequestLedger& ledger, std::chrono::steady_clock::time_point now,
                                             std::chrono::steady_clock::duration limit, uint64_t packets) {
    std::vector<LedgerEntry> overdue;
    std::erase_if(ledger.waiting, [&](LedgerEntry& e) {
        if (now - e.written < limit) return false;
        // A chat line's echo is long past: the line reached the realm or was refused unseen.
        if (!ledger_request_is_timed(e.request)) return true;
        if (packets == e.packets_then) return false;
        overdue.push_back(std::move(e));
        return true;
    });
    return overdue;
}

}  // namespace zo
