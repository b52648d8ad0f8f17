#include "shader_ui/panels/world_content/expeditions_page.h"

#include <algorithm>
#include <cmath>

#include "shader_ui/panels/input_and_scroll/ui_actions.h"
#include "shader_ui/panels/widgets/controls.h"
#include "shader_ui/panels/widgets/panel_kit.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/panels/widgets/widget_common.h"
#include "shader_ui/panels/widgets/window_chrome.h"
#include "shader_ui/text_drawing.h"
#include "shader_ui/ui_state.h"
#include "world_sim/content_actions.h"
#include "world_sim/world_state.h"

namespace zo {

namespace {

constexpr uint32_t kExPassItem[] = {2520};
constexpr uint32_t kExMirrorItem[] = {2527};

struct ExpeditionEntry {
    std::string_view art;
    std::string_view title;
    std::string_view kind;
};
constexpr std::array<ExpeditionEntry, kExpeditionCount> kExpeditions{{
    {"ui:art_varneth_citadel", "IMPERIAL GUARDIAN \xE2\x80\x94 TULVEK", "PARTY / SOLO RAID"},
    {"ui:art_crimson_eclipse", "DOPPELGANGER \xE2\x80\x94 MIRROR BREACH", "WAVE DEFENSE"},
    {"ui:art_golden_sanctum", "BRESMOR REFINERY \xE2\x80\x94 ORESSA", "WORLD SANCTUARY"},
    {"ui:art_hollin_bastion", "YSSFAL HATCHERY \xE2\x80\x94 IVORIL", "WORLD SANCTUARY"},
    {"ui:art_faction_war", "HOLLIN \xE2\x80\x94 THREX SIEGE", "CONTINENTAL SIEGE"},
    {"ui:art_skeleton_king", "SWAMP OF CALMNESS \xE2\x80\x94 MEDUSA", "WORLD BOSS"},
}};

UiAction ex_instance(std::string_view arg) {
    return make_ui_action(UiActionKind::ArenaCommand, UiArgArenaCommand{"ENTER_EXPEDITION", arg, 1, 0});
}
UiAction ex_service(std::string_view sub) {
    return make_ui_action(UiActionKind::RefineryCommand, UiArgRefineryCommand{sub, 0});
}

}  // namespace

ExpeditionInputs expedition_inputs(const WorldState& world) {
    ExpeditionInputs in;
    // The server's pass and mirror counts have no field of their own yet: the item data decide.
    const OwnedItemCounts pass = ws_count_owned_items(world, kExPassItem, 0, 0);
    const OwnedItemCounts mirror = ws_count_owned_items(world, kExMirrorItem, 0, 0);
    in.pass_bag = pass.bag;
    in.pass_vault = pass.vault;
    in.mirror_bag = mirror.bag;
    in.mirror_vault = mirror.vault;
    in.pendant = ws_find_moonstone_pendant(world);
    in.zen = world.local_player.zen;
    in.game_master = world.local_player.gm;
    const S6ArenaSync& s = world.s6.world_status;
    in.sanctuary_text = s.sanctuary_status;
    in.hatchery_text = s.hatchery_status;
    in.siege_text = s.fortress_status;
    in.medusa_awake = s.expedition_flag_b;
    return in;
}

std::string_view expedition_location_word(uint8_t location) {
    switch (location) {
    case 1: return "Equipped";
    case 2: return "In Inv";
    case 3: return "In Vault";
    default: return "Missing";
    }
}

ExpeditionCard expedition_card(std::array<char, 192>& buf, const ExpeditionInputs& in, size_t i) {
    const uint64_t passes = uint64_t{in.pass_bag} + in.pass_vault;
    const uint64_t mirrors = uint64_t{in.mirror_bag} + in.mirror_vault;
    const bool gm = in.game_master;
    switch (i) {
    case 0: {
        const bool ok = gm || passes > 0 || in.zen >= 1'000'000;
        return {ok,
                format_on_stack(buf,
                                "Entry Passes: {} ({} Inv \xC2\xB7 {} Vault)  \xC2\xB7  Fallback: 1,000,000 Zen (Auto Inv -> Vault)",
                                passes, in.pass_bag, in.pass_vault),
                ok ? "DEPLOY" : "NO PASS / ZEN", ex_instance("IMPERIAL_GUARDIAN")};
    }
    case 1: {
        const bool ok = gm || mirrors > 0 || in.zen >= 750'000;
        return {ok,
                format_on_stack(buf,
                                "Dimensional Mirrors: {} ({} Inv \xC2\xB7 {} Vault)  \xC2\xB7  Fallback: 750,000 Zen (Auto Inv -> Vault)",
                                mirrors, in.mirror_bag, in.mirror_vault),
                ok ? "DEPLOY" : "NO MIRROR / ZEN", ex_instance("DOPPELGANGER")};
    }
    case 2: {
        const bool ok = gm || in.pendant != 0;
        const std::string_view word = expedition_location_word(in.pendant);
        std::string_view line;
        if (!ok) {
            line = "MISSING MOONSTONE PENDANT (Equip, Inventory, or Vault required to enter!)";
        } else if (in.sanctuary_text.empty()) {
            line = format_on_stack(buf, "Moonstone Pendant: {}  \xC2\xB7  Gemstone & Harmony Drops", word);
        } else {
            line = format_on_stack(buf, "Moonstone: {}  \xC2\xB7  {}", word, in.sanctuary_text);
        }
        return {ok, line, ok ? "DEPLOY" : "NEED MOONSTONE", ex_service("ENTER_BRESMOR_BOSS")};
    }
    case 3:
        return {true,
                in.hatchery_text.empty()
                    ? std::string_view("Hatchery Active \xE2\x80\x94 5-Socket Lv.400 Gear & Elemental Seeds (Open Access)")
                    : in.hatchery_text,
                "DEPLOY", ex_service("ENTER_YSSFAL_HATCHERY")};
    case 4:
        return {true,
                in.siege_text.empty()
                    ? std::string_view("Sacred Wolf Statue Secured  \xC2\xB7  Server-Wide Blessing Event (Open Access)")
                    : in.siege_text,
                "DEPLOY", ex_service("HOLLIN_CONTRACT")};
    default:
        return {true,
                in.medusa_awake
                    ? std::string_view("Queen Medusa Awakened \xE2\x80\x94 High-Tier Ancient & Mastery Drops! (Open Access)")
                    : std::string_view("Queen Medusa Defeated \xE2\x80\x94 Sanctuary Respawning"),
                "DEPLOY", ex_service("ENTER_MEDUSA_SWAMP")};
    }
}

std::string_view expedition_summary(std::array<char, 192>& buf, const ExpeditionInputs& in) {
    return format_on_stack(buf,
                           "IG Papers: {} ({} Inv \xC2\xB7 {} Vault)   \xC2\xB7   DG Mirrors: {} ({} Inv \xC2\xB7 {} Vault)   "
                           "\xC2\xB7   Moonstone: {}",
                           uint64_t{in.pass_bag} + in.pass_vault, in.pass_bag, in.pass_vault,
                           uint64_t{in.mirror_bag} + in.mirror_vault, in.mirror_bag, in.mirror_vault,
                           expedition_location_word(in.pendant));
}

void ui_draw_expeditions_page(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x,
                              float y, float w, float h, const WorldState& world, glm::vec2 cursor) {
    const ExpeditionInputs in = expedition_inputs(world);
    quads.push_back(widget_quad(ui, {x, y, w, 46.0f}, glm::vec4(0.0f, 29.0f, 1.0f, 0.0f)));
    ui_draw_text_spaced(ui, quads, "EXPEDITIONS & WORLD BOSS SANCTUARIES", x + 20.0f,
                        ui_text_baseline_for_centre(ui, 1, 12.2f, y + 23.0f), 1, 12.2f, 1.3f, cool::kWhite, kGlyphPlain);
    std::array<char, 192> buf{};
    ui_draw_text_fit_right_plain(ui, quads, expedition_summary(buf, in), x + w - 20.0f, y + 23.0f,
                                 std::max(w - 380.0f, 300.0f), 1, 11.8f, cool::kDim);

    const float top = y + 60.0f;
    const float avail = std::max(h - 60.0f, 400.0f);
    const float cw = std::floor((w - 16.0f) / 2.0f);
    const float ch = std::max(std::floor((avail - 32.0f) / 3.0f), 132.0f);
    for (size_t i = 0; i < kExpeditionCount; ++i) {
        const float col = static_cast<float>(i % 2), row = static_cast<float>(i / 2);
        const float cx = x + col * (cw + 16.0f);
        const float cy = top + row * (ch + 16.0f);
        const float cwid = i % 2 == 1 ? x + w - cx : cw;
        const float chei = i / 2 == 2 ? std::max(top + avail - cy, ch) : ch;
        const UiRect card{cx, cy, cwid, chei};
        const bool hovered = ui_point_in(card, cursor);
        const ExpeditionEntry& e = kExpeditions[i];
        ui_draw_art_card(ui, quads, card, e.art, false, hovered, hovered, false);
        ui_draw_text_spaced(ui, quads, e.kind, cx + 22.0f, ui_text_baseline_for_centre(ui, 1, 10.8f, cy + 24.0f), 1, 10.8f,
                            1.4f, cool::kGold, kGlyphPlain);
        ui_draw_text_fit_shadowed(ui, quads, e.title, cx + 22.0f, cy + chei - 66.0f, cwid - 196.0f, 1, 19.0f,
                                  hovered ? cool::kGold : cool::kWhite);
        const ExpeditionCard c = expedition_card(buf, in, i);
        const auto [first, rest] = ui_break_line(ui, 0, 12.6f, cwid - 196.0f, c.requirement);
        ui_draw_text_fit(ui, quads, first, cx + 22.0f, cy + chei - 38.0f, cwid - 196.0f, 0, 12.6f,
                         c.available ? cool::kLight : cool::kRed, true);
        if (rest)
            ui_draw_text_fit(ui, quads, *rest, cx + 22.0f, cy + chei - 18.0f, cwid - 196.0f, 0, 12.2f,
                             c.available ? cool::kDim : cool::kRed, true);
        const UiRect button{cx + cwid - 166.0f, cy + chei - 56.0f, 146.0f, 38.0f};
        if (c.available) {
            ui_button(ui, quads, regions, button, c.button, 11.8f, c.action, cursor);
        } else {
            // Drawn idle, yet the click still asks: the server has the last word on entry.
            ui_tab_button(ui, quads, regions, button, c.button, false, false, 10.8f, UiAction{}, cursor);
            add_region(regions, c.action, button);
        }
    }
}

}  // namespace zo
