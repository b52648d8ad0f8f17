#include "shader_ui/panels/zo_helper/catalog/visual_item_catalog.h"

#include <algorithm>
#include <iterator>
#include <array>

#include <fmt/format.h>

#include "ox_formats/ox_json_reader.h"
#include "platform/ascii.h"
#include "platform/embedded.h"
#include "shader_ui/panels/input_and_scroll/item_list_queries.h"
#include "shader_ui/panels/inventory/item_set_texts.h"

ZO_DECLARE_EMBEDDED(zo_visual_item_catalog_json)

namespace zo {

namespace {

constexpr std::array<std::string_view, 8> kSummoningCreatures = {
    "Goblin", "Stone Golem", "Assassin", "Elite Yeti", "Dark Knight", "Riri", "Soldier", "Kephran"};

// Which condor id takes which alias text is ours to pick: the words follow the catalog's names
// (2020 "Condor Flame", 2021 "Condor Feather"), so a search for "flame" finds the flame.
constexpr std::string_view kAliasLochs = " lochs feather blue feather";
constexpr std::string_view kAliasMonarch = " monarchs crest monarch's crest crest of monarch";
constexpr std::string_view kAliasCondorFlame = " flame of condor condor's flame";
constexpr std::string_view kAliasCondorFeather = " feather of condor condor's feather";

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
    return s;
}

struct PrimaryItemEntry {
    uint32_t id = 0;
    std::string display_name;
};

// One entry: only `id` and `displayName` are read; a field given twice is refused.
bool read_entry(OxJsonReader& r, PrimaryItemEntry& out) {
    if (!ox_json_object_begin(r, "an item entry")) return false;
    bool first = true;
    bool have_id = false;
    bool have_name = false;
    for (;;) {
        bool has = false;
        std::string_view key;
        if (!ox_json_object_next(r, first, has, key)) return false;
        if (!has) break;
        if (key == "id") {
            if (have_id) return ox_json_fail(r, "duplicate field `id`");
            have_id = true;
            if (!ox_json_read(r, out.id)) return false;
        } else if (key == "displayName") {
            if (have_name) return ox_json_fail(r, "duplicate field `displayName`");
            have_name = true;
            if (!ox_json_read(r, out.display_name)) return false;
        } else if (!ox_json_skip_value(r)) {
            return false;
        }
    }
    if (!have_id) return ox_json_fail(r, "missing field `id`");
    if (!have_name) return ox_json_fail(r, "missing field `displayName`");
    return true;
}

bool read_document(OxJsonReader& r, std::vector<PrimaryItemEntry>& entries) {
    if (!ox_json_object_begin(r, "the item catalog")) return false;
    bool first = true;
    bool have_entries = false;
    for (;;) {
        bool has = false;
        std::string_view key;
        if (!ox_json_object_next(r, first, has, key)) return false;
        if (!has) break;
        if (key == "entries") {
            if (have_entries) return ox_json_fail(r, "duplicate field `entries`");
            have_entries = true;
            if (!ox_json_array_begin(r, "a sequence")) return false;
            bool first_item = true;
            for (;;) {
                bool more = false;
                if (!ox_json_array_next(r, first_item, more)) return false;
                if (!more) break;
                if (!read_entry(r, entries.emplace_back())) return false;
            }
        } else if (!ox_json_skip_value(r)) {
            return false;
        }
    }
    if (!have_entries) return ox_json_fail(r, "missing field `entries`");
    return ox_json_expect_end(r);
}

void expand(uint32_t id, std::string_view name, std::vector<CatalogEntry>& out) {
    const auto add = [&](uint32_t type_id, std::string text) { out.push_back(CatalogEntry{type_id, std::move(text)}); };
    switch (id) {
        case 2019:
            add(2019, "Loch's Feather");
            add(20191, "Crest of Monarch");
            return;
        case 2022:
            add(2022, "Dark Pet Spirit (All)");
            add(20220, "Spirit of Diru Vodev");
            add(20221, "Spirit of Vivo Dozev");
            return;
        case 2211:
            add(2211, "Potion of Bless / Soul (All)");
            add(22110, "Potion of Bless");
            add(22111, "Potion of Soul");
            return;
        case 2218:
            add(2218, "Fruit (All Stats)");
            add(22180, "Fruit of Energy");
            add(22181, "Fruit of Vitality");
            add(22182, "Fruit of Agility");
            add(22183, "Fruit of Strength");
            add(22184, "Fruit of Command");
            return;
        case 2219: return;  // zen is not an item one can wish for
        case 2409:
            add(2409, fmt::format("{} (All)", name));
            for (uint32_t i = 0; i < kSummoningCreatures.size(); ++i)
                add(24090 + i, fmt::format("{} ({})", name, kSummoningCreatures[i]));
            return;
        default: add(id, std::string(name));
    }
}

std::string without_apostrophes(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s)
        if (c != '\'') out.push_back(c);
    return out;
}

std::string_view alias_words(uint32_t type_id) {
    switch (type_id) {
        case 2019: return kAliasLochs;
        case 20191: return kAliasMonarch;
        case 2020: return kAliasCondorFlame;
        case 2021: return kAliasCondorFeather;
        default: return {};
    }
}

bool is_word_char(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

bool some_word_starts_with(std::string_view text, std::string_view prefix) {
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && !is_word_char(text[i])) ++i;
        const size_t start = i;
        while (i < text.size() && is_word_char(text[i])) ++i;
        if (i > start && text.substr(start, i - start).starts_with(prefix)) return true;
    }
    return false;
}

struct AncientRow {
    uint32_t code = 0;
    uint8_t set_a = 0;
    uint8_t set_b = 0;
};
// Item code and the one or two sets it belongs to, in the table's fixed order.
constexpr AncientRow kAncientRows[kAncientPieceRows] = {
#include "shader_ui/panels/zo_helper/catalog/ancient_set_rows.inc"
};

std::string_view ancient_piece_name(uint32_t code) {
    switch (code) {
        case 103: return "Rapier";
        case 105: return "Lighting Sword";
        case 302: return "Morning Star";
        case 607: return "Silver Bow";
        case 702: return "Golden Crossbow";
        case 801: return "Skull Staff";
        case 1001: return "Sacred Glove";
        case 1101: return "Small Shield";
        case 1109: return "Skull Shield";
        case 1112: return "Plate Shield";
        case 1901: return "Ring of Ice";
        case 1902: return "Ring of Poison";
        case 1903: return "Ring of Fire";
        case 1904: return "Ring of Earth";
        case 1905: return "Ring of Wind";
        case 1906: return "Ring of Magic";
        case 1907: return "Pendant of Lightning";
        case 1908: return "Pendant of Fire";
        case 1909: return "Pendant of Ice";
        case 1910: return "Pendant of Wind";
        case 1911: return "Pendant of Water";
        case 1912: return "Pendant of Ability";
        default: break;
    }
    if (code >= 1200 && code <= 1299) return "Helm";
    if (code >= 1300 && code <= 1399) return "Armor";
    if (code >= 1400 && code <= 1499) return "Pants";
    if (code >= 1500 && code <= 1599) return "Gloves";
    if (code >= 1600 && code <= 1699) return "Boots";
    return "Set Piece";
}

}  // namespace

std::vector<CatalogEntry> visual_item_catalog_build(std::string_view json) {
    OxJsonReader r = ox_json_reader(json);
    std::vector<PrimaryItemEntry> entries;
    if (!read_document(r, entries)) return {};  // a broken document gives the empty catalog, silently
    std::vector<CatalogEntry> out;
    out.reserve(entries.size() + 24);
    for (const PrimaryItemEntry& e : entries) {
        const std::string_view name = trim(e.display_name);
        if (name.empty()) continue;
        expand(e.id, name, out);
    }
    std::stable_sort(out.begin(), out.end(), [](const CatalogEntry& a, const CatalogEntry& b) {
        return item_sort_less({a.type_id, a.name}, {b.type_id, b.name});
    });
    out.erase(std::unique(out.begin(), out.end(),
                          [](const CatalogEntry& a, const CatalogEntry& b) { return a.type_id == b.type_id; }),
              out.end());
    return out;
}

std::string_view visual_item_catalog_document() {
    const auto bytes = embedded_bytes(zo_visual_item_catalog_json, zo_visual_item_catalog_json_size);
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

const std::vector<CatalogEntry>& visual_item_catalog() {
    // A function-local static: built once, by whichever caller comes first.
    static const std::vector<CatalogEntry> catalog = visual_item_catalog_build(visual_item_catalog_document());
    return catalog;
}

ItemSearchContext item_search_context(std::string_view typed, std::vector<uint32_t> skip_ids) {
    ItemSearchContext ctx;
    ctx.skip_ids = std::move(skip_ids);
    ctx.text = to_ascii_lower(trim(typed));
    size_t i = 0;
    while (i < ctx.text.size()) {
        while (i < ctx.text.size() && is_space(ctx.text[i])) ++i;
        const size_t start = i;
        while (i < ctx.text.size() && !is_space(ctx.text[i])) ++i;
        if (i > start) ctx.terms.emplace_back(ctx.text.substr(start, i - start));
    }
    return ctx;
}

void item_name_alias_groups(ItemSearchContext& ctx, uint32_t type_id, std::string_view item_name) {
    if (std::find(ctx.skip_ids.begin(), ctx.skip_ids.end(), type_id) != ctx.skip_ids.end()) return;
    if (ctx.terms.empty()) return;
    const std::string lowered = to_ascii_lower(item_name);
    std::string extended = lowered;
    extended += alias_words(type_id);
    std::string extended_bare;  // made on first need
    for (const std::string& term : ctx.terms) {
        if (extended.find(term) != std::string::npos) continue;
        if (extended_bare.empty()) extended_bare = without_apostrophes(extended);
        if (extended_bare.find(without_apostrophes(term)) == std::string::npos) return;
    }
    if (extended_bare.empty()) extended_bare = without_apostrophes(extended);
    ItemSearchHit hit{type_id, std::string(item_name)};
    if (lowered.starts_with(ctx.text) || extended_bare.starts_with(without_apostrophes(ctx.text)))
        ctx.starts.push_back(std::move(hit));
    else if (some_word_starts_with(extended, without_apostrophes(ctx.terms.front())))
        ctx.word_hits.push_back(std::move(hit));
    else
        ctx.others.push_back(std::move(hit));
}

std::vector<ItemSearchHit> item_search_results(ItemSearchContext ctx, size_t limit) {
    std::vector<ItemSearchHit> out = std::move(ctx.starts);
    for (auto* list : {&ctx.word_hits, &ctx.others})
        for (ItemSearchHit& h : *list) out.push_back(std::move(h));
    if (out.size() > limit) out.resize(limit);
    return out;
}

std::optional<AncientPiece> catalog_ancient_set_piece_next(AncientPieceCursor& cursor, uint8_t set) {
    if (set == 0) return std::nullopt;  // 0 marks "no second set", never a set
    while (cursor.row < kAncientPieceRows) {
        const AncientRow& row = kAncientRows[cursor.row++];
        if (row.set_a == set || row.set_b == set) return AncientPiece{row.code, ancient_piece_name(row.code)};
    }
    return std::nullopt;
}

void item_tooltip_title_to(fmt::memory_buffer& out, const ItemRecord& item) {
    const uint32_t type = static_cast<uint32_t>(item.type_id);
    const uint16_t count = item_stack_count(item);
    auto to = std::back_inserter(out);
    const auto counted = [&](std::string_view name) {
        if (count >= 2)
            fmt::format_to(to, "{} (x{})", name, count);
        else
            fmt::format_to(to, "{}", name);
    };
    switch (type) {
        case 1805:
        case 1806: {
            const int level = std::clamp<int>(item.level, 1, 50);
            fmt::format_to(to, "{} (Lv. {})", type == 1805 ? "Diru Vodev" : "Vivo Dozev", level);
            return;
        }
        case 1807: {
            const uint8_t e = item.excellent_flags;
            const std::string_view suffix =
                (e & 0x04) ? " (Golden)" : (e & 0x02) ? " (Blue)" : (e & 0x01) ? " (Black)" : "";
            fmt::format_to(to, "Horn of Rediro{}", suffix);
            return;
        }
        case 2019: return counted(item.level == 1 ? "Crest of Monarch" : "Loch's Feather");
        case 2022: return counted(item.level == 1 ? "Spirit of Vivo Dozev" : "Spirit of Diru Vodev");
        case 2211: return counted(item.level == 1 ? "Potion of Soul" : "Potion of Bless");
        case 2218: {
            static constexpr std::array<std::string_view, 5> kFruits = {
                "Fruit of Energy", "Fruit of Vitality", "Fruit of Agility", "Fruit of Strength", "Fruit of Command"};
            return counted(kFruits[std::min<size_t>(item.level, 4)]);
        }
        case 2409: fmt::format_to(to, "Orb of Summoning"); return;
        default: break;
    }
    const std::string_view name = item.display_name;
    if (item.kind == 18) {
        fmt::format_to(to, "{}", name);
        return;
    }
    const bool exc = item.excellent_flags != 0;
    const bool anc = item.ancient_set != 0;
    if (anc) {
        const auto set = item_set_info(type, item.code_name, item.ancient_set);
        if (exc) fmt::format_to(to, "Excellent ");
        if (set)
            fmt::format_to(to, "{} ", set->possessive);
        else
            fmt::format_to(to, "Ancient ");
    } else if (exc) {
        fmt::format_to(to, "Excellent ");
    }
    if (item.level > 0 && count >= 2) {
        fmt::format_to(to, "{} +{} (x{})", name, item.level, count);
    } else if (item.level > 0) {
        fmt::format_to(to, "{} +{}", name, item.level);
    } else if (count >= 2) {
        fmt::format_to(to, "{} (x{})", name, count);
    } else {
        fmt::format_to(to, "{}", name);
    }
}

std::string item_tooltip_title(const ItemRecord& item) {
    fmt::memory_buffer out;
    item_tooltip_title_to(out, item);
    return fmt::to_string(out);
}

std::string item_name_with_suffix(const ItemRecord& item) {
    std::string_view name = trim(item.display_name);
    if (name.empty()) name = trim(item.code_name);
    if (item.level > 0) return fmt::format("{} +{}", name, item.level);
    const uint16_t count = item_stack_count(item);
    if (count >= 2) return fmt::format("{} x{}", name, count);
    return std::string(name);
}

}  // namespace zo
