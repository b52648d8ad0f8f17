#include "world_sim/s6_sim.h"

#include <algorithm>

namespace zo {
namespace {

constexpr uint16_t kTripleShotNode = 418;
constexpr uint8_t kTripleShotRank = 10;
constexpr uint8_t kMaxNodeRank = 20;
constexpr size_t kBattlePassTierRoom = 30;

std::optional<S6ActionResult> master_tree_action(S6State& state, const S6MasterTree& tree) {
    if (tree.command == "RESET") {
        state.available_points += state.spent_points;
        state.spent_points = 0;
        state.invested_nodes.clear();
        return S6ActionResult{"Master Skill Tree reset.", true};
    }
    if (tree.command == "INVEST") {
        auto node = std::find_if(state.invested_nodes.begin(), state.invested_nodes.end(),
                                 [&](const S6MasterNode& n) { return n.node_id == tree.skill_id; });
        if (state.available_points <= 0 || (node != state.invested_nodes.end() && node->rank >= kMaxNodeRank)) {
            return std::nullopt;
        }
        --state.available_points;
        ++state.spent_points;
        if (node == state.invested_nodes.end()) {
            state.invested_nodes.push_back(S6MasterNode{tree.skill_id, 1});
        } else {
            ++node->rank;
        }
        return S6ActionResult{"Invested +1 Master Point.", true};
    }
    return std::nullopt;
}

}  // namespace

S6State s6_state_new() { return S6State{}; }

void s6_state_reset(S6State& state) { state = s6_state_new(); }

bool s6_triple_shot_bonus(const S6State& state) {
    for (const S6MasterNode& node : state.invested_nodes) {
        if (node.node_id == kTripleShotNode) return node.rank >= kTripleShotRank;
    }
    return false;
}

// Only the master tree group is simulated so far; the title, social, faction and case groups
// give no result.
std::optional<S6ActionResult> s6_local_action(S6State& state, const S6ActionPayload& payload, std::string_view,
                                              uint8_t, int32_t) {
    if (payload.title_badge) return std::nullopt;
    if (payload.master_tree) return master_tree_action(state, *payload.master_tree);
    return std::nullopt;
}

// Only the notice, match prompt, hall of fame and master tree sections are applied so far.
S6SyncFlags s6_apply_state_sync(S6State& state, S6StateSync sync) {
    S6SyncFlags flags;
    if (sync.notice) {
        flags.notice = true;
        while (state.toasts.size() >= kS6ToastLimit) state.toasts.pop_front();
        state.toasts.push_back(S6Toast{std::move(*sync.notice)});
    }
    if (sync.match_prompt) {
        S6MatchPrompt& prompt = *sync.match_prompt;
        if (prompt.match_id != 0 && prompt.accept_seconds != 0) {
            flags.new_match_prompt = !state.match_prompt || state.match_prompt->match_id != prompt.match_id;
            state.match_prompt = std::move(prompt);
        } else {
            state.match_prompt.reset();
        }
    }
    if (sync.hall_of_fame) {
        S6HallOfFameSync& hall = *sync.hall_of_fame;
        state.equipped_title = std::move(hall.equipped_title);
        state.pinned_badge = hall.pinned_badge;
        state.titles = std::move(hall.titles);
    }
    if (sync.master_tree) {
        state.invested_nodes.clear();
        for (const RiftPair& node : sync.master_tree->learned_nodes) {
            state.invested_nodes.push_back(S6MasterNode{node.pair_u16, node.pair_byte});
        }
    }
    return flags;
}
void s6_tick(S6State&, float) {}

BattlePassState ws_default_battle_pass() {
    BattlePassState pass;
    pass.tiers.reserve(kBattlePassTierRoom);
    return pass;
}

// The two offline quests are not written yet.
std::vector<QuestRecord> ws_default_quests() { return {}; }

}  // namespace zo
