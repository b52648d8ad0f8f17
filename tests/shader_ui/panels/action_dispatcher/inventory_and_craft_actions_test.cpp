#include "shader_ui/panels/action_dispatcher/inventory_and_craft_actions.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "net_protocol/request_actions.h"
#include "shader_ui/panels/market/market_trade_data.h"
#include "shader_ui/panels/market/market_window.h"
#include "shader_ui/ui_state.h"
#include "world_sim/support/world_fixtures.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

struct Env {
    std::unique_ptr<UiState> ui = std::make_unique<UiState>(ui_state_new());
    std::unique_ptr<WorldState> world = std::make_unique<WorldState>();
    ManualClock clock;
    Receiver<ClientPacket> sent;
    Env(bool online) {
        ui->auth.on_account_screens = false;
        world->clock = manual_clock(clock);
        // Offline keeps a queue too, so a row that sends when it should not is caught.
        sent = test::go_online(*world);
        world->net.cached_online = online ? 1 : 0;
    }
    void run(UiAction action) { execute_inventory_and_craft_action(*ui, action, 10.0f, 20.0f, *world); }
    std::string last_notice() const { return world->notices.empty() ? std::string() : world->notices.back().text; }
};

using Setup = std::function<void(Env&)>;
using Check = std::function<void(Env&, const std::vector<ClientPacket>&)>;

struct Case {
    const char* name;
    bool online;
    Setup setup;
    std::vector<UiAction> actions;
    Check check;
};

ItemRecord item(std::string uid, int32_t type, uint8_t location, uint16_t slot, uint16_t count = 1) {
    ItemRecord r;
    r.uid = std::move(uid);
    r.display_name = "Item " + r.uid;
    r.type_id = type;
    r.location = location;
    r.slot = slot;
    r.count = count;
    return r;
}

Setup hold(ItemRecord record, HeldItemSource source) {
    return [record, source](Env& e) {
        e.world->inventory.push_back(record);
        e.ui->held_item = HeldItem{record, 0.0f, 0.0f, record.slot, source};
    };
}

MarketListing listing(uint64_t id, uint8_t currency, int64_t price, bool password) {
    MarketListing l;
    l.listing_id = id;
    l.currency = currency;
    l.price = price;
    l.has_password = password;
    l.seller_name = "Seller";
    l.item = item("sold" + std::to_string(id), 2002, 0, 0);
    return l;
}

void expect_nothing_sent(Env&, const std::vector<ClientPacket>& sent) { EXPECT_TRUE(sent.empty()); }

const std::vector<Case>& cases() {
    static const std::vector<Case> table = [] {
        std::vector<Case> t;
        // ---- Bag and equipment ----
        t.push_back({"a drop on the item's own cell sends nothing", true, hold(item("a", 1, kItemBag, 5), HeldItemSource::InventoryBag),
                     {make_ui_action(UiActionKind::BagDrop, UiArgU64{5})}, expect_nothing_sent});
        t.push_back({"bag drop clamps the cell and adds the page", true,
                     [](Env& e) {
                         hold(item("a", 1, kItemBag, 0), HeldItemSource::InventoryBag)(e);
                         e.ui->bag_page = 2;
                     },
                     {make_ui_action(UiActionKind::BagDrop, UiArgU64{80})},
                     [](Env&, const std::vector<ClientPacket>& sent) {
                         ASSERT_EQ(sent.size(), 1u);
                         EXPECT_EQ(sent[0].action, kActionItemMove);
                         EXPECT_EQ(sent[0].cell_or_id, 191);
                     }});
        t.push_back({"an equipped item dropped on another slot stays", true,
                     hold(item("sword", 1, kItemEquipped, 0), HeldItemSource::Equipment),
                     {make_ui_action(UiActionKind::EquipDrop, UiArgU64{3})},
                     [](Env& e, const std::vector<ClientPacket>& sent) {
                         EXPECT_TRUE(sent.empty());
                         EXPECT_FALSE(e.ui->held_item);
                     }});
        for (auto [type, count, split] : {std::tuple{2002, 1, true}, {1, 1, false}, {1, 3, true}}) {
            t.push_back({"the split modifier splits jewels and stacks, picks up the rest", false,
                         [type, count](Env& e) {
                             e.world->inventory = {item("x", type, kItemBag, 4, static_cast<uint16_t>(count))};
                             e.ui->shift_held = true;
                         },
                         {make_ui_action(UiActionKind::BagItemClick, UiArgItemCell{"x", 4})},
                         [split](Env& e, const std::vector<ClientPacket>&) {
                             EXPECT_EQ(e.ui->split_modal.has_value(), split);
                             EXPECT_EQ(e.ui->held_item.has_value(), !split);
                         }});
        }
        t.push_back({"bag page past the owned ones offers the next bag", false,
                     [](Env& e) { e.world->bag_pages_unlocked = 1; },
                     {make_ui_action(UiActionKind::BagPageSelect, UiArgU64{2})},
                     [](Env& e, const std::vector<ClientPacket>&) {
                         ASSERT_TRUE(e.ui->purchase_confirm_modal);
                         EXPECT_EQ(e.ui->purchase_confirm_modal->title, "Expanded Inventory Bag III (+64 Slots)");
                         EXPECT_EQ(e.ui->purchase_confirm_modal->price, 250);
                     }});
        t.push_back({"an unknown bundle code closes the dialog and sends nothing", true,
                     [](Env& e) { e.ui->split_modal = SplitModal{"x", "X", 1, 5, 2}; },
                     {make_ui_action(UiActionKind::BundleAction, UiArgU8{7})},
                     [](Env& e, const std::vector<ClientPacket>& sent) {
                         EXPECT_TRUE(sent.empty());
                         EXPECT_FALSE(e.ui->split_modal);
                     }});
        t.push_back({"split confirm clamps the amount below the stack", true,
                     [](Env& e) { e.ui->split_modal = SplitModal{"x", "X", 1, 5, 2}; },
                     {make_ui_action(UiActionKind::SplitConfirm, UiArgU16{900})},
                     [](Env&, const std::vector<ClientPacket>& sent) {
                         ASSERT_EQ(sent.size(), 1u);
                         EXPECT_EQ(sent[0].split_amount, 4);
                         EXPECT_EQ(sent[0].split_mode, "SPLIT");
                     }});
        // ---- Stats ----
        for (auto [typed, allocated] : {std::pair{"abc", 1u}, {"25", 10u}, {"-4", 1u}, {"3", 3u}}) {
            t.push_back({"stat input is read and capped by the free points", false,
                         [typed](Env& e) {
                             e.ui->hero_stats.points = 10;
                             e.ui->hero_stats.stats = {0, 0, 0, 0};
                             e.ui->stat_point_inputs[1] = typed;
                         },
                         {make_ui_action(UiActionKind::StatAllocateFromInput, UiArgU64{1})},
                         [allocated](Env& e, const std::vector<ClientPacket>&) {
                             EXPECT_EQ(e.ui->hero_stats.stats[1], allocated);
                             EXPECT_EQ(e.ui->hero_stats.points, 10u - allocated);
                         }});
        }
        t.push_back({"allocate all reads each input", true,
                     [](Env& e) {
                         e.ui->hero_stats.points = 8;
                         e.ui->hero_stats.stats = {0, 0, 0, 0};
                         e.ui->stat_point_inputs = {"+5", "-", "", "7", "9"};
                     },
                     {make_ui_action(UiActionKind::StatAllocateAll)},
                     [](Env& e, const std::vector<ClientPacket>& sent) {
                         EXPECT_EQ(e.ui->hero_stats.stats, (std::array<uint32_t, 4>{5, 0, 0, 3}));
                         EXPECT_EQ(e.ui->hero_stats.command, 0u);  // not a Dark Lord
                         ASSERT_EQ(sent.size(), 1u);
                         EXPECT_EQ(sent[0].stat_points.strength, 5);
                         EXPECT_EQ(sent[0].stat_points.energy, 3);
                     }});
        // The window and the dispatcher share one rule: the record's grant, or the hero's class code
        // in any letter case; a game master without the grant is refused like any other class.
        struct CommandRight {
            const char* name;
            const char* class_code;
            bool command_enabled;
            bool gm;
            bool allowed;
        };
        const CommandRight command_rights[] = {
            {"a Dark Lord allocates command", "DarkLord", false, false, true},
            {"the class code matches in any case", "DARKLORD", false, false, true},
            {"the record grants command to another class", "DarkKnight", true, false, true},
            {"another class is ignored without a banner", "DarkKnight", false, false, false},
            {"a game master without the grant is ignored", "DarkKnight", false, true, false},
        };
        for (const CommandRight& c : command_rights) {
            t.push_back({c.name, true,
                         [c](Env& e) {
                             OxClassDef def;
                             def.code = c.class_code;
                             e.world->hero.classes = {def};
                             e.world->hero.class_index = 0;
                             e.world->local_player.command_enabled = c.command_enabled;
                             e.world->local_player.gm = c.gm;
                             e.ui->hero_stats.points = 5;
                             e.ui->stat_point_inputs = {"", "", "", "", "3"};
                         },
                         {make_ui_action(UiActionKind::StatAllocate, UiArgIndexAmount{4, 2}),
                          make_ui_action(UiActionKind::StatAllocateAll)},
                         [c](Env& e, const std::vector<ClientPacket>& sent) {
                             EXPECT_FALSE(e.world->center_banner);
                             if (!c.allowed) {
                                 EXPECT_TRUE(sent.empty());
                                 EXPECT_EQ(e.ui->hero_stats.command, 0u);
                                 EXPECT_EQ(e.ui->hero_stats.points, 5u);
                                 return;
                             }
                             EXPECT_EQ(e.ui->hero_stats.command, 5u);
                             ASSERT_EQ(sent.size(), 2u);
                             EXPECT_EQ(sent[0].stat_points.command, 2);
                             EXPECT_EQ(sent[1].stat_points.command, 3);
                         }});
        }
        t.push_back({"auto target +30 with 90 used elsewhere gives 10", true,
                     [](Env& e) { e.ui->auto_stat_bytes = {0, 30, 30, 30, 0}; },
                     {make_ui_action(UiActionKind::AutoStatTarget, UiArgIndexAmount{0, 30})},
                     [](Env& e, const std::vector<ClientPacket>& sent) {
                         EXPECT_EQ(e.ui->auto_stat_bytes[0], 10);
                         ASSERT_EQ(sent.size(), 1u);
                         EXPECT_EQ(sent[0].action, kActionCharUpdateAutoConfig);
                         EXPECT_TRUE(e.ui->stat_edit_deadline);
                     }});
        t.push_back({"grand reset offline needs a reset first", false, nullptr,
                     {make_ui_action(UiActionKind::CharacterGrandReset)},
                     [](Env& e, const std::vector<ClientPacket>&) { EXPECT_EQ(e.ui->actions.offline_grand_resets, 0u); }});
        // ---- Vault ----
        for (auto [page, opens] : {std::pair{2u, false}, {3u, true}}) {
            t.push_back({"vault page past the owned ones offers the next page", false,
                         [](Env& e) { e.world->vault_pages_unlocked = 2; },
                         {make_ui_action(UiActionKind::VaultPageSelect, UiArgU64{page})},
                         [page, opens](Env& e, const std::vector<ClientPacket>&) {
                             ASSERT_EQ(e.ui->purchase_confirm_modal.has_value(), opens);
                             if (opens) {
                                 EXPECT_EQ(e.ui->purchase_confirm_modal->title, "Shared Account Vault IV (+96 Slots)");
                             } else {
                                 EXPECT_EQ(e.ui->vault_page, page);
                             }
                         }});
        }
        t.push_back({"vault page with every page owned does nothing", false,
                     [](Env& e) { e.world->vault_pages_unlocked = 4; },
                     {make_ui_action(UiActionKind::VaultPageSelect, UiArgU64{5})},
                     [](Env& e, const std::vector<ClientPacket>&) {
                         EXPECT_FALSE(e.ui->purchase_confirm_modal);
                         EXPECT_EQ(e.ui->vault_page, 0u);
                     }});
        t.push_back({"vault drop targets the page's cell", true,
                     [](Env& e) {
                         hold(item("a", 1, kItemBag, 0), HeldItemSource::InventoryBag)(e);
                         e.ui->vault_page = 1;
                     },
                     {make_ui_action(UiActionKind::VaultDrop, UiArgU64{100})},
                     [](Env&, const std::vector<ClientPacket>& sent) {
                         ASSERT_EQ(sent.size(), 1u);
                         EXPECT_EQ(sent[0].action, kActionVaultDepositItem);
                         EXPECT_EQ(sent[0].cell_or_id, 191);
                     }});
        for (auto [direction, hero, vault, hero_after, vault_after] :
             {std::tuple{0, 0, 50, 50, 0}, {1, 30, 0, 0, 30}, {0, 0, 100, 80, 20}}) {
            t.push_back({"offline zen moves at most what the source holds", false,
                         [direction, hero, vault](Env& e) {
                             e.ui->amount_input = "80";
                             e.ui->actions.vault_zen_direction = static_cast<uint8_t>(direction);
                             e.world->local_player.zen = hero;
                             e.ui->actions.offline_vault_zen = vault;
                         },
                         {make_ui_action(UiActionKind::VaultTransferZen)},
                         [hero_after, vault_after](Env& e, const std::vector<ClientPacket>&) {
                             EXPECT_EQ(e.world->local_player.zen, hero_after);
                             EXPECT_EQ(e.ui->actions.offline_vault_zen, vault_after);
                         }});
        }
        t.push_back({"an unreadable zen amount does nothing", true, [](Env& e) { e.ui->amount_input = "lots"; },
                     {make_ui_action(UiActionKind::VaultTransferZen)}, expect_nothing_sent});
        // A plus sign is allowed; separators, signs, white space and amounts past 64 bits are not.
        for (const char* text : {"1,000", "-1000", " 1000", "", "0", "123456789012345678901234567890"}) {
            t.push_back({"a vault amount that is not plain digits sends nothing", true,
                         [text](Env& e) { e.ui->amount_input = text; },
                         {make_ui_action(UiActionKind::VaultTransferZen)}, expect_nothing_sent});
        }
        for (auto [text, amount] : {std::pair{"+1000", int64_t{1000}}, {"25000000000", int64_t{20'000'000'000}},
                                    {"18446744073709551615", int64_t{20'000'000'000}}}) {
            t.push_back({"the vault amount is read whole and held to the money limit", true,
                         [text](Env& e) {
                             e.ui->amount_input = text;
                             e.ui->actions.vault_zen_direction = 1;
                         },
                         {make_ui_action(UiActionKind::VaultTransferZen)},
                         [amount](Env&, const std::vector<ClientPacket>& sent) {
                             ASSERT_EQ(sent.size(), 1u);
                             EXPECT_EQ(sent[0].action, kActionVaultTransferZen);
                             EXPECT_EQ(sent[0].zen_amount, amount);
                         }});
        }
        // A negative balance moves nothing back the other way; a huge amount cannot overflow it.
        for (auto [direction, hero, vault, hero_after, vault_after] :
             {std::tuple{1, int64_t{-500}, int64_t{0}, int64_t{-500}, int64_t{0}},
              {0, int64_t{0}, int64_t{-500}, int64_t{0}, int64_t{-500}},
              {1, std::numeric_limits<int64_t>::max(), int64_t{0}, std::numeric_limits<int64_t>::max() - 20'000'000'000,
               int64_t{20'000'000'000}}}) {
            t.push_back({"offline zen never moves from a negative balance, nor past the money limit", false,
                         [direction, hero, vault](Env& e) {
                             e.ui->amount_input = "9999999999999999999";
                             e.ui->actions.vault_zen_direction = static_cast<uint8_t>(direction);
                             e.world->local_player.zen = hero;
                             e.ui->actions.offline_vault_zen = vault;
                         },
                         {make_ui_action(UiActionKind::VaultTransferZen)},
                         [hero_after, vault_after](Env& e, const std::vector<ClientPacket>&) {
                             EXPECT_EQ(e.world->local_player.zen, hero_after);
                             EXPECT_EQ(e.ui->actions.offline_vault_zen, vault_after);
                         }});
        }
        // ---- Chaos machine, trade, refinery ----
        t.push_back({"the chaos machine needs the server", false, nullptr, {make_ui_action(UiActionKind::ChaosMix)},
                     [](Env& e, const std::vector<ClientPacket>&) {
                         EXPECT_EQ(e.last_notice(), "The Chaos Machine requires an online connection.");
                     }});
        t.push_back({"trade zen is read and clamped", true,
                     [](Env& e) { e.ui->text_inputs.trade_amount = "99999999999"; },
                     {make_ui_action(UiActionKind::TradeSetZen)},
                     [](Env&, const std::vector<ClientPacket>& sent) {
                         ASSERT_EQ(sent.size(), 1u);
                         EXPECT_EQ(sent[0].zen_amount, 20'000'000'000);
                     }});
        t.push_back({"an unreadable trade zen amount offers 0", true,
                     [](Env& e) { e.ui->text_inputs.trade_amount = "lots"; },
                     {make_ui_action(UiActionKind::TradeSetZen)},
                     [](Env&, const std::vector<ClientPacket>& sent) {
                         ASSERT_EQ(sent.size(), 1u);
                         EXPECT_EQ(sent[0].zen_amount, 0);
                     }});
        // Accepting again after an accept does not undo it: the button sends ACCEPT either way.
        for (bool accepted : {false, true}) {
            t.push_back({"accept sends ACCEPT whether or not already accepted", true,
                         [accepted](Env& e) { e.world->trade.own_accepted = accepted; },
                         {make_ui_action(UiActionKind::TradeAccept)},
                         [](Env&, const std::vector<ClientPacket>& sent) {
                             ASSERT_EQ(sent.size(), 1u);
                             EXPECT_EQ(sent[0].subcommand, "ACCEPT");
                         }});
        }
        // Offline the trade sub-commands send nothing (checked for every offline row) but still
        // click; cancel also ends the trade and closes its window.
        struct TradeRow {
            const char* name;
            UiAction action;
            HeldItemSource held;
            size_t clicks;
        };
        const TradeRow trade_rows[] = {
            {"offer a bag item", make_ui_action(UiActionKind::TradeOfferHeld), HeldItemSource::InventoryBag, 1},
            {"offer a worn item", make_ui_action(UiActionKind::TradeOfferHeld), HeldItemSource::Equipment, 0},
            {"remove an item", make_ui_action(UiActionKind::TradeRemoveItem, UiArgText{"a"}), HeldItemSource::InventoryBag, 1},
            {"set zen", make_ui_action(UiActionKind::TradeSetZen), HeldItemSource::InventoryBag, 1},
            {"toggle lock", make_ui_action(UiActionKind::TradeToggleLock), HeldItemSource::InventoryBag, 1},
            {"accept", make_ui_action(UiActionKind::TradeAccept), HeldItemSource::InventoryBag, 1},
            {"cancel", make_ui_action(UiActionKind::TradeCancel), HeldItemSource::InventoryBag, 1},
        };
        for (const TradeRow& r : trade_rows) {
            t.push_back({r.name, false,
                         [r](Env& e) {
                             e.world->trade.partner_name = "Ana";
                             e.ui->left_window = WindowKind::Trade;
                             if (r.action.kind == UiActionKind::TradeOfferHeld) hold(item("a", 1, kItemBag, 0), r.held)(e);
                         },
                         {r.action},
                         [r](Env& e, const std::vector<ClientPacket>&) {
                             ASSERT_EQ(e.world->ui_events.size(), r.clicks);
                             if (r.clicks) {
                                 EXPECT_EQ(e.world->ui_events[0].kind, 0);
                             }
                             const bool cancel = r.action.kind == UiActionKind::TradeCancel;
                             EXPECT_EQ(e.world->trade.partner_name.empty(), cancel);
                             EXPECT_EQ(e.ui->left_window == WindowKind::Empty, cancel);
                         }});
        }
        t.push_back({"refinery selection toggles off on the same uid", false, nullptr,
                     {make_ui_action(UiActionKind::RefinerySelectA, UiArgText{"u"}),
                      make_ui_action(UiActionKind::RefinerySelectA, UiArgText{"u"})},
                     [](Env& e, const std::vector<ClientPacket>&) { EXPECT_TRUE(e.ui->actions.refinery_a.empty()); }});
        // A stored key that names no bag item (moved, equipped, sold) never reaches the server.
        const auto refinery_sent = [](const std::vector<ClientPacket>& sent) -> const S6Group6* {
            if (sent.size() != 1 || !sent[0].s6_payload || !sent[0].s6_payload->group_6) return nullptr;
            return &*sent[0].s6_payload->group_6;
        };
        t.push_back({"a stale target key is cleared and a destroying recipe is not sent", true,
                     [](Env& e) {
                         e.world->inventory = {item("worn", 1, kItemEquipped, 0), item("bag1", 1, kItemBag, 1)};
                         e.ui->actions.refinery_a = "worn";
                         e.ui->actions.refinery_b = "bag1";
                     },
                     {make_ui_action(UiActionKind::RefineryCommand, UiArgRefineryCommand{"SMELT_REFINING_STONE", 0}),
                      make_ui_action(UiActionKind::RefineryCommand, UiArgRefineryCommand{"REMOVE_SOCKET", 0})},
                     [](Env& e, const std::vector<ClientPacket>& sent) {
                         EXPECT_TRUE(sent.empty());
                         EXPECT_TRUE(e.ui->actions.refinery_a.empty());
                         EXPECT_EQ(e.ui->actions.refinery_b, "bag1");
                     }});
        t.push_back({"a recipe carries only keys that name bag items", true,
                     [](Env& e) {
                         e.world->inventory = {item("bag1", 1, kItemBag, 0)};
                         e.ui->actions.refinery_a = "bag1";
                         e.ui->actions.refinery_b = "gone";
                         e.ui->actions.refinery_option = 3;
                     },
                     {make_ui_action(UiActionKind::RefineryCommand, UiArgRefineryCommand{"APPLY_JOH", 0})},
                     [refinery_sent](Env& e, const std::vector<ClientPacket>& sent) {
                         const S6Group6* g = refinery_sent(sent);
                         ASSERT_NE(g, nullptr);
                         EXPECT_EQ(g->command, "APPLY_JOH");
                         EXPECT_EQ(g->text_a, "bag1");
                         EXPECT_EQ(g->text_b, "");
                         EXPECT_EQ(g->byte_a, 3);
                         EXPECT_TRUE(e.ui->actions.refinery_b.empty());
                     }});
        t.push_back({"opening the refinery queries without selections and shows the list from its top", true,
                     [](Env& e) {
                         e.world->inventory = {item("bag1", 1, kItemBag, 0)};
                         e.ui->actions.refinery_a = "bag1";
                         ui_set_scroll_offset(*e.ui, static_cast<uint8_t>(ScrollRegion::Refinery), 4);
                     },
                     {make_ui_action(UiActionKind::RefineryToggle)},
                     [refinery_sent](Env& e, const std::vector<ClientPacket>& sent) {
                         EXPECT_TRUE(e.ui->refinery_open);
                         EXPECT_EQ(ui_scroll_offset(*e.ui, static_cast<uint8_t>(ScrollRegion::Refinery)), 0u);
                         const S6Group6* g = refinery_sent(sent);
                         ASSERT_NE(g, nullptr);
                         EXPECT_EQ(g->command, "QUERY");
                         EXPECT_EQ(g->text_a, "");
                         EXPECT_EQ(g->text_b, "");
                         EXPECT_EQ(e.ui->actions.refinery_a, "bag1");  // the selection persists
                     }});
        t.push_back({"world-service requests carry no refinery selections", true,
                     [](Env& e) {
                         e.world->inventory = {item("bag1", 1, kItemBag, 0), item("bag2", 1, kItemBag, 1)};
                         e.ui->actions.refinery_a = "bag1";
                         e.ui->actions.refinery_b = "bag2";
                         e.ui->refinery_open = true;
                     },
                     {make_ui_action(UiActionKind::RefineryCommand, UiArgRefineryCommand{"HOLLIN_CONTRACT", 0})},
                     [refinery_sent](Env& e, const std::vector<ClientPacket>& sent) {
                         const S6Group6* g = refinery_sent(sent);
                         ASSERT_NE(g, nullptr);
                         EXPECT_EQ(g->command, "HOLLIN_CONTRACT");
                         EXPECT_EQ(g->text_a, "");
                         EXPECT_EQ(g->text_b, "");
                         EXPECT_FALSE(e.ui->refinery_open);
                         EXPECT_EQ(e.ui->actions.refinery_a, "bag1");  // kept for the window
                     }});
        // ---- PvP and expedition commands ----
        const auto arena_sent = [](const std::vector<ClientPacket>& sent) -> const S6Group4* {
            if (sent.size() != 1 || !sent[0].s6_payload || !sent[0].s6_payload->group_4) return nullptr;
            return &*sent[0].s6_payload->group_4;
        };
        t.push_back({"declining a ready check drops it at once, then asks the server", true,
                     [](Env& e) { e.world->s6.match_prompt = S6MatchPrompt{}; },
                     {make_ui_action(UiActionKind::ArenaCommand, UiArgArenaCommand{"MATCH_DECLINE", "", 0, 0})},
                     [arena_sent](Env& e, const std::vector<ClientPacket>& sent) {
                         EXPECT_FALSE(e.world->s6.match_prompt);
                         const S6Group4* g = arena_sent(sent);
                         ASSERT_NE(g, nullptr);
                         EXPECT_EQ(g->command, "MATCH_DECLINE");
                     }});
        for (const char* sub : {"MATCH_ACCEPT", "ENTER_EXPEDITION"}) {
            t.push_back({"accepting or deploying closes the world content modal and the game panel menu", true,
                         [](Env& e) {
                             e.world->s6.match_prompt = S6MatchPrompt{};
                             e.ui->world_content_open = true;
                             e.ui->world_content_request = true;
                             e.ui->game_panel_open = true;
                         },
                         {make_ui_action(UiActionKind::ArenaCommand, UiArgArenaCommand{sub, "IMPERIAL_GUARDIAN", 1, 0})},
                         [arena_sent, sub](Env& e, const std::vector<ClientPacket>& sent) {
                             EXPECT_FALSE(e.ui->world_content_open);
                             EXPECT_FALSE(e.ui->world_content_request);
                             EXPECT_FALSE(e.ui->game_panel_open);
                             EXPECT_TRUE(e.world->s6.match_prompt);  // the server sets the accepted flag
                             const S6Group4* g = arena_sent(sent);
                             ASSERT_NE(g, nullptr);
                             EXPECT_EQ(g->command, sub);
                             EXPECT_EQ(g->text_a, "IMPERIAL_GUARDIAN");
                             EXPECT_EQ(g->byte_a, 1);
                             EXPECT_EQ(g->byte_b, 0);
                         }});
        }
        t.push_back({"a sanctuary entry closes the refinery but keeps the world content modal", true,
                     [](Env& e) {
                         e.ui->world_content_open = true;
                         e.ui->world_content_request = true;
                         e.ui->refinery_open = true;
                     },
                     {make_ui_action(UiActionKind::RefineryCommand, UiArgRefineryCommand{"ENTER_BRESMOR_BOSS", 0})},
                     [refinery_sent](Env& e, const std::vector<ClientPacket>& sent) {
                         EXPECT_TRUE(e.ui->world_content_open);
                         EXPECT_FALSE(e.ui->world_content_request);
                         EXPECT_FALSE(e.ui->refinery_open);
                         ASSERT_NE(refinery_sent(sent), nullptr);
                     }});
        // ---- Market ----
        t.push_back({"a password listing asks first, then buys", true,
                     [](Env& e) { e.world->market_listings = {listing(7, 0, 100, true)}; },
                     {make_ui_action(UiActionKind::MarketBuy, UiArgU64{7}),
                      make_ui_action(UiActionKind::MarketBuy, UiArgU64{7})},
                     [](Env& e, const std::vector<ClientPacket>& sent) {
                         ASSERT_EQ(sent.size(), 1u);
                         EXPECT_EQ(sent[0].market_command, "BUY");
                         EXPECT_EQ(sent[0].listing_id, 7u);
                         EXPECT_FALSE(e.ui->actions.market_password_listing);
                         EXPECT_EQ(e.world->notices.front().text,
                                   "Password-protected listing: type the password on the card, then click BUY.");
                     }});
        t.push_back({"a premium-coin listing asks for confirmation instead of buying", true,
                     [](Env& e) { e.world->market_listings = {listing(8, 1, 40, false)}; },
                     {make_ui_action(UiActionKind::MarketBuy, UiArgU64{8})},
                     [](Env& e, const std::vector<ClientPacket>& sent) {
                         EXPECT_TRUE(sent.empty());
                         ASSERT_TRUE(e.ui->purchase_confirm_modal);
                         EXPECT_EQ(e.ui->purchase_confirm_modal->kind.kind, 9);
                         EXPECT_EQ(e.ui->purchase_confirm_modal->kind.listing_id, 8u);
                         EXPECT_EQ(e.ui->purchase_confirm_modal->description,
                                   "Purchase listing from seller Seller on the Item Market.");
                     }});
        t.push_back({"offline listing gets id 201, tab 2, at most 14 days", false,
                     [](Env& e) {
                         e.world->inventory = {item("bag1", 1, kItemBag, 0)};
                         e.ui->market_sale_item = "bag1";
                         e.ui->text_inputs.market_price = "500";
                         e.ui->text_inputs.market_two_digit = "30";
                     },
                     {make_ui_action(UiActionKind::MarketList)},
                     [](Env& e, const std::vector<ClientPacket>&) {
                         ASSERT_EQ(e.world->market_listings.size(), 1u);
                         const MarketListing& l = e.world->market_listings[0];
                         EXPECT_EQ(l.listing_id, 201u);
                         EXPECT_EQ(l.seconds_left, 14u * 86'400);
                         EXPECT_EQ(l.seller_name, e.world->local_player.name.empty() ? "Hero" : e.world->local_player.name);
                         EXPECT_TRUE(l.is_own);
                         EXPECT_EQ(e.ui->actions.market_tab, 2);
                         EXPECT_TRUE(e.world->inventory.empty());
                         // The sell slot empties; the price stays for the next listing.
                         EXPECT_TRUE(e.ui->market_sale_item.empty());
                         EXPECT_EQ(e.ui->text_inputs.market_price, "500");
                     }});
        // Text field 29 locks a new listing; field 30 is the password typed on a card to buy.
        t.push_back({"LIST sends the sale password, not the card's", true,
                     [](Env& e) {
                         e.ui->market_sale_item = "bag1";
                         e.ui->text_inputs.market_price = "500";
                         e.ui->text_inputs.market_texts = {"sale-pw", "card-pw"};
                     },
                     {make_ui_action(UiActionKind::MarketList)},
                     [](Env& e, const std::vector<ClientPacket>& sent) {
                         ASSERT_EQ(sent.size(), 1u);
                         EXPECT_EQ(sent[0].market_command, "LIST");
                         EXPECT_EQ(sent[0].market_password, "sale-pw");
                         EXPECT_TRUE(e.ui->text_inputs.market_texts[0].empty());
                         EXPECT_EQ(e.ui->text_inputs.market_texts[1], "card-pw");
                     }});
        struct OfflineListing {
            const char* name;
            std::vector<uint64_t> ids;  // listings present before
            std::array<std::string, 2> passwords;
            uint64_t new_id;
            bool locked;
        };
        constexpr uint64_t kMaxId = std::numeric_limits<uint64_t>::max();
        const OfflineListing offline_listings[] = {
            {"one above the largest, locked by the sale password", {7, 300, 12}, {"pw", ""}, 301, true},
            {"a card password alone does not lock it", {7}, {"", "card"}, 8, false},
            {"the largest id saturates instead of wrapping to 0", {kMaxId}, {"", ""}, kMaxId, false},
        };
        for (const OfflineListing& c : offline_listings) {
            t.push_back({c.name, false,
                         [c](Env& e) {
                             for (uint64_t id : c.ids) e.world->market_listings.push_back(listing(id, 0, 5, false));
                             e.world->inventory = {item("bag1", 1, kItemBag, 0)};
                             e.ui->market_sale_item = "bag1";
                             e.ui->text_inputs.market_price = "500";
                             e.ui->text_inputs.market_texts = c.passwords;
                         },
                         {make_ui_action(UiActionKind::MarketList)},
                         [c](Env& e, const std::vector<ClientPacket>&) {
                             ASSERT_EQ(e.world->market_listings.size(), c.ids.size() + 1);
                             const MarketListing& l = e.world->market_listings.back();
                             EXPECT_EQ(l.listing_id, c.new_id);
                             EXPECT_EQ(l.has_password, c.locked);
                             EXPECT_TRUE(e.ui->text_inputs.market_texts[0].empty());
                             EXPECT_EQ(e.ui->text_inputs.market_texts[1], c.passwords[1]);
                         }});
        }
        for (auto [typed, days] : {std::pair{"0", 1u}, {"99", 14u}, {"", 7u}, {"5", 5u}}) {
            t.push_back({"an offline listing's duration is 1 to 14 days, 7 when empty", false,
                         [typed](Env& e) {
                             e.world->inventory = {item("bag1", 1, kItemBag, 0)};
                             e.ui->market_sale_item = "bag1";
                             e.ui->text_inputs.market_price = "500";
                             e.ui->text_inputs.market_two_digit = typed;
                         },
                         {make_ui_action(UiActionKind::MarketList)},
                         [days](Env& e, const std::vector<ClientPacket>&) {
                             ASSERT_EQ(e.world->market_listings.size(), 1u);
                             EXPECT_EQ(e.world->market_listings[0].seconds_left, days * 86'400);
                         }});
        }
        for (const char* price : {"0", "abc", "-7"}) {
            t.push_back({"a listing needs a price of at least 1", true,
                         [price](Env& e) {
                             e.ui->market_sale_item = "bag1";
                             e.ui->text_inputs.market_price = price;
                         },
                         {make_ui_action(UiActionKind::MarketList)},
                         [](Env& e, const std::vector<ClientPacket>& sent) {
                             EXPECT_TRUE(sent.empty());
                             EXPECT_EQ(e.last_notice(), "Enter a valid selling price (>= 1).");
                         }});
        }
        t.push_back({"offline purchase of a jewel listing pays from the bank, then the bag", false,
                     [](Env& e) {
                         e.world->market_listings = {listing(3, 4, 7, false)};
                         e.world->local_player.jewel_bank[0] = 5;
                         e.world->inventory = {item("bless", 2002, kItemBag, 0, 4)};
                     },
                     {make_ui_action(UiActionKind::MarketBuy, UiArgU64{3})},
                     [](Env& e, const std::vector<ClientPacket>&) {
                         EXPECT_TRUE(e.world->market_listings.empty());
                         EXPECT_EQ(e.world->local_player.jewel_bank[0], 0u);
                         ASSERT_EQ(e.world->inventory.size(), 2u);
                         EXPECT_EQ(e.world->inventory[0].uid, "bless");
                         EXPECT_EQ(e.world->inventory[0].count, 2);
                         EXPECT_EQ(e.world->inventory[1].uid, "sold3");
                         EXPECT_EQ(e.world->inventory[1].location, kItemBag);
                     }});
        t.push_back({"offline purchase without the balance is refused", false,
                     [](Env& e) {
                         e.world->market_listings = {listing(3, 0, 900, false)};
                         e.world->local_player.zen = 100;
                     },
                     {make_ui_action(UiActionKind::MarketBuy, UiArgU64{3})},
                     [](Env& e, const std::vector<ClientPacket>&) {
                         EXPECT_EQ(e.last_notice(), "Insufficient Zen! Need 900, have 100.");
                         EXPECT_EQ(e.world->market_listings.size(), 1u);
                     }});
        // Both market passwords are secrets: closing the window (either way) or changing its tab
        // forgets them, and a cancelled purchase keeps no copy.
        struct Forget {
            const char* name;
            bool open;
            UiAction action;
        };
        const Forget forgets[] = {
            {"close button", true, make_ui_action(UiActionKind::MarketClose)},
            {"toggle shut", true, make_ui_action(UiActionKind::MarketToggle)},
            {"tab change", true, make_ui_action(UiActionKind::MarketTab, UiArgU8{1})},
            {"tab change to the same tab", true, make_ui_action(UiActionKind::MarketTab, UiArgU8{0})},
        };
        for (const Forget& f : forgets) {
            for (bool on : {false, true}) {
                t.push_back({f.name, on,
                             [f](Env& e) {
                                 e.ui->market_open = f.open;
                                 e.ui->text_inputs.market_texts = {"sale-pw", "card-pw"};
                                 e.ui->actions.market_password_listing = 7;
                             },
                             {f.action},
                             [](Env& e, const std::vector<ClientPacket>& sent) {
                                 EXPECT_TRUE(e.ui->text_inputs.market_texts[0].empty());
                                 EXPECT_TRUE(e.ui->text_inputs.market_texts[1].empty());
                                 EXPECT_FALSE(e.ui->actions.market_password_listing);
                                 for (const ClientPacket& p : sent) EXPECT_TRUE(p.market_password.empty());
                                 for (const auto& n : e.world->notices) {
                                     EXPECT_EQ(n.text.find("pw"), std::string::npos) << n.text;
                                 }
                             }});
            }
        }
        t.push_back({"a cancelled listing purchase drops its password copy", true,
                     [](Env& e) {
                         e.world->market_listings = {listing(8, 1, 40, true)};
                         e.ui->actions.market_password_listing = 8;
                         e.ui->text_inputs.market_texts[1] = "card-pw";
                     },
                     {make_ui_action(UiActionKind::MarketBuy, UiArgU64{8}), make_ui_action(UiActionKind::PurchaseCancel)},
                     [](Env& e, const std::vector<ClientPacket>& sent) {
                         EXPECT_TRUE(sent.empty());
                         EXPECT_FALSE(e.ui->purchase_confirm_modal);
                     }});
        t.push_back({"the purchase modal carries the typed card password", true,
                     [](Env& e) {
                         e.world->market_listings = {listing(8, 1, 40, true)};
                         e.ui->actions.market_password_listing = 8;
                         e.ui->text_inputs.market_texts[1] = "card-pw";
                     },
                     {make_ui_action(UiActionKind::MarketBuy, UiArgU64{8})},
                     [](Env& e, const std::vector<ClientPacket>&) {
                         ASSERT_TRUE(e.ui->purchase_confirm_modal);
                         EXPECT_EQ(e.ui->purchase_confirm_modal->kind.listing_password, "card-pw");
                         EXPECT_EQ(e.ui->purchase_confirm_modal->description.find("card-pw"), std::string::npos);
                     }});
        for (bool overview : {false, true}) {
            t.push_back({"the arenas entry closes a modal on the arenas page", true,
                         [overview](Env& e) {
                             e.ui->world_content_open = true;
                             e.ui->actions.content_page = 1;
                             e.ui->actions.content_overview = overview;
                         },
                         {make_ui_action(UiActionKind::CovenantToggle)},
                         [](Env& e, const std::vector<ClientPacket>& sent) {
                             EXPECT_FALSE(e.ui->world_content_open);
                             EXPECT_TRUE(sent.empty());
                         }});
        }
        t.push_back({"joining a queue stores the mode at once", true, nullptr,
                     {make_ui_action(UiActionKind::ArenaCommand, UiArgArenaCommand{"QUEUE_JOIN", "ARENA_3V3", 1, 0})},
                     [](Env& e, const std::vector<ClientPacket>& sent) {
                         EXPECT_EQ(e.world->s6.world_status.queued_mode, "ARENA_3V3");
                         EXPECT_EQ(e.world->s6.world_status.queue_seconds, 0u);
                         ASSERT_EQ(sent.size(), 1u);
                         ASSERT_TRUE(sent[0].s6_payload && sent[0].s6_payload->group_4);
                         EXPECT_EQ(sent[0].s6_payload->group_4->command, "QUEUE_JOIN");
                     }});
        t.push_back({"browse page stays on the last of 3 pages", false,
                     [](Env& e) {
                         for (uint64_t i = 1; i <= 13; ++i) e.world->market_listings.push_back(listing(i, 0, 10, false));
                         e.ui->market_page = 2;
                     },
                     {make_ui_action(UiActionKind::MarketBrowsePage, UiArgI32{1})},
                     [](Env& e, const std::vector<ClientPacket>&) { EXPECT_EQ(e.ui->market_page, 2u); }});
        return t;
    }();
    return table;
}

TEST(InventoryAndCraftActions, Rows) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        Env e(c.online);
        if (c.setup) c.setup(e);
        for (const UiAction& a : c.actions) e.run(a);
        const std::vector<ClientPacket> sent = test::drain(e.sent);
        if (!c.online) {
            EXPECT_TRUE(sent.empty()) << "offline rows answer locally";
        }
        c.check(e, sent);
    }
}

// Every action that changes the market listings moves their version, and the market window's kept
// list, built on the frame before, follows it to the list a fresh sort gives.
TEST(InventoryAndCraftActions, MarketWritersMoveTheListingsVersion) {
    struct Writer {
        const char* name;
        std::function<void(Env&)> setup;
        std::vector<UiAction> actions;
    };
    const Writer writers[] = {
        {"offline purchase",
         [](Env& e) { e.world->local_player.zen = 1'000; },
         {make_ui_action(UiActionKind::MarketBuy, UiArgU64{2})}},
        {"offline VCoin purchase confirmed in the modal",
         [](Env& e) {
             e.world->market_listings[1].currency = 1;
             e.world->local_player.vcoin = 1'000;
         },
         {make_ui_action(UiActionKind::MarketBuy, UiArgU64{2}), make_ui_action(UiActionKind::PurchaseConfirm)}},
        {"offline take-back", nullptr, {make_ui_action(UiActionKind::MarketTake, UiArgU64{3})}},
        {"offline listing",
         [](Env& e) {
             e.world->inventory = {item("bag1", 1, kItemBag, 0)};
             e.ui->market_sale_item = "bag1";
             e.ui->text_inputs.market_price = "5";
         },
         {make_ui_action(UiActionKind::MarketList)}},
        {"offline demonstration fill on opening",
         [](Env& e) { e.world->market_listings.clear(); },
         {make_ui_action(UiActionKind::MarketToggle)}},
    };
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.name);
        Env e(false);
        e.world->market_listings = {listing(1, 0, 30, false), listing(2, 0, 20, false), listing(3, 0, 10, false)};
        ++e.world->market_listings_version;
        if (w.setup) w.setup(e);
        MarketBrowseFilter filter;
        filter.sort = 1;
        MarketListStorage kept;
        market_browse_update(kept, filter, e.world->market_listings, e.world->market_listings_version, 0);
        const uint64_t before = e.world->market_listings_version;
        for (const UiAction& a : w.actions) e.run(a);
        EXPECT_GT(e.world->market_listings_version, before);
        market_browse_update(kept, filter, e.world->market_listings, e.world->market_listings_version, 0);
        EXPECT_EQ(kept.listings, market_filter_listings(filter, e.world->market_listings, 0));
        EXPECT_EQ(kept.counts.categories, market_side_counts(e.world->market_listings).categories);
    }
}

}  // namespace
}  // namespace zo
