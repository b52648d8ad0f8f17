#include "shader_ui/panels/hud/skill_icons_and_wrap.h"

#include <cmath>

#include "platform/utf8.h"
#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/atlas/utf8_codepoints.h"

namespace zo {

std::string_view catalog_skill_icon_key(uint16_t skill_id) {
    switch (skill_id) {
    case 1: case 19: return "skill:multishot";
    case 2: return "skill:tripleshot";
    case 3: case 23: return "skill:expansionofwizardry";
    case 4: case 101: return "skill:twistingslash";
    case 5: case 16: return "skill:nova";
    case 6: return "skill:infinityarrow";
    case 7: case 17: return "skill:chainlightning";
    case 8: case 18: return "skill:firescream";
    case 9: case 24: case 102: return "skill:cometfall";
    case 10: case 21: case 103: case 203: return "skill:drainlife";
    case 11: return "skill:deathstab";
    case 12: case 14: case 20: case 201: return "skill:berserker";
    case 13: case 22: case 202: return "skill:criticaldamage";
    case 15: return "skill:crescentmoonslash";
    case 25: return "skill:inferno";
    case 26: return "skill:icestorm";
    case 27: return "skill:evilspirit";
    case 28: case 105: return "skill:lightningshock";
    case 29: return "skill:decay";
    case 30: return "skill:starfall";
    case 31: return "skill:bloodstorm";
    case 32: case 104: return "skill:earthprison";
    case 33: return "skill:teleportally";
    case 34: return "skill:bless";
    case 35: return "skill:soulbarrier";
    case 36: case 204: return "skill:greaterdefense";
    case 37: return "skill:shieldrecovery";
    case 38: return "skill:damagereflection";
    case 39: return "skill:increaseblock";
    case 106: return "skill:irondefense";
    default: return kDefaultSkillIconKey;
    }
}

namespace {

// Splits at every run of Unicode white space; bytes that are not well-formed UTF-8 are word text.
std::vector<std::string_view> split_words(std::string_view text) {
    std::vector<std::string_view> words;
    size_t i = 0, start = std::string_view::npos;
    while (i < text.size()) {
        char32_t cp = 0;
        size_t len = 0;
        const bool decoded = utf8_decode_at(text, i, cp, len);
        if (!decoded || len == 0) len = 1;
        const bool space = decoded && is_unicode_white_space(cp);
        if (space) {
            if (start != std::string_view::npos) words.push_back(text.substr(start, i - start));
            start = std::string_view::npos;
        } else if (start == std::string_view::npos) {
            start = i;
        }
        i += len;
    }
    if (start != std::string_view::npos) words.push_back(text.substr(start));
    return words;
}

// Candidates within this many pixels of the width are measured whole, as the rule states; farther
// ones are decided from the sum of their parts. Glyph advances are multiples of 1/64 px and
// kerning whole pixels, so the sums are exact anyway; the margin only guards that assumption.
constexpr float kExactMargin = 1.0f;

// Whether the text is wider than the width, measuring no further than needed.
bool wider_than(TextAtlas& atlas, uint8_t style, float size, std::string_view text, float max_width) {
    float width = 0.0f;
    bool first = true, over = false;
    uint32_t previous = 0;
    const float limit = max_width + kExactMargin;
    size_t i = 0;
    while (i < text.size() && !over) {
        const uint32_t cp = ui_next_codepoint(text, i);
        if (!first) width += ui_kerning(atlas, style, size, previous, cp);
        width += ui_glyph(atlas, style, size, cp).advance;
        previous = cp;
        first = false;
        over = width > limit;
    }
    if (over) return true;
    return !(max_width >= ui_measure_text(atlas, style, size, text));
}

uint32_t first_codepoint(std::string_view text) {
    size_t i = 0;
    return ui_next_codepoint(text, i);
}

uint32_t last_codepoint(std::string_view text) {
    uint32_t cp = 0;
    ui_for_each_codepoint(text, [&](uint32_t c) { cp = c; });
    return cp;
}

}  // namespace

std::vector<std::string> ui_wrap_lines(TextAtlas& atlas, uint8_t style, float size, std::string_view text,
                                       float max_width) {
    std::vector<std::string> out;
    const std::string_view trimmed = trim_unicode_white_space(text);
    if (trimmed.empty()) return out;
    if (!wider_than(atlas, style, size, trimmed, max_width)) {
        out.emplace_back(trimmed);
        return out;
    }
    out.reserve(4);
    const float space = ui_glyph(atlas, style, size, ' ').advance;
    std::string line;
    float line_w = 0.0f;
    uint32_t line_last = 0;
    std::string candidate;
    for (std::string_view word : split_words(trimmed)) {
        const float word_w = ui_measure_text(atlas, style, size, word);
        if (line.empty()) {
            line.assign(word);
            line_w = word_w;
            line_last = last_codepoint(word);
            continue;
        }
        float cand_w = line_w + ui_kerning(atlas, style, size, line_last, ' ') + space +
                       ui_kerning(atlas, style, size, ' ', first_codepoint(word)) + word_w;
        candidate.assign(line).append(" ").append(word);
        if (std::abs(cand_w - max_width) <= kExactMargin) cand_w = ui_measure_text(atlas, style, size, candidate);
        if (max_width >= cand_w) {
            line.swap(candidate);
            line_w = cand_w;
        } else {
            out.push_back(std::move(line));
            line.assign(word);
            line_w = word_w;
        }
        line_last = last_codepoint(word);
    }
    if (!line.empty()) out.push_back(std::move(line));
    return out;
}

}  // namespace zo
