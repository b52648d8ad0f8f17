// PARTY_SYNC and GUILD_SYNC: the party tells the hero who its members are and refreshes its own
// row in the party finder; the guild keeps the emblem cache. The other social records are stored
// as they come (packet_sync.cpp).
#include <algorithm>
#include <array>
#include <limits>
#include <utility>

#include "platform/ascii.h"
#include "platform/numeric.h"
#include "platform/utf8.h"
#include "world_sim/content_actions.h"
#include "world_sim/packet_sync_handlers.h"
#include "world_sim/world_state.h"
#include "world_sim/wire_text_caps.h"

namespace zo {
namespace {

bool classes_distinct(const std::vector<PartyMember>& members) {
    std::array<bool, 256> seen{};
    for (const PartyMember& m : members) {
        if (seen[m.class_id]) return false;
        seen[m.class_id] = true;
    }
    return true;
}

void refresh_own_listing(WorldState& world, const PartyState& party) {
    auto& listings = world.party_listings;
    auto row = std::find_if(listings.begin(), listings.end(),
                            [&](const PartyListing& l) { return l.party_id == party.party_id; });
    if (row == listings.end()) return;
    ++world.party_listings_version;
    row->member_count = static_cast<uint8_t>(std::min<size_t>(party.members.size(), std::numeric_limits<uint8_t>::max()));
    row->member_classes.clear();
    row->member_classes.reserve(party.members.size());
    for (const PartyMember& m : party.members) row->member_classes.push_back(m.class_id);
    // The gold tag shows only while the party qualifies for it.
    bool gold = false;
    if (party.distinct_override) {
        gold = true;
    } else if (party.settings.gold_party) {
        gold = classes_distinct(party.members);
    }
    row->gold_party = gold;
}

}  // namespace

void sync_party(WorldState& world, ServerPacket& p) {
    if (!p.party) return;
    PartyState& party = *p.party;
    ws_cap_party_texts(party);
    const uint64_t own_key = world.local_player.character_key;
    std::vector<uint32_t>& ids = world.hero.party_ids;
    ids.clear();
    for (const PartyMember& m : party.members) {
        if (m.character_key == own_key || m.member_id <= 0) continue;
        // Other players are entities by their negated player ids.
        ids.push_back(static_cast<uint32_t>(wrapping_neg(m.member_id)));
    }
    if (party.in_party) refresh_own_listing(world, party);
    world.party = std::move(party);
}

void sync_guild(WorldState& world, ServerPacket& p) {
    if (!p.guild) return;
    GuildState& guild = *p.guild;
    ws_cap_guild_texts(guild);
    const std::string_view name = trim_unicode_white_space(guild.guild_name);
    if (!name.empty()) {
        const std::string key = to_ascii_lower(name);
        const std::string& emblem = guild.crest_text;
        if (emblem.empty()) {
            guild_emblem_cache_remove(world.guild_emblem_cache, key);
        } else if (emblem != kEmblemUnchanged) {
            guild_emblem_cache_store(world.guild_emblem_cache, key, emblem);
        }
        PlayerRecord& me = world.local_player;
        if (emblem != kEmblemUnchanged && ascii_iequals(me.guild_name, name)) me.guild_emblem = emblem;
    }
    world.guild = std::move(guild);
}

}  // namespace zo
