// The client's whole copy of the game world and of the player's session: the hero and the local
// character, the loaded map and the camera, the creatures and players in view, items, logs and
// queues for the UI, the social, market, quest and content state, the connection and the clock.
// Built once at boot; the main thread owns it.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "net_protocol/net_client.h"
#include "net_protocol/wire/event_tracker_records.h"
#include "net_protocol/wire/guild_record.h"
#include "net_protocol/wire/item_record.h"
#include "net_protocol/wire/market_records.h"
#include "net_protocol/wire/message_records.h"
#include "net_protocol/wire/party_records.h"
#include "net_protocol/wire/player_record.h"
#include "net_protocol/wire/player_sync.h"
#include "net_protocol/wire/quest_records.h"
#include "net_protocol/wire/server_record.h"
#include "net_protocol/wire/social_records.h"
#include "ox_formats/ox_map.h"
#include "ox_formats/skills_catalog.h"
#include "platform/clock.h"
#include "world_sim/camera.h"
#include "world_sim/chat_and_events.h"
#include "world_sim/content_actions.h"
#include "world_sim/content_state.h"
#include "world_sim/entities/entity_tick.h"
#include "world_sim/entities/interactive_props.h"
#include "world_sim/entities/simulation.h"
#include "world_sim/fauna.h"
#include "world_sim/ground_marks.h"
#include "world_sim/helper_meter.h"
#include "world_sim/progression_markers.h"
#include "world_sim/hero/hero_state.h"
#include "world_sim/inventory_and_items.h"
#include "world_sim/remote_players.h"
#include "world_sim/ring_queue.h"
#include "world_sim/s6_sim.h"

namespace zo {

// day_phase_override value meaning the phase follows the local clock.
inline constexpr uint8_t kDayPhaseFollowClock = 255;

inline constexpr uint8_t kDayPhaseDawn = 0;
inline constexpr uint8_t kDayPhaseDay = 1;
inline constexpr uint8_t kDayPhaseDusk = 2;
inline constexpr uint8_t kDayPhaseNight = 3;

inline constexpr uint32_t kEntityRngSeed = 0xDEADBEEF;
// lighting_hour value meaning the local wall clock decides.
inline constexpr uint8_t kLightingHourFromClock = 255;

struct HoverId32 {
    bool found = false;
    uint32_t id = 0;
};

// A warp requested within the current map.
struct LocalWarpRequest {
    uint8_t x = 0;
    uint8_t y = 0;
};

// A walk to a tile that the UI asked for (the world map, a quest trace); the frame tick turns it
// into the hero's walk and the minimap's route.
struct WalkTileRequest {
    uint8_t x = 0;
    uint8_t y = 0;
};

// A title chosen in the UI and not yet confirmed by the server.
struct PendingTitle {
    std::string title;
    uint64_t chosen_ns = 0;  // steady clock
};

struct MapTitle {
    std::string name;  // upper case
    std::string subtitle;
};

// Where the hero stood before the server moved it to another map, kept until that map is loaded:
// a map the client cannot load sends it back there.
struct MapDeparture {
    int32_t map_id = 0;
    uint32_t map_instance = 0;
    glm::vec3 position{0.0f};
    MapTitle title;
};

// A server announcement held for display.
struct HeldAnnouncement {
    ServerAnnouncement announcement;
    float received_at = 0.0f;  // world clock
    float display_seconds = 0.0f;
};

// A short text flashed over an item after an upgrade result.
struct ItemFlash {
    std::string key;
    std::string text;
    float start = 0.0f;  // world clock
    float seconds = 0.0f;
    uint8_t success = 0;
};

// What the chaos machine window shows after a mix.
struct ChaosMixResult {
    std::optional<std::string> text;
    std::optional<std::string> item_key;
    float started_at = 0.0f;  // world clock
    float duration = 0.0f;
    uint8_t success = 0;
};

// The character a fresh world shows until the server sends one: a level 1 "DarkKnight".
PlayerRecord ws_default_character();
// A party with no members, the matching filters (0, 400), (0, 999), (0, 999) and its four option
// flags on.
PartyState ws_default_party();

// World events the frame setup reads (lighting, the shrinking-zone ring). The server sync fills them.
struct WorldInvasion {
    int32_t map_id = 0;
    uint16_t active = 0;  // non-zero while the invasion runs
};
struct RoyaleRing {
    glm::vec2 centre{};  // x, z
    float radius = 0.0f;
    float next_radius = 0.0f;
};
struct CollapseRing {
    uint8_t active = 0;
    glm::vec2 centre{};  // x, z
    float radius = 0.0f;
};

// A ground fire an effect asks for: the scene build takes the queue every frame.
struct GroundFireRequest {
    std::string name;  // the effect's name
    glm::vec3 start{};
    glm::vec3 end{};
};

// The progression values item requirements are tested against. Nothing fills them yet: the
// server's progression sync will.
struct ItemProgressionGates {
    uint8_t bypass = 0;  // set: every requirement counts as met
    uint8_t abyss_depth = 0;
    uint8_t covenant_joined = 0;
    uint8_t covenant_rank = 0;
    uint32_t pvp_prestige_override = 0;  // non-zero counts as met
    std::array<uint32_t, 3> pvp_prestige{};
    std::array<uint8_t, 10> bastion_cleared{};  // chapters 1..10
};

// The three balances the offline market's demonstration lends: premium coins, Qesh and the jewel
// bank's counts.
struct MarketDemoLoan {
    int64_t vcoin = 0;
    int64_t qesh = 0;
    std::array<uint32_t, 11> jewel_bank{};
};

struct WorldState {
    // Hero and local character.
    HeroState hero;
    PlayerRecord local_player = ws_default_character();
    std::vector<ItemRecord> inventory;      // every location but 4
    std::vector<ItemRecord> buyback_items;  // location 4
    std::vector<ItemRecord> vault_items;    // location 2
    uint8_t bag_pages_unlocked = 0;         // extra bag pages, 0..3; page 0 is always open
    uint8_t vault_pages_unlocked = 0;       // extra account-vault pages, 0..4
    int64_t bag_page_price = 0;             // premium coins; 0 until the server names one
    int64_t vault_page_price = 0;
    std::vector<NpcShopStock> npc_shop_stocks;
    std::vector<ItemDef> item_defs;
    uint64_t inventory_version = 0;  // applied player records; 0: no item data yet
    double bonus_timer = 0.0;        // VIP seconds left
    std::array<float, 3> potion_cooldowns{};  // the royale flasks: healing, mana, shield
    std::array<QuickSlotSetting, kQuickSlotKinds> quick_slots{};
    std::array<StoredQuickbar, 2> stored_quickbars{};  // normal and royale
    std::optional<uint64_t> pending_loot_pickup;  // ground loot the hero walks to
    std::optional<uint64_t> hover_target;         // ground loot under the cursor
    std::optional<uint32_t> follow;               // remote player the hero follows
    bool forced_attack = false;                   // Control held: attack even what would be talked to
    std::optional<uint32_t> selected_player;
    std::optional<LocalWarpRequest> local_warp_request;
    std::optional<WalkTileRequest> walk_request;
    std::optional<PendingTitle> pending_title;

    // Map and surroundings.
    OxMap map;
    FaunaState fauna;
    std::vector<InteractiveProp> props;
    CameraState camera;
    uint8_t indoors = 0;
    uint8_t zone_kind = 0;  // 0 for "PVP", else "NON_PVP"
    float world_clock = 0.0f;
    float world_clock_copy = 0.0f;
    uint32_t entity_rng = kEntityRngSeed;
    // The remote players' positions the tick hands to the entity update, rewritten each tick; kept
    // here so that a tick allocates nothing.
    std::vector<PlayerPosition> tick_player_positions;
    std::deque<Footprint> footprints;
    std::unordered_map<uint32_t, FootprintWalker> footprint_walkers;
    std::deque<GroundRipple> ground_ripples;
    MapTitle map_title;
    uint64_t map_title_version = 0;
    std::optional<MapDeparture> map_departure;
    uint8_t display_mode = 1;
    uint8_t lighting_hour = kLightingHourFromClock;
    uint8_t day_phase = kDayPhaseDay;
    uint8_t day_phase_override = kDayPhaseFollowClock;
    GroundPick ground_pick;  // under the cursor
    InteractiveProp hovered_prop;  // kind 255 when none

    // Creatures, players and loot.
    EntitySim entities;
    std::vector<EntitySpawn> offline_spawns;
    uint8_t snapshot_seen = 0;
    std::vector<RemotePlayer> remote_players;
    HoverId32 hovered_player;
    std::vector<PartyListing> party_listings;
    uint64_t party_listings_version = 0;  // bumped on every change, so a reader can cache its view
    std::vector<GroundLoot> ground_loot;
    std::unordered_map<uint64_t, size_t> loot_index;  // loot id to its place in ground_loot
    std::unordered_set<uint64_t> seen_loot_ids;       // announced or present at the last refresh
    std::vector<ChatBubble> chat_bubbles;
    GuildEmblemCache guild_emblem_cache;

    // Connection and replies.
    NetClient net;
    std::vector<ServerPacket> packet_batch;  // the frame's drained records; its storage is reused
    std::vector<AuthResult> auth_replies;

    // Logs and UI queues.
    std::deque<Notice> notices;        // oldest first
    std::deque<ChatLine> message_log;  // oldest first; written only by ws_message_log_append
    MessageLogIndex message_log_index;  // kept by ws_message_log_append
    uint64_t next_chat_seq = 1;
    std::deque<RecentChat> recent_chat;
    std::deque<uint64_t> retracted_chat_seqs;
    RingQueue<UiEvent> ui_events;  // oldest first, at most 48
    std::optional<CenterBanner> center_banner;
    std::optional<HeldAnnouncement> announcement;
    std::vector<EventTrackerEntry> event_tracker;
    float event_tracker_stamp = 0.0f;
    std::vector<ItemFlash> item_flashes;
    std::optional<ChaosMixResult> chaos_mix_result;
    uint32_t chaos_mix_count = 0;
    std::optional<ChaosPreview> chaos_preview;
    std::optional<std::string> pending_upgrade_key;
    std::optional<glm::vec3> event_box_spot;  // x, height, y
    std::vector<GroundFireRequest> ground_fires;  // drained by the scene build each frame
    std::vector<ProgressionMarker> progression_markers;  // drawn by the scene build each frame

    // Social, trade and market.
    PartyState party = ws_default_party();
    GuildState guild;
    TradeState trade;
    DuelState duel;
    std::optional<SocialPrompt> social_prompt;
    RemoteStoreView remote_store;
    std::vector<MarketListing> market_listings;
    uint64_t market_listings_version = 0;  // bumped on every change, so the market window can cache its view
    std::optional<MarketDemoLoan> market_demo_loan;  // the hero's own, while the demo ones are lent

    // Progression and content.
    std::vector<QuestRecord> quests;
    BattlePassState battle_pass;
    ContentState content;
    S6State s6;
    ItemProgressionGates progression_gates;
    HelperSessionStats helper_stats;
    // The server-side helper that keeps hunting after the client closes, and the minutes it has left
    // today (accounts without VIP).
    uint8_t offline_helper_active = 0;
    uint32_t offline_helper_minutes_left = 0;
    // The realm answered the status query as offline; the login form waits for it.
    uint8_t realm_offline = 0;

    // The hero's nameplate details beside `local_player`, and its current targets.
    uint8_t hero_frame_style = 0;              // 1..20, 0 none
    // The account's owned cosmetics, bit n − 1 for item n: nickname effects 1..30, nameplate
    // frames 1..20, gear shaders 1..16. The equipped effect is `local_player.name_style`, the
    // equipped gear shaders `hero.gear_shaders`; the owned dances are the UI's dance mask.
    uint32_t owned_nick_styles = 0;
    uint32_t owned_nameplate_frames = 0;
    uint16_t owned_gear_shaders = 0;
    std::array<uint8_t, 3> hero_off_flags{};   // the first two force the OFF badge, the third gives it otherwise
    std::array<uint8_t, 2> hero_bounty_flags{};  // either: the hero takes part in the bounty event
    std::array<uint8_t, 2> hero_event_roles{};   // the first non-zero counts: 1 hunter, 2 assassin
    int64_t hero_wanted_count = 0;
    uint8_t hero_badge_hide = 0;  // 255: the single badge counts as none
    std::string hero_offline_title;
    std::optional<std::string> war_guild;  // the guild the hero's guild is at war with
    std::optional<int32_t> entity_target;  // the monster or NPC the hero has targeted
    std::optional<int32_t> player_target;  // the player the hero has targeted

    // The steady and wall clocks the world reads; tests put a manual clock here.
    Clock clock = system_clock_source();

    // World events the frame setup reads; the server sync fills them.
    uint32_t map_instance = 0;  // 0 for the main world
    WorldInvasion invasion;
    // The running Blood Moon as the server reports it; 0 while it has reported none.
    uint32_t event_map_id = 0;
    uint16_t event_seconds_left = 0;
    // The experience rate and the rate it is raised from (tenths: 25 is 2.5x; 0 when not sent), and
    // the server's rate lines, "label|value" each.
    uint32_t exp_rate = 0;
    uint32_t exp_base_rate = 0;
    std::vector<std::string> rate_lines;
    bool royale_active = false;
    RoyaleRing royale_ring;
    CollapseRing collapse_ring;
    uint8_t path_following = 0;    // the hero walks an automatic path
    uint8_t path_suppressed = 0;   // the minimap hides that route
};

// Builds the world at boot from a copy of the boot map. Offline (no connection thread), the
// offline population is in place at once; online the monsters wait for the server.
WorldState ws_world_state_new(const OxMap& boot_map, const OxCharacterCatalog& catalog,
                              const OxSkillsCatalog& skills, NetClient net, std::vector<EntitySpawn> offline_spawns);

// The client plays offline: it has no connection thread and the world does not count itself
// online. Only then do the monsters wander, rise and take the hero's blows without a server; a
// session with a realm holds the realm's world as it last was while the connection is down.
inline bool ws_plays_offline(const NetClient& net) { return net.online == 0 && net.cached_online == 0; }

// Offline (no connection thread) on the start map, before any world snapshot: once the monster and
// NPC list has emptied and the world clock has passed 0.35 s, fills it again from the offline
// population, whose fixed ids give the creatures back the ids they had. The world tick calls it.
void ws_offline_respawn(WorldState& world);

// Empties what belongs to one character's session. The map, camera, fauna, props, monsters, message
// log, notices, UI events, emblem cache and world clock stay.
void ws_world_reset_session(WorldState& world);

}  // namespace zo
