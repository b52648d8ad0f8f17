// Small helpers the action dispatcher's sources share: id ranges, the action's argument, the
// click sound and notices.
#pragma once

#include <cstdint>
#include <string_view>
#include <variant>

#include "shader_ui/ui_notices.h"
#include "shader_ui/ui_state.h"
#include "world_sim/chat_and_events.h"
#include "world_sim/world_state.h"

namespace zo {

// The largest zen amount a numeric field takes.
inline constexpr int64_t kZenFieldMax = 20'000'000'000;

inline bool in(uint16_t n, uint16_t lo, uint16_t hi) { return n >= lo && n <= hi; }

inline bool online(const WorldState& world) { return world.net.cached_online != 0; }

inline void click(WorldState& world) { ws_push_ui_event(world, ui_sound_event(0)); }

inline void info(WorldState& world, std::string_view text) { ui_notice_push_copy(world, text, kNoticeKindInfo, false); }
inline void error(WorldState& world, std::string_view text) { ui_notice_push_error(world, text); }

// The action's argument of type T, or a default one when it carries another.
template <typename T>
const T& arg(const UiAction& action) {
    if (const T* v = std::get_if<T>(&action.args)) return *v;
    static const T empty{};
    return empty;
}

// The value of the action's argument of type T, or `fallback` when it carries another.
template <typename T>
auto arg_or(const UiAction& a, decltype(T::value) fallback) {
    const auto* v = std::get_if<T>(&a.args);
    return v ? v->value : fallback;
}

}  // namespace zo
