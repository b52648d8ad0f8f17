// The client's estimate of the party experience bonus, shown by the party-search card, the party
// frames and the helper's telemetry strip.
#pragma once

#include <cstdint>

namespace zo {

struct WorldState;

struct PartyExpSummary {
    uint64_t member_count = 0;  // members in the party list
    uint64_t in_range = 0;      // members counted as sharing
    int32_t bonus_percent = 0;  // the party bonus pool
    int32_t share_percent = 0;  // of 100 + the pool, each sharing member's part
    int32_t range = 0;          // the share range used, in tiles
    bool server_gold_party = false;
    bool gold_party = false;  // two or more sharing, all of different classes

    bool operator==(const PartyExpSummary&) const = default;
};

// Only the first seven members are looked at. Reads the world, keeps nothing.
PartyExpSummary party_exp_bonus_summary(const WorldState& world);

}  // namespace zo
