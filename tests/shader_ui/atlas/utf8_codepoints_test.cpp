#include "shader_ui/atlas/utf8_codepoints.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/utf8.h"

namespace zo {
namespace {

std::vector<uint32_t> decode_ours(std::string_view s) {
    std::vector<uint32_t> out;
    ui_for_each_codepoint(s, [&](uint32_t cp) { out.push_back(cp); });
    return out;
}

std::vector<uint32_t> decode_repaired(std::string_view s) {
    const std::string r = utf8_lossy(s);
    std::vector<uint32_t> out;
    for (size_t i = 0; i < r.size();) {
        char32_t cp = 0;
        size_t len = 0;
        EXPECT_TRUE(utf8_decode_at(r, i, cp, len));
        out.push_back(static_cast<uint32_t>(cp));
        i += len;
    }
    return out;
}

// The iteration must read every text exactly as the platform's lossy repair would, without the copy.
TEST(Utf8Codepoints, AgreeWithTheLossyRepair) {
    const std::vector<std::string> cases = {
        "", "plain", "\xC3\xA9t\xC3\xA9", "\xFF", "\xC0\xAF", "\xE0\x80\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80",
        "\xE2\x82", "\xE2\x82" "A", "\xF0\x9F\x98", "\xF0\x9F\x98\x80", "a\x80" "b", "\xF5\x80"};
    for (const auto& c : cases) EXPECT_EQ(decode_ours(c), decode_repaired(c)) << c;
    // Deterministic noise over the byte ranges where the rules differ.
    uint32_t seed = 12345;
    for (int n = 0; n < 3000; ++n) {
        std::string s;
        const int len = static_cast<int>(seed % 9);
        for (int i = 0; i < len; ++i) {
            seed = seed * 1664525u + 1013904223u;
            static constexpr uint8_t kBytes[] = {0x41, 0x80, 0x9F, 0xA0, 0xBF, 0xC2, 0xDF, 0xE0, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xFF};
            s += static_cast<char>(kBytes[(seed >> 16) % sizeof(kBytes)]);
        }
        seed = seed * 1664525u + 1013904223u;
        ASSERT_EQ(decode_ours(s), decode_repaired(s));
    }
}

TEST(Utf8Codepoints, CappingKeepsWholeCharacters) {
    EXPECT_EQ(ui_cap_text("abc", 5), "abc");
    EXPECT_EQ(ui_cap_text("ab\xC3\xA9", 3), "ab");
    EXPECT_EQ(ui_cap_text("ab\xC3\xA9z", 4), "ab\xC3\xA9");
    EXPECT_EQ(ui_cap_text("\xE2\x82\xAC\xE2\x82\xAC", 4), "\xE2\x82\xAC");
    EXPECT_EQ(ui_cap_text("abc", 0), "");
}

}  // namespace
}  // namespace zo
