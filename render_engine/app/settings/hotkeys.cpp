#include "render_engine/app/settings/hotkeys.h"
#include "platform/ascii.h"
#include "platform/fault.h"
#include "platform/utf8.h"

#include <fmt/format.h>

#include <algorithm>
#include <bitset>

namespace zo {
namespace {

using SlotField = std::array<std::string, 5> HotkeysConfig::*;
using KeyField = std::string HotkeysConfig::*;

struct SlotEntry {
    std::string_view name;
    SlotField field;
};
struct KeyEntry {
    std::string_view name;
    KeyField field;
};

constexpr std::array<SlotEntry, 2> kSlotFields{{
    {"skill_slots", &HotkeysConfig::skill_slots},
    {"potion_slots", &HotkeysConfig::potion_slots},
}};

constexpr std::array<KeyEntry, 29> kKeyFields{{
    {"inventory", &HotkeysConfig::inventory},
    {"character", &HotkeysConfig::character},
    {"command_panel", &HotkeysConfig::command_panel},
    {"battle_pass", &HotkeysConfig::battle_pass},
    {"quests", &HotkeysConfig::quests},
    {"item_market", &HotkeysConfig::item_market},
    {"world_invasions", &HotkeysConfig::world_invasions},
    {"party_search", &HotkeysConfig::party_search},
    {"guild", &HotkeysConfig::guild},
    {"jewel_bank", &HotkeysConfig::jewel_bank},
    {"vault", &HotkeysConfig::vault},
    {"teleport", &HotkeysConfig::teleport},
    {"skill_picker", &HotkeysConfig::skill_picker},
    {"zo_helper", &HotkeysConfig::zo_helper},
    {"helper_toggle", &HotkeysConfig::helper_toggle},
    {"toggle_minimap", &HotkeysConfig::toggle_minimap},
    {"pickup_loot", &HotkeysConfig::pickup_loot},
    {"settings", &HotkeysConfig::settings},
    {"hotkeys_window", &HotkeysConfig::hotkeys_window},
    {"stronghold", &HotkeysConfig::stronghold},
    {"master_tree", &HotkeysConfig::master_tree},
    {"friends_mail", &HotkeysConfig::friends_mail},
    {"hall_of_fame", &HotkeysConfig::hall_of_fame},
    {"covenant", &HotkeysConfig::covenant},
    {"wargrounds", &HotkeysConfig::wargrounds},
    {"s6_refinery", &HotkeysConfig::s6_refinery},
    {"pvp_cape_toggle", &HotkeysConfig::pvp_cape_toggle},
    {"emotes", &HotkeysConfig::emotes},
    {"emote_wheel", &HotkeysConfig::emote_wheel},
}};

constexpr size_t kFieldCount = kSlotFields.size() + kKeyFields.size();

constexpr bool all_fields_named() {
    for (const auto& f : kKeyFields) {
        if (f.name.empty() || f.field == nullptr) return false;
    }
    return true;
}
static_assert(all_fields_named() && kFieldCount == 31);

// Index 0..38: the two slot arrays, then the single fields. Callers range-check indices from
// outside; a larger one here is a broken invariant, never a reason to touch other memory.
template <typename Config>
auto& binding_at(Config& config, size_t index) {
    if (index < 5) return config.skill_slots[index];
    if (index < 10) return config.potion_slots[index - 5];
    if (index >= kHotkeyBindingCount) raise_fault(fmt::format("hotkey binding index {} is out of range", index));
    return config.*kKeyFields[index - 10].field;
}

// Keys the client keeps for itself; no binding may hold them once normalised.
constexpr std::array<std::string_view, 7> kReservedKeys{"F2", "F4", "F5", "F9", "F11", "PAGEUP", "PAGEDOWN"};

// Keys a repeated binding moves to, first free one wins. 39 bindings can never hold all 42 while
// one key is shared, so a free key always exists.
constexpr std::array<std::string_view, 42> kSpareKeys{
    "V", "Z", "A", "F", "O", "D", "F6", "F1", "F3", "F10", "F12", "U", "I", "C",   "X",    "B",   "L",   "Y",  "N", "P", "G",
    "J", "K", "M", "S", "H", "Q", "W",  "E",  "R",  "T",   "1",   "2", "3", "4", "5", "HOME", "END", "INS", "DEL", "`", "-",
};

Status read_slots(JsonReader& r, std::array<std::string, 5>& slots) {
    if (auto s = json_open(r, '['); !s) return s;
    size_t n = 0;
    for (bool first = true;; first = false) {
        auto more = json_array_next(r, first);
        if (!more) return forward_error(std::move(more.error()));
        if (!*more) break;
        if (n == slots.size()) return make_error("a slot array holds more than five keys");
        auto text = json_read_string(r);
        if (!text) return forward_error(std::move(text.error()));
        slots[n++] = std::move(*text);
    }
    if (n != slots.size()) return make_error("a slot array holds fewer than five keys");
    return {};
}

// Field i in file order: 0 and 1 are the slot arrays, then the single keys.
Status read_field(JsonReader& r, HotkeysConfig& config, size_t field) {
    if (field < kSlotFields.size()) {
        return add_context(read_slots(r, config.*kSlotFields[field].field), std::string(kSlotFields[field].name));
    }
    const auto& entry = kKeyFields[field - kSlotFields.size()];
    auto text = json_read_string(r);
    if (!text) return forward_error(error_with_context(std::string(entry.name), std::move(text.error())));
    config.*entry.field = std::move(*text);
    return {};
}

std::optional<size_t> field_by_name(std::string_view name) {
    for (size_t i = 0; i < kSlotFields.size(); ++i) {
        if (kSlotFields[i].name == name) return i;
    }
    for (size_t i = 0; i < kKeyFields.size(); ++i) {
        if (kKeyFields[i].name == name) return kSlotFields.size() + i;
    }
    return std::nullopt;
}

Result<HotkeysConfig> read_object_form(JsonReader& r) {
    HotkeysConfig config;
    std::bitset<kFieldCount> seen;
    if (auto s = json_open(r, '{'); !s) return forward_error(std::move(s.error()));
    std::string name;
    for (bool first = true;; first = false) {
        auto more = json_object_next(r, first, name);
        if (!more) return forward_error(std::move(more.error()));
        if (!*more) return config;
        const auto field = field_by_name(name);
        if (!field) {
            if (auto s = json_skip_value(r); !s) return forward_error(std::move(s.error()));
            continue;
        }
        if (seen[*field]) return make_error(fmt::format("duplicate field `{}`", name));
        seen[*field] = true;
        if (auto s = read_field(r, config, *field); !s) return forward_error(std::move(s.error()));
    }
}

Result<HotkeysConfig> read_array_form(JsonReader& r) {
    HotkeysConfig config;
    if (auto s = json_open(r, '['); !s) return forward_error(std::move(s.error()));
    size_t n = 0;
    for (bool first = true;; first = false) {
        auto more = json_array_next(r, first);
        if (!more) return forward_error(std::move(more.error()));
        if (!*more) return config;
        if (n == kFieldCount) return make_error("hotkeys array holds more than 31 elements");
        if (auto s = read_field(r, config, n++); !s) return forward_error(std::move(s.error()));
    }
}

}  // namespace

std::string& hotkeys_binding(HotkeysConfig& config, size_t index) { return binding_at(config, index); }
const std::string& hotkeys_binding(const HotkeysConfig& config, size_t index) { return binding_at(config, index); }

Result<HotkeysConfig> deserialize_hotkeys(JsonReader& reader) {
    switch (json_peek(reader)) {
        case JsonKind::Object: return read_object_form(reader);
        case JsonKind::Array: return read_array_form(reader);
        case JsonKind::End: return make_error("unexpected end of input");
        default: return make_error("expected an object or an array of key bindings");
    }
}

void serialize_hotkeys(const HotkeysConfig& config, JsonWriter& w) {
    json_write_open(w, '{');
    for (const auto& entry : kSlotFields) {
        json_write_key(w, entry.name);
        json_write_open(w, '[');
        for (const auto& key : config.*entry.field) {
            json_write_element(w);
            json_write_string(w, key);
        }
        json_write_close(w, ']');
    }
    for (const auto& entry : kKeyFields) {
        json_write_key(w, entry.name);
        json_write_string(w, config.*entry.field);
    }
    json_write_close(w, '}');
}

std::optional<std::string_view> key_label(PhysicalKey key) {
    static constexpr std::string_view kDigits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    static constexpr std::string_view kLetters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I",
                                                    "J", "K", "L", "M", "N", "O", "P", "Q", "R",
                                                    "S", "T", "U", "V", "W", "X", "Y", "Z"};
    static constexpr std::string_view kNumpad[] = {"NUM0", "NUM1", "NUM2", "NUM3", "NUM4",
                                                   "NUM5", "NUM6", "NUM7", "NUM8", "NUM9"};
    static constexpr std::string_view kFunction[] = {"F1", "F2", "F3", "F4",  "F5",  "F6",
                                                     "F7", "F8", "F9", "F10", "F11", "F12"};
    const auto k = static_cast<uint16_t>(key);
    const auto in = [k](PhysicalKey first, PhysicalKey last) {
        return k >= static_cast<uint16_t>(first) && k <= static_cast<uint16_t>(last);
    };
    const auto offset = [k](PhysicalKey first) { return k - static_cast<uint16_t>(first); };
    if (in(PhysicalKey::Digit0, PhysicalKey::Digit9)) return kDigits[offset(PhysicalKey::Digit0)];
    if (in(PhysicalKey::KeyA, PhysicalKey::KeyZ)) return kLetters[offset(PhysicalKey::KeyA)];
    if (in(PhysicalKey::Numpad0, PhysicalKey::Numpad9)) return kNumpad[offset(PhysicalKey::Numpad0)];
    if (in(PhysicalKey::F1, PhysicalKey::F12)) return kFunction[offset(PhysicalKey::F1)];
    switch (key) {
        case PhysicalKey::Backquote: return "`";
        case PhysicalKey::BracketLeft: return "[";
        case PhysicalKey::BracketRight: return "]";
        case PhysicalKey::Comma: return ",";
        case PhysicalKey::Equal: return "=";
        case PhysicalKey::Minus: return "-";
        case PhysicalKey::Period: return ".";
        case PhysicalKey::Quote: return "'";
        case PhysicalKey::Semicolon: return ";";
        case PhysicalKey::Slash: return "/";
        case PhysicalKey::Space: return "SPACE";
        case PhysicalKey::Tab: return "TAB";
        case PhysicalKey::Delete: return "DEL";
        case PhysicalKey::End: return "END";
        case PhysicalKey::Home: return "HOME";
        case PhysicalKey::Insert: return "INS";
        default: return std::nullopt;
    }
}

bool hotkey_matches(std::string_view binding, std::string_view label) { return ascii_iequals(binding, label); }

std::optional<size_t> hotkeys_find_binding(const HotkeysConfig& config, std::string_view label) {
    for (size_t i = 0; i < kHotkeyBindingCount; ++i) {
        if (hotkey_matches(hotkeys_binding(config, i), label)) return i;
    }
    return std::nullopt;
}

void hotkeys_normalize(HotkeysConfig& config) {
    static const HotkeysConfig kDefaults{};
    for (size_t i = 0; i < kHotkeyBindingCount; ++i) {
        std::string& key = hotkeys_binding(config, i);
        key = to_ascii_upper(trim_unicode_white_space(key));
        if (key == "INSERT") {
            key = "INS";
        } else if (key == "DELETE") {
            key = "DEL";
        } else if (key == "BACKQUOTE") {
            key = "`";
        }
        bool reserved = key.empty();
        for (auto r : kReservedKeys) reserved = reserved || key == r;
        if (reserved) key = hotkeys_binding(kDefaults, i);
    }
    const auto in_use = [&config](std::string_view key) {
        for (size_t j = 0; j < kHotkeyBindingCount; ++j) {
            if (hotkey_matches(hotkeys_binding(config, j), key)) return true;
        }
        return false;
    };
    for (size_t i = 1; i < kHotkeyBindingCount; ++i) {
        std::string& key = hotkeys_binding(config, i);
        bool repeated = false;
        for (size_t j = 0; j < i && !repeated; ++j) repeated = hotkey_matches(hotkeys_binding(config, j), key);
        if (!repeated) continue;
        for (auto spare : kSpareKeys) {
            if (!in_use(spare)) {
                key = spare;
                break;
            }
        }
    }
}

void hotkeys_bind_key(HotkeysConfig& config, size_t index, std::string_view label) {
    const std::string key = to_ascii_upper(trim_unicode_white_space(label));
    if (key.empty() || index >= kHotkeyBindingCount) return;
    std::string& target = hotkeys_binding(config, index);
    if (hotkey_matches(target, key)) return;
    // Normally at most one other binding holds the key; a hand-edited file may have more.
    for (size_t j = 0; j < kHotkeyBindingCount; ++j) {
        std::string& other = hotkeys_binding(config, j);
        if (j != index && hotkey_matches(other, key)) other = target;
    }
    target = key;
}

std::string_view hotkeys_key_for_action(const HotkeysConfig& config, size_t index) {
    return hotkeys_binding(config, std::min(index, kHotkeyBindingCount - 1));
}

void hotkeys_set_key(HotkeysConfig& config, size_t index, std::string_view key) {
    hotkeys_binding(config, std::min(index, kHotkeyBindingCount - 1)).assign(key);
}

std::string_view hotkey_short_label(std::string_view key) {
    if (key == "SPACE") return "SPC";
    if (key == "INSERT") return "INS";
    if (key == "DELETE") return "DEL";
    if (key == "PAGEUP") return "PGUP";
    if (key == "PAGEDOWN") return "PGDN";
    if (key == "BACKQUOTE") return "`";
    return key;
}

}  // namespace zo
