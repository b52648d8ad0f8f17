#include "shader_ui/panels/top_left_hud/pets_panel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <span>

#include <fmt/format.h>

#include "platform/ascii.h"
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

// The card's texts are written over the last frame's strings, so a steady frame allocates nothing.
template <typename... Args>
void set_text(std::string& out, fmt::format_string<Args...> format, Args&&... args) {
    out.clear();
    fmt::format_to(std::back_inserter(out), format, std::forward<Args>(args)...);
}

void append_upper(std::string& out, std::string_view text) {
    for (const char c : text) out.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
}

void append_lower(std::string& out, std::string_view text) {
    for (const char c : text) out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
}

// Every field back to a fresh card's value, the strings keeping their storage.
void reset_card(PetPanelCard& c) {
    for (std::string* s : {&c.label, &c.value, &c.title, &c.info, &c.note, &c.icon_key, &c.mesh_path, &c.pill_word})
        s->clear();
    c.exp_ratio = 0.0f;
    c.exp_label.reset();
    c.is_icon = false;
    c.preview_phase = 0.0f;
    c.pill_colour = glm::vec3(0.0f);
    c.tooltip_colour = glm::vec4(0.0f);
    c.bar_colour = glm::vec3(0.0f);
    c.bar_ratio = 0.0f;
    c.accent_colour = glm::vec3(0.0f);
}

std::string_view level_text(std::array<char, 24>& buf, uint8_t level) {
    return level >= kPetMaxLevel ? std::string_view("Lv. 50 MAX") : format_on_stack(buf, "Lv. {}", level);
}

// The hero's class code as the settings or the class list name it, in any letter case.
std::string_view class_code(const WorldState& world) {
    const std::string_view own = trim_unicode_white_space(world.local_player.class_name);
    if (!own.empty()) return own;
    const auto& classes = world.hero.classes;
    if (classes.empty()) return {};
    return classes[world.hero.class_index % classes.size()].code;
}

void set_mesh(PetPanelCard& c, const ItemRecord* item, std::string_view fallback) {
    if (item && !trim_unicode_white_space(item->model_path).empty()) c.mesh_path.assign(item->model_path);
    else c.mesh_path.assign(fallback);
}

bool quiver_card(const WorldState& world, PetPanelCard& c) {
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
        return false;
    }
    const uint32_t type = arrows ? kArrowsType : kBoltsType;
    const ItemRecord* ammo = equipped_where(world, [type](const ItemRecord& i) { return it_type(i) == type; });

    reset_card(c);
    const std::string_view name = arrows ? "Arrows" : "Bolts";
    c.label.assign(name);
    set_mesh(c, ammo, arrows ? kArrowsMesh : kBoltsMesh);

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
        set_text(c.value, "INF  {}/{}", std::max(equipped, kStackFull), kStackFull);
        c.bar_ratio = 1.0f;
        c.info.assign("Infinity Arrow Active: Zero ammo consumed per shot!");
    } else {
        if (equipped > 0) {
            set_text(c.value, "{} / {} ({})", equipped, kStackFull, packs);
            c.bar_ratio = std::min(static_cast<float>(equipped) / static_cast<float>(kStackFull), 1.0f);
            if (c.bar_ratio < 0.22f) c.bar_colour = kWarningBar;
        } else {
            set_text(c.value, "0 / {} ({})", kStackFull, packs);
            c.bar_ratio = 0.0f;
        }
        set_text(c.info, "Equipped: {} / 255   •   Bag Reserve: {} packs ({} total)", equipped, packs, total);
    }
    append_upper(c.title, name);
    c.title.append(" QUIVER STATUS");
    c.note.assign("ZO Helper & Server auto-reload spare stacks from Inventory at 0.");
    c.preview_phase = kPhaseQuiver;
    c.tooltip_colour = kTooltipGold;
    c.accent_colour = kQuiverBar;
    return true;
}

bool summon_card(const WorldState& world, PetPanelCard& c) {
    if (!world.hero.summon) return false;
    const SummonedCreature& s = *world.hero.summon;
    reset_card(c);
    const float ratio = std::min(static_cast<float>(std::max<uint32_t>(s.hp, 1)) /
                                     static_cast<float>(std::max<uint32_t>(s.max_hp, 1)),
                                 1.0f);
    c.bar_ratio = ratio;
    c.bar_colour = ratio < 0.25f ? kWarningBar : kSummonBar;
    c.is_icon = true;
    const OxSkillDef* def = s.skill_id ? ws_skill_def(world.hero.skills, s.skill_id) : nullptr;
    if (def) {
        c.icon_key.assign("skill:");
        append_lower(c.icon_key, def->codeName);
    } else {
        c.icon_key.assign("skill:summon");
        append_lower(c.icon_key, s.name);
    }
    std::array<char, 32> hp_buf, max_buf;
    const std::string_view hp = ui_format_thousands_into(hp_buf, s.hp), max_hp = ui_format_thousands_into(max_buf, s.max_hp);
    c.label.assign(s.name);
    set_text(c.value, "{} / {}", hp, max_hp);
    c.title.assign("SUMMONED ");
    append_upper(c.title, s.name);
    set_text(c.info, "Guardian HP: {} / {}", hp, max_hp);
    c.note.assign("Autonomously hunts hostile monsters & defends its Elf summoner.");
    c.tooltip_colour = kTooltipElf;
    c.accent_colour = kSummonBar;
    return true;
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

// A companion's way to its next level, in numbers; the texts are written from these.
struct LevelNumbers {
    bool top = false;  // level 50 or above
    uint64_t have = 0;
    uint64_t need = 1;
    uint64_t percent = 0;
    uint64_t command = 0;  // the CMD the level asks for
    float ratio = 0.0f;
};

LevelNumbers level_numbers(const ItemRecord* item, uint8_t level) {
    const uint64_t L = std::max<uint8_t>(level, 1);
    LevelNumbers n;
    if (L >= kPetMaxLevel) {
        n.top = true;
        n.ratio = 1.0f;
        return n;
    }
    const auto total = [](uint64_t k) { return 95 * k * k * k + 450 * k; };
    n.need = std::max<uint64_t>(total(L) - total(L - 1), 1);
    if (item && item->companion_exp_next != 0) n.need = item->companion_exp_next;
    n.have = item ? std::min(item->companion_exp, n.need) : 0;
    const double fraction = static_cast<double>(n.have) / static_cast<double>(n.need);
    n.percent = std::min<uint64_t>(static_cast<uint64_t>(std::floor(fraction * 100.0)), 100);
    n.command = 20 * L;
    n.ratio = static_cast<float>(std::min(fraction, 1.0));
    return n;
}

void set_level_short_text(std::string& out, const LevelNumbers& n) {
    if (n.top) out.assign("MAX");
    else set_text(out, "XP {}%", n.percent);
}

void append_level_line(std::string& out, const LevelNumbers& n) {
    if (n.top) {
        out.append("EXP: MAX LEVEL (Req. 1,000 CMD)");
        return;
    }
    std::array<char, 32> have_buf, need_buf;
    fmt::format_to(std::back_inserter(out), "XP: {} / {} ({}%) • Req. {} CMD", ui_format_thousands_into(have_buf, n.have),
                   ui_format_thousands_into(need_buf, n.need), n.percent, n.command);
}

void add_exp_row(PetPanelCard& c, const LevelNumbers& n) {
    c.exp_ratio = n.ratio;
    set_level_short_text(c.exp_label.emplace(), n);
}

bool horse_card(const WorldState& world, PetPanelCard& c) {
    const std::optional<Companion> horse = find_companion(world, kItemDiruVodev, false);
    if (!horse) return false;
    reset_card(c);
    const HudStats st = hud_stats(world);
    const int64_t L = horse->level;
    const int64_t absorb = L / 2 + 15;
    const int64_t defence = st.agility / 20 + 2 * L + 5;
    const int64_t p = std::max<int64_t>(st.skill_damage_percent, 100);
    const int64_t base = st.strength / 10 + st.command / 4 + 270;
    const int64_t low = std::max<int64_t>(p * (base + st.physical_min) / 100, 8);
    const int64_t high = std::max<int64_t>(p * (base + st.physical_max) / 100, low);
    const LevelNumbers progress = level_numbers(horse->item, horse->level);
    std::array<char, 24> lv_buf;
    const std::string_view lv = level_text(lv_buf, horse->level);

    set_text(c.label, "Diru Vodev • {}", lv);
    set_text(c.value, "{} / 255", horse->life);
    c.title.assign("DIRU VODEV (");
    append_upper(c.title, lv);
    c.title.append(") [HORSE SLOT]");
    set_text(c.info, "Life: {}/255 • +{} DEF • {}% Absorb • Earthshake: {}~{} DMG", horse->life, defence, absorb, low,
             high);
    append_level_line(c.note, progress);
    c.note.append(" • Never lost at 0 HP — heal via Shop Repair, VIP [Shift+R], or Jewel of Bless.");
    add_exp_row(c, progress);
    c.bar_ratio = static_cast<float>(horse->life) / 255.0f;
    c.bar_colour = life_colour(c.bar_ratio, kLifeBar);
    c.preview_phase = kPhaseHorse;
    set_mesh(c, horse->item, kPets[4].mesh);
    c.tooltip_colour = kTooltipDark;
    c.accent_colour = kLifeBar;
    return true;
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

bool raven_card(const UiState& ui, const WorldState& world, PetPanelCard& c) {
    const std::optional<Companion> raven = find_companion(world, kItemVivoDozev, true);
    if (!raven) return false;
    reset_card(c);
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
    const LevelNumbers progress = level_numbers(raven->item, raven->level);
    std::array<char, 24> lv_buf;
    const std::string_view lv = level_text(lv_buf, raven->level);

    set_text(c.label, "Vivo Dozev • {}", lv);
    set_text(c.value, "{} / 255", raven->life);
    c.title.assign("VIVO DOZEV (");
    append_upper(c.title, lv);
    fmt::format_to(std::back_inserter(c.title), ") [MODE: {}]", mode.pill);
    set_text(c.info, "ATK: {}~{}", atk_low, atk_high);
    if (s >= 1) fmt::format_to(std::back_inserter(c.info), " (+{}% Scepter)", s);
    fmt::format_to(std::back_inserter(c.info), " • SPD {} ({}ms) • 30% AoE Splash", speed, interval);
    set_text(c.note, "{} • ", mode.description);
    append_level_line(c.note, progress);
    c.note.append(" • Never lost at 0 HP (Shop Repair / VIP [Shift+R] / Bless).");
    c.pill_word.assign(mode.pill);
    c.pill_colour = mode.colour;
    add_exp_row(c, progress);
    c.bar_ratio = static_cast<float>(raven->life) / 255.0f;
    c.bar_colour = life_colour(c.bar_ratio, kLifeBar);
    c.preview_phase = kPhaseRaven;
    set_mesh(c, raven->item, kPets[5].mesh);
    c.tooltip_colour = kTooltipDark;
    c.accent_colour = mode.colour;
    return true;
}

bool pet_slot_card(const WorldState& world, PetPanelCard& c) {
    const bool stand_in = offline_stand_ins(world);
    const ItemRecord* item = nullptr;
    int64_t type = 0;
    if (stand_in) {
        type = world.hero.pet_item_1;
    } else {
        item = equipped_where(world, [](const ItemRecord& i) { return i.slot == kSlotPet; });
        if (item) type = item->type_id;
    }
    if (type < 1) return false;
    reset_card(c);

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
    const std::string_view own_name = item ? trim_unicode_white_space(item->display_name) : std::string_view();
    c.label.assign(own_name.empty() ? name : own_name);
    const uint8_t level = companion_level(item ? item->level : 1);
    if (type == kItemDiruVodev || type == kItemVivoDozev) {
        set_text(c.label, "{} Lv.{}", name, level);
        add_exp_row(c, level_numbers(item, level));
    }
    const uint32_t life = item ? item->durability : 255;
    set_text(c.value, "{} / 255", life);
    append_upper(c.title, c.label);
    c.title.append(" [PET SLOT]");
    set_text(c.info, "Guardian / Mount HP: {} / 255", life);
    c.note.assign(note);
    c.bar_ratio = static_cast<float>(life) / 255.0f;
    c.bar_colour = life_colour(c.bar_ratio, kPetBar);
    set_mesh(c, item, mesh);
    c.preview_phase = kPhasePetSlot;
    c.tooltip_colour = kTooltipGold;
    c.accent_colour = kPetBar;
    return true;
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
    const LevelNumbers n = level_numbers(item, level);
    PetLevelProgress p;
    set_level_short_text(p.short_text, n);
    append_level_line(p.line, n);
    p.ratio = n.ratio;
    return p;
}

void hud_build_pet_cards(const UiState& ui, const WorldState& world, PetCardList& list, bool* has_quiver) {
    list.count = 0;
    const auto add = [&](bool made) {
        if (made) ++list.count;
        return made;
    };
    const bool quiver = add(quiver_card(world, list.cards[list.count]));
    if (has_quiver) *has_quiver = quiver;
    add(summon_card(world, list.cards[list.count]));
    add(horse_card(world, list.cards[list.count]));
    add(raven_card(ui, world, list.cards[list.count]));
    add(pet_slot_card(world, list.cards[list.count]));
}

std::vector<PetPanelCard> hud_pet_cards(const UiState& ui, const WorldState& world, bool* has_quiver) {
    PetCardList list;
    hud_build_pet_cards(ui, world, list, has_quiver);
    const std::span<const PetPanelCard> cards = list.view();
    return std::vector<PetPanelCard>(cards.begin(), cards.end());
}

std::string_view hud_pets_title(const WorldState& world, bool has_quiver) {
    const std::string_view code = class_code(world);
    if (ascii_iequals(code, "fairyelf")) return "PETS • SUMMON • AMMO";
    if (ascii_iequals(code, "darklord")) return "PETS • HORSE • RAVEN";
    return has_quiver ? "PETS & AMMUNITION" : "PETS & GUARDIANS";
}

namespace {

float pets_card_height(std::span<const PetPanelCard> cards, bool folded) {
    if (cards.empty()) return 0.0f;
    if (folded) return kHeaderH;
    float rows = 0.0f;
    for (const PetPanelCard& c : cards) rows += row_height(c);
    return kHeaderH + 10.0f + rows + 6.0f * static_cast<float>(cards.size() - 1) + 10.0f;
}

}  // namespace

float hud_pets_panel_height(UiState& ui, const WorldState& world, bool folded) {
    hud_build_pet_cards(ui, world, ui.hud_pet_rows);
    return pets_card_height(ui.hud_pet_rows.view(), folded);
}

void hud_pets_panel(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                    std::vector<UiRect>& blockers, float& y, const WorldState& world, glm::vec2 pointer,
                    HudTooltipCard& tooltip, HudCardFold fold) {
    bool has_quiver = false;
    hud_build_pet_cards(ui, world, ui.hud_pet_rows, &has_quiver);
    const std::span<const PetPanelCard> cards = ui.hud_pet_rows.view();
    if (cards.empty()) return;
    const float y0 = y;
    const bool expanded = !fold.folded;
    const float h = pets_card_height(cards, fold.folded);
    const bool header_hovered = inside(pointer, 16.0f, y0, 214.0f, kHeaderH);

    blockers.push_back({16.0f, y0, 214.0f, h});
    regions.push_back(ClickRegion{make_ui_action(UiActionKind::NoAction), 16.0f, y0, 214.0f, h});
    regions.push_back(ClickRegion{make_ui_action(fold.toggles ? UiActionKind::HudTogglePetsPanel : UiActionKind::NoAction),
                                  16.0f, y0, 214.0f, kHeaderH});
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
        y = y0 + h + kTrackerCardGap;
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
            UiItemPreviewRequest& preview = ui_push_item_preview(ui, c.mesh_path);
            preview.rect = {25.0f, frame_y - 1.0f, 28.0f, 28.0f};
            preview.turn = c.preview_phase;
            preview.hover = hovered ? 1 : 0;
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
    y = y0 + h + kTrackerCardGap;
}

}  // namespace zo
