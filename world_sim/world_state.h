// The client's world state. Only the fields the application shell and the message and content
// operations use are declared so far; world simulation completes the record.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "net_protocol/net_client.h"
#include "net_protocol/wire/item_record.h"
#include "net_protocol/wire/market_records.h"
#include "ox_formats/ox_map.h"
#include "world_sim/camera.h"
#include "world_sim/chat_and_events.h"
#include "world_sim/content_state.h"
#include "world_sim/entities/interactive_props.h"
#include "world_sim/entities/simulation.h"
#include "world_sim/hero/hero_state.h"
#include "world_sim/remote_players.h"

namespace zo {

// day_phase_override value meaning the phase follows the local clock.
inline constexpr uint8_t kDayPhaseFollowClock = 255;

inline constexpr uint8_t kDayPhaseDawn = 0;
inline constexpr uint8_t kDayPhaseDay = 1;
inline constexpr uint8_t kDayPhaseDusk = 2;
inline constexpr uint8_t kDayPhaseNight = 3;

struct HoverId32 {
    bool found = false;
    uint32_t id = 0;
};

struct HoverLoot {
    bool found = false;
    uint64_t id = 0;
};

struct WorldState {
    HeroState hero;
    int32_t map_id = 0;
    CameraState camera;
    uint8_t day_phase = kDayPhaseDay;
    uint8_t day_phase_override = kDayPhaseFollowClock;
    GroundPick ground_pick;
    HoverLoot hovered_loot;
    HoverId32 hovered_player;
    PropSpot hovered_prop;
    std::optional<glm::vec3> pending_event_box_pos;  // x, height, y
    EntitySim entities;
    std::vector<RemotePlayer> players;
    std::deque<ChatLine> message_log;       // oldest first; written only by ws_message_log_append
    uint32_t message_log_system_lines = 0;  // lines of a system kind in message_log
    uint64_t next_chat_seq = 1;
    std::deque<Notice> notices;  // oldest first
    std::optional<CenterBanner> center_banner;
    std::deque<UiEvent> ui_events;
    ContentState content;
    std::vector<GroundLoot> ground_loot;
    std::vector<PropSpot> props;
    OxMap map;  // the current map's grids
    NetClient net;
};

}  // namespace zo
