#include "shader_ui/panels/top_left_hud/shortcut_cards.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <iterator>

#include <fmt/format.h>

#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/panels/hud/hud_common.h"
#include "shader_ui/panels/settings_rows_catalog.h"
#include "shader_ui/panels/text_formatters.h"
#include "shader_ui/panels/top_left_hud/faction_card.h"
#include "shader_ui/panels/top_left_hud/hud_events.h"
#include "shader_ui/panels/party_matching.h"
#include "shader_ui/panels/top_left_hud/top_left_style.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/panels/widgets/window_chrome.h"
#include "shader_ui/text_drawing.h"
#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr glm::vec4 kRowEdge{0.863f, 0.694f, 0.361f, 1.0f};
constexpr glm::vec4 kGoldenWash{0.46f, 0.36f, 0.20f, 0.56f};
constexpr glm::vec4 kGoldenBadge{1.0f, 0.93f, 0.62f, 1.0f};
constexpr glm::vec4 kTintGolden{1.26f, 1.12f, 0.70f, 1.0f};
constexpr glm::vec4 kTintLit{1.08f, 1.04f, 0.98f, 1.0f};
constexpr glm::vec4 kTintPlain{0.88f, 0.85f, 0.80f, 0.92f};
constexpr glm::vec4 kPartyAccent{0.863f, 0.694f, 0.361f, 1.0f};
constexpr float kRowTextSize = 10.6f;
constexpr float kRowX = 16.0f;
constexpr uint32_t kCountdownGoldBelow = 601;
constexpr uint16_t kBattlePassTopFloor = 30;
constexpr uint32_t kPremiumDanceTotal = 44;
constexpr uint8_t kStrongholdAccentFill = 95;
constexpr uint64_t kStrongholdContentPage = 2;
constexpr uint64_t kFactionContentPage = 3;

using HotkeyField = std::string HotkeysConfig::*;

struct CardDef {
    std::string_view id;
    std::string_view icon;
    std::string_view title;
    HotkeyField hotkey;  // null: the card shows no hotkey
    glm::vec4 plain_colour;
    UiActionKind action;
    std::string_view header;
    std::string_view highlights;  // empty: a rule below writes it
    std::string_view description;
};

const CardDef kCards[] = {
    {"settings", "ui:qel_icon_settings", "SETTINGS", &HotkeysConfig::settings, kHudRowGrey, UiActionKind::OpenSettings,
     "SYSTEM SETTINGS [{}]", "Display, DX12/Vulkan, Upscaling, Audio & HUD",
     "Configure graphics quality, FPS counter, shadows, weather, and sound."},
    {"jewel_bank", "ui:qel_icon_jewel", "JEWEL BANK", &HotkeysConfig::jewel_bank, kHudRowGrey,
     UiActionKind::OpenJewelBank, "PORTABLE JEWEL BANK [{}]", "",
     "Deposit or withdraw Bless, Soul, Chaos, Life, Creation & Luck anywhere."},
    {"quests", "ui:qel_icon_quests", "QUESTS", &HotkeysConfig::quests, kHudRowWarm, UiActionKind::OpenQuests,
     "QUESTS & EVOLUTION [{}]", "Daily Bounties, Continental Hunt & Class Evolution",
     "Manage tracked HUD quests, claim completed rewards, or trace targets."},
    {"guild", "ui:qel_icon_guild", "GUILD", &HotkeysConfig::guild, kHudRowWarm, UiActionKind::OpenGuild,
     "GUILD HALL [{}]", "Roster, Custom Crest Emblem, Diplomacy & Guild War",
     "Manage guild members, alliances, rivalries, notice, and custom logo."},
    {"battle_pass", "ui:qel_icon_battlepass", "BATTLE PASS", &HotkeysConfig::battle_pass, kHudRowGold,
     UiActionKind::OpenBattlePass, "BATTLE PASS [{}]", "",
     "Claim seasonal Free & VIP milestone rewards and daily XP."},
    {"hotkeys", "ui:qel_icon_hotkeys", "HOTKEYS", &HotkeysConfig::hotkeys_window, kHudRowGrey,
     UiActionKind::OpenKeyBindings, "CUSTOM HOTKEYS [{}]", "Rebind All 38 Combat, Potion & Panel Shortcuts",
     "Customize keybindings with automatic conflict swapping."},
    {"character", "ui:qel_icon_character", "CHARACTER", &HotkeysConfig::character, kHudRowWarm,
     UiActionKind::OpenCharacter, "CHARACTER & TITLES [{}]", "Combat Stats, Auto-Stats, Resets & 98 Prestige Titles",
     "Allocate stat points, execute Character/Grand Resets, or equip titles."},
    {"inventory", "ui:qel_icon_inventory", "INVENTORY", &HotkeysConfig::inventory, kHudRowGrey,
     UiActionKind::OpenInventory, "INVENTORY & EQUIPMENT [{}]", "Paperdoll Gear, Expanded Bags I-IV & Repair",
     "Manage equipped gear, potions, wings, jewels, and Zen wallet."},
    {"teleport", "ui:qel_icon_world_map", "WORLD MAP", &HotkeysConfig::teleport, kHudRowGrey,
     UiActionKind::OpenWorldMap, "WORLD MAP & WARP [{}]", "Instant Continent Teleport & Blood Moon Locator",
     "Warp across all ZO realms and inspect live Crimson Eclipse zones."},
    {"zo_helper", "ui:qel_icon_zo_helper", "ZO HELPER", &HotkeysConfig::zo_helper, kHudRowGrey,
     UiActionKind::OpenHelper, "ZO HELPER SETUP [{}]", "",
     "Configure 1-click skill rotations, potions, loot filters, and Offline Helper."},
    {"vault", "ui:qel_icon_vault", "ACCOUNT VAULT", &HotkeysConfig::vault, kHudRowGrey, UiActionKind::OpenAccountVault,
     "ACCOUNT VAULT [{}]", "", "Store and share weapons, armor sets, wings, and Zen across characters."},
    {"stronghold", "ui:qel_icon_stronghold", "STRONGHOLD", &HotkeysConfig::stronghold, kHudRowGrey,
     UiActionKind::StrongholdToggle, "STRONGHOLD SANCTUARY [{}]", "",
     "Manage 7 Facilities (Tier 1-20), QEL Goblin Workers, 8 Elixirs & Decrees."},
    {"emotes", "ui:qel_icon_emotes", "EMOTES", &HotkeysConfig::emotes, kHudRowWarm,
     UiActionKind::EmoteConfiguratorToggle, "EMOTES & DANCES [{}]", "",
     "Play a dance in front of everyone. Move or press a key to stop."},
    {"master_tree", "ui:qel_icon_master", "MASTER TREE", &HotkeysConfig::master_tree, kHudRowWarm,
     UiActionKind::MasterTreeToggle, "MASTER SKILL TREE [{}]", "",
     "Invest Master Points into 3rd-Class evolution skill passives."},
    {"covenant", "ui:qel_icon_shadow_vigil", "SHADOW & VIGIL", &HotkeysConfig::covenant, kHudRowWarm,
     UiActionKind::FactionToggle, "SHADOW & VIGIL [{}]", "Hunters vs Assassins, Blood Satchels & Contracts",
     "Swear faction allegiance, inspect Wanted Radar, and purify Blood Shards."},
    {"refinery", "ui:qel_icon_refinery", "REFINERY", &HotkeysConfig::s6_refinery, kHudRowWarm,
     UiActionKind::RefineryToggle, "ARCANE REFINERY [{}]", "",
     "Craft Harmony Jewels, 380 PvP Options, Socket Seeds & Golden Archer."},
    {"market", "ui:qel_icon_market", "MARKET", &HotkeysConfig::item_market, kHudRowGrey, UiActionKind::MarketToggle,
     "GLOBAL ITEM MARKET [{}]", "Trade Gear, Weapons, Wings & Jewels Across Players",
     "Click to open Item Market alongside your Inventory bag."},
    {"world_content", "ui:qel_icon_world_content", "WORLD CONTENT", &HotkeysConfig::world_invasions, kHudRowGrey,
     UiActionKind::WorldContentToggle, "WORLD CONTENT [{}]", "",
     "Click to view Invasions, Mini-Bosses, Solo Trials, Bastion TD & Abyssal Rift."},
    {"party_search", "ui:qel_icon_party", "PARTY SEARCH", &HotkeysConfig::party_search, kHudRowGrey,
     UiActionKind::PartyMatchingToggle, "GOLD PARTY & PARTY SEARCH [{}]", "",
     "Click to open Party Search Settings & Available Parties Directory."},
    {"hall_of_fame", "ui:qel_icon_rankings", "HALL OF FAME", &HotkeysConfig::hall_of_fame, kHudRowWarm,
     UiActionKind::HallOfFameToggle, "HALL OF FAME [{}]", "Global Dodiduzer, PvP, Royale & Guild Rankings",
     "Inspect server leaderboards, top heroes, and Prestige Rank Crests."},
    {"premium_shop", "ui:qel_icon_shop", "PREMIUM SHOP", nullptr, kHudRowGold, UiActionKind::PremiumShopOpenTab,
     "VARDOCOIN PREMIUM SHOP", "VIP Membership, Bag/Vault, 30 Nick FX, 20 Dividers & 16 Mythic 3D Shaders",
     "Open the full-screen 3D Showcase Store with live hero preview, zoom & promotions."},
    {"friends_mail", "ui:qel_icon_friends", "FRIENDS & MAIL", &HotkeysConfig::friends_mail, kHudRowGrey,
     UiActionKind::FriendsMailToggle, "FRIENDS & ZO MAIL [{}]", "",
     "Whisper friends, check online realms, and send/claim Zen mail."},
};

const CardDef* find_card(std::string_view id) {
    for (const CardDef& c : kCards)
        if (c.id == id) return &c;
    return nullptr;
}

std::string_view hotkey_of(const UiState& ui, const CardDef& card) {
    if (!card.hotkey) return {};
    return ui.settings_block.settings.hotkeys.*card.hotkey;
}

bool window_open(const UiState& ui, WindowKind kind) { return ui.right_window == kind || ui.left_window == kind; }

bool card_lit(const UiState& ui, std::string_view id) {
    const uint64_t page = ui.actions.content_page;
    if (id == "settings") return ui.settings_open || window_open(ui, WindowKind::Settings);
    if (id == "jewel_bank") return window_open(ui, WindowKind::JewelBank);
    if (id == "quests") return window_open(ui, WindowKind::Quests);
    if (id == "guild") return window_open(ui, WindowKind::Guild);
    if (id == "battle_pass") return ui.battle_pass_open;
    if (id == "hotkeys")
        return ui.hotkeys_window_open ||
               (ui.settings_open && ui.settings_block.selected_section == kSettingsKeybindSection);
    if (id == "character") return window_open(ui, WindowKind::Character);
    if (id == "inventory") return window_open(ui, WindowKind::Inventory);
    if (id == "teleport") return window_open(ui, WindowKind::WorldMap);
    if (id == "zo_helper") return window_open(ui, WindowKind::Helper);
    if (id == "vault") return window_open(ui, WindowKind::AccountVault);
    if (id == "stronghold") return ui.estate_open || (ui.world_content_open && page == kStrongholdContentPage);
    if (id == "emotes") return ui.emote_configurator_open;
    if (id == "master_tree") return ui.master_tree_open;
    if (id == "covenant") return ui.faction_open || (ui.world_content_open && page == kFactionContentPage);
    if (id == "refinery") return ui.refinery_open;
    if (id == "market") return ui.market_open;
    if (id == "world_content") return ui.world_content_open;
    if (id == "party_search") return ui.party_matching_open;
    if (id == "hall_of_fame") return ui.hall_of_fame_open;
    if (id == "premium_shop") return ui.premium_shop_open;
    if (id == "friends_mail") return ui.friends_mail_open;
    return false;
}

HudMenuAccent gold_accent() { return HudMenuAccent{1, kHudRowGold}; }

bool is_vip(const WorldState& world) { return world.local_player.vip || world.local_player.vip_alt != 0; }

uint64_t jewel_total(const WorldState& world) {
    uint64_t total = 0;
    for (uint32_t n : world.local_player.jewel_bank) total += n;
    return total;
}

uint16_t battle_pass_top(const WorldState& world) {
    return world.battle_pass.max_tier <= kBattlePassTopFloor ? kBattlePassTopFloor : world.battle_pass.max_tier;
}

uint64_t open_listings(const WorldState& world) {
    return static_cast<uint64_t>(std::count_if(world.market_listings.begin(), world.market_listings.end(),
                                               [](const MarketListing& l) { return !l.expired; }));
}

bool in_party(const WorldState& world) { return world.party.in_party && !world.party.members.empty(); }

bool stronghold_claimable(const EstateState& e) {
    return e.vault_fill_pct > 0 || e.pending_zen > 0 || e.pending_stone != 0 || e.pending_timber != 0;
}

// The world content card's reading of the event list.
struct ContentEvents {
    const EventTrackerEntry* first_live = nullptr;
    const EventTrackerEntry* next = nullptr;
    uint32_t bosses_alive = 0;
};

ContentEvents content_events(std::span<const EventTrackerEntry> events) {
    ContentEvents c;
    const EventTrackerEntry* first_invasion = nullptr;
    for (const EventTrackerEntry& e : events) {
        if (event_is_boss(e)) {
            const bool alive = std::any_of(e.spawn_lines.begin(), e.spawn_lines.end(),
                                           [](const EventTrackerLine& l) { return l.alive_count > 0; });
            if (alive) ++c.bosses_alive;
            continue;
        }
        if (!first_invasion) first_invasion = &e;
        if (e.active) {
            if (!c.first_live) c.first_live = &e;
        } else if (!c.next || e.seconds_to_change < c.next->seconds_to_change) {
            c.next = &e;
        }
    }
    if (!c.next) c.next = first_invasion;
    if (!c.next && !events.empty()) c.next = &events.front();
    return c;
}

// Formats over `out`, which keeps its storage.
template <typename... Args>
void write_format(std::string& out, fmt::format_string<Args...> format, Args&&... args) {
    out.clear();
    fmt::format_to(std::back_inserter(out), format, std::forward<Args>(args)...);
}

}  // namespace

bool hud_menu_row(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                  std::vector<UiRect>& blockers, UiRect rect, std::string_view icon_key, std::string_view title,
                  std::string_view badge, glm::vec4& badge_colour, HudMenuAccent accent, bool lit,
                  const UiAction& action, glm::vec2 pointer) {
    const float x = rect.x, y = rect.y, w = rect.w, h = rect.h;
    const bool hovered = pointer.x >= x && pointer.x <= x + w && pointer.y >= y && pointer.y <= y + h;
    blockers.push_back(rect);
    regions.push_back(ClickRegion{action, x, y, w, h});

    const bool shown_lit = lit || hovered;
    const bool accented = accent.kind == 1;
    const glm::vec4 edge = accented ? accent.colour : shown_lit ? kHudRowGold : kRowEdge;
    const bool golden = accented && accent.colour == kHudRowGold;

    quads.push_back(hud_quad(ui, {x, y, w + 18.0f, h}, kHudCardFill, edge, glm::vec3(0.0f), kHudModeWidget,
                             glm::vec4(std::max(h, 24.0f), kHudWidgetCard, 2.0f, shown_lit || golden ? 1.0f : 0.0f)));
    if (golden) {
        quads.push_back(hud_quad(ui, rect, kGoldenWash, glm::vec4(0.0f), glm::vec3(0.0f), kHudModeWidget,
                                 glm::vec4(hovered ? 1.0f : 0.0f, 27.0f, 1.0f, 1.0f)));
    }
    if (accented) {
        quads.push_back(hud_quad(ui, {x, y, 2.0f, h}, accent.colour, glm::vec4(0.0f), glm::vec3(0.0f), kHudModeSolid,
                                 glm::vec4(0.0f)));
    } else if (shown_lit) {
        quads.push_back(hud_quad(ui, {x, y, 2.0f, h}, hovered ? kHudRowGold : kRowEdge, glm::vec4(0.0f),
                                 glm::vec3(0.0f), kHudModeSolid, glm::vec4(0.0f)));
    }

    const glm::vec4 tint = golden ? kTintGolden : (shown_lit || accented) ? kTintLit : kTintPlain;
    ui_draw_sprite_fit(ui, quads, icon_key, {hud_round(x + 10.0f), hud_round(y + 5.0f), 18.0f, 18.0f}, 1.0f, tint);

    const float badge_w = ui_measure_text(ui.text_atlas, 1, kRowTextSize, badge);
    glm::vec4 title_colour = kHudRowLight;
    if (golden || hovered) {
        title_colour = kHudRowGold;
    } else if (shown_lit) {
        title_colour = kHudRowWarm;
    } else if (accented) {
        const glm::vec4& a = accent.colour;
        title_colour = {std::min(0.45f * a.r + 0.52525f, 1.0f), std::min(0.45f * a.g + 0.5115f, 1.0f),
                        std::min(0.45f * a.b + 0.4895f, 1.0f), 1.0f};
    }
    ui_draw_text_fit(ui, quads, title, x + 34.0f, y + h / 2.0f, std::max(w - 36.0f - badge_w - 16.0f, 60.0f), 1,
                     kRowTextSize, title_colour, false);

    if (hovered) badge_colour = kHudRowGold;
    else if (golden) badge_colour = kGoldenBadge;
    if (!badge.empty()) {
        ui_draw_text(ui, quads, badge, hud_round(x + w - 10.0f - badge_w),
                     ui_text_baseline_for_centre(ui, 1, kRowTextSize, y + h / 2.0f), 1, kRowTextSize, badge_colour,
                     kHaloStandard);
    }
    return hovered;
}

std::optional<HudShortcutView> hud_shortcut_view(const UiState& ui, std::string_view id,
                                                 std::span<const EventTrackerEntry> events,
                                                 const WorldState& world) {
    HudShortcutView v;
    if (!hud_shortcut_view(ui, id, events, world, v)) return std::nullopt;
    return v;
}

bool hud_shortcut_drawn(std::string_view id, std::span<const EventTrackerEntry> events) {
    if (id == kPvpCapeShortcut) return true;
    return find_card(id) && !(id == "world_content" && events.empty());
}

bool hud_shortcut_view(const UiState& ui, std::string_view id, std::span<const EventTrackerEntry> events,
                       const WorldState& world, HudShortcutView& v) {
    const CardDef* card = find_card(id);
    if (!card) return false;
    if (id == "world_content" && events.empty()) return false;

    v.icon = card->icon;
    v.title.assign(card->title.data(), card->title.size());
    v.lit = card_lit(ui, id);
    v.action = id == "premium_shop" ? make_ui_action(card->action, UiArgU32{0}) : make_ui_action(card->action);
    const std::string_view key = hotkey_of(ui, *card);
    write_format(v.badge, "[{}]", key);
    v.badge_colour = card->plain_colour;
    v.accent = HudMenuAccent{};
    v.claim_button = false;

    if (id == "jewel_bank") {
        const uint64_t total = jewel_total(world);
        if (total > 0) {
            write_format(v.badge, "{} [{}]", total, key);
            v.badge_colour = kHudRowWarm;
        }
    } else if (id == "battle_pass") {
        write_format(v.badge, "{}/{} [{}]", world.battle_pass.current_tier, battle_pass_top(world), key);
    } else if (id == "character") {
        write_format(v.badge, "LV.{} [{}]", std::max(world.hero.level, world.local_player.level), key);
    } else if (id == "zo_helper") {
        if (ui.helper_running) {
            write_format(v.badge, "ON [{}]", key);
            v.badge_colour = kHudRowGold;
            v.accent = gold_accent();
        }
    } else if (id == "vault") {
        v.badge_colour = is_vip(world) ? kHudRowWarm : kHudRowGrey;
    } else if (id == "market") {
        const uint64_t n = open_listings(world);
        if (n > 0) {
            write_format(v.badge, "{} [{}]", n, key);
            v.badge_colour = kHudRowWarm;
        }
    } else if (id == "premium_shop") {
        write_format(v.badge, "{} VC", ui_format_thousands(static_cast<uint64_t>(std::max<int64_t>(world.local_player.vcoin, 0))));
        if (ui.premium_shop_open) v.accent = gold_accent();
    } else if (id == "friends_mail") {
        const uint16_t n = world.s6.social.mail_count;
        if (n > 0) {
            write_format(v.badge, "{} NEW [{}]", n, key);
            v.badge_colour = kHudRowGold;
            v.accent = gold_accent();
        }
    } else if (id == "party_search") {
        if (in_party(world)) {
            write_format(v.badge, "{}/7", world.party.members.size());
            v.badge_colour = kHudRowWarm;
            v.accent = HudMenuAccent{1, kPartyAccent};
        }
    } else if (id == "master_tree") {
        write_format(v.badge, "MLV {} [{}]", world.local_player.master_level, key);
    } else if (id == "stronghold") {
        const EstateState& e = world.content.estate;
        if (stronghold_claimable(e)) {
            if (e.vault_fill_pct > 0) write_format(v.title, "STRONGHOLD {}%", e.vault_fill_pct);
            v.badge.clear();
            v.badge_colour = kHudRowGold;
            if (e.vault_fill_pct >= kStrongholdAccentFill) v.accent = gold_accent();
            v.claim_button = true;
        }
    } else if (id == "world_content") {
        const ContentEvents c = content_events(events);
        if (c.first_live) {
            v.badge.assign("LIVE");
            v.badge_colour = kHudRowGold;
            v.accent = gold_accent();
        } else if (ui.settings_block.settings.invasion_show_btn_timer) {
            const uint32_t s = c.next->seconds_to_change;
            write_format(v.badge, "{:02}:{:02}:{:02}", s / 3600, s % 3600 / 60, s % 60);
            v.badge_colour = s < kCountdownGoldBelow ? kHudRowGold : kHudRowGrey;
        }
    }
    return true;
}

std::optional<HudTooltipTexts> hud_shortcut_tooltip(const UiState& ui, std::string_view id,
                                                    std::span<const EventTrackerEntry> events,
                                                    const WorldState& world) {
    const CardDef* card = find_card(id);
    if (!card) return std::nullopt;
    const std::string_view key = hotkey_of(ui, *card);
    HudTooltipTexts t;
    t.header = card->hotkey ? fmt::format(fmt::runtime(card->header), key) : std::string(card->header);
    t.highlights = std::string(card->highlights);
    t.description = std::string(card->description);

    if (id == "jewel_bank") {
        t.highlights = fmt::format("{} Jewels Safely Stored Account-Wide", jewel_total(world));
    } else if (id == "battle_pass") {
        t.highlights = fmt::format("Current Tier: {} / {}", world.battle_pass.current_tier, battle_pass_top(world));
    } else if (id == "zo_helper") {
        t.highlights = ui.helper_running ? "Smart Helper Currently Active" : "Smart Auto-Combat, Auto-Loot & Auto-Equip";
    } else if (id == "vault") {
        t.highlights = is_vip(world) ? "VIP Remote Vault Access Enabled Anywhere"
                                     : "Shared Account Warehouse (Safe Zone or VIP)";
    } else if (id == "stronghold") {
        const EstateState& e = world.content.estate;
        t.highlights = fmt::format("Manor Tier {} • Tribute Vault {}% Full", std::max<uint8_t>(e.manor_tier, 1),
                                   e.vault_fill_pct);
    } else if (id == "emotes") {
        t.highlights = fmt::format("7 Free Emotes + {}/{} Premium Dances", std::popcount(ui.actions.dance_unlock_mask),
                                   kPremiumDanceTotal);
    } else if (id == "master_tree") {
        t.highlights = fmt::format("Master Level {}", world.local_player.master_level);
    } else if (id == "refinery") {
        t.highlights = fmt::format("Registered Ysmet: {}", world.s6.refinery.refinery_u32);
    } else if (id == "friends_mail") {
        const uint16_t n = world.s6.social.mail_count;
        t.highlights = n > 0 ? fmt::format("{} Unread Mail Messages", n) : "Online Friends List & Offline Mail";
    } else if (id == "party_search") {
        const PartyExpSummary s = party_exp_bonus_summary(world);
        if (s.member_count == 0) {
            t.highlights = "Find Public Parties or Configure Gold Party Matching";
        } else if (s.member_count <= 1) {
            t.highlights = "Active Party: 1 / 7 Members (+0% EXP Pool)";
        } else if (s.in_range >= 2) {
            t.highlights = fmt::format("Active Party: {} / 7 ({} in range · +{}% Pool · {}%/ea)", s.member_count,
                                       s.in_range, s.bonus_percent, s.share_percent);
        } else {
            t.highlights = fmt::format("Active Party: {} / 7 (Out of EXP range — move within <{} tiles)",
                                       s.member_count, s.range);
        }
    } else if (id == "world_content") {
        const ContentEvents c = content_events(events);
        if (c.first_live) {
            t.highlights = fmt::format("LIVE: {} ({}) • {} Mini-Bosses Alive", c.first_live->event_name,
                                       hud_countdown_text(c.first_live->seconds_to_change), c.bosses_alive);
        } else if (c.next) {
            t.highlights = fmt::format("Next Invasion: {} in {} • {} Mini-Bosses Alive", c.next->event_name,
                                       hud_countdown_text(c.next->seconds_to_change), c.bosses_alive);
            t.colour = kHudRowWarm;
        }
    }
    return t;
}

HudCardResult hud_shortcut_card(UiState& ui, std::string_view id, std::vector<UiQuad>& quads,
                                std::vector<ClickRegion>& regions, std::vector<UiRect>& blockers, float y,
                                std::span<const EventTrackerEntry> events, const WorldState& world, glm::vec2 pointer,
                                HudTooltipCard& tooltip, HudCardFold faction_fold) {
    if (id == kPvpCapeShortcut) {
        return {true, hud_faction_card(ui, quads, regions, blockers, y, world, pointer, tooltip, faction_fold)};
    }
    if (id == "world_content" && !events.empty()) hud_announce_invasion(ui, events, world);
    HudShortcutView& view = ui.hud_shortcut_view;
    if (!hud_shortcut_view(ui, id, events, world, view)) return {};
    HudShortcutView* v = &view;

    const bool row_hovered = hud_menu_row(ui, quads, regions, blockers, {kRowX, y, kRowW, kRowH}, v->icon, v->title,
                                          v->badge, v->badge_colour, v->accent, v->lit, v->action, pointer);
    bool hovered = row_hovered;
    if (v->claim_button) {
        // Drawn after the row, so its click region is hit before the row's.
        const UiRect button{166.0f, y + 4.0f, 54.0f, 20.0f};
        ui_button(ui, quads, regions, button, "CLAIM", 9.2f,
                  make_ui_action(UiActionKind::ContentAction, UiArgContent{"ESTATE", "HARVEST"}), pointer);
        hovered = hovered || (pointer.x >= button.x && pointer.x <= button.x + button.w && pointer.y >= button.y &&
                              pointer.y <= button.y + button.h);
    }
    if (hovered && !v->lit) {
        if (std::optional<HudTooltipTexts> t = hud_shortcut_tooltip(ui, id, events, world)) {
            hud_tooltip_write(tooltip, std::move(t->header), std::move(t->highlights), std::move(t->description),
                              t->colour, y + 32.0f);
        }
    }
    return {true, kRowH};
}

}  // namespace zo
