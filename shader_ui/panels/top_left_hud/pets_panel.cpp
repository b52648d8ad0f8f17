#include "shader_ui/panels/top_left_hud/pets_panel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <span>

#include <fmt/format.h>

#include "platform/utf8.h"
#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/panels/hud/hud_common.h"
#include "shader_ui/panels/text_formatters.h"
#include "shader_ui/panels/top_left_hud/shortcut_cards.h"
#include "shader_ui/panels/top_left_hud/top_left_style.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/ui_state.h"
#include "world_sim/companions.h"
#include "world_sim/hero/hero_state.h"
#include "world_sim/hero/skill_book.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr uint32_t kArrowsType = 2101;
constexpr uint32_t kBoltsType = 2102;
constexpr int32_t kKindScepter = 4;
constexpr int32_t kKindBow = 6;
constexpr int32_t kKindCrossbow = 7;
constexpr uint16_t kSlotPet = 8;
constexpr uint16_t kSlotHorse = 12;
constexpr uint16_t kSlotRaven = 13;
constexpr uint16_t kInfinityArrow = 6;
constexpr uint32_t kStackFull = 255;
constexpr uint8_t kPetMaxLevel = 50;
constexpr uint32_t kOfflineReservePacks = 2;
constexpr uint32_t kOfflineReserveTotal = 510;

constexpr float kRowWithExp = 44.0f;
constexpr float kRowPlain = 34.0f;

constexpr glm::vec4 kTooltipElf{0.62f, 0.90f, 0.70f, 1.0f};
constexpr glm::vec4 kTooltipDark{0.78f, 0.70f, 0.98f, 1.0f};
constexpr glm::vec3 kQuiverBar{0.86f, 0.72f, 0.46f};
constexpr glm::vec3 kSummonBar{0.42f, 0.86f, 0.56f};
constexpr glm::vec3 kLifeBar{0.62f, 0.52f, 0.92f};
constexpr glm::vec3 kPetBar{0.56f, 0.80f, 0.96f};
constexpr glm::vec3 kWarningBar{0.95f, 0.36f, 0.30f};
constexpr glm::vec3 kExpBar{0.94f, 0.80f, 0.42f};
constexpr glm::vec4 kPetTrack{0.045f, 0.042f, 0.04f, 0.92f};
constexpr glm::vec4 kFrame{0.06f, 0.055f, 0.05f, 0.85f};
constexpr glm::vec4 kFrameEdge{0.55f, 0.45f, 0.28f, 0.7f};
constexpr glm::vec4 kRowDivider{0.86f, 0.70f, 0.40f, 0.18f};

constexpr float kPhaseQuiver = 0.15f;
constexpr float kPhaseHorse = 0.41f;
constexpr float kPhaseRaven = 0.72f;
constexpr float kPhasePetSlot = 1.37f;

constexpr std::string_view kArrowsMesh = "items/ammo/Arrows/arrows.oxmesh";
constexpr std::string_view kBoltsMesh = "items/ammo/CrossbowBolts/crossbowbolts.oxmesh";

struct RavenModeText {
    std::string_view pill;
    std::string_view description;
    glm::vec3 colour;
};
constexpr std::array<RavenModeText, 3> kRavenModes{{
    {"IDLE", "Idle (Passive — click pill to switch)", {0.64f, 0.62f, 0.60f}},
    {"AUTO", "Auto (Hunts nearby foes — click pill)", {0.36f, 0.90f, 0.56f}},
    {"ASSIST", "Assist (Strikes your target — click pill)", {0.46f, 0.80f, 0.98f}},
}};

struct PetDef {
    uint32_t type;
    std::string_view name;
    std::string_view mesh;
    std::string_view note;
};
constexpr std::string_view kAngelMesh = "items/pets/GuardianAngel/guardianangel.oxmesh";
constexpr std::array<PetDef, 8> kPets{{
    {1801, "Guardian Angel", kAngelMesh, "Absorbs 20% incoming damage & grants +50 Max HP."},
    {1802, "Imp", "items/pets/Imp/imp.oxmesh", "Increases Physical, Wizardry & Curse Damage by +30%."},
    {1803, "Horn of Brannoch", "items/pets/HornOfBrannoch/hornofbrannoch.oxmesh",
     "Swift Varneth war-mount granting mounted travel & Pierce."},
    {1804, "Horn of Pellox", "items/pets/HornOfPellox/hornofpellox.oxmesh",
     "Winged mount: +15% Damage, 10% Damage Absorption & flight."},
    {1805, "Diru Vodev", "items/pets/DarkHorse/darkhorse.oxmesh",
     "Dark Lord Imperial Warhorse: Defense bonus & Earthshake."},
    {1806, "Vivo Dozev", "items/pets/DarkRaven/darkraven.oxmesh",
     "Dark Lord Command Falcon scaling autonomous strikes with CMD."},
    {1808, "Demon", "items/pets/Demon/demon.oxmesh", "Abyssal Guardian: +40% Attack/Wizardry Power & +10 Atk Speed."},
    {1809, "Spirit of Guardian", "items/pets/SpiritOfGuardian/spiritofguardian.oxmesh",
     "Celestial Guardian: Absorbs 30% incoming damage & +50 Max HP."},
}};
constexpr std::array<std::string_view, 4> kRediroNames{"Horn of Rediro (Red)", "Horn of Rediro (Black)",
                                                       "Horn of Rediro (Blue)", "Horn of Rediro (Gold)"};
constexpr std::array<std::string_view, 4> kRediroMeshes{
    "items/pets/mounts/RediroRed/fenrirred.oxmesh", "items/pets/mounts/RediroBlack/fenrirblack.oxmesh",
    "items/pets/mounts/RediroBlue/fenrirblue.oxmesh", "items/pets/mounts/RediroGold/fenrirgold.oxmesh"};
constexpr std::string_view kRediroNote = "Mythic Astral Guardian Beast unleashing Plasma Storm.";

// The offline hero shows stand-ins for what an empty item list would otherwise hide.
bool offline_stand_ins(const WorldState& world) { return world.net.cached_online == 0 && world.inventory.empty(); }

const ItemRecord* equipped_where(const WorldState& world, auto&& test) {
    for (const ItemRecord& i : world.inventory)
        if (i.location == kItemEquipped && test(i)) return &i;
    return nullptr;
}

bool has_buff(const WorldState& world, uint16_t id) {
    const auto& buffs = world.hero.skills.active_buffs;
    return std::any_of(buffs.begin(), buffs.end(), [id](const ActiveBuff& b) { return b.buff_id == id; });
}

uint32_t units(const ItemRecord& i) { return std::max<uint32_t>(i.count, i.durability); }

float bar_of(float ratio) { return std::clamp(hud_finite(ratio), 0.0f, 1.0f); }

glm::vec3 life_colour(float ratio, glm::vec3 base) { return ratio < 0.25f ? kWarningBar : base; }

uint8_t companion_level(uint8_t raw) { return std::min<uint8_t>(std::max<uint8_t>(raw, 1), kPetMaxLevel); }

std::string level_text(uint8_t level) {
    return level >= kPetMaxLevel ? std::string("Lv. 50 MAX") : fmt::format("Lv. {}", level);
}

std::string class_key(const WorldState& world) {
    const std::string_view own = trim_unicode_white_space(world.local_player.class_name);
    if (!own.empty()) return hud_ascii_lower(own);
    const auto& classes = world.hero.classes;
    if (classes.empty()) return {};
    return hud_ascii_lower(classes[world.hero.class_index % classes.size()].code);
}

std::optional<PetPanelCard> quiver_card(const WorldState& world) {
    const bool stand_in = offline_stand_ins(world);
    bool bow = false, crossbow = false;
    if (stand_in) {
        bow = world.hero.weapon_kind == kKindBow || world.hero.offhand_kind == kKindBow;
        crossbow = world.hero.weapon_kind == kKindCrossbow || world.hero.offhand_kind == kKindCrossbow;
    } else {
        bow = equipped_where(world, [](const ItemRecord& i) { return i.kind == kKindBow; }) != nullptr;
        crossbow = equipped_where(world, [](const ItemRecord& i) { return i.kind == kKindCrossbow; }) != nullptr;
    }
    bool arrows = false;
    if (bow) {
        arrows = true;
    } else if (crossbow) {
        arrows = false;
    } else if (equipped_where(world, [](const ItemRecord& i) { return it_type(i) == kArrowsType; })) {
        arrows = true;
    } else if (!equipped_where(world, [](const ItemRecord& i) { return it_type(i) == kBoltsType; })) {
        return std::nullopt;
    }
    const uint32_t type = arrows ? kArrowsType : kBoltsType;
    const ItemRecord* ammo = equipped_where(world, [type](const ItemRecord& i) { return it_type(i) == type; });

    PetPanelCard c;
    const std::string_view name = arrows ? "Arrows" : "Bolts";
    c.label = std::string(name);
    c.mesh_path = std::string(arrows ? kArrowsMesh : kBoltsMesh);
    if (ammo && !trim_unicode_white_space(ammo->model_path).empty()) c.mesh_path = ammo->model_path;

    uint32_t equipped = ammo ? units(*ammo) : 0;
    uint32_t packs = 0;
    uint64_t total = 0;
    if (stand_in) {
        packs = kOfflineReservePacks;
        total = kOfflineReserveTotal;
        equipped = world.hero.has_ammo ? kStackFull : 0;
    } else {
        for (const ItemRecord& i : world.inventory) {
            if (i.location != kItemBag || it_type(i) != type) continue;
            ++packs;
            total += units(i);
        }
    }
    c.bar_colour = kQuiverBar;
    if (has_buff(world, kInfinityArrow)) {
        c.value = fmt::format("INF  {}/{}", std::max(equipped, kStackFull), kStackFull);
        c.bar_ratio = 1.0f;
        c.info = "Infinity Arrow Active: Zero ammo consumed per shot!";
    } else {
        if (equipped > 0) {
            c.value = fmt::format("{} / {} ({})", equipped, kStackFull, packs);
            c.bar_ratio = std::min(static_cast<float>(equipped) / static_cast<float>(kStackFull), 1.0f);
            if (c.bar_ratio < 0.22f) c.bar_colour = kWarningBar;
        } else {
            c.value = fmt::format("0 / {} ({})", kStackFull, packs);
            c.bar_ratio = 0.0f;
        }
        c.info = fmt::format("Equipped: {} / 255   •   Bag Reserve: {} packs ({} total)", equipped, packs, total);
    }
    c.title = fmt::format("{} QUIVER STATUS", hud_ascii_upper(name));
    c.note = "ZO Helper & Server auto-reload spare stacks from Inventory at 0.";
    c.preview_phase = kPhaseQuiver;
    c.tooltip_colour = kTooltipGold;
    c.accent_colour = kQuiverBar;
    return c;
}

std::optional<PetPanelCard> summon_card(const WorldState& world) {
    if (!world.hero.summon) return std::nullopt;
    const SummonedCreature& s = *world.hero.summon;
    PetPanelCard c;
    const float ratio = std::min(static_cast<float>(std::max<uint32_t>(s.hp, 1)) /
                                     static_cast<float>(std::max<uint32_t>(s.max_hp, 1)),
                                 1.0f);
    c.bar_ratio = ratio;
    c.bar_colour = ratio < 0.25f ? kWarningBar : kSummonBar;
    c.is_icon = true;
    const OxSkillDef* def = s.skill_id ? ws_skill_def(world.hero.skills, s.skill_id) : nullptr;
    c.icon_key = def ? "skill:" + hud_ascii_lower(def->codeName) : "skill:summon" + hud_ascii_lower(s.name);
    const std::string hp = ui_format_thousands(s.hp), max_hp = ui_format_thousands(s.max_hp);
    c.label = s.name;
    c.value = fmt::format("{} / {}", hp, max_hp);
    c.title = fmt::format("SUMMONED {}", hud_ascii_upper(s.name));
    c.info = fmt::format("Guardian HP: {} / {}", hp, max_hp);
    c.note = "Autonomously hunts hostile monsters & defends its Elf summoner.";
    c.tooltip_colour = kTooltipElf;
    c.accent_colour = kSummonBar;
    return c;
}

struct Companion {
    const ItemRecord* item = nullptr;  // none for an offline stand-in
    uint8_t life = 0;
    uint8_t level = 1;  // 1..50
};

std::optional<Companion> find_companion(const WorldState& world, uint32_t type, bool raven) {
    if (offline_stand_ins(world)) {
        const HeroState& h = world.hero;
        const bool present = raven ? (h.pet_item_1 == type || h.pet_item_3 == type) : h.pet_item_2 == type;
        if (!present) return std::nullopt;
        return Companion{nullptr, 255, 1};
    }
    const ItemRecord* item = equipped_where(world, [&](const ItemRecord& i) {
        if (it_type(i) != type) return false;
        return raven ? (i.slot == kSlotRaven || i.slot == 1) : i.slot == kSlotHorse;
    });
    if (!item) return std::nullopt;
    return Companion{item, item->durability, companion_level(item->level)};
}

void add_exp_row(PetPanelCard& c, const PetLevelProgress& p) {
    c.exp_ratio = p.ratio;
    c.exp_label = p.short_text;
}

std::optional<PetPanelCard> horse_card(const WorldState& world) {
    const std::optional<Companion> horse = find_companion(world, kItemDiruVodev, false);
    if (!horse) return std::nullopt;
    const HudStats st = hud_stats(world);
    const int64_t L = horse->level;
    const int64_t absorb = L / 2 + 15;
    const int64_t defence = st.agility / 20 + 2 * L + 5;
    const int64_t p = std::max<int64_t>(st.skill_damage_percent, 100);
    const int64_t base = st.strength / 10 + st.command / 4 + 270;
    const int64_t low = std::max<int64_t>(p * (base + st.physical_min) / 100, 8);
    const int64_t high = std::max<int64_t>(p * (base + st.physical_max) / 100, low);
    const PetLevelProgress progress = pet_level_progress(horse->item, horse->level);
    const std::string lv = level_text(horse->level);

    PetPanelCard c;
    c.label = fmt::format("Diru Vodev • {}", lv);
    c.value = fmt::format("{} / 255", horse->life);
    c.title = fmt::format("DIRU VODEV ({}) [HORSE SLOT]", hud_ascii_upper(lv));
    c.info = fmt::format("Life: {}/255 • +{} DEF • {}% Absorb • Earthshake: {}~{} DMG", horse->life, defence, absorb,
                         low, high);
    c.note = fmt::format("{} • Never lost at 0 HP — heal via Shop Repair, VIP [Shift+R], or Jewel of Bless.",
                         progress.line);
    add_exp_row(c, progress);
    c.bar_ratio = static_cast<float>(horse->life) / 255.0f;
    c.bar_colour = life_colour(c.bar_ratio, kLifeBar);
    c.preview_phase = kPhaseHorse;
    c.mesh_path = horse->item && !trim_unicode_white_space(horse->item->model_path).empty()
                      ? horse->item->model_path
                      : std::string(kPets[4].mesh);
    c.tooltip_colour = kTooltipDark;
    c.accent_colour = kLifeBar;
    return c;
}

int64_t scepter_bonus(const WorldState& world) {
    int64_t s = 0;
    for (const ItemRecord& i : world.inventory) {
        if (i.location != kItemEquipped || (i.slot != 0 && i.slot != 1) || i.kind != kKindScepter) continue;
        if (i.wizardry_damage <= 0) continue;
        const int64_t stat = i.durability == 0 ? i.wizardry_damage / 2 : i.wizardry_damage;
        s += stat + 4 * int64_t{i.option_level};
    }
    return std::max<int64_t>(s, 0);
}

std::optional<PetPanelCard> raven_card(const UiState& ui, const WorldState& world) {
    const std::optional<Companion> raven = find_companion(world, kItemVivoDozev, true);
    if (!raven) return std::nullopt;
    const HudStats st = hud_stats(world);
    const int64_t L = raven->level;
    const int64_t cmd = st.command;
    const int64_t s = scepter_bonus(world);
    const int64_t base_low = 15 * L + cmd / 6 + 180;
    const int64_t base_high = 15 * L + cmd / 3 + 200;
    const int64_t atk_low = base_low * (s + 100) / 100;
    const int64_t atk_high = std::max(std::max(base_high, base_low) * (s + 100) / 100, atk_low);
    const int64_t speed = L * 820 / 1024 + cmd / 50 + 20;
    const int64_t interval = 1050 - std::min<int64_t>(6 * speed, 570);
    const RavenModeText& mode = kRavenModes[std::min<size_t>(ui.actions.raven_mode, kRavenModes.size() - 1)];
    const PetLevelProgress progress = pet_level_progress(raven->item, raven->level);
    const std::string lv = level_text(raven->level);

    PetPanelCard c;
    c.label = fmt::format("Vivo Dozev • {}", lv);
    c.value = fmt::format("{} / 255", raven->life);
    c.title = fmt::format("VIVO DOZEV ({}) [MODE: {}]", hud_ascii_upper(lv), mode.pill);
    c.info = fmt::format("ATK: {}~{}{} • SPD {} ({}ms) • 30% AoE Splash", atk_low, atk_high,
                         s >= 1 ? fmt::format(" (+{}% Scepter)", s) : std::string(), speed, interval);
    c.note = fmt::format("{} • {} • Never lost at 0 HP (Shop Repair / VIP [Shift+R] / Bless).", mode.description,
                         progress.line);
    c.pill_word = std::string(mode.pill);
    c.pill_colour = mode.colour;
    add_exp_row(c, progress);
    c.bar_ratio = static_cast<float>(raven->life) / 255.0f;
    c.bar_colour = life_colour(c.bar_ratio, kLifeBar);
    c.preview_phase = kPhaseRaven;
    c.mesh_path = raven->item && !trim_unicode_white_space(raven->item->model_path).empty()
                      ? raven->item->model_path
                      : std::string(kPets[5].mesh);
    c.tooltip_colour = kTooltipDark;
    c.accent_colour = mode.colour;
    return c;
}

std::optional<PetPanelCard> pet_slot_card(const WorldState& world) {
    const bool stand_in = offline_stand_ins(world);
    const ItemRecord* item = nullptr;
    int64_t type = 0;
    if (stand_in) {
        type = world.hero.pet_item_1;
    } else {
        item = equipped_where(world, [](const ItemRecord& i) { return i.slot == kSlotPet; });
        if (item) type = item->type_id;
    }
    if (type < 1) return std::nullopt;

    std::string_view name = "Companion", mesh = kAngelMesh, note = "Equipped VardoZo Guardian / Mount.";
    if (type == kRediroItem) {
        const uint8_t bits = item ? item->excellent_flags : 0;
        const size_t colour = (bits & 4u) ? 3 : (bits & 2u) ? 2 : (bits & 1u) ? 1 : 0;
        name = kRediroNames[colour];
        mesh = kRediroMeshes[colour];
        note = kRediroNote;
    } else {
        for (const PetDef& d : kPets) {
            if (d.type == type) {
                name = d.name;
                mesh = d.mesh;
                note = d.note;
            }
        }
    }
    PetPanelCard c;
    const std::string_view own_name = item ? trim_unicode_white_space(item->display_name) : std::string_view();
    c.label = own_name.empty() ? std::string(name) : std::string(own_name);
    const uint8_t level = companion_level(item ? item->level : 1);
    if (type == kItemDiruVodev || type == kItemVivoDozev) {
        c.label = fmt::format("{} Lv.{}", name, level);
        add_exp_row(c, pet_level_progress(item, level));
    }
    const uint32_t life = item ? item->durability : 255;
    c.value = fmt::format("{} / 255", life);
    c.title = fmt::format("{} [PET SLOT]", hud_ascii_upper(c.label));
    c.info = fmt::format("Guardian / Mount HP: {} / 255", life);
    c.note = std::string(note);
    c.bar_ratio = static_cast<float>(life) / 255.0f;
    c.bar_colour = life_colour(c.bar_ratio, kPetBar);
    c.mesh_path = item && !trim_unicode_white_space(item->model_path).empty() ? item->model_path : std::string(mesh);
    c.preview_phase = kPhasePetSlot;
    c.tooltip_colour = kTooltipGold;
    c.accent_colour = kPetBar;
    return c;
}

float row_height(const PetPanelCard& c) { return c.exp_label ? kRowWithExp : kRowPlain; }

void gauge(UiState& ui, std::vector<UiQuad>& quads, UiRect track, float ratio, glm::vec3 rgb) {
    quads.push_back(hud_quad(ui, track, kPetTrack, glm::vec4(0.0f), glm::vec3(0.0f), kHudModeSolid, glm::vec4(0.0f)));
    if (ratio > 0.01f) {
        quads.push_back(hud_quad(ui, {track.x, track.y, track.w * bar_of(ratio), track.h}, glm::vec4(rgb, 0.96f),
                                 glm::vec4(0.0f), glm::vec3(0.0f), kHudModeSolid, glm::vec4(0.0f)));
    }
}

}  // namespace

PetLevelProgress pet_level_progress(const ItemRecord* item, uint8_t level) {
    const uint64_t L = std::max<uint8_t>(level, 1);
    PetLevelProgress p;
    if (L >= kPetMaxLevel) {
        p.short_text = "MAX";
        p.line = "EXP: MAX LEVEL (Req. 1,000 CMD)";
        p.ratio = 1.0f;
        return p;
    }
    const auto total = [](uint64_t n) { return 95 * n * n * n + 450 * n; };
    uint64_t need = std::max<uint64_t>(total(L) - total(L - 1), 1);
    if (item && item->companion_exp_next != 0) need = item->companion_exp_next;
    const uint64_t have = item ? std::min(item->companion_exp, need) : 0;
    const double fraction = static_cast<double>(have) / static_cast<double>(need);
    const uint64_t percent = std::min<uint64_t>(static_cast<uint64_t>(std::floor(fraction * 100.0)), 100);
    p.short_text = fmt::format("XP {}%", percent);
    p.line = fmt::format("XP: {} / {} ({}%) • Req. {} CMD", ui_format_thousands(have), ui_format_thousands(need),
                         percent, 20 * L);
    p.ratio = static_cast<float>(std::min(fraction, 1.0));
    return p;
}

namespace {

// At most one row of each kind, so the drawing path keeps the list in a fixed array, not the heap.
struct PetCardList {
    std::array<PetPanelCard, 5> cards;
    size_t count = 0;
    void add(std::optional<PetPanelCard>&& c) {
        if (c) cards[count++] = std::move(*c);
    }
    std::span<const PetPanelCard> view() const { return {cards.data(), count}; }
};

void build_pet_cards(const UiState& ui, const WorldState& world, PetCardList& list, bool* has_quiver) {
    std::optional<PetPanelCard> quiver = quiver_card(world);
    if (has_quiver) *has_quiver = quiver.has_value();
    list.add(std::move(quiver));
    list.add(summon_card(world));
    list.add(horse_card(world));
    list.add(raven_card(ui, world));
    list.add(pet_slot_card(world));
}

}  // namespace

std::vector<PetPanelCard> hud_pet_cards(const UiState& ui, const WorldState& world, bool* has_quiver) {
    PetCardList list;
    build_pet_cards(ui, world, list, has_quiver);
    return std::vector<PetPanelCard>(std::make_move_iterator(list.cards.begin()),
                                     std::make_move_iterator(list.cards.begin() + static_cast<std::ptrdiff_t>(list.count)));
}

std::string_view hud_pets_title(const WorldState& world, bool has_quiver) {
    const std::string key = class_key(world);
    if (key == "fairyelf") return "PETS • SUMMON • AMMO";
    if (key == "darklord") return "PETS • HORSE • RAVEN";
    return has_quiver ? "PETS & AMMUNITION" : "PETS & GUARDIANS";
}

void hud_pets_panel(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                    std::vector<UiRect>& blockers, float& y, const WorldState& world, glm::vec2 pointer,
                    HudTooltipCard& tooltip) {
    bool has_quiver = false;
    PetCardList list;
    build_pet_cards(ui, world, list, &has_quiver);
    const std::span<const PetPanelCard> cards = list.view();
    if (cards.empty()) return;
    const float y0 = y;
    const bool expanded = !ui.actions.pets_panel_collapsed;
    float h = kHeaderH;
    if (expanded) {
        float rows = 0.0f;
        for (const PetPanelCard& c : cards) rows += row_height(c);
        h = kHeaderH + 10.0f + rows + 6.0f * static_cast<float>(cards.size() - 1) + 10.0f;
    }
    const bool header_hovered = inside(pointer, 16.0f, y0, 214.0f, kHeaderH);

    blockers.push_back({16.0f, y0, 214.0f, h});
    regions.push_back(ClickRegion{make_ui_action(UiActionKind::NoAction), 16.0f, y0, 214.0f, h});
    regions.push_back(ClickRegion{make_ui_action(UiActionKind::HudTogglePetsPanel), 16.0f, y0, 214.0f, kHeaderH});
    quads.push_back(hud_quad(ui, {16.0f, y0, 232.0f, h}, kHudCardFill, header_hovered ? kHudRowGold : kFrameEdge,
                             glm::vec3(0.0f), kHudModeWidget,
                             glm::vec4(std::max(h, 24.0f), kHudWidgetCard, 2.0f, header_hovered ? 1.0f : 0.0f)));

    const float mid = hud_round(y0 + 14.0f);
    hud_text(ui, quads, hud_pets_title(world, has_quiver), 27.0f, mid, 1, 10.8f, kHudRowGold, HudAlign::Left, true);
    quads.push_back(hud_quad(ui, {210.0f, hud_round(mid - 5.5f), 11.0f, 11.0f},
                             header_hovered ? kHudRowGold : kHudRowLight, glm::vec4(0.0f), glm::vec3(0.0f),
                             kHudModeWidget, glm::vec4(0.0f, 20.0f, expanded ? 0.0f : 1.0f, 0.0f)));
    if (!expanded) {
        hud_text(ui, quads, fmt::format("{}", cards.size()), 204.0f, mid, 1, 10.6f, kHudRowWarm, HudAlign::Right, true);
        y = y0 + h + 14.0f;
        return;
    }

    quads.push_back(hud_quad(ui, {26.0f, hud_round(y0 + 22.5f), 194.0f, 11.0f}, glm::vec4(0.72f, 0.58f, 0.34f, 0.7f),
                             glm::vec4(0.0f), glm::vec3(0.0f), kHudModeWidget,
                             glm::vec4(0.0f, kHudWidgetDivider, 0.0f, 0.0f)));
    float r = y0 + 38.0f;
    for (size_t i = 0; i < cards.size(); ++i) {
        const PetPanelCard& c = cards[i];
        const float rh = row_height(c);
        const bool hovered = inside(pointer, 20.0f, r, 206.0f, rh);
        if (hovered) {
            quads.push_back(hud_quad(ui, {18.0f, r - 2.0f, 210.0f, rh + 4.0f}, kHoverWash, glm::vec4(0.0f),
                                     glm::vec3(0.0f), kHudModeWidget, glm::vec4(1.0f, 27.0f, 1.0f, 0.0f)));
        }
        if (i + 1 < cards.size()) {
            quads.push_back(hud_quad(ui, {27.0f, r + rh + 3.0f, 192.0f, 1.0f}, kRowDivider, glm::vec4(0.0f),
                                     glm::vec3(0.0f), kHudModeSolid, glm::vec4(0.0f)));
        }
        const float frame_y = hud_round(r + (rh - 26.0f) / 2.0f);
        ui_push_solid_quad_params(ui, quads, {26.0f, frame_y, 26.0f, 26.0f}, kFrame,
                                  glm::vec4(c.accent_colour, 0.8f), 1.0f);
        if (c.is_icon) {
            ui_draw_sprite_fit(ui, quads, c.icon_key, {27.0f, frame_y + 1.0f, 24.0f, 24.0f}, 1.0f, glm::vec4(1.0f));
        } else if (!c.mesh_path.empty()) {
            UiItemPreviewRequest preview;
            preview.mesh_name = c.mesh_path;
            preview.rect = {25.0f, frame_y - 1.0f, 28.0f, 28.0f};
            preview.turn = c.preview_phase;
            preview.hover = hovered ? 1 : 0;
            ui.item_preview_requests.push_back(std::move(preview));
        }

        const bool with_exp = c.exp_label.has_value();
        const float value_w = ui_measure_text(ui.text_atlas, 1, 10.6f, c.value);
        ui_draw_text_fit(ui, quads, c.label, 58.0f, r + (with_exp ? 10.0f : 11.0f),
                         std::max(162.0f - value_w - 10.0f, 48.0f), 1, 10.6f, hovered ? kHudRowGold : kHudRowLight,
                         false);
        hud_text(ui, quads, c.value, 220.0f, r + (with_exp ? 10.0f : 11.0f), 1, 10.6f, kHudRowWarm, HudAlign::Right,
                 true);
        gauge(ui, quads, {58.0f, r + (with_exp ? 20.0f : 22.0f), 162.0f, 4.0f}, c.bar_ratio, c.bar_colour);

        if (with_exp) {
            const bool pill = !c.pill_word.empty();
            gauge(ui, quads, {58.0f, r + 32.0f, pill ? 69.0f : 118.0f, 4.0f}, c.exp_ratio, kExpBar);
            if (pill) {
                const UiRect p{132.0f, r + 26.0f, 44.0f, 15.0f};
                const bool pill_lit = inside(pointer, p.x, p.y, p.w, p.h);
                regions.push_back(ClickRegion{make_ui_action(UiActionKind::HudCycleRavenMode), p.x, p.y, p.w, p.h});
                quads.push_back(hud_quad(ui, p, glm::vec4(c.pill_colour, pill_lit ? 0.42f : 0.22f),
                                         glm::vec4(c.pill_colour, 0.9f), glm::vec3(7.5f, 1.0f, 0.0f), kHudModeSolid,
                                         glm::vec4(0.0f)));
                hud_text(ui, quads, c.pill_word, 154.0f, p.y + p.h / 2.0f, 1, 9.4f, glm::vec4(c.pill_colour, 1.0f),
                         HudAlign::Centre, true);
            }
            hud_text(ui, quads, *c.exp_label, 220.0f, r + 34.0f, 1, 9.4f, kHudRowGold, HudAlign::Right, true);
        }
        if (hovered) hud_tooltip_write(tooltip, c.title, c.info, c.note, c.tooltip_colour, r + rh + 6.0f);
        r += rh + 6.0f;
    }
    y = y0 + h + 14.0f;
}

}  // namespace zo
