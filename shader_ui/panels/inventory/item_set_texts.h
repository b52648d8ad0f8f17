// Item set, option and socket texts: the built-in ancient sets and the ancient item table, the set
// an item belongs to, the set pieces the hero wears, and the texts of set, socket and harmony options.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zo {

struct WorldState;

struct SetOption {
    uint8_t kind = 0;
    int32_t value = 0;
};

struct AncientSetRecord {
    std::string_view name;
    std::string_view possessive;
    std::array<SetOption, 6> partial{};  // 2 pieces, 3 pieces, ...
    uint8_t partial_count = 0;
    std::array<SetOption, 4> full{};
    uint8_t full_count = 0;
    uint8_t index = 0;  // 1..38
};
inline constexpr size_t kAncientSetCount = 38;

std::span<const SetOption> ancient_set_partial_options(const AncientSetRecord& set);
std::span<const SetOption> ancient_set_full_options(const AncientSetRecord& set);
// The number of partial options + 1.
uint32_t ancient_set_piece_total(const AncientSetRecord& set);
// The record of set index 1..38; none otherwise.
const AncientSetRecord* ancient_set_record(uint32_t set_index);

// The set an ancient item belongs to, its stat kind (0 Strength, 1 Agility, 2 Energy, 3 and above
// Stamina) and the stat bonus (5 or 10).
struct ItemSetInfo {
    uint8_t set = 0;
    std::string_view name;
    std::string_view possessive;  // "Vega's"
    uint8_t stat_kind = 0;
    uint8_t bonus = 0;
    const AncientSetRecord* record = nullptr;
};
// None for ancient byte 0, or when neither the ancient item table nor the code families place it.
std::optional<ItemSetInfo> item_set_info(uint32_t type_id, std::string_view item_code, uint8_t ancient);

// Strength, Agility, Energy, Stamina (3 and above).
std::string_view ancient_stat_name(uint8_t stat_kind);

// The pieces of a set (type id, piece name), helms, armours, pants, gloves, boots, the other types
// from 1 to 1199, then the rest; each group in table order. Set 0 gives none.
std::vector<std::pair<uint32_t, std::string_view>> ancient_set_pieces(uint8_t set_index);

// Worn pieces per set index (0..39) over equipment slots 0..11: a piece counts for the set
// `item_set_info` gives it, saturating at 255; the second hand and the second ring do not count again
// when they repeat the first one's type and set.
std::array<uint8_t, 40> ancient_set_worn_counts(const WorldState& world);

std::string set_option_text(uint8_t kind, int32_t value);

struct SocketOptionText {
    std::string_view tag;  // "FIRE", ..., "EMPTY"
    std::string text;
};
// Codes 1..180 (seed spheres) and 254 (empty socket); none for every other code.
std::optional<SocketOptionText> socket_option_text(uint8_t code);

// None for harmony byte 0.
std::optional<std::string> harmony_option_text(int32_t item_kind, uint8_t harmony);

}  // namespace zo
