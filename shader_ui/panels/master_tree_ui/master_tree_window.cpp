// The master skill tree window and its skill card and hover tooltip.
#include "shader_ui/panels/master_tree_ui/master_tree_window.h"

#include <algorithm>
#include <cmath>

#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/atlas/ui_atlas.h"
#include "shader_ui/panels/input_and_scroll/ui_actions.h"
#include "shader_ui/panels/tree_connector.h"
#include "shader_ui/panels/widgets/controls.h"
#include "shader_ui/panels/widgets/panel_kit.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/panels/widgets/widget_common.h"
#include "shader_ui/panels/widgets/window_chrome.h"
#include "shader_ui/text_drawing.h"
#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr uint8_t kRegular = 0;
constexpr uint8_t kBold = 1;
constexpr std::string_view kMasterIcon = "ui:qel_icon_master";
constexpr std::array<std::string_view, 3> kDefaultTitles = {"PROTECTION", "COMBAT MASTERY", "ASCENSION"};

constexpr glm::vec4 kLinkGrey{0.34f, 0.32f, 0.30f, 0.85f};
constexpr glm::vec4 kElbowGrey{0.32f, 0.30f, 0.28f, 0.78f};
constexpr glm::vec4 kStripe{0.145f, 0.138f, 0.13f, 0.35f};
constexpr glm::vec4 kIconDim{0.44f, 0.44f, 0.44f, 0.85f};
constexpr glm::vec4 kBorderOpen{0.54f, 0.46f, 0.34f, 0.92f};
constexpr glm::vec4 kBorderLocked{0.235f, 0.22f, 0.204f, 1.0f};

using Text = std::array<char, 256>;
using Icon = std::array<char, 32>;

std::string_view icon_key(Icon& buf, const CanonicalMasterSkillDef& s) {
    return format_on_stack(buf, "mskill:m{}", s.magicIcon);
}

struct Geometry {
    float x = 0, y = 0, w = 0, h = 0;
    float top = 0, height = 0, branch_w = 0, grid_top = 0, pitch = 0, node_h = 0, node_w = 0, gap = 0;
    float branch_x(int k) const { return x + 16.0f + static_cast<float>(k) * (branch_w + 10.0f); }
    float branch_width(int k) const { return k < 2 ? branch_w : x + w - 16.0f - branch_x(k); }
    UiRect node(int k, int r, int c) const {
        return {branch_x(k) + 24.0f + static_cast<float>(c) * (node_w + gap), grid_top + static_cast<float>(r) * pitch,
                node_w, node_h};
    }
};

Geometry geometry(float sw, float sh) {
    Geometry g;
    const UiRect p = ui_centred_window(sw, sh, 740.0f, 560.0f, 980.0f, 650.0f);
    g.x = p.x;
    g.y = p.y;
    g.w = p.w;
    g.h = p.h;
    g.top = g.y + 98.0f;
    g.height = std::max(g.h - 200.0f, 360.0f);
    g.branch_w = std::floor((g.w - 52.0f) / 3.0f);
    g.grid_top = g.y + 136.0f;
    g.pitch = ui_safe_clamp(std::floor((g.height - 42.0f) / 9.0f), 36.0f, 48.0f);
    g.node_h = ui_safe_clamp(g.pitch - 6.0f, 30.0f, 40.0f);
    const float inner = std::max(g.branch_w - 30.0f, 180.0f);
    g.node_w = ui_safe_clamp(std::floor((inner - 42.0f) / 4.0f), 44.0f, 62.0f);
    g.gap = std::max(std::floor((inner - 4.0f * g.node_w) / 3.0f), 8.0f);
    return g;
}

void text_at(UiState& ui, std::vector<UiQuad>& quads, std::string_view t, float x, float cy, uint8_t style, float size,
             glm::vec4 c) {
    ui_draw_text(ui, quads, t, x, ui_text_baseline_for_centre(ui, style, size, cy), style, size, c, kGlyphPlain);
}
void text_right(UiState& ui, std::vector<UiQuad>& quads, std::string_view t, float right, float cy, uint8_t style,
                float size, glm::vec4 c) {
    text_at(ui, quads, t, right - ui_measure_text(ui.text_atlas, style, size, t), cy, style, size, c);
}
void text_centre(UiState& ui, std::vector<UiQuad>& quads, std::string_view t, float cx, float cy, uint8_t style,
                 float size, glm::vec4 c) {
    text_at(ui, quads, t, cx - ui_measure_text(ui.text_atlas, style, size, t) / 2.0f, cy, style, size, c);
}
void solid(UiState& ui, std::vector<UiQuad>& quads, UiRect r, glm::vec4 c) {
    ui_push_solid_quad_params(ui, quads, r, c, kNoBorder, 0.0f);
}
void card(UiState& ui, std::vector<UiQuad>& quads, UiRect r, float style, float variant,
          glm::vec4 colour = glm::vec4(1.0f), glm::vec4 border = kNoBorder) {
    quads.push_back(widget_quad(ui, r, glm::vec4(0.0f, style, variant, 0.0f), colour, border));
}

// The "next" value: the next rank's value when the list is long enough, else the last reached, else 0.
float next_value(const CanonicalMasterSkillDef& s, uint8_t invested, bool fall_back_to_current) {
    if (invested < s.values.size()) return s.values[invested];
    if (fall_back_to_current && invested >= 1 && invested - 1u < s.values.size()) return s.values[invested - 1u];
    return 0.0f;
}

void draw_links(UiState& ui, std::vector<UiQuad>& quads, const MasterTreeFrame& f, const Geometry& g) {
    for (const MasterTreeNodeState& n : f.nodes) {
        const CanonicalMasterSkillDef& s = *n.skill;
        const glm::vec4 c = f.awakened && n.invested >= f.required_rank ? warm::kDeepGold : kLinkGrey;
        const UiRect r = n.rect;
        const float cx = r.x + r.w / 2.0f, my = r.y + r.h / 2.0f;
        const int k = n.cell.branch, row = n.cell.row, col = n.cell.column;
        switch (s.classArrows[f.class_index]) {
        case 1:
            if (col < 3) {
                const float end = g.node(k, row, col + 1).x - 3.0f;
                solid(ui, quads, {r.x + r.w, my - 1.0f, end - (r.x + r.w), 2.0f}, c);
                solid(ui, quads, {end - 2.0f, my - 3.0f, 2.0f, 6.0f}, c);
                solid(ui, quads, {end, my - 1.5f, 2.0f, 3.0f}, c);
            }
            break;
        case 2:
            if (col > 0) {
                const UiRect left = g.node(k, row, col - 1);
                const float end = left.x + left.w + 3.0f;
                solid(ui, quads, {end, my - 1.0f, r.x - end, 2.0f}, c);
                solid(ui, quads, {end, my - 3.0f, 2.0f, 6.0f}, c);
                solid(ui, quads, {end - 2.0f, my - 1.5f, 2.0f, 3.0f}, c);
            }
            break;
        case 3:
            if (row < 8) ui_draw_tree_connector(ui, quads, cx, r.y + r.h, g.node(k, row + 1, col).y, c);
            break;
        case 4:
        case 7:
            if (row + 1 <= 7) ui_draw_tree_connector(ui, quads, cx, r.y + r.h, g.node(k, row + 2, col).y, c);
            break;
        case 5:
            if (col < 3 && row < 8) {
                const UiRect next = g.node(k, row, col + 1);
                const float ncx = next.x + next.w / 2.0f;
                solid(ui, quads, {r.x + r.w, my - 1.0f, ncx - (r.x + r.w), 2.0f}, c);
                ui_draw_tree_connector(ui, quads, ncx, my, g.node(k, row + 1, col + 1).y, c);
            }
            break;
        case 6:
            if (col > 0 && row < 8) {
                const UiRect prev = g.node(k, row, col - 1);
                const float pcx = prev.x + prev.w / 2.0f;
                solid(ui, quads, {pcx, my - 1.0f, r.x - pcx, 2.0f}, c);
                ui_draw_tree_connector(ui, quads, pcx, my, g.node(k, row + 1, col - 1).y, c);
            }
            break;
        default: break;
        }
        for (const uint16_t req : {s.reqSkill1, s.reqSkill2}) {
            if (req < 300) continue;
            const auto it = std::find_if(f.nodes.begin(), f.nodes.end(),
                                         [req](const MasterTreeNodeState& o) { return o.skill->skillId == req; });
            if (it == f.nodes.end()) continue;
            const MasterTreeNodeState& p = *it;
            if (p.cell.branch != n.cell.branch || p.cell.row >= n.cell.row || p.cell.column == n.cell.column) continue;
            const glm::vec4 ec = f.awakened && p.invested >= f.required_rank ? warm::kDeepGold : kElbowGrey;
            const float pcx = p.rect.x + p.rect.w / 2.0f, pbottom = p.rect.y + p.rect.h;
            solid(ui, quads, {pcx - 1.0f, pbottom, 2.0f, std::max(r.y - 3.0f - pbottom, 2.0f)}, ec);
            solid(ui, quads, {std::min(pcx, cx) - 1.0f, r.y - 4.0f, std::max(std::fabs(cx - pcx), 2.0f), 2.0f}, ec);
            solid(ui, quads, {cx - 1.0f, r.y - 3.0f, 2.0f, 3.0f}, ec);
        }
    }
}

UiAction invest_action(uint16_t id) {
    return make_ui_action(UiActionKind::MasterTreeCommand, UiArgNodeCommand{"INVEST", id});
}

// Returns the index of the last hovered node.
std::optional<size_t> draw_nodes(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                                 const MasterTreeFrame& f, glm::vec2 cursor) {
    std::optional<size_t> hovered_node;
    Text t{};
    Icon ib{};
    for (size_t i = 0; i < f.nodes.size(); ++i) {
        const MasterTreeNodeState& n = f.nodes[i];
        const CanonicalMasterSkillDef& s = *n.skill;
        const UiRect r = n.rect;
        const bool hovered = ui_point_in(r, cursor);
        if (hovered) hovered_node = i;
        const bool selected = f.selected == i;
        const bool locked = n.lock.kind != MasterTreeLockKind::None;
        const glm::vec3 fill = selected         ? glm::vec3(0.215f, 0.185f, 0.145f)
                               : hovered        ? glm::vec3(0.165f, 0.155f, 0.142f)
                               : n.invested > 0 ? glm::vec3(0.118f, 0.135f, 0.118f)
                                                : glm::vec3(0.080f, 0.077f, 0.074f);
        const glm::vec4 by_state = n.maxed          ? warm::kDeepGold
                                   : n.invested > 0 ? warm::kGold
                                   : locked         ? kBorderLocked
                                                    : kBorderOpen;
        ui_push_solid_quad_params(ui, quads, r, glm::vec4(fill, 1.0f), selected ? warm::kGold : by_state,
                                  selected ? 1.5f : 1.0f);
        const float ih = ui_safe_clamp(r.h - 4.0f, 26.0f, 36.0f);
        const float iw = ui_safe_clamp(std::round(ih * 19.0f / 27.0f), 18.0f, 26.0f);
        const std::string_view key = icon_key(ib, s);
        const bool has_icon = ui_atlas_region(ui.text_atlas, key).has_value();
        ui_push_atlas_quad(ui, quads, has_icon ? key : kMasterIcon, {r.x + 3.0f, r.y + (r.h - ih) / 2.0f, iw, ih},
                           n.invested > 0 || !locked ? glm::vec4(1.0f) : kIconDim);
        if (n.can_invest) {
            const UiRect plus{r.x + r.w - 18.0f, r.y + 2.0f, 16.0f, 15.0f};
            const bool on = ui_point_in(plus, cursor);
            ui_push_solid_quad_params(ui, quads, plus,
                                      on ? glm::vec4(0.46f, 0.36f, 0.20f, 1.0f) : glm::vec4(0.24f, 0.20f, 0.14f, 1.0f),
                                      warm::kDeepGold, 1.0f);
            text_centre(ui, quads, "+", plus.x + plus.w / 2.0f, plus.y + plus.h / 2.0f, kBold, 9.8f, warm::kGold);
            add_region(regions, invest_action(s.skillId), plus);
        } else if (n.invested == 0 && s.minPoints >= 2) {
            text_right(ui, quads, format_on_stack(t, "{}P", s.minPoints), r.x + r.w - 3.0f, r.y + 10.0f, kBold, 9.0f,
                       locked ? warm::kGrey : warm::kGold);
        }
        text_right(ui, quads, format_on_stack(t, "{}/{}", n.invested, s.maxLevel), r.x + r.w - 3.0f, r.y + r.h - 9.0f,
                   kBold, 9.2f,
                   n.invested > 0 ? warm::kGold
                   : locked       ? warm::kGrey
                                  : warm::kMuted);
        const UiRect click{r.x, r.y, n.can_invest ? r.w - 19.0f : r.w, r.h};
        add_region(regions,
                   selected && n.can_invest ? invest_action(s.skillId)
                                            : make_ui_action(UiActionKind::MasterTreeSelect, UiArgU16{s.skillId}),
                   click);
    }
    return hovered_node;
}

void draw_card(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, const MasterTreeFrame& f,
               const Geometry& g, glm::vec2 cursor) {
    const float x = g.x, w = g.w, cy = g.y + g.h - 92.0f;
    card(ui, quads, {x + 16.0f, cy, w - 32.0f, 76.0f}, 17.0f, 0.0f);
    if (!f.selected) return;
    const MasterTreeNodeState& n = f.nodes[*f.selected];
    const CanonicalMasterSkillDef& s = *n.skill;
    ui_push_solid_quad_params(ui, quads, {x + 28.0f, cy + 9.0f, 42.0f, 58.0f}, glm::vec4(0.072f, 0.069f, 0.066f, 1.0f),
                              warm::kDeepGold, 1.0f);
    Icon ib{};
    ui_draw_sprite_fit(ui, quads, icon_key(ib, s), {x + 30.0f, cy + 11.0f, 38.0f, 54.0f}, 1.0f, glm::vec4(1.0f));
    Text t{};
    const std::string_view title = format_on_stack(t, "{}   ·   Rank {}/{}", s.name, n.invested, s.maxLevel);
    const float title_w = std::max(w - 482.0f, 160.0f);
    ui_draw_text_fit(ui, quads, title, x + 86.0f, cy + 24.0f, title_w, kBold, 12.6f, warm::kBright, true);
    const float used = std::min(ui_measure_text(ui.text_atlas, kBold, 12.6f, title), title_w);
    std::array<char, 128> status_buf{};
    const std::string_view status = master_tree_status_text(status_buf, n, f.required_rank);
    const bool locked = n.lock.kind != MasterTreeLockKind::None;
    ui_draw_text_fit(ui, quads, status, x + 100.0f + used, cy + 24.0f, std::max(w - 312.0f - used, 90.0f), kBold, 10.4f,
                     locked ? warm::kWarning : warm::kGold, true);
    Text effect{}, effect_buf{};
    const std::string_view effect_text = mastertree_value_text_into(effect_buf, s, n.invested == 0 ? 1 : n.invested);
    std::string_view line;
    if (n.invested == 0) {
        line = format_on_stack(effect, "Rank 1 Effect: {}", effect_text);
    } else if (n.maxed) {
        line = format_on_stack(effect, "Max Effect: {}", effect_text);
    } else {
        const std::string next = mastertree_value_number(next_value(s, n.invested, true));
        line = format_on_stack(effect, "{}   •   Next Rank: {}", effect_text, next);
    }
    ui_draw_text_fit(ui, quads, line, x + 86.0f, cy + 52.0f, w - 298.0f, kRegular, 11.4f, warm::kAmber, true);
    const UiRect button{x + w - 192.0f, cy + 17.0f, 164.0f, 42.0f};
    std::array<char, 64> label_buf{};
    const std::string_view label = master_tree_invest_label(label_buf, n);
    if (n.can_invest) {
        ui_button(ui, quads, regions, button, label, 10.6f, invest_action(s.skillId), cursor);
    } else {
        ui_button_accent(ui, quads, regions, button, label, false, 10.4f, make_ui_action(UiActionKind::NoAction),
                         cursor);
    }
}

void draw_tooltip(UiState& ui, const MasterTreeFrame& f, const Geometry& g, size_t index) {
    static std::vector<UiQuad> tip;  // main thread only; keeps its storage between frames
    tip.clear();
    const MasterTreeNodeState& n = f.nodes[index];
    const CanonicalMasterSkillDef& s = *n.skill;
    Text t{}, effect_buf{};
    const std::string_view effect = mastertree_value_text_into(effect_buf, s, n.invested == 0 ? 1 : n.invested);
    std::string_view value;
    if (n.invested == 0) {
        value = format_on_stack(t, "Rank 1: {}", effect);
    } else if (n.maxed) {
        value = effect;
    } else {
        value =
            format_on_stack(t, "{}  →  Next: {}", effect, mastertree_value_number(next_value(s, n.invested, false)));
    }
    const auto [first, rest] = ui_break_line(ui, kRegular, 11.4f, 336.0f, value);
    const float height = rest ? 132.0f : 112.0f;
    const glm::vec2 o = master_tree_tooltip_origin({g.x, g.y, g.w, g.h}, n.rect, height);
    const float tx = o.x, ty = o.y;
    card(ui, tip, {tx - 24.0f, ty, 420.0f, height}, 23.0f, 0.0f, glm::vec4(1.0f, 1.0f, 1.0f, 0.985f), warm::kDeepGold);
    card(ui, tip, {tx + 14.0f, std::round(ty + 38.5f), 344.0f, 11.0f}, 26.0f, 0.0f,
         glm::vec4(0.863f, 0.694f, 0.361f, 0.85f));
    Text title{};
    ui_draw_text_fit_centered(ui, tip, format_on_stack(title, "{}  (Rank {}/{})", s.name, n.invested, s.maxLevel),
                              tx + 186.0f, ty + 21.0f, 336.0f, kBold, 13.0f, warm::kGold, false);
    text_at(ui, tip, first, tx + 18.0f, ty + 66.0f, kRegular, 11.4f, warm::kBright);
    if (rest) text_at(ui, tip, *rest, tx + 18.0f, ty + 86.0f, kRegular, 11.4f, warm::kBright);
    std::array<char, 128> lock_buf{};
    const std::string_view lock = mastertree_lock_text_into(lock_buf, n.lock, f.required_rank);
    const float footer_y = ty + (rest ? 112.0f : 92.0f);
    if (!lock.empty()) {
        ui_draw_text_fit_centered(ui, tip, lock, tx + 186.0f, footer_y, 336.0f, kBold, 11.0f, warm::kWarning, false);
    } else if (n.maxed) {
        ui_draw_text_fit_centered(ui, tip, "Max Rank Achieved", tx + 186.0f, footer_y, 336.0f, kBold, 11.0f,
                                  warm::kAmber, false);
    } else {
        ui_draw_text_fit_centered(ui, tip, "Click to select  •  Click [+] to invest", tx + 186.0f, footer_y, 336.0f,
                                  kBold, 11.0f, warm::kMuted, false);
    }
    ui.top_layer_quads.insert(ui.top_layer_quads.end(), tip.begin(), tip.end());
}

}  // namespace

std::string_view master_tree_status_text(std::array<char, 128>& out, const MasterTreeNodeState& n,
                                         uint8_t required_rank) {
    if (n.lock.kind != MasterTreeLockKind::None) return mastertree_lock_text_into(out, n.lock, required_rank);
    if (n.maxed) return "MAX RANK";
    if (n.invested == 0 && n.skill->minPoints >= 2)
        return format_on_stack(out, "Unlock Cost: {} Pts", n.skill->minPoints);
    return format_on_stack(out, "Tier {} Ready", n.skill->rank);
}

std::string_view master_tree_invest_label(std::array<char, 64>& out, const MasterTreeNodeState& n) {
    if (n.maxed) return "MAXED";
    if (n.cost > 1) return format_on_stack(out, "INVEST +{} PTS", n.cost);
    return "INVEST +1 POINT";
}

std::string_view master_tree_reset_label(std::array<char, 64>& out, int64_t world_cost, uint64_t catalog_cost) {
    const uint64_t cost = std::max(static_cast<uint64_t>(std::max<int64_t>(world_cost, 0)), catalog_cost);
    return format_on_stack(out, "RESET TREE ({}M ZEN)", cost / 1'000'000);
}

glm::vec2 master_tree_tooltip_origin(UiRect panel, UiRect node, float height) {
    const float tx =
        std::min(panel.x + panel.w - 384.0f, std::max(panel.x + 12.0f, std::round(node.x + node.w / 2.0f - 186.0f)));
    const float above = std::round(node.y - height - 6.0f);
    return {tx, above >= panel.y + 44.0f ? above : std::round(node.y + node.h + 6.0f)};
}

void master_tree_frame_update(MasterTreeFrame& f, const MasterSkillTreeCatalog& catalog, const WorldState& world,
                              uint16_t selected_id) {
    const PlayerRecord& hero = world.local_player;
    const S6State& s6 = world.s6;
    f.class_index = std::min<uint8_t>(hero.class_code, 6);
    f.awakened = s6.master_awakened || hero.evolution_stage >= 2 || s6.master_cache.awakened != 0;
    const int16_t tree_level = static_cast<int16_t>(s6.master_value);
    const int16_t hero_level = s6.master_cache.master_level;
    f.master_level = std::max(hero_level, tree_level);
    const int32_t hero_points = s6.master_cache.master_points;
    f.points = hero_level > tree_level || hero_points != s6.available_points ? std::max(hero_points, 0) : hero_points;
    f.required_rank = std::max<uint8_t>(catalog.minRequireRankLevel, 10);
    if (f.master_level >= static_cast<int32_t>(catalog.maxMasterLevel)) {
        f.exp_percent = 100.0f;
    } else {
        int64_t exp = s6.master_cache.master_exp, need = s6.master_cache.master_exp_next;
        if (need <= 0) {
            exp = static_cast<int64_t>(s6.master_value_a);
            need = static_cast<int64_t>(s6.master_value_b);
        }
        f.exp_percent =
            need <= 0
                ? 0.0f
                : static_cast<float>(std::min(static_cast<double>(std::max<int64_t>(exp, 0)) / need * 100.0, 100.0));
    }

    master_tree_class_list_into(catalog, f.class_index, f.list);
    f.nodes.clear();
    f.selected.reset();
    for (auto& b : f.tier_open) b.fill(false);
    const MasterTreeLockContext context{f.awakened, f.list, world, f.required_rank, catalog};
    for (const CanonicalMasterSkillDef* s : f.list) {
        MasterTreeNodeState n;
        n.skill = s;
        n.cell = master_tree_cell(s->classSlots[f.class_index]);
        n.invested = mastertree_node_level(world, s->skillId);
        n.lock = mastertree_lock(context, *s);
        n.cost = n.invested > 0 ? 1 : std::max<uint16_t>(s->minPoints, 1);
        // A node without ranks (maxLevel 0) counts as maxed.
        n.maxed = n.invested >= s->maxLevel;
        n.can_invest = n.lock.kind == MasterTreeLockKind::None && f.points >= n.cost && !n.maxed;
        if (s->skillId == selected_id) f.selected = f.nodes.size();
        f.nodes.push_back(n);
        if (f.awakened && n.invested >= f.required_rank && s->group >= 1 && s->group <= 3 && s->rank >= 1 &&
            s->rank <= 8)
            f.tier_open[s->group - 1][s->rank + 1] = true;
    }
    if (!f.selected && !f.nodes.empty()) f.selected = 0;
    if (f.awakened)
        for (auto& b : f.tier_open) b[1] = true;
}

void ui_draw_master_tree(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                         std::vector<UiRect>& blockers, float screen_w, float screen_h, WorldState& world,
                         glm::vec2 cursor, const MasterSkillTreeCatalog& catalog, MasterTreeFrame& f) {
    if (!ui.master_tree_open || ui.auth.on_account_screens) return;
    master_tree_frame_update(f, catalog, world, ui.actions.master_node);
    const Geometry g = geometry(screen_w, screen_h);
    const float x = g.x, y = g.y, w = g.w;
    ui_draw_window_chrome(ui, quads, regions, blockers, {x, y, w, g.h}, "Master Skill Tree",
                          make_ui_action(UiActionKind::MasterTreeClose), cursor);

    // Header band.
    card(ui, quads, {x + 16.0f, y + 46.0f, w - 32.0f, 44.0f}, 17.0f, 0.0f);
    ui_draw_sprite_fit(ui, quads, kMasterIcon, {x + 26.0f, y + 55.0f, 26.0f, 26.0f}, 1.0f,
                       glm::vec4(1.06f, 1.02f, 0.94f, 1.0f));
    Text t{};
    if (f.awakened) {
        ui_draw_text_fit(
            ui, quads,
            format_on_stack(
                t, "MASTER LV. {} / {}     •     AVAILABLE POINTS: {}     •     SPENT: {}     •     EXP: {:.1f}%",
                f.master_level, catalog.maxMasterLevel, f.points, world.s6.spent_points, f.exp_percent),
            x + 62.0f, y + 68.0f, w - 258.0f, kBold, 11.0f, warm::kGold, true);
    } else {
        text_at(ui, quads, "MASTER AWAKENING LOCKED", x + 62.0f, y + 60.0f, kBold, 10.8f, warm::kAmber);
        ui_draw_text_fit(
            ui, quads,
            format_on_stack(t, "Reach Level 400 (Current Lv. {}) & Complete 3rd Class Quest at Darida Vozad to awaken.",
                            world.local_player.level),
            x + 62.0f, y + 78.0f, w - 258.0f, kRegular, 10.0f, warm::kMuted, true);
    }
    std::array<char, 64> reset_buf{};
    const std::string_view reset = master_tree_reset_label(reset_buf, world.s6.master_value_c, catalog.resetCostZen);
    const UiAction reset_action = make_ui_action(UiActionKind::MasterTreeCommand, UiArgNodeCommand{"RESET", 0});
    const UiRect reset_rect{x + w - 188.0f, y + 54.0f, 162.0f, 28.0f};
    if (world.s6.spent_points > 0) {
        ui_framed_button(ui, quads, regions, reset_rect, reset, 9.8f, 9, true, reset_action, cursor);
    } else {
        ui_button_accent(ui, quads, regions, reset_rect, reset, false, 9.8f, reset_action, cursor);
    }

    // Branch columns.
    const std::array<std::string, 3>* headers =
        f.class_index < catalog.classTreeHeaders.size() ? &catalog.classTreeHeaders[f.class_index] : nullptr;
    for (int k = 0; k < 3; ++k) {
        const float bx = g.branch_x(k), bw = g.branch_width(k);
        card(ui, quads, {bx, g.top, bw, g.height}, 17.0f, 0.0f);
        card(ui, quads, {bx + 1.0f, g.top + 1.0f, bw - 2.0f, 31.0f}, 17.0f, 1.0f);
        solid(ui, quads, {bx + 1.0f, g.top + 1.0f, bw - 2.0f, 1.5f}, glm::vec4(0.863f, 0.694f, 0.361f, 0.55f));
        const std::string_view title = headers ? std::string_view((*headers)[k]) : kDefaultTitles[k];
        ui_draw_text_fit(ui, quads, title, bx + 12.0f, g.top + 16.0f, bw - 78.0f, kBold, 10.8f, warm::kAmber, true);
        uint32_t points = 0;
        for (const MasterTreeNodeState& n : f.nodes)
            if (n.skill->group == k + 1) points += n.invested;
        text_right(ui, quads, format_on_stack(t, "{} Pts", points), bx + bw - 12.0f, g.top + 16.0f, kBold, 10.2f,
                   points > 0 ? warm::kGold : warm::kGrey);
        for (int r = 0; r < 9; ++r) {
            const float yr = g.grid_top + static_cast<float>(r) * g.pitch;
            if (r % 2 == 1) solid(ui, quads, {bx + 4.0f, yr - 2.0f, bw - 8.0f, g.node_h + 4.0f}, kStripe);
            text_centre(ui, quads, format_on_stack(t, "{}", r + 1), bx + 13.0f, yr + g.node_h / 2.0f, kBold, 9.8f,
                        f.tier_open[k][r + 1] ? warm::kGold : warm::kGrey);
        }
    }
    for (MasterTreeNodeState& n : f.nodes) n.rect = g.node(n.cell.branch, n.cell.row, n.cell.column);

    draw_links(ui, quads, f, g);
    const std::optional<size_t> hovered = draw_nodes(ui, quads, regions, f, cursor);
    draw_card(ui, quads, regions, f, g, cursor);
    if (hovered) draw_tooltip(ui, f, g, *hovered);
}

void ui_panel_master_tree_window(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                                 std::vector<UiRect>& blockers, float screen_w, float screen_h, WorldState& world,
                                 glm::vec2 cursor) {
    static MasterTreeFrame frame;  // main thread only; its lists keep their storage between frames
    ui_draw_master_tree(ui, quads, regions, blockers, screen_w, screen_h, world, cursor, master_tree_catalog(), frame);
}

}  // namespace zo
