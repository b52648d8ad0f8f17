// Arbitrary texts through the panels' numeric-field parser: the result always lies in the
// requested range, and a text that parses gives back its own value when the range allows it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "shader_ui/panels/action_dispatcher/numeric_fields.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 24) return 0;
    int64_t lo = 0, hi = 0, fallback = 0;
    std::memcpy(&lo, data, 8);
    std::memcpy(&hi, data + 8, 8);
    std::memcpy(&fallback, data + 16, 8);
    const std::string_view text(reinterpret_cast<const char*>(data + 24), size - 24);
    const int64_t top = hi < lo ? lo : hi;
    const int64_t v = zo::ui_numeric_field(text, fallback, lo, hi);
    if (v < lo || v > top) std::abort();
    if (const auto parsed = zo::ui_parse_integer_text(text); parsed && *parsed >= lo && *parsed <= top && *parsed != v) {
        std::abort();
    }
    if (const auto narrow = zo::ui_parse_i32_text(text); narrow && zo::ui_parse_integer_text(text) != int64_t{*narrow}) {
        std::abort();
    }
    return 0;
}
