#include "shader_ui/panels/inventory/item_slots.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "platform/ascii.h"
#include "platform/utf8.h"
#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/panels/widgets/controls.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/text_drawing.h"
#include "shader_ui/ui_state.h"

namespace zo {
namespace {

// One icon of a pile: offsets and scales are fractions of the inner size.
struct SlotPileIcon {
    float dx, dy, sx, sy, phase;
    uint8_t index;
};
constexpr SlotPileIcon kSlotPileSingle[] = {{0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0}};
constexpr SlotPileIcon kSlotPile2[] = {{0.0f, 0.0f, 0.74f, 0.74f, 1.85f, 1}, {0.26f, 0.2f, 0.74f, 0.74f, 0.0f, 4}};
constexpr SlotPileIcon kSlotPile3[] = {{0.0f, 0.0f, 0.68f, 0.68f, 1.65f, 1},
                                       {0.32f, 0.02f, 0.68f, 0.68f, 3.4f, 2},
                                       {0.14f, 0.26f, 0.72f, 0.72f, 0.0f, 4}};
constexpr SlotPileIcon kSlotPile4[] = {{0.18f, 0.0f, 0.64f, 0.64f, 2.35f, 1},
                                       {0.0f, 0.14f, 0.66f, 0.66f, 1.2f, 2},
                                       {0.34f, 0.15f, 0.66f, 0.66f, 4.1f, 3},
                                       {0.15f, 0.3f, 0.7f, 0.7f, 0.0f, 4}};

constexpr std::string_view kRediroGold = "items/pets/mounts/RediroGold/fenrirgold.oxmesh";
constexpr std::string_view kRediroBlue = "items/pets/mounts/RediroBlue/fenrirblue.oxmesh";
constexpr std::string_view kRediroBlack = "items/pets/mounts/RediroBlack/fenrirblack.oxmesh";
constexpr std::string_view kRediroRed = "items/pets/mounts/RediroRed/fenrirred.oxmesh";
constexpr std::string_view kCrestModel = "items/crafting/CrestOfMonarch/crestofmonarch.oxmesh";

constexpr std::string_view kPaperDollIcons[] = {
    "ui:pdoll_weapon", "ui:pdoll_shield", "ui:pdoll_helm",    "ui:pdoll_armor", "ui:pdoll_pants", "ui:pdoll_gloves",
    "ui:pdoll_boots",  "ui:pdoll_wings",  "ui:pdoll_pet",     "ui:pdoll_pendant", "ui:pdoll_ring", "ui:pdoll_ring",
};

constexpr float kSlotTopSize = 7.4f;
constexpr float kSlotBottomSize = 7.8f;
constexpr float kSlotTagSize = 6.8f;

bool slot_loose_jewel_type(int32_t t) { return (t >= 2001 && t <= 2010) || t == 2039; }
bool slot_pet_level_type(int32_t t) { return t == 1805 || t == 1806; }

std::span<const SlotPileIcon> slot_pile_layout(const ItemRecord& item, std::string_view model) {
    if (item_is_bundle_type(item.type_id)) {
        if (item_bundle_jewel_count(item) < 20) return kSlotPile3;
        return kSlotPile4;
    }
    if (slot_loose_jewel_type(item.type_id) || model.find("items/jewels/") != std::string_view::npos) {
        if (item.count >= 20) return kSlotPile4;
        if (item.count >= 10) return kSlotPile3;
        if (item.count >= 2) return kSlotPile2;
    }
    return kSlotPileSingle;
}

bool slot_name_has(std::string_view name, std::string_view word) {
    if (word.size() > name.size()) return false;
    for (size_t i = 0; i + word.size() <= name.size(); ++i)
        if (ascii_iequals(name.substr(i, word.size()), word)) return true;
    return false;
}

// Texts of the top line start at x + 3; the bottom line ends at x + w - 3.
void slot_text_top(UiState& ui, std::string_view text, UiRect r, float size, glm::vec4 colour) {
    const float baseline = ui_text_baseline_for_centre(ui, kTextStyleSemiBold, size, r.y + 8.0f);
    ui_draw_text(ui, ui.top_layer_quads, text, r.x + 3.0f, baseline, kTextStyleSemiBold, size, colour, kHaloStandard);
}
void slot_text_bottom(UiState& ui, std::string_view text, UiRect r, float size, glm::vec4 colour) {
    const float baseline = ui_text_baseline_for_centre(ui, kTextStyleSemiBold, size, r.y + r.h - 7.0f);
    const float width = ui_measure_text(ui.text_atlas, kTextStyleSemiBold, size, text);
    ui_draw_text(ui, ui.top_layer_quads, text, r.x + r.w - 3.0f - width, baseline, kTextStyleSemiBold, size, colour,
                 kHaloStandard);
}

struct SlotGlowTint {
    int32_t type_id;
    glm::vec3 tint;
};
constexpr SlotGlowTint kSlotGlowTints[] = {
    {2001, {0.96f, 0.72f, 0.18f}}, {2002, {0.86f, 0.32f, 0.88f}}, {2003, {0.56f, 0.34f, 0.96f}},
    {2004, {0.24f, 0.74f, 0.98f}}, {2005, {0.92f, 0.26f, 0.34f}}, {2006, {0.22f, 0.84f, 0.50f}},
    {2007, {0.86f, 0.24f, 0.58f}}, {2008, {0.98f, 0.82f, 0.22f}}, {2009, {0.82f, 0.52f, 0.24f}},
    {2010, {0.82f, 0.52f, 0.24f}}, {2011, {0.86f, 0.32f, 0.88f}}, {2012, {0.56f, 0.34f, 0.96f}},
    {2013, {0.24f, 0.74f, 0.98f}}, {2014, {0.92f, 0.26f, 0.34f}}, {2015, {0.22f, 0.84f, 0.50f}},
    {2016, {0.86f, 0.24f, 0.58f}}, {2017, {0.98f, 0.82f, 0.22f}}, {2018, {0.96f, 0.72f, 0.18f}},
    {2019, {0.88f, 0.70f, 0.32f}}, {2020, {0.94f, 0.36f, 0.16f}}, {2021, {0.88f, 0.70f, 0.32f}},
    {2028, {0.94f, 0.36f, 0.16f}}, {2029, {0.18f, 0.56f, 0.96f}}, {2030, {0.42f, 0.86f, 0.98f}},
    {2031, {0.24f, 0.82f, 0.52f}}, {2032, {0.94f, 0.84f, 0.28f}}, {2033, {0.78f, 0.54f, 0.24f}},
    {2039, {0.98f, 0.78f, 0.28f}}, {2040, {0.98f, 0.78f, 0.28f}}, {2041, {0.88f, 0.70f, 0.32f}},
    {2042, {0.88f, 0.70f, 0.32f}},
};

}  // namespace

uint8_t item_rarity_tier(const ItemRecord& item) {
    if (item.kind == 18) return 0;
    return static_cast<uint8_t>((item.excellent_flags != 0 ? 1 : 0) | (item.ancient_set != 0 ? 2 : 0));
}

bool item_is_special_level_type(int32_t t) {
    return (t >= 2011 && t <= 2019) || t == 2022 || t == 2040 || t == 2211 || t == 2218 || t == 2409;
}

uint8_t item_glow_level(const ItemRecord& item) {
    if (item.kind == 18 || item_is_special_level_type(item.type_id)) return 0;
    return std::min<uint8_t>(item.level, 15);
}

bool item_is_bundle_type(int32_t t) { return (t >= 2011 && t <= 2018) || t == 2040; }

uint16_t item_bundle_jewel_count(const ItemRecord& item) {
    const uint32_t count = item.count == 0 ? 1u : item.count;
    const uint32_t per_bundle = 10u * (std::min<uint32_t>(item.level, 2) + 1u);
    // The count is kept in 16 bits: a product past 65,535 wraps (real stacks stop at 255 x 30).
    return static_cast<uint16_t>((count * per_bundle) & 0xFFFFu);
}

bool item_is_wings(const ItemRecord& item) { return item.kind == 17 || item.equip_slot == 7; }

std::string_view item_icon_model_path(const ItemRecord& item) {
    if (item.type_id == 1807) {
        if (item.excellent_flags & 0x04) return kRediroGold;
        if (item.excellent_flags & 0x02) return kRediroBlue;
        if (item.excellent_flags & 0x01) return kRediroBlack;
        return kRediroRed;
    }
    if (item.type_id == 2019 && item.level > 0) return kCrestModel;
    return trim_unicode_white_space(item.model_path);
}

std::string_view item_fallback_icon_key(const ItemRecord& item) {
    switch (item.type_id) {
    case 2508: case 2526: return "ui:relic_scroll_emperor";
    case 2509: case 2512: case 2513: case 2514: return "ui:relic_broken_sword";
    case 2510: case 2511: case 2523: case 2525: return "ui:relic_dark_stone";
    case 2524: return "ui:relic_ring_honor";
    default: break;
    }
    if (item.equip_slot >= 0 && item.equip_slot <= 11) return kPaperDollIcons[item.equip_slot];
    if (item.effect_value > 0) return "ui:marker_potion";
    const std::string_view name = item.display_name;
    if (slot_name_has(name, "potion")) return "ui:marker_potion";
    if (slot_name_has(name, "jewel")) return "ui:picon_jewel";
    if (slot_name_has(name, "scroll")) return "ui:relic_scroll_emperor";
    return "ui:relic_dark_stone";
}

namespace {

template <typename Push>
void queue_item_icon(Push&& push, UiRect rect, const ItemRecord& item, bool spin, bool cursor) {
    const std::string_view model = item_icon_model_path(item);
    const float phase = cursor ? static_cast<float>(item.type_id) * 0.37f
                               : static_cast<float>(item.slot) * 0.07f +
                                     static_cast<float>(std::abs(static_cast<int64_t>(item.type_id)) % 97) * 0.13f;
    const float ix = rect.x + 1.0f;
    const float iy = rect.y + 1.0f;
    const float iw = std::max(rect.w - 2.0f, 8.0f);
    const float ih = std::max(rect.h - 2.0f, 8.0f);
    const uint8_t wings = item_is_wings(item) ? 1 : 0;
    const uint8_t glow = item_glow_level(item);
    const uint8_t tier = item_rarity_tier(item);
    for (const SlotPileIcon& p : slot_pile_layout(item, model)) {
        ItemIcon3d& icon = push(model);
        icon.x = ix + p.dx * iw;
        icon.y = iy + p.dy * ih;
        icon.w = std::max(p.sx * iw, 6.0f);
        icon.h = std::max(p.sy * ih, 6.0f);
        icon.spin_phase = phase + p.phase;
        icon.spin = spin ? 1 : 0;
        icon.cursor = cursor ? 1 : 0;
        icon.wings = wings;
        icon.glow_level = glow;
        icon.tier = tier;
        icon.pile_index = p.index;
    }
}

}  // namespace

void ui_queue_item_icon_3d(std::vector<ItemIcon3d>& queue, UiRect rect, const ItemRecord& item, bool spin,
                           bool cursor) {
    queue_item_icon(
        [&queue](std::string_view model) -> ItemIcon3d& {
            ItemIcon3d& icon = queue.emplace_back();
            icon.mesh_path.assign(model);
            return icon;
        },
        rect, item, spin, cursor);
}

void ui_draw_item_slot(UiState& ui, std::vector<UiQuad>& quads, UiRect rect, const ItemRecord& item, bool spin) {
    if (!trim_unicode_white_space(item.model_path).empty()) {
        // Through the UI state's pool of last frame's paths: a steady frame allocates none.
        queue_item_icon([&ui](std::string_view model) -> ItemIcon3d& { return ui_push_item_icon(ui, model); }, rect,
                        item, spin, false);
    } else {
        ui_draw_sprite_fit(ui, quads, item_fallback_icon_key(item), rect, 0.68f, glm::vec4(0.95f, 0.97f, 1.0f, 1.0f));
    }

    const int32_t t = item.type_id;
    const bool bundle = item_is_bundle_type(t);
    const bool ammo = t == 2101 || t == 2102;
    const uint32_t quantity = bundle ? item_bundle_jewel_count(item)
                              : ammo ? std::max<uint32_t>({item.count, item.durability, 1u})
                                     : item.count;
    const bool pet = slot_pet_level_type(t);
    const bool show_level =
        pet || (!bundle && item.level > 0 && item.kind != 18 && !item_is_special_level_type(t));
    const bool show_quantity = bundle || ammo || quantity >= 2;

    std::string_view tag;
    glm::vec4 tag_colour{0.0f};
    if (t == 2019 && item.level > 0) {
        tag = "CREST";
        tag_colour = kSlotTextGold;
    } else if (t == 2022) {
        tag = item.level == 0 ? "HORSE" : "RAVEN";
        tag_colour = item.level == 0 ? kSlotTextSilver : kSlotTextBlue;
    } else if (t == 2211) {
        tag = item.level == 0 ? "BLESS" : "SOUL";
        tag_colour = item.level == 0 ? kSlotTextGold : kSlotTextBlue;
    }
    if (tag.empty() && !show_level && !show_quantity) return;

    std::array<char, 24> level_buf;
    std::array<char, 24> quantity_buf;
    const uint32_t pet_level = std::clamp<uint32_t>(item.level, 1, 50);
    const std::string_view level_text = pet ? format_on_stack(level_buf, "Lv.{}", pet_level)
                                            : format_on_stack(level_buf, "+{}", item.level);
    const std::string_view quantity_text = format_on_stack(quantity_buf, "x{}", quantity);
    const glm::vec4 quantity_colour = bundle ? kSlotTextGold : kSlotTextWhite;

    if (!tag.empty()) {
        slot_text_top(ui, tag, rect, kSlotTagSize, tag_colour);
        if (show_quantity) slot_text_bottom(ui, quantity_text, rect, kSlotBottomSize, quantity_colour);
    } else if (show_level && show_quantity) {
        const bool gold = pet || item.level >= 9 || item.kind == 27;
        slot_text_top(ui, level_text, rect, kSlotTopSize, gold ? kSlotTextGold : kSlotTextSilver);
        slot_text_bottom(ui, quantity_text, rect, kSlotBottomSize, quantity_colour);
    } else if (show_quantity) {
        slot_text_bottom(ui, quantity_text, rect, kSlotBottomSize, quantity_colour);
    } else {
        const bool gold = pet || item.level >= 9;
        slot_text_bottom(ui, level_text, rect, kSlotBottomSize, gold ? kSlotTextGold : kSlotTextSilver);
    }
}

void ui_draw_item_rarity_glow(UiState& ui, std::vector<UiQuad>& quads, UiRect rect, const ItemRecord& item,
                              bool hovered) {
    const int32_t k = item.kind;
    const bool wings = k == 18 ? item.equip_slot == 7 : item_is_wings(item);
    const bool gear = (k >= 1 && k <= 16) || k == 19 || k == 26;
    uint8_t tier = item_rarity_tier(item);
    if (k == 18 && item.type_id == 1807) {
        const uint8_t e = item.excellent_flags;
        tier = (e & 0x04) ? 3 : (e & 0x02) ? 2 : (e & 0x01) ? 1 : 0;
    }
    const float intensity = (wings || gear) && !item_is_special_level_type(item.type_id)
                                ? static_cast<float>(std::min<uint8_t>(item.level, 15)) / 15.0f
                                : 0.0f;
    for (const SlotGlowTint& g : kSlotGlowTints) {
        if (g.type_id == item.type_id) {
            ui_draw_sparkles(ui, quads, rect, 6.0f, intensity, g.tint, hovered);
            return;
        }
    }
    if (item.type_id >= 2706 && item.type_id <= 2710) {
        ui_draw_sparkles(ui, quads, rect, 6.0f, intensity, glm::vec3(0.94f, 0.74f, 0.22f), hovered);
        return;
    }
    const float style = (tier == 3 || wings) ? 3.0f : tier == 2 ? 2.0f : tier == 1 ? 1.0f : gear ? 0.0f : 4.0f;
    ui_draw_sparkles(ui, quads, rect, style, intensity, glm::vec3(0.0f), hovered);
}

}  // namespace zo
