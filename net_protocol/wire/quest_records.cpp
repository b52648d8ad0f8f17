// Quest and battle pass records: readers and the progress and claim rules.
#include "net_protocol/wire/quest_records.h"

#include <algorithm>

#include <fmt/format.h>

#include "net_protocol/wire/wire_text.h"

namespace zo {

namespace {
constexpr std::string_view kRewardKindItem = "ITEM";
constexpr std::string_view kDailyCategories[] = {"DAILY"};
constexpr std::string_view kBountyCategories[] = {"INVASION", "BOUNTY", "BOSS", "CONTINENTAL"};
constexpr std::string_view kMilestoneCategories[] = {"MILESTONE", "MAIN"};
constexpr std::string_view kQuestRewardLabel = "{} \u00D7{}";
constexpr std::string_view kBattlePassRewardLabel = "{} x{}";

template <size_t N>
bool category_in(std::string_view category, const std::string_view (&words)[N]) {
    for (auto w : words)
        if (ascii_iequals(category, w)) return true;
    return false;
}
}  // namespace

WireResult<std::optional<BattlePassState>> wire_read_battle_pass_state(WireReader& in) {
    return wire_read<std::optional<BattlePassState>>(in);
}
WireResult<std::vector<BattlePassTier>> wire_read_battle_pass_tier_list(WireReader& in) {
    return wire_read<std::vector<BattlePassTier>>(in);
}
WireResult<std::vector<QuestRecord>> wire_read_quest_record_list(WireReader& in) {
    return wire_read<std::vector<QuestRecord>>(in);
}
WireResult<std::optional<BattlePassReward>> wire_read_optional_reward(WireReader& in) {
    return wire_read<std::optional<BattlePassReward>>(in);
}
WireResult<BattlePassReward> wire_read_battle_pass_reward(WireReader& in) {
    return wire_read<BattlePassReward>(in);
}

QuestProgressShown quest_progress_shown(const QuestRecord& q) {
    const uint32_t target = std::max<uint32_t>(q.target_count, 1);
    return {std::min(q.progress, target), target};
}

bool quest_claimable(const QuestRecord& q) {
    return !q.completed && q.progress >= std::max<uint32_t>(q.target_count, 1);
}

bool quest_has_trace(const QuestRecord& q) { return q.target_x != 0 || q.target_y != 0; }

bool quest_in_tab(const QuestRecord& q, QuestTab tab) {
    switch (tab) {
        case QuestTab::All: return true;
        case QuestTab::Daily: return category_in(q.category, kDailyCategories);
        case QuestTab::Bounty: return category_in(q.category, kBountyCategories);
        case QuestTab::Milestone: return category_in(q.category, kMilestoneCategories);
    }
    return false;
}

std::string quest_reward_label(const BattlePassReward& r) {
    if (r.amount >= 2) return fmt::format(kQuestRewardLabel, r.display_text, r.amount);
    return r.display_text;
}

std::string battle_pass_reward_label(const BattlePassReward& r) {
    if (ascii_iequals(r.kind, kRewardKindItem) && r.amount >= 2) return fmt::format(kBattlePassRewardLabel, r.display_text, r.amount);
    return r.display_text;
}

uint16_t battle_pass_max_tier_shown(const BattlePassState& p) { return std::max(p.max_tier, kBattlePassMinShownTiers); }
uint16_t battle_pass_days_left_shown(const BattlePassState& p) { return std::max<uint16_t>(p.days_left, 1); }

float battle_pass_bar_fill(const BattlePassState& p) {
    if (p.current_tier >= battle_pass_max_tier_shown(p)) return 1.0f;
    const double fill = static_cast<double>(p.tier_xp) / std::max<uint32_t>(p.tier_xp_needed, 1);
    return static_cast<float>(std::min(fill, 1.0));
}

bool battle_pass_tier_unlocked(const BattlePassState& p, const BattlePassTier& t) {
    return t.tier_number <= p.current_tier;
}

bool battle_pass_free_claimable(const BattlePassState& p, const BattlePassTier& t) {
    return battle_pass_tier_unlocked(p, t) && !t.free_claimed;
}

bool battle_pass_vip_claimable(const BattlePassState& p, const BattlePassTier& t, bool player_vip) {
    return battle_pass_tier_unlocked(p, t) && !t.vip_claimed && (p.vip_unlocked || player_vip);
}

uint32_t battle_pass_claimable_count(const BattlePassState& p, bool player_vip) {
    uint32_t n = 0;
    for (const auto& t : p.tiers) n += battle_pass_free_claimable(p, t) + battle_pass_vip_claimable(p, t, player_vip);
    return n;
}

}  // namespace zo
