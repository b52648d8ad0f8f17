#include "shader_ui/panels/chat/chat_panel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

#include "platform/utf8.h"
#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/atlas/utf8_codepoints.h"
#include "shader_ui/panels/chat/chat_view.h"
#include "shader_ui/panels/class_map_names.h"
#include "shader_ui/panels/hud/action_bar.h"
#include "shader_ui/panels/input_and_scroll/keyboard_input.h"
#include "shader_ui/panels/inventory/item_slots.h"
#include "shader_ui/panels/inventory/item_tooltip.h"
#include "shader_ui/panels/widgets/controls.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/panels/widgets/window_chrome.h"
#include "shader_ui/text_drawing.h"
#include "shader_ui/ui_state.h"
#include "world_sim/chat_and_events.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

using glm::vec4;

constexpr vec4 kWhite{0.955f, 0.93f, 0.89f, 1.0f};
constexpr vec4 kMuted{0.715f, 0.685f, 0.645f, 1.0f};
constexpr vec4 kDim{0.575f, 0.55f, 0.52f, 1.0f};
constexpr vec4 kGold{0.945f, 0.825f, 0.565f, 1.0f};
constexpr vec4 kGoldEdge{0.863f, 0.694f, 0.361f, 1.0f};
constexpr vec4 kDarkPanel{0.056f, 0.053f, 0.05f, 0.985f};
constexpr vec4 kEdge{0.29f, 0.263f, 0.231f, 0.91f};
constexpr vec4 kPlaceholder{0.465f, 0.445f, 0.42f, 0.96f};
constexpr vec4 kGoldBrown{0.655f, 0.533f, 0.345f, 1.0f};
constexpr uint8_t kRegular = 0;
constexpr uint8_t kSemiBold = 1;
constexpr uint8_t kChatLogRegion = 35;
constexpr float kBannerLift = 86.0f;

float nearest(float v) { return std::round(v); }  // halves away from zero

struct LineStyle {
    vec4 text, strip, tag_fill, tag_border, tag_text;
};
// By kind 0..13; index 7 is also the style of gm lines.
constexpr LineStyle kLineStyles[14] = {
    {{0.955f, 0.93f, 0.89f, 1}, {0.173f, 0.165f, 0.157f, 0.22f}, {0.212f, 0.2f, 0.188f, 0.66f}, {0.471f, 0.443f, 0.412f, 0.5f}, {0.863f, 0.831f, 0.784f, 1}},
    {{0.455f, 0.784f, 1, 1}, {0.173f, 0.424f, 0.62f, 0.25f}, {0.133f, 0.322f, 0.471f, 0.62f}, {0.455f, 0.784f, 1, 0.5f}, {0.651f, 0.863f, 1, 1}},
    {{0.404f, 0.886f, 0.592f, 1}, {0.165f, 0.478f, 0.29f, 0.25f}, {0.11f, 0.361f, 0.22f, 0.62f}, {0.404f, 0.886f, 0.592f, 0.5f}, {0.612f, 0.941f, 0.729f, 1}},
    {{0.961f, 0.835f, 0.416f, 1}, {0.545f, 0.427f, 0.125f, 0.25f}, {0.443f, 0.353f, 0.106f, 0.62f}, {0.961f, 0.835f, 0.416f, 0.52f}, {1, 0.902f, 0.58f, 1}},
    {{1, 0.659f, 0.812f, 1}, {0.58f, 0.22f, 0.384f, 0.27f}, {0.486f, 0.188f, 0.322f, 0.62f}, {1, 0.659f, 0.812f, 0.52f}, {1, 0.784f, 0.882f, 1}},
    {{0.965f, 0.616f, 0.769f, 1}, {0.486f, 0.188f, 0.322f, 0.24f}, {0.486f, 0.188f, 0.322f, 0.62f}, {1, 0.659f, 0.812f, 0.52f}, {1, 0.784f, 0.882f, 1}},
    {{0.8f, 0.651f, 1, 1}, {0.455f, 0.29f, 0.659f, 0.25f}, {0.376f, 0.243f, 0.541f, 0.62f}, {0.714f, 0.549f, 0.91f, 0.52f}, {0.875f, 0.769f, 1, 1}},
    {{1, 0.878f, 0.455f, 1}, {0.608f, 0.439f, 0.133f, 0.28f}, {0.486f, 0.329f, 0.094f, 0.76f}, {0.949f, 0.831f, 0.573f, 0.72f}, {1, 0.902f, 0.58f, 1}},
    {{0.949f, 0.8f, 0.455f, 1}, {0.533f, 0.408f, 0.165f, 0.18f}, {0.345f, 0.267f, 0.11f, 0.58f}, {0.855f, 0.725f, 0.525f, 0.48f}, {0.949f, 0.8f, 0.455f, 1}},
    {{0.824f, 0.855f, 0.902f, 1}, {0.212f, 0.243f, 0.29f, 0.14f}, {0.165f, 0.18f, 0.204f, 0.58f}, {0.51f, 0.557f, 0.62f, 0.42f}, {0.722f, 0.769f, 0.831f, 1}},
    {{0.42f, 0.945f, 0.627f, 1}, {0.141f, 0.486f, 0.282f, 0.28f}, {0.106f, 0.38f, 0.227f, 0.66f}, {0.404f, 0.902f, 0.592f, 0.56f}, {0.651f, 0.961f, 0.769f, 1}},
    {{1, 0.502f, 0.518f, 1}, {0.56f, 0.145f, 0.165f, 0.28f}, {0.451f, 0.125f, 0.149f, 0.66f}, {0.91f, 0.4f, 0.424f, 0.56f}, {1, 0.706f, 0.722f, 1}},
    {{0.75f, 0.867f, 1, 1}, {0.165f, 0.29f, 0.455f, 0.22f}, {0.129f, 0.22f, 0.341f, 0.58f}, {0.486f, 0.682f, 0.894f, 0.45f}, {0.714f, 0.839f, 0.98f, 1}},
    {{1, 0.588f, 0.596f, 1}, {0.56f, 0.145f, 0.165f, 0.3f}, {0.451f, 0.125f, 0.149f, 0.66f}, {0.91f, 0.4f, 0.424f, 0.56f}, {1, 0.706f, 0.722f, 1}},
};

const LineStyle& line_style(const ChatLine& line) {
    const auto kind = static_cast<uint8_t>(line.kind);
    if (line.message_flag == 1) return kLineStyles[7];
    return kLineStyles[std::min<uint8_t>(kind, 13)];
}

std::string_view line_tag(const ChatLine& line) {
    if (line.message_flag == 1) return "GM";
    return chat_line_kind_tag(line.kind, line.text);
}

struct ChannelLook {
    std::string_view label;
    vec4 color;
};
constexpr ChannelLook kChannels[6] = {
    {"NORM", {0.955f, 0.93f, 0.89f, 1}}, {"PARTY", {0.455f, 0.784f, 1, 1}},  {"GUILD", {0.404f, 0.886f, 0.592f, 1}},
    {"ALLY", {0.961f, 0.835f, 0.416f, 1}}, {"WHISP", {1, 0.659f, 0.812f, 1}}, {"POST", {0.8f, 0.651f, 1, 1}},
};
constexpr std::string_view kTabLabels[6] = {"ALL", "CHAT", "PARTY", "GUILD", "WHISP", "SYS"};

struct TierLook {
    vec4 underline, fill;
};
TierLook chip_look(uint8_t tier, const ItemRecord& item) {
    switch (tier) {
        case 3: return {{1, 0.84f, 0.44f, 0.96f}, {0.24f, 0.2016f, 0.1056f, 1}};
        case 2: return {{0.38f, 0.86f, 1, 0.96f}, {0.0912f, 0.2064f, 0.24f, 1}};
        case 1: return {{0.36f, 0.95f, 0.6f, 0.96f}, {0.0864f, 0.228f, 0.144f, 1}};
        default: break;
    }
    if (item.level > 6) return {{0.95f, 0.8f, 0.44f, 0.94f}, {0.228f, 0.192f, 0.1056f, 1}};
    return {{0.78f, 0.85f, 0.95f, 0.92f}, {0.1872f, 0.204f, 0.228f, 1}};
}
vec4 preview_border(uint8_t tier) {
    switch (tier) {
        case 3: return {0.98f, 0.78f, 0.3f, 0.96f};
        case 2: return {0.24f, 0.64f, 1, 0.96f};
        case 1: return {0.24f, 0.94f, 0.52f, 0.96f};
        default: return {0.46f, 0.5f, 0.58f, 0.94f};
    }
}

struct Painter {
    UiState& ui;
    std::vector<UiQuad>& quads;
    std::vector<ClickRegion>& regions;
    std::vector<UiRect>& blockers;
    glm::vec2 cursor;

    void fill(UiRect r, vec4 color, vec4 border = vec4(0.0f), float border_w = 0.0f) {
        ui_push_solid_quad_params(ui, quads, r, color, border, border_w);
    }
    void region(UiRect r, const UiAction& action) {
        regions.push_back(ClickRegion{action, r.x, r.y, r.w, r.h});
        blockers.push_back(r);
    }
    void chat(UiRect r, ChatEventKind kind, uint8_t tab = 0) {
        ChatEvent e;
        e.kind = kind;
        e.tab = tab;
        region(r, make_ui_action(UiActionKind::ChatEvent, std::move(e)));
    }
    bool over(UiRect r) const { return ui_point_in(r, cursor); }
    // Left-aligned text centred on the row's middle, as the row text is.
    void text_mid(std::string_view text, float x, float centre_y, uint8_t style, float size, vec4 color,
                  bool halo = false) {
        ui_draw_text(ui, quads, text, x, ui_text_baseline_for_centre(ui, style, size, centre_y), style, size, color,
                     halo ? kHaloChat : kGlyphPlain);
    }
};

// Lower-case ASCII search of `needle` within `hay`.
bool contains_ascii_ci(std::string_view hay, std::string_view needle) {
    if (needle.empty()) return false;
    if (needle.size() > hay.size()) return false;
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    for (size_t i = 0; i + needle.size() <= hay.size(); ++i) {
        size_t k = 0;
        while (k < needle.size() && lower(hay[i + k]) == lower(needle[k])) ++k;
        if (k == needle.size()) return true;
    }
    return false;
}

// Glyph advances and kerning of a text, added one character at a time.
struct Measure {
    TextAtlas& atlas;
    uint8_t style;
    float size;
    float advance(uint32_t cp) const { return ui_glyph(atlas, style, size, cp).advance; }
    float kern(uint32_t a, uint32_t b) const { return ui_kerning(atlas, style, size, a, b); }
};

struct Word {
    size_t begin = 0, end = 0;
    float width = 0.0f;
    uint32_t first = 0, last = 0;
};

void finish_row(std::string& out_text, std::vector<std::array<uint32_t, 2>>& rows, size_t row_start) {
    rows.push_back({static_cast<uint32_t>(row_start), static_cast<uint32_t>(out_text.size())});
}

bool matches(const ChatWrapEntry& e, const ChatLine& line, std::string_view display, float width, float size) {
    return e.seq == line.seq && e.width == width && e.size == size && e.display == display;
}

float caret_phase_even(const WorldState& world) {
    const float t = std::isfinite(world.world_clock) ? world.world_clock : 0.0f;
    return static_cast<int64_t>(std::floor(t * 2.2f)) % 2 == 0 ? 1.0f : 0.0f;
}

}  // namespace

// ---- wrap ------------------------------------------------------------------------------------

void chat_wrap_into(TextAtlas& atlas, uint8_t style, float size, std::string_view text, float width,
                    std::string& out_text, std::vector<std::array<uint32_t, 2>>& out_rows) {
    out_text.clear();
    out_rows.clear();
    const Measure m{atlas, style, size};
    const auto whole = [&] {
        out_text.assign(text);
        out_rows.push_back({0, static_cast<uint32_t>(out_text.size())});
    };
    if (ui_measure_text(atlas, style, size, text) <= width) return whole();

    const float space = m.advance(' ');
    size_t row_start = 0;
    bool line_empty = true;
    float line_w = 0.0f;
    uint32_t line_last = 0;
    const auto start_line = [&] {
        row_start = out_text.size();
        line_empty = true;
        line_w = 0.0f;
    };
    const auto finish = [&] {
        finish_row(out_text, out_rows, row_start);
        start_line();
    };
    size_t i = 0;
    while (i < text.size()) {
        // One word: its width grows by one advance (and kerning) per character.
        Word w;
        size_t j = i;
        while (j < text.size()) {
            size_t k = j;
            const uint32_t cp = ui_next_codepoint(text, k);
            if (!is_unicode_white_space(cp)) break;
            j = k;
        }
        if (j >= text.size()) break;
        w.begin = j;
        bool first = true;
        uint32_t prev = 0;
        while (j < text.size()) {
            size_t k = j;
            const uint32_t cp = ui_next_codepoint(text, k);
            if (is_unicode_white_space(cp)) break;
            if (!first) w.width += m.kern(prev, cp);
            w.width += m.advance(cp);
            if (first) w.first = cp;
            first = false;
            prev = cp;
            j = k;
        }
        w.end = j;
        w.last = prev;
        i = j;
        const std::string_view word = text.substr(w.begin, w.end - w.begin);

        if (!line_empty) {
            const float joined = line_w + m.kern(line_last, ' ') + space + m.kern(' ', w.first) + w.width;
            if (joined <= width) {
                out_text.push_back(' ');
                out_text.append(word);
                line_w = joined;
                line_last = w.last;
                continue;
            }
            finish();
        }
        if (w.width <= width) {
            out_text.append(word);
            line_empty = false;
            line_w = w.width;
            line_last = w.last;
            continue;
        }
        // Broken by characters: a piece ends before the character that would take it past the
        // width, once it holds a character.
        float piece_w = 0.0f;
        size_t piece_chars = 0;
        uint32_t piece_last = 0;
        for (size_t k = w.begin; k < w.end;) {
            const size_t at = k;
            const uint32_t cp = ui_next_codepoint(text, k);
            const float with = piece_w + (piece_chars ? m.kern(piece_last, cp) : 0.0f) + m.advance(cp);
            if (with > width && piece_chars >= 1) {
                finish();
                piece_w = m.advance(cp);
                piece_chars = 1;
            } else {
                piece_w = with;
                ++piece_chars;
            }
            out_text.append(text.substr(at, k - at));
            piece_last = cp;
        }
        line_empty = piece_chars == 0;
        line_w = piece_w;
        line_last = piece_last;
    }
    if (!line_empty) finish_row(out_text, out_rows, row_start);
    if (out_rows.empty()) {
        out_text.clear();
        whole();
    }
}

std::vector<std::string> chat_wrap_lines(UiState& ui, uint8_t style, float size, std::string_view text, float width) {
    std::string joined;
    std::vector<std::array<uint32_t, 2>> rows;
    chat_wrap_into(ui.text_atlas, style, size, text, width, joined, rows);
    std::vector<std::string> lines;
    lines.reserve(rows.size());
    for (const auto& r : rows) lines.emplace_back(joined.substr(r[0], r[1] - r[0]));
    return lines;
}

// ---- geometry and small rules ------------------------------------------------------------------

uint8_t chat_item_rarity_tier(const ItemRecord& item) {
    if (item.kind == 18 && item.type_id == 1807) {
        const uint8_t bits = item.excellent_flags;
        return (bits & 4) ? 3 : (bits & 2) ? 2 : (bits & 1) ? 1 : 0;
    }
    const bool exc = item.excellent_flags != 0;
    const bool anc = item.ancient_set != 0;
    return exc && anc ? 3 : anc ? 2 : exc ? 1 : 0;
}

ChatGeometry chat_geometry(const UiState& ui, float sw, float sh, bool banner_shown) {
    const ChatView& chat = ui.chat_view;
    ChatGeometry g;
    const bool f = chat.frame_pinned || chat.input_open;
    g.frame_shown = f;
    const float a = nearest((sw - 1068.0f) * 0.5f);
    g.panel_w = a > 340.0f ? std::clamp(a - 44.0f, 276.0f, 416.0f) : std::clamp(sw - 32.0f, 240.0f, 340.0f);
    g.base = nearest(sh - 28.0f);
    // Where the chat's column reaches over the action bar's console (screens narrower than about
    // 1800 px), it stands above the console, so that no control of the bar lies under it.
    if (sh > 120.0f) {
        const HudBarGeometry bar = hud_bar_geometry(sw, sh, ui.hud_master_strip ? 2 : 0);
        if (16.0f + g.panel_w > bar.bar_x + 8.0f) g.base = std::min(g.base, nearest(bar.bar_y + 75.0f) - 6.0f);
    }
    if (!(sh > 120.0f)) {
        g.lines_fit = kChatLinesMax;
    } else {
        const float room = std::max(g.base - (f ? 54.0f : 0.0f) - 6.0f - (f ? 12.0f : 9.0f), 247.0f);
        g.lines_fit = std::clamp<uint64_t>(static_cast<uint64_t>(std::floor(room / kChatRowHeight)), kChatLinesMin,
                                           kChatLinesMax);
    }
    g.shown_lines = chat.visible_lines < kChatLinesMin ? kChatLinesMin : std::min(chat.visible_lines, g.lines_fit);
    g.bottom = banner_shown ? g.base - kBannerLift : g.base;
    const float fade = std::isfinite(chat.fade) ? std::clamp(chat.fade, 0.0f, 1.0f) : 0.0f;
    const float lift = f ? 54.0f : nearest(fade * 54.0f);
    const float pad = (f ? 7.0f : 4.0f) + 5.0f;
    // On a low screen the closed chat, standing above the console, would reach up over the top-left
    // column's lower cards: it then shows fewer rows (the newest ones), so that both are seen. The
    // frame (input open or pinned) keeps its height; the column folds its cards to clear it.
    if (!f && ui.hud_column_bottom > 0.0f && sh > 120.0f) {
        const float room = g.bottom - lift - ui.hud_column_bottom - pad;
        const uint64_t fit = room > 0.0f ? static_cast<uint64_t>(std::floor(room / kChatRowHeight)) : 0;
        const uint64_t kept = std::max(fit, kChatLinesUnderColumn);
        g.gives_way = kept < g.shown_lines;
        g.shown_lines = std::min(g.shown_lines, kept);
    }
    g.x0 = f ? 46.0f : 16.0f;
    g.width = std::max(g.panel_w - 30.0f, 210.0f);
    const float content = static_cast<float>(g.shown_lines) * kChatRowHeight + pad;
    g.height = f ? std::max(content, 258.0f) : content;
    g.top = g.bottom - lift - g.height;
    if (f) {
        const float log_top = chat.log_visible ? g.top : g.bottom - 54.0f - 258.0f;
        g.rail_top = std::min(log_top, g.bottom - 312.0f);
        // The drag strip stands 10 px above the log box while the log shows.
        g.frame_top = chat.log_visible ? std::min(g.rail_top, nearest(g.top - 4.0f) - 6.0f) : g.rail_top;
    }
    return g;
}

float chat_frame_top(const UiState& ui, const WorldState& world, float sw, float sh) {
    if (!ui.chat_view.frame_pinned && !ui.chat_view.input_open) return std::numeric_limits<float>::infinity();
    const ChatQueueBanner banner = chat_queue_banner(ui, world);
    return chat_geometry(ui, sw, sh, banner.royale_prep || banner.match_queue).frame_top;
}

ChatQueueBanner chat_queue_banner(const UiState& ui, const WorldState& world) {
    ChatQueueBanner b;
    const bool royale_map = world_current_map_number(world) == 95;
    b.royale_prep = royale_map && world.royale_active && world.s6.royale.prep_seconds > 0;
    b.match_queue = !b.royale_prep && !ui.world_content_open && !world.s6.world_status.queued_mode.empty() &&
                    !world.s6.match_prompt && !royale_map && !world.royale_active && !world.s6.instance_match.active;
    return b;
}

float chat_royale_prep_fill(uint32_t seconds) {
    return std::clamp(static_cast<float>(seconds) / 30.0f, 0.03f, 1.0f);
}

ChatQueueText chat_queue_text(const WorldState& world, ChatQueueBuffers& buf) {
    const S6ArenaSync& q = world.s6.world_status;
    ChatQueueText t;
    const bool royale = q.queued_mode == "ECLIPSE_ROYALE";
    t.title = royale ? "VODIROV IZEVUD  \u00b7  LOBBY" : "RANKED ARENA  \u00b7  SEARCHING";
    t.time = format_on_stack(buf.time, "{:02}:{:02}", q.queue_seconds / 60, q.queue_seconds % 60);
    if (royale) {
        const uint32_t players = std::max<uint32_t>(q.queued_players, 1);
        const uint32_t capacity = std::max<uint32_t>(q.queue_size, 40);
        t.line1 = format_on_stack(buf.line1, "Lobby: {} / {}  \u00b7  Drop in {}s", players, capacity, q.deploy_seconds);
        t.line2 = format_on_stack(buf.line2, "AI Challengers fill open slots up to {}", capacity);
        t.fill = std::clamp(1.0f - static_cast<float>(q.deploy_seconds) / 12.0f, 0.08f, 1.0f);
        return t;
    }
    std::string_view mode = q.queued_mode;
    uint32_t minimum = 2;
    if (q.queued_mode == "ARENA_1V1") {
        mode = "1v1 Blood Duel";
    } else if (q.queued_mode == "ARENA_3V3") {
        mode = "3v3 Crimson Trio";
        minimum = 6;
    } else if (q.queued_mode == "ARENA_5V5") {
        mode = "5v5 Warband";
        minimum = 10;
    }
    const uint32_t found = std::max<uint32_t>(q.queued_players, 1);
    const uint32_t needed = std::max<uint32_t>(q.queue_size, minimum);
    t.line1 = format_on_stack(buf.line1, "{}  \u00b7  Players: {} / {}", mode, found, needed);
    t.line2 = "Matching similar Gear & Combat Power...";
    t.fill = std::clamp(static_cast<float>(found) / static_cast<float>(needed), 0.14f, 1.0f);
    return t;
}

namespace {

void draw_royale_prep(Painter& p, UiRect card, const WorldState& world) {
    const uint32_t secs = world.s6.royale.prep_seconds;
    std::array<char, 48> note_buf{};
    const std::string_view note = format_on_stack(note_buf, "00:{:02}", secs);
    ui_section_card(p.ui, p.quads, card, "Vodirov Izevud  \u00b7  Preparation", UiNote{note, kGold});
    std::array<char, 96> line_buf{};
    p.text_mid(format_on_stack(line_buf, "Battle starts in {}s  \u00b7  Movement Locked", secs), 30.0f, card.y + 44.0f,
               kSemiBold, 10.2f, kGold);
    const float bar_w = std::max(card.w - 28.0f, 80.0f);
    const float fill = chat_royale_prep_fill(secs);
    p.fill({30.0f, card.y + 56.0f, bar_w, 6.0f}, vec4(0.0f, 0.0f, 0.0f, 0.45f));
    p.fill({30.0f, card.y + 56.0f, bar_w * fill, 6.0f}, vec4(0.86f, 0.68f, 0.34f, 1.0f));
    p.text_mid("Arrange Quickbar [1-0] & Cast Your Buffs Now!", 30.0f, card.y + 70.0f, kRegular, 9.6f, kMuted);
    p.region(card, make_ui_action(UiActionKind::NoAction));
}

void draw_match_queue(Painter& p, UiRect card, const WorldState& world) {
    ui_draw_panel_frame(p.ui, p.quads, card, true, false);
    p.region(card, make_ui_action(UiActionKind::NoAction));
    p.fill({card.x, card.y, 2.5f, card.h}, kGold);
    ChatQueueBuffers buffers;
    const ChatQueueText t = chat_queue_text(world, buffers);
    p.text_mid(t.title, 28.0f, card.y + 14.0f, kSemiBold, 10.2f, kGold);
    const float time_w = ui_measure_text(p.ui.text_atlas, kSemiBold, 10.6f, t.time);
    p.text_mid(t.time, card.x + card.w - 12.0f - time_w, card.y + 14.0f, kSemiBold, 10.6f, kWhite);
    p.fill({28.0f, card.y + 27.0f, card.w - 24.0f, 1.0f}, vec4(0.85f, 0.78f, 0.64f, 0.14f));
    const float line_w = std::max(card.w - 116.0f, 100.0f);
    ui_draw_text_ellipsis(p.ui, p.quads, t.line1, 28.0f, card.y + 40.0f, line_w, kSemiBold, 10.4f, kWhite);
    p.fill({28.0f, card.y + 52.0f, line_w, 5.0f}, vec4(0.0f, 0.0f, 0.0f, 0.45f));
    p.fill({28.0f, card.y + 52.0f, line_w * t.fill, 5.0f}, vec4(0.84f, 0.68f, 0.36f, 1.0f));
    p.text_mid(t.line2, 28.0f, card.y + 66.0f, kRegular, 9.4f, kMuted);
    const UiRect cancel{card.w - 82.0f, card.y + 37.0f, 88.0f, 30.0f};
    const UiAction leave = make_ui_action(UiActionKind::ArenaCommand, UiArgArenaCommand{"QUEUE_LEAVE", "", 0, 0});
    ui_framed_button(p.ui, p.quads, p.regions, cancel, "CANCEL", 9.8f, 9, true, leave, p.cursor);
    p.blockers.push_back(cancel);
}

struct RailButton {
    std::string_view label;
    ChatEventKind event;
    bool on;
    bool tinted;
    vec4 tint;
};

void draw_rail(Painter& p, const ChatView& chat, const ChatGeometry& g) {
    const float top = g.rail_top;
    const float col_h = g.bottom - top;
    const UiRect col{16.0f, top, 30.0f, col_h};
    p.fill(col, vec4(0.104f, 0.098f, 0.094f, 1.0f), kEdge, 1.0f);
    p.chat(col, ChatEventKind::None);
    const RailButton buttons[7] = {
        {"CLR", ChatEventKind::ToggleColorStrips, chat.color_strips, false, {}},
        {"PIN", ChatEventKind::TogglePinned, chat.frame_pinned, false, {}},
        {"POST", ChatEventKind::TogglePost, chat.show_post, true, {0.82f, 0.659f, 1, 1}},
        {"ITEM", ChatEventKind::ToggleItems, chat.show_items, true, {0.961f, 0.8f, 0.431f, 1}},
        {"ZEN", ChatEventKind::ToggleZen, chat.show_zen, true, {0.855f, 0.71f, 0.455f, 1}},
        {"EXP", ChatEventKind::ToggleExp, chat.show_exp, true, {0.686f, 0.804f, 0.941f, 1}},
        {"SYS", ChatEventKind::ToggleSystem, chat.show_system, true, {0.588f, 0.808f, 0.988f, 1}},
    };
    const int total = static_cast<int>(nearest(std::max(col_h - 29.0f, 180.0f)));
    float y = top + 4.0f;
    for (int i = 0; i < 7; ++i) {
        const RailButton& b = buttons[i];
        const float h = std::max(static_cast<float>(total / 7 + (i < total % 7 ? 1 : 0)), 26.0f);
        const UiRect r{20.0f, y, 22.0f, h};
        const bool hovered = p.over(r);
        vec4 label{0.74f, 0.712f, 0.672f, 1.0f};
        vec4 fill{0.09f, 0.085f, 0.08f, 1.0f};
        vec4 border{0.247f, 0.227f, 0.204f, 0.88f};
        if (hovered) {
            label = kWhite;
            border = kGoldBrown;
        }
        if (b.on && b.tinted) {
            const glm::vec3 t(b.tint);
            const glm::vec3 base = hovered ? glm::vec3(0.1f, 0.095f, 0.09f) : glm::vec3(0.09f, 0.085f, 0.08f);
            fill = vec4(t * (hovered ? 0.24f : 0.16f) + base, 1.0f);
            border = b.tint;
            label = b.tint;
        } else if (b.on) {
            label = kGold;
        }
        p.fill(r, fill, border, 1.0f);
        float size = 10.6f;
        const float room = std::max(h - 4.0f, 16.0f);
        for (int k = 0; k < 12 && size > 7.3f + 1e-4f; ++k) {
            if (ui_measure_text(p.ui.text_atlas, kSemiBold, size, b.label) <= room) break;
            size = std::max(size - 0.3f, 7.3f);
        }
        ui_draw_text_rotated(p.ui, p.quads, b.label, r.x + r.w * 0.5f, r.y + r.h * 0.5f, kSemiBold, size, label,
                             -std::numbers::pi_v<float> * 0.5f);
        p.chat(r, b.event);
        y += h + 2.0f;
        if (i == 1) {
            p.fill({21.0f, r.y + h + 5.0f, 20.0f, 1.0f}, vec4(0.48f, 0.41f, 0.32f, 0.88f));
            y += 9.0f;  // 11 px after PIN in all
        }
    }
}

void draw_tabs(Painter& p, const ChatView& chat, const ChatGeometry& g) {
    const UiRect bar{46.0f, g.bottom - 54.0f, g.width, 24.0f};
    p.fill(bar, vec4(0.118f, 0.112f, 0.106f, 1.0f), kEdge, 1.0f);
    p.chat(bar, ChatEventKind::None);
    const float tab_w = std::floor((g.width - 1.0f) / 6.0f);
    for (uint8_t i = 0; i < 6; ++i) {
        const float x = bar.x + static_cast<float>(i) * tab_w;
        const float w = i == 5 ? std::max(bar.x + bar.w - x, 20.0f) : tab_w;
        const UiRect r{x, g.bottom - 53.0f, w, 23.0f};
        const bool selected = chat.tab == i;
        const bool hovered = p.over(r);
        vec4 label = kDim;
        if (selected) {
            p.fill(r, vec4(0.863f, 0.694f, 0.361f, 0.12f));
            p.fill({r.x, r.y + r.h - 2.0f, r.w, 2.0f}, kGoldEdge);
            label = kGold;
        } else if (hovered) {
            p.fill(r, vec4(1.0f, 1.0f, 1.0f, 0.045f));
            label = kWhite;
        }
        if (i > 0) p.fill({x, r.y + 4.0f, 1.0f, 15.0f}, vec4(0.235f, 0.22f, 0.204f, 0.6f));
        ui_draw_text_fit_centered(p.ui, p.quads, kTabLabels[i], x + w * 0.5f, r.y + r.h * 0.5f,
                                  std::max(w - 6.0f, 14.0f), kSemiBold, 10.4f, label, true);
        p.chat(r, ChatEventKind::SelectTab, i);
    }
}

void draw_input_row(Painter& p, ChatView& chat, const ChatGeometry& g, const WorldState& world) {
    const float x0 = g.x0, bottom = g.bottom, d = g.width;
    const UiRect row{x0, bottom - 30.0f, d, 30.0f};
    p.fill(row, vec4(0.094f, 0.09f, 0.086f, 1.0f), kEdge, 1.0f);
    p.chat(row, ChatEventKind::None);
    const bool caret = caret_phase_even(world) > 0.5f;
    const ChannelLook& look = kChannels[std::min<uint8_t>(chat.channel, 5)];

    const UiRect channel{x0 + 4.0f, bottom - 26.0f, 50.0f, 22.0f};
    const bool ch_hover = p.over(channel);
    p.fill(channel, ch_hover ? vec4(0.235f, 0.22f, 0.204f, 0.98f) : vec4(0.184f, 0.173f, 0.165f, 0.98f),
           ch_hover ? kGoldBrown : vec4(0.369f, 0.341f, 0.306f, 1.0f), 1.0f);
    ui_draw_text_fit_centered(p.ui, p.quads, look.label, channel.x + channel.w * 0.5f, channel.y + 11.0f, 42.0f,
                              kSemiBold, 10.2f, look.color, true);
    p.chat(channel, ChatEventKind::CycleChannel);

    const bool whisper = chat.channel == kChatChannelWhisper;
    const UiRect send{x0 + d - 27.0f, bottom - 26.0f, 22.0f, 22.0f};
    float mx = x0 + 58.0f;
    if (whisper) {
        const UiRect id{x0 + 58.0f, bottom - 26.0f, 82.0f, 22.0f};
        p.fill(id, vec4(0.082f, 0.078f, 0.075f, 0.98f),
               chat.whisper_focus ? vec4(1.0f, 0.659f, 0.812f, 0.96f) : vec4(0.541f, 0.345f, 0.431f, 0.86f), 1.0f);
        if (chat.whisper_target.empty() && !chat.whisper_focus) {
            p.text_mid("Whisper ID", id.x + 5.0f, id.y + 11.0f, kRegular, 11.5f, kPlaceholder);
        } else {
            std::array<char, 40> buf{};
            const std::string_view shown =
                format_on_stack(buf, "{}{}", chat.whisper_target, chat.whisper_focus && caret ? "|" : "");
            p.text_mid(shown, id.x + 5.0f, id.y + 11.0f, kRegular, 11.5f, vec4(1.0f, 0.72f, 0.85f, 1.0f));
        }
        p.chat(id, ChatEventKind::OpenWhisperId);
        mx = x0 + 144.0f;
    }
    const UiRect box{mx, bottom - 26.0f, std::max(send.x - 4.0f - mx, 52.0f), 22.0f};
    const bool focused = !chat.whisper_focus;
    p.fill(box, vec4(0.086f, 0.082f, 0.078f, 0.98f),
           focused ? vec4(0.839f, 0.698f, 0.396f, 0.94f) : vec4(0.345f, 0.298f, 0.239f, 0.92f), 1.0f);
    if (chat.message.empty() && chat.whisper_focus) {
        p.text_mid("Type message...", box.x + 6.0f, box.y + 11.0f, kRegular, 12.0f, kPlaceholder);
    } else {
        std::string& shown = chat.scratch;
        shown.assign(chat.message);
        if (focused && caret) shown.push_back('|');
        // Whole characters leave the front until the end fits.
        const Measure m{p.ui.text_atlas, kRegular, 12.0f};
        float w = ui_measure_text(p.ui.text_atlas, kRegular, 12.0f, shown);
        const float room = std::max(box.w - 10.0f, 28.0f);
        size_t start = 0;
        while (w > room && start < shown.size()) {
            size_t k = start;
            const uint32_t cp = ui_next_codepoint(shown, k);
            w -= m.advance(cp);
            if (k < shown.size()) {
                size_t n = k;
                w -= m.kern(cp, ui_next_codepoint(shown, n));
            }
            start = k;
        }
        p.text_mid(std::string_view(shown).substr(start), box.x + 6.0f, box.y + 11.0f, kRegular, 12.0f, look.color);
    }
    p.chat(box, ChatEventKind::OpenInput);

    const bool send_hover = p.over(send);
    p.fill(send, send_hover ? vec4(0.235f, 0.22f, 0.204f, 0.98f) : vec4(0.184f, 0.173f, 0.165f, 0.98f),
           send_hover ? kGoldBrown : vec4(0.369f, 0.341f, 0.306f, 1.0f), 1.0f);
    ui_draw_text_fit_centered(p.ui, p.quads, "\u2192", send.x + 11.0f, send.y + 11.0f, 18.0f, kSemiBold, 12.0f,
                              send_hover ? kGold : kWhite, true);
    p.chat(send, ChatEventKind::Submit);
}

void draw_footer(Painter& p, const ChatView& chat, const ChatGeometry& g) {
    const UiRect row{g.x0, g.bottom - 30.0f, g.width, 30.0f};
    const bool hovered = p.over(row);
    p.fill(row, hovered ? vec4(0.125f, 0.119f, 0.113f, 1.0f) : vec4(0.096f, 0.092f, 0.088f, 1.0f),
           hovered ? kGoldBrown : kEdge, 1.0f);
    p.text_mid(chat.color_strips ? kChatFooterOn : kChatFooterOff, g.x0 + 8.0f, row.y + 15.0f, kRegular, 11.0f,
               hovered ? kWhite : kDim);
    p.chat(row, ChatEventKind::OpenAndShowLog);
}

// Builds the rows of the visible lines, wrapping only lines whose key changed since last frame.
void build_rows(UiState& ui, ChatView& chat, float width) {
    chat.rows.clear();
    std::vector<ChatWrapEntry>& old = chat.wraps;
    std::vector<ChatWrapEntry>& next = chat.wraps_spare;
    const size_t old_count = std::min(chat.wrap_count, old.size());
    size_t visible = 0;
    ChatVisibleLines it{&chat, 0};
    while (chat_lines_next_visible(it)) ++visible;
    // Both halves hold room for every visible line, so that the swap below never leaves a frame
    // a half that must grow.
    if (next.size() < visible) next.resize(visible);
    if (old.size() < visible) old.resize(visible);
    it = ChatVisibleLines{&chat, 0};
    size_t j = 0;
    size_t n = 0;
    while (const ChatLine* line = chat_lines_next_visible(it)) {
        const size_t line_index = it.next - 1;
        chat_line_display_text_into(*line, chat.scratch);
        bool hit = false;
        // Lines leave from the front or the middle and arrive at the end: the last frame's entry is
        // found within a few places of where the walk stands.
        for (size_t k = j; k < std::min(old_count, j + 8); ++k) {
            if (matches(old[k], *line, chat.scratch, width, kChatTextSize)) {
                std::swap(next[n], old[k]);
                j = k + 1;
                hit = true;
                break;
            }
        }
        ChatWrapEntry& e = next[n];
        if (!hit) {
            e.seq = line->seq;
            e.width = width;
            e.size = kChatTextSize;
            e.display.assign(chat.scratch);
            chat_wrap_into(ui.text_atlas, kRegular, kChatTextSize, e.display, width, e.row_text, e.rows);
        }
        for (uint32_t piece = 0; piece < e.rows.size(); ++piece) {
            chat.rows.push_back(ChatRow{static_cast<uint32_t>(line_index), static_cast<uint32_t>(n), piece});
        }
        ++n;
    }
    std::swap(chat.wraps, chat.wraps_spare);
    chat.wrap_count = n;
}

}  // namespace

void ui_panel_chat(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                   std::vector<UiRect>& blockers, float sw, float sh, WorldState& world, glm::vec2 cursor) {
    ChatView& chat = ui.chat_view;
    if (ui.auth.on_account_screens) {
        chat.log_rect = {};
        chat.resize_rect = {};
        return;
    }
    Painter p{ui, quads, regions, blockers, cursor};
    const ChatQueueBanner banner = chat_queue_banner(ui, world);
    const ChatGeometry g = chat_geometry(ui, sw, sh, banner.royale_prep || banner.match_queue);
    const bool f = g.frame_shown;
    const float x0 = g.x0, d = g.width, top = g.top;
    const uint64_t n_lines = g.shown_lines;

    if (!chat.log_visible) {
        chat.log_rect = {};
        chat.resize_rect = {};
        if (f) {
            const UiRect box{46.0f, g.rail_top, d, 258.0f};
            p.fill(box, kDarkPanel, kEdge, 1.0f);
            const float cx = box.x + box.w * 0.5f;
            const float cy = box.y + box.h * 0.5f;
            ui_draw_text_fit_centered(ui, quads, kChatLogHidden, cx, cy - 9.0f, box.w - 12.0f, kSemiBold, 11.0f, kWhite,
                                      true);
            ui_draw_text_fit_centered(ui, quads, kChatLogHiddenHint, cx, cy + 9.0f, box.w - 12.0f, kRegular, 10.5f,
                                      kDim, true);
            p.chat(box, ChatEventKind::ToggleLog);
        }
    } else {
        chat.log_rect = {x0, top, d, g.height};
        chat.resize_rect = {16.0f, nearest(top - 4.0f) - 6.0f, f ? g.panel_w : d, 12.0f};

        const float wrap_w = std::max(d - 64.0f, 96.0f);
        build_rows(ui, chat, wrap_w);
        const uint64_t total_rows = chat.rows.size();
        chat.max_scroll = total_rows > n_lines ? total_rows - n_lines : 0;
        chat.scroll = std::min(chat.scroll, chat.max_scroll);
        uint64_t end = total_rows > chat.scroll ? total_rows - chat.scroll : 0;
        uint64_t start = end > n_lines ? end - n_lines : 0;
        // The few rows left beside the top-left column show whole messages, or the first rows of
        // the newest one when it alone holds more: never a message's tail without its start.
        if (g.gives_way && end > 0) {
            uint64_t first = end - 1;
            while (first > 0 && chat.rows[first].piece != 0) --first;
            if (end - first > n_lines) {
                start = first;
                end = first + n_lines;
            } else {
                while (chat.rows[start].piece != 0) ++start;
            }
        }
        const uint64_t shown = end - start;
        const uint64_t empty = n_lines - shown;
        const float pad = f ? 7.0f : 4.0f;

        const UiRect log_box{x0, top, d, g.height};
        if (f || chat.resizing) {
            p.fill(log_box, kDarkPanel, kEdge, 1.0f);
            p.chat(log_box, ChatEventKind::None);
        } else if (shown > 0) {
            p.fill({16.0f, nearest(top + static_cast<float>(empty) * kChatRowHeight), g.panel_w,
                    nearest(static_cast<float>(shown) * kChatRowHeight + 8.0f)},
                   kDarkPanel);
        }

        // The height-drag strip.
        const UiRect strip{chat.resize_rect[0], chat.resize_rect[1], chat.resize_rect[2], chat.resize_rect[3]};
        const bool strip_hover = p.over(strip);
        if (f || chat.resizing || strip_hover) {
            ChatEvent begin;
            begin.kind = ChatEventKind::BeginResize;
            begin.pointer_y = cursor.y;
            p.region(strip, make_ui_action(UiActionKind::ChatEvent, std::move(begin)));
            const vec4 grip = chat.resizing || strip_hover ? kGold : vec4(0.78f, 0.64f, 0.38f, 0.85f);
            p.fill({16.0f, nearest(nearest(top - 4.0f) - 4.5f), std::max(strip.w, 48.0f), 9.0f}, grip);
        }

        const float tx = nearest(nearest(6.0f + x0) + 44.0f);
        const float strip_w = d - 2.0f - (f ? 10.0f : 0.0f);
        const float text_w = std::max(x0 + 1.0f + strip_w - tx - 2.0f, 48.0f);
        const ItemRecord* hovered_item = nullptr;
        TextAtlas& atlas = ui.text_atlas;
        for (uint64_t k = 0; k < shown; ++k) {
            const ChatRow& row = chat.rows[start + k];
            const ChatLine& line = chat.lines[row.line];
            const ChatWrapEntry& e = chat.wraps[row.entry];
            const auto range = e.rows[row.piece];
            const std::string_view text = std::string_view(e.row_text).substr(range[0], range[1] - range[0]);
            const bool first_row = row.piece == 0;
            const LineStyle& style = line_style(line);
            const float y = nearest(static_cast<float>(empty + k) * kChatRowHeight + top + pad);
            // 1.
            if (chat.color_strips) p.fill({x0 + 1.0f, y, strip_w, kChatRowHeight}, style.strip);
            // 2.
            if (first_row) {
                const UiRect tag{nearest(6.0f + x0), nearest(y + 2.5f), 38.0f, 14.0f};
                p.fill(tag, style.tag_fill, style.tag_border, 1.0f);
                ui_draw_text_fit_centered(ui, quads, line_tag(line), tag.x + 19.0f, tag.y + 7.0f, 36.0f, kSemiBold,
                                          8.0f, style.tag_text, true);
            }
            // 3. Chips over the bracketed spans.
            bool drew_chip = false;
            if (!line.items.empty()) {
                size_t chips = 0;
                size_t at = 0;
                while ((at = text.find('[', at)) != std::string_view::npos) {
                    const size_t close = text.find(']', at);
                    const size_t span_end = close == std::string_view::npos ? text.size() : close + 1;
                    const std::string_view span = text.substr(at, span_end - at);
                    const ItemRecord* item = nullptr;
                    for (const ItemRecord& candidate : line.items) {
                        if (contains_ascii_ci(span, candidate.display_name)) {
                            item = &candidate;
                            break;
                        }
                    }
                    if (!item && chips < line.items.size()) item = &line.items[chips];
                    if (item) {
                        const float before = ui_measure_text(atlas, kRegular, kChatTextSize, text.substr(0, at));
                        const float span_w = ui_measure_text(atlas, kRegular, kChatTextSize, span);
                        const UiRect chip{nearest(before + tx - 2.0f), y + 1.0f,
                                          std::min(nearest(std::max(span_w, 24.0f) + 4.0f), text_w), 17.0f};
                        const bool over = cursor.x >= chip.x && cursor.x <= chip.x + chip.w && cursor.y >= y + 1.0f &&
                                          cursor.y <= y + 18.0f;
                        const TierLook look = chip_look(chat_item_rarity_tier(*item), *item);
                        p.fill(chip, vec4(glm::vec3(look.fill), over ? 0.72f : 0.46f));
                        p.fill({chip.x, chip.y + chip.h - 1.0f, chip.w, 1.0f}, look.underline);
                        if (over) hovered_item = item;
                        drew_chip = true;
                        ++chips;
                    }
                    at = span_end;
                }
            }
            // 4.
            if (!drew_chip && cursor.y >= y && cursor.y <= y + kChatRowHeight && cursor.x >= x0 + 1.0f &&
                cursor.x <= x0 + 1.0f + strip_w) {
                hovered_item = line.items.empty() ? nullptr : &line.items.front();
            }
            // 5.
            ui_draw_text(ui, quads, text, tx, y + kChatRowHeight * 0.5f + 0.36f * kChatTextSize, kRegular,
                         kChatTextSize, style.text, kHaloChat);
            // 6.
            if (f && first_row && !line.sender.empty()) {
                ChatEvent whisper;
                whisper.kind = ChatEventKind::WhisperTo;
                chat_event_set_name(whisper, line.sender);
                p.region({nearest(6.0f + x0), y, std::min(d - 18.0f, 140.0f), kChatRowHeight},
                         make_ui_action(UiActionKind::ChatEvent, std::move(whisper)));
            }
        }

        if (f && total_rows > n_lines) {
            const float bar_x = nearest(46.0f + d - 11.0f), bar_y = nearest(top + 7.0f);
            const float bar_len = std::max(g.height - 14.0f, 24.0f);
            ui_vscrollbar(ui, quads, regions, bar_x, bar_y, bar_len, chat.max_scroll - chat.scroll, n_lines, total_rows,
                          kChatLogRegion, cursor);
            // The bar's grab strip reaches past the log box's right edge: a click there is the chat's too.
            p.blockers.push_back({bar_x - 4.0f, std::round(bar_y), 18.0f, std::round(std::max(bar_len, 24.0f))});
        }

        if (hovered_item) {
            const UiRect tip = ui_draw_item_tooltip(ui, quads, *hovered_item, kChatTooltipTitle, std::nullopt, sw, sh,
                                                    world, cursor.x, cursor.y);
            float px = tip.x + tip.w + 6.0f;
            if (px + 76.0f > sw - 8.0f) px = std::max(tip.x - 82.0f, 8.0f);
            const float py = std::clamp(tip.y, 8.0f, std::max(sh - 100.0f, 8.0f));
            const uint8_t tier = chat_item_rarity_tier(*hovered_item);
            p.fill({px, py, 76.0f, 76.0f}, vec4(0.09f, 0.086f, 0.082f, 0.97f), preview_border(tier), 1.0f);
            ItemIcon3d& icon = ui_push_item_icon(ui, item_icon_model_path(*hovered_item));
            icon.x = px + 4.0f;
            icon.y = py + 4.0f;
            icon.w = icon.h = 68.0f;
            icon.spin_phase = static_cast<float>(hovered_item->type_id) * 0.19f;
            icon.spin = 1;
            icon.glow_level = std::min<uint8_t>(hovered_item->level, 15);
            icon.tier = tier;
            icon.wings = (hovered_item->kind == 12 || hovered_item->kind == 17 || hovered_item->slot == 7) ? 1 : 0;
        }
    }

    if (f) {
        draw_tabs(p, chat, g);
        if (chat.input_open) {
            draw_input_row(p, chat, g, world);
        } else {
            draw_footer(p, chat, g);
        }
        draw_rail(p, chat, g);
    }

    if (banner.royale_prep || banner.match_queue) {
        const UiRect card{16.0f, nearest(g.base - 80.0f), g.panel_w, 80.0f};
        if (banner.royale_prep) {
            draw_royale_prep(p, card, world);
        } else {
            draw_match_queue(p, card, world);
        }
    }
}

}  // namespace zo
