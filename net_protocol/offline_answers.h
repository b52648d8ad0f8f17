// Offline answers: without a server the account and character requests are answered locally from
// a small in-memory account (a roster, a jewel-bank state and a queue of answers in the NetClient).
// Lock order: the reply lock first, held for the whole answer; the roster and jewel-bank locks
// inside it, one at a time, never together.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "net_protocol/net_client.h"

namespace zo {

inline constexpr std::string_view kOfflineKindLogin = "LOGIN";
inline constexpr std::string_view kOfflineKindRegister = "REGISTER";
inline constexpr std::string_view kOfflineKindAccountDeleted = "ACCOUNT_DELETED";
inline constexpr std::string_view kOfflineKindWorldStatus = "WORLD_STATUS";
inline constexpr std::string_view kOfflineRealmKind = "PVP";

inline constexpr std::string_view kOfflineLoginMessage = "Select or create a hero to enter Varneth.";
inline constexpr std::string_view kOfflineRegisterMessage = "Account created. Create a hero to enter Varneth.";
inline constexpr std::string_view kOfflineAccountDeletedMessage =
    "Account and all associated characters were permanently deleted.";
inline constexpr std::string_view kOfflineDeleteConfirmMessage = "Type DELETE to confirm permanent account removal.";
inline constexpr std::string_view kOfflineCharDeletedMessage = "Character deleted.";
inline constexpr std::string_view kOfflineEnterTemplate = "Entering Varneth as {}...";
inline constexpr std::string_view kOfflineNoCharacterMessage = "Create a character first.";
inline constexpr std::string_view kOfflineNameLengthMessage = "Character name must be 3-12 characters.";
inline constexpr std::string_view kOfflineNameTakenMessage = "That character name is already taken.";
inline constexpr std::string_view kOfflineCreatedTemplate = "Created {}.";

using JewelBankCounts = std::array<uint32_t, 11>;

// A copy of the roster in which every record carries the stored jewel-bank counts and flag.
std::vector<PlayerRecord> net_offline_roster_snapshot(NetClient& net);
// Every queued answer in queue order; the queue is left empty.
std::vector<AuthResult> net_take_offline_replies(NetClient& net);
// Stores the jewel-bank state and writes it into every roster record.
void net_store_offline_jewel_bank(NetClient& net, const JewelBankCounts& counts, uint8_t flag);

// The local answers of the seven account and character builders; each queues one AuthResult.
void offline_answer_login(NetClient& net, std::string_view login);
void offline_answer_register(NetClient& net, std::string_view login);
void offline_answer_delete_account(NetClient& net, std::string_view confirmation);
void offline_answer_world_status(NetClient& net);
void offline_answer_char_create(NetClient& net, uint8_t slot, std::string_view name, std::string_view class_name);
void offline_answer_char_delete(NetClient& net, uint8_t slot);
void offline_answer_char_enter_game(NetClient& net, uint8_t slot);

}  // namespace zo
