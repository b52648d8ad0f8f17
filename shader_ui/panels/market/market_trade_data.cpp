#include "shader_ui/panels/market/market_trade_data.h"

#include <algorithm>
#include <array>
#include <functional>
#include <iterator>
#include <limits>

#include <fmt/format.h>

#include "platform/ascii.h"
#include "shader_ui/panels/inventory/npc_shop_stock.h"
#include "shader_ui/panels/inventory/tooltip_line_rules.h"
#include "world_sim/world_state.h"

namespace zo {

namespace {

constexpr glm::vec4 kColourGold{0.93f, 0.78f, 0.44f, 1.0f};
constexpr glm::vec4 kColourBlue{0.34f, 0.78f, 1.0f, 1.0f};
constexpr glm::vec4 kColourPale{0.945f, 0.825f, 0.565f, 1.0f};
constexpr glm::vec4 kColourWhite{0.97f, 0.98f, 1.0f, 1.0f};

bool realm_online(const WorldState& world) { return world.net.cached_online != 0; }

// What the offline market lends while the hero has no premium coins.
constexpr MarketDemoLoan kMarketDemoLoan{2450, 18500, {45, 32, 18, 24, 12, 9, 4, 6, 3, 2, 5}};

// A lent balance given back: what it was, plus what it gained over the loan (held at the type's top).
template <typename T>
T demo_balance_given_back(T now, T lent, T had) {
    if (now <= lent) return had;
    const T gain = now - lent;
    return had > std::numeric_limits<T>::max() - gain ? std::numeric_limits<T>::max() : had + gain;
}

uint64_t at_least_zero(int64_t v) { return v < 0 ? 0 : static_cast<uint64_t>(v); }

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Jewel type and jewel-bank index of currencies 4..10.
struct JewelCurrency {
    uint32_t type_id;
    size_t bank_index;
};
constexpr std::array<JewelCurrency, 7> kJewelCurrencies = {{
    {2002, 0}, {2003, 1}, {2004, 2}, {2001, 3}, {2005, 4}, {2008, 5}, {2039, 10}}};

uint64_t price_of(const MarketListing& l) { return static_cast<uint64_t>(l.price); }  // the wire's u64, kept whole

ItemRecord demo_item(uint64_t listing_id, std::string_view name, std::string_view mesh, int32_t type_id, int32_t kind,
                     uint8_t level, uint8_t exc, uint8_t ancient) {
    ItemRecord item;
    item.uid = fmt::format("mkt_demo_{}", listing_id);
    for (char c : name)
        if (c != ' ') item.code_name.push_back(c);
    item.display_name = std::string(name);
    item.model_path = std::string(mesh);
    item.type_id = type_id;
    item.kind = kind;
    item.location = kItemBag;
    item.slot = 0;
    item.count = 1;
    item.width = 2;
    item.height = 2;
    item.durability = 255;
    item.max_durability = 255;
    item.level = level;
    item.excellent_flags = exc;
    item.ancient_set = ancient;
    if (level > 0) {
        item.has_luck = true;
        item.option_level = 7;
    }
    item.has_skill = kind < 12;
    item.equip_slot = kind == 17 ? 7 : kind == 18 ? 8 : 0;
    if (kind < 11) {
        item.damage_min = 238;
        item.damage_max = 286;
        item.attack_speed = 45;
    } else {
        item.defense = 174;
    }
    item.aux_flag = true;
    return item;
}

bool counts_as_jewel_currency(const ItemRecord& item, const JewelCurrency& jc) {
    if (item.location != kItemBag || static_cast<uint32_t>(item.type_id) != jc.type_id) return false;
    // Case-sensitive on purpose: only this exact tag keeps a stack out of the balance.
    return item.prestige_key.find("ACCOUNT-BOUND") == std::string::npos;
}

}  // namespace

uint8_t market_item_category(const ItemRecord& item) {
    const int32_t k = item.kind;
    if (k >= 1 && k <= 10) return 1;
    switch (k) {
        case 11:
        case 26: return 2;
        case 12: return 3;
        case 13: return 4;
        case 14: return 5;
        case 15: return 6;
        case 16: return 7;
        case 17: return 8;
        case 18: return 9;
        case 19: {
            const std::string name = to_ascii_lower(item.display_name);
            return (name.find("pendant") != std::string::npos || name.find("necklace") != std::string::npos) ? 10 : 11;
        }
        case 20: return 12;
        default: return 13;
    }
}

uint64_t market_currency_balance(const WorldState& world, uint8_t currency) {
    const PlayerRecord& p = world.local_player;
    switch (currency) {
        case 0: return at_least_zero(p.zen);
        case 1: return at_least_zero(p.vcoin);
        case 2: return 0;
        case 3: return at_least_zero(p.qesh);
        default: break;
    }
    if (currency > 10) return 0;
    const JewelCurrency jc = kJewelCurrencies[currency - 4u];
    uint64_t total = p.jewel_bank[jc.bank_index];
    for (const ItemRecord& item : world.inventory)
        if (counts_as_jewel_currency(item, jc)) total += item_stack_count(item);
    return total;
}

void market_take_payment(WorldState& world, uint8_t currency, uint64_t amount) {
    PlayerRecord& p = world.local_player;
    const auto take_coins = [amount](int64_t& balance) {
        const uint64_t have = at_least_zero(balance);
        balance = static_cast<int64_t>(have - std::min(have, amount));
    };
    switch (currency) {
        case 0: return take_coins(p.zen);
        case 1: return take_coins(p.vcoin);
        case 2: return;  // no balance to take from
        case 3: return take_coins(p.qesh);
        default: break;
    }
    if (currency > 10 || amount == 0) return;
    const JewelCurrency jc = kJewelCurrencies[currency - 4u];
    uint32_t& bank = p.jewel_bank[jc.bank_index];
    const uint64_t from_bank = std::min<uint64_t>(bank, amount);
    bank -= static_cast<uint32_t>(from_bank);
    uint64_t left = amount - from_bank;
    if (left == 0) return;
    // A stack used up leaves the bag (a count of 0 would count as one again); the rest keep their order.
    std::vector<ItemRecord>& items = world.inventory;
    size_t kept = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        ItemRecord& item = items[i];
        bool used_up = false;
        if (left > 0 && counts_as_jewel_currency(item, jc)) {
            const uint16_t stack = item_stack_count(item);
            const uint64_t taken = std::min<uint64_t>(stack, left);
            left -= taken;
            used_up = taken == stack;
            item.count = static_cast<uint16_t>(stack - taken);
        }
        if (used_up) continue;
        if (kept != i) items[kept] = std::move(item);
        ++kept;
    }
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(kept), items.end());
    ++world.inventory_version;
}

MarketItemTitle market_item_title(const ItemRecord& item) {
    MarketItemTitle t;
    t.colour = market_item_title_into(t.text, item);
    return t;
}

glm::vec4 market_item_title_into(std::string& text, const ItemRecord& item) {
    const std::string_view name = item.display_name;
    const auto starts_with_folded = [&](std::string_view prefix) {
        return name.size() >= prefix.size() && ascii_iequals(name.substr(0, prefix.size()), prefix);
    };
    const bool exc = item.excellent_flags != 0;
    const bool anc = item.ancient_set != 0;
    text.clear();
    auto out = std::back_inserter(text);
    if (exc && !starts_with_folded("exc"))
        fmt::format_to(out, "Exc. {}", name);
    else if (anc && !starts_with_folded("anc"))
        fmt::format_to(out, "Anc. {}", name);
    else
        text.append(name);
    if (item.level > 0)
        fmt::format_to(std::back_inserter(text), " +{}", item.level);
    else if (item_stack_count(item) >= 2)
        fmt::format_to(std::back_inserter(text), " (x{})", item_stack_count(item));

    const glm::vec4 fallback = item.level > 6 ? kColourGold : kColourWhite;
    if (item.type_id == 1807) {
        const uint8_t e = item.excellent_flags;
        return (e & 0x04) ? kColourGold : (e & 0x02) ? kColourBlue : (e & 0x01) ? kColourPale : fallback;
    }
    if (item.kind == 18) return fallback;
    if (exc && anc) return kColourGold;
    if (anc) return kColourBlue;
    if (exc) return kColourPale;
    return fallback;
}

MarketListingLabel market_listing_label(const MarketListing& listing) {
    MarketListingLabel l;
    l.title = listing.item.level > 0 ? fmt::format("{} +{}", listing.item.display_name, listing.item.level)
                                     : listing.item.display_name;
    l.price = std::max<uint64_t>(price_of(listing), 1);
    l.has_password = listing.has_password;
    l.currency = listing.currency;
    l.seller = listing.seller_name;
    return l;
}

uint8_t market_hero_class_index(const WorldState& world) {
    if (const auto c = parse_class_tier_name(ws_hero_class_code(world.hero))) return c->class_index;
    if (const auto c = parse_class_tier_name(world.local_player.class_name)) return c->class_index;
    return world.local_player.class_code;
}

namespace {

uint8_t sort_mode(uint8_t sort) { return sort == 1 || sort == 2 ? sort : 0; }

// Every listing not expired, in the shown order. The list order breaks the last tie, so the sort
// needs no merge buffer and still keeps equal listings in list order.
void sort_listings(MarketListStorage& out, const std::vector<MarketListing>& listings, uint8_t mode) {
    out.keys.clear();
    for (size_t index = 0; index < listings.size(); ++index) {
        const MarketListing& l = listings[index];
        if (!l.expired) out.keys.push_back({price_of(l), l.listing_id, index, &l});
    }
    std::sort(out.keys.begin(), out.keys.end(), [mode](const MarketSortKey& a, const MarketSortKey& b) {
        if (mode == 1 && a.price != b.price) return a.price < b.price;
        if (mode == 2 && a.price != b.price) return a.price > b.price;
        if (a.id != b.id) return a.id > b.id;
        return a.order < b.order;
    });
}

// The sorted listings the filter (its search already in `out.search`) lets through, in order.
void filter_listings(MarketListStorage& out, const MarketBrowseFilter& filter, uint8_t class_index) {
    const std::string& search = out.search;
    out.listings.clear();
    for (const MarketSortKey& key : out.keys) {
        const MarketListing& l = *key.listing;
        if (filter.category != 0 && filter.category != l.category) continue;
        if (filter.currency != kMarketAnyCurrency && filter.currency != l.currency) continue;
        const ItemRecord& item = l.item;
        if (filter.my_class && !npc_shop_item_suits_class(item, class_index)) continue;
        if (filter.skill && !item.has_skill) continue;
        if (filter.luck && !item.has_luck) continue;
        if (filter.option && item.option_level == 0) continue;
        if (filter.excellent && item.excellent_flags == 0) continue;
        if (filter.ancient && item.ancient_set == 0) continue;
        if (!search.empty()) {
            out.name.assign(item.display_name);
            for (char& c : out.name) c = ascii_lower(c);
            if (out.name.find(search) == std::string::npos) {
                out.seller.assign(l.seller_name);
                for (char& c : out.seller) c = ascii_lower(c);
                if (out.seller.find(search) == std::string::npos) continue;
            }
        }
        out.listings.push_back(&l);
    }
}

// Whether the filter kept in `out` differs from `filter` with the normalised search in `out.search`,
// compared field by field so that no copy of the filter is made.
bool same_filter(const MarketListStorage& out, const MarketBrowseFilter& filter) {
    const MarketBrowseFilter& f = out.filtered_by;
    return f.search == out.search && f.category == filter.category && f.currency == filter.currency &&
           f.my_class == filter.my_class && f.skill == filter.skill && f.luck == filter.luck &&
           f.option == filter.option && f.excellent == filter.excellent && f.ancient == filter.ancient &&
           sort_mode(f.sort) == sort_mode(filter.sort);
}

}  // namespace

void market_browse_list_update(MarketListStorage& out, const MarketBrowseFilter& filter,
                               const std::vector<MarketListing>& listings, uint64_t version, uint8_t class_index) {
    out.search.assign(trim(filter.search));
    for (char& c : out.search) c = ascii_lower(c);
    const MarketListingsStamp stamp{version, listings.data(), listings.size()};
    const uint8_t mode = sort_mode(filter.sort);
    if (!out.sorted || out.sorted_stamp != stamp || out.sorted_mode != mode) {
        sort_listings(out, listings, mode);
        out.sorted = true;
        out.sorted_stamp = stamp;
        out.sorted_mode = mode;
        out.filtered = false;
    }
    if (!out.filtered || !same_filter(out, filter) || out.filtered_class != class_index) {
        filter_listings(out, filter, class_index);
        out.filtered = true;
        out.filtered_by.search.assign(out.search);
        out.filtered_by.category = filter.category;
        out.filtered_by.currency = filter.currency;
        out.filtered_by.my_class = filter.my_class;
        out.filtered_by.skill = filter.skill;
        out.filtered_by.luck = filter.luck;
        out.filtered_by.option = filter.option;
        out.filtered_by.excellent = filter.excellent;
        out.filtered_by.ancient = filter.ancient;
        out.filtered_by.sort = mode;
        out.filtered_class = class_index;
    }
}

void market_filter_listings_into(MarketListStorage& out, const MarketBrowseFilter& filter,
                                 const std::vector<MarketListing>& listings, uint8_t class_index) {
    out.sorted = false;
    market_browse_list_update(out, filter, listings, 0, class_index);
}

std::vector<const MarketListing*> market_filter_listings(const MarketBrowseFilter& filter,
                                                         const std::vector<MarketListing>& listings,
                                                         uint8_t class_index) {
    MarketListStorage out;
    market_filter_listings_into(out, filter, listings, class_index);
    return std::move(out.listings);
}

std::vector<const MarketListing*> market_filtered_listings(const MarketBrowseFilter& filter, const WorldState& world) {
    return market_filter_listings(filter, world.market_listings, market_hero_class_index(world));
}

void market_my_listings_into(std::vector<const MarketListing*>& out, const WorldState& world) {
    std::string_view hero = trim(world.hero.name);
    if (hero.empty()) hero = trim(world.local_player.name);
    out.clear();
    for (const MarketListing& l : world.market_listings) {
        // An unnamed hero owns only flagged listings, not every listing without a seller.
        if (l.is_own || (!hero.empty() && ascii_iequals(trim(l.seller_name), hero))) out.push_back(&l);
    }
    // The pointers run in list order: as the last tie break they keep equal ids in list order.
    std::sort(out.begin(), out.end(), [](const MarketListing* a, const MarketListing* b) {
        if (a->listing_id != b->listing_id) return a->listing_id > b->listing_id;
        return std::less<const MarketListing*>{}(a, b);
    });
}

std::vector<const MarketListing*> market_my_listings(const WorldState& world) {
    std::vector<const MarketListing*> out;
    market_my_listings_into(out, world);
    return out;
}

void market_seed_offline_demo(WorldState& world) {
    if (realm_online(world)) return;
    PlayerRecord& p = world.local_player;
    // Lent on every opening, so a market opened again still has them.
    if (p.vcoin == 0 && !world.market_demo_loan) {
        world.market_demo_loan = MarketDemoLoan{p.vcoin, p.qesh, p.jewel_bank};
        p.vcoin = kMarketDemoLoan.vcoin;
        p.qesh = kMarketDemoLoan.qesh;
        p.jewel_bank = kMarketDemoLoan.jewel_bank;
    }
    if (!world.market_listings.empty()) return;
    struct Row {
        uint64_t id;
        std::string_view seller;
        std::string_view name;
        std::string_view mesh;
        int32_t type_id;
        int32_t kind;
        uint8_t level;
        uint8_t exc;
        uint8_t ancient;
        uint8_t currency;
        int64_t price;
        uint32_t seconds;
        bool password;
        bool own;
    };
    static constexpr Row kRows[] = {
        {108, "Valkyria", "Wing of Storm", "items/wings/WingOfStorm/WingOfStorm.oxmesh", 1707, 17, 15, 0x1F, 0, 1, 350,
         532800, false, false},
        {107, "Aethelgard", "Sword of Destruction", "items/weapons/swords/SwordOfDestruction/SwordOfDestruction.oxmesh",
         116, 1, 15, 0x3F, 0, 1, 220, 439200, false, false},
        {106, "Kaelthas", "Staff of Morghast", "items/weapons/staffs/StaffOfMorghast/StaffOfMorghast.oxmesh", 808, 8, 13,
         0x0F, 2, 3, 4500, 367200, false, false},
        {105, "Morrigane", "Horn of Rediro", "items/pets/HornOfRediro/hornoffenrir.oxmesh", 1807, 18, 0, 0x07, 0, 1, 500,
         518400, false, false},
        {104, "Draven", "Dragon Gloves", "items/armor_sets/Dragon/DragonGloves.oxmesh", 1508, 15, 11, 0x17, 0, 3, 1800,
         270000, false, false},
        {103, "Seraphina", "Dragon Armor", "items/armor_sets/Dragon/DragonArmor.oxmesh", 1308, 13, 13, 0, 2, 4, 25,
         190800, true, false},
        {102, "Zephyrus", "Wings of Dragon", "items/wings/WingsOfDragon/WingsOfDragon.oxmesh", 1704, 17, 11, 0x03, 0, 0,
         45000000, 345600, false, false},
        {101, "Quillon", "Imp", "items/pets/Imp/imp.oxmesh", 1802, 18, 0, 0, 0, 5, 10, 432000, false, true},
    };
    std::vector<MarketListing> listings;
    listings.reserve(std::size(kRows));
    for (const Row& r : kRows) {
        MarketListing l;
        l.listing_id = r.id;
        l.seller_name = std::string(r.seller);
        l.is_own = r.own;
        l.item = demo_item(r.id, r.name, r.mesh, r.type_id, r.kind, r.level, r.exc, r.ancient);
        l.category = market_item_category(l.item);
        l.currency = r.currency;
        l.price = r.price;
        l.has_password = r.password;
        l.seconds_left = r.seconds;
        l.expired = false;
        listings.push_back(std::move(l));
    }
    world.market_listings = std::move(listings);
    ++world.market_listings_version;
}

void market_end_offline_demo(WorldState& world) {
    if (!world.market_demo_loan) return;
    const MarketDemoLoan before = *world.market_demo_loan;
    world.market_demo_loan.reset();
    if (realm_online(world)) return;
    PlayerRecord& p = world.local_player;
    p.vcoin = demo_balance_given_back(p.vcoin, kMarketDemoLoan.vcoin, before.vcoin);
    p.qesh = demo_balance_given_back(p.qesh, kMarketDemoLoan.qesh, before.qesh);
    for (size_t i = 0; i < p.jewel_bank.size(); ++i)
        p.jewel_bank[i] =
            demo_balance_given_back(p.jewel_bank[i], kMarketDemoLoan.jewel_bank[i], before.jewel_bank[i]);
}

TradeOfferPlaces trade_offer_places(const std::vector<ItemRecord>& items) {
    std::array<bool, kTradeColumns * kTradeRows> used{};
    const auto free_at = [&](uint32_t col, uint32_t row, uint32_t w, uint32_t h) {
        if (col + w > kTradeColumns || row + h > kTradeRows) return false;
        for (uint32_t r = row; r < row + h; ++r)
            for (uint32_t c = col; c < col + w; ++c)
                if (used[r * kTradeColumns + c]) return false;
        return true;
    };
    TradeOfferPlaces out;
    for (size_t index = 0; index < items.size() && out.count < out.at.size(); ++index) {
        const ItemRecord& item = items[index];
        const uint32_t w = std::clamp<uint32_t>(item.width, 1, 4);
        const uint32_t h = std::clamp<uint32_t>(item.height, 1, 4);
        std::optional<std::pair<uint32_t, uint32_t>> at;
        if (item.slot < kTradeColumns * kTradeRows && free_at(item.slot & 7u, item.slot >> 3, w, h))
            at = std::pair<uint32_t, uint32_t>{item.slot & 7u, item.slot >> 3};
        for (uint32_t row = 0; !at && row + h <= kTradeRows; ++row)
            for (uint32_t col = 0; !at && col + w <= kTradeColumns; ++col)
                if (free_at(col, row, w, h)) at = std::pair{col, row};
        if (!at) continue;  // no room: left out of the drawn places, still in the offer
        for (uint32_t r = at->second; r < at->second + h; ++r)
            for (uint32_t c = at->first; c < at->first + w; ++c) used[r * kTradeColumns + c] = true;
        out.at[out.count++] = TradeOfferPlace{at->first, at->second, w, h, index};
    }
    return out;
}

std::vector<TradeOfferRow> trade_offer_rows(const std::vector<ItemRecord>& items) {
    const TradeOfferPlaces places = trade_offer_places(items);
    std::vector<TradeOfferRow> out;
    out.reserve(places.count);
    for (size_t i = 0; i < places.count; ++i) {
        const TradeOfferPlace& p = places.at[i];
        out.push_back(TradeOfferRow{p.column, p.row, p.width, p.height, items[p.index]});
    }
    return out;
}

}  // namespace zo
