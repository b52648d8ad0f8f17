#include "shader_ui/panels/quests/quests_window.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/ascii.h"
#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/panels/class_map_names.h"
#include "shader_ui/panels/quests/quest_log.h"
#include "shader_ui/panels/text_formatters.h"
#include "shader_ui/panels/widgets/controls.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/panels/widgets/widget_common.h"
#include "shader_ui/panels/widgets/window_chrome.h"
#include "shader_ui/text_drawing.h"
#include "shader_ui/ui_state.h"
#include "world_sim/hero/hero_state.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr uint8_t kQwRegular = 0;
constexpr uint8_t kQwSemi = kTextStyleSemiBold;

constexpr glm::vec4 kQwGold{0.945f, 0.825f, 0.565f, 1};
constexpr glm::vec4 kQwGrey{0.715f, 0.685f, 0.645f, 1};
constexpr glm::vec4 kQwDim{0.575f, 0.55f, 0.52f, 1};
constexpr glm::vec4 kQwLight{0.955f, 0.93f, 0.89f, 1};
constexpr glm::vec4 kQwTan{0.855f, 0.73f, 0.525f, 1};
constexpr glm::vec4 kSeparator{0.245f, 0.225f, 0.2f, 0.88f};

constexpr std::string_view kClassCodes[7] = {"darkwizard", "darkknight", "fairyelf",   "magicgladiator",
                                             "darklord",   "summoner",   "ragefighter"};
constexpr std::string_view kStepLabels[4] = {"1ST", "2ND", "3RD", "4TH"};

struct StageText {
    std::string_view npc, title, location, level, description;
    uint8_t tile_y;
};
constexpr StageText kStages[4] = {
    {"ORLAITH THE ZOVIVU", "2nd Class Evolution", "Ithmar (183, 32)", "Lv. 150+",
     "Bring the Scroll of the Emperor and your Class Relic.", 32},
    {"RUVODU THE KNIGHT", "Hero Trial", "Ithmar (183, 30)", "Lv. 220+", "", 30},
    {"DARIDA VOZAD", "3rd Master Evolution", "Ithmar (183, 28)", "Lv. 380+",
     "Bring the 3 Master Relics to ascend into 3rd Class.", 28},
    {"DODU THE AWAKENER", "4th Class Awakening", "Ithmar (183, 26)", "Lv. 400",
     "Unseal the Scroll of Awakening to transcend to 4th Class.", 26},
};

struct ClassRelic {
    std::string_view name;
    int32_t item;
    std::string_view icon;
};
ClassRelic class_relic(uint8_t index) {
    switch (index) {
    case 0: return {"Soul Shard of Wizard", 2511, "ui:relic_dark_stone"};
    case 2: return {"Tear of Elf", 2510, "ui:relic_dark_stone"};
    case 5: return {"Abyssal Eye", 2523, "ui:relic_dark_stone"};
    default: return {"Broken Sword", 2509, "ui:relic_broken_sword"};
    }
}

bool in_bag(const WorldState& world, int32_t type_id) {
    return std::any_of(world.inventory.begin(), world.inventory.end(),
                       [&](const ItemRecord& it) { return it.location == kItemBag && it.type_id == type_id; });
}

// The status of a relic card: DONE, all present (needed/needed, gold) or present/needed in grey.
void relic_status(RelicCard& c, const WorldState& world, std::span<const int32_t> items, bool done) {
    if (done) {
        c.status.set("DONE");
        c.status_colour = kQwGold;
        return;
    }
    size_t present = 0;
    for (int32_t id : items) present += in_bag(world, id) ? 1 : 0;
    std::array<char, 16> buf{};
    c.status.set(format_on_stack(buf, "{}/{}", present == items.size() ? items.size() : present, items.size()));
    c.status_colour = present == items.size() ? kQwGold : kQwGrey;
}

void reward_with_title(RelicCard& c, std::string_view title, std::string_view tail) {
    std::array<char, 80> buf{};
    c.reward.set(format_on_stack(buf, "{}{}", title, tail));
}

void set_button(QuestStageView& v, std::string_view label, bool inert, UiAction action = {}) {
    v.button = label;
    v.button_inert = inert;
    v.action = inert ? make_ui_action(UiActionKind::NoAction) : std::move(action);
}

UiAction select_tab(uint64_t tab) { return make_ui_action(UiActionKind::EvolutionSelectStage, UiArgU64{tab}); }
UiAction evolve() { return make_ui_action(UiActionKind::ClassEvolution); }

void stage_text(UiState& ui, std::vector<UiQuad>& quads, std::string_view t, float x, float cy, float size, uint8_t style,
          glm::vec4 color, float width = 4096.0f) {
    ui_draw_text_ellipsis(ui, quads, t, x, cy, width, style, size, color);
}

void footer(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x, float y,
            glm::vec2 cursor) {
    ui_push_solid_quad_params(ui, quads, {x, y + 731.0f, 288.0f, 1.0f}, kSeparator, kNoBorder, 0.0f);
    const std::array<UiFooterButton, 1> buttons{
        {{make_ui_action(UiActionKind::BattlePassToggle), "ui:picon_battlepass", ui.battle_pass_open, false}}};
    ui_window_footer(ui, quads, regions, x, y, buttons,
                     make_ui_action(UiActionKind::CloseWindow, UiArgU8{static_cast<uint8_t>(WindowKind::Quests)}),
                     cursor);
}

void draw_stage(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x, float y,
                const QuestStageView& v, uint8_t stage_tile_y, uint8_t class_index, uint8_t class_stage,
                glm::vec2 cursor) {
    const float l = x + 16.0f;
    stage_text(ui, quads, v.npc, l, y + 104.0f, 12.6f, kQwSemi, kQwGold);
    ui_draw_text_right_mid(ui, quads, v.level, x + 304.0f, y + 104.0f, 4096.0f, kQwSemi, 11.2f, kQwLight);
    std::array<char, 96> line{};
    stage_text(ui, quads, format_on_stack(line, "{}  \u00b7  {}", v.title, v.location), l, y + 124.0f, 10.6f, kQwRegular, kQwTan,
         288.0f);
    const auto [first, rest] = ui_break_line(ui, kQwRegular, 10.6f, 288.0f, v.description);
    stage_text(ui, quads, first, l, y + 144.0f, 10.6f, kQwRegular, kQwGrey, 288.0f);
    if (rest) ui_draw_text_fit(ui, quads, *rest, l, y + 160.0f, 288.0f, kQwRegular, 10.6f, kQwGrey, true);

    // Relic cards, every name in one size.
    float name_size = 11.4f;
    for (uint8_t i = 0; i < v.card_count; ++i) {
        float s = 11.4f;
        while (s > 10.6f && ui_measure_text(ui.text_atlas, kQwSemi, s, v.cards[i].name) > 212.0f) s = std::max(s - 0.5f, 10.6f);
        name_size = std::min(name_size, s);
    }
    for (uint8_t i = 0; i < v.card_count; ++i) {
        const RelicCard& c = v.cards[i];
        const float top = y + 176.0f + 82.0f * static_cast<float>(i);
        const UiRect body{l, top, 288.0f, 74.0f};
        const bool hovered = ui_point_in(body, cursor);
        quads.push_back(widget_quad(ui, body, glm::vec4(hovered ? 1.0f : 0.0f, 17.0f, 0.0f, 0.0f)));
        const UiRect well{x + 26.0f, top + 14.0f, 46.0f, 46.0f};
        ui_push_solid_quad_params(ui, quads, well,
                                  hovered ? glm::vec4(0.655f, 0.533f, 0.345f, 1.0f) : glm::vec4(0.235f, 0.22f, 0.204f, 1.0f),
                                  kNoBorder, 0.0f);
        ui_draw_sprite_fit(ui, quads, c.icon, well, 0.74f, glm::vec4(1.0f));
        stage_text(ui, quads, c.name, x + 82.0f, top + 17.0f, name_size, kQwSemi, kQwLight, 212.0f);
        stage_text(ui, quads, c.where_found, x + 82.0f, top + 37.0f, 10.4f, kQwRegular, kQwGrey, 212.0f);
        const std::string_view status = c.status.view();
        const float status_w = ui_measure_text(ui.text_atlas, kQwSemi, 10.4f, status);
        ui_draw_text_right_mid(ui, quads, status, x + 294.0f, top + 57.0f, 4096.0f, kQwSemi, 10.4f, c.status_colour);
        stage_text(ui, quads, c.reward.view(), x + 82.0f, top + 57.0f, 10.4f, kQwRegular, kQwTan,
             std::max(212.0f - status_w - 10.0f, 96.0f));
    }

    const float by = y + 176.0f + 82.0f * static_cast<float>(v.card_count) + 4.0f;
    if (v.button_inert) {
        ui_button_accent(ui, quads, regions, {l, by, 288.0f, 38.0f}, v.button, false, 10.8f, v.action, cursor);
    } else {
        ui_button(ui, quads, regions, {l, by, 288.0f, 38.0f}, v.button, 11.0f, v.action, cursor);
    }
    std::array<char, 96> trace{};
    ui_button_accent(ui, quads, regions, {l, by + 46.0f, 288.0f, 32.0f},
                     format_on_stack(trace, "TRACE {} ({})", v.npc, v.location), false, 10.2f,
                     make_ui_action(UiActionKind::QuestTrace, UiArgTrace{2, 183, stage_tile_y}), cursor);

    ui_push_solid_quad_params(ui, quads, {l, by + 86.0f, 288.0f, 1.0f}, kSeparator, kNoBorder, 0.0f);
    ui_draw_text_center_mid(ui, quads, "CLASS EVOLUTION PATH", x + 160.0f, by + 104.0f, 4096.0f, kQwSemi, 10.6f, kQwTan);
    const bool early = class_index == 3 || class_index == 4 || class_index == 6;
    for (uint8_t step = 0; step < 4; ++step) {
        const bool unlocked = step == 0 || (step == 1 && (class_stage >= 1 || early)) || (step == 2 && class_stage >= 2) ||
                              (step == 3 && class_stage >= 3);
        const float top = by + 122.0f + 38.0f * static_cast<float>(step);
        quads.push_back(widget_quad(ui, {l, top, 288.0f, 32.0f}, glm::vec4(0.0f, 17.0f, 0.0f, unlocked ? 1.0f : 0.0f)));
        const float mid = top + 16.0f;
        stage_text(ui, quads, kStepLabels[step], x + 26.0f, mid, 10.2f, kQwSemi, unlocked ? kQwGold : kQwDim);
        stage_text(ui, quads, catalog_class_title_for_index(class_index, step), x + 68.0f, mid, 10.6f, kQwSemi,
             unlocked ? kQwLight : kQwGrey, 150.0f);
        ui_draw_text_right_mid(ui, quads, unlocked ? "UNLOCKED" : "LOCKED", x + 294.0f, mid, 4096.0f, kQwSemi, 10.0f,
                               unlocked ? kQwGold : kQwDim);
    }
}

}  // namespace

void QuestFixedText::set(std::string_view text) {
    size = static_cast<uint8_t>(std::min(text.size(), bytes.size()));
    std::copy_n(text.data(), size, bytes.data());
}

uint8_t quests_class_index_of(std::string_view class_code, std::string_view fallback_code, uint8_t class_index) {
    std::string_view code = ascii_trim(class_code);
    if (code.empty()) code = ascii_trim(fallback_code);
    for (uint8_t i = 0; i < 7; ++i)
        if (ascii_iequals(code, kClassCodes[i])) return i;
    return std::min<uint8_t>(class_index, 6);
}

uint8_t quests_class_index(const WorldState& world) {
    return quests_class_index_of(world.local_player.class_name, ws_hero_class_code(world.hero),
                                 world.local_player.class_code);
}

void quests_stage_view(const UiState& ui, const WorldState& world, uint8_t stage, uint8_t class_index,
                       QuestStageView& v) {
    stage = std::clamp<uint8_t>(stage, 1, 4);
    const StageText& t = kStages[stage - 1];
    v = QuestStageView{};
    v.npc = t.npc;
    v.title = t.title;
    v.location = t.location;
    v.level = t.level;
    v.description = t.description;
    v.tile_y = t.tile_y;

    const PlayerRecord& hero = world.local_player;
    const uint8_t class_stage = hero.evolution_stage;
    const bool gm = hero.gm;
    const bool offline_done = world.net.cached_online == 0 && ui.actions.offline_evolution_stages[stage - 1];
    const bool part1 = world.battle_pass.evolution_flag_a || offline_done;
    const bool part2 = world.battle_pass.evolution_flag_b || hero.combo_unlocked || offline_done;
    RelicCard& a = v.cards[0];
    RelicCard& b = v.cards[1];

    switch (stage) {
    case 1: {
        const bool done = class_stage >= 1 || offline_done;
        const ClassRelic relic = class_relic(class_index);
        v.card_count = 2;
        a.name = "Scroll of the Emperor";
        a.where_found = "Lost Tower 1\u20137 \u00b7 Dungeon 3 \u00b7 Quorral";
        a.reward.set("Unlocks 2nd Class Trial");
        a.icon = "ui:relic_scroll_emperor";
        relic_status(a, world, std::array<int32_t, 1>{2508}, done);
        b.name = relic.name;
        b.where_found = "Lost Tower 5\u20137 \u00b7 Quorral \u00b7 Sabrun 1";
        reward_with_title(b, catalog_class_title_for_index(class_index, 1), "  (+20 Pts, 6/Lv)");
        b.icon = relic.icon;
        relic_status(b, world, std::array<int32_t, 1>{relic.item}, done);
        if (done) set_button(v, "2ND CLASS COMPLETED", true);
        else set_button(v, "EVOLVE TO 2ND CLASS (LV. 150)", false, evolve());
        break;
    }
    case 2: {
        const bool ready = class_stage >= 1 || gm || offline_done;
        v.card_count = class_index == 1 ? 2 : 1;
        a.name = "Ring of Honor";
        a.where_found = "Sabrun \u00b7 Aurvek \u00b7 Okhar \u00b7 Bresmor 1";
        a.icon = "ui:relic_ring_honor";
        a.reward.set(class_index == 1   ? "+20 Permanent Stat Points"
                     : class_index == 2 ? "+20 Stat Pts & Infinity Arrow"
                                        : "+20 Stat Pts & Hero Status (6/Lv)");
        relic_status(a, world, std::array<int32_t, 1>{2524}, part1);
        if (class_index == 1) {
            b.name = "Dark Stone";
            b.where_found = "Sabrun 2 \u00b7 Aurvek \u00b7 Okhar \u00b7 Bresmor";
            b.reward.set("+15 Stat Pts & 3-Skill Combo");
            b.icon = "ui:relic_dark_stone";
            relic_status(b, world, std::array<int32_t, 1>{2525}, part2);
            v.title = "Hero Trial & Combo";
            v.description = "Offer Ring of Honor & Dark Stone for Combo mastery.";
            if (part1 && part2) set_button(v, "RUVODU TRIALS COMPLETED", true);
            else if (ready) set_button(v, part1 ? "SUBMIT DARK STONE (COMBO)" : "SUBMIT RUVODU RELICS (LV. 220)", false, evolve());
            else set_button(v, "COMPLETE ORLAITH 2ND CLASS FIRST", false, select_tab(1));
        } else {
            v.description = class_index == 2 ? "Offer Ring of Honor to unlock Infinity Arrow & +20 Pts."
                                             : "Offer Ring of Honor to claim +20 Stat Pts & Hero rank.";
            if (part1) set_button(v, "RUVODU TRIAL COMPLETED", true);
            else if (ready) set_button(v, "SUBMIT RING OF HONOR (LV. 220)", false, evolve());
            else set_button(v, "COMPLETE ORLAITH 2ND CLASS FIRST", false, select_tab(1));
        }
        break;
    }
    case 3: {
        const bool done = class_stage >= 2 || offline_done;
        const bool early = class_index == 3 || class_index == 4 || class_index == 6;
        const bool second_ok = early || class_stage >= 1 || gm || offline_done;
        const bool ruvodu_ok = early || (part1 && (part2 || class_index != 1)) || gm || offline_done;
        v.card_count = 2;
        a.name = "Flame & Hell-Vorne Horn";
        a.where_found = "Sabrun 2 (DBK) \u00b7 Okhar 2 (Hell Vorne)";
        a.reward.set("DBK Flame & Hell-Vorne Horn");
        a.icon = "ui:picon_jewel";
        relic_status(a, world, std::array<int32_t, 2>{2512, 2513}, done);
        b.name = "Feather of Dark Phoenix";
        b.where_found = "Aurvek Peak \u00b7 Phoenix of Darkness";
        reward_with_title(b, catalog_class_title_for_index(class_index, 2), "  (+50 Stat Pts)");
        b.icon = "ui:relic_broken_sword";
        relic_status(b, world, std::array<int32_t, 1>{2514}, done);
        if (done) set_button(v, "3RD MASTER CLASS COMPLETED", true);
        else if (!second_ok) set_button(v, "COMPLETE ORLAITH 2ND CLASS FIRST", false, select_tab(1));
        else if (!ruvodu_ok) set_button(v, "COMPLETE RUVODU QUEST FIRST", false, select_tab(2));
        else set_button(v, "ASCEND TO 3RD CLASS (LV. 380+)", false, evolve());
        break;
    }
    default: {
        const bool done = class_stage >= 3 || offline_done;
        const bool third_ok = class_stage >= 2 || gm;
        v.card_count = 2;
        a.name = "3rd Master Class Trial";
        a.where_found = "Prerequisite: Complete Darida Vozad";
        a.status.set(done ? "DONE" : third_ok ? "READY" : "LOCKED");
        a.status_colour = done || third_ok ? kQwGold : kQwDim;
        reward_with_title(a, "Current: ", catalog_class_title_for_index(class_index, class_stage));
        a.icon = "ui:relic_ring_honor";
        b.name = "Scroll of Awakening";
        b.where_found = "Barracks \u00b7 Bresmor \u00b7 Yssfal \u00b7 Swamp";
        reward_with_title(b, catalog_class_title_for_index(class_index, 3), "  (+70 Pts, 7/Lv)");
        b.icon = "ui:relic_scroll_emperor";
        relic_status(b, world, std::array<int32_t, 1>{2526}, done);
        if (done) set_button(v, "4TH CLASS AWAKENED", true);
        else if (third_ok) set_button(v, "AWAKEN 4TH CLASS (LV. 400)", false, evolve());
        else set_button(v, "COMPLETE VEZAV 3RD CLASS FIRST", false, select_tab(3));
        break;
    }
    }
}

void ui_panel_quests_window(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x, float y,
                            const WorldState& world, glm::vec2 cursor) {
    std::array<char, 32> title{};
    const UiRect frame{x, y, kDockedWindowWidth, kDockedWindowHeight};
    ui_title_bar(ui, quads, frame, 34.0f, ui_title_case_into(title, "QUESTS & EVOLUTION"));
    add_region(regions, make_ui_action(UiActionKind::NoAction), frame);

    const uint8_t class_index = quests_class_index(world);
    uint64_t& tab = ui.actions.evolution_stage;
    const bool early = class_index == 3 || class_index == 4 || class_index == 6;
    if (early) {
        // These classes skip the first two trials.
        if (tab == 1 || tab == 2) tab = 3;
        const std::array<UiTab, 3> tabs{{{"QUESTS", select_tab(0)}, {"VEZAV", select_tab(3)}, {"DODU", select_tab(4)}}};
        ui_tab_bar(ui, quads, regions, x, y + 56.0f, tabs, tab == 0 ? 0 : tab == 3 ? 1 : 2, cursor);
    } else {
        const std::array<UiTab, 5> tabs{{{"QUESTS", select_tab(0)},
                                         {"ORLAITH", select_tab(1)},
                                         {"RUVODU", select_tab(2)},
                                         {"VEZAV", select_tab(3)},
                                         {"DODU", select_tab(4)}}};
        ui_tab_bar(ui, quads, regions, x, y + 56.0f, tabs, std::min<uint64_t>(tab, 4), cursor);
    }

    if (tab == 0) {
        ui_draw_quest_log(ui, quads, regions, x, y, world, cursor);
    } else {
        const auto stage = static_cast<uint8_t>(std::min<uint64_t>(tab, 4));
        QuestStageView view;
        quests_stage_view(ui, world, stage, class_index, view);
        draw_stage(ui, quads, regions, x, y, view, view.tile_y, class_index, world.local_player.evolution_stage, cursor);
        ui.scroll.maximum[static_cast<uint8_t>(ScrollRegion::QuestDetail)] = 0;
    }
    footer(ui, quads, regions, x, y, cursor);
}

}  // namespace zo
