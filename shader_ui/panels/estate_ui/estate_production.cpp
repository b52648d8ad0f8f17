#include "shader_ui/panels/estate_ui/estate_production.h"

#include <algorithm>
#include <limits>

#include <fmt/format.h>

#include "shader_ui/panels/text_formatters.h"

namespace zo {
namespace {

constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();

// Saturating u64 arithmetic: a hostile record cannot wrap a figure round to a small number.
uint64_t add(uint64_t a, uint64_t b) { return a > kMax - b ? kMax : a + b; }
uint64_t mul(uint64_t a, uint64_t b) { return (a != 0 && b > kMax / a) ? kMax : a * b; }
uint64_t mul(uint64_t a, uint64_t b, uint64_t c) { return mul(mul(a, b), c); }

constexpr uint64_t kResearchCap = 15;
constexpr std::array<std::string_view, 5> kJewelNames = {"Jewel of Bless", "Jewel of Soul", "Jewel of Chaos",
                                                         "Jewel of Life", "Jewel of Creation"};
constexpr std::array<uint64_t, 5> kVeinDivisor = {1'800'000, 2'160'000, 2'400'000, 3'000'000, 3'600'000};

// The per-kind inputs and the shared terms every figure starts from.
struct EstateTerms {
    std::array<uint64_t, kEstateFacilityKinds> tier{};
    std::array<uint8_t, kEstateFacilityKinds> focus{};
    std::array<uint64_t, kEstateFacilityKinds> crew{};
    std::array<uint64_t, kEstateFacilityKinds> boost{};
    std::array<uint64_t, 10> research{};  // capped at 15
    uint8_t decree = 0;
    uint64_t v = 0;
    uint64_t flag_bonus = 0;
    uint64_t caller_bonus = 0;
    uint64_t base = 0;
    uint64_t industry = 0;
    uint64_t h = 0;
    uint64_t c = 0;
};

uint64_t research(const EstateState& e, size_t i) { return std::min<uint64_t>(estate_research_rank(e, i), kResearchCap); }

EstateTerms estate_terms(const EstateState& e, bool caller_flag) {
    EstateTerms t;
    t.tier.fill(1);
    std::array<bool, kEstateFacilityKinds> seen{};
    for (const EstateBuilding& row : e.buildings) {
        if (row.building_id >= kEstateFacilityKinds || seen[row.building_id]) continue;
        seen[row.building_id] = true;  // the first row of a kind stands for it
        t.tier[row.building_id] = row.tier == 0 ? 1 : row.tier;
        t.focus[row.building_id] = estate_row_focus(row);
    }
    for (const EstateWorker& w : e.workers) {
        if (w.building_index >= kEstateFacilityKinds || estate_worker_away(w) != 0) continue;
        t.crew[w.building_index] = add(t.crew[w.building_index], 1);
        t.boost[w.building_index] = add(t.boost[w.building_index], estate_worker_boost(w));
    }
    for (size_t i = 0; i < t.research.size(); ++i) t.research[i] = research(e, i);
    t.decree = estate_decree(e);
    t.v = std::min<uint64_t>(add(t.boost[5] / 3, mul(4, t.tier[5] - 1)), 250);
    t.flag_bonus = estate_bonus_flag(e) ? 20 : 0;
    t.caller_bonus = caller_flag ? 15 : 0;
    t.base = 100 + t.v + t.flag_bonus + t.caller_bonus;
    t.industry = 5 * t.research[0] + (t.decree == 0 ? 20 : 0);
    t.h = add(t.base + (t.decree == 1 ? 20 : 0) + 5 * t.research[1], t.boost[0]);
    t.c = add(t.base + (t.decree == 1 ? 15 : 0), t.boost[1]);
    return t;
}

struct HallWeights {
    uint64_t zen = 100;
    uint64_t tribute = 100;
};
HallWeights hall_weights(uint8_t focus) {
    if (focus == 0) return {100, 100};
    if (focus == 1) return {140, 0};
    return {40, 155};
}

uint64_t tribute_multiplier(uint64_t h) { return h <= 250 ? h : (h - 250) / 3 + 250; }
uint64_t hall_zen(uint64_t tier, uint64_t weight, uint64_t h) {
    return mul(add(mul(tier, 25200), 48000), weight, h) / 10000;
}
uint64_t hall_tribute(uint64_t tier, uint64_t weight, uint64_t h) { return mul(weight, tier, tribute_multiplier(h)) / 600; }

std::pair<uint64_t, uint64_t> outpost_shares(uint8_t focus) {
    if (focus == 0) return {100, 100};
    if (focus == 1) return {175, 25};
    return {25, 175};
}
uint64_t outpost_o(const EstateTerms& t, uint64_t tier) {
    return mul(tier + 3, add(add(t.boost[7], t.industry), t.base));
}
uint64_t foundry_iron(const EstateTerms& t, uint64_t tier) {
    return mul(tier + 2, add(add(t.industry, t.base), t.boost[3])) / 10;
}
uint64_t herb_g(const EstateTerms& t, uint64_t tier) {
    return mul(tier, add(t.base + (t.decree == 2 ? 25 : 0), t.boost[2]));
}
uint64_t lotus_of(uint64_t g) { return mul(g, 36000) / 168000; }

// The vein mined: a locked choice falls back to Bless.
uint8_t vein_mined(uint8_t focus, uint64_t tier) {
    if (focus == 1) return 1;
    if (focus == 2 && tier >= 3) return 2;
    if (focus == 3 && tier >= 8) return 3;
    if (focus == 4 && tier >= 14) return 4;
    return 0;
}
uint64_t vein_yield(uint64_t c, uint64_t tier, uint8_t jewel) { return mul(c, tier, 864000) / kVeinDivisor[jewel]; }

uint32_t u32(uint64_t v) { return static_cast<uint32_t>(std::min<uint64_t>(v, std::numeric_limits<uint32_t>::max())); }

}  // namespace

uint8_t estate_row_focus(const EstateBuilding& row) { return row.building_byte_c; }
uint32_t estate_worker_away(const EstateWorker& worker) { return worker.countdown_seconds; }
uint16_t estate_worker_boost(const EstateWorker& worker) { return worker.worker_u16; }
uint8_t estate_research_rank(const EstateState& estate, size_t i) {
    return i < estate.facility_bytes.size() ? estate.facility_bytes[i] : 0;
}
uint8_t estate_decree(const EstateState& estate) { return estate.estate_byte_c; }
bool estate_bonus_flag(const EstateState& estate) { return estate.estate_flag; }
bool estate_exp_bank_on(const EstateState& estate) { return estate.exp_bank_minutes != 0; }
bool estate_fixed_bonus_18_on(const EstateState& estate) { return estate.estate_u32_a != 0; }
bool estate_fixed_bonus_20_on(const EstateState& estate) { return estate.timer_seconds != 0; }

EstateProductionSummary estate_production_summary(const EstateState& estate, bool caller_flag) {
    const EstateTerms t = estate_terms(estate, caller_flag);
    EstateProductionSummary s;
    const HallWeights hw = hall_weights(t.focus[0]);
    s.hall_zen_per_hour = hall_zen(t.tier[0], hw.zen, t.h);
    s.hall_qesh_tribute = hall_tribute(t.tier[0], hw.tribute, t.h);

    const auto [timber_share, stone_share] = outpost_shares(t.focus[7]);
    const uint64_t o = outpost_o(t, t.tier[7]);
    s.outpost_timber = mul(timber_share, o) / 1000;
    s.outpost_stone = mul(stone_share, o) / 1000;
    s.foundry_iron = foundry_iron(t, t.tier[3]);

    const uint64_t g = herb_g(t, t.tier[2]);
    switch (t.focus[2]) {
        case 0:
            s.herb_leaf = g / 3;
            s.herb_bud = g / 4;
            s.herb_lotus = lotus_of(g);
            break;
        case 1: s.herb_leaf = mul(24, g) / 30; break;
        case 2: s.herb_bud = mul(24, g) / 40; break;
        default: s.herb_lotus = lotus_of(mul(24, g) / 10); break;
    }

    const uint8_t jewel = vein_mined(t.focus[1], t.tier[1]);
    s.vein_jewel = std::string(kJewelNames[jewel]);
    s.vein_yield = vein_yield(t.c, t.tier[1], jewel);
    s.vein_yield_per_jewel[jewel] = s.vein_yield;

    for (size_t k = 0; k < kEstateFacilityKinds; ++k) {
        s.worker_boost[k] = u32(t.boost[k]);
        s.worker_count[k] = t.crew[k];
        s.focus[k] = t.focus[k];
    }
    s.focus[1] = jewel;
    s.vault_yield_bonus = u32(t.v);
    s.tavern_crew_value = t.boost[4] / 2;
    s.flag_bonus = u32(t.flag_bonus);
    s.caller_bonus = u32(t.caller_bonus);
    s.sanctum_tier_part = u32(std::min<uint64_t>(t.tier[6], 20));
    s.sanctum_crew_part = u32(std::min<uint64_t>(t.boost[6] / 25, 20));
    s.sanctum_exp = std::min(s.sanctum_tier_part + s.sanctum_crew_part, 25u);
    s.vault_tier_part = u32(std::min<uint64_t>(t.tier[5], 20));
    s.vault_crew_part = u32(std::min<uint64_t>(t.boost[5] / 25, 20));
    s.vault_drop = std::min(s.vault_tier_part + s.vault_crew_part, 25u);
    s.exp_bank = estate_exp_bank_on(estate)
                     ? u32(std::min<uint64_t>(add(mul(2, t.tier[6]), 8 + (t.decree == 2 ? 5 : 0)), 60))
                     : 0;
    s.fixed_bonus_18 = estate_fixed_bonus_18_on(estate) ? 18 : 0;
    s.fixed_bonus_20 = estate_fixed_bonus_20_on(estate) ? 20 : 0;
    s.scholar_exp = u32(2 * t.research[6]);
    s.treasure_drop = u32(2 * t.research[7]);
    s.war_banner_rank = u32(t.research[5]);
    s.war_banner_hp = 150 * s.war_banner_rank;
    s.precision_rank = u32(t.research[8]);
    s.aegis_defence = u32(2 * t.research[9]);
    s.aegis_rank = u32(t.research[9]);
    s.total_hero_exp = std::min(s.sanctum_exp + s.scholar_exp, 50u);
    s.total_hero_drop = std::min(s.vault_drop + s.treasure_drop, 50u);
    s.tavern_rank = static_cast<uint8_t>(std::min<uint64_t>(t.boost[4] / 25, 15));
    return s;
}

std::string estate_format_tenths(uint64_t tenths) {
    if (tenths >= 100 || tenths % 10 == 0) return ui_format_thousands(tenths / 10);
    return fmt::format("{}.{}", tenths / 10, tenths % 10);
}

std::pair<std::string, std::string> estate_facility_tier_info(const EstateState& estate,
                                                              const EstateProductionSummary& summary, uint8_t kind,
                                                              uint8_t tier_in, uint8_t flag) {
    const uint64_t tier = tier_in == 0 ? 1 : std::min<uint8_t>(tier_in, 20);
    const uint64_t nt = std::min<uint64_t>(tier, 19) + 1;
    const bool vip = flag != 0;
    std::string slot;
    if (tier == 4 || tier == 9 || tier == 14 || tier == 19) slot = fmt::format(" • +1 Slot ({})", 4 + (tier - 4) / 5);

    // The next tier's terms: the summary's bonus parts with the estate's research and decree.
    EstateTerms t = estate_terms(estate, summary.caller_bonus != 0);
    t.v = summary.vault_yield_bonus;
    t.flag_bonus = summary.flag_bonus;
    t.caller_bonus = summary.caller_bonus;
    t.base = 100 + t.v + t.flag_bonus + t.caller_bonus;
    for (size_t k = 0; k < kEstateFacilityKinds; ++k) t.boost[k] = summary.worker_boost[k];
    t.h = add(t.base + (t.decree == 1 ? 20 : 0) + 5 * t.research[1], t.boost[0]);
    t.c = add(t.base + (t.decree == 1 ? 15 : 0), t.boost[1]);
    const bool alchemists = t.decree == 2;
    const bool peak = tier == 20;

    std::string current;
    std::string next;
    switch (kind) {
        case 0: {
            current = fmt::format("+{} Zen/hr • +{} Qesh/hr", ui_format_thousands(summary.hall_zen_per_hour),
                                  estate_format_tenths(summary.hall_qesh_tribute));
            const HallWeights hw = hall_weights(summary.focus[0]);
            next = peak ? "Maximum Tier 20 Dodiduzerty achieved."
                        : fmt::format("+{} Zen/hr • +{} Qesh/hr • Cap T{}{}",
                                      ui_format_thousands(hall_zen(nt, hw.zen, t.h)),
                                      estate_format_tenths(hall_tribute(nt, hw.tribute, t.h)), nt, slot);
            break;
        }
        case 1: {
            const uint8_t jewel = std::min<uint8_t>(summary.focus[1], 4);
            const std::string_view name = kJewelNames[jewel];
            current = fmt::format("+{} {} / day  ({} Shards)", ui_format_hundredths(summary.vein_yield), name,
                                  estate_format_tenths(summary.vein_yield));
            std::string_view unlock;
            if (tier == 2) unlock = " • Unlocks Chaos!";
            else if (tier == 7) unlock = " • Unlocks Life!";
            else if (tier == 13) unlock = " • Unlocks Creation!";
            next = peak ? "Peak Dodiduzer Crystal Vein extraction active."
                        : fmt::format("+{} {} / day{}{}", ui_format_hundredths(vein_yield(t.c, nt, jewel)), name,
                                      unlock, slot);
            break;
        }
        case 2: {
            const uint8_t focus = summary.focus[2];
            if (focus == 1) current = fmt::format("+{} Aether Leaf/hr (Focused 2.4x)", estate_format_tenths(summary.herb_leaf));
            else if (focus == 2) current = fmt::format("+{} Ember Bud/hr (Focused 2.4x)", estate_format_tenths(summary.herb_bud));
            else if (focus >= 3) current = fmt::format("+{} Frost Lotus/hr (Focused 2.4x)", estate_format_tenths(summary.herb_lotus));
            else
                current = fmt::format("+{} Herbs/hr (L:{} · B:{} · F:{})",
                                      estate_format_tenths(add(add(summary.herb_leaf, summary.herb_bud), summary.herb_lotus)),
                                      estate_format_tenths(summary.herb_leaf), estate_format_tenths(summary.herb_bud),
                                      estate_format_tenths(summary.herb_lotus));
            const uint64_t g = herb_g(t, nt);
            uint64_t herbs = 0;
            if (focus == 1) herbs = mul(24, g) / 30;
            else if (focus == 2) herbs = mul(24, g) / 40;
            else if (focus >= 3) herbs = lotus_of(mul(24, g) / 10);
            else herbs = add(add(g / 3, g / 4), lotus_of(g));
            next = peak ? "Peak Moonlit Herb cultivation active."
                        : fmt::format("+{} Herbs/hr{}", estate_format_tenths(herbs), slot);
            break;
        }
        case 3: {
            const std::string_view talisman = tier < 4 ? "Talismans @ T4" : tier < 10 ? "Luck Talisman" : "Luck & Assembly";
            current = fmt::format("+{} Iron/hr • +{}% Spd • {}", summary.foundry_iron, 2 * (tier - 1), talisman);
            std::string_view unlock;
            if (tier == 3) unlock = " • Unlocks Luck Talisman!";
            else if (tier == 9) unlock = " • Unlocks Assembly Talisman!";
            next = peak ? "Peak Chaos Foundry & Talisman Forging active."
                        : fmt::format("+{} Iron/hr • +{}% Spd{}{}", foundry_iron(t, nt), 2 * (nt - 1), unlock, slot);
            break;
        }
        case 4: {
            const uint64_t extra = vip ? 6 : 3;
            current = fmt::format("{} Crew • +{}% XP • {} Expeditions", 3 * tier + extra, summary.tavern_crew_value,
                                  vip ? 3 : 2);
            std::string_view unlock = " • Rarer Recruits";
            if (tier == 3) unlock = " • Quorral 4h!";
            else if (tier == 7) unlock = " • Bresmor 6h!";
            else if (tier == 11) unlock = " • Yssfal 8h!";
            next = peak ? "Maximum Tavern Crew & All 4 Expedition Zones."
                        : fmt::format("{} Crew (+3){}{}", 3 * nt + extra, unlock, slot);
            break;
        }
        case 5: {
            const uint64_t cap = vip ? tier + 47 : 2 * tier + 6;
            current = fmt::format("+{}% Hero Drop • {}h Cap • +{}% Yields", summary.vault_drop, cap,
                                  summary.vault_yield_bonus);
            const uint64_t drop = std::min<uint64_t>(nt + summary.vault_crew_part, 25);
            const uint64_t next_cap = vip ? nt + 47 : 2 * nt + 6;
            const uint64_t yields = std::min<uint64_t>(add(summary.worker_boost[5] / 3, 4 * (nt - 1)), 250);
            next = peak ? "Maximum Vault Drop & Dodiduzerty unlocked."
                        : fmt::format("+{}% Hero Drop • {}h • +{}% Yields{}", drop, next_cap, yields, slot);
            break;
        }
        case 6: {
            const uint64_t alch = alchemists ? 5 : 0;
            current = fmt::format("+{}% 24/7 Hero EXP • +{}% EXP Bank", summary.sanctum_exp, 2 * tier + 8 + alch);
            const uint64_t exp = std::min<uint64_t>(nt + summary.sanctum_crew_part, 25);
            next = peak ? "Peak Arcane Sanctum Hero EXP & All 8 Elixirs."
                        : fmt::format("+{}% 24/7 Hero EXP • +{}% EXP Bank{}", exp, 2 * nt + 8 + alch, slot);
            break;
        }
        default: {
            current = fmt::format("+{} Timber/hr • +{} Stone/hr", summary.outpost_timber, summary.outpost_stone);
            const auto [timber_share, stone_share] = outpost_shares(summary.focus[7]);
            const uint64_t o = outpost_o(t, nt);
            next = peak ? "Peak Timber & Stone Outpost production active."
                        : fmt::format("+{} Timber/hr • +{} Stone/hr{}", mul(timber_share, o) / 1000,
                                      mul(stone_share, o) / 1000, slot);
            break;
        }
    }
    return {std::move(current), std::move(next)};
}

}  // namespace zo
