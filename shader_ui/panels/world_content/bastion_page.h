// The bastion lobby page of the world content modal: the ten outposts with their stars, the
// selected outpost's rewards and entry limits, sweep and enter, VIP auto-build and the crests.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "shader_ui/ui_draw_list.h"

namespace zo {

struct UiState;
struct WorldState;

struct BastionOutpost {
    std::string_view name;
    uint64_t zen_bounty = 0;
    uint16_t required_level = 0;
    uint32_t qesh_reward = 0;
};
extern const std::array<BastionOutpost, 10> kBastionOutposts;

struct BastionCrest {
    std::string_view name;
    std::string_view bonus;
};
extern const std::array<BastionCrest, 4> kBastionCrests;

// What the page reads of the world.
struct BastionPageInputs {
    std::array<uint8_t, 10> stars{};
    std::array<uint8_t, 10> best_wave{};
    std::array<uint8_t, 4> crest_levels{};
    bool auto_build = false;
    uint8_t free_left = 0;
    uint8_t free_per_day = 0;
    uint8_t orders_used = 0;
    uint8_t orders_per_day = 0;
    bool bastion_vip = false;  // the bastion VIP or the battle pass VIP
    uint32_t orders_bag = 0;
    uint32_t orders_vault = 0;
    bool vip_active = false;
    int64_t hero_level = 0;
    int64_t qesh = 0;
};
BastionPageInputs bastion_page_inputs(const UiState& ui, const WorldState& world);

struct BastionLimits {
    uint32_t free_limit = 2;
    uint32_t free_used = 0;
    uint32_t order_limit = 2;
    uint32_t orders_shown = 0;
    uint64_t order_total = 0;
    bool exhausted = false;
    bool no_orders = false;
    bool warning = false;
};
BastionLimits bastion_limits(const BastionPageInputs& in);

using BastionText = std::array<char, 200>;
enum class BastionMessageKind : uint8_t { Warning, Info, Gold };
struct BastionMessage {
    std::string_view text;
    BastionMessageKind kind = BastionMessageKind::Info;
};
BastionMessage bastion_limit_message(BastionText& buf, const BastionPageInputs& in, const BastionLimits& l);

struct BastionTab {
    std::string_view label;
    bool active = false;
    bool enabled = false;
};
BastionTab bastion_sweep_tab(uint8_t stars, const BastionLimits& l);
BastionTab bastion_crest_tab(BastionText& buf, uint8_t level, const std::array<uint8_t, 10>& stars, bool vip_active,
                             int64_t qesh);

void ui_draw_bastion_page(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x,
                          float y, float w, float h, WorldState& world, glm::vec2 cursor);

}  // namespace zo
