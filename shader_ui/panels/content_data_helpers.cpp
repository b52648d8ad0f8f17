#include "shader_ui/panels/content_data_helpers.h"

#include <string>

#include "platform/ascii.h"

namespace zo {

bool catalog_quest_category(std::string_view category, uint8_t tab) {
    const std::string upper = to_ascii_upper(category);
    const auto has = [&](std::string_view word) { return upper.find(word) != std::string::npos; };
    switch (tab) {
    case 1: return has("DAILY");
    case 2: return has("INVASION") || has("BOUNTY") || has("BOSS") || upper == "CONTINENTAL";
    case 3: return has("MILESTONE") || has("MAIN");
    default: return true;
    }
}

}  // namespace zo
