#include "shader_ui/panels/text_formatters.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <span>

#include <fmt/format.h>

#include "platform/utf8.h"

namespace zo {

std::string_view ui_format_thousands_into(std::array<char, 32>& out, uint64_t n) {
    // Written from the end: three digits, then a comma, until the number runs out.
    size_t at = out.size();
    int group = 0;
    do {
        if (group == 3) {
            out[--at] = ',';
            group = 0;
        }
        out[--at] = static_cast<char>('0' + n % 10);
        n /= 10;
        ++group;
    } while (n != 0);
    return {out.data() + at, out.size() - at};
}

std::string ui_format_thousands(uint64_t n) {
    std::array<char, 32> buf;
    return std::string(ui_format_thousands_into(buf, n));
}

std::string ui_format_thousands_signed(int32_t value) {
    // The magnitude of INT32_MIN does not fit an i32; widen first.
    const int64_t v = value;
    return ui_format_thousands(static_cast<uint64_t>(v < 0 ? -v : v));
}

namespace {

// q with one decimal, or as a whole number when its fraction is under 0.05.
std::string compact_one(double q, char unit) {
    if (std::fabs(q - std::trunc(q)) < 0.05) return fmt::format("{}{}", static_cast<uint64_t>(std::llround(q)), unit);
    return fmt::format("{:.1f}{}", q, unit);
}

}  // namespace

std::string ui_format_count_km(uint64_t n) {
    if (n < 10'000) return ui_format_thousands(n);
    const auto d = static_cast<double>(n);
    if (n < 1'000'000) return compact_one(d / 1e3, 'K');
    return compact_one(d / 1e6, 'M');
}

std::string_view ui_format_count_kmb_into(std::array<char, 32>& out, uint64_t n) {
    const auto d = static_cast<double>(n);
    fmt::format_to_n_result<char*> r{};
    if (n < 1'000) {
        r = fmt::format_to_n(out.data(), out.size(), "{}", n);
    } else if (n < 100'000) {
        r = fmt::format_to_n(out.data(), out.size(), "{:.1f}K", d / 1e3);
    } else if (n < 1'000'000) {
        r = fmt::format_to_n(out.data(), out.size(), "{:.0f}K", d / 1e3);
    } else if (n < 10'000'000) {
        r = fmt::format_to_n(out.data(), out.size(), "{:.2f}M", d / 1e6);
    } else if (n < 1'000'000'000) {
        r = fmt::format_to_n(out.data(), out.size(), "{:.1f}M", d / 1e6);
    } else {
        r = fmt::format_to_n(out.data(), out.size(), "{:.2f}B", d / 1e9);
    }
    return {out.data(), std::min(r.size, out.size())};
}

std::string ui_format_count_kmb(uint64_t n) {
    std::array<char, 32> buf{};
    return std::string(ui_format_count_kmb_into(buf, n));
}

std::string ui_format_amount_kmb(uint64_t n) {
    const auto d = static_cast<double>(n);
    if (n < 10'000) return ui_format_thousands(n);
    if (n < 1'000'000) return fmt::format("{:.1f}K", d / 1e3);
    if (n < 1'000'000'000) return fmt::format("{:.2f}M", d / 1e6);
    return fmt::format("{:.2f}B", d / 1e9);
}

std::string ui_format_duration_ms(std::optional<uint64_t> seconds) {
    if (!seconds) return "--";
    const uint64_t s = *seconds;
    if (s == 0) return "DONE";
    if (s >= 3600) return fmt::format("{}h{:02}m", s / 3600, (s % 3600) / 60);
    if (s >= 60) return fmt::format("{}m{:02}s", s / 60, s % 60);
    return fmt::format("{}s", s);
}

std::string ui_format_duration_dhm(uint32_t s, bool expired) {
    if (expired || s == 0) return "EXPIRED";
    const uint32_t d = s / 86400;
    const uint32_t h = (s % 86400) / 3600;
    const uint32_t m = (s % 3600) / 60;
    if (s >= 86400) return fmt::format("{}d {}h", d, h);
    if (h >= 1) return fmt::format("{}h {}m", h, m);
    return fmt::format("{}m", std::max<uint32_t>(m, 1));
}

std::string ui_mask_password(std::string_view text) {
    size_t count = 0;
    size_t i = 0;
    while (i < text.size()) {
        char32_t cp = 0;
        size_t len = 0;
        i += utf8_decode_at(text, i, cp, len) && len > 0 ? len : 1;
        ++count;
    }
    return std::string(count, '*');
}

TooltipRect ui_place_tooltip(float cx, float cy, float w, float h, float screen_w, float screen_h) {
    const float W = std::max(screen_w, w + 20.0f);
    const float H = std::max(screen_h, h + 36.0f);
    float x = cx > 0.52f * W ? cx - w - 18.0f : cx + 22.0f;
    if (x < 10.0f) x = cx + 22.0f;
    if (x + w > W - 10.0f) x = cx - w - 18.0f;
    float y = cy - 20.0f;
    if (y + h > H - 26.0f) y = cy - h - 12.0f;
    x = std::clamp(x, 10.0f, std::max(W - w - 10.0f, 10.0f));
    y = std::clamp(y, 10.0f, std::max(H - h - 26.0f, 10.0f));
    return {std::round(x), std::round(y), w, h};
}

namespace {

// Writes the title case of a trimmed text to `out`, which has room for t.size() bytes (the result
// is never longer: words only lose the white space between them beyond one space).
size_t title_case_to(std::string_view t, char* out) {
    static constexpr std::array<std::string_view, 12> kKept = {"ZO",  "HP",  "SD",  "XP",  "II",  "VI",
                                                               "V",   "NPC", "VIP", "PVP", "PVE", "III"};
    static constexpr std::array<std::string_view, 9> kSmall = {"the", "of", "and", "in", "on", "to", "for", "a", "an"};
    size_t n = 0;
    bool first_word = true;
    size_t i = 0;
    while (i < t.size()) {
        // Words are separated by white space (ASCII or Unicode).
        size_t j = i;
        while (j < t.size()) {
            char32_t cp = 0;
            size_t len = 0;
            if (utf8_decode_at(t, j, cp, len) && is_unicode_white_space(cp)) break;
            j += len ? len : 1;
        }
        if (j > i) {
            if (!first_word) out[n++] = ' ';
            const std::string_view source = t.substr(i, j - i);
            char* word = out + n;
            source.copy(word, source.size());
            n += source.size();
            bool kept = false;
            for (const auto k : kKept) kept = kept || source == k;
            if (!kept) {
                for (char& c : std::span<char>(word, source.size()))
                    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
                const std::string_view lower(word, source.size());
                bool small = false;
                for (const auto k : kSmall) small = small || lower == k;
                if ((first_word || !small) && word[0] >= 'a' && word[0] <= 'z')
                    word[0] = static_cast<char>(word[0] - 'a' + 'A');
            }
            first_word = false;
        }
        // Skip the white space run.
        i = j;
        while (i < t.size()) {
            char32_t cp = 0;
            size_t len = 0;
            if (!(utf8_decode_at(t, i, cp, len) && is_unicode_white_space(cp))) break;
            i += len;
        }
    }
    return n;
}

bool has_lower_case(std::string_view t) {
    return std::any_of(t.begin(), t.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

}  // namespace

std::string ui_title_case(std::string_view text) {
    const std::string_view t = trim_unicode_white_space(text);
    if (has_lower_case(t)) return std::string(t);
    std::string out(t.size(), '\0');
    out.resize(title_case_to(t, out.data()));
    return out;
}

std::string_view ui_title_case_into(std::span<char> buf, std::string_view text) {
    std::string_view t = trim_unicode_white_space(text);
    if (has_lower_case(t)) return t;
    if (t.size() > buf.size()) {
        size_t end = buf.size();
        while (end > 0 && (static_cast<unsigned char>(t[end]) & 0xC0) == 0x80) --end;
        t = t.substr(0, end);
    }
    return {buf.data(), title_case_to(t, buf.data())};
}

std::string ui_format_hundredths(uint64_t v) {
    if (v == 0) return "0";
    if (v >= 1000 && v % 100 == 0) return std::to_string(v / 100);
    if (v < 100) {
        std::string out = "0.";
        out += static_cast<char>('0' + v / 10);
        out += static_cast<char>('0' + v % 10);
        return out;
    }
    return std::to_string(v / 100) + "." + std::to_string((v % 100) / 10);
}

int64_t ui_wall_clock_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::optional<std::string> ui_format_time_until(uint64_t end_ms) { return ui_format_time_until(end_ms, ui_wall_clock_ms()); }

std::optional<std::string> ui_format_time_until(uint64_t end_ms, int64_t now_ms) {
    if (end_ms == 0) return std::nullopt;
    uint64_t r = end_ms;
    if (now_ms >= 0) {
        const auto now = static_cast<uint64_t>(now_ms);
        if (now >= end_ms) return std::string();
        r = end_ms - now;
    }
    // Saturating: an end near the top of the range still rounds up without wrapping.
    const uint64_t t = r > UINT64_MAX - 999 ? UINT64_MAX : r + 999;
    const uint64_t secs = t / 1000;
    const uint64_t days = t / 86'400'000;
    const uint64_t hours = (secs % 86400) / 3600;
    const uint64_t minutes = (secs % 3600) / 60;
    const uint64_t seconds = secs % 60;
    if (t >= 86'400'000) return fmt::format("{}d {:02}h {:02}m {:02}s", days, hours, minutes, seconds);
    if (hours >= 1) return fmt::format("{:02}h {:02}m {:02}s", hours, minutes, seconds);
    if (minutes >= 1) return fmt::format("{:02}m {:02}s", minutes, seconds);
    return fmt::format("{:02}s", seconds);
}

}  // namespace zo
