// The client's world state. Only the fields the application shell reads or writes are declared so
// far; world simulation completes the record.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "net_protocol/wire/content_records.h"
#include "net_protocol/wire/item_record.h"
#include "net_protocol/wire/market_records.h"
#include "net_protocol/net_client.h"
#include "ox_formats/ox_map.h"

namespace zo {

inline constexpr size_t kMessageLogCapacity = 600;
inline constexpr size_t kNoticeQueueCapacity = 6;
// Kinds above this one (money and loot, experience, upgrade, error, system, alert) go first.
inline constexpr uint8_t kLastHighPriorityChatKind = 7;
inline constexpr uint8_t kChatKindAlert = 13;
inline constexpr uint8_t kHeroActionDead = 8;
inline constexpr uint8_t kPropKindNone = 255;
// day_phase_override value meaning the phase follows the local clock.
inline constexpr uint8_t kDayPhaseFollowClock = 255;

inline constexpr uint8_t kDayPhaseDawn = 0;
inline constexpr uint8_t kDayPhaseDay = 1;
inline constexpr uint8_t kDayPhaseDusk = 2;
inline constexpr uint8_t kDayPhaseNight = 3;

using ChatLineKind = uint8_t;

struct ChatLine {
    std::string sender;
    std::string peer;
    std::string text;
    std::vector<ItemRecord> items;
    uint64_t seq = 0;
    uint8_t reserved = 0;
    uint8_t flag = 0;
    ChatLineKind kind = 0;
};

struct Notice {
    std::string text;
    uint32_t age = 0;
    bool error = false;
};

struct CenterBanner {
    std::string text;
    bool info = true;  // false for an error banner
    float seconds = 0.0f;
};

struct Camera {
    float aspect = 16.0f / 9.0f;
    float yaw = 0.0f;
    float pitch = 0.0f;
    bool estate_mode = false;
};

struct Hero {
    float x = 0.0f;
    float y = 0.0f;
    float height = 0.0f;
    float hp = 0.0f;
    uint8_t action_state = 0;
};

struct Entity {
    uint32_t id = 0;
    uint8_t is_monster = 0;
    glm::vec3 pos{};  // x, height, y
};

struct RemotePlayer {
    uint32_t id = 0;
    glm::vec3 pos{};  // x, height, y
};

struct PropSpot {
    float x = 0.0f;
    float height = 0.0f;
    float y = 0.0f;
    float facing = 0.0f;
    uint8_t kind = kPropKindNone;  // 0..3; 2 is a lean-against spot, the others seats
};

struct BastionSpot {
    float x = 0.0f;
    float y = 0.0f;
    uint8_t id = 0;
};

struct BastionMapState {
    bool active = false;
    std::vector<BastionSpot> spots;
};

struct GroundPick {
    bool hit = false;
    glm::vec3 point{};  // x, height, y
};

struct HoverId32 {
    bool found = false;
    uint32_t id = 0;
};

struct HoverLoot {
    bool found = false;
    uint64_t id = 0;
};

struct RiftOffer {
    std::vector<RiftCard> cards;
};

struct ResultsReport {};

struct WorldState {
    uint32_t map_id = 0;
    Camera camera;
    uint8_t day_phase = kDayPhaseDay;
    uint8_t day_phase_override = kDayPhaseFollowClock;
    Hero hero;
    GroundPick ground_pick;
    HoverLoot hovered_loot;
    HoverId32 hovered_entity;
    HoverId32 hovered_player;
    PropSpot hovered_prop;
    std::optional<uint8_t> hovered_bastion_spot;
    std::optional<uint8_t> hovered_estate_facility;
    std::optional<glm::vec3> pending_event_box_pos;  // x, height, y
    std::vector<Entity> entities;
    std::vector<RemotePlayer> players;
    std::deque<ChatLine> chat_log;  // oldest first
    uint64_t next_chat_seq = 0;
    std::deque<Notice> notices;     // oldest first
    CenterBanner banner;
    std::optional<ResultsReport> pending_results_report;
    bool rift_offer_open = false;
    std::optional<RiftOffer> rift_offer;
    std::vector<GroundLoot> ground_loot;
    std::vector<PropSpot> props;
    BastionMapState bastion;
    OxMap map;  // the current map's grids
    NetClient net;
};

}  // namespace zo
