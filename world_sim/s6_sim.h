// The season block of the world state (titles, factions, the master skill tree, cases and season
// toasts), its offline actions and the offline season defaults.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net_protocol/wire/client_record.h"
#include "net_protocol/wire/quest_records.h"
#include "net_protocol/wire/s6_records.h"

namespace zo {

struct S6MasterNode {
    uint16_t node_id = 0;
    uint8_t rank = 0;
};

// A season notice shown as a toast.
struct S6Toast {
    S6Notice notice;
    float timer = 5.5f;  // seconds left on screen
};
inline constexpr size_t kS6ToastLimit = 4;

// The own record's master values as the master skill tree window reads them.
struct S6MasterCache {
    int64_t master_exp = 0;
    int64_t master_exp_next = 35'507'050;
    int32_t master_points = 0;
    int16_t master_level = 0;
    uint8_t awakened = 0;  // class tier 2 or more
};

struct S6State {
    std::string equipped_title;
    std::vector<TitleDef> titles;
    uint8_t pinned_badge = 0;  // 255: no badge
    uint8_t royale_mode = 0;
    uint8_t royale_hold = 0;  // the hero stands frozen on the royale map while set
    S6InstanceMatch instance_match;
    std::deque<S6Toast> toasts;                 // oldest first, at most 4
    std::optional<S6MatchPrompt> match_prompt;  // the ready check of a found match
    S6MasterCache master_cache;
    std::vector<S6MasterNode> invested_nodes;
    uint64_t master_value_a = 35'507'050;
    uint64_t master_value_b = 25'000'000;
    int32_t available_points = 0;
    int32_t spent_points = 0;
    uint16_t master_value = 0;
    uint8_t pendant_location = 0;  // where the offline simulation keeps the Moonstone Pendant
    uint64_t sequence_counter = 1000;
};

S6State s6_state_new();
void s6_state_reset(S6State& state);

// Node 418 of the master tree at rank 10 or more gives the hero's triple shot one more arrow; the
// first entry for the node counts.
bool s6_triple_shot_bonus(const S6State& state);

struct S6ActionResult {
    std::string text;
    bool success = false;
};
// An S6 action played against the local state while offline; none when there is nothing to show.
std::optional<S6ActionResult> s6_local_action(S6State& state, const S6ActionPayload& payload,
                                              std::string_view character_name, uint8_t character_byte,
                                              int32_t level);

struct S6SyncFlags {
    bool notice = false;
    bool new_match_prompt = false;
};
S6SyncFlags s6_apply_state_sync(S6State& state, S6StateSync sync);
void s6_tick(S6State& state, float dt);

BattlePassState ws_default_battle_pass();
std::vector<QuestRecord> ws_default_quests();

}  // namespace zo
