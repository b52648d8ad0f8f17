#include "world_sim/content_actions.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "net_protocol/offline_answers.h"
#include "net_protocol/request_builders.h"
#include "platform/ascii.h"
#include "platform/utf8.h"
#include "world_sim/s6_sim.h"
#include "world_sim/sim_common.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

uint32_t count_of(std::span<const ItemRecord> items, uint8_t location, std::span<const uint32_t> type_ids) {
    uint32_t total = 0;
    for (const ItemRecord& item : items) {
        if (item.location != location || item.type_id < 0) continue;
        if (std::find(type_ids.begin(), type_ids.end(), static_cast<uint32_t>(item.type_id)) == type_ids.end()) {
            continue;
        }
        total = saturating_add(total, item_stack_count(item));
    }
    return total;
}

bool holds_item_data(const WorldState& world) { return world.net.cached_online != 0 && world.inventory_version != 0; }

bool has_pendant(std::span<const ItemRecord> items, uint8_t location) {
    return std::any_of(items.begin(), items.end(), [&](const ItemRecord& item) {
        return item.type_id == kMoonstonePendantType && item.location == location;
    });
}

}  // namespace

const std::string* guild_emblem_cache_find(const GuildEmblemCache& cache, const std::string& key) {
    auto found = cache.entries.find(key);
    return found == cache.entries.end() ? nullptr : &found->second.emblem;
}

void guild_emblem_cache_store(GuildEmblemCache& cache, const std::string& key, const std::string& emblem) {
    auto found = cache.entries.find(key);
    if (found != cache.entries.end()) {
        found->second.emblem = emblem;
        cache.oldest_first.splice(cache.oldest_first.end(), cache.oldest_first, found->second.age);
        return;
    }
    if (cache.entries.size() >= kGuildEmblemCacheLimit) {
        cache.entries.erase(cache.oldest_first.front());
        cache.oldest_first.pop_front();
    }
    cache.oldest_first.push_back(key);
    cache.entries.emplace(key, GuildEmblemCache::Entry{emblem, std::prev(cache.oldest_first.end())});
}

void guild_emblem_cache_remove(GuildEmblemCache& cache, const std::string& key) {
    auto found = cache.entries.find(key);
    if (found == cache.entries.end()) return;
    cache.oldest_first.erase(found->second.age);
    cache.entries.erase(found);
}

std::vector<AuthResult> ws_take_auth_replies(WorldState& world) {
    std::vector<AuthResult> replies = std::exchange(world.auth_replies, {});
    for (AuthResult& reply : net_take_offline_replies(world.net)) replies.push_back(std::move(reply));
    return replies;
}

void ws_s6_action(WorldState& world, S6ActionPayload payload) {
    if (world.net.cached_online != 0) {
        net_send_s6_action(world.net, std::move(payload));
        return;
    }
    const PlayerRecord& me = world.local_player;
    std::optional<S6ActionResult> result = s6_local_action(world.s6, payload, me.name, me.class_code, me.level);
    if (!result) return;
    world.hero.triple_shot_bonus = s6_triple_shot_bonus(world.s6) ? 1 : 0;
    // The banner's soft byte is 0 or 1: a successful result may give way to the next notice.
    world.center_banner = CenterBanner{std::move(result->text), static_cast<uint8_t>(result->success ? 1 : 0),
                                       kS6ResultBannerSeconds};
}

void ws_guild_emblem_cache_apply(WorldState& world, PlayerRecord& record) {
    const std::string key = to_ascii_lower(trim_unicode_white_space(record.guild_name));
    if (key.empty()) {
        record.guild_emblem.clear();
        return;
    }
    GuildEmblemCache& cache = world.guild_emblem_cache;
    if (record.guild_emblem == kEmblemUnchanged) {
        const std::string* cached = guild_emblem_cache_find(cache, key);
        record.guild_emblem = cached ? *cached : std::string();
    } else if (record.guild_emblem.empty()) {
        guild_emblem_cache_remove(cache, key);
    } else {
        guild_emblem_cache_store(cache, key, record.guild_emblem);
    }
}

OwnedItemCounts ws_count_owned_items(const WorldState& world, std::span<const uint32_t> type_ids,
                                     uint32_t fallback_bag, uint32_t fallback_vault) {
    if (!holds_item_data(world)) return {fallback_bag, fallback_vault};
    return {count_of(world.inventory, kItemBag, type_ids), count_of(world.vault_items, kItemVault, type_ids)};
}

uint8_t ws_find_moonstone_pendant(const WorldState& world) {
    if (!holds_item_data(world)) return world.s6.pendant_location;
    if (has_pendant(world.inventory, kItemEquipped)) return 1;
    if (has_pendant(world.inventory, kItemBag)) return 2;
    if (has_pendant(world.vault_items, kItemVault)) return 3;
    return 0;
}

}  // namespace zo
