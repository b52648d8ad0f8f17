// The rift layout of the results modal: the panel geometry that makes room for the build's combat
// report, and the report itself (header, stat pills and one ranked bar row per card).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "net_protocol/wire/content_records.h"
#include "shader_ui/panels/abyss_ui/rift_card_view.h"
#include "shader_ui/ui_draw_list.h"

namespace zo {

struct UiState;
struct WorldState;

// The report record keeps its totals positionally: extra_total_0 the damage, _1 the hero-skill
// damage, _2 the mitigated, _3 the healed; extra_u32_a is not read, extra_u32_b the combat seconds.
struct RiftReportGeometry {
    float spoils_h = 0.0f;
    float head = 222.0f;
    float available = 474.0f;
    size_t shown = 1;
    float list_h = 40.0f;
    float panel_w = 660.0f;
    float panel_h = 474.0f;
};
RiftReportGeometry rift_report_geometry(float screen_w, float screen_h, size_t spoils, const ReportExtra& report);

enum class RiftReportClass : uint8_t { Utility, Base, Defence, Healing, Damage };

struct RiftReportRow {
    RiftCardView card;  // the card's figures; op 0 and no name for the base row
    std::string_view label;
    std::string_view icon_key;
    uint64_t damage = 0, mitigated = 0, healed = 0, score = 0;
    bool base = false;
};
struct RiftReportRows {
    std::array<RiftReportRow, 8> rows{};
    size_t count = 0;
};
// The base row (hero-skill damage not 0) then one row per card, stable-sorted by score and cut to n.
void rift_report_rows(RiftReportRows& out, const ReportExtra& report, size_t n);
RiftReportClass rift_report_class(const RiftReportRow& row);
std::string_view rift_report_stat_text(std::array<char, 96>& buf, const RiftReportRow& row, uint64_t total_damage);

// The tooltip description of a report card: that of the first card of the run's list (its card
// records, else its owned entries the card table knows, in the list's order) with this op and
// level; none when the list has no such card.
std::optional<std::string_view> rift_report_description(const RiftRun& run, uint16_t op, uint8_t level);

// Draws the report section under the spoils of the panel at py over the content (cx, cw).
void ui_draw_rift_report(UiState& ui, std::vector<UiQuad>& quads, const WorldState& world, const ReportExtra& report,
                         const RiftReportGeometry& g, float cx, float cw, float py, float screen_w, float screen_h,
                         glm::vec2 cursor);

}  // namespace zo
