// LEAST FORM, removed at merge: the member count only, no bonus.
#include "shader_ui/panels/top_left_hud/party_bonus_least.h"

#include "world_sim/world_state.h"

namespace zo {

PartyExpSummary party_exp_bonus_summary(const WorldState& world) {
    PartyExpSummary s;
    if (!world.party.in_party || world.party.members.empty()) return s;
    s.member_count = world.party.members.size();
    s.in_range = 1;
    s.share_percent = 100;
    s.range = world.party.share_range > 0 ? world.party.share_range : 10;
    return s;
}

}  // namespace zo
