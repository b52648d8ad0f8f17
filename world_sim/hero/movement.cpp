#include "world_sim/hero/movement.h"

#include "net_protocol/request_builders.h"
#include "world_sim/hero/cast_common.h"

namespace zo {

// The hero does not move on its own yet.
void ws_hero_movement_tick(HeroState&, float, const OxMap&, EntitySim&, NetClient&) {}

void ws_hero_send_state(HeroState& hero, NetClient& net) {
    if (net.cached_online == 0 || hero.helper_moving) return;
    uint8_t action = 0;
    std::string_view clip;
    float x = 0.0f;
    float z = 0.0f;
    uint32_t pose = 0;
    const uint8_t state = hero.action_state;
    if ((state == kHeroActionEmote && !hero.emote_clip.empty()) || (state >= kHeroActionSit && state <= kHeroActionHeal)) {
        if (state == kHeroActionEmote) {
            action = hero.emote_loops ? 5 : 4;
            clip = hero.emote_clip;
        } else {
            action = static_cast<uint8_t>(state - kHeroActionSit + 1);
        }
        x = hero.position.x;
        z = hero.position.z;
        pose = hero.pose_seq;
    }
    hero.report_clock = 0.0f;
    net_send_player_state(net, cast_cell(hero.position.x), cast_cell(hero.position.z), direction_octant(hero.yaw),
                          action, clip, x, z, hero.yaw, pose);
    hero.last_sent_action = action;
    hero.last_sent_pose_seq = pose;
}

}  // namespace zo
