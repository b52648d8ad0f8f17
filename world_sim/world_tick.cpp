#include "world_sim/world_tick.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "net_protocol/offline_answers.h"
#include "net_protocol/request_builders.h"
#include "platform/numeric.h"
#include "world_sim/entities/bastion_lane.h"
#include "world_sim/entities/entity_tick.h"
#include "world_sim/hero/movement.h"
#include "world_sim/hostility.h"
#include "world_sim/indoor_areas.h"
#include "world_sim/map_change.h"
#include "world_sim/packet_sync.h"
#include "world_sim/sim_common.h"
#include "world_sim/chat_and_events.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr float kMinStep = 0.0005f;
constexpr float kMaxStep = 0.05f;
constexpr int32_t kRiftMap = 18;
constexpr float kAttackRangeSq = 272.25f;  // 16.5 tiles
constexpr float kFollowDistance = 1.85f;
constexpr float kFollowGap = 1.45f;
constexpr float kRepeatNoticeSeconds = 1.5f;
constexpr float kPickupRangeSq = 6.76f;  // 2.6 tiles
constexpr float kPickupTargetRange = 0.6f;
constexpr float kAmbienceRangeSq = 240.25f;  // 15.5 tiles
constexpr float kHitReaction = 1.45f;
constexpr uint32_t kHitReactionCap = 4;
constexpr float kHitFlashSeconds = 0.28f;
constexpr std::string_view kOutOfAmmo = "Out of arrows/bolts for equipped Bow or Crossbow!";
constexpr uint8_t kUiEventPotion = 8;
constexpr uint8_t kUiEventAmbience = 16;

bool rift_draft_hold(const WorldState& world) {
    const RiftRun& rift = world.content.rift_run;
    return world.local_player.map_id == kRiftMap && world.hero.hp > 0.0f &&
           world.hero.action_state != kHeroActionDead && rift.active && rift.card_draft.has_value();
}

// The hero's pending orders are dropped where it stands; walking turns to idle.
void hold_hero(HeroState& hero) {
    hero.velocity = {};
    hero.move_target = {};
    hero.path.clear();
    hero.pending_attack = {};
    hero.cast_lock_time = 0.0f;
    hero.helper_step_time = 0.0f;
    hero.pending_cast = {};
    hero.pending_prop = {};
    if (hero.action_state == kHeroActionMoving) hero.action_state = kHeroActionIdle;
}

void royale_hold(WorldState& world) {
    HeroState& hero = world.hero;
    if (ws_current_map_id(world) != kRoyaleMap || world.s6.royale_mode == 0) {
        hero.commands_locked = 0;
        return;
    }
    hero.commands_locked = world.s6.royale_hold;
    if (hero.commands_locked != 0) hold_hero(hero);
}

void vip_time(WorldState& world, float dt) {
    if (!(world.bonus_timer > 0.0)) return;
    world.bonus_timer = std::max(world.bonus_timer - static_cast<double>(dt), 0.0);
    if (world.bonus_timer == 0.0 && !world.local_player.gm) {
        world.local_player.vip = false;
        world.local_player.vip_time_left = 0;
    }
}

void age_bubbles(WorldState& world, float dt) {
    for (ChatBubble& b : world.chat_bubbles) b.timer -= dt;
    std::erase_if(world.chat_bubbles, [](const ChatBubble& b) { return !(b.timer > 0.0f); });
}

RemotePlayer* find_player(WorldState& world, int64_t player_id) {
    auto it = std::find_if(world.remote_players.begin(), world.remote_players.end(),
                           [&](const RemotePlayer& r) { return r.record.player_id == player_id; });
    return it == world.remote_players.end() ? nullptr : &*it;
}

void check_attack_target(WorldState& world) {
    HeroState& hero = world.hero;
    if (hero.pending_attack.set != 1) return;
    const int32_t id = hero.pending_attack.id;
    std::optional<glm::vec3> at;
    if (id > 0) {
        const auto& list = world.entities.entities;
        auto e = std::find_if(list.begin(), list.end(), [&](const WorldEntity& w) { return w.id == id; });
        if (e != list.end()) at = e->position;
    } else if (id < 0) {
        if (const RemotePlayer* r = find_player(world, wrapping_neg(id))) at = r->position;
    }
    if (!at || ground_distance_sq(*at, hero.position) > kAttackRangeSq) hero.pending_attack = {};
}

void follow_player(WorldState& world) {
    if (!world.follow) return;
    const int64_t id = *world.follow;
    auto it = std::find_if(world.remote_players.begin(), world.remote_players.end(),
                           [&](const RemotePlayer& r) { return r.record.player_id == id && r.record.visible; });
    if (it == world.remote_players.end()) {
        world.follow.reset();
        return;
    }
    HeroState& hero = world.hero;
    const glm::vec2 them{it->position.x, it->position.z};
    const glm::vec2 me{hero.position.x, hero.position.z};
    const glm::vec2 d = me - them;
    const float distance = std::sqrt(d.x * d.x + d.y * d.y);
    if (!(distance > kFollowDistance)) {
        hero.move_target = {};
        return;
    }
    const glm::vec2 toward = distance > 0.0f && std::isfinite(distance) ? d / distance : glm::vec2{0.0f, 1.0f};
    const glm::vec2 point = them + toward * kFollowGap;
    hero.move_target = {1, {point.x, ox_map_height_at(world.map, point.x, point.y), point.y}};
}

// An equipped companion item with life left in the given equipment slot, or 0.
int32_t equipped_companion(const std::vector<ItemRecord>& inventory, uint16_t slot) {
    for (const ItemRecord& item : inventory) {
        if (item.location == kItemEquipped && item.slot == slot && item.durability != 0) return item.type_id;
    }
    return 0;
}

bool owns_raven(const WorldState& world) {
    const HeroState& hero = world.hero;
    if (hero.pet_item_1 == 1806 || hero.pet_item_2 == 1806 || hero.pet_item_3 == 1806) return true;
    if (has_dark_raven(world.local_player)) return true;
    return std::any_of(world.inventory.begin(), world.inventory.end(), [](const ItemRecord& i) {
        return i.location == kItemEquipped && (i.slot == 1 || i.slot == 8 || i.slot == 13) && i.durability != 0 &&
               i.type_id == kVivoDozevItem;
    });
}

bool on_safe_cell(const WorldState& world) {
    // Clamped on both sides: a position off the map must not index before the grid.
    const int32_t x = std::clamp(saturating_cast<int32_t>(std::floor(world.hero.position.x)), 0, 255);
    const int32_t y = std::clamp(saturating_cast<int32_t>(std::floor(world.hero.position.z)), 0, 255);
    const size_t cell = static_cast<size_t>(y) * kOxMapSide + static_cast<size_t>(x);
    const auto& grid = world.map.attributes;
    return cell < grid.size() && (grid[cell] & kOxMapSafeZoneBit) != 0;
}

int32_t riding_mount(const WorldState& world, bool safe) {
    const HeroState& hero = world.hero;
    if (safe || hero.action_state > kHeroActionEmote) return 0;
    if (hero.action_state == kHeroActionEmote &&
        (hero.emote_clip.starts_with("dance") || hero.emote_clip.find("Dance") != std::string::npos)) {
        return 0;
    }
    if (hero.pet_item_2 == 1805) return 1805;
    const uint32_t first = hero.pet_item_1;
    if (first == 1803 || first == 1804 || first == 1805 || first == 1807) return static_cast<int32_t>(first);
    return 0;
}

void companions(WorldState& world, float dt) {
    HeroState& hero = world.hero;
    const CompanionItems items = ws_companion_items(world);
    const float speed = std::sqrt(hero.velocity.x * hero.velocity.x + hero.velocity.z * hero.velocity.z);
    const bool safe = items.safe_cell;
    // The scene writes the hero's mount seat; the companions gather there instead of at the hero.
    const std::optional<glm::vec3> anchor =
        hero.mount_anchor.set ? std::optional<glm::vec3>(hero.mount_anchor.point) : std::nullopt;
    ws_pet_tick(hero.companions[0], dt, items.pet, hero.position, anchor, hero.yaw, speed, safe, items.mount,
                hero.action_state, world.map);
    ws_pet_tick(hero.companions[1], dt, items.second, hero.position, anchor, hero.yaw, speed, safe, 0, hero.action_state,
                world.map);
    ws_pet_tick(hero.companions[2], dt, items.raven, hero.position, anchor, hero.yaw, speed, safe, items.mount,
                hero.action_state, world.map);
}

// The newest notice reads the text and is younger than 1.5 s: the same notice is not shown twice.
bool just_shown(const WorldState& world, std::string_view text) {
    return !world.notices.empty() && world.notices.back().text == text && world.notices.back().age < kRepeatNoticeSeconds;
}

void hero_notices(WorldState& world) {
    HeroState& hero = world.hero;
    if (hero.pending_text) {
        std::string text = std::move(*hero.pending_text);
        hero.pending_text.reset();
        if (!just_shown(world, text)) ws_notice_push(world, std::move(text), ChatLineKind::Alert, true, false);
    }
    if (hero.potion_used != 0) {
        hero.potion_used = 0;
        UiEvent e;
        e.kind = kUiEventPotion;
        ws_push_ui_event(world, e);
    }
    if (hero.out_of_ammo_notice != 0) {
        hero.out_of_ammo_notice = 0;
        if (!just_shown(world, kOutOfAmmo)) ws_notice_push_str(world, kOutOfAmmo, ChatLineKind::Alert, true);
    }
}

void loot_pickup(WorldState& world) {
    if (!world.pending_loot_pickup) return;
    const uint64_t id = *world.pending_loot_pickup;
    auto index = world.loot_index.find(id);
    const GroundLoot* loot = nullptr;
    if (index != world.loot_index.end() && index->second < world.ground_loot.size() &&
        world.ground_loot[index->second].loot_id == id) {
        loot = &world.ground_loot[index->second];
    } else {
        auto it = std::find_if(world.ground_loot.begin(), world.ground_loot.end(),
                               [&](const GroundLoot& g) { return g.loot_id == id; });
        if (it != world.ground_loot.end()) loot = &*it;
    }
    if (!loot) {
        world.pending_loot_pickup.reset();
        return;
    }
    const glm::vec3 at{static_cast<float>(loot->tile_x) + 0.5f + ground_loot_drawn_offset(loot->offset_x), 0.0f,
                       static_cast<float>(loot->tile_y) + 0.5f + ground_loot_drawn_offset(loot->offset_y)};
    HeroState& hero = world.hero;
    if (ground_distance_sq(at, hero.position) > kPickupRangeSq) return;
    world.pending_loot_pickup.reset();
    if (hero.move_target.moving == 1 && ground_distance_sq(hero.move_target.point, at) <= kPickupTargetRange * kPickupTargetRange) {
        hero.move_target = {};
    }
    net_send_loot_pickup(world.net, id);
}

void monster_ambience(WorldState& world, float dt) {
    bool raised = false;
    const glm::vec3 hero = world.hero.position;
    for (WorldEntity& e : world.entities.entities) {
        if (e.is_monster == 0 || e.state == kEntityDying || e.hp <= 0) continue;
        if (ground_distance_sq(e.position, hero) > kAmbienceRangeSq) continue;
        e.ambience_timer -= dt;
        if (e.ambience_timer > 0.0f) continue;
        const int64_t magnitude = std::llabs(int64_t{e.id});
        e.ambience_timer = static_cast<float>(magnitude % 11) * 1.45f + 8.5f;
        if (raised) continue;
        raised = true;
        // The variant bit follows the creature's size, so one kind of creature keeps one voice.
        const float v = std::clamp(3.0f * e.scale, 0.0f, 255.0f);
        UiEvent event;
        event.kind = kUiEventAmbience;
        event.flag = static_cast<uint8_t>(saturating_cast<int32_t>(v) & 1);
        event.position = e.position;
        event.text = e.code_name;
        ws_push_ui_event(world, event);
    }
}

void hits_on_hero(WorldState& world) {
    uint32_t& hits = world.entities.hero_hits;
    if (hits == 0) return;
    HeroState& hero = world.hero;
    hero.lean_velocity.x += static_cast<float>(std::min(hits, kHitReactionCap)) * kHitReaction;
    hero.level_up_time = std::max(hero.level_up_time, kHitFlashSeconds);
    hits = 0;
}

}  // namespace

CompanionItems ws_companion_items(const WorldState& world) {
    const HeroState& hero = world.hero;
    const PlayerRecord& me = world.local_player;
    const bool royale = me.map_id == kRoyaleMap;
    CompanionItems items;
    if (!royale) {
        if (hero.pet_item_1 > 0) {
            items.pet = static_cast<int32_t>(hero.pet_item_1);
        } else if (me.companion_item_1 > 0) {
            items.pet = me.companion_item_1;
        } else {
            items.pet = equipped_companion(world.inventory, 8);
        }
    }
    if (!royale && items.pet != 1805) {
        if (hero.pet_item_2 > 0) {
            items.second = static_cast<int32_t>(hero.pet_item_2);
        } else if (me.companion_item_2 > 0) {
            items.second = me.companion_item_2;
        } else {
            items.second = equipped_companion(world.inventory, 12);
        }
    }
    items.safe_cell = on_safe_cell(world);
    items.mount = riding_mount(world, items.safe_cell);
    items.raven = items.pet != kVivoDozevItem && owns_raven(world) ? kVivoDozevItem : 0;
    return items;
}

void ws_world_tick(WorldState& world, float dt, bool in_world) {
    NetClient& net = world.net;
    // A realm that keeps the connection but is silent on a request it answers is an outage too.
    if (net.online != 0) net.cached_online = net_realm_answering(net) ? 1 : 0;
    dt = std::min(kMaxStep, std::max(kMinStep, dt));  // NaN becomes the smallest step

    if (!rift_draft_hold(world)) {
        world.world_clock += dt;
        world.world_clock_copy = world.world_clock;
    }
    s6_tick(world.s6, dt);
    ws_content_tick(world.content, dt, ws_current_map_id(world), world.map);
    if (world.content.sync_due != 0) {
        world.content.sync_due = 0;
        if (net.cached_online != 0) net_send_content_action(net, "ESTATE", "SYNC", 0, 0, 0, 0, 0);
    }
    for (float& cooldown : world.potion_cooldowns) cooldown = std::max(cooldown - dt, 0.0f);
    royale_hold(world);
    vip_time(world, dt);
    ws_age_banner_and_notices(world, dt);
    age_bubbles(world, dt);

    ws_apply_server_packets(world);
    for (AuthResult& reply : net_take_offline_replies(net)) world.auth_replies.push_back(std::move(reply));
    ws_note_unsent_chat(world);
    ws_note_lost_requests(world);

    HeroState& hero = world.hero;
    if (rift_draft_hold(world)) {
        hold_hero(hero);
        hero.pending_talk = {};
        hero.walking_to_tile = 0;
        world.follow.reset();
        if (in_world) ws_camera_tick(world.camera, hero.position, dt);
        return;
    }

    ws_offline_respawn(world);
    for (RemotePlayer& player : world.remote_players) {
        ws_remote_player_tick(player, dt, hero.position, world.map, world.entities);
    }
    check_attack_target(world);
    follow_player(world);
    ws_refresh_hostile_targets(world);
    hero.map_id = static_cast<uint32_t>(world.local_player.map_id);
    ws_hero_movement_tick(world, dt, world.map, world.entities, net, in_world);
    companions(world, dt);
    hero_notices(world);
    loot_pickup(world);

    const BastionState& bastion = world.content.bastion;
    if (bastion.active && bastion.lane_path.size() >= 2) ws_bastion_lane_tick(world.entities, dt, world.map, bastion);
    std::vector<PlayerPosition>& positions = world.tick_player_positions;
    positions.clear();
    for (const RemotePlayer& player : world.remote_players) {
        positions.push_back(PlayerPosition{player.record.player_id, player.position});
    }
    ws_entities_tick(world.entities, dt, hero.position, hero.collision_radius, ws_plays_offline(net), world.map,
                     world.entity_rng, positions);
    monster_ambience(world, dt);
    hits_on_hero(world);
    ws_fauna_tick(world.fauna, dt, world.world_clock, world.map, hero.position);
    ws_ground_marks_tick(world, dt);
    world.indoors = ws_is_indoors_at(world, {hero.position.x, hero.position.z}) ? 1 : 0;
    ws_helper_stats_tick(world.helper_stats, dt, world.world_clock, world.local_player.helper_running);
    // One content pass per frame: a second one would run every countdown and walker twice.
    if (in_world) ws_camera_tick(world.camera, hero.position, dt);
}

}  // namespace zo
