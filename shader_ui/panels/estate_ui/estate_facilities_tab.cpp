#include "shader_ui/panels/estate_ui/estate_facilities_tab.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include <fmt/format.h>

#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/atlas/ui_atlas.h"
#include "shader_ui/panels/action_dispatcher/game_action_state.h"
#include "shader_ui/panels/text_formatters.h"
#include "shader_ui/panels/widgets/controls.h"
#include "shader_ui/panels/widgets/panel_kit.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/panels/widgets/widget_common.h"
#include "shader_ui/panels/widgets/window_chrome.h"
#include "shader_ui/text_drawing.h"
#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

namespace zo {

namespace {

using FacText = EstateTabText;
constexpr std::string_view kDot = "\xC2\xB7";
constexpr uint8_t kFacilityRosterList = static_cast<uint8_t>(ScrollRegion::WorldContentListA);
constexpr glm::vec4 kFacGreyCard{0.64f, 0.665f, 0.715f, 1.0f};

struct FacilityInfo {
    std::string_view name;
    std::string_view art;
    std::string_view subtitle;
    std::string_view description;
    std::string_view hint;  // the card's empty-roster hint
};
constexpr std::array<FacilityInfo, kEstateFacilityKinds> kFacilities{{
    {"Lord's Manor", "ui:estate_plot_0", "MAIN CITADEL \xC2\xB7 ZEN, QESH & TIERS",
     "Produces Zen & Qesh + unlocks higher Building Tiers", "Assign Goblin: +Zen & +Qesh/hr"},
    {"Crystal Jewel Mine", "ui:estate_plot_1", "CRYSTAL MINE \xC2\xB7 PURE ZO JEWELS",
     "Mines your chosen ZO Jewel 24/7 (10 Shards = 1 Jewel)", "Assign Goblin: +Jewel Vein Shards"},
    {"Moonlit Herb Garden", "ui:estate_plot_2", "ALCHEMY FARM \xC2\xB7 ELIXIR HERBS",
     "Grows Herbs for all 8 Combat, Drop & EXP Elixirs", "Assign Goblin: +Herbs/hr for Elixirs"},
    {"Chaos Goblin Foundry", "ui:estate_plot_3", "CHAOS FORGE \xC2\xB7 IRON & TALISMANS",
     "Smelts Iron, speeds builds & forges Chaos Talismans", "Assign Goblin: +Iron/hr Smelting"},
    {"Goblin Tavern", "ui:estate_plot_4", "CREW TAVERN \xC2\xB7 ROSTER & EXPEDITIONS",
     "Expands Goblin crew & unlocks Continent Expeditions", "Assign Goblin: +Goblin XP & Exam %"},
    {"Stronghold Vault", "ui:estate_plot_5", "TREASURY \xC2\xB7 +HERO DROP %",
     "Grants 24/7 Hero Drop %, +All Yields & Offline Storage", "Assign Goblin: +Hero Drop % & Yields"},
    {"Arcane Sanctum", "ui:estate_plot_6", "MAGE TOWER \xC2\xB7 +HERO EXP %",
     "Grants 24/7 Hero EXP %, Elixirs & Hunting EXP Bank", "Assign Goblin: +24/7 Hero EXP %"},
    {"Timber & Stone Outpost", "ui:art_goblin_estate", "LUMBER & QUARRY \xC2\xB7 TIMBER & STONE",
     "Supplies pure Timber & Stone for upgrades & Expeditions", "Assign Goblin: +Timber & +Stone/hr"},
}};
constexpr std::array<uint8_t, kEstateFacilityKinds> kGridOrder{0, 7, 1, 2, 3, 4, 5, 6};

struct DetailInfo {
    std::string_view title;
    std::string_view shortcut;  // empty: none
    std::string_view long_description;
    std::string_view worker_hint;
    std::string_view short_name;
};
constexpr std::array<DetailInfo, kEstateFacilityKinds> kDetails{{
    {"MAIN CITADEL  \xC2\xB7  ZEN, QESH & MAX BUILDING TIERS", "RESEARCH",
     "Lord's Manor generates passive Zen & Qesh Tribute and unlocks higher Tier caps (1\xE2\x80\x93" "20) for all 8 "
     "Stronghold facilities.",
     "Goblins here boost Manor passive Zen/hr & Qesh/hr directly by their Yield %.", "Manor"},
    {"CRYSTAL MINE  \xC2\xB7  PURE ZO JEWEL VEINS (BLESS TO CREATION)", "",
     "Crystal Jewel Mine extracts 100% pure Shards of your selected ZO Jewel (Bless, Soul, Chaos, Life, or Creation "
     "\xE2\x80\x94 10 Shards = 1 Jewel).",
     "Goblins here boost active ZO Jewel Vein extraction directly by their Yield %.", "Jewel Mine"},
    {"ALCHEMY FARM  \xC2\xB7  PURE HERBS FOR ALL 8 COMBAT ELIXIRS", "APOTHECARY",
     "Moonlit Herb Garden cultivates Aether Leaf, Ember Bud & Frost Lotus (balanced or 2.4x focused crop) for 8 "
     "Combat & EXP Elixirs.",
     "Goblins here boost Aether Leaf, Ember Bud & Frost Lotus herb harvests by their Yield %.", "Garden"},
    {"CHAOS FORGE  \xC2\xB7  IRON SMELTING, BUILD SPEED & TALISMANS", "TALISMAN FORGE",
     "Chaos Goblin Foundry smelts pure Iron, shortens all build timers, and forges real Talisman of Luck & Chaos "
     "Assembly in [APOTHECARY & FORGE].",
     "Goblins here boost pure Iron/hr smelting directly by their Yield %.", "Foundry"},
    {"CREW TAVERN  \xC2\xB7  GOBLIN ROSTER, EXAMS & EXPEDITIONS", "EXPEDITIONS",
     "Goblin Tavern grants +3 Max Goblin Crew per Tier (up to 63/66 VIP), boosts Goblin XP/Exams, and unlocks "
     "2h\xE2\x80\x93" "8h Continent Missions in [EXPEDITIONS].",
     "Brewmasters: +1/2 Yield % as Global Goblin XP, up to +15% Promo Chance & auto stamina regen.", "Tavern"},
    {"IMPERIAL TREASURY  \xC2\xB7  24/7 HERO ITEM DROP % & STORAGE", "CLAIM VAULT",
     "Stronghold Vault grants permanent 24/7 Hero Item Drop %, multiplies ALL facility yields, and extends offline "
     "storage hours.",
     "Quartermasters: +1/3 Yield % to Global Yield AND +1% Hero Drop per 25% Yield (up to +20%)!", "Vault"},
    {"MAGE SANCTUM  \xC2\xB7  24/7 HERO EXP %, ELIXIRS & EXP BANK", "APOTHECARY",
     "Arcane Sanctum grants permanent 24/7 Hero EXP %, unlocks 8 Elixirs & 10 Researches, and charges up to 4h of "
     "Bonus Hunting EXP.",
     "Scholars: Grant +1% Permanent 24/7 Hero EXP per 25% Goblin Yield (up to +25% total)!", "Sanctum"},
    {"RESOURCE CAMP  \xC2\xB7  DEDICATED TIMBER & STONE PRODUCTION", "",
     "Timber & Stone Outpost harvests dedicated Timber & Stone (balanced or 1.75x Sawmill/Quarry focus) for "
     "upgrades, Talismans & Expeditions.",
     "Foresters & Miners: Boost Timber/hr & Stone/hr output directly by their Yield %.", "Outpost"},
}};

struct VeinDef {
    std::string_view short_name;
    std::string_view jewel;
    std::string_view jewel_upper;
    std::string_view mesh;
    int unlock_tier;
    uint64_t rate;
    std::string_view description;
};
constexpr std::array<VeinDef, 5> kVeins{{
    {"Bless", "Jewel of Bless", "JEWEL OF BLESS", "items/jewels/JewelOfBless/jewelofbless.oxmesh", 1, 1'800'000,
     "100% upgrade success for +1..+6 equipment. Every 10 Bless Shards automatically mints 1x Jewel of Bless on "
     "Claim."},
    {"Soul", "Jewel of Soul", "JEWEL OF SOUL", "items/jewels/JewelOfSoul/jewelofsoul.oxmesh", 1, 2'160'000,
     "Upgrades equipment from +1 to +9 (with +Luck bonus). Every 10 Soul Shards automatically mints 1x Jewel of Soul "
     "on Claim."},
    {"Chaos", "Jewel of Chaos", "JEWEL OF CHAOS", "items/jewels/JewelOfChaos/jewelofchaos.oxmesh", 3, 2'400'000,
     "Essential for Chaos Machine +10..+15 upgrades, Wings, Pellox & Rediro crafting. Unlocks at Crystal Jewel Mine "
     "Tier 3."},
    {"Life", "Jewel of Life", "JEWEL OF LIFE", "items/jewels/JewelOfLife/jeweloflife.oxmesh", 8, 3'000'000,
     "Adds permanent +4..+16 Additional Damage / Defense Option to weapons, armor & wings. Unlocks at Crystal Jewel "
     "Mine Tier 8."},
    {"Creation", "Jewel of Creation", "JEWEL OF CREATION", "items/jewels/JewelOfCreation/jewelofcreation.oxmesh", 14,
     3'600'000,
     "High-tier relic used for Stat Fruits, Diru Vodev / Raven Spirits, and Master crafting. Unlocks at Crystal "
     "Jewel Mine Tier 14."},
}};

constexpr std::array<std::string_view, 3> kManorOptions{"Balanced", "Zen +40%", "Qesh +55%"};
constexpr std::array<std::string_view, 5> kMineOptions{"Bless", "Soul", "Chaos", "Life", "Creation"};
constexpr std::array<std::string_view, 4> kGardenOptions{"Balanced", "Leaf 2.4x", "Bud 2.4x", "Lotus 2.4x"};
constexpr std::array<std::string_view, 3> kOutpostOptions{"Balanced", "Timber", "Stone"};

// Chip and tile looks: fill, border.
constexpr glm::vec4 kChipIdleFill{0.08f, 0.08f, 0.09f, 0.88f}, kChipIdleBorder{0.28f, 0.26f, 0.24f, 0.65f};
constexpr glm::vec4 kChipHoverFill{0.16f, 0.15f, 0.14f, 0.94f}, kChipHoverBorder{0.62f, 0.52f, 0.34f, 0.85f};
constexpr glm::vec4 kChipActiveFill{0.24f, 0.18f, 0.08f, 0.96f};
constexpr glm::vec4 kChipLockedFill{0.12f, 0.11f, 0.11f, 0.92f}, kChipLockedBorder{0.46f, 0.40f, 0.30f, 0.72f};

glm::vec3 fac_rank_colour(uint8_t rank) {
    switch (rank) {
    case 1: return {0.68f, 0.65f, 0.60f};
    case 2: return {0.78f, 0.74f, 0.66f};
    case 3: return {0.88f, 0.72f, 0.44f};
    case 4: return {0.93f, 0.78f, 0.44f};
    default: return {0.85f, 0.88f, 0.93f};
    }
}
std::string_view fac_rank_icon(uint8_t rank) {
    constexpr std::array<std::string_view, 5> icons{"ui:sh_goblin_0", "ui:sh_goblin_1", "ui:sh_goblin_2",
                                                    "ui:sh_goblin_3", "ui:sh_goblin_4"};
    return rank >= 1 && rank <= 4 ? icons[rank] : icons[0];
}

UiAction fac_content(std::string_view sub, int32_t value, uint8_t a, uint8_t c) {
    return make_ui_action(UiActionKind::ContentAction, UiArgContent{"ESTATE", sub, value, a, 0, c, 0});
}
UiAction fac_open(uint8_t kind) { return make_ui_action(UiActionKind::StrongholdFacility, UiArgU8{kind}); }
UiAction fac_swallow() { return make_ui_action(UiActionKind::NoAction); }

UiQuad fac_flat(const UiState& ui, UiRect r, glm::vec4 color) {
    UiQuad q;
    q.rect = glm::vec4(r.x, r.y, r.w, r.h);
    q.uv_rect = ui_atlas_white(ui.text_atlas);
    q.color = color;
    return q;
}

uint64_t fac_non_negative(int64_t v) { return v > 0 ? static_cast<uint64_t>(v) : 0; }

// The longest prefix (whole UTF-8 characters) that fits with "..." after it, or the text itself.
std::string_view fac_cut(UiState& ui, std::string_view t, float w, uint8_t style, float size,
                         std::array<char, 256>& out) {
    if (ui_measure_text(ui.text_atlas, style, size, t) <= w + 0.5f) return t;
    const float dots = ui_measure_text(ui.text_atlas, style, size, "...");
    size_t lo = 0, hi = std::min(t.size(), out.size() - 3);
    while (lo < hi) {  // the largest n whose prefix fits
        size_t mid = (lo + hi + 1) / 2;
        while (mid > 0 && (static_cast<unsigned char>(t[mid]) & 0xC0) == 0x80) --mid;
        if (mid <= lo) { hi = lo; break; }
        if (ui_measure_text(ui.text_atlas, style, size, t.substr(0, mid)) + dots <= w + 0.5f) lo = mid;
        else hi = mid - 1;
    }
    while (lo > 0 && lo < t.size() && (static_cast<unsigned char>(t[lo]) & 0xC0) == 0x80) --lo;
    std::copy_n(t.data(), lo, out.data());
    std::copy_n("...", 3, out.data() + lo);
    return {out.data(), lo + 3};
}

std::string_view fac_upper(std::array<char, 64>& buf, std::string_view s) {
    const size_t n = std::min(s.size(), buf.size());
    for (size_t i = 0; i < n; ++i) buf[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[i])));
    return {buf.data(), n};
}

bool fac_upgrading(const EstateBuilding* row) { return row != nullptr && row->countdown_seconds > 0; }

float fac_progress(const EstateBuilding& row, float lo) {
    const float remaining = static_cast<float>(row.countdown_seconds);
    const float total = std::max(static_cast<float>(estate_row_total_seconds(row)), remaining);
    return ui_safe_clamp(1.0f - remaining / std::max(total, 1.0f), lo, 0.98f);
}

bool fac_manor_blocked(const EstateState& e, uint8_t kind, const EstateBuilding& row) {
    return kind != 0 && static_cast<int>(row.tier) >= estate_manor_tier(e);
}

int fac_effective_vein(const EstateProductionSummary& s) { return std::min<int>(s.focus[1], 4); }

bool fac_option_active(const EstateProductionSummary& s, uint8_t kind, uint8_t option, bool unlocked) {
    return unlocked && s.focus[kind] == option;
}

}  // namespace

void EstateTabText::fit(std::string_view t, float x, float cy, float w, uint8_t style, float size, glm::vec4 c) {
    if (t.empty()) return;
    const float s = ui_fit_text_size(ui, t, w, style, size);
    std::array<char, 256> cut{};
    const std::string_view shown = fac_cut(ui, t, w, style, s, cut);
    ui_draw_text(ui, quads, shown, x, ui_text_baseline_for_centre(ui, style, s, cy), style, s, c, kGlyphPlain);
}
void EstateTabText::spaced(std::string_view t, float x, float cy, uint8_t style, float size, float spacing,
                           glm::vec4 c) {
    ui_draw_text_spaced(ui, quads, t, x, ui_text_baseline_for_centre(ui, style, size, cy), style, size, spacing, c,
                        kGlyphPlain);
}
void EstateTabText::centred(std::string_view t, float cx, float cy, float w, uint8_t style, float size, glm::vec4 c) {
    if (t.empty()) return;
    const float s = ui_fit_text_size(ui, t, w, style, size);
    std::array<char, 256> cut{};
    const std::string_view shown = fac_cut(ui, t, w, style, s, cut);
    const float tw = ui_measure_text(ui.text_atlas, style, s, shown);
    ui_draw_text(ui, quads, shown, cx - 0.5f * tw, ui_text_baseline_for_centre(ui, style, s, cy), style, s, c,
                 kGlyphPlain);
}
void EstateTabText::right(std::string_view t, float rx, float cy, float w, uint8_t style, float size, glm::vec4 c) {
    if (t.empty()) return;
    const float s = ui_fit_text_size(ui, t, w, style, size);
    std::array<char, 256> cut{};
    const std::string_view shown = fac_cut(ui, t, w, style, s, cut);
    const float tw = ui_measure_text(ui.text_atlas, style, s, shown);
    ui_draw_text(ui, quads, shown, rx - tw, ui_text_baseline_for_centre(ui, style, s, cy), style, s, c, kGlyphPlain);
}
float EstateTabText::width(std::string_view t, uint8_t style, float size) const {
    return ui_measure_text(ui.text_atlas, style, size, t);
}

std::string_view estate_facility_name(uint8_t kind) { return kind < kEstateFacilityKinds ? kFacilities[kind].name : ""; }
std::string_view estate_facility_short_name(uint8_t kind) {
    return kind < kEstateFacilityKinds ? kDetails[kind].short_name : "";
}
glm::vec3 estate_rank_tint(uint8_t rank) { return fac_rank_colour(rank); }
std::string_view estate_rank_icon(uint8_t rank) { return fac_rank_icon(rank); }

uint8_t estate_worker_rank(const EstateWorker& w) { return w.worker_byte_b; }
uint8_t estate_worker_stamina(const EstateWorker& w) { return w.worker_byte_d; }
uint8_t estate_worker_stamina_max(const EstateWorker& w) { return w.worker_byte_e; }
uint8_t estate_row_extra_slots(const EstateBuilding& row) { return row.building_byte_b; }
uint32_t estate_row_total_seconds(const EstateBuilding& row) { return row.building_u32_0; }
uint32_t estate_row_duration_seconds(const EstateBuilding& row) { return row.building_u32_1; }
uint8_t estate_expedition_slot(const EstateExpedition& x) { return x.expedition_byte_a; }

const EstateBuilding* estate_facility_row(const EstateState& e, uint8_t kind) {
    if (kind >= kEstateFacilityKinds) return nullptr;
    for (const EstateBuilding& row : e.buildings)
        if (row.building_id == kind) return &row;
    return nullptr;
}

int estate_shown_tier(const EstateBuilding* row) { return row == nullptr ? 1 : std::max<int>(row->tier, 1); }

int estate_tier_slots(int tier) { return tier < 5 ? 3 : tier < 10 ? 4 : tier < 15 ? 5 : tier < 20 ? 6 : 7; }

int estate_worker_slots(const EstateBuilding* row) {
    if (row == nullptr) return 3;
    return std::max<int>(estate_row_extra_slots(*row), estate_tier_slots(estate_shown_tier(row)));
}

uint64_t estate_rush_cost(int tier) { return static_cast<uint64_t>(tier / 2) * 150'000 + 150'000; }

int estate_queue_count(const EstateState& e) {
    int n = 0;
    for (const EstateBuilding& row : e.buildings)
        if (row.countdown_seconds > 0) ++n;
    return n;
}

int estate_queue_capacity(const EstateState& e, bool vip) {
    return std::max<int>(e.build_queue_size, vip ? 2 : 1);
}

int estate_manor_tier(const EstateState& e) { return std::max<int>(e.manor_tier, 1); }

std::optional<size_t> estate_best_idle_worker(const EstateState& e) {
    std::optional<size_t> best;
    for (size_t i = 0; i < e.workers.size(); ++i) {
        const EstateWorker& w = e.workers[i];
        if (w.building_index != kWorkerIdle || estate_worker_away(w) != 0) continue;
        if (best) {
            const EstateWorker& b = e.workers[*best];
            const uint16_t wy = estate_worker_boost(w), by = estate_worker_boost(b);
            if (wy < by || (wy == by && w.level < b.level)) continue;
        }
        best = i;  // equal yield and level: the later row
    }
    return best;
}

void estate_group_crew(EstateCrewGroups& g, const EstateState& e, uint8_t selected) {
    for (auto& v : g.stationed) v.clear();
    g.roster.clear();
    const auto& w = e.workers;
    for (uint32_t i = 0; i < w.size(); ++i)
        if (w[i].building_index < kEstateFacilityKinds) g.stationed[w[i].building_index].push_back(i);
    // Roster order breaks the last tie, so an in-place sort gives the stable order without the
    // temporary buffer std::stable_sort allocates on every frame.
    for (auto& v : g.stationed) {
        std::sort(v.begin(), v.end(), [&](uint32_t a, uint32_t b) {
            const uint16_t ya = estate_worker_boost(w[a]), yb = estate_worker_boost(w[b]);
            if (ya != yb) return ya > yb;
            return w[a].level != w[b].level ? w[a].level > w[b].level : a < b;
        });
    }
    // The roster: stationed here; free (idle or away, not in an exam); working elsewhere; in an exam.
    auto group = [&](const EstateWorker& x) {
        if (x.building_index == selected) return 0;
        if (estate_worker_away(x) > 0) return 3;
        if (x.building_index == kWorkerIdle || x.building_index == kWorkerAway) return 1;
        if (x.building_index < kEstateFacilityKinds) return 2;
        return 1;  // any other station byte reads idle
    };
    for (uint32_t i = 0; i < w.size(); ++i) g.roster.push_back(i);
    std::sort(g.roster.begin(), g.roster.end(), [&](uint32_t a, uint32_t b) {
        const int ga = group(w[a]), gb = group(w[b]);
        if (ga != gb) return ga < gb;
        const uint16_t ya = estate_worker_boost(w[a]), yb = estate_worker_boost(w[b]);
        return ya != yb ? ya > yb : a < b;
    });
}

EstateCardButton estate_card_button(const EstateState& e, uint8_t kind, int64_t zen, bool vip,
                                    std::array<char, 64>& buf) {
    const EstateBuilding* row = estate_facility_row(e, kind);
    const int t = estate_shown_tier(row);
    std::array<char, 32> n{};
    if (fac_upgrading(row)) {
        const uint64_t rush = estate_rush_cost(t);
        if (zen >= 0 && static_cast<uint64_t>(zen) >= rush)
            return {format_on_stack(buf, "RUSH -30M ({})", ui_format_thousands_into(n, rush)),
                    fac_content("EXPEDITE_UPGRADE", 0, 0, kind), 1, 11.8f};
        return {format_on_stack(buf, "BUILDING ({})", ui_format_timer_into(n, row->countdown_seconds)),
                fac_open(kind), 2, 10.8f};
    }
    if (t > 19) return {"MAX TIER 20", fac_open(kind), 2, 11.0f};
    if (row == nullptr) return {};
    if (fac_manor_blocked(e, kind, *row))
        return {format_on_stack(buf, "NEED MANOR TIER {}", static_cast<int>(row->tier) + 1), fac_open(kind), 3, 10.6f};
    const int queued = estate_queue_count(e), capacity = estate_queue_capacity(e, vip);
    if (queued >= capacity)
        return {format_on_stack(buf, "QUEUE FULL ({}/{})", queued, capacity), fac_open(kind), 3, 10.6f};
    if (e.stone < row->upgrade_stone)
        return {format_on_stack(buf, "NEED +{} STONE", row->upgrade_stone - e.stone), fac_open(kind), 3, 10.6f};
    if (e.timber < row->upgrade_timber)
        return {format_on_stack(buf, "NEED +{} TIMBER", row->upgrade_timber - e.timber), fac_open(kind), 3, 10.6f};
    if (e.iron < row->upgrade_iron)
        return {format_on_stack(buf, "NEED +{} IRON", row->upgrade_iron - e.iron), fac_open(kind), 3, 10.6f};
    if (zen < static_cast<int64_t>(fac_non_negative(row->upgrade_zen))) return {"NEED MORE ZEN", fac_open(kind), 3, 10.6f};
    return {format_on_stack(buf, "UPGRADE \xE2\x86\x92 TIER {}", t + 1), fac_content("UPGRADE_BUILDING", 0, 0, kind), 1,
            11.8f};
}

EstateDetailBar estate_detail_bar(const EstateState& e, uint8_t kind, int64_t zen, bool vip,
                                  std::array<char, 64>& label_buf, std::array<char, 256>& missing_buf) {
    const EstateBuilding* row = estate_facility_row(e, kind);
    const int t = estate_shown_tier(row);
    // A kind without a row has nothing to upgrade: the bar agrees with its card and shows no button.
    if (row == nullptr) return {{}, {}, fac_swallow(), false};
    std::array<char, 32> n{};
    std::string_view label;
    char* out = missing_buf.data();
    char* const end = missing_buf.data() + missing_buf.size();
    bool first = true;
    auto sep = [&] {
        if (!first) out = fmt::format_to_n(out, end - out, "  {}  ", kDot).out;
        first = false;
    };
    bool resources_short = false;
    if (fac_manor_blocked(e, kind, *row)) {
        sep();
        out = fmt::format_to_n(out, end - out, "Lord's Manor Tier {}", static_cast<int>(row->tier) + 1).out;
        label = format_on_stack(label_buf, "REQUIRES LORD'S MANOR TIER {}", static_cast<int>(row->tier) + 1);
    }
    const int queued = estate_queue_count(e), capacity = estate_queue_capacity(e, vip);
    if (queued >= capacity) {
        sep();
        out = fmt::format_to_n(out, end - out, "Build Queue Full ({}/{})", queued, capacity).out;
        if (label.empty()) label = format_on_stack(label_buf, "BUILD QUEUE FULL ({}/{})", queued, capacity);
    }
    const std::array<std::pair<uint32_t, uint32_t>, 3> res{
        {{e.stone, row->upgrade_stone}, {e.timber, row->upgrade_timber}, {e.iron, row->upgrade_iron}}};
    constexpr std::array<std::string_view, 3> names{"Stone", "Timber", "Iron"};
    for (size_t i = 0; i < 3; ++i) {
        if (res[i].first >= res[i].second) continue;
        resources_short = true;
        sep();
        out = fmt::format_to_n(out, end - out, "+{} {}", ui_format_thousands_into(n, res[i].second - res[i].first),
                               names[i]).out;
    }
    const uint64_t fee = fac_non_negative(row->upgrade_zen), have = fac_non_negative(zen);
    const bool zen_short = have < fee;
    if (zen_short) {
        sep();
        out = fmt::format_to_n(out, end - out, "+{} Zen", ui_format_thousands_into(n, fee - have)).out;
    }
    if (label.empty() && resources_short) label = "INSUFFICIENT MATERIALS";
    if (label.empty() && zen_short) label = "INSUFFICIENT ZEN";
    if (first)
        return {format_on_stack(label_buf, "UPGRADE TO TIER {}", t + 1), {}, fac_content("UPGRADE_BUILDING", 0, 0, kind),
                true};
    return {label, {missing_buf.data(), static_cast<size_t>(out - missing_buf.data())}, fac_swallow(), false};
}

UiAction estate_vein_locked_toast(uint8_t option) {
    if (option == 2)
        return make_ui_action(UiActionKind::StrongholdNotice,
                              UiArgNoticePair{"VEIN LOCKED  \xE2\x80\xA2  REQUIRES MINE TIER 3",
                                              "Upgrade Crystal Jewel Mine to Tier 3 to mine Jewel of Chaos."});
    if (option == 3)
        return make_ui_action(UiActionKind::StrongholdNotice,
                              UiArgNoticePair{"VEIN LOCKED  \xE2\x80\xA2  REQUIRES MINE TIER 8",
                                              "Upgrade Crystal Jewel Mine to Tier 8 to mine Jewel of Life."});
    return make_ui_action(UiActionKind::StrongholdNotice,
                          UiArgNoticePair{"VEIN LOCKED  \xE2\x80\xA2  REQUIRES MINE TIER 14",
                                          "Upgrade Crystal Jewel Mine to Tier 14 to mine Jewel of Creation."});
}

std::span<const std::string_view> estate_focus_labels(uint8_t kind) {
    switch (kind) {
    case 0: return kManorOptions;
    case 1: return kMineOptions;
    case 2: return kGardenOptions;
    case 7: return kOutpostOptions;
    default: return {};
    }
}

int estate_focus_min_tier(uint8_t kind, uint8_t option) {
    return kind == 1 ? kVeins[std::min<uint8_t>(option, 4)].unlock_tier : 1;
}

void estate_focus_hover_card(EstateHoverCard& card_out, uint8_t decree, const EstateProductionSummary& summary,
                             uint8_t kind, int tier, uint8_t option, bool unlocked, bool active) {
    EstateHoverCard c;
    if (kind == 1) {
        const VeinDef& v = kVeins[std::min<uint8_t>(option, 4)];
        c.title = fmt::format("{} VEIN", v.jewel_upper);
        c.subtitle = active     ? std::string("ACTIVE VEIN  \xC2\xB7  MINING 24/7")
                     : unlocked ? std::string("UNLOCKED  \xC2\xB7  CLICK TO SWITCH ACTIVE VEIN")
                                : fmt::format("LOCKED  \xC2\xB7  REQUIRES CRYSTAL JEWEL MINE TIER {} (CURRENT: TIER {})",
                                              v.unlock_tier, tier);
        const uint64_t b = (decree == 1 ? 115u : 100u) + uint64_t{summary.vault_yield_bonus} + summary.flag_bonus +
                           summary.caller_bonus + summary.worker_boost[1];
        const uint64_t at = static_cast<uint64_t>(std::max({tier, v.unlock_tier, 1}));
        const uint64_t d = b * at * 864'000 / v.rate;
        c.rows.push_back({std::string(v.jewel), "Mined Jewel", cool::kWarm});
        c.rows.push_back({fmt::format("+{} Jewels / day  ({} Shards)", ui_format_hundredths(d), estate_format_tenths(d)),
                          unlocked ? "Daily Output" : "Output @ Unlock", cool::kWarm});
        c.rows.push_back({option <= 1 ? std::string("Tier 1 (Unlocked from Start)")
                                      : fmt::format("Mine Tier {}  (Yours: Tier {})", v.unlock_tier, tier),
                          "Required Mine Tier", unlocked ? cool::kPale : cool::kWarm});
        c.rows.push_back({"10 Shards = 1 Full Jewel on Claim", "Shard Conversion", cool::kPale});
        c.description = v.description;
    } else if (kind == 0) {
        struct Opt { std::string_view title, value, description; };
        static constexpr std::array<Opt, 3> opts{{
            {"BALANCED DODIDUZER TREASURY", "100% Zen/hr  \xC2\xB7  100% Qesh/hr",
             "Generates steady passive Zen and Qesh simultaneously every hour."},
            {"ZEN TAX FOCUS (+40% ZEN)", "140% Zen/hr  \xC2\xB7  0% Qesh/hr",
             "Redirects 100% of Lord's Manor treasury administration into maximum passive Zen generation."},
            {"QESH TITHE FOCUS (+55% QESH)", "40% Zen/hr  \xC2\xB7  155% Qesh/hr",
             "Prioritizes Zovivu David Qesh Tithe collection for Mastery Ancient Sets, Codex & Crests."},
        }};
        const Opt& o = opts[option <= 2 ? option : 0];
        c.title = o.title;
        c.subtitle = active ? "ACTIVE MANOR POLICY" : "CLICK TO SWITCH MANOR POLICY";
        c.rows.push_back({std::string(o.value), "Output Ratio", cool::kWarm});
        c.description = o.description;
    } else if (kind == 2) {
        struct Opt { std::string_view title, value, description; };
        static constexpr std::array<Opt, 4> opts{{
            {"BALANCED MOONLIT GARDEN", "100% Aether Leaf \xC2\xB7 Ember Bud \xC2\xB7 Frost Lotus",
             "Cultivates all 3 Alchemy Herbs evenly every hour."},
            {"AETHER LEAF MONOCULTURE (2.4X)", "240% Aether Leaf  \xC2\xB7  0% Bud / Lotus",
             "Concentrates all garden beds into growing Aether Leaf (used in both Elixirs and Research!)."},
            {"EMBER BUD MONOCULTURE (2.4X)", "240% Ember Bud  \xC2\xB7  0% Leaf / Lotus",
             "Concentrates all garden beds into growing Ember Bud for Wrath, Precision & Fortune Elixirs."},
            {"FROST LOTUS MONOCULTURE (2.4X)", "240% Frost Lotus  \xC2\xB7  0% Leaf / Bud",
             "Concentrates all garden beds into growing rare Frost Lotus for Wisdom, Fortune & Ironhide Elixirs."},
        }};
        const Opt& o = opts[option <= 3 ? option : 0];
        c.title = o.title;
        c.subtitle = active ? "ACTIVE CROP ROTATION" : "CLICK TO SWITCH CROP ROTATION";
        c.rows.push_back({std::string(o.value), "Harvest Ratio", cool::kWarm});
        c.description = o.description;
    } else {
        struct Opt { std::string_view title, value, description; };
        static constexpr std::array<Opt, 3> opts{{
            {"BALANCED TIMBER & STONE OUTPOST", "100% Timber/hr  \xC2\xB7  100% Stone/hr",
             "Produces equal Timber and Stone every hour for facility upgrades and Expeditions."},
            {"SAWMILL TIMBER FOCUS (1.75X)", "175% Timber/hr  \xC2\xB7  25% Stone/hr",
             "Prioritizes Timber logging for Goblin Expeditions and facility carpentry."},
            {"QUARRY STONE FOCUS (1.75X)", "175% Stone/hr  \xC2\xB7  25% Timber/hr",
             "Prioritizes Stone masonry for high-tier Stronghold citadel walls and Research."},
        }};
        const Opt& o = opts[option <= 2 ? option : 0];
        c.title = o.title;
        c.subtitle = active ? "ACTIVE OUTPOST FOCUS" : "CLICK TO SWITCH OUTPOST FOCUS";
        c.rows.push_back({std::string(o.value), "Output Ratio", cool::kWarm});
        c.description = o.description;
    }
    card_out = std::move(c);
}

namespace {

struct FacCtx {
    UiState& ui;
    std::vector<UiQuad>& quads;
    std::vector<ClickRegion>& regions;
    const WorldState& world;
    const EstateState& e;
    const EstateTabFrame& frame;
    const EstateProductionSummary& summary;
    const EstateCrewGroups& crew;
    const std::array<std::pair<std::string, std::string>, kEstateFacilityKinds>& tier_texts;
    glm::vec2 cursor;
    std::optional<EstateHoverCard>& hover;
    uint8_t selected = 0;
    bool vip = false;
};

void fac_chip_look(FacCtx& c, UiRect r, bool hovered, bool active, bool unlocked, bool tile) {
    glm::vec4 fill = kChipIdleFill, border = kChipIdleBorder;
    if (active) {
        fill = kChipActiveFill, border = cool::kGold;
    } else if (!unlocked) {
        if (hovered) fill = tile ? kChipIdleFill : kChipLockedFill, border = tile ? kChipHoverBorder : kChipLockedBorder;
    } else if (hovered) {
        fill = kChipHoverFill, border = kChipHoverBorder;
    }
    c.quads.push_back(widget_quad(c.ui, r, glm::vec4(0.0f, 29.0f, 1.0f, 0.0f), fill, border));
}

void fac_draw_chips(FacCtx& c, uint8_t kind, int tier, float x0, float w0, float yc) {
    const std::span<const std::string_view> labels = estate_focus_labels(kind);
    const int n = static_cast<int>(labels.size());
    if (n == 0) return;
    const float cw = std::floor((w0 - 4.0f * static_cast<float>(n - 1)) / static_cast<float>(n));
    for (int j = 0; j < n; ++j) {
        const uint8_t option = static_cast<uint8_t>(j);
        const float x = x0 + static_cast<float>(j) * (cw + 4.0f);
        const float w = j == n - 1 ? x0 + w0 - x : cw;
        const UiRect r{x, yc, w, 20.0f};
        const bool hovered = ui_point_in(r, c.cursor);
        const bool unlocked = tier >= estate_focus_min_tier(kind, option);
        const bool active = fac_option_active(c.summary, kind, option, unlocked);
        fac_chip_look(c, r, hovered, active, unlocked, false);
        float size = 10.6f;
        while (size > 6.81f && ui_measure_text(c.ui.text_atlas, 5, size, labels[j]) > cw - 4.0f)
            size = std::max(size - 0.5f, 6.8f);
        const UiFitText shown = ui_ellipsize(c.ui, 5, size, cw - 4.0f, labels[j]);
        const glm::vec4 colour = active ? cool::kGold : !unlocked ? cool::kGrey : cool::kWhite;
        const float tw = ui_measure_text(c.ui.text_atlas, 5, size, shown.view());
        ui_draw_text(c.ui, c.quads, shown.view(), std::round(x + (w - tw) / 2.0f),
                     ui_text_baseline_for_centre(c.ui, 5, size, yc + 10.0f), 5, size, colour, kGlyphPlain);
        if (hovered) {
            EstateHoverCard card;
            estate_focus_hover_card(card, estate_decree(c.e), c.summary, kind, tier, option, unlocked, active);
            c.hover = std::move(card);
        }
        add_region(c.regions,
                   unlocked ? fac_content("SET_BUILDING_FOCUS", 0, option, kind) : estate_vein_locked_toast(option), r);
    }
}

void fac_draw_card(FacCtx& c, uint8_t k, UiRect card) {
    FacText t{c.ui, c.quads};
    const EstateBuilding* row = estate_facility_row(c.e, k);
    const int tier = estate_shown_tier(row);
    const bool upgrading = fac_upgrading(row);
    const bool selected = k == c.selected;
    const bool hovered = ui_point_in(card, c.cursor);
    const float cx = card.x, cy = card.y, cw = card.w, ch = card.h;
    c.quads.push_back(widget_quad(c.ui, card, glm::vec4(hovered ? 1.0f : 0.0f, 29.0f, 18.0f, selected ? 1.0f : 0.0f),
                                  glm::vec4(1.0f), upgrading ? cool::kGold : glm::vec4(0.0f)));
    add_region(c.regions, fac_open(k), card);
    const FacilityInfo& info = kFacilities[k];
    const float a = ui_safe_clamp(std::floor(ch * 0.31f), 72.0f, 100.0f);
    ui_draw_art_card(c.ui, c.quads, {cx + 1.0f, cy + 1.0f, cw - 2.0f, a}, info.art, selected, hovered, false, false);
    const float b = cy + a;
    std::array<char, 64> buf{};
    std::array<char, 32> n{};
    const std::string_view badge =
        upgrading ? format_on_stack(buf, "T{}\xE2\x86\x92{} {} {}", tier, tier + 1, kDot,
                                    ui_format_timer_into(n, row->countdown_seconds))
                  : format_on_stack(buf, "TIER {}", tier);
    const float bw = std::min(std::ceil(t.width(badge, 5, 10.8f)) + 16.0f, cw - 20.0f);
    const UiRect br{cx + cw - bw - 8.0f, cy + 8.0f, bw, 22.0f};
    c.quads.push_back(widget_quad(c.ui, br, glm::vec4(0.0f, 29.0f, 1.0f, selected ? 1.0f : 0.0f),
                                  upgrading ? glm::vec4(0.24f, 0.18f, 0.08f, 0.96f) : kChipIdleFill,
                                  upgrading ? cool::kGold : kChipIdleBorder));
    t.centred(badge, br.x + bw / 2.0f, br.y + 11.0f, bw, 5, 10.6f, upgrading ? cool::kGold : cool::kWhite);
    t.fit(info.subtitle, cx + 10.0f, b - 38.0f, cw - 20.0f, 5, 11.0f, cool::kGold);
    std::array<char, 64> up{};
    t.fit(fac_upper(up, info.name), cx + 10.0f, b - 16.0f, cw - 20.0f, 2, 16.6f, selected ? cool::kGold : cool::kWhite);
    if (upgrading) {
        const UiRect strip{cx + 1.0f, b - 3.0f, cw - 2.0f, 3.0f};
        c.quads.push_back(fac_flat(c.ui, strip, glm::vec4(0.0f, 0.0f, 0.0f, 0.5f)));
        c.quads.push_back(fac_flat(c.ui, {strip.x, strip.y, strip.w * fac_progress(*row, 0.05f), 3.0f}, cool::kGold));
    }
    t.fit(info.description, cx + 10.0f, b + 13.0f, cw - 20.0f, 4, 11.2f, kFacGreyCard);
    const std::string& current = c.tier_texts[k].first;
    const uint32_t boost = c.summary.worker_boost[k];
    t.fit(current, cx + 10.0f, b + 30.0f, cw - 20.0f, 5, 11.8f, boost > 0 ? cool::kGold : cool::kWhite);
    const bool chips = !estate_focus_labels(k).empty();
    if (chips) fac_draw_chips(c, k, tier, cx + 10.0f, cw - 20.0f, b + 41.0f);
    const float u = chips ? b + 68.0f : b + 42.0f;
    c.quads.push_back(fac_flat(c.ui, {cx + 10.0f, u, cw - 20.0f, 1.0f}, cool::kRule));

    const std::vector<uint32_t>& assigned = c.crew.stationed[k];
    const int slots = estate_worker_slots(row);
    const int count = static_cast<int>(assigned.size());
    const bool add_button = count < slots;
    const std::string_view goblins = boost > 0 ? format_on_stack(buf, "GOBLINS  {}/{}  (+{}%)", count, slots, boost)
                                               : format_on_stack(buf, "GOBLINS  {}/{}", count, slots);
    t.fit(goblins, cx + 10.0f, u + 15.0f, cw - 24.0f - (add_button ? 64.0f : 0.0f), 5, 11.2f,
          count >= slots ? cool::kGold : count > 0 ? cool::kWhite : kFacGreyCard);
    if (add_button) {
        const UiRect ar{cx + cw - 68.0f, u + 4.0f, 60.0f, 22.0f};
        if (const auto best = estate_best_idle_worker(c.e)) {
            ui_tab_button(c.ui, c.quads, c.regions, ar, "+1 ADD", true, false, 10.6f,
                          fac_content("ASSIGN_GOBLIN", static_cast<int32_t>(c.e.workers[*best].worker_id), 0, k),
                          c.cursor);
        } else {
            ui_tab_button(c.ui, c.quads, c.regions, ar, "ASSIGN", false, false, 10.6f, fac_open(k), c.cursor);
        }
    }
    const float r0 = u + 29.0f;
    const float top = cy + ch - 40.0f;
    const float v = std::max(top - 6.0f - r0, 24.0f);
    const int fit = std::max(1, static_cast<int>(std::floor((v + 3.0f) / 26.0f)));
    const int shown = count <= fit ? count : (fit < 2 ? fit : fit - 1);
    for (int i = 0; i < shown; ++i) {
        const EstateWorker& w = c.e.workers[assigned[i]];
        const float lt = r0 + 26.0f * static_cast<float>(i);
        c.quads.push_back(widget_quad(c.ui, {cx + 10.0f, lt, cw - 20.0f, 23.0f}, glm::vec4(0.0f, 29.0f, 1.0f, 0.0f),
                                      glm::vec4(0.075f, 0.08f, 0.095f, 0.9f),
                                      glm::vec4(fac_rank_colour(estate_worker_rank(w)) * 0.65f, 1.0f)));
        ui_draw_sprite_fit(c.ui, c.quads, fac_rank_icon(estate_worker_rank(w)), {cx + 15.0f, lt + 3.0f, 16.0f, 16.0f},
                           1.0f, glm::vec4(1.0f));
        const std::string_view line = format_on_stack(buf, "{} (+{}%)", w.name, estate_worker_boost(w));
        const float lw = cw - 20.0f - 52.0f;
        const float size = std::max(ui_fit_text_size(c.ui, line, lw, 5, 11.0f), 6.8f);
        std::array<char, 256> cut{};  // a long name is cut on the stack: a steady frame allocates nothing
        ui_draw_text(c.ui, c.quads, fac_cut(c.ui, line, lw, 5, size, cut), cx + 34.0f,
                     ui_text_baseline_for_centre(c.ui, 5, size, lt + 11.5f), 5, size, cool::kWhite, kGlyphPlain);
        const UiRect x{cx + cw - 32.0f, lt, 22.0f, 23.0f};
        const bool xh = ui_point_in(x, c.cursor);
        c.quads.push_back(widget_quad(c.ui, x, glm::vec4(xh ? 1.0f : 0.0f, 29.0f, 1.0f, 0.0f)));
        t.centred("\xC3\x97", x.x + 11.0f, lt + 11.5f, 22.0f, 5, 12.0f, xh ? cool::kGold : cool::kWhite);
        add_region(c.regions, fac_content("ASSIGN_GOBLIN", static_cast<int32_t>(w.worker_id), 0, kWorkerIdle), x);
    }
    if (count == 0)
        t.fit(info.hint, cx + 10.0f, r0 + std::min(0.42f * v, 18.0f), cw - 20.0f, 4, 11.4f, kFacGreyCard);
    if (shown < count)
        t.fit(format_on_stack(buf, "+{} more Goblin(s) \xE2\x80\x94 click card to view all", count - shown), cx + 12.0f,
              r0 + 26.0f * static_cast<float>(shown) + 9.0f, cw - 22.0f, 5, 10.6f, cool::kGold);

    const EstateCardButton button =
        estate_card_button(c.e, k, c.world.local_player.zen, c.vip, buf);
    const UiRect btn{cx + 10.0f, top, cw - 20.0f, 32.0f};
    if (button.look == 1) {
        ui_button(c.ui, c.quads, c.regions, btn, button.label, button.size, button.action, c.cursor);
    } else if (button.look >= 2) {
        // "Held" has no look of its own here: the active look, still clickable to select the card.
        ui_tab_button(c.ui, c.quads, c.regions, btn, button.label, button.look == 2, false, button.size, button.action,
                      c.cursor);
    }
}

void fac_draw_vein_selector(FacCtx& c, int tier, float cx, float cw, float ys) {
    FacText t{c.ui, c.quads};
    t.spaced("SELECT ACTIVE ZO JEWEL VEIN  (HOVER ANY VEIN FOR DETAILS)", cx, ys + 7.0f, 5, 10.6f, 0.9f, cool::kGold);
    const float tw = std::floor((std::max(cw - 48.0f, 180.0f) - 16.0f) / 5.0f);
    std::array<char, 32> buf{};
    for (uint8_t j = 0; j < 5; ++j) {
        const float x = cx + 48.0f + static_cast<float>(j) * (tw + 4.0f);
        const float w = j == 4 ? cx + cw - x : tw;
        const UiRect r{x, ys + 18.0f, w, 40.0f};
        const bool hovered = ui_point_in(r, c.cursor);
        const bool unlocked = tier >= kVeins[j].unlock_tier;
        const bool active = fac_option_active(c.summary, 1, j, unlocked);
        fac_chip_look(c, r, hovered, active, unlocked, true);
        t.centred(kVeins[j].short_name, x + w / 2.0f, ys + 31.0f, tw - 4.0f, 5, 11.0f, cool::kGold);
        const std::string_view state = active ? std::string_view("ACTIVE")
                                       : unlocked ? std::string_view("READY")
                                                  : format_on_stack(buf, "MINE T{}", kVeins[j].unlock_tier);
        t.centred(state, x + w / 2.0f, ys + 47.0f, tw - 4.0f, 5, 10.6f, active ? cool::kGold : cool::kGrey);
        if (hovered) {
            EstateHoverCard card;
            estate_focus_hover_card(card, estate_decree(c.e), c.summary, 1, tier, j, unlocked, active);
            c.hover = std::move(card);
        }
        add_region(c.regions, unlocked ? fac_content("SET_BUILDING_FOCUS", 0, j, 1) : estate_vein_locked_toast(j), r);
    }
    const UiRect square{cx, ys + 18.0f, 40.0f, 40.0f};
    ui_draw_sparkles(c.ui, c.quads, square, 3.0f, 0.5f, glm::vec3(cool::kGold), false);
    if (c.frame.suppress_preview == 0) {
        const int v = fac_effective_vein(c.summary);
        UiItemPreviewRequest& r = ui_push_item_preview(c.ui, kVeins[v].mesh);
        r.rect = square;
        r.turn = static_cast<float>(v) * 0.9f;
        r.hover = 1;
    }
}

}  // namespace

namespace {

// A disabled tab button that swallows its click.
void fac_disabled(FacCtx& c, UiRect r, std::string_view label, float size) {
    ui_tab_button(c.ui, c.quads, c.regions, r, label, false, true, size, fac_swallow(), c.cursor);
    add_region(c.regions, fac_swallow(), r);
}

void fac_tier_box(FacCtx& c, UiRect r, std::string_view title, glm::vec4 title_colour, std::string_view text) {
    FacText t{c.ui, c.quads};
    c.quads.push_back(widget_quad(c.ui, r, glm::vec4(0.0f, 29.0f, 1.0f, 0.0f), kChipIdleFill, kChipIdleBorder));
    t.fit(title, r.x + 10.0f, r.y + 15.0f, r.w - 20.0f, 5, 10.6f, title_colour);
    const auto [first, rest] = ui_break_line(c.ui, 5, 12.2f, r.w - 20.0f, text);
    t.fit(first, r.x + 10.0f, r.y + 34.0f, r.w - 20.0f, 5, 12.2f, cool::kWhite);
    if (rest) t.fit(*rest, r.x + 10.0f, r.y + 50.0f, r.w - 20.0f, 4, 11.4f, cool::kLight);
}

std::string_view fac_stamina_line(std::array<char, 64>& buf, const EstateWorker& w, std::string_view prefix) {
    return format_on_stack(buf, "{}  {}  Stamina {}/{}", prefix, kDot, estate_worker_stamina(w),
                           estate_worker_stamina_max(w));
}

void fac_draw_roster_row(FacCtx& c, const EstateWorker& w, uint8_t s, int stationed, int slots, float cx, float top,
                         float r) {
    FacText t{c.ui, c.quads};
    const UiRect row{cx, top, r, 40.0f};
    const bool here = w.building_index == s;
    const bool exam = estate_worker_away(w) > 0;
    const uint8_t rank = estate_worker_rank(w);
    c.quads.push_back(widget_quad(c.ui, row, glm::vec4(ui_point_in(row, c.cursor) ? 1.0f : 0.0f, 29.0f, 18.0f,
                                                       here ? 1.0f : 0.0f),
                                  glm::vec4(fac_rank_colour(rank), 1.0f)));
    ui_draw_sprite_fit(c.ui, c.quads, fac_rank_icon(rank), {cx + 8.0f, top + 6.0f, 28.0f, 28.0f}, 1.0f,
                       glm::vec4(1.0f));
    std::array<char, 64> buf{};
    std::array<char, 32> n{};
    t.fit(format_on_stack(buf, "{}  {}  Lv.{} (+{}%)", w.name, kDot, std::max<int>(w.level, 1), estate_worker_boost(w)),
          cx + 42.0f, top + 14.0f, r - 138.0f, 5, 12.0f, cool::kWhite);
    std::string_view second;
    if (exam) second = format_on_stack(buf, "Promotion Exam ({})", ui_format_timer_into(n, estate_worker_away(w)));
    else if (here) second = fac_stamina_line(buf, w, "Assigned here");
    else if (w.building_index == kWorkerAway) second = "Out on Hunting Expedition";
    else if (w.building_index < kEstateFacilityKinds) {
        std::array<char, 32> p{};
        second = fac_stamina_line(buf, w, format_on_stack(p, "Working at {}", kDetails[w.building_index].short_name));
    } else second = fac_stamina_line(buf, w, "Idle (Ready)");
    t.fit(second, cx + 42.0f, top + 29.0f, r - 138.0f, 4, 10.8f, cool::kDim);
    const UiRect btn{cx + r - 86.0f, top + 6.0f, 78.0f, 28.0f};
    const int32_t id = static_cast<int32_t>(w.worker_id);
    if (exam) fac_disabled(c, btn, "IN EXAM", 10.6f);
    else if (here)
        ui_button(c.ui, c.quads, c.regions, btn, "REMOVE", 10.8f, fac_content("ASSIGN_GOBLIN", id, 0, kWorkerIdle),
                  c.cursor);
    else if (w.building_index == kWorkerAway)
        fac_disabled(c, btn, "AWAY", 10.6f);
    else if (stationed < slots)
        ui_button(c.ui, c.quads, c.regions, btn, w.building_index < kEstateFacilityKinds ? "MOVE" : "ASSIGN", 10.8f,
                  fac_content("ASSIGN_GOBLIN", id, 0, s), c.cursor);
    else fac_disabled(c, btn, "FULL", 10.6f);
}

void fac_draw_detail(FacCtx& c, float x, float w, float y, float h, float left) {
    FacText t{c.ui, c.quads};
    const uint8_t s = c.selected;
    const EstateBuilding* row = estate_facility_row(c.e, s);
    const int tier = estate_shown_tier(row);
    const FacilityInfo& info = kFacilities[s];
    const DetailInfo& d = kDetails[s];
    const float px = x + left + 14.0f, pw = std::max(w - left - 14.0f, 340.0f);
    const float cx = px + 2.0f, cw = pw - 32.0f;
    const float a = ui_safe_clamp(std::floor(0.165f * h), 96.0f, 128.0f);
    std::array<char, 64> buf{};
    std::array<char, 32> n{}, m{};

    c.quads.push_back(widget_quad(c.ui, {px, y, pw, h}, glm::vec4(0.0f, 29.0f, 18.0f, 0.0f)));
    ui_draw_art_card(c.ui, c.quads, {px + 1.0f, y + 1.0f, pw - 2.0f, a}, info.art, false, false, false, false);
    t.fit(d.title, px + 17.0f, y + 23.0f, pw - 146.0f, 5, 11.8f, cool::kGold);
    if (!d.shortcut.empty()) {
        const UiAction go = s == 5 ? fac_content("HARVEST", 0, 0, 0)
                                   : make_ui_action(UiActionKind::StrongholdTab,
                                                    UiArgU8{static_cast<uint8_t>(s == 0 ? 4 : s == 4 ? 2 : 3)});
        ui_tab_button(c.ui, c.quads, c.regions, {px + pw - 123.0f, y + 10.0f, 110.0f, 24.0f}, d.shortcut, true, false,
                      10.6f, go, c.cursor);
    }
    std::array<char, 64> up{};
    t.fit(fac_upper(up, info.name), px + 17.0f, y + a - 23.0f, pw - 130.0f, 2, 21.5f, cool::kWhite);
    ui_draw_text_fit_right_plain(c.ui, c.quads, format_on_stack(buf, "TIER {} / 20", tier), px + pw - 17.0f,
                                 y + a - 23.0f, 120.0f, 5, 13.6f, cool::kGold);

    // Info box.
    const float y0 = y + a + 10.0f;
    c.quads.push_back(widget_quad(c.ui, {cx, y0, cw, 68.0f}, glm::vec4(0.0f, 29.0f, 1.0f, 0.0f), kChipIdleFill));
    c.quads.push_back(fac_flat(c.ui, {cx, y0, 3.0f, 68.0f}, cool::kGold));
    const auto [first, rest] = ui_break_line(c.ui, 4, 11.6f, cw - 20.0f, d.long_description);
    t.fit(first, cx + 11.0f, y0 + 15.0f, cw - 20.0f, 5, 11.8f, cool::kWhite);
    if (rest) t.fit(*rest, cx + 11.0f, y0 + 32.0f, cw - 20.0f, 4, 11.4f, cool::kLight);
    const int stationed = static_cast<int>(c.crew.stationed[s].size());
    const int slots = estate_worker_slots(row);
    std::array<char, 96> slots_text{};
    const std::string_view st =
        tier >= 20 ? format_on_stack(slots_text, "Goblin Slots {}/{} (MAX)", stationed, slots)
                   : format_on_stack(slots_text, "Goblin Slots {}/{} (\xE2\x86\x92 {} @ Tier {})", stationed, slots,
                                     tier < 5 ? 4 : tier < 10 ? 5 : tier < 15 ? 6 : 7,
                                     tier < 5 ? 5 : tier < 10 ? 10 : tier < 15 ? 15 : 20);
    const uint32_t boost = c.summary.worker_boost[s];
    std::array<char, 160> line{};
    const std::string_view boost_text = boost > 0 ? format_on_stack(buf, "+{}% Active Goblin Boost", boost) : d.worker_hint;
    t.fit(format_on_stack(line, "{}  {}  {}", st, kDot, boost_text), cx + 11.0f, y0 + 52.0f, cw - 20.0f, 5, 11.2f,
          cool::kGold);

    // Tier boxes.
    const float y1 = y0 + 78.0f;
    const float hw = std::floor((cw - 8.0f) / 2.0f);
    const auto& [current, next] = c.tier_texts[s];
    fac_tier_box(c, {cx, y1, hw, 66.0f}, format_on_stack(buf, "CURRENT  {}  TIER {}", kDot, tier),
                 boost > 0 ? cool::kGold : cool::kGrey, current);
    fac_tier_box(c, {cx + hw + 8.0f, y1, cw - hw - 8.0f, 66.0f},
                 tier >= 20 ? std::string_view("DODIDUZER MAX") : format_on_stack(buf, "NEXT  {}  TIER {}", kDot, tier + 1),
                 cool::kGold, next);

    // The facility's own section.
    const float ys = y1 + 76.0f;
    float e = 0.0f;
    if (s == 4) {
        e = 54.0f;
        t.spaced(format_on_stack(line, "GOBLIN HUNTING EXPEDITIONS  ({}/{} ACTIVE)", c.e.expeditions.size(),
                                 2 + (c.vip ? 1 : 0)),
                 cx, ys + 7.0f, 5, 10.6f, 1.0f, cool::kGold);
        const auto back = std::find_if(c.e.expeditions.begin(), c.e.expeditions.end(),
                                       [](const EstateExpedition& x) { return x.countdown_seconds == 0; });
        const UiRect br{cx, ys + 20.0f, cw, 28.0f};
        if (back != c.e.expeditions.end()) {
            std::array<char, 64> nm{};
            ui_button(c.ui, c.quads, c.regions, br,
                      format_on_stack(line, "CLAIM {}'S EXPEDITION SPOILS!", fac_upper(nm, back->name)), 11.8f,
                      fac_content("CLAIM_EXPEDITION", 0, 0, estate_expedition_slot(*back)), c.cursor);
        } else {
            ui_button(c.ui, c.quads, c.regions, br, "SEND GOBLINS ON MISSIONS IN [EXPEDITIONS]", 11.8f,
                      make_ui_action(UiActionKind::StrongholdTab, UiArgU8{2}), c.cursor);
        }
    } else if (s == 3) {
        e = 54.0f;
        t.spaced("CHAOS MACHINE TALISMAN FORGE  (TIER 4 LUCK \xC2\xB7 TIER 10 ASSEMBLY)", cx, ys + 7.0f, 5, 10.6f, 1.0f,
                 cool::kGold);
        ui_button(c.ui, c.quads, c.regions, {cx, ys + 20.0f, cw, 28.0f},
                  "OPEN CHAOS TALISMAN FORGE IN [APOTHECARY & FORGE]", 11.8f,
                  make_ui_action(UiActionKind::StrongholdTab, UiArgU8{3}), c.cursor);
    } else if (s == 1) {
        e = 62.0f;
        fac_draw_vein_selector(c, tier, cx, cw, ys);
    }

    // Upgrade cost block.
    const int queued = estate_queue_count(c.e), capacity = estate_queue_capacity(c.e, c.vip);
    t.fit(format_on_stack(line, "UPGRADE COST   {}   QUEUE {}/{}{}", kDot, queued, capacity, c.vip ? " (VIP)" : ""),
          cx, ys + e + 14.0f, cw, 5, 10.2f, cool::kDim);
    const float y3 = ys + e + 27.0f;
    if (row != nullptr) {
        if (tier >= 20) {
            c.quads.push_back(widget_quad(c.ui, {cx, y3, cw, 52.0f}, glm::vec4(0.0f, 29.0f, 1.0f, 0.0f), kChipActiveFill,
                                          cool::kGold));
            t.centred("MAXIMUM TIER 20 DODIDUZERTY ACHIEVED", cx + cw / 2.0f, y3 + 26.0f, cw, 5, 12.8f, cool::kGold);
        } else {
            const float rw = std::floor((cw - 14.0f) / 3.0f);
            constexpr std::array<std::string_view, 3> icons{"ui:sh_res_stone", "ui:sh_res_timber", "ui:sh_res_iron"};
            constexpr std::array<std::string_view, 3> labels{"STONE", "TIMBER", "IRON"};
            const std::array<std::pair<uint32_t, uint32_t>, 3> res{{{c.e.stone, row->upgrade_stone},
                                                                    {c.e.timber, row->upgrade_timber},
                                                                    {c.e.iron, row->upgrade_iron}}};
            for (size_t j = 0; j < 3; ++j) {
                const float bx = cx + static_cast<float>(j) * (rw + 7.0f);
                const float bw = j == 2 ? cx + cw - bx : rw;
                const bool covered = res[j].first >= res[j].second;
                c.quads.push_back(widget_quad(c.ui, {bx, y3, bw, 52.0f}, glm::vec4(0.0f, 29.0f, 1.0f, 0.0f),
                                              kChipIdleFill, kChipIdleBorder));
                if (ui_atlas_region(c.ui.text_atlas, icons[j]))
                    ui_draw_sprite_fit(c.ui, c.quads, icons[j], {bx + 8.0f, y3 + 7.0f, 15.0f, 15.0f}, 1.0f,
                                       glm::vec4(1.0f));
                t.spaced(labels[j], bx + 26.0f, y3 + 14.0f, 5, 10.6f, 0.9f, cool::kGrey);
                t.fit(format_on_stack(line, "{} / {}", ui_format_thousands_into(n, res[j].first),
                                      ui_format_thousands_into(m, res[j].second)),
                      bx + 8.0f, y3 + 33.0f, bw - 16.0f, 5, 13.0f, covered ? cool::kWhite : cool::kDim);
                const float fill = res[j].second == 0 ? 1.0f
                                                      : std::min(static_cast<float>(res[j].first) /
                                                                     static_cast<float>(res[j].second),
                                                                 1.0f);
                const glm::vec4 bar = covered ? glm::vec4(0.865f, 0.725f, 0.435f, 1.0f) : glm::vec4(0.58f, 0.52f, 0.44f, 1.0f);
                c.quads.push_back(fac_flat(c.ui, {bx + 8.0f, y3 + 44.0f, (bw - 16.0f) * fill, 3.5f}, bar));
            }
            const uint64_t fee = fac_non_negative(row->upgrade_zen);
            if (!fac_manor_blocked(c.e, s, *row)) {
                const uint32_t dur = std::max<uint32_t>(estate_row_duration_seconds(*row), 60);
                const bool afford = fac_non_negative(c.world.local_player.zen) >= fee;
                t.fit(format_on_stack(line, "Fee: {} Zen   {}   Duration: {}", ui_format_thousands_into(n, fee), kDot,
                                      ui_format_timer_into(m, dur)),
                      cx, y3 + 65.0f, cw, 5, 11.4f, afford ? cool::kLight : cool::kGrey);
            } else {
                t.fit(format_on_stack(line, "Fee: {} Zen   {}   Requires Lord's Manor Tier {}",
                                      ui_format_thousands_into(n, fee), kDot, static_cast<int>(row->tier) + 1),
                      cx, y3 + 65.0f, cw, 5, 11.4f, cool::kGrey);
            }
        }
    }
    c.quads.push_back(fac_flat(c.ui, {cx, y3 + 78.0f, cw, 1.0f}, cool::kRule));

    // Roster.
    int idle = 0;
    for (const EstateWorker& wk : c.e.workers)
        if (wk.building_index == kWorkerIdle && estate_worker_away(wk) == 0) ++idle;
    t.fit(format_on_stack(line, "WORKFORCE   {}   {} / {} SLOTS   {}   {} IDLE", kDot, stationed, slots, kDot, idle), cx,
          y3 + 92.0f, cw, 5, 10.4f, stationed < slots ? cool::kGrey : cool::kGold);
    const float lt = y3 + 104.0f;
    const float bar_top = y + h - 54.0f;
    const float v = std::max(bar_top - 12.0f - lt, 74.0f);
    const uint64_t k = static_cast<uint64_t>(std::max(std::floor((v + 5.0f) / 45.0f), 2.0f));
    const uint64_t total = c.crew.roster.size();
    const uint64_t max_scroll = total > k ? total - k : 0;
    // The roster's offset is scroll list 22, the one its scrollbar drags and the wheel moves.
    c.ui.scroll.maximum[kFacilityRosterList] = max_scroll;
    uint64_t& offset = c.ui.scroll.offset[kFacilityRosterList];
    offset = std::min(offset, max_scroll);
    if (total == 0) {
        t.centred("No Goblins recruited yet \xE2\x80\x94 open Workers & Tavern to hire your crew.", px - 14.0f + pw / 2.0f,
                  lt + v * 0.45f, cw, 5, 11.4f, cool::kGrey);
    } else {
        const float r = total > k ? cw - 16.0f : cw;
        for (uint64_t j = 0; j < k && offset + j < total; ++j) {
            const EstateWorker& wk = c.e.workers[c.crew.roster[offset + j]];
            fac_draw_roster_row(c, wk, s, stationed, slots, cx, lt + 45.0f * static_cast<float>(j), r);
        }
        if (total > k)
            ui_vscrollbar(c.ui, c.quads, c.regions, cx + cw - 18.0f, lt, 45.0f * static_cast<float>(k) - 5.0f, offset, k,
                          total, kFacilityRosterList, c.cursor);
    }

    // Bottom bar.
    const float B = bar_top;
    if (fac_upgrading(row)) {
        c.quads.push_back(fac_flat(c.ui, {cx, B - 9.0f, cw, 5.0f}, glm::vec4(0.0f, 0.0f, 0.0f, 0.5f)));
        c.quads.push_back(fac_flat(c.ui, {cx, B - 9.0f, cw * fac_progress(*row, 0.04f), 5.0f}, cool::kGold));
        fac_disabled(c, {cx, B, cw - 160.0f, 40.0f},
                     format_on_stack(buf, "BUILDING ({})", ui_format_timer_into(n, row->countdown_seconds)), 11.4f);
        const uint64_t rush = estate_rush_cost(tier);
        const UiRect rr{cx + cw - 150.0f, B, 150.0f, 40.0f};
        if (fac_non_negative(c.world.local_player.zen) < rush) {
            fac_disabled(c, rr, format_on_stack(line, "NEED {} ZEN", ui_format_thousands_into(m, rush)), 10.4f);
        } else {
            ui_button(c.ui, c.quads, c.regions, rr,
                      format_on_stack(line, "EXPEDITE -30M ({})", ui_format_thousands_into(m, rush)), 11.8f,
                      fac_content("EXPEDITE_UPGRADE", 0, 0, s), c.cursor);
        }
    } else if (tier >= 20) {
        fac_disabled(c, {cx, B, cw, 40.0f}, "TIER 20 MASTERED", 11.8f);
    } else {
        std::array<char, 256> missing{};
        const EstateDetailBar bar = estate_detail_bar(c.e, s, c.world.local_player.zen, c.vip, buf, missing);
        if (!bar.missing.empty()) {
            std::array<char, 272> ml{};
            t.centred(format_on_stack(ml, "Missing: {}", bar.missing), px - 14.0f + pw / 2.0f, B - 10.0f, cw, 5, 10.8f,
                      cool::kGold);
        }
        if (bar.enabled) ui_button(c.ui, c.quads, c.regions, {cx, B, cw, 40.0f}, bar.label, 12.6f, bar.action, c.cursor);
        else if (!bar.label.empty()) fac_disabled(c, {cx, B, cw, 40.0f}, bar.label, 11.2f);
    }
}

}  // namespace

void ui_draw_estate_facilities_tab(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                                   const WorldState& world, const EstateTabFrame& frame, float mouse_x, float mouse_y,
                                   std::optional<EstateHoverCard>& hover_card) {
    const EstateState& e = world.content.estate;
    const bool vip = frame.vip != 0;
    // The summary and the tier texts change only with the estate: kept while it stays equal, so a
    // steady frame allocates nothing. The crew is grouped once a frame into last frame's storage.
    struct Derived {
        bool valid = false;
        bool vip = false;
        EstateState estate;
        EstateProductionSummary summary;
        std::array<std::pair<std::string, std::string>, kEstateFacilityKinds> tier_texts;
        EstateCrewGroups crew;
    };
    static thread_local Derived d;
    if (!d.valid || d.vip != vip || !(d.estate == e)) {
        d.valid = true;
        d.vip = vip;
        d.estate = e;
        d.summary = estate_production_summary(e, vip);
        for (uint8_t k = 0; k < kEstateFacilityKinds; ++k) {
            const int tier = estate_shown_tier(estate_facility_row(e, k));
            d.tier_texts[k] = estate_facility_tier_info(e, d.summary, k, static_cast<uint8_t>(std::min(tier, 255)),
                                                        frame.vip);
        }
    }
    const EstateProductionSummary& summary = d.summary;
    const uint8_t selected = std::min<uint8_t>(ui.actions.facility_page, 7);
    estate_group_crew(d.crew, e, selected);
    FacCtx c{ui, quads, regions, world, e, frame, summary, d.crew, d.tier_texts, {mouse_x, mouse_y}, hover_card,
             selected, vip};
    FacText t{ui, quads};
    const float x = frame.x, w = frame.w, y = frame.top, h = frame.h;
    const float side = std::min(488.0f, std::max(388.0f, std::round(0.34f * w)));
    const float left = std::max(w - side - 14.0f, 520.0f);

    std::array<char, 128> line{};
    std::array<char, 32> a{}, b{};
    t.spaced(format_on_stack(line, "STRONGHOLD FACILITIES (8)   {}   MANOR T{}/20   {}   QUEUE {}/{}", kDot,
                             estate_manor_tier(e), kDot, estate_queue_count(e), estate_queue_capacity(e, vip)),
             x + 2.0f, y + 13.0f, 5, 12.0f, 1.1f, cool::kWhite);
    const std::string tenths = estate_format_tenths(summary.hall_qesh_tribute);
    const std::string hundredths = ui_format_hundredths(summary.vein_yield);
    std::array<char, 192> yields{};
    ui_draw_text_fit_right_plain(
        ui, quads,
        format_on_stack(yields, "+{} Zen/h  {}  +{} Qesh/h  {}  +{} {}/d  {}  Hero 24/7: +{}% EXP / +{}% Drop",
                        ui_format_thousands_into(a, summary.hall_zen_per_hour), kDot, tenths, kDot, hundredths,
                        summary.vein_jewel, kDot, summary.total_hero_exp, summary.total_hero_drop),
        x + left - 2.0f, y + 13.0f, std::max(left - 390.0f, 200.0f), 5, 11.0f, cool::kGold);
    (void)b;

    const float area = std::max(h - 30.0f, 360.0f);
    const float cw = std::floor((left - 30.0f) / 4.0f);
    const float ch = std::floor((area - 10.0f) / 2.0f);
    for (size_t i = 0; i < kGridOrder.size(); ++i) {
        const float col = static_cast<float>(i % 4), rowi = static_cast<float>(i / 4);
        const float cx = x + col * (cw + 10.0f), cy = y + 30.0f + rowi * (ch + 10.0f);
        const float cww = i % 4 == 3 ? x + left - cx : cw;
        const float chh = i / 4 == 1 ? y + 30.0f + area - cy : ch;
        fac_draw_card(c, kGridOrder[i], {cx, cy, cww, chh});
    }
    fac_draw_detail(c, x, w, y, h, left);
}

}  // namespace zo
