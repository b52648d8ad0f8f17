// Arbitrary server texts through the top-left HUD's text rules: the rate-line split, the "Lv.<n>"
// level parse, the continent and zone lookups and the rows of an invasion block. Nothing crashes,
// the split keeps only bytes of the line, and every number stays in its range.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "shader_ui/panels/invasion_data.h"
#include "shader_ui/panels/top_left_hud/event_trackers.h"
#include "shader_ui/panels/top_left_hud/server_rates.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    if (const auto row = zo::server_rate_line_split(text)) {
        if (row->label.size() + row->value.size() + 1 > text.size()) std::abort();
        if (text.find(row->label) == std::string_view::npos || text.find(row->value) == std::string_view::npos) std::abort();
    } else if (text.find('|') != std::string_view::npos) {
        std::abort();
    }

    // A label is a level only when it reads "Lv." and 1..65535; the name table's levels and the
    // fallback are all in 30..180.
    const uint16_t level = zo::catalog_invasion_monster_level(text, text);
    if (level == 0) std::abort();
    const uint16_t by_name = zo::catalog_invasion_monster_level(text, {});
    if (by_name < 30 || by_name > 180) std::abort();
    const std::string labelled = "Lv." + std::string(text);
    if (zo::catalog_invasion_monster_level({}, labelled) == 0) std::abort();

    if (zo::catalog_map_continent_name(text).empty()) std::abort();
    if (const auto zone = zo::invasion_zone_for_location(text); zone && (zone->zone_id < 10 || zone->zone_id > 31)) {
        std::abort();
    }

    // The text as monster names and map keys of one live invasion, split at every NUL byte.
    zo::EventTrackerEntry event;
    event.event_name = std::string(text);
    event.active = true;
    size_t start = 0;
    for (size_t i = 0; i <= text.size() && event.spawn_lines.size() < 64; ++i) {
        if (i == text.size() || text[i] == '\0') {
            const std::string_view part = text.substr(start, i - start);
            event.spawn_lines.push_back({std::string(part), static_cast<uint16_t>(part.size() * 977),
                                         static_cast<uint16_t>(part.size()), std::string(part.substr(part.size() / 2))});
            start = i + 1;
        }
    }
    const zo::InvasionBlock block = zo::hud_invasion_block(event, 0, zo::catalog_map_continent_name(text));
    if (!(block.progress >= 0.0f && block.progress <= 1.0f) || block.lines.size() > 7) std::abort();
    if (block.height != (block.lines.empty() ? 34.0f : 16.0f * static_cast<float>(block.lines.size()) + 42.0f)) {
        std::abort();
    }
    return 0;
}
