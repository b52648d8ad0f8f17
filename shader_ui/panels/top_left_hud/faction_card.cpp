#include "shader_ui/panels/top_left_hud/faction_card.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include <fmt/format.h>

#include "shader_ui/panels/hud/hud_common.h"
#include "shader_ui/panels/text_formatters.h"
#include "shader_ui/panels/top_left_hud/shortcut_cards.h"
#include "shader_ui/panels/top_left_hud/top_left_style.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/panels/widgets/window_chrome.h"
#include "shader_ui/ui_state.h"
#include "world_sim/chat_and_events.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr float kX = 16.0f;
constexpr float kW = 214.0f;
constexpr float kWornExpandedH = 130.0f;
constexpr float kWornCollapsedH = 37.0f;
constexpr float kDonningH = 36.0f;
constexpr float kAltarSeconds = 60.0f;
constexpr float kRitualSeconds = 5.0f;
constexpr int32_t kMapSide = 256;
constexpr std::string_view kIcon = "ui:qel_icon_content";

constexpr glm::vec3 kVigilColour{0.40f, 0.66f, 0.96f};
constexpr glm::vec3 kSyndicateColour{0.90f, 0.32f, 0.30f};
constexpr glm::vec3 kUnswornColour{0.72f, 0.62f, 0.44f};
constexpr glm::vec3 kBarGold{0.945f, 0.825f, 0.565f};
constexpr glm::vec3 kRitualColour{0.96f, 0.78f, 0.34f};
constexpr glm::vec4 kFactionTrack{0.025f, 0.028f, 0.038f, 0.96f};
constexpr glm::vec4 kTrackBorder{0.24f, 0.27f, 0.33f, 0.88f};
constexpr glm::vec4 kHeaderWash{0.46f, 0.36f, 0.20f, 0.42f};

// Card texts are formatted on the stack: a steady frame allocates nothing.
using TextBuffer = fmt::basic_memory_buffer<char, 96>;

template <typename... Args>
TextBuffer text(fmt::format_string<Args...> format, Args&&... args) {
    TextBuffer out;
    fmt::format_to(std::back_inserter(out), format, std::forward<Args>(args)...);
    return out;
}

std::string_view view(const TextBuffer& b) { return {b.data(), b.size()}; }

glm::vec3 faction_colour(uint8_t faction) {
    return faction == 0 ? kUnswornColour : faction == 1 ? kVigilColour : kSyndicateColour;
}

UiAction faction_command(std::string_view word) {
    return make_ui_action(UiActionKind::FactionCommand, UiArgFactionCommand{"", word, 0});
}

void card_back(UiState& ui, std::vector<UiQuad>& quads, float top, float h, glm::vec3 rgb, bool hovered) {
    quads.push_back(hud_quad(ui, {kX, top, kCardW, h}, kHudCardFill, glm::vec4(rgb, 0.9f), glm::vec3(0.0f),
                             kHudModeWidget, glm::vec4(std::max(h, 24.0f), kHudWidgetCard, 2.0f, hovered ? 1.0f : 0.0f)));
    quads.push_back(hud_quad(ui, {kX, top, 2.0f, h}, glm::vec4(rgb, 1.0f), glm::vec4(0.0f), glm::vec3(0.0f),
                             kHudModeSolid, glm::vec4(0.0f)));
}

void chevron(UiState& ui, std::vector<UiQuad>& quads, float mid, bool collapsed, bool hovered) {
    quads.push_back(hud_quad(ui, {210.0f, hud_round(mid - 5.5f), 11.0f, 11.0f}, hovered ? kHudRowGold : kHudRowLight,
                             glm::vec4(0.0f), glm::vec3(0.0f), kHudModeWidget,
                             glm::vec4(0.0f, 20.0f, collapsed ? 1.0f : 0.0f, 0.0f)));
}

float draw_worn(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                std::vector<UiRect>& blockers, float top, const WorldState& world, const HudFactionView& v,
                glm::vec2 pointer, HudTooltipCard& tooltip, HudCardFold fold) {
    const HotkeysConfig& keys = ui.settings_block.settings.hotkeys;
    const bool expanded = !fold.folded;
    const float h = hud_faction_card_height(world, fold.folded);
    const bool hovered = inside(pointer, kX, top, kW, kWornCollapsedH);
    const bool full = v.shards >= kSatchelShardCap;
    const bool altar = v.altar_seconds > 0;
    const glm::vec3 rgb = faction_colour(v.faction);

    blockers.push_back({kX, top, kW, h});
    regions.push_back(ClickRegion{make_ui_action(UiActionKind::NoAction), kX, top, kW, h});
    regions.push_back(ClickRegion{make_ui_action(fold.toggles ? UiActionKind::FactionWidgetToggle : UiActionKind::NoAction),
                                  kX, top, kW, kWornCollapsedH});

    card_back(ui, quads, top, h, rgb, hovered);
    if (full || altar) {
        quads.push_back(hud_quad(ui, {kX, top, kW, kRowH}, kHeaderWash, glm::vec4(0.0f), glm::vec3(0.0f),
                                 kHudModeWidget, glm::vec4(1.0f, 27.0f, 1.0f, 0.0f)));
    }
    const float mid = hud_round(top + 14.0f);
    ui_draw_sprite_fit(ui, quads, kIcon, {25.0f, top + 5.0f, 18.0f, 18.0f}, 1.0f, glm::vec4(1.08f, 1.04f, 0.98f, 1.0f));
    hud_text(ui, quads, altar ? "BLOOD ALTAR" : "PVP CAPE: ON", 47.0f, mid, 1, 10.4f, kHudRowGold, HudAlign::Left, true);
    hud_text(ui, quads, hud_faction_count_text(v), 205.0f, mid, 1, 10.2f, full || altar ? kHudRowGold : kHudRowWarm, HudAlign::Right, true);
    chevron(ui, quads, mid, !expanded, hovered);
    const float ratio = altar ? std::max(1.0f - static_cast<float>(v.altar_seconds) / kAltarSeconds, 0.08f)
                              : static_cast<float>(v.shards) / static_cast<float>(kSatchelShardCap);
    hud_progress_bar(ui, quads, {26.0f, top + 28.0f, 194.0f, 5.0f}, ratio, full || altar ? kBarGold : rgb);

    const uint32_t bonus = hud_faction_bonus(v);
    if (expanded) {
        const uint64_t rate = hud_faction_rate(v);
        const uint64_t yield_1x = uint64_t{v.shards} * rate / 100;
        const uint64_t yield_2x = 2 * uint64_t{v.shards} * rate / 100;
        const auto row = [&](float y, std::string_view label, std::string_view value, bool fit_value) {
            hud_text(ui, quads, label, 26.0f, y, 0, 10.4f, kHudRowGrey, HudAlign::Left, true);
            if (fit_value) {
                ui_draw_text_fit_right(ui, quads, value, 220.0f, y, 110.0f, 1, 10.4f, kHudRowLight);
            } else {
                hud_text(ui, quads, value, 220.0f, y, 1, 10.4f, kHudRowLight, HudAlign::Right, true);
            }
        };
        row(top + 51.0f, v.faction == 1 ? "Raveru Dirar" : "Syndicate", view(text("+{}% EXP/Drop", bonus)), false);
        if (altar) {
            row(top + 69.0f, "2x Extraction", view(text("+{} Qesh", yield_2x)), false);
        } else if (v.shards == 0) {
            row(top + 69.0f, "Shard Hunt", "Lv.95+ Mobs", false);
        } else {
            row(top + 69.0f, "Qesh (1x / 2x)", view(text("+{} / +{}", yield_1x, yield_2x)), false);
        }
        if (v.combat_lock > 0) {
            row(top + 87.0f, "Combat Lock", view(text("{}s", v.combat_lock)), false);
        } else if (v.bounty > 0 || v.frenzy > 0) {
            row(top + 87.0f, view(text("Frenzy x{}", v.frenzy)),
                view(text("{} Bounty", ui_format_thousands(static_cast<uint64_t>(std::max<int64_t>(v.bounty, 0))))),
                true);
        } else {
            const RotatingEvent event = ws_rotating_event_now(world.clock);
            row(top + 87.0f, "Eclipse (1.5x)",
                view(text("{} · {}m", event.name, std::max<uint32_t>(event.seconds_left / 60u, 1u))), false);
        }

        const UiRect left{26.0f, top + 101.0f, 94.0f, 20.0f};
        if (altar || v.shards == 0) {
            ui_button(ui, quads, regions, left, view(text("OFF [{}]", keys.pvp_cape_toggle)), 9.4f,
                      faction_command("TOGGLE_SUIT"), pointer);
        } else if (!v.safe_zone) {
            ui_button(ui, quads, regions, left, "2X ALTAR", 9.4f, faction_command("START_BLOOD_ALTAR"), pointer);
        } else {
            ui_button(ui, quads, regions, left, "BANK QESH", 9.4f, faction_command("PURIFY_SATCHEL"), pointer);
        }
        ui_button_accent(ui, quads, regions, {126.0f, top + 101.0f, 94.0f, 20.0f},
                         view(text("FACTION [{}]", keys.covenant)), ui.faction_open, 9.4f,
                         make_ui_action(UiActionKind::FactionToggle), pointer);
    }

    if (hovered && !ui.faction_open) {
        hud_tooltip_write(tooltip, "SHADOW & VIGIL — BLOOD SATCHEL",
                          fmt::format("Carrying {}/500 Blood Shards (+{}% EXP & Drop) • Dying in PvP drops 40%",
                                      v.shards, bonus),
                          fmt::format("Click header to collapse/expand • Purify in town (1x) or 60s Field Altar (2x) "
                                      "• [{}] Full Panel.",
                                      keys.covenant),
                          kHudTooltipGold, top + h + 4.0f);
    }
    return h;
}

float draw_donning(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                   std::vector<UiRect>& blockers, float top, const HudFactionView& v, glm::vec2 pointer,
                   HudTooltipCard& tooltip) {
    const bool hovered = inside(pointer, kX, top, kW, kDonningH);
    blockers.push_back({kX, top, kW, kDonningH});
    regions.push_back(ClickRegion{make_ui_action(UiActionKind::FactionToggle), kX, top, kW, kDonningH});
    card_back(ui, quads, top, kDonningH, faction_colour(v.faction), hovered);
    const float mid = hud_round(top + 14.0f);
    ui_draw_sprite_fit(ui, quads, kIcon, {26.0f, top + 5.0f, 18.0f, 18.0f}, 1.0f, glm::vec4(1.08f, 1.04f, 0.98f, 1.0f));
    ui_draw_text_fit(ui, quads, "EQUIPPING GARB...", 50.0f, mid, 136.0f, 1, 10.4f, kHudRowGold, false);
    hud_text(ui, quads, fmt::format("{}", v.garb_countdown), 220.0f, mid, 1, 10.4f, kHudRowLight, HudAlign::Right,
             true);
    const float ratio = std::clamp(1.0f - static_cast<float>(v.garb_countdown) / kRitualSeconds, 0.15f, 0.95f);
    hud_progress_bar(ui, quads, {27.0f, top + 28.0f, 194.0f, 5.0f}, ratio, kRitualColour);
    if (hovered) {
        hud_tooltip_write(tooltip, "DONNING FACTION PVP GARB",
                          fmt::format("Completes in {}s — remain inside the Safe-Zone.", v.garb_countdown),
                          "Unlocks +EXP/Drop Satchel scaling and Lv.95+ Blood Shard hunting.", kHudTooltipGold,
                          top + 40.0f);
    }
    return kDonningH;
}

float draw_off(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
               std::vector<UiRect>& blockers, float top, const HudFactionView& v, glm::vec2 pointer,
               HudTooltipCard& tooltip) {
    const HotkeysConfig& keys = ui.settings_block.settings.hotkeys;
    const bool sworn = v.faction != 0;
    std::string badge;
    UiAction action;
    if (sworn) {
        badge = v.shards > 0 ? fmt::format("{}/500 [{}]", v.shards, keys.pvp_cape_toggle)
                             : fmt::format("[{}]", keys.pvp_cape_toggle);
        action = faction_command("TOGGLE_SUIT");
    } else {
        badge = fmt::format("[{}]", keys.covenant);
        action = make_ui_action(UiActionKind::FactionToggle);
    }
    glm::vec4 badge_colour = kHudRowWarm;
    const bool hovered = hud_menu_row(ui, quads, regions, blockers, {kX, top, kW, kRowH}, kIcon,
                                      sworn ? "PVP CAPE" : "FACTION", badge, badge_colour, HudMenuAccent{}, false,
                                      action, pointer);
    if (hovered) {
        std::string first;
        if (sworn && v.shards > 0) {
            first = fmt::format("{}/500 Unbanked Blood Shards • Press [{}] in town to purify!", v.shards,
                                keys.pvp_cape_toggle);
        } else if (sworn) {
            first = fmt::format("Click or press [{}] in Safe Zone (5s ritual) to Don Faction PvP Garb!",
                                keys.pvp_cape_toggle);
        } else {
            first = "Click to swear allegiance to Raveru Dirar or Crimson Syndicate!";
        }
        hud_tooltip_write(tooltip, "SHADOW & VIGIL — FACTION PVP CAPE", std::move(first),
                          fmt::format("Open full Shadow & Vigil Wanted Radar & Contracts with [{}].", keys.covenant),
                          kHudTooltipGold, top + 32.0f);
    }
    return kRowH;
}

}  // namespace

bool hud_tile_is_safe(const std::vector<uint8_t>& attributes, float x, float y) {
    if (!(x >= 0.0f && y >= 0.0f && x < static_cast<float>(kMapSide) && y < static_cast<float>(kMapSide))) return false;
    const size_t index = static_cast<size_t>(x) + static_cast<size_t>(kMapSide) * static_cast<size_t>(y);
    return index < attributes.size() && (attributes[index] & 1u) != 0;
}

// The season record holds the faction section once, written by the server's sync online and by the
// local simulation offline; the satchel, frenzy, altar and favoured-faction values ride in its
// generically named wire fields.
HudFactionView hud_faction_view(const WorldState& world) {
    const S6FactionSync& f = world.s6.faction;
    HudFactionView v;
    v.faction = f.faction;
    v.garb_worn = f.garb_on;
    v.shards = f.faction_u32_b;
    v.rank = std::max<uint8_t>(f.faction_rank, 1);
    v.frenzy = f.faction_byte_b;
    v.bounty = f.head_bounty;
    v.altar_seconds = f.short_timer;
    v.garb_countdown = f.garb_ritual_seconds;
    v.combat_lock = f.combat_lock_seconds;
    v.eclipse_faction = f.payout_mode;
    v.safe_zone = hud_tile_is_safe(world.map.attributes, world.hero.position.x, world.hero.position.z);
    return v;
}

std::string hud_faction_count_text(const HudFactionView& v) {
    if (v.altar_seconds > 0) return fmt::format("{}s", v.altar_seconds);
    if (v.shards >= kSatchelShardCap) return "500 FULL";
    return fmt::format("{}/500", v.shards);
}

uint32_t hud_faction_bonus(const HudFactionView& v) {
    const uint32_t rank = std::max<uint32_t>(v.rank, 1);
    const uint32_t base = rank < 5 ? 2 * (rank - 1) + 3 : 13;
    return base + std::min<uint32_t>(v.shards / 10, 12);
}

uint32_t hud_faction_rate(const HudFactionView& v) {
    const uint32_t rank = std::max<uint32_t>(v.rank, 1);
    return (v.faction == v.eclipse_faction ? 110u : 100u) + (rank <= 4 ? 10 * (rank - 1) : 40u);
}

void hud_progress_bar(UiState& ui, std::vector<UiQuad>& quads, UiRect rect, float ratio, glm::vec3 rgb) {
    ui_push_solid_quad_params(ui, quads, rect, kFactionTrack, kTrackBorder, 1.0f);
    const float r = std::clamp(hud_finite(ratio), 0.0f, 1.0f);
    const float fill = hud_round(r * std::max(rect.w - 2.0f, 0.0f));
    if (fill >= 1.0f) {
        ui_push_solid_quad_params(ui, quads, {rect.x + 1.0f, rect.y + 1.0f, fill, std::max(rect.h - 2.0f, 2.0f)},
                                  glm::vec4(rgb, 0.96f), glm::vec4(0.0f), 0.0f);
    }
}

float hud_faction_card_height(const WorldState& world, bool folded) {
    const HudFactionView v = hud_faction_view(world);
    if (v.garb_worn) return folded ? kWornCollapsedH : kWornExpandedH;
    return v.garb_countdown > 0 ? kDonningH : kRowH;
}

float hud_faction_card(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                       std::vector<UiRect>& blockers, float top, const WorldState& world, glm::vec2 pointer,
                       HudTooltipCard& tooltip, HudCardFold fold) {
    const HudFactionView v = hud_faction_view(world);
    if (v.garb_worn) return draw_worn(ui, quads, regions, blockers, top, world, v, pointer, tooltip, fold);
    if (v.garb_countdown > 0) return draw_donning(ui, quads, regions, blockers, top, v, pointer, tooltip);
    return draw_off(ui, quads, regions, blockers, top, v, pointer, tooltip);
}

}  // namespace zo
