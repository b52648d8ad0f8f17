#include "shader_ui/panels/emotes_ui/dance_catalog_view.h"

#include <algorithm>
#include <cmath>

#include "shader_ui/panels/emotes_ui/emote_catalog.h"
#include "shader_ui/panels/emotes_ui/emote_text.h"
#include "shader_ui/panels/text_formatters.h"
#include "shader_ui/panels/widgets/controls.h"
#include "shader_ui/panels/widgets/widget_common.h"
#include "shader_ui/panels/widgets/window_chrome.h"
#include "shader_ui/ui_state.h"

namespace zo {
namespace {

using namespace emote_text;

constexpr glm::vec4 kDcIvory{0.955f, 0.958f, 0.968f, 1.0f};
constexpr glm::vec4 kDcPale{0.875f, 0.886f, 0.908f, 1.0f};
constexpr glm::vec4 kDcSlate{0.46f, 0.485f, 0.538f, 1.0f};
constexpr glm::vec4 kDcSteel{0.64f, 0.665f, 0.715f, 1.0f};
constexpr glm::vec4 kDcAmber{0.895f, 0.775f, 0.505f, 1.0f};
constexpr glm::vec4 kDcMint{0.54f, 0.94f, 0.68f, 1.0f};
constexpr glm::vec4 kDcHairline{0.84f, 0.865f, 0.925f, 0.085f};
constexpr uint8_t kCatalogScroll = 43;
constexpr uint8_t kVaultScroll = 44;
constexpr float kHeaderRowH = 24.0f;
constexpr float kCardRowH = 84.0f;

UiAction dc_act(UiActionKind kind, UiActionArgs args = {}) { return make_ui_action(kind, std::move(args)); }

// The procedural panel card (widget 29) with hover and selected flags and an optional border.
void dc_card(const UiState& ui, std::vector<UiQuad>& quads, UiRect r, bool hovered, bool selected, glm::vec4 border) {
    quads.push_back(widget_quad(ui, r, glm::vec4(hovered ? 1.0f : 0.0f, 29.0f, selected ? 1.0f : 0.0f, 0.0f),
                                glm::vec4(1.0f), border));
}

void dc_hairline(const UiState& ui, std::vector<UiQuad>& quads, UiRect r) {
    ui_push_solid_quad_params(ui, quads, r, kDcHairline, kNoBorder, 0.0f);
}

float dc_row_height(const DanceCatalogRow& r) { return r.header ? kHeaderRowH : kCardRowH; }
float dc_gap_before(const DanceCatalogRow& r) { return r.header ? 14.0f : 8.0f; }

const DanceDef& dc_dance(uint8_t index) { return *dance_def(index); }

void dc_draw_header(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, UiRect c, uint8_t preview,
                 uint64_t owned, glm::vec2 cursor) {
    const DanceDef& d = dc_dance(preview);
    const glm::vec4 cat = rgba(dance_category_colour(d.category), 1.0f);
    dc_card(ui, quads, {c.x, c.y, c.w, 108.0f}, false, false, cat);
    const float tw = std::max(c.w - 248.0f, 280.0f);
    std::array<char, 32> digits;
    const std::string_view price = ui_format_thousands_into(digits, d.price);
    std::array<char, 64> chip_buf;
    const float cwid = ui_chip(ui, quads, c.x + 18.0f, c.y + 13.0f, 22.0f,
                               format_on_stack(chip_buf, "{}  ·  {} VC", d.category, price), glm::vec3(cat), kDcIvory);
    std::array<char, 64> title;
    ui_draw_text_fit(ui, quads, format_on_stack(title, "#{:02}  {}", preview + 1, d.name), c.x + 18.0f + cwid + 12.0f,
                     c.y + 24.0f, std::max(tw - cwid - 14.0f, 140.0f), kSemiBold, 16.2f, kDcIvory, true);
    ui_draw_text_fit(ui, quads, d.description, c.x + 18.0f, c.y + 54.0f, tw, kRegular, 12.0f, kDcPale, true);
    std::array<char, 192> line;
    ui_draw_text_fit(ui, quads,
                     format_on_stack(line,
                                     "{:.1f}s beat-locked studio music & loop  •  Synced with nearby dancers  •  "
                                     "Hover any card to preview with sound  •  [{}]",
                                     d.seconds, ui.settings_block.settings.hotkeys.emotes),
                     c.x + 18.0f, c.y + 80.0f, tw, kRegular, 10.4f, kDcSlate, true);
    const UiRect button{c.x + c.w - 228.0f, c.y + 22.0f, 212.0f, 40.0f};
    if (dance_owned(preview, owned)) {
        ui_button(ui, quads, regions, button, "PLAY DANCE IN WORLD", 11.8f,
                  dc_act(UiActionKind::EmotePlay, UiArgU8{static_cast<uint8_t>(preview + kFirstDanceEmote)}), cursor);
        centred(ui, quads, "UNLOCKED ACCOUNT-WIDE", c.x + c.w - 122.0f, c.y + 79.0f, kSemiBold, 10.2f, kDcMint);
    } else {
        std::array<char, 48> label;
        ui_button(ui, quads, regions, button, format_on_stack(label, "UNLOCK  ·  {} VC", price), 11.8f,
                  dc_act(UiActionKind::DanceCatalogSelect, UiArgU8{preview}), cursor);
        centred(ui, quads, "LIVE 3D PREVIEW ACTIVE ON HERO", c.x + c.w - 122.0f, c.y + 79.0f, kSemiBold, 10.0f, kDcAmber);
    }
}

void dc_draw_dance_card(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, UiRect r,
                     uint8_t index, uint8_t sel, glm::vec2 cursor) {
    const DanceDef& d = dc_dance(index);
    const glm::vec4 cat = rgba(dance_category_colour(d.category), 1.0f);
    const bool hovered = ui_point_in(r, cursor);
    if (hovered) ui.shop_hover_dance = index;
    const bool selected = index == sel;
    dc_card(ui, quads, r, hovered, selected, selected || hovered ? cat : kNoBorder);
    ui_draw_text_fit(ui, quads, d.name, r.x + 11.0f, r.y + 19.0f, r.w - 22.0f, kSemiBold, 13.0f,
                     selected || hovered ? kDcAmber : kDcIvory, true);
    ui_draw_text_fit(ui, quads, d.description, r.x + 11.0f, r.y + 39.0f, r.w - 22.0f, kRegular, 10.0f, kDcSteel, true);
    std::array<char, 32> kind;
    left(ui, quads, format_on_stack(kind, "{}  ·  {:.1f}s", d.category, d.seconds), r.x + 11.0f, r.y + 69.0f, kSemiBold,
         9.6f, cat);
    add_region(regions, dc_act(UiActionKind::DanceSelect, UiArgU8{index}), r);
    const float pb = std::min(std::floor(r.w * 0.44f), 88.0f);
    std::array<char, 32> digits;
    std::array<char, 40> price;
    ui_framed_button(ui, quads, regions, {r.x + r.w - pb - 8.0f, r.y + 55.0f, pb, 22.0f},
                     format_on_stack(price, "{} VC", ui_format_thousands_into(digits, d.price)), 9.8f, 1, true,
                     dc_act(UiActionKind::DanceCatalogSelect, UiArgU8{index}), cursor);
}

void dc_draw_catalog(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, UiRect p,
                  const DanceCatalogRows& rows, uint8_t sel, glm::vec2 cursor) {
    const float x = p.x, py = p.y, cl = p.w, ph = p.h;
    dc_card(ui, quads, p, false, false, kNoBorder);
    spaced(ui, quads, "HYPE DANCE CATALOG", x + 18.0f, py + 20.0f, kSemiBold, 12.6f, 1.0f, kDcAmber);
    std::array<char, 64> buf;
    right(ui, quads, format_on_stack(buf, "{}  AVAILABLE  ·  HOVER TO PREVIEW", rows.unowned), x + cl - 18.0f, py + 20.0f,
          kSemiBold, 10.6f, kDcSlate);
    dc_hairline(ui, quads, {x + 16.0f, py + 40.0f, cl - 32.0f, 1.0f});

    const float ly = py + 50.0f;
    const float ah = std::max(ph - 58.0f, 120.0f);
    // The first row from which the rest of the list fits.
    uint64_t scroll_max = 0;
    if (rows.count > 0) {
        float total = dc_row_height(rows.rows[rows.count - 1]);
        scroll_max = rows.count - 1u;
        for (int j = rows.count - 2; j >= 0; --j) {
            const float next = total + dc_gap_before(rows.rows[j + 1]) + dc_row_height(rows.rows[j]);
            if (next > ah + 0.5f) break;
            total = next;
            scroll_max = static_cast<uint64_t>(j);
        }
    }
    ui.scroll.maximum[kCatalogScroll] = scroll_max;
    uint64_t& scroll = ui.scroll.offset[kCatalogScroll];
    scroll = std::min(scroll, scroll_max);

    const float lx = x + 14.0f;
    const float lwid = std::max(cl - 24.0f - (scroll_max > 0 ? 16.0f : 0.0f), 180.0f);
    const float cw = std::floor((lwid - 8.0f) / 2.0f);
    float y = ly;
    for (uint64_t i = scroll; i < rows.count; ++i) {
        const DanceCatalogRow& r = rows.rows[i];
        if (r.header && i != scroll) y += 6.0f;
        if (y + dc_row_height(r) > ly + ah + 0.5f) break;
        if (r.header) {
            const DanceSection& s = dance_sections()[r.section];
            spaced(ui, quads, format_on_stack(buf, "{}  ·  {}", s.title, r.count), lx + 2.0f, y + 10.0f, kSemiBold, 10.6f,
                   0.9f, kDcSteel);
            right(ui, quads, s.price_label, lx + lwid, y + 10.0f, kSemiBold, 10.4f, kDcAmber);
            dc_hairline(ui, quads, {lx, y + 21.0f, lwid, 1.0f});
        } else {
            dc_draw_dance_card(ui, quads, regions, {lx, y, cw, kCardRowH}, r.dances[0], sel, cursor);
            if (r.dance_count > 1) {
                const float x2 = lx + cw + 8.0f;
                dc_draw_dance_card(ui, quads, regions, {x2, y, lx + lwid - x2, kCardRowH}, r.dances[1], sel, cursor);
            }
        }
        y += dc_row_height(r) + 8.0f;
    }
    if (scroll_max > 0) {
        ui_vscrollbar(ui, quads, regions, x + cl - 13.0f, ly, ah, scroll,
                      std::max<uint64_t>(rows.count - scroll_max, 1), rows.count, kCatalogScroll, cursor);
    }
}

void dc_draw_vault(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, UiRect p,
                const DanceVaultList& owned, uint8_t sel, glm::vec2 cursor) {
    const float vx = p.x, py = p.y, vw = p.w, ph = p.h;
    const bool all = owned.count == kDanceDefCount;
    dc_card(ui, quads, p, false, false, kNoBorder);
    spaced(ui, quads, all ? "MY DANCE VAULT  ·  ALL 44 UNLOCKED" : "MY DANCE VAULT", vx + 16.0f, py + 20.0f, kSemiBold,
           12.0f, 1.0f, kDcAmber);
    std::array<char, 16> count;
    right(ui, quads, format_on_stack(count, "{} / {}", owned.count, kDanceDefCount), vx + vw - 16.0f, py + 20.0f, kSemiBold,
          11.4f, owned.count > 0 ? kDcMint : kDcSlate);
    dc_hairline(ui, quads, {vx + 14.0f, py + 40.0f, vw - 28.0f, 1.0f});

    const float vly = py + 50.0f;
    const float vh = std::max(ph - 62.0f, 100.0f);
    const uint64_t vv = std::max<uint64_t>(static_cast<uint64_t>(std::floor((vh + 8.0f) / 70.0f)), 1);
    const uint64_t columns = all ? 2 : 1;
    const uint64_t rows = (owned.count + columns - 1) / columns;
    const uint64_t scroll_max = rows > vv ? rows - vv : 0;
    ui.scroll.maximum[kVaultScroll] = scroll_max;
    uint64_t& scroll = ui.scroll.offset[kVaultScroll];
    scroll = std::min(scroll, scroll_max);

    if (owned.count == 0) {
        ui_draw_text_fit_centered(ui, quads, "NO DANCES OWNED YET", vx + vw / 2.0f, vly + 0.42f * vh, vw - 24.0f, kSemiBold,
                                  11.8f, kDcPale, true);
        ui_draw_text_fit_centered(ui, quads, "Hover or click any dance on the left to watch your 3D Hero perform it!",
                                  vx + vw / 2.0f, vly + 0.42f * vh + 22.0f, vw - 24.0f, kRegular, 10.4f, kDcSlate, true);
        return;
    }
    const float ca = std::max(vw - 24.0f - (rows > vv ? 16.0f : 0.0f), 140.0f);
    const float cv = columns == 1 ? ca : std::floor((ca - 8.0f) / 2.0f);
    for (uint64_t v = 0;; ++v) {
        const float y = vly + 70.0f * static_cast<float>(v);
        if (y + 62.0f > vly + vh + 0.5f) break;
        bool any = false;
        for (uint64_t column = 0; column < columns; ++column) {
            const uint64_t item = (scroll + v) * columns + column;
            if (item >= owned.count) break;
            any = true;
            const uint8_t index = owned.dances[item];
            const DanceDef& d = dc_dance(index);
            const glm::vec4 cat = rgba(dance_category_colour(d.category), 1.0f);
            const UiRect r{vx + 12.0f + static_cast<float>(column) * (cv + 8.0f), y, cv, 62.0f};
            const bool hovered = ui_point_in(r, cursor);
            if (hovered) ui.shop_hover_dance = index;
            const bool selected = index == sel;
            dc_card(ui, quads, r, hovered, selected, selected ? kDcMint : hovered ? cat : kNoBorder);
            ui_draw_text_fit(ui, quads, d.name, r.x + 11.0f, y + 20.0f, cv - 78.0f, kSemiBold, 12.0f,
                             hovered ? kDcAmber : kDcIvory, true);
            left(ui, quads, d.category, r.x + 11.0f, y + 43.0f, kSemiBold, 9.4f, cat);
            add_region(regions, dc_act(UiActionKind::DanceSelect, UiArgU8{index}), r);
            const UiRect play{r.x + cv - 64.0f, y + 17.0f, 54.0f, 28.0f};
            quads.push_back(widget_quad(ui, play, glm::vec4(ui_point_in(play, cursor) ? 1.0f : 0.0f, 18.0f, 0.0f, 0.0f)));
            ui_draw_text_fit_centered(ui, quads, "PLAY", play.x + 27.0f, y + 31.0f, 40.0f, kSemiBold, 10.0f,
                                      glm::vec4(0.99f, 0.98f, 0.95f, 1.0f), true);
            add_region(regions, dc_act(UiActionKind::EmotePlay, UiArgU8{static_cast<uint8_t>(index + kFirstDanceEmote)}), play);
        }
        if (!any) break;
    }
    if (rows > vv) ui_vscrollbar(ui, quads, regions, vx + vw - 13.0f, vly, vh, scroll, vv, rows, kVaultScroll, cursor);
}

}  // namespace

DanceCatalogRows dance_catalog_rows(uint64_t owned_dances) {
    DanceCatalogRows out;
    const auto sections = dance_sections();
    for (uint8_t s = 0; s < sections.size(); ++s) {
        std::array<uint8_t, 11> left_over{};
        uint8_t n = 0;
        for (uint8_t d : sections[s].dances)
            if (!dance_owned(d, owned_dances)) left_over[n++] = d;
        if (n == 0) continue;
        out.rows[out.count++] = DanceCatalogRow{true, s, n, {}, 0};
        for (uint8_t i = 0; i < n; i += 2) {
            DanceCatalogRow r;
            r.section = s;
            r.dances[0] = left_over[i];
            r.dance_count = 1;
            if (i + 1 < n) r.dances[1] = left_over[i + 1], r.dance_count = 2;
            out.rows[out.count++] = r;
        }
        out.unowned = static_cast<uint8_t>(out.unowned + n);
    }
    return out;
}

DanceVaultList dance_vault_list(uint64_t owned_dances) {
    DanceVaultList out;
    for (uint8_t d = 0; d < kDanceDefCount; ++d)
        if (dance_owned(d, owned_dances)) out.dances[out.count++] = d;
    // Ties by index make the order total, so a plain sort gives it: a stable sort takes a heap buffer
    // every frame the vault is drawn.
    std::sort(out.dances.begin(), out.dances.begin() + out.count, [](uint8_t a, uint8_t b) {
        const auto pa = dc_dance(a).price, pb = dc_dance(b).price;
        return pa != pb ? pa > pb : a < b;
    });
    return out;
}

uint8_t dance_preview_index(const UiState& ui) {
    if (ui.shop_hover_dance && *ui.shop_hover_dance < kDanceDefCount) return *ui.shop_hover_dance;
    return ui.shop_dance < kDanceDefCount ? ui.shop_dance : kDefaultSelectedDance;
}

void ui_draw_dance_catalog(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, UiRect content,
                           uint64_t owned_dances, glm::vec2 cursor) {
    const uint8_t sel = ui.shop_dance < kDanceDefCount ? ui.shop_dance : kDefaultSelectedDance;
    const uint8_t preview = dance_preview_index(ui);
    ui.shop_hover_dance.reset();
    const float x = content.x, y = content.y, w = content.w, h = content.h;
    dc_draw_header(ui, quads, regions, content, preview, owned_dances, cursor);

    const DanceCatalogRows rows = dance_catalog_rows(owned_dances);
    const DanceVaultList owned = dance_vault_list(owned_dances);
    const float py = y + 120.0f;
    const float ph = std::max(h - 120.0f, 180.0f);
    if (rows.unowned > 0) {
        const float cl = std::floor((w - 12.0f) * 0.63f);
        dc_draw_catalog(ui, quads, regions, {x, py, cl, ph}, rows, sel, cursor);
        const float vx = x + cl + 12.0f;
        ui.dance_vault_x = vx;
        dc_draw_vault(ui, quads, regions, {vx, py, std::max(x + w - vx, 180.0f), ph}, owned, sel, cursor);
    } else {
        ui.scroll.offset[kCatalogScroll] = 0;
        ui.scroll.maximum[kCatalogScroll] = 0;
        ui.dance_vault_x = x;
        dc_draw_vault(ui, quads, regions, {x, py, w, ph}, owned, sel, cursor);
    }
}

}  // namespace zo
