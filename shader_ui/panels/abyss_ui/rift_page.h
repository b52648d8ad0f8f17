// The rift page of the world content modal: the RIFT DEPTHS tab (entry counters, fifteen depth
// tiles, the selected depth's details, spoils, raid and enter) and the RELIC CODEX tab.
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
struct RiftCodex;

struct RiftCodexDef {
    std::string_view name;
    std::string_view bonus;
};
extern const std::array<RiftCodexDef, 6> kRiftCodices;

// What the page derives each frame from the progression record, the hero and the page state.
// The progression record names its fields positionally: the free allowance is
// free_entries_per_day, rift VIP vip, sigils used bonus_sigils_used, the sigil allowance
// bonus_sigils_per_day, the raid used daily_flag, the best times depth_best_seconds.
struct RiftEntryState {
    bool vip = false;
    bool gm = false;
    uint8_t depth = 1;  // D, 1..15
    uint32_t free_allowance = 2, free_used = 0;
    uint32_t sigil_allowance = 1, sigils_used = 0;
    uint32_t sigils_bag = 0, sigils_vault = 0;
    uint64_t qesh = 0;
    bool exhausted = false, no_sigils = false, blocked = false;
    bool raid_allowed = false;
};
RiftEntryState rift_entry_state(const RiftCodex& codex, uint8_t selected_depth, bool vip_flag, bool gm,
                                uint32_t sigils_bag, uint32_t sigils_vault, int64_t qesh);
RiftEntryState rift_entry_state(const UiState& ui, const WorldState& world, uint8_t selected_depth);

uint8_t rift_page_depth(uint8_t selected);  // 0 gives 1, above 15 gives 15
uint32_t rift_min_level(uint32_t depth);
struct RiftPayout {
    uint32_t base = 0;
    uint32_t bonus = 0;
};
RiftPayout rift_payout(uint32_t depth, bool vip);
uint64_t rift_raid_price(uint32_t depth);

std::string_view rift_raid_label(std::array<char, 64>& buf, const RiftEntryState& s, uint8_t stars, bool raid_used);
std::string_view rift_enter_label(std::array<char, 64>& buf, const RiftEntryState& s);
std::string_view rift_status_line(std::array<char, 192>& buf, const RiftEntryState& s, uint8_t free_left);

// The codex grid: 3 columns from a 1060-px page, else 2.
uint32_t rift_codex_columns(float page_w);
uint32_t rift_codex_price(uint8_t rank);
uint8_t rift_codex_required_depth(uint8_t rank);
std::string_view rift_codex_button_label(std::array<char, 48>& buf, uint8_t rank, bool unlocked);

void ui_draw_rift_entry_page(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x,
                             float y, float w, float h, const WorldState& world, glm::vec2 cursor);

}  // namespace zo
