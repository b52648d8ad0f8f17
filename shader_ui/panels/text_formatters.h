// Number and label formatters shared by the panels and the world overlay.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zo {

// Decimal digits grouped by three with ","; 1234567 gives 1,234,567.
std::string ui_format_thousands(uint64_t n);
// The same into the caller's buffer (any u64 fits), for per-frame text that must not allocate.
std::string_view ui_format_thousands_into(std::array<char, 32>& out, uint64_t n);
// The magnitude grouped like ui_format_thousands; no sign is written (-12345 gives 12,345).
std::string ui_format_thousands_signed(int32_t value);
// Compact counts: below 10,000 grouped; then "12.3K" / "10K" and "2.5M" / "2M" (a whole value when
// the fraction is under 0.05).
std::string ui_format_count_km(uint64_t n);
// Compact counts with fixed decimals: "999", "12.3K", "123K", "1.23M", "12.3M", "1.23B".
std::string ui_format_count_kmb(uint64_t n);
// The same into the caller's buffer, for per-frame text that must not allocate.
std::string_view ui_format_count_kmb_into(std::array<char, 32>& out, uint64_t n);
// Compact amounts: below 10,000 grouped; then "12.3K", "1.23M", "1.23B".
std::string ui_format_amount_kmb(uint64_t n);
// A countdown in seconds: none "--", 0 "DONE", "1h05m", "4m07s", "9s".
std::string ui_format_duration_ms(std::optional<uint64_t> seconds);
// Remaining time: "EXPIRED" when expired or 0, else "2d 5h", "3h 12m" or "1m" (at least a minute).
std::string ui_format_duration_dhm(uint32_t seconds, bool expired);
// One "*" per Unicode scalar value of the input (an invalid byte counts as one).
std::string ui_mask_password(std::string_view text);

struct TooltipRect {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
};
// A tooltip of w x h beside the cursor, flipped to stay on screen and kept 10 px inside it.
TooltipRect ui_place_tooltip(float cx, float cy, float w, float h, float screen_w, float screen_h);

// Upper-case labels in title case word by word, acronyms and short joining words kept; a text that
// already holds a lower-case letter is only trimmed.
std::string ui_title_case(std::string_view text);
// The same into a caller's buffer, for a title drawn every frame: the text is cut at a character
// boundary to the buffer's size first. The view is into `buf`, or into `text` when kept as it is.
std::string_view ui_title_case_into(std::span<char> buf, std::string_view text);
// A count in hundredths: 0 "0"; 1200 "12"; 5 "0.05"; otherwise one decimal, the second dropped
// (150 "1.5", 105 "1.0").
std::string ui_format_hundredths(uint64_t v);

// The system clock in ms since the Unix epoch (negative before it), as ui_format_time_until reads it.
int64_t ui_wall_clock_ms();
// ui_format_time_until against the system clock.
std::optional<std::string> ui_format_time_until(uint64_t end_ms);

// Countdown to end_ms (ms since the Unix epoch) as "1d 02h 03m 04s", "02h 03m 04s", "03m 04s" or
// "04s", rounded up to whole seconds. None for 0, an empty text once the end has passed; a clock
// before the epoch counts the whole end time.
std::optional<std::string> ui_format_time_until(uint64_t end_ms, int64_t now_ms);

}  // namespace zo
