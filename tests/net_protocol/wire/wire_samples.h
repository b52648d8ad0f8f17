// Sample wire records for tests, benchmarks and fuzz seeds, filled so that every text, list and
// optional of the record is exercised. Encoded with the record writers, never by hand.
#pragma once

#include <string>

#include "net_protocol/wire/item_record.h"
#include "net_protocol/wire/player_record.h"
#include "net_protocol/wire/player_sync.h"
#include "net_protocol/wire/server_record.h"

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

inline EntitySpawn sample_spawn(uint32_t i) {
    EntitySpawn e;
    e.entity_id = static_cast<int32_t>(i + 1);
    e.kind = i % 4 ? "MONSTER" : "NPC";
    e.type_id = static_cast<int32_t>(i % 60);
    e.code_name = "spider";
    e.spawn_id = static_cast<int32_t>(i);
    e.display_name = "Giant Spider";
    e.is_merchant = i % 4 == 0;
    e.map_id = 3;
    e.map_instance = 1;
    e.level = 12;
    e.life = 400;
    e.max_life = 400;
    e.tile_x = static_cast<int32_t>(i % 256);
    e.tile_y = static_cast<int32_t>(i * 7 % 256);
    e.direction = static_cast<int32_t>(i % 8);
    e.move_speed_ms = 400;
    e.anim_state = "Idle";
    e.stat_i = -1;
    e.scale = 1.0f;
    e.asset_text_b = "monsters/lorencia/spider/spider.oxmesh";
    e.left_hand_bone = 33;
    e.right_hand_bone = -1;
    e.effect_ids = {static_cast<uint16_t>(i % 5)};
    return e;
}

inline RewardCard sample_card(uint32_t i) {
    RewardCard c;
    c.card_kind = static_cast<uint8_t>(i);
    c.card_value = -static_cast<int32_t>(i);
    c.card_text_a = "Card";
    c.card_text_f = "f";
    c.card_flag_b = true;
    c.card_i64 = -1;
    return c;
}

inline ContentPayload sample_content() {
    ContentPayload c;
    ContentCounters counters;
    counters.vip = true;
    counters.tier_stars_2[9] = 3;
    counters.tier_best_seconds_1[0] = 65535;
    counters.key_items_in_vault_2 = 300;
    c.content_counters = counters;
    TrialRun trial;
    trial.active = true;
    trial.title = "Fortress Gate";
    trial.elapsed_seconds = 65535;
    trial.gate_x = 12.5f;
    trial.phase_flag = true;
    c.trial_run = trial;
    ContentAux aux;
    aux.offers = {sample_card(1), sample_card(2)};
    aux.outpost_stars[0] = 3;
    c.content_aux = aux;
    BastionState bastion;
    bastion.active = true;
    bastion.title = "Chapter";
    bastion.core_hp = -5;
    bastion.lane_path = {{2.0f, 3.5f}, {10.0f, 3.5f}};
    bastion.tower_points = {{3, 1.0f, 2.0f, 0, 2, 1}};
    bastion.shots = {{3, 2, 1.0f, 1.0f, 2.0f, 2.0f, 5}};
    bastion.live_entities = {{7, 0.5f}};
    c.bastion = bastion;
    RiftCodex codex;
    codex.depth_stars[14] = 3;
    codex.depth_best_seconds[14] = 300;
    codex.codex_ranks = {1, 2, 3, 4, 5, 10};
    codex.codex_entries = {{1, "Relic", 2, 3, 4, 500, 70000}};
    codex.codex_offers = {sample_card(3)};
    c.rift_codex = codex;
    RiftRun run;
    run.active = true;
    run.build_names = {"Blade", "Storm"};
    run.pairs = {{418, 10}};
    run.owned_cards = {{1, 0, "a", "b", "c", 1, 1, 1, 2, 3, 4}};
    run.stats = {{1, 0.5f, -0.5f, 9}};
    CardDraft draft;
    draft.reroll_cost = -1;
    draft.offered_cards = {{2, 1, "x", "", "", 0, 5, 0, 0, 0, 0}};
    run.card_draft = draft;
    run.damage_dealt = ~0ull;
    c.rift_run = run;
    EstateState estate;
    estate.estate_flag = true;
    estate.pending_zen = -1;
    estate.buildings = {{1, 20, 0, 0, 0, 3600, 0, 0, 10, 20, 30, -50, {300}}};
    estate.workers = {{9, "Grub", 30, "", 1, 255, 0, 0, 0, 0, "", 0, 60, 0, -1}};
    estate.tavern_candidates = {{1, "Snag", 2, "", 3, 4}};
    estate.expeditions = {{1, 2, 3, "Deep Mines", 4, 5, 6}};
    c.estate = estate;
    RunReport report;
    report.report_id = 9;
    report.kind = "estate";
    report.total_0 = -1;
    report.reward_rows = {{-1, "Jewel of Bless", "", 0, 1, true}};
    ReportExtra extra;
    extra.rows = {{5, 1, "row", "Card", 2, 5, 1, 2, 3, 4}};
    report.extra = extra;
    c.run_report = report;
    c.extra_pair = std::array<uint8_t, 2>{7, 9};
    return c;
}

inline S6StateSync sample_s6() {
    S6StateSync s;
    S6HallOfFameSync hof;
    hof.legends = {{1, 500, "Kael", "GM", 1, 400, 35, 12, 1, 2, 3, "sub", 4, 5, "x", true}};
    hof.guild_legends = {{1, "Crimson", "", 80, 12, -1, 1ll << 40, {1, 2}}};
    hof.dominance_percent = 50;
    hof.equipped_title = "Slayer";
    hof.pinned_badge = 255;
    hof.titles = {ws_s6_title_def_new("Slayer", "combat", "Kill 1000 monsters", 1, 2)};
    s.hall_of_fame = hof;
    S6SocialSync social;
    social.friends = {{1, "Mira", 0, 300, 20, 0, true, "", "", 0}};
    social.friend_requests = {{2, "Orin", 0, 50, ""}};
    social.social_texts = {"hello"};
    social.inbox = {{3, "Mira", "Kael", "Hi", "Body", "today", false, true, -5, 7, 1, "Box", 0, false}};
    social.mail_count = 1;
    s.social = social;
    s.notice = S6Notice{1, "key", "Title", "Body", 2};
    s.faction = S6FactionSync{};
    s.faction->rank_title = "Unaligned Wanderer";
    s.faction->rotation_map_id = -1;
    s.faction->wanted = {{1, "Outlaw", 2, 0, 3, 0, 5000, 0, 12, "Varneth", 0}};
    s.faction->hit_contracts = {{1, "Target", "Issuer", 1, 2, "text", 30}};
    s.faction->reward_cards = {sample_card(4)};
    s.guild_war = S6GuildWarScore{true, "A", "B", 3, 1, 20, 90};
    S6ArenaSync arena;
    arena.queued_mode = "duel";
    arena.rating_a = 1000;
    arena.tier_name = "Bronze";
    arena.expedition_flag_a = true;
    arena.reward_cards = {sample_card(5)};
    s.arena = arena;
    s.match_prompt = S6MatchPrompt{7, "Arena", "", 1, 2, false, 15};
    S6RoyaleSync royale;
    royale.active = true;
    royale.zone_radius = 40.0f;
    royale.loot = {sample_item(77)};
    s.royale = royale;
    S6InstanceMatch match;
    match.active = true;
    match.team_a_name = "Allies";
    match.circle_radius = 9.5f;
    s.instance_match = match;
    S6MasterTreeSync tree;
    tree.master_level = -3;
    tree.learned_nodes = {{418, 10}};
    s.master_tree = tree;
    S6RefinerySync refinery;
    refinery.refinery_flag_b = true;
    refinery.reward_cards = {sample_card(6)};
    s.refinery = refinery;
    S6ReliquarySync reliquary;
    S6ReliquaryCase rcase;
    rcase.case_key = "QESH_JEWEL";
    rcase.currency = 1;
    rcase.price = 100;
    S6CaseReward reward;
    reward.rarity = 3;
    reward.reward_i32_a = 1807;
    reward.reward_flag_a = true;
    reward.reward_name = "Jackpot";
    rcase.rewards = {reward};
    reliquary.cases = {rcase};
    reliquary.last_unbox = S6UnboxResult{5, 1, 2, 3, "a", "b", {1, 2, 3}, 2.5f};
    reliquary.recent_jackpots = {"Kael won"};
    reliquary.reliquary_u16s = {1, 2, 3, 4, 5, 6};
    s.reliquary = reliquary;
    return s;
}

// A server record with every position filled.
inline ServerPacket sample_server_packet() {
    ServerPacket p;
    p.packet_type = "WORLD_SNAPSHOT";
    p.map_id = -1;
    p.map_instance = 1;
    p.entity_spawns = {sample_spawn(0), sample_spawn(1)};
    p.entity_moves = {{-5, 10, 11, 9, 9, 3, "HelperWalk", 250}};
    EntityAction action;
    action.subject = -5;
    action.kind = "SKILL";
    action.label = "Twisting Slash";
    action.damage = 120;
    action.skill_id = 41;
    action.hit_kind = 3;
    action.buff_ids = {1, 2};
    p.entity_actions = {action};
    AuthResult auth;
    auth.ok = true;
    auth.kind = "LOGIN";
    auth.characters = {sample_player(5)};
    p.auth_result = auth;
    p.player_sync = sample_player_sync(2, 1, 1, 1);
    GroundLoot loot;
    loot.loot_id = 4;
    loot.item = sample_item(3);
    p.ground_loot = {loot};
    p.chat_message = ChatMessageRecord{"PARTY", "Kael", -5, "", "hi", false, {sample_item(8)}};
    EventTrackerEntry event;
    event.event_key = "golden";
    event.spawn_lines = {{"Golden Titan", 1, 1, "Devias"}};
    p.event_tracker = {event};
    p.players = {sample_player(6)};
    PartyState party;
    party.in_party = true;
    party.members = {PartyMember{}};
    party.settings.password = "lock";
    p.party = party;
    PartyListing listing;
    listing.member_classes = {1, 2};
    p.party_listings = {listing};
    GuildState guild;
    guild.members = {GuildMember{}};
    guild.emblem = std::vector<uint8_t>(64, 0x3A);
    p.guild = guild;
    TradeState trade;
    trade.own_items = {sample_item(10)};
    p.trade = trade;
    p.social_prompt = SocialPrompt{1, "DUEL_REQUEST", 0, "Kael", "", ""};
    p.duel = DuelState{true, -5, "Kael", 200, 3, 0, 1};
    RemoteStoreView store;
    store.rows = {{sample_item(11), 99}};
    p.remote_store = store;
    MarketListing market;
    market.item = sample_item(12);
    p.market_listings = {market};
    p.market_full_sync = true;
    BattlePassState pass;
    pass.tiers = {BattlePassTier{}};
    p.battle_pass = pass;
    QuestRecord quest;
    quest.item_reward = BattlePassReward{};
    p.quests = {quest};
    p.quest_full_sync = true;
    p.chaos_preview = ChaosPreview{1, true, "", "Wings", 50, 5, 1000, ""};
    p.content = sample_content();
    p.s6_state = sample_s6();
    p.announcement = ServerAnnouncement{"MAINTENANCE", "", "Back soon", 1'800'000'000'000ull, 10};
    p.opaque_pair = OpaquePair{~0ull, 1};
    return p;
}

// A WORLD_SNAPSHOT of `spawns` entities, `loot` ground items and `events` event rows.
inline ServerPacket sample_world_snapshot(uint32_t spawns, uint32_t loot, uint32_t events) {
    ServerPacket p;
    p.packet_type = "WORLD_SNAPSHOT";
    p.map_id = 3;
    p.map_instance = 1;
    for (uint32_t i = 0; i < spawns; ++i) p.entity_spawns.push_back(sample_spawn(i));
    for (uint32_t i = 0; i < loot; ++i) {
        GroundLoot g;
        g.loot_id = i;
        g.map_id = 3;
        g.tile_x = static_cast<int32_t>(i);
        g.offset_x = 0.25f;
        if (i % 4 == 0) {
            g.is_zen = true;
            g.zen_amount = 1000;
        } else {
            g.item = sample_item(i);
        }
        p.ground_loot.push_back(std::move(g));
    }
    for (uint32_t i = 0; i < events; ++i) {
        EventTrackerEntry e;
        e.event_key = "event" + std::to_string(i);
        e.event_name = "Golden Invasion";
        e.event_category = "INVASION";
        e.seconds_to_change = 600 * i;
        e.spawn_lines = {{"Golden Titan", 1, 1, "Devias"}, {"Golden Goblin", 20, 40, "Lorencia"}};
        e.location_text = "Varneth (132, 196)  \xE2\x80\xA2  Ithmar (196, 81)";
        e.schedule_text = "Every 4h at :05 UTC";
        e.reward_text = "100k Zen, Jewels (Bless/Soul/Chaos)";
        p.event_tracker.push_back(std::move(e));
    }
    return p;
}

// The plaintext of a "GROUND_LOOT" packet carrying `count` empty ground-loot entries: the cheapest
// input per byte of decoded memory (18 bytes on the wire, over 500 in memory). Built from the
// record writer's own encodings; a whole list is not built in memory first.
inline std::vector<uint8_t> ground_loot_flood_body(uint32_t count) {
    ServerPacket packet;
    packet.packet_type = "GROUND_LOOT";
    const auto empty = wire_encode(packet);
    packet.ground_loot.resize(1);
    const auto one = wire_encode(packet);
    const auto element = wire_encode(GroundLoot{});
    // The list's count sits where the two encodings first differ.
    size_t at = 0;
    while (empty[at] == one[at]) ++at;
    std::vector<uint8_t> body(empty.begin(), empty.begin() + static_cast<std::ptrdiff_t>(at));
    WireWriter n;
    wire_write_varint(n, count);
    body.insert(body.end(), n.bytes.begin(), n.bytes.end());
    body.reserve(body.size() + size_t{count} * element.size() + empty.size());
    for (uint32_t i = 0; i < count; ++i) body.insert(body.end(), element.begin(), element.end());
    body.insert(body.end(), empty.begin() + static_cast<std::ptrdiff_t>(at) + 1, empty.end());
    return body;
}

}  // namespace zo::test
