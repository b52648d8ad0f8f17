#include "shader_ui/panels/market/market_window.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <limits>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include "platform/ascii.h"
#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/panels/action_dispatcher/numeric_fields.h"
#include "shader_ui/panels/input_and_scroll/item_list_queries.h"
#include "shader_ui/panels/input_and_scroll/ui_actions.h"
#include "shader_ui/panels/inventory/item_slots.h"
#include "shader_ui/panels/inventory/item_tooltip.h"
#include "shader_ui/panels/market/market_trade_data.h"
#include "shader_ui/panels/text_formatters.h"
#include "shader_ui/panels/widgets/controls.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/panels/widgets/window_chrome.h"
#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr float kMwText = 10.6f;
constexpr size_t kMwPageSize = 6;
constexpr glm::vec4 kMwDim{0.575f, 0.55f, 0.52f, 1.0f};
constexpr glm::vec4 kMwRed{0.92f, 0.42f, 0.38f, 1.0f};
constexpr glm::vec4 kMwPanel{0.12f, 0.11f, 0.1f, 0.92f};
constexpr glm::vec4 kMwEdge{0.235f, 0.22f, 0.204f, 1.0f};
constexpr glm::vec4 kMwGoldEdge{0.863f, 0.694f, 0.361f, 1.0f};
constexpr glm::vec4 kMwBlueEdge{0.28f, 0.58f, 0.84f, 0.86f};
constexpr glm::vec4 kMwGreenEdge{0.26f, 0.72f, 0.46f, 0.86f};
constexpr std::array<std::string_view, 14> kMwCategories = {
    "All", "Weapons", "Shields / Books", "Helm", "Armor", "Pants", "Gloves",
    "Boots", "Wings", "Pet", "Necklace", "Ring", "Jewels", "Other"};
struct MwCurrency {
    uint8_t code;
    std::string_view short_name;
    std::string_view long_name;
    glm::vec4 colour;
};
constexpr std::array<MwCurrency, 10> kMwCurrencies = {{
    {0, "Zen", "Zen", {0.96f, 0.8f, 0.36f, 1}},
    {1, "VCoin", "VardoCoin (VCoin)", {1, 0.86f, 0.24f, 1}},
    {3, "Qesh", "Qesh (Mastery)", {0.76f, 0.54f, 1, 1}},
    {4, "Bless", "Jewel of Bless", {0.98f, 0.64f, 0.88f, 1}},
    {5, "Soul", "Jewel of Soul", {0.58f, 0.78f, 1, 1}},
    {6, "Life", "Jewel of Life", {0.98f, 0.74f, 0.32f, 1}},
    {7, "Chaos", "Jewel of Chaos", {0.96f, 0.84f, 0.42f, 1}},
    {8, "Creation", "Jewel of Creation", {0.96f, 0.48f, 0.62f, 1}},
    {9, "Harmony", "Jewel of Harmony", {0.42f, 0.94f, 0.84f, 1}},
    {10, "Luck", "Jewel of Luck", {0.36f, 0.92f, 0.28f, 1}},
}};
constexpr std::string_view kMwSep = "  \u2022  ";

const MwCurrency& mw_currency(uint8_t code) {
    for (const MwCurrency& c : kMwCurrencies)
        if (c.code == code) return c;
    return kMwCurrencies[0];  // code 2 and codes above 10 show as Zen
}

std::string_view mw_trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Own as the MY SALES list counts it: flagged, or sold under the hero's name (the hero record's,
// else the character record's), blanks trimmed and ASCII case ignored.
bool mw_own(const MarketListing& l, const WorldState& world) {
    std::string_view hero = mw_trim(world.hero.name);
    if (hero.empty()) hero = mw_trim(world.local_player.name);
    return l.is_own || (!hero.empty() && ascii_iequals(mw_trim(l.seller_name), hero));
}

void mw_panel(UiState& ui, std::vector<UiQuad>& quads, UiRect r, glm::vec4 edge) {
    ui_push_solid_quad_params(ui, quads, r, kMwPanel, edge, 1.0f);
}

// The hovered item and its tooltip's extra line, written into the window state's storage.
struct MwTooltip {
    const ItemRecord* item = nullptr;
    std::string* context = nullptr;
};

void mw_card(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, UiRect r,
             const MarketListing& l, bool my_sales, const WorldState& world, glm::vec2 cursor, MwTooltip& tip) {
    const ItemRecord& item = l.item;
    const bool over = ui_point_in(r, cursor);
    glm::vec4 edge = kMwEdge;
    const bool rediro = item.type_id == 1807;
    if (item.kind != 18 || rediro) {
        const bool exc = rediro ? (item.excellent_flags & 1) != 0 : item.excellent_flags != 0;
        const bool anc = rediro ? (item.excellent_flags & 2) != 0 : item.ancient_set != 0;
        const bool both = rediro ? (item.excellent_flags & 4) != 0 : exc && anc;
        edge = both ? kMwGoldEdge : anc ? kMwBlueEdge : exc ? kMwGreenEdge : kMwEdge;
    }
    mw_panel(ui, quads, r, over ? kUiGold : edge);
    std::string& title = ui.market_window.texts[0];
    const glm::vec4 title_colour = market_item_title_into(title, item);
    ui_draw_text_fit(ui, quads, title, r.x + 8.0f, r.y + 13.0f, r.w - 14.0f - (l.has_password ? 42.0f : 10.0f),
                     kTextStyleSemiBold, kMwText, title_colour, false);
    if (l.has_password)
        ui_draw_text_fit_right(ui, quads, "[PW]", r.x + r.w - 8.0f, r.y + 13.0f, 40.0f, kTextStyleSemiBold, 9.6f, kUiGold);
    ui_push_solid_quad_params(ui, quads, {r.x + 6.0f, r.y + 24.0f, r.w - 12.0f, 1.0f}, kMwEdge, glm::vec4(0.0f), 0.0f);
    const float icon = r.h >= 108.0f ? 56.0f : 48.0f;
    const UiRect icon_rect{r.x + 8.0f, r.y + 30.0f, icon, icon};
    ui_draw_item_rarity_glow(ui, quads, icon_rect, item, over);
    ui_draw_item_slot(ui, quads, icon_rect, item, false);
    const float tx = r.x + 8.0f + icon + 8.0f;
    const float tw = std::max(r.w - icon - 24.0f, 64.0f);
    const MwCurrency& cur = mw_currency(l.currency);
    std::array<char, 96> buf;
    std::array<char, 64> price_buf;
    const std::string_view price = format_on_stack(
        price_buf, "{} {}", ui_format_thousands(static_cast<uint64_t>(std::max<int64_t>(l.price, 0))), cur.short_name);
    ui_draw_text_fit(ui, quads, price, tx, r.y + 38.0f, tw, kTextStyleSemiBold, kMwText, cur.colour, false);
    const bool own = mw_own(l, world);
    ui_draw_text_fit(ui, quads, format_on_stack(buf, "By {}", l.seller_name), tx, r.y + 55.0f, tw, kTextStyleRegular,
                     9.8f, own ? kUiGold : kMwDim, false);
    const bool pw_entry = !own && !my_sales && l.has_password && ui.actions.market_password_listing == l.listing_id;
    if (pw_entry) {
        const UiRect box{r.x + 8.0f, r.y + r.h - 26.0f, r.w - 84.0f, 21.0f};
        const bool focused = ui.focused_field == 30;
        mw_panel(ui, quads, box, focused ? kUiGold : kMwEdge);
        const std::string& typed = ui.text_inputs.market_texts[1];
        // One star per character: the password itself is never drawn.
        std::array<char, 24> stars{};
        const size_t n = std::min(typed.size(), stars.size());
        std::fill_n(stars.begin(), n, '*');
        const std::string_view shown = typed.empty() ? std::string_view("Pass...")
                                                     : format_on_stack(buf, "PW: {}", std::string_view(stars.data(), n));
        ui_draw_text_fit(ui, quads, shown, r.x + 14.0f, box.y + 10.5f, r.w - 96.0f, kTextStyleRegular, 9.6f,
                         typed.empty() ? kMwDim : kUiLight, false);
        regions.push_back(ClickRegion{make_ui_action(UiActionKind::FocusTextField, UiArgFocus{30, 0}), box.x, box.y, box.w, box.h});
    } else {
        const std::string left = (l.expired || l.seconds_left == 0) ? std::string("EXPIRED") : ui_format_duration_dhm(l.seconds_left, l.expired);
        ui_draw_text_fit(ui, quads, left, tx, r.y + r.h - 15.0f, tw - 70.0f, kTextStyleRegular, 9.6f,
                         l.expired ? kMwRed : kMwDim, false);
    }
    const UiRect button{r.x + r.w - 70.0f, r.y + r.h - 26.0f, 62.0f, 21.0f};
    if (my_sales || own)
        ui_button_accent(ui, quads, regions, button, "TAKE", false, 9.8f, make_ui_action(UiActionKind::MarketTake, UiArgU64{l.listing_id}), cursor);
    else
        ui_button(ui, quads, regions, button, "BUY", 9.8f, make_ui_action(UiActionKind::MarketBuy, UiArgU64{l.listing_id}), cursor);
    if (!tip.item && (ui_point_in(icon_rect, cursor) || (over && !ui_point_in(button, cursor)))) {
        tip.item = &item;
        tip.context->clear();
        fmt::format_to(std::back_inserter(*tip.context), "{}  \u2022  Seller: {}  \u2022  Alt+Click: Link in Chat", price,
                       l.seller_name);
    }
}

uint64_t mw_pages(size_t n) { return std::max<uint64_t>((n + kMwPageSize - 1) / kMwPageSize, 1); }

void mw_buy_tab(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x, float y,
                const WorldState& world, glm::vec2 cursor, MwTooltip& tip) {
    GameActionUiState& a = ui.actions;
    const MarketBrowseFilter& f = ui.market_filter;
    const uint8_t mode = a.market_own_only ? 1 : 0;
    ui_button_accent(ui, quads, regions, {x + 16.0f, y + 98.0f, 90.0f, 28.0f}, "CATEGORIES", mode == 0, 9.8f,
                     make_ui_action(UiActionKind::MarketOwnOnly, UiArgU8{0}), cursor);
    ui_button_accent(ui, quads, regions, {x + 110.0f, y + 98.0f, 90.0f, 28.0f}, "CURRENCY", mode == 1, 9.8f,
                     make_ui_action(UiActionKind::MarketOwnOnly, UiArgU8{1}), cursor);
    std::array<char, 96> buf;
    MarketWindowState& state = ui.market_window;
    state.filter = f;
    state.filter.search = ui.text_inputs.market_search;
    market_browse_update(state.browse, state.filter, world.market_listings, world.market_listings_version,
                         market_hero_class_index(world));
    const MarketSideCounts& counts = state.browse.counts;
    const auto side_row = [&](float ry, float w, std::string_view label, glm::vec4 colour, bool selected, uint64_t n,
                              const UiAction& action) {
        const UiRect r{x + 16.0f, ry, w, 30.0f};
        mw_panel(ui, quads, r, selected ? kUiGold : ui_point_in(r, cursor) ? kUiBronze : kMwEdge);
        ui_draw_text_fit(ui, quads, label, x + 26.0f, ry + 15.0f, w - 60.0f, kTextStyleRegular, kMwText, selected ? kUiGold : colour, false);
        if (n != 0) ui_draw_text_fit_right(ui, quads, format_on_stack(buf, "{}", n), r.x + w - 8.0f, ry + 15.0f, 50.0f, kTextStyleRegular, 9.6f, kMwDim);
        regions.push_back(ClickRegion{action, r.x, r.y, r.w, r.h});
    };
    if (mode == 0) {
        const uint64_t first = std::min<uint64_t>(ui_scroll_offset(ui, static_cast<uint8_t>(ScrollRegion::MarketGrid)), 3);
        for (uint64_t k = 0; k < 11; ++k) {
            const auto code = static_cast<uint8_t>(first + k);
            side_row(y + 134.0f + 33.4f * static_cast<float>(k), 170.0f, kMwCategories[code], kUiLight, f.category == code,
                     counts.categories[code],
                     make_ui_action(UiActionKind::MarketCategory, UiArgU8{code}));
        }
        ui_vscrollbar(ui, quads, regions, x + 190.0f, y + 134.0f, 364.0f, first, 11, 14,
                      static_cast<uint8_t>(ScrollRegion::MarketGrid), cursor);
    } else {
        side_row(y + 134.0f, 184.0f, "All Currencies", kUiLight, f.currency == kMarketAnyCurrency, counts.currencies[11],
                 make_ui_action(UiActionKind::MarketCurrency, UiArgU8{kMarketAnyCurrency}));
        for (size_t k = 0; k < kMwCurrencies.size(); ++k) {
            const MwCurrency& c = kMwCurrencies[k];
            side_row(y + 134.0f + 33.4f * static_cast<float>(k + 1), 184.0f, c.long_name, c.colour, f.currency == c.code,
                     counts.currencies[c.code],
                     make_ui_action(UiActionKind::MarketCurrency, UiArgU8{c.code}));
        }
    }
    const UiRect search{x + 210.0f, y + 98.0f, 276.0f, 28.0f};
    const bool focused = ui.focused_field == 26;
    mw_panel(ui, quads, search, focused ? kUiGold : kMwEdge);
    ui_draw_label_ellipsized(ui, quads, ui.text_inputs.market_search, "Search item or seller...", focused, search.x + 10.0f,
                             search.y + 14.0f, 256.0f, kTextStyleRegular, kMwText, kUiLight, kMwDim);
    regions.push_back(ClickRegion{make_ui_action(UiActionKind::FocusTextField, UiArgFocus{26, 0}), search.x, search.y, search.w, search.h});
    constexpr std::array<std::string_view, 3> kSorts = {"SORT: NEWEST", "SORT: PRICE ASC", "SORT: PRICE DESC"};
    ui_button_accent(ui, quads, regions, {x + 492.0f, y + 98.0f, 152.0f, 28.0f}, kSorts[f.sort % 3], false, 9.8f,
                     make_ui_action(UiActionKind::MarketCycleSort), cursor);
    ui_button_accent(ui, quads, regions, {x + 650.0f, y + 98.0f, 90.0f, 28.0f}, "REFRESH", false, 9.8f,
                     make_ui_action(UiActionKind::MarketRefresh), cursor);

    const std::vector<const MarketListing*>& list = state.browse.listings;
    const uint64_t page = std::min<uint64_t>(ui.market_page, mw_pages(list.size()) - 1);
    const size_t begin = page * kMwPageSize;
    const size_t end = std::min(list.size(), begin + kMwPageSize);
    for (size_t i = begin; i < end; ++i) {
        // Two columns of 261 wide cards, the right one ending at the grid's right edge (x + 740): a
        // card never runs under its neighbour, so each button and tooltip is its own.
        const size_t j = i - begin;
        const float cx = x + 210.0f + static_cast<float>(j % 2) * 269.0f;
        const float cy = y + 134.0f + static_cast<float>(j / 2) * 104.0f;
        mw_card(ui, quads, regions, {cx, cy, 261.0f, 96.0f}, *list[i], false, world, cursor, tip);
    }
    if (list.empty())
        ui_draw_text_fit_centered(ui, quads, "No market listings match the selected filters", x + 475.0f, y + 284.0f, 520.0f,
                                  kTextStyleRegular, kMwText, kMwDim, false);
    ui_button_accent(ui, quads, regions, {x + 210.0f, y + 444.0f, 88.0f, 26.0f}, "PREV", false, 9.8f,
                     make_ui_action(UiActionKind::MarketBrowsePage, UiArgI32{-1}), cursor);
    ui_button_accent(ui, quads, regions, {x + 652.0f, y + 444.0f, 88.0f, 26.0f}, "NEXT", false, 9.8f,
                     make_ui_action(UiActionKind::MarketBrowsePage, UiArgI32{1}), cursor);
    ui_draw_text_fit_centered(ui, quads, market_page_line_into(state.texts[1], page, list.size(), "Items"), x + 475.0f, y + 457.0f, 340.0f,
                              kTextStyleRegular, kMwText, kUiLight, false);
    struct Toggle { float dx; float w; std::string_view label; uint8_t index; bool on; };
    const Toggle toggles[] = {{210, 83, "MY CLASS", 5, f.my_class}, {299, 83, "SKILL", 0, f.skill}, {388, 83, "LUCK", 1, f.luck},
                              {477, 83, "OPT+", 2, f.option},       {566, 83, "EXC", 3, f.excellent}, {655, 85, "ANC", 4, f.ancient}};
    for (const Toggle& t : toggles)
        ui_button_accent(ui, quads, regions, {x + t.dx, y + 476.0f, t.w, 26.0f}, t.label, t.on, 9.8f,
                         make_ui_action(UiActionKind::MarketToggleFilter, UiArgU8{t.index}), cursor);
    ui_push_solid_quad_params(ui, quads, {x + 16.0f, y + 508.0f, 724.0f, 1.0f}, kMwEdge, glm::vec4(0.0f), 0.0f);
    // The balances line: one piece per currency held, in two lines when there are more than five.
    size_t pieces = 0;
    for (const MwCurrency& c : kMwCurrencies)
        if (market_currency_balance(world, c.code) != 0) ++pieces;
    const size_t first_line = pieces <= 5 ? pieces : (pieces + 1) / 2;
    std::string& line1 = state.texts[1];
    std::string& line2 = state.texts[2];
    line1.clear();
    line2.clear();
    size_t n = 0;
    for (const MwCurrency& c : kMwCurrencies) {
        const uint64_t b = market_currency_balance(world, c.code);
        if (b == 0) continue;
        std::string& line = n < first_line ? line1 : line2;
        std::array<char, 32> amount;
        fmt::format_to(std::back_inserter(line), "{}{}: {}", line.empty() ? "" : "   \u2022   ", c.short_name,
                       ui_format_thousands_into(amount, b));
        ++n;
    }
    if (pieces == 0) {
        ui_draw_text_fit_centered(ui, quads, "Balances: 0 Zen", x + 378.0f, y + 539.0f, 704.0f, kTextStyleRegular, kMwText, kMwDim, false);
    } else if (pieces <= 5) {
        ui_draw_text_fit_centered(ui, quads, line1, x + 378.0f, y + 539.0f, 704.0f, kTextStyleRegular, kMwText, kUiLight, false);
    } else {
        ui_draw_text_fit_centered(ui, quads, line1, x + 378.0f, y + 531.0f, 704.0f, kTextStyleRegular, kMwText, kUiLight, false);
        ui_draw_text_fit_centered(ui, quads, line2, x + 378.0f, y + 547.0f, 704.0f, kTextStyleRegular, kMwText, kUiLight, false);
    }
}

void mw_sell_tab(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x, float y,
                 const WorldState& world, glm::vec2 cursor, MwTooltip& tip) {
    MarketWindowState& state = ui.market_window;
    bag_items_or_offline_demo_into(world, state.bag, state.demo_bag);
    const std::vector<const ItemRecord*>& bag = state.bag;
    if (world.net.cached_online == 0 && ui.market_sale_item.empty() && !bag.empty()) ui.market_sale_item = bag.front()->uid;
    const ItemRecord* sale = nullptr;
    for (const ItemRecord* i : bag)
        if (i->uid == ui.market_sale_item) sale = i;
    const uint8_t currency = ui.actions.market_sale_currency;
    const MwCurrency& cur = mw_currency(currency);
    std::array<char, 128> buf;

    ui_draw_text_fit_centered(ui, quads, "SELL ITEM", x + 119.0f, y + 108.0f, 200.0f, kTextStyleSemiBold, kMwText, kUiGold, false);
    const UiRect slot{x + 73.0f, y + 120.0f, 92.0f, 92.0f};
    mw_panel(ui, quads, slot, kMwEdge);
    if (sale) {
        ui_draw_item_rarity_glow(ui, quads, slot, *sale, ui_point_in(slot, cursor));
        ui_draw_item_slot(ui, quads, slot, *sale, false);
        const glm::vec4 colour = market_item_title_into(state.texts[0], *sale);
        ui_draw_text_fit_centered(ui, quads, state.texts[0], x + 119.0f, y + 223.0f, 202.0f, kTextStyleSemiBold, kMwText, colour, false);
        if (!tip.item && ui_point_in(slot, cursor)) {
            tip.item = sale;
            tip.context->assign("Selected for Global Market Listing");
        }
    } else {
        ui_draw_text_fit_centered(ui, quads, "DROP OR", x + 119.0f, y + 158.0f, 84.0f, kTextStyleSemiBold, 9.6f, kMwDim, false);
        ui_draw_text_fit_centered(ui, quads, "SELECT", x + 119.0f, y + 174.0f, 84.0f, kTextStyleSemiBold, 9.6f, kMwDim, false);
        ui_draw_text_fit_centered(ui, quads, "Choose an item from Bag ->", x + 119.0f, y + 223.0f, 200.0f, kTextStyleRegular, 9.6f, kMwDim, false);
    }
    regions.push_back(ClickRegion{make_ui_action(UiActionKind::MarketSellHeld), slot.x, slot.y, slot.w, slot.h});
    ui_button_accent(ui, quads, regions, {x + 73.0f, y + 236.0f, 92.0f, 24.0f}, "CLEAR", false, 9.6f,
                     make_ui_action(UiActionKind::MarketClearSale), cursor);

    const auto price = ui_parse_integer_text(ui.text_inputs.market_price);
    const uint64_t price_shown = price && *price > 0 ? static_cast<uint64_t>(*price) : 0;
    const std::string& pw = ui.text_inputs.market_texts[0];
    std::array<char, 24> stars{};
    const size_t nstars = std::min(pw.size(), stars.size());
    std::fill_n(stars.begin(), nstars, '*');
    struct Field { std::string_view label; uint64_t kind; std::string_view text; std::string_view placeholder; };
    std::array<char, 64> value_buf;
    const Field fields[] = {
        {"PRICE", 27, ui.focused_field == 27 ? std::string_view(ui.text_inputs.market_price)
                                             : format_on_stack(value_buf, "{} {}", ui_format_thousands(price_shown), cur.short_name), "0"},
        {"DURATION (1 - 14 DAYS)", 28, ui.focused_field == 28 ? std::string_view(ui.text_inputs.market_two_digit)
                                                             : std::string_view(), "7"},
        {"PASSWORD (OPTIONAL)", 29, std::string_view(stars.data(), nstars), "Public (No Password)"},
    };
    for (size_t i = 0; i < 3; ++i) {
        const float ly = y + 271.0f + 51.0f * static_cast<float>(i);
        ui_draw_text_fit_centered(ui, quads, fields[i].label, x + 119.0f, ly, 206.0f, kTextStyleSemiBold, 9.6f, kMwDim, false);
        const UiRect box{x + 16.0f, ly + 9.0f, 206.0f, 28.0f};
        const bool focused = ui.focused_field == static_cast<int64_t>(fields[i].kind);
        mw_panel(ui, quads, box, focused ? kUiGold : kMwEdge);
        std::string_view text = fields[i].text;
        std::array<char, 32> days_buf;
        if (i == 1 && !focused) text = format_on_stack(days_buf, "{} Days", ui.text_inputs.market_two_digit);
        ui_draw_label_ellipsized(ui, quads, text, fields[i].placeholder, focused, x + 26.0f, box.y + 14.0f, 186.0f,
                                 kTextStyleRegular, kMwText, kUiLight, kMwDim);
        regions.push_back(ClickRegion{make_ui_action(UiActionKind::FocusTextField, UiArgFocus{fields[i].kind, 0}), box.x, box.y, box.w, box.h});
    }
    mw_panel(ui, quads, {x + 16.0f, y + 422.0f, 206.0f, 48.0f}, kMwEdge);
    ui_draw_text_fit_centered(ui, quads, "ACID ESCROW SETTLEMENT", x + 119.0f, y + 438.0f, 192.0f, kTextStyleSemiBold, 9.6f, kUiGold, false);
    ui_draw_text_fit_centered(ui, quads, "Instant payout even offline!", x + 119.0f, y + 455.0f, 192.0f, kTextStyleRegular, 9.6f, kMwDim, false);

    ui_draw_text_fit(ui, quads, "YOUR INVENTORY BAG", x + 232.0f, y + 108.0f, 180.0f, kTextStyleSemiBold, 9.6f, kUiGold, false);
    ui_draw_text_fit_right(ui, quads, format_on_stack(buf, "{} ITEMS", bag.size()), x + 494.0f, y + 108.0f, 80.0f, kTextStyleRegular, 9.6f, kMwDim);
    const uint64_t scroll_max = bag.size() > 10 ? bag.size() - 10 : 0;
    const uint64_t first = std::min<uint64_t>(ui_scroll_offset(ui, static_cast<uint8_t>(ScrollRegion::MarketSellList)), scroll_max);
    for (uint64_t k = 0; k < 10 && first + k < bag.size(); ++k) {
        const ItemRecord& item = *bag[first + k];
        const UiRect r{x + 232.0f, y + 120.0f + 35.2f * static_cast<float>(k), 248.0f, 32.5f};
        const bool over = ui_point_in(r, cursor);
        mw_panel(ui, quads, r, item.uid == ui.market_sale_item ? kUiGold : over ? kUiBronze : kMwEdge);
        ui_draw_item_slot(ui, quads, {r.x + 5.0f, r.y + 2.5f, 27.5f, 27.5f}, item, false);
        const glm::vec4 colour = market_item_title_into(state.texts[0], item);
        ui_draw_text_fit(ui, quads, state.texts[0], r.x + 40.0f, r.y + 16.0f, 200.0f, kTextStyleRegular, kMwText, colour, false);
        if (over && !tip.item) {
            tip.item = &item;
            tip.context->assign("Click to place in Market Sell Slot");
        }
        regions.push_back(ClickRegion{make_ui_action(UiActionKind::MarketSelectSale, UiArgText{item.uid}), r.x, r.y, r.w, r.h});
    }
    if (bag.empty())
        ui_draw_text_fit_centered(ui, quads, "No tradeable items in Bag", x + 356.0f, y + 294.0f, 240.0f, kTextStyleRegular, kMwText, kMwDim, false);
    ui_vscrollbar(ui, quads, regions, x + 484.0f, y + 120.0f, 350.0f, first, 10, bag.size(),
                  static_cast<uint8_t>(ScrollRegion::MarketSellList), cursor);

    ui_draw_text_fit(ui, quads, "CURRENCY", x + 504.0f, y + 108.0f, 120.0f, kTextStyleSemiBold, 9.6f, kUiGold, false);
    ui_draw_text_fit_right(ui, quads, "BALANCE", x + 740.0f, y + 108.0f, 100.0f, kTextStyleSemiBold, 9.6f, kMwDim);
    for (size_t k = 0; k < kMwCurrencies.size(); ++k) {
        const MwCurrency& c = kMwCurrencies[k];
        const UiRect r{x + 504.0f, y + 120.0f + 35.2f * static_cast<float>(k), 236.0f, 32.5f};
        const bool selected = c.code == currency;
        mw_panel(ui, quads, r, selected ? kUiGold : ui_point_in(r, cursor) ? kUiBronze : kMwEdge);
        if (c.code == 1 && !selected) ui_push_solid_quad_params(ui, quads, {r.x, r.y, 2.5f, r.h}, kUiBronze, glm::vec4(0.0f), 0.0f);
        ui_draw_text_fit(ui, quads, c.long_name, r.x + 10.0f, r.y + 16.0f, 130.0f, kTextStyleRegular, kMwText, selected ? kUiGold : c.colour, false);
        ui_draw_text_fit_right(ui, quads, ui_format_thousands(market_currency_balance(world, c.code)), r.x + r.w - 8.0f,
                               r.y + 16.0f, 90.0f, kTextStyleRegular, kMwText, kUiLight);
        regions.push_back(ClickRegion{make_ui_action(UiActionKind::MarketSaleCurrency, UiArgU8{c.code}), r.x, r.y, r.w, r.h});
    }
    const PlayerRecord& hero = world.local_player;
    mw_panel(ui, quads, {x + 16.0f, y + 476.0f, 724.0f, 26.0f}, kMwEdge);
    ui_draw_text_fit_centered(ui, quads,
                              market_tax_line_into(state.texts[1], ui.text_inputs.market_price, currency,
                                                   hero.vip || hero.vip_alt != 0),
                              x + 378.0f, y + 489.0f, 706.0f, kTextStyleRegular, kMwText, price_shown >= 1 ? kUiLight : kMwDim, false);
    ui_push_solid_quad_params(ui, quads, {x + 16.0f, y + 508.0f, 724.0f, 1.0f}, kMwEdge, glm::vec4(0.0f), 0.0f);
    ui_button(ui, quads, regions, {x + 16.0f, y + 518.0f, 724.0f, 42.0f}, "LIST ITEM ON GLOBAL MARKET", 11.4f,
              make_ui_action(UiActionKind::MarketList), cursor);
}

void mw_sales_tab(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x, float y,
                  const WorldState& world, glm::vec2 cursor, MwTooltip& tip) {
    // Listed by the window for its tab label this frame.
    const std::vector<const MarketListing*>& mine = ui.market_window.mine;
    const uint64_t page = std::min<uint64_t>(ui.actions.market_my_page, mw_pages(mine.size()) - 1);
    const size_t begin = page * kMwPageSize;
    for (size_t i = begin; i < std::min(mine.size(), begin + kMwPageSize); ++i) {
        const size_t j = i - begin;
        mw_card(ui, quads, regions, {x + 16.0f + static_cast<float>(j % 2) * 367.0f, y + 98.0f + static_cast<float>(j / 2) * 122.0f, 357.0f, 112.0f},
                *mine[i], true, world, cursor, tip);
    }
    if (mine.empty()) {
        ui_draw_text_fit_centered(ui, quads, "No active items in My Sales", x + 378.0f, y + 262.0f, 600.0f, kTextStyleSemiBold, 11.2f, kUiLight, false);
        ui_draw_text_fit_centered(ui, quads, "Switch to SELL ITEM to list items for VCoin, Zen, Qesh or Jewels.", x + 378.0f,
                                  y + 288.0f, 684.0f, kTextStyleRegular, kMwText, kMwDim, false);
    }
    ui_button_accent(ui, quads, regions, {x + 176.0f, y + 470.0f, 96.0f, 28.0f}, "PREV", false, 9.8f,
                     make_ui_action(UiActionKind::MarketMyPage, UiArgI32{-1}), cursor);
    ui_button_accent(ui, quads, regions, {x + 484.0f, y + 470.0f, 96.0f, 28.0f}, "NEXT", false, 9.8f,
                     make_ui_action(UiActionKind::MarketMyPage, UiArgI32{1}), cursor);
    ui_draw_text_fit_centered(ui, quads, market_page_line_into(ui.market_window.texts[1], page, mine.size(), "Listings"), x + 378.0f, y + 484.0f, 200.0f,
                              kTextStyleRegular, kMwText, kUiLight, false);
    ui_push_solid_quad_params(ui, quads, {x + 16.0f, y + 508.0f, 724.0f, 1.0f}, kMwEdge, glm::vec4(0.0f), 0.0f);
    ui_button(ui, quads, regions, {x + 16.0f, y + 518.0f, 724.0f, 42.0f}, "REFRESH MY LISTINGS", 11.4f,
              make_ui_action(UiActionKind::MarketRefresh), cursor);
}

}  // namespace

MarketSideCounts market_side_counts(const std::vector<MarketListing>& listings) {
    MarketSideCounts c;
    for (const MarketListing& l : listings) {
        if (l.expired) continue;
        ++c.categories[0];
        ++c.currencies[11];
        if (l.category != 0 && l.category < c.categories.size()) ++c.categories[l.category];
        if (l.currency <= 10) ++c.currencies[l.currency];
    }
    return c;
}

void market_browse_update(MarketListStorage& out, const MarketBrowseFilter& filter,
                          const std::vector<MarketListing>& listings, uint64_t version, uint8_t class_index) {
    market_browse_list_update(out, filter, listings, version, class_index);
    const MarketListingsStamp stamp{version, listings.data(), listings.size()};
    if (!out.counted || out.counted_stamp != stamp) {
        out.counts = market_side_counts(listings);
        out.counted = true;
        out.counted_stamp = stamp;
    }
}

glm::vec2 market_window_position(float sw, float sh, int used) {
    const float reserve = used >= 2 ? 2.0f * kDockedWindowWidth : used == 1 ? kDockedWindowWidth : 0.0f;
    const float l = used == 0 ? sw : std::min(sw, std::max(sw - reserve, 780.0f));
    float x = std::min(std::round((sw - kMarketWindowW) / 2.0f), std::max(l - kMarketWindowW - 12.0f, 12.0f));
    float y = std::round((sh - kMarketWindowH) / 2.0f - 6.0f);
    return {std::max(x, 12.0f), std::max(y, 12.0f)};
}

std::string_view market_tax_line_into(std::string& out, std::string_view price_text, uint8_t currency, bool vip) {
    const auto parsed = ui_parse_integer_text(price_text);
    const int64_t p = parsed && *parsed > 0 ? *parsed : 0;
    const uint64_t rate = (currency == 0 || currency == 3) ? 5 : currency == 1 ? (vip ? 5 : 8) : 0;
    const uint64_t up = static_cast<uint64_t>(p);
    // The price is a signed 64-bit number: its product with the rate saturates at that type's top.
    constexpr uint64_t kTop = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    const uint64_t product = rate != 0 && up > kTop / rate ? kTop : up * rate;
    const uint64_t tax = product / 100;
    const uint64_t payout = p >= 1 ? std::max<uint64_t>(up - std::min(tax, up), 1) : 0;
    std::array<char, 32> amount;
    out.clear();
    fmt::format_to(std::back_inserter(out),
                   "Market Tax: 5% (Zen/Qesh) \u00b7 {} VC \u00b7 0% (Jewels)  \u2014  You Receive: {} {}",
                   vip ? "5% VIP (8% Std)" : "8% (5% VIP)", ui_format_thousands_into(amount, payout),
                   mw_currency(currency).short_name);
    return out;
}

std::string market_tax_line(std::string_view price_text, uint8_t currency, bool vip) {
    std::string out;
    market_tax_line_into(out, price_text, currency, vip);
    return out;
}

std::string_view market_page_line_into(std::string& out, uint64_t page, size_t n, std::string_view noun) {
    out.clear();
    if (n == 0) {
        fmt::format_to(std::back_inserter(out), "Page 1 / 1{}0 {}", kMwSep, noun);
        return out;
    }
    const uint64_t pages = mw_pages(n);
    const uint64_t p = std::min(page, pages - 1);
    const uint64_t last = std::min<uint64_t>(n, p * kMwPageSize + kMwPageSize);
    fmt::format_to(std::back_inserter(out), "Page {} / {}{}{} {}-{} of {}", p + 1, pages, kMwSep, noun,
                   p * kMwPageSize + 1, last, n);
    return out;
}

std::string market_page_line(uint64_t page, size_t n, std::string_view noun) {
    std::string out;
    market_page_line_into(out, page, n, noun);
    return out;
}

void ui_panel_market_window(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                            std::vector<UiRect>& blockers, float sw, float sh, WorldState& world, glm::vec2 cursor) {
    if (!ui.market_open) {
        // However the window was closed, the passwords typed into it do not outlive it.
        ui.text_inputs.market_texts[0].clear();
        ui.text_inputs.market_texts[1].clear();
        return;
    }
    if (ui.auth.enforcement) return;
    const int used = (ui.right_window != WindowKind::Empty ? 1 : 0) + (ui.left_window != WindowKind::Empty ? 1 : 0);
    const glm::vec2 pos = market_window_position(sw, sh, used);
    const float x = pos.x;
    const float y = pos.y;
    ui_draw_window_chrome(ui, quads, regions, blockers, {x, y, kMarketWindowW, kMarketWindowH}, "Item Market",
                          make_ui_action(UiActionKind::MarketClose), cursor);
    market_my_listings_into(ui.market_window.mine, world);
    const size_t own = ui.market_window.mine.size();
    std::array<char, 32> buf;
    const std::array<UiTab, 3> tabs = {
        UiTab{"BUY ITEMS", make_ui_action(UiActionKind::MarketTab, UiArgU8{0})},
        UiTab{"SELL ITEM", make_ui_action(UiActionKind::MarketTab, UiArgU8{1})},
        UiTab{own == 0 ? std::string_view("MY SALES") : format_on_stack(buf, "MY SALES ({})", own),
              make_ui_action(UiActionKind::MarketTab, UiArgU8{2})}};
    const uint8_t tab = std::min<uint8_t>(ui.actions.market_tab, 2);
    ui_tab_bar_sized(ui, quads, regions, x + 16.0f, y + 56.0f, 724.0f, 32.0f, tabs, tab, cursor);
    MwTooltip tip{nullptr, &ui.market_window.tip_context};
    if (tab == 0) mw_buy_tab(ui, quads, regions, x, y, world, cursor, tip);
    else if (tab == 1) mw_sell_tab(ui, quads, regions, x, y, world, cursor, tip);
    else mw_sales_tab(ui, quads, regions, x, y, world, cursor, tip);
    if (tip.item) {
        std::vector<UiQuad> top = std::exchange(ui.top_layer_quads, {});
        ui_draw_item_tooltip(ui, top, *tip.item, "GLOBAL ITEM MARKET", TooltipExtraLine{*tip.context, kTipGrey}, sw, sh, world,
                             cursor.x, cursor.y);
        ui.top_layer_quads = std::move(top);
    }
}

}  // namespace zo
