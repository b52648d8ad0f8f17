// Sample wire records for tests, benchmarks and fuzz seeds, filled so that every text, list and
// optional of the record is exercised. Encoded with the record writers, never by hand.
#pragma once

#include <string>

#include "net_protocol/wire/item_record.h"
#include "net_protocol/wire/player_record.h"
#include "net_protocol/wire/player_sync.h"

namespace zo::test {

inline ItemRecord sample_item(uint32_t i) {
    ItemRecord it;
    it.uid = "item-" + std::to_string(i);
    it.aux_value = static_cast<int32_t>(i) - 7;
    it.type_id = static_cast<int32_t>(1000 + i);
    it.kind = static_cast<int32_t>(i % 27);
    it.code_name = "Sword" + std::to_string(i % 13);
    it.display_name = i % 3 ? "Kris of Vilarn" : "";
    it.model_path = "items/swords/kris/kris.oxmesh";
    it.equip_slot_name = "RightHand";
    it.equip_slot = static_cast<int16_t>(i % 2 ? -1 : 0);
    it.location = static_cast<uint8_t>(i % 3);
    it.slot = static_cast<uint16_t>(i * 7 % 300);
    it.shop_tabs = {0xFFFF, 1, 2, 300};
    it.width = 1;
    it.height = static_cast<uint8_t>(1 + i % 4);
    it.level = static_cast<uint8_t>(i % 16);
    it.durability = 40;
    it.max_durability = 60;
    it.count = static_cast<uint16_t>(i % 300);
    it.has_skill = i % 2 == 0;
    it.has_luck = true;
    it.option_level = 3;
    it.excellent_flags = 0x3F;
    it.sockets = {1, 2, 0xFF, 0, 5};
    it.damage_min = 20;
    it.damage_max = 34;
    it.defense = -3;
    it.req_level = 150;
    it.req_strength = 380;
    it.classes = {"DarkKnight", "MagicGladiator"};
    it.skill_name = "Slash";
    it.price_zen = 1'250'000;
    it.price_qesh = -1;
    it.sell_value = 80'000;
    it.effect_value = 75;
    it.aux_flag = i % 5 == 0;
    it.companion_exp = 123456789;
    it.companion_exp_next = i % 2 ? 0 : 999;
    it.prestige_key = "ABYSS_DEPTH";
    it.prestige_min = 12;
    it.prestige_text = "Abyss \xE2\x80\x94 depth 12";
    return it;
}

inline PlayerRecord sample_player(uint32_t i) {
    PlayerRecord p;
    p.slot = static_cast<uint8_t>(i % 5);
    p.character_key = 0x1234'5678'9ABCull + i;
    p.name = "Hero" + std::to_string(i);
    p.class_code = 1;
    p.class_name = "DarkKnight";
    p.evolution_stage = 2;
    p.level = 400;
    p.resets = 12;
    p.grand_resets = 3;
    p.strength = 32000;
    p.hp = -5;
    p.max_hp = 12000;
    p.zen = 2'000'000'000'000ll;
    p.qesh = -1;
    p.map_id = 3;
    p.map_instance = 70000;
    p.cell_x = 130;
    p.cell_y = 121;
    p.aux_text_1 = "aux";
    p.armor_codes = {"Dragon", "Dragon", "Dragon", "", "Dragon"};
    p.armor_levels = {15, 13, 11, 9, 7};
    p.armor_grades = {4, 3, 2, 1, 0};
    p.weapon_code = "Sword of Destruction";
    p.weapon_kind = 6;
    p.ammo_count = 255;
    p.exp = 1ll << 40;
    p.pk_level = 5;
    p.command_enabled = true;
    p.auto_stat_split = {20, 20, 20, 20, 20};
    p.quintet_63 = {1, 2, 3, 4, 4294967295u};
    p.reset_zen_cost = 50'000'000;
    p.aux_text_2 = "Standard";
    p.vip = true;
    p.helper_config.wishlist = {5, 900, 14};
    p.helper_config.skill_group = {1, 2, 3, 4, 5, 6};
    p.helper_running = true;
    p.skill_ids = {41, 42, 43, 65000};
    p.jewel_bank = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    p.player_id = static_cast<int32_t>(100 + i);
    p.direction = 7;
    p.visible = true;
    p.companion_item_1 = 1806;
    p.bonus_skill_ids = {7};
    p.guild_name = "Crimson";
    p.byte_list = {0, 255};
    p.guild_emblem = "=SAME=";
    p.summon_skill_id = 30;
    p.master_level = -2;
    p.master_exp = 99;
    p.byte_pairs = {{1, 2}, {255, 0}};
    p.title = "Slayer";
    p.vip_time_left = 86400;
    p.quickbar_skills = {41, 0, 42, 0, 0, 0, 0, 0, 0, 43};
    p.event_quickbar_skills = {1};
    p.action_kind = 4;
    p.action_name = "Dance01";
    p.action_x = 131.5f;
    p.action_y = -0.25f;
    p.action_facing = 3.14159f;
    p.text_list = {"a", "", "c"};
    p.name_style = 30;
    p.state_flags = {11, 0, 0, 0, 0, 0, 0, 1};
    p.value_170 = ~0ull;
    p.value_178 = 4294967295u;
    return p;
}

inline PlayerSyncPayload sample_player_sync(uint32_t items, uint32_t vault_items, uint32_t shops,
                                            uint32_t per_shop) {
    PlayerSyncPayload s;
    s.success = true;
    s.result_code = "LOOT_PICKUP";
    s.message = "You picked up Jewel of Bless";
    s.player = sample_player(1);
    for (uint32_t i = 0; i < items; ++i) s.items.push_back(sample_item(i));
    for (uint32_t i = 0; i < vault_items; ++i) s.vault_items.push_back(sample_item(1000 + i));
    for (uint32_t k = 0; k < shops; ++k) {
        NpcShopStock shop;
        shop.number = static_cast<int32_t>(k);
        shop.shop_key = "shop_" + std::to_string(k);
        shop.text_b = "Potion Girl";
        for (uint32_t i = 0; i < per_shop; ++i) shop.stock.push_back(sample_item(2000 + k * per_shop + i));
        s.npc_shops.push_back(std::move(shop));
    }
    s.item_defs = {{-1, "x", -2}, {14, "Jewel of Bless", 0}};
    s.exp_gained = 123456;
    s.zen_gained = -4;
    s.levels_gained = 1;
    s.no_master_exp_b = true;
    return s;
}

}  // namespace zo::test
