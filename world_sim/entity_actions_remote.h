// What another player's reported actions look like on this client: deaths, level-ups, poses,
// buffs, blinks, hits, summons and attacks change the player at once; effects, combat texts and UI
// cues appear only when it happens near the hero.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "net_protocol/wire/server_record.h"
#include "platform/clock.h"
#include "world_sim/hero/skill_effects.h"

namespace zo {

struct WorldState;

// Remote actions add no effect while the live list holds this many: a packet of thousands of
// actions cannot grow it without bound, nor make its de-duplication scans quadratic.
inline constexpr size_t kRemoteSkillFxLimit = 128;
// The victims of a skill are looked for among this many entries of its packet at most.
inline constexpr size_t kRemoteVictimScanLimit = 1024;

// Plays one action of the remote player at `player_index` in the world's list; `actions` is the
// packet's whole list. The clock times poses and dances.
void ws_apply_remote_action(WorldState& world, std::span<const EntityAction> actions, const EntityAction& entry,
                            int32_t player_id, size_t player_index, const Clock& clock = system_clock_source());

// For "Weakness" and "Innovation" only: every effect of the caster with that code name ends within
// 0.35 s, so that a repeated curse retires the previous one.
void ws_fx_fast_forward_curse(std::vector<ActiveSkillFx>& fx, int32_t caster_id, std::string_view code_name);

}  // namespace zo
