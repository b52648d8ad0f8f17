// The world-content payload: trials, the bastion campaign and defence, the abyssal rift lobby and
// run, the stronghold estate, the last run report and the extra pair, each section optional.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "net_protocol/wire/wire_codec.h"

namespace zo {

struct RewardCard {
    uint8_t card_kind = 0;
    int32_t card_value = 0;
    std::string card_text_a;
    std::string card_text_b;
    std::string card_text_c;
    std::string card_text_d;
    std::string card_text_e;
    std::string card_text_f;
    uint32_t card_u32 = 0;
    uint8_t card_byte_a = 0;
    uint8_t card_byte_b = 0;
    bool card_flag_a = false;
    bool card_flag_b = false;
    uint8_t card_byte_c = 0;
    uint8_t card_byte_d = 0;
    uint8_t card_byte_e = 0;
    uint16_t card_u16 = 0;
    int64_t card_i64 = 0;

    bool operator==(const RewardCard&) const = default;
};
template <typename V>
void visit_fields(RewardCard& r, V& v) {
    v(r.card_kind);
    v(r.card_value);
    v(r.card_text_a);
    v(r.card_text_b);
    v(r.card_text_c);
    v(r.card_text_d);
    v(r.card_text_e);
    v(r.card_text_f);
    v(r.card_u32);
    v(r.card_byte_a);
    v(r.card_byte_b);
    v(r.card_flag_a);
    v(r.card_flag_b);
    v(r.card_byte_c);
    v(r.card_byte_d);
    v(r.card_byte_e);
    v(r.card_u16);
    v(r.card_i64);
}

struct ContentCounters {
    uint8_t free_keys_left = 0;
    uint8_t free_keys_per_day = 0;
    bool vip = false;
    uint32_t reset_seconds = 0;
    std::array<uint8_t, 10> tier_stars_0{};
    std::array<uint8_t, 10> tier_stars_1{};
    std::array<uint8_t, 10> tier_stars_2{};
    std::array<uint16_t, 10> tier_best_seconds_0{};
    std::array<uint16_t, 10> tier_best_seconds_1{};
    std::array<uint16_t, 10> tier_best_seconds_2{};
    uint16_t trial_u16_0 = 0;
    uint16_t trial_u16_1 = 0;
    uint16_t trial_u16_2 = 0;
    uint32_t key_items_in_bag_0 = 0;
    uint32_t key_items_in_bag_1 = 0;
    uint32_t key_items_in_bag_2 = 0;
    uint8_t bonus_tickets_used = 0;
    uint8_t bonus_tickets_per_day = 0;
    uint8_t trials_byte = 0;
    uint32_t key_items_in_vault_0 = 0;
    uint32_t key_items_in_vault_1 = 0;
    uint32_t key_items_in_vault_2 = 0;

    bool operator==(const ContentCounters&) const = default;
};
template <typename V>
void visit_fields(ContentCounters& r, V& v) {
    v(r.free_keys_left);
    v(r.free_keys_per_day);
    v(r.vip);
    v(r.reset_seconds);
    v(r.tier_stars_0);
    v(r.tier_stars_1);
    v(r.tier_stars_2);
    v(r.tier_best_seconds_0);
    v(r.tier_best_seconds_1);
    v(r.tier_best_seconds_2);
    v(r.trial_u16_0);
    v(r.trial_u16_1);
    v(r.trial_u16_2);
    v(r.key_items_in_bag_0);
    v(r.key_items_in_bag_1);
    v(r.key_items_in_bag_2);
    v(r.bonus_tickets_used);
    v(r.bonus_tickets_per_day);
    v(r.trials_byte);
    v(r.key_items_in_vault_0);
    v(r.key_items_in_vault_1);
    v(r.key_items_in_vault_2);
}

struct TrialRun {
    bool active = false;
    uint8_t objective_kind = 0;
    uint8_t wave_state = 0;
    std::string title;
    uint8_t stage = 0;
    uint8_t stage_count = 0;
    std::string objective_text;
    uint16_t elapsed_seconds = 0;
    uint32_t score = 0;
    uint8_t percent_a = 0;
    uint8_t percent_b = 0;
    float gate_x = 0.0f;
    float gate_y = 0.0f;
    float statue_x = 0.0f;
    float statue_y = 0.0f;
    bool phase_flag = false;

    bool operator==(const TrialRun&) const = default;
};
template <typename V>
void visit_fields(TrialRun& r, V& v) {
    v(r.active);
    v(r.objective_kind);
    v(r.wave_state);
    v(r.title);
    v(r.stage);
    v(r.stage_count);
    v(r.objective_text);
    v(r.elapsed_seconds);
    v(r.score);
    v(r.percent_a);
    v(r.percent_b);
    v(r.gate_x);
    v(r.gate_y);
    v(r.statue_x);
    v(r.statue_y);
    v(r.phase_flag);
}

struct ContentAux {
    uint8_t free_entries_left = 0;
    uint8_t free_entries_per_day = 0;
    bool vip = false;
    uint32_t order_items_in_bag = 0;
    uint32_t campaign_u32 = 0;
    uint8_t campaign_byte_0 = 0;
    uint8_t campaign_byte_1 = 0;
    uint8_t campaign_byte_2 = 0;
    uint8_t campaign_byte_3 = 0;
    std::array<uint8_t, 10> outpost_stars{};
    std::array<uint8_t, 10> outpost_bytes{};
    uint16_t campaign_u16 = 0;
    bool auto_build = false;
    std::vector<RewardCard> offers;
    uint8_t bonus_orders_used = 0;
    uint8_t bonus_orders_per_day = 0;
    uint32_t order_items_in_vault = 0;

    bool operator==(const ContentAux&) const = default;
};
template <typename V>
void visit_fields(ContentAux& r, V& v) {
    v(r.free_entries_left);
    v(r.free_entries_per_day);
    v(r.vip);
    v(r.order_items_in_bag);
    v(r.campaign_u32);
    v(r.campaign_byte_0);
    v(r.campaign_byte_1);
    v(r.campaign_byte_2);
    v(r.campaign_byte_3);
    v(r.outpost_stars);
    v(r.outpost_bytes);
    v(r.campaign_u16);
    v(r.auto_build);
    v(r.offers);
    v(r.bonus_orders_used);
    v(r.bonus_orders_per_day);
    v(r.order_items_in_vault);
}

struct LanePoint {
    float x = 0.0f;
    float y = 0.0f;

    bool operator==(const LanePoint&) const = default;
};
template <typename V>
void visit_fields(LanePoint& r, V& v) {
    v(r.x);
    v(r.y);
}

struct TowerPoint {
    uint8_t slot = 0;
    float x = 0.0f;
    float y = 0.0f;
    uint8_t point_byte = 0;
    uint8_t tower_type = 0;
    uint8_t tower_rank = 0;

    bool operator==(const TowerPoint&) const = default;
};
template <typename V>
void visit_fields(TowerPoint& r, V& v) {
    v(r.slot);
    v(r.x);
    v(r.y);
    v(r.point_byte);
    v(r.tower_type);
    v(r.tower_rank);
}

struct TowerShot {
    uint8_t tower_slot = 0;
    uint8_t shot_kind = 0;
    float from_x = 0.0f;
    float from_y = 0.0f;
    float to_x = 0.0f;
    float to_y = 0.0f;
    int32_t target_id = 0;

    bool operator==(const TowerShot&) const = default;
};
template <typename V>
void visit_fields(TowerShot& r, V& v) {
    v(r.tower_slot);
    v(r.shot_kind);
    v(r.from_x);
    v(r.from_y);
    v(r.to_x);
    v(r.to_y);
    v(r.target_id);
}

struct BastionEntity {
    int32_t entity_id = 0;
    float value = 0.0f;

    bool operator==(const BastionEntity&) const = default;
};
template <typename V>
void visit_fields(BastionEntity& r, V& v) {
    v(r.entity_id);
    v(r.value);
}

struct BastionState {
    bool active = false;
    uint8_t chapter = 0;
    std::string title;
    uint8_t wave = 0;
    uint8_t wave_count = 0;
    uint8_t prep_seconds = 0;
    uint8_t speed = 0;
    int32_t core_hp = 0;
    int32_t core_max_hp = 0;
    float bastion_value_0 = 0.0f;
    float bastion_value_1 = 0.0f;
    uint32_t aether = 0;
    uint32_t bastion_u32 = 0;
    std::vector<LanePoint> lane_path;
    std::vector<TowerPoint> tower_points;
    std::vector<TowerShot> shots;
    std::vector<BastionEntity> live_entities;

    bool operator==(const BastionState&) const = default;
};
template <typename V>
void visit_fields(BastionState& r, V& v) {
    v(r.active);
    v(r.chapter);
    v(r.title);
    v(r.wave);
    v(r.wave_count);
    v(r.prep_seconds);
    v(r.speed);
    v(r.core_hp);
    v(r.core_max_hp);
    v(r.bastion_value_0);
    v(r.bastion_value_1);
    v(r.aether);
    v(r.bastion_u32);
    v(r.lane_path);
    v(r.tower_points);
    v(r.shots);
    v(r.live_entities);
}

struct CodexEntry {
    uint8_t entry_byte_a = 0;
    std::string name;
    uint8_t entry_byte_b = 0;
    uint8_t entry_byte_c = 0;
    uint8_t entry_byte_d = 0;
    uint16_t entry_u16 = 0;
    uint32_t entry_u32 = 0;

    bool operator==(const CodexEntry&) const = default;
};
template <typename V>
void visit_fields(CodexEntry& r, V& v) {
    v(r.entry_byte_a);
    v(r.name);
    v(r.entry_byte_b);
    v(r.entry_byte_c);
    v(r.entry_byte_d);
    v(r.entry_u16);
    v(r.entry_u32);
}

struct RiftPair {
    uint16_t pair_u16 = 0;
    uint8_t pair_byte = 0;

    bool operator==(const RiftPair&) const = default;
};
template <typename V>
void visit_fields(RiftPair& r, V& v) {
    v(r.pair_u16);
    v(r.pair_byte);
}

struct RiftCard {
    uint16_t card_id = 0;
    uint8_t card_kind = 0;
    std::string card_text_0;
    std::string card_text_1;
    std::string card_text_2;
    uint8_t level = 0;
    uint8_t max_level = 0;
    uint64_t card_value_0 = 0;
    uint64_t card_value_1 = 0;
    uint64_t card_value_2 = 0;
    uint32_t card_u32 = 0;

    bool operator==(const RiftCard&) const = default;
};
template <typename V>
void visit_fields(RiftCard& r, V& v) {
    v(r.card_id);
    v(r.card_kind);
    v(r.card_text_0);
    v(r.card_text_1);
    v(r.card_text_2);
    v(r.level);
    v(r.max_level);
    v(r.card_value_0);
    v(r.card_value_1);
    v(r.card_value_2);
    v(r.card_u32);
}

struct RiftStat {
    uint32_t stat_id = 0;
    float value_a = 0.0f;
    float value_b = 0.0f;
    uint16_t stat_u16 = 0;

    bool operator==(const RiftStat&) const = default;
};
template <typename V>
void visit_fields(RiftStat& r, V& v) {
    v(r.stat_id);
    v(r.value_a);
    v(r.value_b);
    v(r.stat_u16);
}

struct CardDraft {
    uint32_t draft_u32 = 0;
    uint8_t draft_byte = 0;
    uint8_t free_rerolls_left = 0;
    uint8_t draft_flag_byte = 0;
    int64_t reroll_cost = 0;
    std::vector<RiftCard> offered_cards;

    bool operator==(const CardDraft&) const = default;
};
template <typename V>
void visit_fields(CardDraft& r, V& v) {
    v(r.draft_u32);
    v(r.draft_byte);
    v(r.free_rerolls_left);
    v(r.draft_flag_byte);
    v(r.reroll_cost);
    v(r.offered_cards);
}

struct RiftCodex {
    uint8_t free_entries_left = 0;
    uint8_t free_entries_per_day = 0;
    bool vip = false;
    uint32_t sigil_items_in_bag = 0;
    uint32_t codex_u32 = 0;
    uint8_t highest_depth = 0;
    std::array<uint8_t, 15> depth_stars{};
    std::array<uint16_t, 15> depth_best_seconds{};
    std::array<uint8_t, 6> codex_ranks{};
    uint8_t codex_byte_b = 0;
    std::vector<CodexEntry> codex_entries;
    std::vector<RewardCard> codex_offers;
    uint8_t bonus_sigils_used = 0;
    uint8_t bonus_sigils_per_day = 0;
    uint8_t daily_flag = 0;
    uint32_t sigil_items_in_vault = 0;

    bool operator==(const RiftCodex&) const = default;
};
template <typename V>
void visit_fields(RiftCodex& r, V& v) {
    v(r.free_entries_left);
    v(r.free_entries_per_day);
    v(r.vip);
    v(r.sigil_items_in_bag);
    v(r.codex_u32);
    v(r.highest_depth);
    v(r.depth_stars);
    v(r.depth_best_seconds);
    v(r.codex_ranks);
    v(r.codex_byte_b);
    v(r.codex_entries);
    v(r.codex_offers);
    v(r.bonus_sigils_used);
    v(r.bonus_sigils_per_day);
    v(r.daily_flag);
    v(r.sigil_items_in_vault);
}

struct RiftRun {
    bool active = false;
    uint8_t depth = 0;
    std::string title;
    uint8_t wave = 0;
    uint8_t wave_count = 0;
    uint16_t elapsed_seconds = 0;
    uint8_t rift_level = 0;
    uint32_t level_xp = 0;
    uint32_t level_xp_needed = 0;
    uint32_t run_u32 = 0;
    uint8_t run_byte = 0;
    std::vector<std::string> build_names;
    std::vector<RiftPair> pairs;
    std::vector<RiftCard> owned_cards;
    std::vector<RiftStat> stats;
    std::optional<CardDraft> card_draft;
    uint64_t damage_dealt = 0;
    uint64_t hero_skill_damage = 0;
    uint64_t damage_mitigated = 0;
    uint64_t healing_restored = 0;
    uint32_t combat_seconds = 0;

    bool operator==(const RiftRun&) const = default;
};
template <typename V>
void visit_fields(RiftRun& r, V& v) {
    v(r.active);
    v(r.depth);
    v(r.title);
    v(r.wave);
    v(r.wave_count);
    v(r.elapsed_seconds);
    v(r.rift_level);
    v(r.level_xp);
    v(r.level_xp_needed);
    v(r.run_u32);
    v(r.run_byte);
    v(r.build_names);
    v(r.pairs);
    v(r.owned_cards);
    v(r.stats);
    v(r.card_draft);
    v(r.damage_dealt);
    v(r.hero_skill_damage);
    v(r.damage_mitigated);
    v(r.healing_restored);
    v(r.combat_seconds);
}

struct EstateBuilding {
    uint8_t building_id = 0;
    uint8_t tier = 0;
    uint8_t building_byte_a = 0;
    uint8_t building_byte_b = 0;
    uint8_t building_byte_c = 0;
    uint32_t countdown_seconds = 0;
    uint32_t building_u32_0 = 0;
    uint32_t building_u32_1 = 0;
    uint32_t upgrade_stone = 0;
    uint32_t upgrade_timber = 0;
    uint32_t upgrade_iron = 0;
    int64_t upgrade_zen = 0;
    std::vector<uint32_t> building_values;

    bool operator==(const EstateBuilding&) const = default;
};
template <typename V>
void visit_fields(EstateBuilding& r, V& v) {
    v(r.building_id);
    v(r.tier);
    v(r.building_byte_a);
    v(r.building_byte_b);
    v(r.building_byte_c);
    v(r.countdown_seconds);
    v(r.building_u32_0);
    v(r.building_u32_1);
    v(r.upgrade_stone);
    v(r.upgrade_timber);
    v(r.upgrade_iron);
    v(r.upgrade_zen);
    v(r.building_values);
}

struct EstateWorker {
    uint32_t worker_id = 0;
    std::string name;
    uint8_t level = 0;
    std::string worker_text_1;
    uint16_t worker_u16 = 0;
    uint8_t building_index = 0;
    uint8_t worker_byte_b = 0;
    uint8_t worker_byte_c = 0;
    uint8_t worker_byte_d = 0;
    uint8_t worker_byte_e = 0;
    std::string worker_text_2;
    uint8_t worker_byte_f = 0;
    uint32_t countdown_seconds = 0;
    uint8_t worker_byte_g = 0;
    int64_t worker_i64 = 0;

    bool operator==(const EstateWorker&) const = default;
};
template <typename V>
void visit_fields(EstateWorker& r, V& v) {
    v(r.worker_id);
    v(r.name);
    v(r.level);
    v(r.worker_text_1);
    v(r.worker_u16);
    v(r.building_index);
    v(r.worker_byte_b);
    v(r.worker_byte_c);
    v(r.worker_byte_d);
    v(r.worker_byte_e);
    v(r.worker_text_2);
    v(r.worker_byte_f);
    v(r.countdown_seconds);
    v(r.worker_byte_g);
    v(r.worker_i64);
}

struct TavernCandidate {
    uint8_t candidate_byte_a = 0;
    std::string name;
    uint8_t candidate_byte_b = 0;
    std::string candidate_text_1;
    uint16_t candidate_u16 = 0;
    int64_t candidate_i64 = 0;

    bool operator==(const TavernCandidate&) const = default;
};
template <typename V>
void visit_fields(TavernCandidate& r, V& v) {
    v(r.candidate_byte_a);
    v(r.name);
    v(r.candidate_byte_b);
    v(r.candidate_text_1);
    v(r.candidate_u16);
    v(r.candidate_i64);
}

struct EstateExpedition {
    uint8_t expedition_byte_a = 0;
    uint8_t expedition_byte_b = 0;
    uint32_t expedition_u32_a = 0;
    std::string name;
    uint8_t expedition_byte_c = 0;
    uint32_t countdown_seconds = 0;
    uint32_t expedition_u32_b = 0;

    bool operator==(const EstateExpedition&) const = default;
};
template <typename V>
void visit_fields(EstateExpedition& r, V& v) {
    v(r.expedition_byte_a);
    v(r.expedition_byte_b);
    v(r.expedition_u32_a);
    v(r.name);
    v(r.expedition_byte_c);
    v(r.countdown_seconds);
    v(r.expedition_u32_b);
}

struct EstateState {
    bool estate_flag = false;
    uint8_t manor_tier = 0;
    uint32_t stone = 0;
    uint32_t timber = 0;
    uint32_t iron = 0;
    uint32_t herbs_0 = 0;
    uint32_t herbs_1 = 0;
    uint32_t herbs_2 = 0;
    int64_t pending_zen = 0;
    int64_t pending_qesh = 0;
    uint16_t pending_shards_0 = 0;
    uint16_t pending_shards_1 = 0;
    uint16_t pending_shards_2 = 0;
    uint16_t pending_shards_3 = 0;
    uint16_t pending_shards_4 = 0;
    uint32_t pending_stone = 0;
    uint32_t pending_timber = 0;
    uint32_t pending_iron = 0;
    uint8_t vault_fill_pct = 0;
    uint32_t estate_u32_a = 0;
    uint8_t offline_cap_hours = 0;
    uint16_t estate_u16_a = 0;
    uint8_t estate_byte_b = 0;
    uint16_t exp_bank_minutes = 0;
    uint32_t timer_seconds = 0;
    uint32_t refresh_seconds = 0;
    int64_t estate_i64 = 0;
    uint32_t elixir_seconds_0 = 0;
    uint32_t elixir_seconds_1 = 0;
    uint32_t elixir_seconds_2 = 0;
    uint32_t elixir_seconds_3 = 0;
    uint32_t elixir_seconds_4 = 0;
    uint32_t elixir_seconds_5 = 0;
    uint32_t elixir_seconds_6 = 0;
    uint16_t estate_u16_b = 0;
    uint8_t estate_byte_c = 0;
    std::array<uint8_t, 10> facility_bytes{};
    std::string estate_name;
    uint64_t estate_total_0 = 0;
    uint64_t estate_total_1 = 0;
    uint64_t estate_total_2 = 0;
    uint8_t crew_capacity = 0;
    uint8_t build_queue_size = 0;
    std::vector<EstateBuilding> buildings;
    std::vector<EstateWorker> workers;
    std::vector<TavernCandidate> tavern_candidates;
    std::vector<EstateExpedition> expeditions;

    bool operator==(const EstateState&) const = default;
};
template <typename V>
void visit_fields(EstateState& r, V& v) {
    v(r.estate_flag);
    v(r.manor_tier);
    v(r.stone);
    v(r.timber);
    v(r.iron);
    v(r.herbs_0);
    v(r.herbs_1);
    v(r.herbs_2);
    v(r.pending_zen);
    v(r.pending_qesh);
    v(r.pending_shards_0);
    v(r.pending_shards_1);
    v(r.pending_shards_2);
    v(r.pending_shards_3);
    v(r.pending_shards_4);
    v(r.pending_stone);
    v(r.pending_timber);
    v(r.pending_iron);
    v(r.vault_fill_pct);
    v(r.estate_u32_a);
    v(r.offline_cap_hours);
    v(r.estate_u16_a);
    v(r.estate_byte_b);
    v(r.exp_bank_minutes);
    v(r.timer_seconds);
    v(r.refresh_seconds);
    v(r.estate_i64);
    v(r.elixir_seconds_0);
    v(r.elixir_seconds_1);
    v(r.elixir_seconds_2);
    v(r.elixir_seconds_3);
    v(r.elixir_seconds_4);
    v(r.elixir_seconds_5);
    v(r.elixir_seconds_6);
    v(r.estate_u16_b);
    v(r.estate_byte_c);
    v(r.facility_bytes);
    v(r.estate_name);
    v(r.estate_total_0);
    v(r.estate_total_1);
    v(r.estate_total_2);
    v(r.crew_capacity);
    v(r.build_queue_size);
    v(r.buildings);
    v(r.workers);
    v(r.tavern_candidates);
    v(r.expeditions);
}

struct RewardRow {
    int32_t row_i32 = 0;
    std::string name;
    std::string row_text_1;
    uint32_t count = 0;
    uint8_t row_byte = 0;
    bool row_flag = false;

    bool operator==(const RewardRow&) const = default;
};
template <typename V>
void visit_fields(RewardRow& r, V& v) {
    v(r.row_i32);
    v(r.name);
    v(r.row_text_1);
    v(r.count);
    v(r.row_byte);
    v(r.row_flag);
}

struct ExtraRow {
    uint16_t card_id = 0;
    uint8_t card_kind = 0;
    std::string row_text;
    std::string card_name;
    uint8_t rank = 0;
    uint8_t max_rank = 0;
    uint64_t value_0 = 0;
    uint64_t value_1 = 0;
    uint64_t value_2 = 0;
    uint32_t row_u32 = 0;

    bool operator==(const ExtraRow&) const = default;
};
template <typename V>
void visit_fields(ExtraRow& r, V& v) {
    v(r.card_id);
    v(r.card_kind);
    v(r.row_text);
    v(r.card_name);
    v(r.rank);
    v(r.max_rank);
    v(r.value_0);
    v(r.value_1);
    v(r.value_2);
    v(r.row_u32);
}

struct ReportExtra {
    uint64_t extra_total_0 = 0;
    uint64_t extra_total_1 = 0;
    uint64_t extra_total_2 = 0;
    uint64_t extra_total_3 = 0;
    uint32_t extra_u32_a = 0;
    uint32_t extra_u32_b = 0;
    std::vector<ExtraRow> rows;

    bool operator==(const ReportExtra&) const = default;
};
template <typename V>
void visit_fields(ReportExtra& r, V& v) {
    v(r.extra_total_0);
    v(r.extra_total_1);
    v(r.extra_total_2);
    v(r.extra_total_3);
    v(r.extra_u32_a);
    v(r.extra_u32_b);
    v(r.rows);
}

struct RunReport {
    uint64_t report_id = 0;
    std::string kind;
    std::string report_text_1;
    std::string report_text_2;
    bool merge_flag = false;
    uint8_t report_byte_a = 0;
    uint32_t report_u32_a = 0;
    int64_t total_0 = 0;
    int64_t total_1 = 0;
    int64_t total_2 = 0;
    uint32_t total_u32 = 0;
    bool report_flag_1 = false;
    bool report_flag_2 = false;
    bool report_flag_3 = false;
    uint8_t report_byte_b = 0;
    uint8_t report_byte_c = 0;
    std::vector<RewardRow> reward_rows;
    std::optional<ReportExtra> extra;

    bool operator==(const RunReport&) const = default;
};
template <typename V>
void visit_fields(RunReport& r, V& v) {
    v(r.report_id);
    v(r.kind);
    v(r.report_text_1);
    v(r.report_text_2);
    v(r.merge_flag);
    v(r.report_byte_a);
    v(r.report_u32_a);
    v(r.total_0);
    v(r.total_1);
    v(r.total_2);
    v(r.total_u32);
    v(r.report_flag_1);
    v(r.report_flag_2);
    v(r.report_flag_3);
    v(r.report_byte_b);
    v(r.report_byte_c);
    v(r.reward_rows);
    v(r.extra);
}

struct ContentPayload {
    std::optional<ContentCounters> content_counters;
    std::optional<TrialRun> trial_run;
    std::optional<ContentAux> content_aux;
    std::optional<BastionState> bastion;
    std::optional<RiftCodex> rift_codex;
    std::optional<RiftRun> rift_run;
    std::optional<EstateState> estate;
    std::optional<RunReport> run_report;
    std::optional<std::array<uint8_t, 2>> extra_pair;

    bool operator==(const ContentPayload&) const = default;
};
template <typename V>
void visit_fields(ContentPayload& r, V& v) {
    v(r.content_counters);
    v(r.trial_run);
    v(r.content_aux);
    v(r.bastion);
    v(r.rift_codex);
    v(r.rift_run);
    v(r.estate);
    v(r.run_report);
    v(r.extra_pair);
}

WireResult<std::optional<ContentPayload>> wire_read_content_payload(WireReader& in);
WireResult<std::optional<EstateState>> wire_read_estate_state(WireReader& in);
WireResult<std::optional<RunReport>> wire_read_run_report(WireReader& in);
WireResult<std::vector<LanePoint>> wire_read_lane_point_list(WireReader& in);
WireResult<std::vector<TowerPoint>> wire_read_tower_point_list(WireReader& in);
WireResult<std::vector<TowerShot>> wire_read_tower_shot_list(WireReader& in);
WireResult<std::vector<BastionEntity>> wire_read_bastion_entity_list(WireReader& in);
WireResult<std::vector<CodexEntry>> wire_read_codex_entry_list(WireReader& in);
WireResult<std::vector<RewardCard>> wire_read_reward_card_list(WireReader& in);
WireResult<std::vector<RiftPair>> wire_read_rift_pair_list(WireReader& in);
WireResult<std::vector<RiftCard>> wire_read_rift_card_list(WireReader& in);
WireResult<std::vector<RiftStat>> wire_read_rift_stat_list(WireReader& in);
WireResult<std::optional<CardDraft>> wire_read_card_draft(WireReader& in);
WireResult<std::vector<EstateBuilding>> wire_read_estate_building_list(WireReader& in);
WireResult<std::vector<EstateWorker>> wire_read_estate_worker_list(WireReader& in);
WireResult<std::vector<TavernCandidate>> wire_read_tavern_candidate_list(WireReader& in);
WireResult<std::vector<EstateExpedition>> wire_read_expedition_list(WireReader& in);
WireResult<std::vector<RewardRow>> wire_read_reward_row_list(WireReader& in);
WireResult<std::optional<ReportExtra>> wire_read_report_extra(WireReader& in);
WireResult<std::vector<ExtraRow>> wire_read_extra_row_list(WireReader& in);
WireResult<std::array<uint8_t, 6>> wire_read_byte6(WireReader& in);
WireResult<std::array<uint8_t, 10>> wire_read_byte10(WireReader& in);
WireResult<std::array<uint8_t, 15>> wire_read_byte15(WireReader& in);
WireResult<std::array<uint16_t, 10>> wire_read_u16x10(WireReader& in);
WireResult<std::array<uint16_t, 15>> wire_read_u16x15(WireReader& in);
WireResult<std::optional<std::array<uint8_t, 2>>> wire_read_optional_byte2(WireReader& in);

}  // namespace zo
