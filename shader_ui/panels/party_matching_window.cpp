// Party matching window: frame, tab strip, the settings tab and the find-party tab. The panel keeps
// nothing of its own: the edit copy, texts, tab, sort, selection and list offset live in UiState.
#include "shader_ui/panels/party_matching_window.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>

#include "net_protocol/wire/party_records.h"
#include "platform/ascii.h"
#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/panels/game_panels.h"
#include "shader_ui/panels/widgets/controls.h"
#include "shader_ui/panels/widgets/panel_kit.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/panels/widgets/widget_common.h"
#include "shader_ui/panels/widgets/window_chrome.h"
#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

using glm::vec4;

constexpr uint8_t kPmReg = kTextStyleRegular;
constexpr uint8_t kPmBold = kTextStyleSemiBold;
constexpr float kPmSize = 10.6f;

constexpr vec4 kPmFieldText = warm::kBright;
constexpr vec4 kPmPlaceholder = warm::kGrey;
constexpr vec4 kPmLabel = warm::kMuted;
constexpr vec4 kPmBoxFill{0.075f, 0.072f, 0.069f, 1.0f};
constexpr vec4 kPmBoxTicked = warm::kDeepGold;
constexpr vec4 kPmBoxHover{0.655f, 0.533f, 0.345f, 1.0f};
constexpr vec4 kPmBoxIdle{0.235f, 0.22f, 0.204f, 1.0f};
constexpr vec4 kPmClassRule{0.42f, 0.36f, 0.28f, 0.36f};
constexpr vec4 kPmFooterRule{0.245f, 0.225f, 0.20f, 0.88f};
constexpr vec4 kPmHeaderBand{0.132f, 0.126f, 0.12f, 1.0f};

constexpr std::string_view kPmTitle = "Party Matching";
constexpr std::string_view kPmTabSettings = "PARTY SETTINGS";
constexpr std::string_view kPmTabFind = "FIND PARTY";
constexpr std::string_view kPmNoParties = "No public parties match your filters";
constexpr std::array<std::string_view, 3> kPmSortLabels{"SORT: PARTY NAME", "SORT: LEADER", "SORT: MEMBERS"};
constexpr std::array<std::string_view, 7> kPmClassNames{"Zozi Rozuzo", "Dark Knight", "Fairy Elf", "Magic Gladiator",
                                                        "Dark Lord",   "Summoner",    "Rage Fighter"};

struct PmRangeRow {
    std::string_view label;
    uint64_t min_kind;
    uint64_t max_kind;
    std::string_view cap;
    std::string_view button;
};
constexpr std::array<PmRangeRow, 3> kPmRangeRows{{
    {"Character Level", 9, 10, "400", "SET MAX (400)"},
    {"Reset Count", 11, 12, "9999", "SET MAX (9999)"},
    {"Grand Resets", 13, 14, "999", "SET MAX (999)"},
}};

// Option indices of the check rows (5 is the list filter of the find tab).
constexpr std::array<std::pair<std::string_view, uint8_t>, 4> kPmAccessRows{{
    {"Guild Only", 2}, {"Alliance Only", 3}, {"Gold Party (+EXP)", 4}, {"Auto-Approve", 6}}};

UiAction pm_action(UiActionKind kind) { return make_ui_action(kind); }
UiAction pm_action_u8(UiActionKind kind, uint8_t v) { return make_ui_action(kind, UiArgU8{v}); }

void pm_solid(UiState& ui, std::vector<UiQuad>& quads, UiRect r, vec4 color) {
    ui_push_solid_quad_params(ui, quads, r, color, kNoBorder, 0.0f);
}

void pm_card(UiState& ui, std::vector<UiQuad>& quads, UiRect r) {
    quads.push_back(widget_quad(ui, r, vec4(0.0f, 17.0f, 1.0f, 0.0f)));
}

void pm_label(UiState& ui, std::vector<UiQuad>& quads, std::string_view text, float x, float cy, vec4 color) {
    ui_draw_text_fit(ui, quads, text, x, cy, 150.0f, kPmBold, kPmSize, color, false);
}

// One '*' per code point, cut at the buffer: the field shows a password, never its characters.
std::string_view pm_mask(std::array<char, 32>& buf, std::string_view text) {
    size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80 && n < buf.size()) buf[n++] = '*';
    return {buf.data(), n};
}

// The longest prefix of at most n bytes that does not cut a UTF-8 sequence.
std::string_view pm_prefix(std::string_view s, size_t n) {
    if (s.size() <= n) return s;
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
    return s.substr(0, n);
}

void pm_to_text(std::string& out, int32_t v) {
    std::array<char, 16> buf{};
    out.assign(format_on_stack(buf, "{}", v));
}

// ---- PARTY SETTINGS ------------------------------------------------------------------------

void pm_settings_tab(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, UiRect p,
                     glm::vec2 cursor) {
    const float x = p.x, w = p.w;
    const float Y = p.y + 98.0f;
    GameActionUiState& a = ui.actions;
    PanelTextInputs& t = ui.text_inputs;

    ui_party_section_header(ui, quads, x + 16.0f, Y, w - 32.0f, "PARTY IDENTITY");
    pm_card(ui, quads, {x + 16.0f, Y + 28.0f, w - 32.0f, 74.0f});
    pm_label(ui, quads, "Party Name", x + 28.0f, Y + 48.0f, kPmLabel);
    ui_party_text_field(ui, quads, regions, {x + 130.0f, Y + 35.0f, 356.0f, 26.0f}, t.party_title,
                        "Enter Party Name...", 7, 0, cursor);
    ui_party_checkbox(ui, quads, regions, x + 508.0f, Y + 35.0f, 210.0f, "Advertise Publicly", a.party_options[0],
                      pm_action_u8(UiActionKind::PartyToggleOption, 0), cursor);
    pm_label(ui, quads, "Password", x + 28.0f, Y + 82.0f, kPmLabel);
    ui_party_text_field(ui, quads, regions, {x + 130.0f, Y + 69.0f, 356.0f, 26.0f}, t.party_password,
                        "Optional Password...", 8, 0, cursor, true);
    ui_party_checkbox(ui, quads, regions, x + 508.0f, Y + 69.0f, 210.0f, "Hidden (Direct Join Only)",
                      a.party_options[1], pm_action_u8(UiActionKind::PartyToggleOption, 1), cursor);

    ui_party_section_header(ui, quads, x + 16.0f, Y + 112.0f, w - 32.0f, "ACCESS & ALLOWED CLASSES");
    pm_card(ui, quads, {x + 16.0f, Y + 140.0f, w - 32.0f, 130.0f});
    const float cw = std::floor((w - 56.0f) / 4.0f);
    for (size_t i = 0; i < kPmAccessRows.size(); ++i) {
        const auto [label, option] = kPmAccessRows[i];
        const bool on = option == 6 ? a.party_options[5] : a.party_options[option];
        ui_party_checkbox(ui, quads, regions, x + 28.0f + static_cast<float>(i) * cw, Y + 150.0f, cw, label, on,
                          pm_action_u8(UiActionKind::PartyToggleOption, option), cursor);
    }
    pm_solid(ui, quads, {x + 28.0f, Y + 186.0f, w - 56.0f, 1.0f}, kPmClassRule);
    for (size_t c = 0; c < kPmClassNames.size(); ++c) {
        const float cx = x + 28.0f + static_cast<float>(c % 4) * cw;
        const float cy = c < 4 ? Y + 196.0f : Y + 230.0f;
        ui_party_checkbox(ui, quads, regions, cx, cy, cw, kPmClassNames[c], a.party_classes[c],
                          pm_action_u8(UiActionKind::PartyToggleClass, static_cast<uint8_t>(c)), cursor);
    }

    ui_party_section_header(ui, quads, x + 16.0f, Y + 280.0f, w - 32.0f, "LEVEL & RESET REQUIREMENTS");
    ui_draw_text_fit_centered(ui, quads, "MINIMUM", x + 260.0f, Y + 294.0f, 140.0f, kPmBold, kPmSize, kPmLabel, false);
    ui_draw_text_fit_centered(ui, quads, "MAXIMUM", x + 430.0f, Y + 294.0f, 140.0f, kPmBold, kPmSize, kPmLabel, false);
    pm_card(ui, quads, {x + 16.0f, Y + 308.0f, w - 32.0f, 102.0f});
    for (size_t r = 0; r < kPmRangeRows.size(); ++r) {
        const PmRangeRow& row = kPmRangeRows[r];
        const float yr = Y + 316.0f + 30.0f * static_cast<float>(r);
        pm_label(ui, quads, row.label, x + 28.0f, yr + 13.0f, kPmFieldText);
        ui_party_text_field(ui, quads, regions, {x + 190.0f, yr, 140.0f, 26.0f}, t.party_numbers[2 * r], "0",
                            row.min_kind, 0, cursor);
        ui_party_text_field(ui, quads, regions, {x + 360.0f, yr, 140.0f, 26.0f}, t.party_numbers[2 * r + 1], row.cap,
                            row.max_kind, 0, cursor);
        ui_button_accent(ui, quads, regions, {x + 522.0f, yr, w - 550.0f, 26.0f}, row.button, false, 9.8f,
                         pm_action_u8(UiActionKind::PartySetRangeMax, static_cast<uint8_t>(r)), cursor);
    }

    pm_solid(ui, quads, {x + 16.0f, std::round(p.y + p.h - 68.0f), w - 32.0f, 1.0f}, kPmFooterRule);
    ui_button(ui, quads, regions, {x + 16.0f, p.y + p.h - 58.0f, w - 32.0f, 42.0f}, "SAVE PARTY SETTINGS", 11.0f,
              pm_action(UiActionKind::PartySaveSettings), cursor);
}

// ---- FIND PARTY ----------------------------------------------------------------------------

void pm_find_row(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, const PartyListing& l,
                 UiRect row, float lx, glm::vec2 cursor) {
    const bool selected = ui.actions.party_selected_id != 0 &&
                          static_cast<uint32_t>(ui.actions.party_selected_id) == l.party_id;
    ui_draw_panel_frame(ui, quads, row, selected, ui_point_in(row, cursor));

    std::array<char, 192> title_buf{};
    const std::string_view trimmed = ascii_trim(l.party_name);
    const std::string_view suffix_gold = l.gold_party ? " [GOLD]" : "";
    const std::string_view suffix_auto = l.auto_approve ? " [AUTO]" : "";
    const std::string_view suffix_pw = l.has_password ? " [PW]" : "";
    // Names are cut before formatting so a 10k-character name costs no more than a short one.
    const std::string_view title =
        trimmed.empty()
            ? format_on_stack(title_buf, "{}'s Party{}{}{}", pm_prefix(l.leader_name, 96), suffix_gold, suffix_auto,
                              suffix_pw)
            : format_on_stack(title_buf, "{}{}{}{}", pm_prefix(l.party_name, 96), suffix_gold, suffix_auto, suffix_pw);
    ui_draw_text_fit(ui, quads, title, row.x + 10.0f, row.y + 16.5f, 310.0f, kPmBold, kPmSize,
                     l.gold_party ? warm::kGold : warm::kBright, true);
    ui_draw_text_fit_centered(ui, quads, pm_prefix(l.leader_name, 96), lx, row.y + 16.5f, 200.0f, kPmReg, kPmSize,
                              kPmLabel, false);
    std::array<char, 16> count_buf{};
    const std::string_view count =
        format_on_stack(count_buf, "{} / {}", l.member_count, party_listing_member_limit(l));
    ui_draw_text_fit_right(ui, quads, count, row.x - 10.0f + row.w, row.y + 16.5f, 90.0f, kPmBold, kPmSize,
                           warm::kGold);
    add_region(regions, make_ui_action(UiActionKind::PartySelect, UiArgI32{static_cast<int32_t>(l.party_id)}), row);
}

void pm_find_tab(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, UiRect p,
                 const WorldState& world, glm::vec2 cursor) {
    const float x = p.x, w = p.w;
    const float Y = p.y + 98.0f;
    GameActionUiState& a = ui.actions;
    PanelTextInputs& t = ui.text_inputs;

    ui_party_section_header(ui, quads, x + 16.0f, Y, w - 32.0f, "DIRECT JOIN (ALSO FINDS HIDDEN PARTIES)");
    pm_card(ui, quads, {x + 16.0f, Y + 28.0f, w - 32.0f, 74.0f});
    pm_label(ui, quads, "Party Name", x + 28.0f, Y + 48.0f, kPmLabel);
    ui_party_text_field(ui, quads, regions, {x + 130.0f, Y + 35.0f, 386.0f, 26.0f}, t.join_party_name,
                        "Party Name...", 15, 0, cursor);
    pm_label(ui, quads, "Password", x + 28.0f, Y + 82.0f, kPmLabel);
    ui_party_text_field(ui, quads, regions, {x + 130.0f, Y + 69.0f, 386.0f, 26.0f}, t.join_party_password,
                        "Password (if locked)...", 16, 0, cursor, true);
    ui_button(ui, quads, regions, {x + 532.0f, Y + 43.0f, w - 560.0f, 42.0f}, "JOIN BY NAME", 10.4f,
              pm_action(UiActionKind::PartyJoinByName), cursor);

    ui_party_section_header(ui, quads, x + 16.0f, Y + 112.0f, w - 32.0f, "AVAILABLE PARTIES");
    ui_party_checkbox(ui, quads, regions, x + 28.0f, Y + 147.0f, 210.0f, "Show Full & Ineligible", a.party_show_full,
                      pm_action_u8(UiActionKind::PartyToggleOption, 5), cursor);
    ui_button_accent(ui, quads, regions, {x + w - 348.0f, Y + 146.0f, 112.0f, 28.0f}, "REFRESH", false, 9.8f,
                     pm_action(UiActionKind::PartyRefresh), cursor);
    ui_button_accent(ui, quads, regions, {x + w - 228.0f, Y + 146.0f, 212.0f, 28.0f}, kPmSortLabels[a.party_sort % 3],
                     true, 9.8f, pm_action(UiActionKind::PartyCycleSort), cursor);

    pm_card(ui, quads, {x + 16.0f, Y + 182.0f, w - 32.0f, 226.0f});
    pm_solid(ui, quads, {x + 17.0f, Y + 183.0f, w - 34.0f, 26.0f}, kPmHeaderBand);
    pm_solid(ui, quads, {x + 17.0f, std::round(Y + 209.0f), w - 34.0f, 1.0f}, kPmFooterRule);
    const float lx = x + 16.0f + 0.56f * (w - 32.0f);
    ui_draw_text_fit(ui, quads, "PARTY NAME", x + 30.0f, Y + 196.0f, 200.0f, kPmBold, kPmSize, warm::kAmber, false);
    ui_draw_text_fit_centered(ui, quads, "LEADER", lx, Y + 196.0f, 160.0f, kPmBold, kPmSize, warm::kAmber, false);
    ui_draw_text_fit_right(ui, quads, "MEMBERS", x + w - 42.0f, Y + 196.0f, 120.0f, kPmBold, kPmSize, warm::kAmber);

    const PartyViewer viewer = party_matching_viewer(world);
    const std::array<int64_t, 8> key{static_cast<int64_t>(world.party_listings_version),
                                     static_cast<int64_t>(world.party_listings.size()),
                                     a.party_sort % 3,
                                     a.party_show_full ? 1 : 0,
                                     viewer.level,
                                     viewer.resets,
                                     viewer.grand_resets,
                                     viewer.class_index};
    if (key != a.party_rows_key) {
        party_list_rows(world.party_listings, viewer, a.party_show_full, a.party_sort, a.party_rows);
        a.party_rows_key = key;
    }
    const uint64_t n = a.party_rows.size();
    const uint64_t max_offset = n > kPartyListVisibleRows ? n - kPartyListVisibleRows : 0;
    ui.scroll.maximum[kPartyListRegion] = max_offset;
    uint64_t& offset = ui.scroll.offset[kPartyListRegion];
    offset = std::min(offset, max_offset);
    if (n == 0) {
        ui_draw_text_fit_centered(ui, quads, kPmNoParties, x + 16.0f + (w - 32.0f) / 2.0f, Y + 306.0f, w - 64.0f,
                                  kPmReg, kPmSize, warm::kGrey, false);
    }
    const float rw = n <= kPartyListVisibleRows ? w - 46.0f : w - 60.0f;
    for (uint64_t i = 0; i < kPartyListVisibleRows && offset + i < n; ++i) {
        const uint32_t at = a.party_rows[offset + i];
        if (at >= world.party_listings.size()) continue;
        const PartyListing& l = world.party_listings[at];
        const UiRect row{x + 23.0f, Y + 216.0f + 37.0f * static_cast<float>(i), rw, 33.0f};
        pm_find_row(ui, quads, regions, l, row, lx, cursor);
    }
    if (n > kPartyListVisibleRows) {
        ui_vscrollbar(ui, quads, regions, x + w - 31.0f, Y + 216.0f, 182.0f, offset, kPartyListVisibleRows, n,
                      kPartyListRegion, cursor);
    }

    pm_solid(ui, quads, {x + 16.0f, std::round(p.y + p.h - 68.0f), w - 32.0f, 1.0f}, kPmFooterRule);
    ui_button(ui, quads, regions, {x + 16.0f, p.y + p.h - 58.0f, w - 32.0f, 42.0f}, "JOIN SELECTED PARTY", 11.0f,
              pm_action(UiActionKind::PartyJoinSelected), cursor);
}

}  // namespace

void ui_party_section_header(UiState& ui, std::vector<UiQuad>& quads, float x, float y, float w,
                             std::string_view title) {
    quads.push_back(widget_quad(ui, {x, y, w, 28.0f}, vec4(0.0f, 17.0f, 2.0f, 0.0f)));
    ui_draw_text_fit(ui, quads, title, x + 12.0f, y + 14.0f, std::max(w - 24.0f, 16.0f), kPmBold, kPmSize,
                     warm::kAmber, false);
}

void ui_party_checkbox(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x, float y,
                       float w, std::string_view label, bool ticked, const UiAction& action, glm::vec2 cursor) {
    const UiRect row{x, y, w, 26.0f};
    const bool hovered = ui_point_in(row, cursor);
    const vec4 border = ticked ? kPmBoxTicked : hovered ? kPmBoxHover : kPmBoxIdle;
    ui_push_solid_quad_params(ui, quads, {x, y + 3.0f, 20.0f, 20.0f}, kPmBoxFill, border, 1.0f);
    if (ticked) pm_solid(ui, quads, {x + 4.0f, y + 7.0f, 12.0f, 12.0f}, warm::kGold);
    ui_draw_text_ellipsis(ui, quads, label, x + 28.0f, y + 13.0f, std::max(w - 30.0f, 40.0f), kPmReg, kPmSize,
                          ticked || hovered ? warm::kBright : warm::kMuted);
    add_region(regions, action, row);
}

void ui_party_text_field(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, UiRect rect,
                         std::string_view text, std::string_view placeholder, uint64_t kind, uint64_t sub_id,
                         glm::vec2 cursor, bool masked) {
    const bool focused = ui.focused_field >= 0 && static_cast<uint64_t>(ui.focused_field) == kind &&
                         (kind > 1 || ui.focused_index == sub_id);
    const bool hovered = ui_point_in(rect, cursor);
    quads.push_back(widget_quad(ui, rect, vec4(hovered ? 1.0f : 0.0f, 3.0f, focused ? 1.0f : 0.0f, 0.0f)));
    std::array<char, 32> mask_buf{};
    const std::string_view shown = masked ? pm_mask(mask_buf, text) : text;
    ui_draw_label_ellipsized(ui, quads, shown, placeholder, focused, rect.x + 9.0f, rect.y + rect.h / 2.0f,
                             rect.w - 18.0f, kPmReg, kPmSize, kPmFieldText, kPmPlaceholder);
    add_region(regions, make_ui_action(UiActionKind::FocusTextField, UiArgFocus{kind, sub_id}), rect);
}

void party_matching_load_edit_copy(UiState& ui, const WorldState& world) {
    GameActionUiState& a = ui.actions;
    if (a.party_copy_loaded) return;
    a.party_copy_loaded = true;
    auto& texts = ui.text_inputs.party_numbers;
    if (world.party.in_party) {
        const PartySettings& s = world.party.settings;
        ui.text_inputs.party_title = s.party_name;
        ui.text_inputs.party_password = s.password;
        a.party_options = {s.advertise_publicly, s.hidden, s.guild_only, s.alliance_only, s.gold_party, s.auto_approve};
        a.party_classes = s.class_flags;
        a.party_ranges = {s.level_min, s.level_max, s.reset_min, s.reset_max, s.grand_reset_min, s.grand_reset_max};
        // A stored 999 with the further flag clear is the old reset cap: show the current one.
        if (!s.settings_flag && a.party_ranges[3] == 999) a.party_ranges[3] = 9999;
        for (size_t i = 0; i < texts.size(); ++i) pm_to_text(texts[i], a.party_ranges[i]);
    } else {
        a.party_options[0] = true;
        texts[1] = "400";
        texts[3] = "9999";
        texts[5] = "999";
    }
}

PartyViewer party_matching_viewer(const WorldState& world) {
    PartyViewer v;
    v.level = world.local_player.level;
    v.resets = world.local_player.resets;
    v.grand_resets = world.local_player.grand_resets;
    v.class_index = world.local_player.class_code;
    return v;
}

void party_list_rows(std::span<const PartyListing> listings, const PartyViewer& viewer, bool show_all,
                     uint8_t sort_mode, std::vector<uint32_t>& rows) {
    rows.clear();
    const size_t n = std::min<size_t>(listings.size(), UINT32_MAX);
    for (size_t i = 0; i < n; ++i)
        if (party_listing_visible(listings[i], viewer, show_all)) rows.push_back(static_cast<uint32_t>(i));
    // Ties fall back to the list position: a stable order without std::stable_sort's buffer.
    const uint8_t mode = sort_mode % 3;
    std::sort(rows.begin(), rows.end(), [&](uint32_t ia, uint32_t ib) {
        const PartyListing& a = listings[ia];
        const PartyListing& b = listings[ib];
        int c = 0;
        if (mode == 0) c = a.party_name.compare(b.party_name);
        else if (mode == 1) c = a.leader_name.compare(b.leader_name);
        else c = static_cast<int>(b.member_count) - static_cast<int>(a.member_count);
        return c != 0 ? c < 0 : ia < ib;
    });
}

void ui_panel_party_matching(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                             std::vector<UiRect>& blockers, float screen_w, float screen_h, WorldState& world,
                             glm::vec2 cursor) {
    if (!ui.party_matching_open || ui.auth.on_account_screens) return;
    party_matching_load_edit_copy(ui, world);
    const UiRect p = ui_centred_window(screen_w, screen_h, 600.0f, 520.0f, 756.0f, 576.0f);
    ui_draw_window_chrome(ui, quads, regions, blockers, p, kPmTitle, pm_action(UiActionKind::PartyMatchingClose),
                          cursor);
    const std::array<UiTab, 2> tabs{{
        {kPmTabSettings, make_ui_action(UiActionKind::PartyMatchingTab, UiArgU64{0})},
        {kPmTabFind, make_ui_action(UiActionKind::PartyMatchingTab, UiArgU64{1})},
    }};
    const size_t active = ui.actions.party_tab != 0 ? 1 : 0;
    ui_tab_bar_sized(ui, quads, regions, p.x + 16.0f, p.y + 56.0f, p.w - 32.0f, 32.0f, tabs, active, cursor);
    if (active == 0) pm_settings_tab(ui, quads, regions, p, cursor);
    else pm_find_tab(ui, quads, regions, p, world, cursor);
}

}  // namespace zo
