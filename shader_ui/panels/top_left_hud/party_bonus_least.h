// LEAST FORM, removed at merge: the party EXP bonus estimate, declared here only so the party
// search card can call it before its owner (the party matching module) lands it.
#pragma once

#include <cstdint>

namespace zo {

struct WorldState;

struct PartyExpSummary {
    uint64_t member_count = 0;
    uint64_t in_range = 0;
    int32_t bonus_percent = 0;
    int32_t share_percent = 0;
    int32_t range = 0;
    bool server_gold_party = false;
    bool gold_party = false;
};

PartyExpSummary party_exp_bonus_summary(const WorldState& world);

}  // namespace zo
