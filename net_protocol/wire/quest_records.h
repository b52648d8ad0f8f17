// The quest list and the season battle pass, with the quest log's and the battle pass window's
// progress and claim rules.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net_protocol/wire/wire_codec.h"

namespace zo {

struct BattlePassReward {
    std::string kind;
    int32_t item_code = 0;
    std::string mesh_path;
    std::string display_text;
    int64_t amount = 0;
    uint8_t item_level = 0;
    uint8_t excellent = 0;
    bool reward_flag = false;
    uint8_t reward_byte = 0;

    bool operator==(const BattlePassReward&) const = default;
};
template <typename V>
void visit_fields(BattlePassReward& r, V& v) {
    v(r.kind);
    v(r.item_code);
    v(r.mesh_path);
    v(r.display_text);
    v(r.amount);
    v(r.item_level);
    v(r.excellent);
    v(r.reward_flag);
    v(r.reward_byte);
}

struct QuestRecord {
    uint32_t quest_id = 0;
    std::string category;
    std::string title;
    std::string objective;
    std::string description;
    int16_t map_number = 0;
    std::string map_name;
    int32_t quest_number_a = 0;
    uint8_t target_x = 0;
    uint8_t target_y = 0;
    int16_t quest_number_b = 0;
    bool quest_flag = false;
    uint32_t progress = 0;
    uint32_t target_count = 0;
    bool completed = false;
    uint32_t quest_number_c = 0;
    uint32_t pass_xp_reward = 0;
    int64_t zen_reward = 0;
    int64_t qesh_reward = 0;
    std::optional<BattlePassReward> item_reward;
    std::string note;

    bool operator==(const QuestRecord&) const = default;
};
template <typename V>
void visit_fields(QuestRecord& r, V& v) {
    v(r.quest_id);
    v(r.category);
    v(r.title);
    v(r.objective);
    v(r.description);
    v(r.map_number);
    v(r.map_name);
    v(r.quest_number_a);
    v(r.target_x);
    v(r.target_y);
    v(r.quest_number_b);
    v(r.quest_flag);
    v(r.progress);
    v(r.target_count);
    v(r.completed);
    v(r.quest_number_c);
    v(r.pass_xp_reward);
    v(r.zen_reward);
    v(r.qesh_reward);
    v(r.item_reward);
    v(r.note);
}

struct BattlePassTier {
    uint16_t tier_number = 0;
    uint32_t xp_required = 0;
    BattlePassReward free_reward;
    BattlePassReward vip_reward;
    bool free_claimed = false;
    bool vip_claimed = false;

    bool operator==(const BattlePassTier&) const = default;
};
template <typename V>
void visit_fields(BattlePassTier& r, V& v) {
    v(r.tier_number);
    v(r.xp_required);
    v(r.free_reward);
    v(r.vip_reward);
    v(r.free_claimed);
    v(r.vip_claimed);
}

struct BattlePassState {
    uint16_t season_number = 0;
    std::string season_name;
    uint16_t days_left = 0;
    uint16_t current_tier = 0;
    uint16_t max_tier = 0;
    uint32_t tier_xp = 0;
    uint32_t tier_xp_needed = 0;
    bool vip_unlocked = false;
    int64_t vip_price = 0;
    int64_t tier_price = 0;
    uint16_t pass_number_a = 0;
    uint16_t pass_number_b = 0;
    uint32_t quests_completed = 0;
    uint32_t pass_number_c = 0;
    uint32_t daily_reset_seconds = 0;
    bool evolution_flag_a = false;
    bool evolution_flag_b = false;
    std::vector<BattlePassTier> tiers;

    bool operator==(const BattlePassState&) const = default;
};
template <typename V>
void visit_fields(BattlePassState& r, V& v) {
    v(r.season_number);
    v(r.season_name);
    v(r.days_left);
    v(r.current_tier);
    v(r.max_tier);
    v(r.tier_xp);
    v(r.tier_xp_needed);
    v(r.vip_unlocked);
    v(r.vip_price);
    v(r.tier_price);
    v(r.pass_number_a);
    v(r.pass_number_b);
    v(r.quests_completed);
    v(r.pass_number_c);
    v(r.daily_reset_seconds);
    v(r.evolution_flag_a);
    v(r.evolution_flag_b);
    v(r.tiers);
}

WireResult<std::optional<BattlePassState>> wire_read_battle_pass_state(WireReader& in);
WireResult<std::vector<BattlePassTier>> wire_read_battle_pass_tier_list(WireReader& in);
WireResult<std::vector<QuestRecord>> wire_read_quest_record_list(WireReader& in);
WireResult<std::optional<BattlePassReward>> wire_read_optional_reward(WireReader& in);
WireResult<BattlePassReward> wire_read_battle_pass_reward(WireReader& in);

// Progress as the quest row shows it: progress capped at the target, the target at least 1.
struct QuestProgressShown {
    uint32_t progress = 0;
    uint32_t target = 1;
    bool operator==(const QuestProgressShown&) const = default;
};
QuestProgressShown quest_progress_shown(const QuestRecord& quest);
// Not completed and progress reached the target (at least 1).
bool quest_claimable(const QuestRecord& quest);
// TRACE is offered only when the target cell is not (0, 0).
bool quest_has_trace(const QuestRecord& quest);

enum class QuestTab : uint8_t { All, Daily, Bounty, Milestone };
// Whether the quest log lists the quest under the tab (categories compared ASCII case-insensitively).
bool quest_in_tab(const QuestRecord& quest, QuestTab tab);

// Reward labels: the quest log writes "{} ×{}" for an amount of 2 or more; the battle pass window
// writes "{} x{}" for an "ITEM" reward of 2 or more; otherwise the display text alone.
std::string quest_reward_label(const BattlePassReward& reward);
std::string battle_pass_reward_label(const BattlePassReward& reward);

inline constexpr uint16_t kBattlePassMinShownTiers = 30;
// The last tier the window shows against (at least 30), the days left (at least 1).
uint16_t battle_pass_max_tier_shown(const BattlePassState& pass);
uint16_t battle_pass_days_left_shown(const BattlePassState& pass);
// Fill of the tier bar, 0..1: tier_xp over tier_xp_needed (taken as at least 1), full at the last tier.
float battle_pass_bar_fill(const BattlePassState& pass);
bool battle_pass_tier_unlocked(const BattlePassState& pass, const BattlePassTier& tier);
bool battle_pass_free_claimable(const BattlePassState& pass, const BattlePassTier& tier);
// The VIP track counts as unlocked when the pass says so or the player is VIP.
bool battle_pass_vip_claimable(const BattlePassState& pass, const BattlePassTier& tier, bool player_vip);
// Rewards the "CLAIM ALL UNLOCKED" button would claim.
uint32_t battle_pass_claimable_count(const BattlePassState& pass, bool player_vip);

}  // namespace zo
