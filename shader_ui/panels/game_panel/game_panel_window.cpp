#include "shader_ui/panels/game_panel/game_panel_window.h"

#include <algorithm>
#include <cmath>

#include "net_protocol/wire/event_tracker_records.h"
#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/panels/input_and_scroll/ui_actions.h"
#include "shader_ui/panels/text_formatters.h"
#include "shader_ui/panels/widgets/controls.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/panels/widgets/widget_common.h"
#include "shader_ui/panels/widgets/window_chrome.h"
#include "shader_ui/panels/world_content/faction_page.h"
#include "shader_ui/text_drawing.h"
#include "shader_ui/ui_state.h"
#include "world_sim/chat_and_events.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr glm::vec4 kGpGold{0.945f, 0.825f, 0.565f, 1.0f};
constexpr glm::vec4 kGpIvory{0.955f, 0.93f, 0.89f, 1.0f};
constexpr glm::vec4 kGpMuted{0.715f, 0.685f, 0.645f, 1.0f};
constexpr glm::vec4 kGpBrass{0.863f, 0.694f, 0.361f, 1.0f};
constexpr glm::vec4 kGpAmber{0.855f, 0.73f, 0.525f, 1.0f};
constexpr glm::vec4 kGpDivider{0.245f, 0.225f, 0.2f, 0.88f};
constexpr uint8_t kGpScrollRegion = static_cast<uint8_t>(ScrollRegion::GamePanel);
constexpr uint16_t kBattlePassTierFloor = 30;
constexpr uint8_t kStrongholdPage = 2;
constexpr uint8_t kFactionPage = 3;
constexpr uint64_t kHotkeysSection = 7;

struct GpTileDef {
    std::string_view key, icon, title, blurb;
    UiActionKind action;
};

constexpr std::array<GpTileDef, kGamePanelTileCount> kGpTiles{{
    {"world_content", "ui:qel_icon_world_content", "WORLD CONTENT", "PvE & PvP Activities", UiActionKind::OpenWorldContent},
    {"premium_shop", "ui:qel_icon_shop", "PREMIUM SHOP", "VIP, Slots, FX & Shaders", UiActionKind::PremiumShopOpenTab},
    {"pvp_cape", "ui:qel_icon_content", "PVP CAPE", "Faction War Garb Toggle", UiActionKind::FactionCommand},
    {"stronghold", "ui:qel_icon_stronghold", "STRONGHOLD", "Citadel & Goblin Workers", UiActionKind::OpenStronghold},
    {"market", "ui:qel_icon_market", "ITEM MARKET", "Global Player Trade", UiActionKind::OpenMarket},
    {"party_search", "ui:qel_icon_party", "PARTY MATCHING", "7-Hero Gold Party", UiActionKind::OpenPartyMatching},
    {"hall_of_fame", "ui:qel_icon_rankings", "HALL OF FAME", "Global Rankings", UiActionKind::HallOfFameToggle},
    {"master_tree", "ui:qel_icon_master", "MASTER TREE", "3rd Class Skill Tree", UiActionKind::MasterTreeToggle},
    {"battle_pass", "ui:qel_icon_battlepass", "BATTLE PASS", "Free & VIP Rewards", UiActionKind::OpenBattlePass},
    {"quests", "ui:qel_icon_quests", "QUESTS", "Journal & Evolution", UiActionKind::OpenQuests},
    {"character", "ui:qel_icon_character", "CHARACTER", "Stats, Reset & Titles", UiActionKind::OpenCharacter},
    {"inventory", "ui:qel_icon_inventory", "INVENTORY", "Gear, Paperdoll & Bags", UiActionKind::OpenInventory},
    {"teleport", "ui:qel_icon_world_map", "WORLD MAP", "Continent Atlas & Warp", UiActionKind::OpenWorldMap},
    {"zo_helper", "ui:qel_icon_zo_helper", "ZO HELPER", "Smart Combat & Auto-Loot", UiActionKind::OpenHelper},
    {"guild", "ui:qel_icon_guild", "GUILD", "Roster, Emblem & War", UiActionKind::OpenGuild},
    {"jewel_bank", "ui:qel_icon_jewel", "JEWEL BANK", "Portable Jewel Vault", UiActionKind::OpenJewelBank},
    {"vault", "ui:qel_icon_vault", "ACCOUNT VAULT", "Shared Account Storage", UiActionKind::OpenAccountVault},
    {"covenant", "ui:qel_icon_shadow_vigil", "SHADOW & VIGIL", "Hunters vs Assassins", UiActionKind::FactionToggle},
    {"friends_mail", "ui:qel_icon_friends", "FRIENDS & MAIL", "Contacts & Offline Mail", UiActionKind::FriendsMailToggle},
    {"emotes", "ui:qel_icon_emotes", "EMOTES", "Radial Wheel & Dances", UiActionKind::EmoteConfiguratorToggle},
    {"refinery", "ui:qel_icon_refinery", "REFINERY", "Harmony, 380 & Sockets", UiActionKind::RefineryToggle},
    {"settings", "ui:qel_icon_settings", "SETTINGS", "Display, GPU & Audio", UiActionKind::OpenSettings},
    {"hotkeys", "ui:qel_icon_hotkeys", "HOTKEYS", "Custom Keybindings", UiActionKind::OpenKeyBindings},
}};

float gp_round(float v) { return std::round(v); }

bool gp_slot_shows(const UiState& ui, WindowKind kind) { return ui.left_window == kind || ui.right_window == kind; }

std::string_view gp_trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

uint64_t gp_non_negative(int64_t v) { return static_cast<uint64_t>(std::max<int64_t>(v, 0)); }

// The hint with a number grouped by thousands: "{} VC".
std::string_view gp_grouped_hint(std::array<char, 64>& buf, uint64_t n, std::string_view suffix) {
    std::array<char, 32> grouped{};
    const std::string_view g = ui_format_thousands_into(grouped, n);
    return format_on_stack(buf, "{}{}", g, suffix);
}

void gp_bordered(const UiState& ui, std::vector<UiQuad>& quads, UiRect r, glm::vec4 fill, glm::vec4 border) {
    ui_push_solid_quad_params(ui, quads, r, fill, border, 1.0f);
}

void gp_centred_text(UiState& ui, std::vector<UiQuad>& quads, std::string_view t, float cx, float cy, uint8_t style,
                  float size, glm::vec4 colour) {
    const float w = ui_measure_text(ui.text_atlas, style, size, t);
    ui_draw_text(ui, quads, t, cx - w / 2.0f, ui_text_baseline_for_centre(ui, style, size, cy), style, size, colour,
                 kGlyphPlain);
}

void gp_draw_tile(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, const GamePanelTile& t,
               UiRect r, glm::vec2 cursor) {
    const UiRect pin{r.x + r.w - 56.0f, r.y + 6.0f, 50.0f, 19.0f};
    const bool pin_hovered = ui_point_in(pin, cursor);
    const bool hovered = ui_point_in(r, cursor) && !pin_hovered;
    const auto& pins = ui.settings_block.settings.pinned_hud_shortcuts;
    const bool pinned = std::find(pins.begin(), pins.end(), t.key) != pins.end();

    if (hovered) gp_bordered(ui, quads, r, {0.165f, 0.152f, 0.134f, 1.0f}, kGpGold);
    else if (t.selected) gp_bordered(ui, quads, r, {0.145f, 0.132f, 0.114f, 1.0f}, kGpBrass);
    else gp_bordered(ui, quads, r, {0.104f, 0.1f, 0.096f, 1.0f}, {0.235f, 0.22f, 0.204f, 1.0f});

    if (pinned) {
        gp_bordered(ui, quads, pin, pin_hovered ? glm::vec4(0.3f, 0.23f, 0.12f, 0.98f) : glm::vec4(0.21f, 0.165f, 0.095f, 0.94f),
                 kGpBrass);
        gp_centred_text(ui, quads, "PINNED", r.x + r.w - 31.0f, r.y + 14.85f, 1, 9.4f, kGpGold);
    } else {
        gp_bordered(ui, quads, pin, pin_hovered ? glm::vec4(0.2f, 0.18f, 0.15f, 0.96f) : glm::vec4(0.13f, 0.124f, 0.116f, 0.84f),
                 pin_hovered ? kGpBrass : glm::vec4(0.3f, 0.27f, 0.23f, 0.72f));
        gp_centred_text(ui, quads, "+ PIN", r.x + r.w - 31.0f, r.y + 14.85f, 1, 9.4f, pin_hovered ? kGpGold : kGpMuted);
    }

    const glm::vec4 tint = hovered      ? glm::vec4(1.14f, 1.08f, 0.98f, 1.0f)
                           : t.selected ? glm::vec4(1.06f, 1.02f, 0.96f, 1.0f)
                                        : glm::vec4(0.95f, 0.92f, 0.88f, 0.98f);
    ui_draw_sprite_fit(ui, quads, t.icon, {gp_round(r.x + (r.w - 48.0f) / 2.0f), r.y + 22.0f, 48.0f, 48.0f}, 1.0f,
                       tint);

    const bool lit = hovered || t.selected;
    const float cx = r.x + r.w / 2.0f;
    ui_draw_text_fit_centered(ui, quads, t.title, cx, r.y + 86.35f, r.w - 14.0f, 1, 12.0f, lit ? kGpGold : kGpIvory, true);
    ui_draw_text_fit_centered(ui, quads, t.blurb, cx, r.y + 105.35f, r.w - 14.0f, 0, 10.6f, kGpMuted, true);
    ui_draw_text_fit_centered(ui, quads, t.hint, cx, r.y + r.h - 19.65f, r.w - 16.0f, 1, 11.0f, lit ? kGpGold : kGpAmber,
                              true);

    add_region(regions, t.action, r);
    add_region(regions, make_ui_action(UiActionKind::ShortcutTogglePin, UiArgKey{t.key}), pin);
}

}  // namespace

GamePanelGeometry game_panel_geometry(float w, float h) {
    GamePanelGeometry g;
    g.pw = std::clamp(w - 24.0f, 540.0f, 620.0f);
    g.ph = std::clamp(h - 24.0f, 460.0f, 524.0f);
    g.px = std::max(gp_round((w - g.pw) / 2.0f), 12.0f);
    g.py = std::max(gp_round((h - g.ph) / 2.0f), 12.0f);
    g.button_w = std::floor((g.pw - 62.0f) / 3.0f);
    g.grid_y = g.py + 112.0f;
    g.tile_h = std::floor((std::max(g.ph - 184.0f, 296.0f) - 10.0f) / 2.0f);
    return g;
}

void game_panel_build_tiles(const UiState& ui, WorldState& world, GamePanelTiles& tiles) {
    const HotkeysConfig& hk = ui.settings_block.settings.hotkeys;
    const PlayerRecord& me = world.local_player;
    const FactionDerived fd = faction_derive(faction_inputs(world));
    const GameActionUiState& a = ui.actions;

    for (size_t i = 0; i < kGamePanelTileCount; ++i) {
        GamePanelTile& t = tiles[i];
        const GpTileDef& d = kGpTiles[i];
        t.key = d.key;
        t.icon = d.icon;
        t.title = d.title;
        t.blurb = d.blurb;
        // The premium shop's and PVP CAPE's actions carry a payload: they are set below.
        if (i != 1 && i != 2) t.action = make_ui_action(d.action);
        t.selected = false;
    }
    auto hint = [&](size_t i) -> std::array<char, 64>& { return tiles[i].hint_buf; };

    // 0 WORLD CONTENT
    uint64_t live = 0;
    for (const EventTrackerEntry& e : ui.hud_event_rows)
        if (e.active && !event_is_boss(e)) ++live;
    tiles[0].hint = live > 0 ? format_on_stack(hint(0), "{} LIVE [{}]", live, hk.world_invasions)
                             : format_on_stack(hint(0), "PVE & PVP [{}]", hk.world_invasions);
    tiles[0].selected = ui.world_content_open;
    // 1 PREMIUM SHOP
    tiles[1].hint = gp_grouped_hint(hint(1), gp_non_negative(me.vcoin), " VC");
    tiles[1].selected = ui.premium_shop_open;
    tiles[1].action = make_ui_action(UiActionKind::PremiumShopOpenTab, UiArgU32{0});
    // 2 PVP CAPE
    const uint32_t ritual = world.s6.faction.garb_ritual_seconds;
    if (fd.faction == 0) {
        tiles[2].hint = format_on_stack(hint(2), "FACTION [{}]", hk.covenant);
        tiles[2].action = make_ui_action(UiActionKind::FactionToggle);
    } else {
        if (ritual > 0) tiles[2].hint = format_on_stack(hint(2), "EQUIP {}s [{}]", ritual, hk.pvp_cape_toggle);
        else if (fd.garb) tiles[2].hint = format_on_stack(hint(2), "CAPE ON [{}]", hk.pvp_cape_toggle);
        else tiles[2].hint = format_on_stack(hint(2), "CAPE OFF [{}]", hk.pvp_cape_toggle);
        tiles[2].action = make_ui_action(UiActionKind::FactionCommand, UiArgFactionCommand{{}, "TOGGLE_SUIT", 0});
    }
    tiles[2].selected = fd.garb;
    // 3 STRONGHOLD
    tiles[3].hint = format_on_stack(hint(3), "VAULT {}% [{}]", world.content.estate.vault_fill_pct, hk.stronghold);
    tiles[3].selected = ui.estate_open || (ui.world_content_open && a.content_page == kStrongholdPage && !a.content_overview);
    // 4 ITEM MARKET
    const auto listings = std::count_if(world.market_listings.begin(), world.market_listings.end(),
                                        [](const MarketListing& l) { return !l.expired; });
    tiles[4].hint = listings > 0 ? format_on_stack(hint(4), "{} ITEMS [{}]", listings, hk.item_market)
                                 : format_on_stack(hint(4), "TRADE [{}]", hk.item_market);
    tiles[4].selected = ui.market_open;
    // 5 PARTY MATCHING
    const bool party = world.party.in_party && !world.party.members.empty();
    tiles[5].hint = party ? format_on_stack(hint(5), "{}/7 PT [{}]", world.party.members.size(), hk.party_search)
                          : format_on_stack(hint(5), "GOLD PARTY [{}]", hk.party_search);
    tiles[5].selected = ui.party_matching_open;
    // 6 .. 8
    tiles[6].hint = format_on_stack(hint(6), "LEGENDS [{}]", hk.hall_of_fame);
    tiles[6].selected = ui.hall_of_fame_open;
    tiles[7].hint = format_on_stack(hint(7), "MLV {} [{}]", me.master_level, hk.master_tree);
    tiles[7].selected = ui.master_tree_open;
    tiles[8].hint = format_on_stack(hint(8), "TIER {}/{} [{}]", world.battle_pass.current_tier,
                                    std::max<uint16_t>(world.battle_pass.max_tier, kBattlePassTierFloor), hk.battle_pass);
    tiles[8].selected = ui.battle_pass_open;
    // 9 .. 13: docked windows
    tiles[9].hint = format_on_stack(hint(9), "QUEST LOG [{}]", hk.quests);
    tiles[9].selected = gp_slot_shows(ui, WindowKind::Quests);
    tiles[10].hint = format_on_stack(hint(10), "LV. {} [{}]", std::max<int64_t>(world.hero.level, me.level), hk.character);
    tiles[10].selected = gp_slot_shows(ui, WindowKind::Character);
    tiles[11].hint = format_on_stack(hint(11), "EQUIPMENT [{}]", hk.inventory);
    tiles[11].selected = gp_slot_shows(ui, WindowKind::Inventory);
    tiles[12].hint = format_on_stack(hint(12), "WARP ATLAS [{}]", hk.teleport);
    tiles[12].selected = gp_slot_shows(ui, WindowKind::WorldMap);
    tiles[13].hint = ui.helper_running ? format_on_stack(hint(13), "ACTIVE [{}]", hk.zo_helper)
                                       : format_on_stack(hint(13), "AUTO-HUNT [{}]", hk.zo_helper);
    tiles[13].selected = gp_slot_shows(ui, WindowKind::Helper);
    // 14 GUILD: the online record's name, or the offline stand-in.
    const std::string_view guild =
        gp_trim(world.net.cached_online ? std::string_view(me.guild_name) : std::string_view(ui.offline_guild_name));
    tiles[14].hint = !guild.empty() ? format_on_stack(hint(14), "[{}] [{}]", guild, hk.guild)
                                    : format_on_stack(hint(14), "CHARTER [{}]", hk.guild);
    tiles[14].selected = gp_slot_shows(ui, WindowKind::Guild);
    // 15 JEWEL BANK
    uint64_t jewels = 0;
    for (uint32_t n : me.jewel_bank) jewels += n;
    tiles[15].hint = format_on_stack(hint(15), "{} STORED [{}]", jewels, hk.jewel_bank);
    tiles[15].selected = gp_slot_shows(ui, WindowKind::JewelBank);
    // 16 ACCOUNT VAULT
    const bool vip = me.vip || me.vip_alt != 0;
    tiles[16].hint = vip ? format_on_stack(hint(16), "REMOTE VIP [{}]", hk.vault)
                         : format_on_stack(hint(16), "WAREHOUSE [{}]", hk.vault);
    tiles[16].selected = gp_slot_shows(ui, WindowKind::AccountVault);
    // 17 SHADOW & VIGIL
    tiles[17].hint = fd.garb ? format_on_stack(hint(17), "GARB ON [{}]", hk.covenant)
                             : format_on_stack(hint(17), "OFF-DUTY [{}]", hk.covenant);
    tiles[17].selected = ui.world_content_open && a.content_page == kFactionPage && !a.content_overview;
    // 18 .. 22
    const uint16_t unread = world.s6.social.mail_count;
    tiles[18].hint = unread > 0 ? format_on_stack(hint(18), "{} UNREAD [{}]", unread, hk.friends_mail)
                                : format_on_stack(hint(18), "SOCIAL [{}]", hk.friends_mail);
    tiles[18].selected = ui.friends_mail_open;
    tiles[19].hint = format_on_stack(hint(19), "WHEEL [{}] \xC2\xB7 [{}]", hk.emote_wheel, hk.emotes);
    tiles[19].selected = ui.emote_configurator_open;
    tiles[20].hint = format_on_stack(hint(20), "ZEDI {} [{}]", world.s6.refinery.refinery_u32, hk.s6_refinery);
    tiles[20].selected = ui.refinery_open;
    tiles[21].hint = format_on_stack(hint(21), "SYSTEM [{}]", hk.settings);
    tiles[21].selected = ui.settings_open || gp_slot_shows(ui, WindowKind::Settings);
    tiles[22].hint = format_on_stack(hint(22), "CONTROLS [{}]", hk.hotkeys_window);
    tiles[22].selected = ui.settings_open && ui.settings_block.selected_section == kHotkeysSection;
}

void ui_panel_game_panel_window(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                                std::vector<UiRect>& blockers, float w, float h, WorldState& world, glm::vec2 cursor) {
    if (!ui.game_panel_open || ui.auth.on_account_screens) return;
    const GamePanelGeometry g = game_panel_geometry(w, h);
    const float px = g.px, py = g.py, pw = g.pw, ph = g.ph, bw = g.button_w;

    ui_draw_window_chrome(ui, quads, regions, blockers, {px, py, pw, ph}, "GAME PANEL",
                          make_ui_action(UiActionKind::GamePanelClose), cursor);

    const float by = py + 56.0f;
    ui_button_accent(ui, quads, regions, {px + 16.0f, by, bw, 36.0f}, "SWITCH CHARACTER", false, 10.4f,
                     make_ui_action(UiActionKind::SwitchCharacter), cursor);
    ui_button_accent(ui, quads, regions, {px + 16.0f + (bw + 8.0f), by, bw, 36.0f}, "LOG OUT", false, 10.4f,
                     make_ui_action(UiActionKind::LogOutToLogin), cursor);
    ui_framed_button(ui, quads, regions, {px + 16.0f + 2.0f * (bw + 8.0f), by, pw - 62.0f - 2.0f * bw, 36.0f},
                     "EXIT GAME", 10.4f, 9, true, make_ui_action(UiActionKind::ExitGame), cursor);

    ui_push_solid_quad_params(ui, quads, {px + 16.0f, gp_round(py + 102.0f), pw - 32.0f, 1.0f}, kGpDivider,
                              kNoBorder, 0.0f);

    ws_event_tracker_rows(world, ui.hud_event_rows);
    GamePanelTiles tiles;
    game_panel_build_tiles(ui, world, tiles);

    ui.scroll.maximum[kGpScrollRegion] = kGamePanelScrollMax;
    uint64_t& scroll = ui.scroll.offset[kGpScrollRegion];
    scroll = std::min(scroll, kGamePanelScrollMax);

    const float th = g.tile_h;
    for (size_t r = 0; r < 2; ++r) {
        for (size_t c = 0; c < 3; ++c) {
            const size_t index = static_cast<size_t>(scroll) * 3 + r * 3 + c;
            if (index >= kGamePanelTileCount) continue;
            const float tx = px + 16.0f + static_cast<float>(c) * (bw + 8.0f);
            const float ty = g.grid_y + static_cast<float>(r) * (th + 10.0f);
            const float tw = c < 2 ? bw : px + pw - 30.0f - tx;
            gp_draw_tile(ui, quads, regions, tiles[index], {tx, ty, tw, th}, cursor);
        }
    }

    ui_vscrollbar(ui, quads, regions, px + pw - 26.0f, g.grid_y, 2.0f * th + 10.0f, scroll, 2, 8, kGpScrollRegion,
                  cursor);

    const float strip_y = py + ph - 52.0f;
    ui_push_solid_quad_params(
        ui, quads, {px + 16.0f, gp_round(((g.grid_y + 2.0f * th + 10.0f) + strip_y) / 2.0f), pw - 32.0f, 1.0f},
        kGpDivider, kNoBorder, 0.0f);

    quads.push_back(widget_quad(ui, {px + 16.0f, strip_y, pw - 32.0f, 36.0f}, glm::vec4(0.0f, 17.0f, 0.0f, 0.0f)));
    const PlayerRecord& me = world.local_player;
    // Offline the local record is the offline hero's.
    const uint64_t zen = gp_non_negative(me.zen);
    std::array<char, 32> vc{}, qesh{}, zn{};
    std::array<char, 160> strip{};
    const std::string_view text =
        format_on_stack(strip, "VCoin: {}     \xE2\x80\xA2     Qesh: {}     \xE2\x80\xA2     Zen: {}",
                        ui_format_thousands_into(vc, gp_non_negative(me.vcoin)),
                        ui_format_thousands_into(qesh, gp_non_negative(me.qesh)), ui_format_thousands_into(zn, zen));
    ui_draw_text_fit_centered(ui, quads, text, px + pw / 2.0f, py + ph - 34.0f, pw - 52.0f, 1, 10.6f, kGpGold, true);
}

}  // namespace zo
