// The account reply and the own character's full state, with the shop stock and item definition
// rows it carries.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "net_protocol/wire/item_record.h"
#include "net_protocol/wire/player_record.h"
#include "net_protocol/wire/wire_codec.h"

namespace zo {

struct AuthResult {
    bool ok = false;
    std::string kind;
    std::string account;
    std::string character_name;
    std::string realm_kind;
    uint8_t selected_slot = 0;
    int32_t realm_value_a = 0;
    int32_t realm_value_b = 0;
    int32_t realm_value_c = 0;
    int32_t level = 0;
    int32_t resets = 0;
    int32_t grand_resets = 0;
    int64_t zen = 0;
    std::vector<PlayerRecord> characters;
    std::string message;
    std::string reason;
    uint64_t suspended_until = 0;

    bool operator==(const AuthResult&) const = default;
};
template <typename V>
void visit_fields(AuthResult& r, V& v) {
    v(r.ok);
    v(r.kind);
    v(r.account);
    v(r.character_name);
    v(r.realm_kind);
    v(r.selected_slot);
    v(r.realm_value_a);
    v(r.realm_value_b);
    v(r.realm_value_c);
    v(r.level);
    v(r.resets);
    v(r.grand_resets);
    v(r.zen);
    v(r.characters);
    v(r.message);
    v(r.reason);
    v(r.suspended_until);
}

struct NpcShopStock {
    int32_t number = 0;
    std::string shop_key;
    std::string text_b;
    std::string text_c;
    std::string text_d;
    std::vector<ItemRecord> stock;

    bool operator==(const NpcShopStock&) const = default;
};
template <typename V>
void visit_fields(NpcShopStock& r, V& v) {
    v(r.number);
    v(r.shop_key);
    v(r.text_b);
    v(r.text_c);
    v(r.text_d);
    v(r.stock);
}

struct ItemDef {
    int32_t type_id = 0;
    std::string name;
    int32_t value = 0;

    bool operator==(const ItemDef&) const = default;
};
template <typename V>
void visit_fields(ItemDef& r, V& v) {
    v(r.type_id);
    v(r.name);
    v(r.value);
}

struct PlayerSyncPayload {
    bool success = false;
    std::string result_code;
    std::string message;
    PlayerRecord player;
    std::vector<ItemRecord> items;
    std::vector<ItemRecord> vault_items;
    std::vector<NpcShopStock> npc_shops;
    std::vector<ItemDef> item_defs;
    int64_t exp_gained = 0;
    int64_t zen_gained = 0;
    int32_t levels_gained = 0;
    bool no_master_exp_a = false;
    bool no_master_exp_b = false;
    bool items_omitted = false;

    bool operator==(const PlayerSyncPayload&) const = default;
};
template <typename V>
void visit_fields(PlayerSyncPayload& r, V& v) {
    v(r.success);
    v(r.result_code);
    v(r.message);
    v(r.player);
    v(r.items);
    v(r.vault_items);
    v(r.npc_shops);
    v(r.item_defs);
    v(r.exp_gained);
    v(r.zen_gained);
    v(r.levels_gained);
    v(r.no_master_exp_a);
    v(r.no_master_exp_b);
    v(r.items_omitted);
}

// Each reads the optional record at the cursor: the tag byte, then the record when it is 1.
WireResult<std::optional<AuthResult>> wire_read_auth_result(WireReader& in);
WireResult<std::optional<PlayerSyncPayload>> wire_read_player_sync(WireReader& in);

}  // namespace zo
