// The estate's production figures and hero bonuses, computed from the synced estate record, and the
// facility panel's current and next tier texts. Pure functions; all integer arithmetic in u64 with
// truncating division (a hall at tier 255 with ten thousand boosted workers still fits).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>

#include "net_protocol/wire/content_records.h"

namespace zo {

// Facility kinds, the byte that tags each facility row.
enum class EstateFacility : uint8_t {
    SovereignHall = 0,
    CrystalVein = 1,
    HerbGarden = 2,
    ChaosFoundry = 3,
    Tavern = 4,
    Vault = 5,
    ArcaneSanctum = 6,
    Outpost = 7,
};
inline constexpr size_t kEstateFacilityKinds = 8;
inline constexpr uint8_t kWorkerIdle = 255;

enum class EstateDecree : uint8_t { Industry = 0, Prosperity = 1, Alchemists = 2 };

// Where the summary's inputs sit in the synced record. The record's fields are named by wire
// position; these name what the estate figures read of them.
uint8_t estate_row_focus(const EstateBuilding& row);                // building_byte_c
uint32_t estate_worker_away(const EstateWorker& worker);            // countdown_seconds
uint16_t estate_worker_boost(const EstateWorker& worker);           // worker_u16
uint8_t estate_research_rank(const EstateState& estate, size_t i);  // facility_bytes[i], uncapped
uint8_t estate_decree(const EstateState& estate);                   // estate_byte_c
bool estate_bonus_flag(const EstateState& estate);                  // estate_flag
bool estate_exp_bank_on(const EstateState& estate);                 // exp_bank_minutes != 0
bool estate_fixed_bonus_18_on(const EstateState& estate);           // estate_u32_a != 0
bool estate_fixed_bonus_20_on(const EstateState& estate);           // timer_seconds != 0

struct EstateProductionSummary {
    std::string vein_jewel;
    uint64_t hall_zen_per_hour = 0;
    uint64_t outpost_timber = 0;
    uint64_t outpost_stone = 0;
    uint64_t foundry_iron = 0;
    uint64_t herb_leaf = 0;  // herbs in tenths per hour
    uint64_t herb_bud = 0;
    uint64_t herb_lotus = 0;
    std::array<uint64_t, 5> vein_yield_per_jewel{};  // Bless, Soul, Chaos, Life, Creation
    uint64_t vein_yield = 0;
    uint64_t hall_qesh_tribute = 0;  // tenths
    std::array<uint32_t, kEstateFacilityKinds> worker_boost{};
    std::array<uint64_t, kEstateFacilityKinds> worker_count{};
    std::array<uint8_t, kEstateFacilityKinds> focus{};  // the vein's entry is the vein mined
    uint32_t vault_yield_bonus = 0;                      // V
    uint64_t tavern_crew_value = 0;
    uint32_t flag_bonus = 0;
    uint32_t caller_bonus = 0;
    uint32_t sanctum_tier_part = 0;
    uint32_t sanctum_crew_part = 0;
    uint32_t sanctum_exp = 0;
    uint32_t vault_tier_part = 0;
    uint32_t vault_crew_part = 0;
    uint32_t vault_drop = 0;
    uint32_t exp_bank = 0;
    uint32_t fixed_bonus_18 = 0;
    uint32_t fixed_bonus_20 = 0;
    uint32_t scholar_exp = 0;
    uint32_t treasure_drop = 0;
    uint32_t war_banner_rank = 0;
    uint32_t war_banner_hp = 0;
    uint32_t precision_rank = 0;
    uint32_t aegis_defence = 0;
    uint32_t aegis_rank = 0;
    uint32_t total_hero_exp = 0;
    uint32_t total_hero_drop = 0;
    uint8_t tavern_rank = 0;
};

EstateProductionSummary estate_production_summary(const EstateState& estate, bool caller_flag);

// Current and next-tier texts of a facility kind at a tier (0 reads 1, above 20 reads 20).
std::pair<std::string, std::string> estate_facility_tier_info(const EstateState& estate,
                                                              const EstateProductionSummary& summary, uint8_t kind,
                                                              uint8_t tier, uint8_t flag);

// A rate kept in tenths: whole when 100 tenths or more or without a fraction, else one decimal.
std::string estate_format_tenths(uint64_t tenths);

}  // namespace zo
