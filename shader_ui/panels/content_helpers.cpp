#include "shader_ui/panels/content_helpers.h"

#include <algorithm>
#include <cmath>

#include "platform/ascii.h"
#include "platform/numeric.h"
#include "shader_ui/panels/widgets/window_chrome.h"
#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr RiftCardDef kRiftCards[] = {
    {"Twin Volley", "PROJECTILE", "+1 Extra Skill Target per cast", 1, 1, 5},
    {"Ricochet Shards", "PROJECTILE", "+1 Chained Ricochet Bounce", 2, 1, 5},
    {"Spell Echo", "PROJECTILE", "+18% Multicast Echo Chance", 3, 2, 4},
    {"Orbiting Archangel Blades", "ORBIT", "+1 Spinning Archangel Sword around Hero", 4, 2, 5},
    {"Titan Nova", "AREA", "+1 Tile AoE Blast Radius & +10% DMG", 5, 1, 4},
    {"Chrono Tempo", "TEMPO", "+8% Cooldown Haste & +12% DMG", 6, 1, 5},
    {"Storm Conduit", "ELEMENTAL", "28% Chain Lightning Arc on Hit", 7, 2, 5},
    {"Abyssal Detonation", "ELEMENTAL", "Slain foes explode for AoE Fire DMG", 8, 2, 5},
    {"Starfall Crit", "ELEMENTAL", "Critical hits call down Hellfire Meteors", 9, 2, 5},
    {"Bloodthirst Pact", "SUSTAIN", "+2% Vampiric HP Leech on Skill Hits", 10, 1, 5},
    {"Reaper's Guillotine", "EXECUTE", "Instantly execute foes below +5% HP/rank", 11, 2, 4},
    {"Berserker Fury", "OFFENSE", "+22% Rift Monster Damage", 12, 0, 5},
    {"Precision Edge", "CRITICAL", "+9% Critical Strike Chance", 13, 0, 5},
    {"Morghast's Wrath", "OFFENSE", "+28% Rift Damage, +4% Crit", 14, 0, 5},
    {"Seraphim Guard", "ORBIT", "+1 Orbiting Blade & +1% Leech", 15, 1, 4},
    {"Shockwave Reach", "AREA", "+1 AoE Tile & +15% Damage", 16, 0, 3},
    {"Thunderbrand", "ELEMENTAL", "+1 Storm Conduit Lv & +8% Crit", 17, 1, 4},
    {"Pyre Heart", "ELEMENTAL", "+1 Detonation Lv & +18% Damage", 18, 1, 4},
    {"Split Barrage", "PROJECTILE", "+1 Extra Target & +12% Damage", 19, 1, 4},
    {"Slayer's Dominance", "OFFENSE", "+35% Rift Monster Damage", 20, 2, 5},
    {"Crimson Siphon", "SUSTAIN", "+2% Leech & +15% Damage", 21, 0, 4},
    {"Executioner's Eye", "CRITICAL", "+10% Crit & +3% Execute Threshold", 22, 1, 4},
    {"Arcane Resonance", "MULTICAST", "+15% Echo Chance & +20% Damage", 23, 2, 4},
    {"Comet Surge", "ELEMENTAL", "+1 Starfall Meteor Lv & +15% DMG", 24, 1, 4},
    {"Runic Flame Sanctum", "RUNE AURA", "Ignites a rotating Hellfire rune circle", 25, 1, 5},
    {"Glacial Frost Halo", "RUNE AURA", "Chills nearby foes inside an Ice seal", 26, 1, 5},
    {"Evil Spirit Wraith Ring", "SPIRIT AURA", "Summons orbiting Wraith Skulls", 27, 2, 5},
    {"Tempest Thunder Sigil", "RUNE AURA", "Pulses storm arcs from outer rune ring", 28, 2, 5},
    {"Venomous Decay Seal", "GROUND RUNE", "Corrupts ground with Poison DoT aura", 29, 1, 5},
    {"Consecrated Starfall Pulse", "RUNE AURA", "Sweeps golden Starfall shockwave seal", 30, 2, 5},
    {"Chaos Dragon Chakrams", "ORBIT", "+1 Outer Spinning Chaos Dragon Axe", 31, 2, 4},
    {"Ancient Rune Mastery", "RUNE MASTERY", "+12% Rune Radius & +22% Rune DMG", 32, 1, 5},
    {"Astral Rift Magnet", "RUNE UTILITY", "+3.2m XP Pull Range & +12% Rift XP", 33, 0, 4},
    {"Harmonic Seal Resonance", "RUNE MASTERY", "Faster Rune Cadence & +3% DMG Red.", 34, 1, 4},
    {"Soul Barrier Aegis", "DEFENSE", "-6% Incoming Damage & +8% Armor Defense", 35, 1, 5},
    {"Ironclad Carapace", "DEFENSE", "+14% Total Armor Defense & +7% Evasion", 36, 0, 5},
    {"Sanctuary Regen Pulse", "SUSTAIN", "Restores +4% Max HP & SD every 3s", 37, 1, 5},
    {"Crimson Thorns Ward", "DEFENSE", "-4% Damage Taken & pulses Thorns Nova", 38, 2, 4},
    {"Phantom Mirage Cloak", "DEFENSE", "+8% Dodge Chance against monster hits", 39, 1, 4},
    {"Archangel's Blade Storm", "MYTHIC SYNERGY", "MYTHIC: +3 Hyper-Blades & +65% DMG", 101, 3, 1},
    {"Cataclysmic Nova", "MYTHIC SYNERGY", "MYTHIC: +2 Storm/Meteor Lv & +2 AoE", 102, 3, 1},
    {"Soul Harvester", "MYTHIC SYNERGY", "MYTHIC: +2 Detonation, +4% Leech, +8% Exec", 103, 3, 1},
    {"Runelord Ascension", "MYTHIC SYNERGY", "MYTHIC: Octagram, +55% Rune DMG & Freeze", 104, 3, 1},
    {"Chrono-Storm Sigil", "MYTHIC SYNERGY", "MYTHIC: 2x Storm Targets, Stun & +15% Haste", 105, 3, 1},
    {"Immortal Citadel Aegis", "MYTHIC SYNERGY", "MYTHIC: -15% DMG Taken, +35% Armor & Nova", 106, 3, 1},
    {"Abyssal Surge", "OFFENSE", "+12% Rift Monster Damage (Repeatable)", 201, 0, 99},
    {"Feral Edge", "CRITICAL", "+4% Critical Strike Chance (Repeatable)", 202, 0, 99},
    {"Blood Pact", "SUSTAIN", "+1% Vampiric HP Leech (Repeatable)", 203, 0, 99},
    {"Iron Bulwark", "DEFENSE", "-2% Damage Taken & +5% Armor (Repeatable)", 204, 0, 99},
};
static_assert(std::size(kRiftCards) == 49);

struct StyleColour {
    std::string_view word;
    float r, g, b;
};
constexpr StyleColour kStyles[] = {
    {"ROYAL", 0.96f, 0.78f, 0.42f},          {"MYTHIC", 1.00f, 0.84f, 0.36f},
    {"KAWAII", 1.00f, 0.62f, 0.86f},         {"KAWAII FX", 1.00f, 0.62f, 0.86f},
    {"WAVE FX", 0.42f, 0.84f, 0.98f},        {"ELEMENTAL", 0.42f, 0.84f, 0.98f},
    {"CYBER FX", 0.22f, 0.94f, 1.00f},       {"GLITCH FX", 0.22f, 0.94f, 1.00f},
    {"ANIMATED", 0.80f, 0.56f, 0.98f},       {"LEGENDARY", 1.00f, 0.80f, 0.32f},
    {"DARK FANTASY", 0.95f, 0.38f, 0.44f},   {"MYTHIC KAWAII", 1.00f, 0.72f, 0.90f},
    {"SUPREME MYTHIC", 1.00f, 0.36f, 0.46f}, {"SUPREME KAWAII", 0.96f, 0.68f, 1.00f},
};

bool card_before(const RiftCard& a, const RiftCard& b) {
    if (a.card_kind != b.card_kind) return a.card_kind > b.card_kind;
    if (a.level != b.level) return a.level > b.level;
    return a.card_id < b.card_id;
}

}  // namespace

std::span<const RiftCardDef> rift_card_catalog() { return kRiftCards; }

const RiftCardDef* rift_card_def(uint16_t id) {
    for (const RiftCardDef& d : kRiftCards)
        if (d.id == id) return &d;
    return nullptr;
}

RiftCard rift_card_from_def(const RiftCardDef& def, uint8_t level) {
    RiftCard card;
    card.card_id = def.id;
    card.card_kind = def.rarity;
    card.card_text_0 = std::string(def.name);
    card.card_text_1 = std::string(def.category);
    card.card_text_2 = std::string(def.effect);
    card.level = level;
    card.max_level = def.max_level;
    return card;
}

bool abyss_card_is_weapon_or_rune(uint16_t id, std::string_view category) {
    if ((id >= 1 && id <= 9) || id == 15 || (id >= 17 && id <= 19) || (id >= 24 && id <= 31) || id == 38 ||
        (id >= 101 && id <= 106))
        return true;
    for (const std::string_view c : {"ORBIT", "RUNE AURA", "ELEMENTAL", "SPIRIT AURA", "GROUND RUNE", "MYTHIC SYNERGY"})
        if (category == c) return true;
    return false;
}

std::optional<RiftCard> rift_cards_next_descriptor(std::span<const RiftPair> owned, size_t& cursor) {
    while (cursor < owned.size()) {
        const RiftPair& entry = owned[cursor++];
        if (entry.pair_byte == 0) continue;
        if (const RiftCardDef* def = rift_card_def(entry.pair_u16)) return rift_card_from_def(*def, entry.pair_byte);
    }
    return std::nullopt;
}

std::vector<RiftCard> abyss_card_list(std::span<const RiftCard> cards, std::span<const RiftPair> owned) {
    std::vector<RiftCard> out;
    out.reserve(std::max<size_t>(4, cards.empty() ? 0 : cards.size()));
    if (!cards.empty()) {
        out.assign(cards.begin(), cards.end());
    } else {
        size_t cursor = 0;
        while (auto card = rift_cards_next_descriptor(owned, cursor)) out.push_back(std::move(*card));
    }
    std::stable_sort(out.begin(), out.end(), card_before);
    return out;
}

glm::vec4 cosmetic_fx_style(std::string_view word) {
    for (const StyleColour& s : kStyles)
        if (s.word == word) return {s.r, s.g, s.b, 1.0f};
    return {0.76f, 0.72f, 0.64f, 1.0f};
}

UiRect cashshop_window_layout(float screen_w, float screen_h) {
    const float margin = screen_w >= 2200.0f ? 36.0f : screen_w >= 1600.0f ? 26.0f : 18.0f;
    const float a = std::max(screen_w - 2.0f * margin, 920.0f);
    const float wmax = std::clamp(a - 380.0f, 640.0f, 1040.0f);
    UiRect r;
    r.x = margin;
    r.y = 64.0f + margin;
    r.w = std::min(wmax, std::max(640.0f, std::round(0.545f * a)));
    r.h = std::max(screen_h - 64.0f - 2.0f * margin, 500.0f);
    return r;
}

SidePanelOrigin ui_side_panel_origin(uint8_t slot_a, uint8_t slot_b, float screen_w, float screen_h) {
    const int occupied = (slot_a != 255 ? 1 : 0) + (slot_b != 255 ? 1 : 0);
    float free = screen_w;
    if (occupied == 1) free = std::min(screen_w, std::max(screen_w - kDockedWindowWidth, 780.0f));
    if (occupied == 2) free = std::min(screen_w, std::max(screen_w - 2.0f * kDockedWindowWidth, 780.0f));
    SidePanelOrigin o;
    o.x = std::max(std::min(std::round((screen_w - 756.0f) / 2.0f), std::max(free - 756.0f - 12.0f, 12.0f)), 12.0f);
    o.y = std::max(std::round((screen_h - 576.0f) / 2.0f - 6.0f), 12.0f);
    o.free_width = free;
    return o;
}

bool catalog_quest_category(std::string_view category, uint8_t tab) {
    std::string up(category);
    for (char& c : up) c = ascii_upper(c);
    const auto has = [&](std::string_view w) { return up.find(w) != std::string::npos; };
    switch (tab) {
        case 1: return has("DAILY");
        case 2: return has("INVASION") || has("BOUNTY") || has("BOSS") || up == "CONTINENTAL";
        case 3: return has("MILESTONE") || has("MAIN");
        default: return true;
    }
}

void ui_sync_autostat_inputs(std::array<std::string, 5>& texts, const std::array<uint32_t, 5>& targets,
                             std::optional<size_t> skip) {
    for (size_t i = 0; i < texts.size(); ++i) {
        if (skip && *skip == i) continue;
        texts[i] = targets[i] == 0 ? std::string() : std::to_string(targets[i]);
    }
}

bool ui_recent_id_seen(const WorldState& world, uint64_t id) {
    return std::find(world.retracted_chat_seqs.begin(), world.retracted_chat_seqs.end(), id) ==
           world.retracted_chat_seqs.end();
}

uint64_t ui_shown_qesh(const UiState& ui, const WorldState& world) {
    if (world.net.cached_online == 0) return ui.actions.grand_reset_rewards[0];
    return static_cast<uint64_t>(std::max<int64_t>(world.local_player.qesh, 0));
}

bool ui_str_eq_ignore_ascii_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
    return true;
}

bool ui_is_estate_keyword(std::string_view text) { return ui_str_eq_ignore_ascii_case(text, "estate"); }

}  // namespace zo
