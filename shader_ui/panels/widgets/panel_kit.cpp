#include "shader_ui/panels/widgets/panel_kit.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace zo {

UiRect ui_centred_window(float screen_w, float screen_h, float min_w, float min_h, float max_w, float max_h) {
    const float w = ui_safe_clamp(screen_w - 24.0f, min_w, max_w);
    const float h = ui_safe_clamp(screen_h - 24.0f, min_h, max_h);
    return {std::max(std::round((screen_w - w) / 2.0f), 12.0f), std::max(std::round((screen_h - h) / 2.0f), 12.0f), w,
            h};
}

std::string_view ui_format_timer_into(std::array<char, 32>& out, uint64_t seconds) {
    const uint64_t h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
    const auto r = h > 0 ? fmt::format_to_n(out.data(), out.size(), "{:02}:{:02}:{:02}", h, m, s)
                         : fmt::format_to_n(out.data(), out.size(), "{:02}:{:02}", m, s);
    return {out.data(), std::min(r.size, out.size())};
}

}  // namespace zo
