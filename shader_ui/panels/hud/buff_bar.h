// The buff bar above the action bar: VIP status, the realm catch-up surge, every active buff and
// debuff, the account elixirs and the summoned guardian, six slots a row growing upward, each with
// its time label and a tooltip; a click on a cancellable buff asks the server to remove it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "shader_ui/ui_draw_list.h"

namespace zo {

struct UiState;
struct WorldState;

inline constexpr size_t kElixirCount = 7;
inline constexpr size_t kBuffSlotsPerRow = 6;

// What the bar reads of the world.
struct BuffBarInputs {
    bool vip = false;
    double vip_seconds = 0.0;  // negative: unlimited
    uint16_t surge_base_pct = 0;
    uint16_t surge_master_pct = 0;
    int32_t median_resets = 0;
    int32_t fade_out_resets = 0;
    int32_t weekly_reset_cap = 0;
    int32_t current_resets = 0;
    std::array<int64_t, kElixirCount> elixir_seconds{};
    std::optional<std::string> summon_name;
    float summon_seconds = -1.0f;  // negative: unlimited
    uint16_t summon_skill_id = 0;
    float world_clock = 0.0f;
    uint8_t class_stage = 0;
};
BuffBarInputs hud_buff_bar_inputs(const WorldState& world);

struct BuffSlot {
    std::string icon;  // atlas key; empty for a letter slot
    char letter = 0;   // letter slots: the potion frame with this letter
    std::optional<glm::vec3> accent;  // none: no frame accent
    std::string label;
    glm::vec3 label_color{0.955f, 0.93f, 0.89f};
    bool pulses = false;
    std::optional<uint16_t> cancel_buff;
    bool debuff = false;
    std::string title;
    std::string kind;  // the subtitle's first part
    std::optional<double> remaining;  // none: permanent
    std::string text;
};

// Slot labels: "{}d", "{}h", "{}m", "{}s" (VIP, with days) and the buff form without days.
std::string buff_slot_time_label(double seconds, bool with_days);
// The tooltip's time: "{}d {:02}h {:02}m", "{}h {:02}m", "{}m {:02}s" or "{}m", "{}s".
std::string buff_tooltip_time(double seconds);
// The bar's slots in drawing order.
std::vector<BuffSlot> hud_buff_slots(const BuffBarInputs& in, const WorldState& world);
// The first slot's top-left corner.
glm::vec2 hud_buff_bar_origin(float screen_w, float screen_h, uint8_t class_stage);

void hud_buff_bar(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                  std::vector<UiRect>& blockers, float screen_w, float screen_h, WorldState& world, glm::vec2 cursor);

}  // namespace zo
