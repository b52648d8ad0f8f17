#include "shader_ui/panels/npc_dialog_router.h"

#include <array>
#include <cmath>

#include <fmt/format.h>

#include "net_protocol/request_builders.h"
#include "platform/ascii.h"
#include "platform/utf8.h"
#include "shader_ui/atlas/ui_atlas.h"
#include "shader_ui/panels/action_dispatcher/social_and_world_actions.h"
#include "shader_ui/panels/input_and_scroll/ui_actions.h"
#include "shader_ui/panels/zo_helper/helper_session.h"
#include "shader_ui/ui_notices.h"
#include "shader_ui/ui_state.h"
#include "world_sim/chat_and_events.h"
#include "world_sim/content_actions.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

using K = std::string_view;
constexpr K kVault[] = {"safety", "vault", "warehouse"};
constexpr K kChaos[] = {"chaos goblin", "chaos machine"};
constexpr K kMeskel[] = {"meskel", "blacksmith"};
constexpr K kQuillon[] = {"quillon", "mage"};
constexpr K kBettra[] = {"bettra"};
constexpr K kSarnie[] = {"sarnie"};
constexpr K kDashel[] = {"dashel"};
constexpr K kFennick[] = {"fennick", "gamble"};
constexpr K kTobiah[] = {"zovivu tobiah", "tobiah"};
constexpr K kGallard[] = {"gallard"};
constexpr K kNessa[] = {"nessa", "fairy elf"};
constexpr K kYorin[] = {"craftsman"};
constexpr K kMinna[] = {"minna", "barmaid"};
constexpr K kOdelle[] = {"odelle", "wizard"};
constexpr K kKestra[] = {"kestra", "weaponsmith"};
constexpr K kStadium[] = {"stadium guard"};
constexpr K kBrisa[] = {"brisa"};
constexpr K kTamsin[] = {"tamsin"};
constexpr K kDolan[] = {"dolan"};
constexpr K kShadowPhantom[] = {"shadow phantom"};
constexpr K kGuild[] = {"guild", "aldric"};
constexpr K kTobrec[] = {"tobrec"};
constexpr K kOrlaith[] = {"orlaith", "ysolde"};
constexpr K kVestrel[] = {"vestrel"};
constexpr K kPallic[] = {"pallic", "awaken"};
constexpr K kBrask[] = {"brask"};
constexpr K kArchangel[] = {"archangel"};
constexpr K kFaction[] = {"idris", "soren", "inquisitor", "shadow master", "kinrel"};
constexpr K kRefinery[] = {"nissadel", "kettrin", "pemberly"};
constexpr K kSeed[] = {"seed master", "seed researcher"};
constexpr K kGateway[] = {"gateway machine", "quenby the assistant"};
// The merchants of the shipped town go by names of their own; each opens the window of the merchant
// it stands in for, under its own title. They come first, so the trade in a name ("blacksmith",
// "barmaid", "mage") cannot give the window another merchant's title; no name the rows below
// claim holds any of their words.
constexpr K kTorbik[] = {"torbik"};
constexpr K kRizoz[] = {"rizoz"};
constexpr K kQuenn[] = {"quenn"};
constexpr K kVov[] = {"potion girl vov"};
constexpr K kDavid[] = {"zovivu david"};
constexpr K kViza[] = {"viza"};
constexpr K kVeda[] = {"merchant veda"};
constexpr K kVevuru[] = {"merchant vevuru"};

constexpr size_t kYorinRow = 19;

constexpr NpcRouteRow shop(std::span<const K> k, K key, K title) { return {k, NpcRoute::Shop, key, title, 0}; }
constexpr NpcRouteRow open(std::span<const K> k, NpcRoute r, uint8_t page = 0) { return {k, r, {}, {}, page}; }

constexpr std::array<NpcRouteRow, 39> kRows{{
    shop(kTorbik, "MeskelTheBlacksmith", "TORBIK THE BLACKSMITH"),
    shop(kRizoz, "MinnaTheBarmaid", "RIZOZ THE BARMAID"),
    shop(kQuenn, "QuillonTheMage", "QUENN THE MAGE"),
    shop(kVov, "PotionGirlBettra", "POTION GIRL VOV"),
    shop(kDavid, "ZovivuTobiah", "ZOVIVU DAVID (QESH)"),
    open(kViza, NpcRoute::Reliquary),
    shop(kVeda, "WanderingMerchantDashel", "WANDERING MERCHANT VEDA"),
    shop(kVevuru, "WanderingMerchantGallard", "WANDERING MERCHANT VEVURU"),
    open(kVault, NpcRoute::Vault),
    open(kChaos, NpcRoute::ChaosMachine),
    shop(kMeskel, "MeskelTheBlacksmith", "MESKEL THE BLACKSMITH"),
    shop(kQuillon, "QuillonTheMage", "QUILLON THE MAGE"),
    shop(kBettra, "PotionGirlBettra", "POTION GIRL BETTRA"),
    shop(kSarnie, "SarnieTheBarmaid", "SARNIE THE BARMAID"),
    shop(kDashel, "WanderingMerchantDashel", "WANDERING MERCHANT DASHEL"),
    open(kFennick, NpcRoute::Reliquary),
    shop(kTobiah, "ZovivuTobiah", "ZOVIVU TOBIAH (QESH)"),
    shop(kGallard, "WanderingMerchantGallard", "WANDERING MERCHANT GALLARD"),
    shop(kNessa, "FairyElfNessa", "FAIRY ELF NESSA"),
    shop(kYorin, "YorinTheCraftsman", "YORIN THE CRAFTSMAN"),
    shop(kMinna, "MinnaTheBarmaid", "MINNA THE BARMAID"),
    shop(kOdelle, "WizardOdelle", "WIZARD ODELLE"),
    shop(kKestra, "WeaponsmithKestra", "WEAPONSMITH KESTRA"),
    shop(kStadium, "StadiumGuard", "STADIUM GUARD"),
    shop(kBrisa, "TiravalBrisa", "MERCHANT BRISA"),
    shop(kTamsin, "TiravalTamsin", "SUMMONER ARMORER TAMSIN"),
    shop(kDolan, "TiravalDolan", "MAGIC MERCHANT DOLAN"),
    open(kShadowPhantom, NpcRoute::QuestsPage, 0),
    open(kGuild, NpcRoute::Guild),
    open(kTobrec, NpcRoute::QuestsPage, 2),
    open(kOrlaith, NpcRoute::QuestsPage, 1),
    open(kVestrel, NpcRoute::QuestsPage, 3),
    open(kPallic, NpcRoute::QuestsPage, 4),
    open(kBrask, NpcRoute::Trials, 0),
    open(kArchangel, NpcRoute::Trials, 1),
    open(kFaction, NpcRoute::FactionPage),
    open(kRefinery, NpcRoute::Refinery, 0),
    open(kSeed, NpcRoute::Refinery, 2),
    open(kGateway, NpcRoute::EventGateway),
}};

bool row_matches(size_t index, std::string_view lower) {
    for (std::string_view k : kRows[index].keywords) {
        if (lower.find(k) != std::string_view::npos) return true;
    }
    // "Yorin" alone or as the first word; "Yorinx" is someone else.
    return index == kYorinRow && (lower == "yorin" || lower.starts_with("yorin "));
}

void anchor_at_hero(UiState& ui, const WorldState& world) {
    ui.npc_anchor.flags |= 1u;
    ui.npc_anchor.position = world.hero.position;
}

void clear_anchor_flag(UiState& ui) { ui.npc_anchor.flags &= ~1u; }

void set_slots(UiState& ui, WindowKind first, WindowKind second) {
    ui.right_window = first;
    ui.left_window = second;
}

void s6_query(WorldState& world, NpcRoute route, uint8_t case_byte) {
    S6ActionPayload payload;
    switch (route) {
    case NpcRoute::FactionPage: payload.faction = S6Faction{"QUERY", "", 0, 0, 0}; break;
    case NpcRoute::Refinery: payload.group_6 = S6Group6{"QUERY", "", "", 0, 0}; break;
    // The reliquary asks in its own group, the one that opens cases: offline that group sets out
    // the cases the window shows.
    case NpcRoute::Reliquary: payload.case_open = S6CaseOpen{"QUERY", case_byte}; break;
    default: {
        S6Group4 query;
        query.command = "QUERY";
        query.byte_a = case_byte;
        payload.group_4 = std::move(query);
        break;
    }
    }
    ws_s6_action(world, std::move(payload));
}

void open_world_content(UiState& ui, uint8_t page, uint8_t sub_page) {
    ui.world_content_open = true;
    ui.actions.content_page = page;
    ui.actions.content_overview = false;
    ui.actions.content_tab = sub_page;
}

void apply_row(UiState& ui, const NpcRouteRow& row, WorldState& world) {
    GameActionUiState& a = ui.actions;
    switch (row.route) {
    case NpcRoute::Vault:
        ui.npc_vault_session = true;
        set_slots(ui, WindowKind::Inventory, WindowKind::AccountVault);
        return;
    case NpcRoute::ChaosMachine:
        a.chaos_recipe = 0;
        ui.chaos_grid_entries.clear();
        set_slots(ui, WindowKind::Inventory, WindowKind::ChaosMachine);
        return;
    case NpcRoute::Shop:
        ui.shop_npc_key = row.shop_key;
        ui.shop_npc_title = row.shop_title;
        a.shop_tab = 0;
        a.shop_scrolls = {};
        ui_set_scroll_offset(ui, static_cast<uint8_t>(ScrollRegion::NpcShop), 0);
        set_slots(ui, WindowKind::Inventory, WindowKind::NpcShop);
        return;
    case NpcRoute::Reliquary:
        set_slots(ui, WindowKind::Empty, WindowKind::Empty);
        ui_router_close_overlays(ui);
        anchor_at_hero(ui, world);
        ui.reliquary_open = true;
        // The last result the world holds counts as seen, so opening does not replay its reveal.
        ui.reliquary_result_id = world.s6.reliquary.last_unbox
                                     ? static_cast<uint32_t>(world.s6.reliquary.last_unbox->unbox_id)
                                     : 0;
        ws_push_ui_event(world, UiEvent{.kind = 2, .text = std::nullopt});
        s6_query(world, row.route, ui.reliquary_selected_case);
        return;
    case NpcRoute::QuestsPage:
        ui.quest_page = row.page;
        set_slots(ui, WindowKind::Quests, WindowKind::Empty);
        return;
    case NpcRoute::Guild:
        a.guild_tab = world.guild.has_guild ? 0 : 1;
        set_slots(ui, WindowKind::Guild, WindowKind::Empty);
        return;
    case NpcRoute::Trials:
        clear_anchor_flag(ui);
        ui_router_close_overlays(ui);
        open_world_content(ui, 0, 2);
        a.trials_selection = row.page;
        if (world.net.cached_online != 0) net_send_content_action(world.net, "TRIALS", "SYNC", row.page, 0, 0, 0, 0);
        return;
    case NpcRoute::FactionPage:
        clear_anchor_flag(ui);
        ui_router_close_overlays(ui);
        open_world_content(ui, 3, a.content_tab);
        s6_query(world, row.route, 0);
        return;
    case NpcRoute::Refinery:
        clear_anchor_flag(ui);
        ui_router_close_overlays(ui);
        ui.refinery_open = true;
        a.refinery_tab = row.page;
        s6_query(world, row.route, 0);
        return;
    case NpcRoute::EventGateway:
        clear_anchor_flag(ui);
        ui_router_close_overlays(ui);
        open_world_content(ui, 0, 5);
        s6_query(world, row.route, 0);
        return;
    }
}

}  // namespace

std::span<const NpcRouteRow> npc_route_rows() { return kRows; }

std::optional<size_t> npc_route_match(std::string_view npc_name) {
    const std::string lower = to_ascii_lower(npc_name);
    for (size_t i = 0; i < kRows.size(); ++i) {
        if (row_matches(i, lower)) return i;
    }
    return std::nullopt;
}

void route_npc_dialog(UiState& ui, std::string_view npc_name, WorldState& world) {
    // The helper stops first, also when the name matches nothing.
    ui_stop_helper_if_running(ui, world);
    ui.held_item.reset();
    ui.repair_mode = false;
    ui.destroy_mode = false;
    ui.market_open = false;
    ui.actions.shop_scrolls[0] = 0;
    ui_set_scroll_offset(ui, static_cast<uint8_t>(ScrollRegion::NpcShop), 0);
    anchor_at_hero(ui, world);

    if (const auto row = npc_route_match(npc_name)) {
        apply_row(ui, kRows[*row], world);
        return;
    }
    // The name is an argument, never the format: a name with braces is shown as it is.
    ui_notice_push(world, fmt::format(kNpcGreeting, npc_name), kNoticeKindInfo, false);
    clear_anchor_flag(ui);
}

}  // namespace zo
