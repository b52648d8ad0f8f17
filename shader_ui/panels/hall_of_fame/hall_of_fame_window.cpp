#include "shader_ui/panels/hall_of_fame/hall_of_fame_window.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/atlas/ui_atlas.h"
#include "shader_ui/panels/input_and_scroll/ui_actions.h"
#include "shader_ui/panels/text_formatters.h"
#include "shader_ui/panels/widgets/content_cards.h"
#include "shader_ui/panels/widgets/controls.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/panels/widgets/widget_common.h"
#include "shader_ui/panels/widgets/window_chrome.h"
#include "shader_ui/text_drawing.h"
#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr glm::vec4 kHofAmber{0.945f, 0.825f, 0.565f, 1.0f};
constexpr glm::vec4 kHofWhite{0.955f, 0.93f, 0.89f, 1.0f};
constexpr glm::vec4 kHofMuted{0.715f, 0.685f, 0.645f, 1.0f};
constexpr glm::vec4 kHofHeaderGold{0.855f, 0.73f, 0.525f, 1.0f};
constexpr glm::vec4 kHofDim{0.575f, 0.55f, 0.52f, 1.0f};
constexpr glm::vec4 kHofPanel{0.0f, 17.0f, 0.0f, 0.0f};
constexpr uint8_t kHofScrollRegion = static_cast<uint8_t>(ScrollRegion::HallOfFame);
constexpr float kHofRowPitch = 42.0f;
constexpr float kHofRowHeight = 38.0f;

struct HofBoard {
    std::string_view label, icon, crest_word, banner;
};

constexpr std::array<HofBoard, kHallOfFameBoardCount> kHofBoards{{
    {"DODIDUZERS", "ui:badge_dodiduzer", "dodiduzer", {}},
    {"ROYALE", "ui:badge_royale", "royale",
     "VODIROV IZEVUD  \xE2\x80\xA2  Ranked by Royale MMR, Caldera Crowns & Eliminations"},
    {"ARENA", "ui:badge_arena", "arena", {}},
    {"COVENANT", "ui:badge_hunter", "vigil", {}},
    {"OUTLAWS", "ui:badge_assassin", "outlaw",
     "OUTLAWS & HEROES  \xE2\x80\xA2  Ranked by Open-World PvP Kills, Bounties & Infamy"},
    {"GUILDS", "ui:badge_guilds", {},
     "GREAT GUILDS  \xE2\x80\xA2  Ranked by Guild War Victories & Combined Roster Power"},
    {"CONQUEST", "ui:badge_conquest", "conquest", {}},
}};

// Third and fourth column headers of the player boards, by board (the guild board has its own).
struct HofMetricHeaders {
    std::string_view third, fourth;
};
constexpr std::array<HofMetricHeaders, kHallOfFameBoardCount> kHofMetricHeaders{{
    {"LEVEL / RESETS", "POWER SCORE"},
    {"WINS / KILLS", "ROYALE MMR"},
    {"RECORD", "ARENA MMR"},
    {"FACTION", "COVENANT PTS"},
    {"STATUS", "PVP SCORE"},
    {{}, {}},
    {"ACHIEVEMENT", "CONQUEST"},
}};

constexpr std::array<std::string_view, 8> kHofClassFilters{"ALL", "DW", "DK", "ELF", "MG", "DL", "SUM", "RF"};
constexpr std::array<std::string_view, 3> kHofBrackets{"1V1 BLOOD DUEL", "3V3 CRIMSON TRIO", "5V5 WARBAND"};
constexpr std::array<std::string_view, 4> kHofConquest{"TRIALS", "BASTION", "ABYSSAL RIFT", "MAGNATES"};
constexpr std::array<std::string_view, 7> kHofClassNames{"DW", "DK", "ELF", "MG", "DL", "SUM", "RF"};

// Crest words and fallback badges for crest_board 1..9.
constexpr std::array<std::string_view, 9> kHofCrestWords{"dodiduzer", "royale",    "arena",     "vigil",    "outlaw",
                                                         "conquest",  "dodiduzer", "dodiduzer", "conquest"};
constexpr std::array<std::string_view, 9> kHofCrestBadges{
    "ui:badge_dodiduzer", "ui:badge_royale",  "ui:badge_arena",     "ui:badge_hunter",   "ui:badge_assassin",
    "ui:badge_conquest",  "ui:badge_guilds",  "ui:badge_dodiduzer", "ui:badge_conquest"};

glm::vec4 hof_rank_colour(uint16_t rank) {
    if (rank == 1) return kHofAmber;
    if (rank == 2 || rank == 3) return kHofWhite;
    return kHofMuted;
}

// A formatted text cut by its buffer ends on a whole UTF-8 sequence.
std::string_view hof_whole_utf8(std::string_view s, size_t capacity) {
    if (s.size() < capacity) return s;
    size_t n = s.size();
    size_t back = 0;
    while (n > 0 && back < 4 && (static_cast<unsigned char>(s[n - 1]) & 0xC0) == 0x80) --n, ++back;
    if (n == 0) return {};
    const auto lead = static_cast<unsigned char>(s[n - 1]);
    const size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return need == back + 1 ? s : s.substr(0, n - 1);
}

template <size_t N, typename... Args>
std::string_view hof_format(std::array<char, N>& buf, fmt::format_string<Args...> format, Args&&... args) {
    return hof_whole_utf8(format_on_stack(buf, format, std::forward<Args>(args)...), N);
}

void hof_text(UiState& ui, std::vector<UiQuad>& quads, std::string_view t, float x, float cy, uint8_t style, float size,
              glm::vec4 colour, glm::vec4 params = kGlyphPlain) {
    ui_draw_text(ui, quads, t, x, ui_text_baseline_for_centre(ui, style, size, cy), style, size, colour, params);
}

void hof_text_right(UiState& ui, std::vector<UiQuad>& quads, std::string_view t, float right, float cy, uint8_t style,
                    float size, glm::vec4 colour, glm::vec4 params = kGlyphPlain) {
    hof_text(ui, quads, t, right - ui_measure_text(ui.text_atlas, style, size, t), cy, style, size, colour, params);
}

void hof_text_centred(UiState& ui, std::vector<UiQuad>& quads, std::string_view t, float cx, float cy, uint8_t style,
                      float size, glm::vec4 colour) {
    hof_text(ui, quads, t, cx - ui_measure_text(ui.text_atlas, style, size, t) / 2.0f, cy, style, size, colour);
}

void hof_fill(const UiState& ui, std::vector<UiQuad>& quads, UiRect r, glm::vec4 colour) {
    ui_push_solid_quad_params(ui, quads, r, colour, kNoBorder, 0.0f);
}

void hof_tabs(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, const HallOfFameGeometry& g,
              uint8_t board, glm::vec2 cursor) {
    hof_fill(ui, quads, {g.x + 16.0f, g.y + 46.0f, g.w - 32.0f, 50.0f}, {0.095f, 0.091f, 0.087f, 1.0f});
    hof_fill(ui, quads, {g.x + 16.0f, g.y + 95.0f, g.w - 32.0f, 1.0f}, {0.235f, 0.22f, 0.204f, 1.0f});
    const float T = std::floor((g.w - 32.0f) / 7.0f);
    for (uint8_t i = 0; i < kHallOfFameBoardCount; ++i) {
        const float tx = g.x + 16.0f + static_cast<float>(i) * T;
        const float tw = i + 1 == kHallOfFameBoardCount ? g.x + g.w - 16.0f - tx : T;
        const bool selected = i == board;
        const bool hovered =
            cursor.x >= tx && cursor.x <= tx + tw && cursor.y >= g.y + 46.0f && cursor.y <= g.y + 96.0f;
        if (selected) {
            hof_fill(ui, quads, {tx, g.y + 46.0f, tw, 48.0f}, {0.175f, 0.152f, 0.12f, 1.0f});
            hof_fill(ui, quads, {tx, g.y + 93.5f, tw, 2.5f}, kHofAmber);
        } else if (hovered) {
            hof_fill(ui, quads, {tx, g.y + 46.0f, tw, 49.0f}, {0.135f, 0.128f, 0.12f, 0.85f});
        }
        const glm::vec4 tint = selected  ? glm::vec4(1.14f, 1.08f, 0.96f, 1.0f)
                               : hovered ? glm::vec4(1.04f, 1.0f, 0.94f, 0.96f)
                                         : glm::vec4(0.8f, 0.77f, 0.72f, 0.86f);
        ui_draw_sprite_fit(ui, quads, kHofBoards[i].icon, {tx + (tw - 20.0f) / 2.0f, g.y + 51.0f, 20.0f, 20.0f}, 1.0f,
                           tint);
        ui_draw_text_fit_centered(ui, quads, kHofBoards[i].label, tx + tw / 2.0f, g.y + 83.0f, T - 10.0f, 1, 10.6f,
                                  selected ? kHofAmber : hovered ? kHofWhite : kHofMuted, true);
        add_region(regions, make_ui_action(UiActionKind::HallOfFameFilter, UiArgBytePair{i, 0}),
                   {tx, g.y + 46.0f, tw, 50.0f});
    }
}

// A row of filter buttons from x + 16, `gap` apart, the last reaching to x + width - 16.
void hof_filter_row(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                    const HallOfFameGeometry& g, uint8_t board, uint8_t filter, std::span<const std::string_view> labels,
                    float spare, float gap, glm::vec2 cursor) {
    const float n = static_cast<float>(labels.size());
    const float B = std::floor((g.w - spare) / n);
    for (size_t i = 0; i < labels.size(); ++i) {
        const float bx = g.x + 16.0f + static_cast<float>(i) * (B + gap);
        const float bw = i + 1 == labels.size() ? g.x + g.w - 16.0f - bx : B;
        const auto pos = static_cast<uint8_t>(i);
        ui_button_accent(ui, quads, regions, {bx, g.y + 106.0f, bw, 36.0f}, labels[i], filter == pos, 10.6f,
                         make_ui_action(UiActionKind::HallOfFameFilter, UiArgBytePair{board, pos}), cursor);
    }
}

void hof_dominance_card(UiState& ui, std::vector<UiQuad>& quads, const HallOfFameGeometry& g, const S6State& s6,
                        glm::vec2 cursor) {
    const UiRect card{g.x + 16.0f, g.y + 106.0f, g.w - 32.0f, 58.0f};
    const uint8_t share = std::clamp<uint8_t>(s6.dominance_percent, 5, 95);
    ui_draw_card_glow(ui, quads, card, static_cast<float>(share) / 100.0f, 0, 0, ui_point_in(card, cursor));
    std::array<char, 32> pts{};
    std::array<char, 80> line{};
    ui_draw_sprite_fit(ui, quads, "ui:badge_hunter", {g.x + 30.0f, g.y + 118.0f, 34.0f, 34.0f}, 1.0f, glm::vec4(1.0f));
    hof_text(ui, quads, "RAVERU DIRAR", g.x + 72.0f, g.y + 125.72f, 1, 12.0f, {0.72f, 0.88f, 1.0f, 1.0f},
             kHaloStandard);
    const uint64_t vigil = static_cast<uint64_t>(std::max<int64_t>(s6.vigil_points, 0));
    hof_text(ui, quads, format_on_stack(line, "{}%   \xE2\x80\xA2   {} PTS", share, ui_format_thousands_into(pts, vigil)),
             g.x + 72.0f, g.y + 146.6f, 1, 11.0f, kHofWhite, kHaloStandard);

    ui_draw_sprite_fit(ui, quads, "ui:badge_assassin", {g.x + g.w - 64.0f, g.y + 118.0f, 34.0f, 34.0f}, 1.0f,
                       glm::vec4(1.0f));
    hof_text_right(ui, quads, "CRIMSON SYNDICATE", g.x + g.w - 72.0f, g.y + 125.72f, 1, 12.0f,
                   {0.98f, 0.46f, 0.48f, 1.0f}, kHaloStandard);
    const uint64_t syndicate = static_cast<uint64_t>(std::max<int64_t>(s6.syndicate_points, 0));
    hof_text_right(ui, quads,
                   format_on_stack(line, "{} PTS   \xE2\x80\xA2   {}%", ui_format_thousands_into(pts, syndicate),
                                   100 - share),
                   g.x + g.w - 72.0f, g.y + 146.6f, 1, 11.0f, kHofWhite);
    hof_text_centred(ui, quads, "REALM COVENANT DOMINANCE", g.x + g.w / 2.0f, g.y + 121.0f, 1, 10.6f, kHofAmber);
}

void hof_player_row(UiState& ui, std::vector<UiQuad>& quads, const HallOfFameGeometry& g, uint8_t board,
                    const HallOfFameEntry& e, UiRect row, glm::vec2 cursor) {
    const float x = g.x;
    const float cy = row.y + 19.0f;
    ui_draw_panel_frame(ui, quads, row, e.rank == 1, ui_point_in(row, cursor));
    const glm::vec4 rank_colour = hof_rank_colour(e.rank);
    std::array<char, 16> rank{};
    hof_text(ui, quads, format_on_stack(rank, "#{}", e.rank), x + 36.0f, cy, 1, 11.2f, rank_colour);

    std::array<char, 48> crest{};
    const std::string_view key = hall_of_fame_crest_key(crest, board, e.crest_board, e.rank);
    if (!key.empty()) {
        if (ui_atlas_region(ui.text_atlas, key)) {
            ui_push_atlas_quad(ui, quads, key, {std::round(x + 74.0f), std::round(row.y + 6.5f), 25.0f, 25.0f},
                               glm::vec4(1.0f));
        } else if (const std::string_view badge = hall_of_fame_crest_badge(e.crest_board); !badge.empty()) {
            const glm::vec4 tint = e.rank == 1   ? glm::vec4(1.14f, 0.98f, 0.62f, 1.0f)
                                   : e.rank == 2 ? glm::vec4(0.9f, 0.94f, 1.02f, 1.0f)
                                                 : glm::vec4(0.96f, 0.72f, 0.48f, 1.0f);
            ui_draw_sprite_fit(ui, quads, badge, {std::round(x + 77.0f), std::round(row.y + 10.0f), 18.0f, 18.0f},
                               1.0f, tint);
        }
    }

    std::array<char, 256> name{};
    const std::string_view shown =
        e.guild_name.empty() ? e.name : hof_format(name, "{}  [{}]", e.name, e.guild_name);
    ui_draw_text_fit(ui, quads, shown, x + 112.0f, cy, 320.0f, 1, 11.2f, e.name_lit == 0 ? kHofDim : rank_colour,
                     true);
    hof_text(ui, quads, hall_of_fame_class_name(e.class_index), x + 446.0f, cy, 1, 10.6f, kHofHeaderGold);
    std::array<char, 64> third{};
    const std::string_view metric =
        !e.score_text.empty() ? e.score_text
                              : format_on_stack(third, "Lv.{}+{}  ({}R)", e.level, e.master_level, e.resets);
    ui_draw_text_fit(ui, quads, metric, x + 536.0f, cy, 240.0f, 0, 10.8f, kHofMuted, true);
    std::array<char, 32> score{};
    hof_text_right(ui, quads, ui_format_thousands_into(score, e.score), row.x + row.w - 16.0f, cy, 1, 11.4f, kHofAmber);
}

void hof_guild_row(UiState& ui, std::vector<UiQuad>& quads, const HallOfFameGeometry& g, const HallOfFameGuild& e,
                   UiRect row, glm::vec2 cursor) {
    const float x = g.x;
    const float cy = row.y + 19.0f;
    ui_draw_panel_frame(ui, quads, row, e.rank == 1, ui_point_in(row, cursor));
    const glm::vec4 rank_colour = hof_rank_colour(e.rank);
    std::array<char, 16> rank{};
    hof_text(ui, quads, format_on_stack(rank, "#{}", e.rank), x + 36.0f, cy, 1, 11.2f, rank_colour);
    std::array<char, 256> name{};
    ui_draw_text_fit(ui, quads, hof_format(name, "{}  ({} Members)", e.name, e.members), x + 118.0f, cy, 270.0f, 1,
                     11.2f, rank_colour, true);
    ui_draw_text_fit(ui, quads, e.master_name, x + 406.0f, cy, 200.0f, 0, 10.8f, kHofMuted, true);
    std::array<char, 32> wins{};
    hof_text(ui, quads, format_on_stack(wins, "{} Wins", e.war_wins), x + 626.0f, cy, 1, 10.8f, kHofAmber);
    std::array<char, 32> power{};
    const uint64_t total = static_cast<uint64_t>(std::max<int64_t>(e.total_power, 0));
    hof_text_right(ui, quads, ui_format_thousands_into(power, total), row.x + row.w - 16.0f, cy, 1, 11.4f, kHofAmber);
}

}  // namespace

uint8_t hall_of_fame_board_shown(uint8_t stored) {
    return std::min<uint8_t>(stored, kHallOfFameBoardCount - 1);
}

HallOfFameGeometry hall_of_fame_geometry(float sw, float sh, uint8_t board) {
    HallOfFameGeometry g;
    g.w = std::clamp(sw - 24.0f, 740.0f, 980.0f);
    g.h = std::clamp(sh - 24.0f, 560.0f, 650.0f);
    g.x = std::max(std::round((sw - g.w) / 2.0f), 12.0f);
    g.y = std::max(std::round((sh - g.h) / 2.0f), 12.0f);
    g.list_top = g.y + 106.0f + (board == kHallOfFameCovenantBoard ? 58.0f : 36.0f) + 10.0f;
    g.list_h = std::max(g.y + g.h - 16.0f - g.list_top, 320.0f);
    g.visible_rows = std::max<uint64_t>(
        static_cast<uint64_t>(std::floor((std::max(g.list_h - 50.0f, 240.0f) + 4.0f) / kHofRowPitch)), 6);
    return g;
}

HallOfFameEntry hall_of_fame_entry(const S6LegendRow& r) {
    HallOfFameEntry e;
    e.name = r.name;
    e.guild_name = r.bracket_text;
    e.score_text = r.subtitle;
    e.score = r.board_value;
    e.level = static_cast<uint32_t>(std::max<int32_t>(r.level, 0));
    e.resets = static_cast<uint32_t>(std::max<int32_t>(r.resets, 0));
    e.rank = r.rank;
    e.master_level = static_cast<uint16_t>(std::max<int16_t>(r.master_level, 0));
    e.name_lit = r.highlight ? 1 : 0;
    e.class_index = r.class_id;
    e.crest_board = r.crest;
    return e;
}

HallOfFameGuild hall_of_fame_guild(const S6GuildLegendRow& r) {
    return {r.guild_name, r.guild_text, r.power, r.wins, r.rank, r.members};
}

std::string_view hall_of_fame_class_name(uint8_t c) { return c < kHofClassNames.size() ? kHofClassNames[c] : "HERO"; }

std::string_view hall_of_fame_crest_key(std::array<char, 48>& buf, uint8_t board, uint8_t crest_board,
                                        uint16_t rank) {
    if (rank < 1 || rank > 3) return {};
    std::string_view word;
    if (crest_board == 0) word = kHofBoards[hall_of_fame_board_shown(board)].crest_word;
    else if (crest_board <= kHofCrestWords.size()) word = kHofCrestWords[crest_board - 1];
    if (word.empty()) return {};
    // The board's crest word is "dodiduzer"; the atlas registers that crest as "sovereign".
    if (word == "dodiduzer") word = "sovereign";
    return format_on_stack(buf, "ui:rank_crest_{}_{}", word, rank);
}

std::string_view hall_of_fame_crest_badge(uint8_t crest_board) {
    if (crest_board == 0 || crest_board > kHofCrestBadges.size()) return {};
    return kHofCrestBadges[crest_board - 1];
}

void ui_panel_hall_of_fame_window(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                                  std::vector<UiRect>& blockers, float sw, float sh, WorldState& world,
                                  glm::vec2 cursor) {
    if (!ui.hall_of_fame_open || ui.auth.on_account_screens) return;
    const S6State& s6 = world.s6;
    const uint8_t board = hall_of_fame_board_shown(s6.ranking_board);
    const uint8_t filter = s6.ranking_class_filter;
    const HallOfFameGeometry g = hall_of_fame_geometry(sw, sh, board);

    ui_draw_window_chrome(ui, quads, regions, blockers, {g.x, g.y, g.w, g.h}, "HALL OF FAME",
                          make_ui_action(UiActionKind::HallOfFameClose), cursor);
    hof_tabs(ui, quads, regions, g, board, cursor);

    switch (board) {
    case 0: hof_filter_row(ui, quads, regions, g, board, filter, kHofClassFilters, 74.0f, 6.0f, cursor); break;
    case 2: hof_filter_row(ui, quads, regions, g, board, filter, kHofBrackets, 48.0f, 8.0f, cursor); break;
    case 6: hof_filter_row(ui, quads, regions, g, board, filter, kHofConquest, 56.0f, 8.0f, cursor); break;
    case kHallOfFameCovenantBoard: hof_dominance_card(ui, quads, g, s6, cursor); break;
    default:
        quads.push_back(widget_quad(ui, {g.x + 16.0f, g.y + 106.0f, g.w - 32.0f, 36.0f}, kHofPanel));
        ui_draw_text_fit(ui, quads, kHofBoards[board].banner, g.x + 30.0f, g.y + 124.0f, g.w - 60.0f, 1, 10.8f,
                         kHofHeaderGold, true);
        break;
    }

    const float L = g.list_top, H = g.list_h;
    quads.push_back(widget_quad(ui, {g.x + 16.0f, L, g.w - 32.0f, H}, kHofPanel));
    quads.push_back(widget_quad(ui, {g.x + 17.0f, L + 1.0f, g.w - 34.0f, 34.0f}, kHofPanel));

    const bool guilds = board == kHallOfFameGuildBoard;
    const uint64_t count = guilds ? s6.guild_rankings.size() : s6.rankings.size();
    const uint64_t V = g.visible_rows;
    const uint64_t max_first = count > V ? count - V : 0;
    ui.scroll.maximum[kHofScrollRegion] = max_first;
    const uint64_t first = std::min(ui.scroll.offset[kHofScrollRegion], max_first);
    const bool scrollbar = count > V;
    const float rx = g.x + 24.0f;
    const float rw = g.w - (scrollbar ? 62.0f : 48.0f);
    const float right = rx + rw - 16.0f;
    const float hy = L + 18.0f;

    if (guilds) {
        hof_text(ui, quads, "RANK", g.x + 36.0f, hy, 1, 10.6f, kHofHeaderGold);
        hof_text(ui, quads, "GUILD", g.x + 118.0f, hy, 1, 10.6f, kHofHeaderGold);
        hof_text(ui, quads, "GUILD MASTER", g.x + 406.0f, hy, 1, 10.6f, kHofHeaderGold);
        hof_text(ui, quads, "WAR WINS", g.x + 626.0f, hy, 1, 10.6f, kHofHeaderGold);
        hof_text_right(ui, quads, "TOTAL POWER", right, hy, 1, 10.6f, kHofHeaderGold);
    } else {
        hof_text(ui, quads, "RANK", g.x + 36.0f, hy, 1, 10.6f, kHofHeaderGold);
        hof_text(ui, quads, "CHAMPION", g.x + 112.0f, hy, 1, 10.6f, kHofHeaderGold);
        hof_text(ui, quads, "CLASS", g.x + 446.0f, hy, 1, 10.6f, kHofHeaderGold);
        hof_text(ui, quads, kHofMetricHeaders[board].third, g.x + 536.0f, hy, 1, 10.6f, kHofHeaderGold);
        hof_text_right(ui, quads, kHofMetricHeaders[board].fourth, right, hy, 1, 10.6f, kHofHeaderGold);
    }

    if (count == 0) {
        hof_text_centred(ui, quads,
                         guilds ? "No Guilds registered in the Hall of Fame yet."
                                : "No legends recorded in this Hall of Fame bracket yet.",
                         g.x + g.w / 2.0f, L + 0.54f * H, 0, 11.4f, kHofDim);
        return;
    }

    const uint64_t last = std::min(count, first + V);
    for (uint64_t i = first; i < last; ++i) {
        const UiRect row{rx, L + kHofRowPitch + static_cast<float>(i - first) * kHofRowPitch, rw, kHofRowHeight};
        if (guilds) hof_guild_row(ui, quads, g, hall_of_fame_guild(s6.guild_rankings[i]), row, cursor);
        else hof_player_row(ui, quads, g, board, hall_of_fame_entry(s6.rankings[i]), row, cursor);
    }
    if (scrollbar)
        ui_vscrollbar(ui, quads, regions, g.x + g.w - 31.0f, L + kHofRowPitch, static_cast<float>(V) * kHofRowPitch - 4.0f,
                      first, V, count, kHofScrollRegion, cursor);
}

}  // namespace zo
