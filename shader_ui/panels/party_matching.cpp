// Party experience bonus estimate.
#include "shader_ui/panels/party_matching.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "platform/numeric.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr size_t kCountedMembers = 7;
// Class ids above this count as one class.
constexpr uint8_t kHighestDistinctClass = 30;
// Bonus percents for 1..7 sharing members when the server sent no table.
constexpr std::array<int64_t, 7> kDefaultBonus{0, 50, 105, 160, 215, 270, 325};
constexpr int64_t kDefaultGoldBonus = 30;

int32_t clamp_i32(int64_t v) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

PartyExpSummary party_exp_bonus_summary(const WorldState& world) {
    const PartyState& party = world.party;
    PartyExpSummary s;
    if (!party.in_party || party.members.empty()) return s;

    const std::string& hero_name = world.local_player.name;
    const int32_t range = party_share_range(party);
    const int32_t hero_x = saturating_cast<int32_t>(std::floor(world.hero.position.x));
    const int32_t hero_y = saturating_cast<int32_t>(std::floor(world.hero.position.z));
    const int32_t hero_map = static_cast<int32_t>(world.hero.map_id);

    std::array<bool, kHighestDistinctClass + 2> seen{};
    bool classes_distinct = true;
    uint64_t n = 0;
    const size_t counted = std::min(party.members.size(), kCountedMembers);
    for (size_t i = 0; i < counted; ++i) {
        const PartyMember& m = party.members[i];
        if (!party_member_shares_exp(party, m, hero_name, hero_map, hero_x, hero_y)) continue;
        ++n;
        const size_t cls = std::min<size_t>(m.class_id, kHighestDistinctClass + 1);
        if (seen[cls]) classes_distinct = false;
        seen[cls] = true;
    }
    const bool gold = n >= 2 && classes_distinct;

    int64_t bonus = 0;
    int64_t share = 100;
    if (n >= 2) {
        const size_t i = std::min<size_t>(n - 1, 6);
        const bool table = std::any_of(party.size_bonus.begin(), party.size_bonus.end(), [](int32_t v) { return v > 0; });
        if (table || party.set_bonus > 0) {
            bonus = std::max<int64_t>(party.size_bonus[i], 0) + (gold ? std::max<int64_t>(party.set_bonus, 0) : 0);
        } else if (n == party.members.size()) {
            // Everyone sharing takes the full-party figure, 0 when the server sent none, while a
            // party with one member away gets the default table below.
            bonus = std::max<int64_t>(party.aux_bonus, 0);
        } else {
            bonus = (gold ? kDefaultGoldBonus : 0) + kDefaultBonus[i];
        }
        const int64_t members = static_cast<int64_t>(n);
        share = (100 + bonus + members / 2) / members;
    }

    s.member_count = party.members.size();
    s.in_range = n;
    s.bonus_percent = clamp_i32(bonus);
    s.share_percent = clamp_i32(share);
    s.range = range;
    s.server_gold_party = party.distinct_override;
    s.gold_party = gold;
    return s;
}

}  // namespace zo
