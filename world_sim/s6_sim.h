// The season block of the world state: titles and rankings, the social lists, factions and the
// rotating world event, the guild war, world status and match groups, the royale, the master skill
// tree and the season cases, with the season toasts; how a season payload replaces its groups, the
// per-frame tick, the offline season actions and the offline bounty board and season pass.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net_protocol/wire/client_record.h"
#include "net_protocol/wire/quest_records.h"
#include "net_protocol/wire/s6_records.h"
#include "platform/clock.h"
#include "world_sim/ring_queue.h"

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
inline constexpr float kS6ToastSeconds = 5.5f;
inline constexpr size_t kS6TitleCount = 98;
// Longest friend, mail and ranking lists kept, from the server or made offline.
inline constexpr size_t kS6ListLimit = 500;

// The own record's master values as the master skill tree window reads them; the player sync
// refreshes them from every record it applies.
struct S6MasterCache {
    int64_t master_exp = 0;
    int64_t master_exp_next = 35'507'050;
    int32_t master_points = 0;
    int16_t master_level = 0;
    uint8_t awakened = 0;  // class tier 2 or more
};

// The season state. The payload's groups replace their fields whole; the groups whose fields only
// the content panels read are held as the payload sends them.
struct S6State {
    // Titles and rankings.
    std::vector<S6LegendRow> rankings;
    std::vector<S6GuildLegendRow> guild_rankings;
    std::string equipped_title;
    std::vector<TitleDef> titles;
    uint8_t ranking_board = 0;
    uint8_t ranking_class_filter = 0;
    int64_t vigil_points = 0;
    int64_t syndicate_points = 0;
    uint8_t dominance_percent = 0;
    std::array<uint8_t, 2> title_display_flags{};
    uint8_t title_value = 50;
    uint8_t pinned_badge = 0;

    // Social: friends, requests, the mail inbox (newest first) and sent mail.
    S6SocialSync social;

    // Factions and the rotating world event (its map id is -1 while none is known). The countdowns
    // are `combat_lock_seconds` (down to 0), `garb_ritual_seconds` and `short_timer` (down to 1).
    S6FactionSync faction;

    S6GuildWarScore guild_war;
    S6ArenaSync world_status;
    std::optional<S6MatchPrompt> match_prompt;  // the Wargrounds match offer; its countdown runs down to 1

    // The royale: its group and the mode flag (1 while the hero plays in it), which the player sync
    // also clears off the royale map. The flask counts are `flask_q`, `flask_w` and `flask_e`.
    S6RoyaleSync royale;
    uint8_t royale_mode = 0;
    uint8_t royale_hold = 0;  // the hero stands frozen on the royale map while set

    S6InstanceMatch instance_match;

    // Master skill tree, and the own record's master values.
    S6MasterCache master_cache;
    std::vector<S6MasterNode> invested_nodes;
    uint64_t master_value_a = 35'507'050;
    uint64_t master_value_b = 25'000'000;
    int32_t available_points = 0;
    int32_t spent_points = 0;
    uint16_t master_value = 0;
    bool master_awakened = false;
    int64_t master_value_c = 0;

    S6RefinerySync refinery;

    // Season cases: `pity_a` counts toward `pity_b`, `reliquary_u32` counts the cases opened.
    S6ReliquarySync reliquary;

    RingQueue<S6Toast> toasts;  // oldest first, at most 4

    uint64_t sequence_counter = 1000;  // shared by friends, mail and case openings
    float second_accumulator = 0.0f;
    uint8_t pendant_location = 0;  // where the offline simulation keeps the Moonstone Pendant
};

S6State s6_state_new();
// The defaults of the title, faction, world-status and master groups, and the titles catalog when the
// titles list is empty.
void s6_titles_catalog(S6State& state);
void s6_state_reset(S6State& state);

// Node 418 of the master tree at rank 10 or more gives the hero's triple shot one more arrow; the
// first entry for the node counts.
bool s6_triple_shot_bonus(const S6State& state);

struct S6SyncFlags {
    bool notice = false;            // a toast was pushed
    bool new_match_prompt = false;  // a match offer arrived that was not there before
};
S6SyncFlags s6_apply_sync(S6State& state, S6StateSync sync, const Clock& clock = system_clock_source());
inline S6SyncFlags s6_apply_state_sync(S6State& state, S6StateSync sync) {
    return s6_apply_sync(state, std::move(sync));
}
void s6_push_toast(S6State& state, S6Notice notice);
void s6_tick(S6State& state, float dt, const Clock& clock = system_clock_source());
void s6_mail_insert_front(S6State& state, S6MailMessage mail);

struct S6ActionResult {
    std::string text;
    bool success = false;
};
// A season action played against the local state while offline; none when there is nothing to show.
std::optional<S6ActionResult> s6_local_action(S6State& state, const S6ActionPayload& payload,
                                              std::string_view character_name, uint8_t character_byte,
                                              int32_t level);

// The offline bounty board (two quests) and the 30-tier season pass.
std::vector<QuestRecord> offline_default_bounties();
BattlePassState season_pass_default();
inline std::vector<QuestRecord> ws_default_quests() { return offline_default_bounties(); }
inline BattlePassState ws_default_battle_pass() { return season_pass_default(); }

}  // namespace zo
