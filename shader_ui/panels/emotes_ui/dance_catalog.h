// The built-in dance catalog: the 44 premium dances by dance index 0..43 (emote index − 7).
// Least form: each row carries only its name and category (its kind text), which the offline
// purchase notice needs; the emotes' owner adds the other columns (code, clip, description, price,
// loop length) to these rows.
#pragma once

#include <cstdint>
#include <string_view>

namespace zo {

struct DanceDef {
    std::string_view name;
    std::string_view category;  // "GROOVE", "VIRAL", "HYPE" or "ICONIC"
};

inline constexpr uint8_t kDanceDefCount = 44;

// The row of a dance index; null past 43.
const DanceDef* dance_def(uint8_t index);

}  // namespace zo
