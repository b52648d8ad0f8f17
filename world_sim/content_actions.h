// Small world operations of the UI, the packet sync and the player sync: the queued account
// replies, S6 actions live or simulated, the guild emblem cache, owned item counts and where the
// Moonstone Pendant is kept.
#pragma once

#include <cstdint>
#include <list>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "net_protocol/wire/client_record.h"
#include "net_protocol/wire/player_record.h"
#include "net_protocol/wire/player_sync.h"

namespace zo {

struct WorldState;

inline constexpr std::string_view kEmblemUnchanged = "=SAME=";
inline constexpr size_t kGuildEmblemCacheLimit = 4096;
inline constexpr int32_t kMoonstonePendantType = 1914;
inline constexpr float kS6ResultBannerSeconds = 3.2f;

// Guild emblems by guild key (the trimmed, lower-cased guild name). At most 4,096 guilds: the one
// stored longest ago goes first, since the server may name any number of guilds in a session.
struct GuildEmblemCache {
    struct Entry {
        std::string emblem;
        std::list<std::string>::iterator age;
    };
    std::unordered_map<std::string, Entry> entries;
    std::list<std::string> oldest_first;
};

// The cached emblem of a guild key, or none.
const std::string* guild_emblem_cache_find(const GuildEmblemCache& cache, const std::string& key);
// Stores an emblem under a guild key, replacing an older one.
void guild_emblem_cache_store(GuildEmblemCache& cache, const std::string& key, const std::string& emblem);
void guild_emblem_cache_remove(GuildEmblemCache& cache, const std::string& key);

// Everything queued for the account screens, then the connection's locally answered replies.
std::vector<AuthResult> ws_take_auth_replies(WorldState& world);

// Sends the action when online; offline plays it on the season state and shows its result.
void ws_s6_action(WorldState& world, S6ActionPayload payload);

// Fills in an emblem sent as "=SAME=" from the cache and keeps the cache up to date.
void ws_guild_emblem_cache_apply(WorldState& world, PlayerRecord& record);

struct OwnedItemCounts {
    uint32_t bag = 0;
    uint32_t vault = 0;
    bool operator==(const OwnedItemCounts&) const = default;
};
// Items of the given types in the bag and in the vault; offline, or before any item data came,
// the fallback counts the caller keeps from the server.
OwnedItemCounts ws_count_owned_items(const WorldState& world, std::span<const uint32_t> type_ids,
                                     uint32_t fallback_bag, uint32_t fallback_vault);

// 1 equipped, 2 in the bag, 3 in the account vault, 0 not owned.
uint8_t ws_find_moonstone_pendant(const WorldState& world);

}  // namespace zo
