// Small operations the action routers, the input handlers and a few panels share: the purchase
// confirmation, "{val}" templates, list removals, the item, quest and skill selections, Base64.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "net_protocol/wire/item_record.h"
#include "net_protocol/wire/party_records.h"
#include "net_protocol/wire/quest_records.h"
#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

namespace zo {

inline constexpr std::string_view kBattlePassVipTitle = "Season Battle Pass \u2014 VIP Track";
inline constexpr std::string_view kBattlePassVipBody = "Unlocks all 30 VIP Track rewards for the active Battle Pass season.";

// Each drops the text focus and the chat input, replaces any pending purchase and stores the
// price as at least 1.
void ui_open_purchase_modal(UiState& ui, std::string title, std::string body, int64_t price, PremiumPurchaseKind kind);
void ui_open_purchase_modal_text(UiState& ui, std::string title, std::string_view body, int64_t price,
                                 PremiumPurchaseKind kind);
void ui_open_battle_pass_vip_modal(UiState& ui, int64_t price, PremiumPurchaseKind kind);

// Every "{val}" replaced, left to right; the value itself is never expanded again.
std::string ui_fill_val_placeholder(std::string_view templ, std::string_view value);

// Each removes every match and keeps the order of the rest.
void world_items_remove_key(std::vector<ItemRecord>& items, std::string_view key);
void party_members_remove_id(std::vector<PartyMember>& members, uint32_t id);
void chaos_grid_remove_key(std::vector<ChaosGridEntry>& entries, std::string_view key);
void tracked_quests_remove_ids(std::vector<uint32_t>& tracked, std::span<const uint32_t> ids);

// `found` when present; else the first account-vault item (location 2) with that key.
std::optional<ItemRecord> find_vault_item_by_key(std::optional<ItemRecord> found, const std::vector<ItemRecord>& items,
                                                 std::string_view key);

// Ids, in list order, of the unfinished quests the tab shows.
std::vector<uint32_t> quest_ids_open_in_tab(const std::vector<QuestRecord>& quests, uint8_t tab);

struct BuffCandidate {
    uint32_t score = 0;
    uint16_t skill_id = 0;
    bool summon = false;
};

// Iterator steps over a list of skill ids: each call moves `cursor` past the ids it examined and
// returns the next qualifying entry, or none once the list is exhausted.
std::optional<BuffCandidate> helper_next_buff_candidate(std::span<const uint16_t> skill_ids, size_t& cursor,
                                                        const WorldState& world);
std::optional<uint16_t> helper_next_attack_skill(std::span<const uint16_t> skill_ids, size_t& cursor,
                                                 const WorldState& world);

// Standard alphabet with "=" padding, no line breaks.
std::string base64_encode(std::span<const uint8_t> bytes);
// ASCII white space anywhere is skipped; none for malformed text.
std::optional<std::vector<uint8_t>> base64_decode(std::string_view text);

}  // namespace zo
