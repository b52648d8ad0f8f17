// The character catalog and what it names: the humanoid skeleton, three bare bodies per class, a
// starting armour set and weapon for each class, wings, a cape and a book, all plain boxes in flat
// colours on the shared skeleton.
#include <algorithm>
#include <array>
#include <cmath>

#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>

#include "ox_formats/character_catalog.h"
#include "tools/sample_content/sample_content.h"
#include "tools/sample_content/sample_models.h"

namespace zo::sample {
namespace {

struct ClassRow {
    const char* code;
    const char* title;  // the first tier's title; the later ones add to it
    bool female;
    float scale;
    glm::vec3 colour;  // the starting armour's colour
    // The set's two colours, which tint its upgrade glow as a real set's do (left at the format's
    // orange default, every class glowed the same peach over its own colour).
    glm::vec3 glow1, glow2;
    const char* weapon;
    const char* category;
    uint8_t stance;
    const char* offhand;  // nullptr: none
};

// The order of the codes is the class id.
const ClassRow kClasses[] = {
    {"DarkKnight", "Dark Knight", false, 1.0f, {0.55f, 0.2f, 0.15f}, {0.9f, 0.16f, 0.08f}, {1.0f, 0.72f, 0.28f}, "TrainingSword", "Sword", 1, nullptr},
    {"DarkWizard", "Dark Wizard", false, 1.0f, {0.2f, 0.25f, 0.6f}, {0.22f, 0.42f, 1.0f}, {0.62f, 0.86f, 1.0f}, "ApprenticeStaff", "Staff", 9, nullptr},
    {"FairyElf", "Fairy Elf", true, 0.96f, {0.25f, 0.55f, 0.25f}, {0.3f, 0.92f, 0.32f}, {0.96f, 0.88f, 0.42f}, "HuntingBow", "Bow", 7, nullptr},
    {"MagicGladiator", "Magic Gladiator", false, 1.0f, {0.5f, 0.3f, 0.55f}, {0.68f, 0.26f, 1.0f}, {1.0f, 0.56f, 0.22f}, "GladiusBlade", "Sword", 1, nullptr},
    {"DarkLord", "Dark Lord", false, 1.02f, {0.35f, 0.3f, 0.15f}, {1.0f, 0.68f, 0.16f}, {0.92f, 0.18f, 0.12f}, "IronScepter", "Scepter", 10, nullptr},
    {"Summoner", "Summoner", true, 0.96f, {0.6f, 0.3f, 0.45f}, {1.0f, 0.3f, 0.68f}, {0.56f, 0.38f, 1.0f}, "WillowStick", "Stick", 9, "ApprenticeBook"},
    {"RageFighter", "Rage Fighter", false, 1.04f, {0.6f, 0.45f, 0.2f}, {1.0f, 0.5f, 0.1f}, {0.3f, 0.7f, 1.0f}, "BrassClaws", "Claw", 11, nullptr},
};

constexpr std::array<const char*, 5> kParts = {"Helm", "Armor", "Pants", "Gloves", "Boots"};
constexpr std::array<const char*, 3> kBaseSets = {"Tier1Base", "Tier2Base", "Tier3Base"};
// The showcase sets and the loose worn and held pieces are rounded, so their upgrade glow runs in
// bands over each plate (MeshBuilder::round_steps).
constexpr int kGearRoundSteps = 6;

enum : uint16_t {
    kPelvis = 1, kSpine1 = 3, kSpine2 = 4, kNeck = 5, kLThigh = 8, kLCalf = 9, kLFoot = 10,
    kRThigh = 12, kRCalf = 13, kRFoot = 14, kRUpperArm = 30, kRForearm = 31, kLUpperArm = 38, kLForearm = 39,
};

// A limb box reaching from `bone` towards `child`, `thick` across.
void limb(MeshBuilder& b, const std::vector<glm::vec3>& rest, uint16_t bone, uint16_t child, float thick) {
    const glm::vec3 a = rest[bone], c = rest[child];
    const glm::vec3 mid = (a + c) * 0.5f;
    const float half_len = glm::length(c - a) * 0.5f;
    b.tapered(mid, {thick, half_len, thick}, {1.1f, 1.1f}, bone);
}

// One slot of a body: `grow` thickens it (armour over the bare body), `slim` narrows a female body;
// `round_steps` above 0 rounds its boxes (MeshBuilder).
MeshBuilder body_part(const OxRig& rig, std::string_view part, float grow, float slim, int round_steps = 0) {
    const auto rest = rest_positions(rig);
    MeshBuilder b;
    b.round_steps = round_steps;
    if (part == "Helm") {
        b.box(rest[kHead] + glm::vec3(0, 0.11f, 0.01f), glm::vec3(0.1f * slim, 0.12f, 0.11f) + grow, kHead);
        b.box(rest[kNeck] + glm::vec3(0, 0.04f, 0), glm::vec3(0.05f, 0.05f, 0.05f) + grow * 0.5f, kNeck);
    } else if (part == "Armor") {
        b.tapered(rest[kSpine1] + glm::vec3(0, 0.07f, 0), glm::vec3(0.16f * slim, 0.1f, 0.1f) + grow, {1.15f, 1.0f}, kSpine1);
        b.box(rest[kSpine2] + glm::vec3(0, 0.08f, 0), glm::vec3(0.19f * slim, 0.1f, 0.11f) + grow, kSpine2);
        limb(b, rest, kRUpperArm, kRForearm, 0.05f + grow);
        limb(b, rest, kLUpperArm, kLForearm, 0.05f + grow);
    } else if (part == "Pants") {
        b.box(rest[kPelvis] + glm::vec3(0, 0.02f, 0), glm::vec3(0.16f, 0.09f, 0.1f) + grow, kPelvis);
        limb(b, rest, kLThigh, kLCalf, 0.07f * slim + grow);
        limb(b, rest, kRThigh, kRCalf, 0.07f * slim + grow);
        limb(b, rest, kLCalf, kLFoot, 0.055f * slim + grow);
        limb(b, rest, kRCalf, kRFoot, 0.055f * slim + grow);
    } else if (part == "Gloves") {
        limb(b, rest, kRForearm, kRightHand, 0.045f + grow);
        limb(b, rest, kLForearm, kLeftHand, 0.045f + grow);
        b.box(rest[kRightHand] + glm::vec3(0, -0.06f, 0), glm::vec3(0.04f, 0.06f, 0.025f) + grow, kRightHand);
        b.box(rest[kLeftHand] + glm::vec3(0, -0.06f, 0), glm::vec3(0.04f, 0.06f, 0.025f) + grow, kLeftHand);
    } else {
        b.box(rest[kLFoot] + glm::vec3(0, -0.02f, 0.04f), glm::vec3(0.05f, 0.04f, 0.11f) + grow, kLFoot);
        b.box(rest[kRFoot] + glm::vec3(0, -0.02f, 0.04f), glm::vec3(0.05f, 0.04f, 0.11f) + grow, kRFoot);
    }
    return b;
}

glm::vec3 jitter(uint64_t& state, glm::vec3 c) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    const float j = static_cast<float>((state >> 40) & 0xff) / 255.0f * 0.08f - 0.04f;
    return glm::clamp(c + j, glm::vec3(0.0f), glm::vec3(1.0f));
}

// "TrainingSword" -> "Training Sword".
std::string spaced(std::string_view code) {
    std::string out;
    for (char ch : code) {
        if (ch >= 'A' && ch <= 'Z' && !out.empty()) out += ' ';
        out += ch;
    }
    return out;
}

std::string armor_code(const ClassRow& c) { return std::string(c.code) + "Novice"; }
std::string armor_path(const ClassRow& c, const char* part) {
    return fmt::format("items/armor_sets/{0}/{0}_{1}.oxmesh", armor_code(c), part);
}
std::string weapon_path(const ClassRow& c) {
    return fmt::format("items/weapons/{}/{}.oxmesh", c.stance == 7 ? "bows" : c.stance == 9 ? "staffs" : "swords", c.weapon);
}

// The starting weapons' steel glows cold blue and white.
constexpr glm::vec3 kSteelGlow1{0.5f, 0.72f, 1.0f}, kSteelGlow2{0.92f, 0.96f, 1.0f};

// The two wing kinds every class may wear.
constexpr const char* kWings = "NoviceWings";
constexpr const char* kCape = "TravelerCape";

// Gear the capture tools dress the showcase hero in, beyond the starting sets: without it in the
// catalog every shot kept the class's starting set, and the rarity wash tinted that one flat colour
// all over. Each set has plates of its own colour with gold-mixed trims and glow colours of its own.
struct ShowcaseSet {
    const char* code;
    const char* title;
    const char* class_code;
    bool female;
    glm::vec3 plate;
    glm::vec3 glow1, glow2;
};
const ShowcaseSet kShowcaseSets[] = {
    {"BlackDragon", "Black Dragon", "DarkKnight", false, {0.1f, 0.09f, 0.1f}, {1.0f, 0.7f, 0.2f}, {0.95f, 0.2f, 0.1f}},
    {"DarkPhoenix", "Dark Phoenix", "DarkKnight", false, {0.58f, 0.16f, 0.06f}, {1.0f, 0.45f, 0.08f}, {1.0f, 0.85f, 0.35f}},
    {"Plate", "Plate", "DarkKnight", false, {0.56f, 0.57f, 0.6f}, {1.0f, 0.8f, 0.3f}, {1.0f, 0.93f, 0.62f}},
    {"DragonKnight", "Dragon Knight", "DarkKnight", false, {0.62f, 0.18f, 0.14f}, {0.95f, 0.25f, 0.1f}, {1.0f, 0.75f, 0.3f}},
    {"DarkSoul", "Dark Soul", "DarkWizard", false, {0.2f, 0.14f, 0.34f}, {0.62f, 0.3f, 1.0f}, {0.4f, 0.85f, 1.0f}},
    {"RedWing", "Red Wing", "Summoner", true, {0.66f, 0.12f, 0.18f}, {1.0f, 0.3f, 0.45f}, {1.0f, 0.85f, 0.9f}},
    // The panels series' elf, wizards and knight (22A to 24B).
    {"SylphidRay", "Sylphid Ray", "FairyElf", true, {0.3f, 0.62f, 0.42f}, {0.35f, 1.0f, 0.6f}, {1.0f, 0.92f, 0.45f}},
    {"Sphinx", "Sphinx", "DarkWizard", false, {0.72f, 0.6f, 0.3f}, {1.0f, 0.62f, 0.12f}, {0.3f, 0.6f, 1.0f}},
    {"VenomMist", "Venom Mist", "DarkWizard", false, {0.18f, 0.32f, 0.2f}, {0.4f, 1.0f, 0.3f}, {0.7f, 0.3f, 1.0f}},
    {"Scale", "Scale", "DarkKnight", false, {0.35f, 0.42f, 0.3f}, {0.55f, 0.9f, 0.3f}, {0.95f, 0.85f, 0.4f}},
};
std::string showcase_part_path(const ShowcaseSet& s, const char* part) {
    return fmt::format("items/armor_sets/{0}/{0}{1}.oxmesh", s.code, part);
}

struct ShowcaseWeapon {
    const char* code;
    const char* title;
    const char* class_code;
    const char* category;
    uint8_t stance;
    const char* mesh;  // one of the loose items
};
const ShowcaseWeapon kShowcaseWeapons[] = {
    {"DualKnightBlades", "Dual Knight Blades", "DarkKnight", "Sword", 2, "items/weapons/swords/KnightBlade/KnightBlade.oxmesh"},
    {"DualBoneBlades", "Dual Bone Blades", "DarkKnight", "Sword", 2, "items/weapons/swords/BoneBlade/BoneBlade.oxmesh"},
    {"DualLightingSwords", "Dual Lighting Swords", "DarkKnight", "Sword", 2,
     "items/weapons/swords/LightingSword/LightingSword.oxmesh"},
    {"BoneBlade", "Bone Blade", "DarkKnight", "Sword", 1, "items/weapons/swords/BoneBlade/BoneBlade.oxmesh"},
    {"Daybreak", "Daybreak", "DarkKnight", "Sword", 1, "items/weapons/swords/Daybreak/Daybreak.oxmesh"},
    {"GrandViperStaff", "Grand Viper Staff", "DarkWizard", "Staff", 9,
     "items/weapons/staffs/GrandViperStaff/GrandViperStaff.oxmesh"},
    {"SylphWindBow", "Sylph Wind Bow", "FairyElf", "Bow", 7, "items/weapons/bows/ShortBow/ShortBow.oxmesh"},
    {"AngelicStaff", "Angelic Staff", "DarkWizard", "Staff", 9, "items/weapons/staffs/GrandViperStaff/GrandViperStaff.oxmesh"},
    {"MorghastStaff", "Morghast Staff", "DarkWizard", "Staff", 9, "items/weapons/staffs/GrandViperStaff/GrandViperStaff.oxmesh"},
    {"LightingSword", "Lighting Sword", "DarkKnight", "Sword", 1, "items/weapons/swords/LightingSword/LightingSword.oxmesh"},
};

struct ShowcaseWings {
    const char* code;
    const char* title;
    uint8_t tier;
};
const ShowcaseWings kShowcaseWings[] = {{"WingOfStorm", "Wing of Storm", 2},
                                        {"WingsOfDragon", "Wings of Dragon", 2},
                                        {"WingsOfEternal", "Wings of Eternal", 3},
                                        {"WingsOfDimension", "Wings of Dimension", 3},
                                        {"WingOfIllusion", "Wing of Illusion", 2},
                                        {"WingOfEternal", "Wing of Eternal", 3}};
std::string showcase_wings_path(const ShowcaseWings& w) { return fmt::format("items/wings/{0}/{0}.oxmesh", w.code); }

constexpr const char* kShowcaseShield = "items/shields/DragonSlayerShield/DragonSlayerShield.oxmesh";

void add_showcase_gear(OxCharacterCatalog& cat, const std::vector<std::string>& all_classes) {
    for (const ShowcaseSet& s : kShowcaseSets) {
        OxArmorSetDef a;
        a.code = s.code;
        a.display_name = fmt::format("{} Set", s.title);
        a.allowed_classes = {s.class_code};
        a.keep_base_head_visible = s.female;
        a.helm_mesh = showcase_part_path(s, "Helm");
        a.armor_mesh = showcase_part_path(s, "Armor");
        a.pants_mesh = showcase_part_path(s, "Pants");
        a.gloves_mesh = showcase_part_path(s, "Gloves");
        a.boots_mesh = showcase_part_path(s, "Boots");
        a.part_color1 = s.glow1;
        a.part_color2 = s.glow2;
        cat.armor_sets.push_back(std::move(a));
    }
    for (const ShowcaseWeapon& sw : kShowcaseWeapons) {
        OxWeaponDef w;
        w.code = sw.code;
        w.display_name = sw.title;
        w.category = sw.category;
        w.allowed_classes = {sw.class_code};
        w.stance = sw.stance;
        // A bow is drawn in the left hand, as the starting bow is; dual blades in both.
        w.is_two_handed = sw.stance == 7;
        if (sw.stance != 7) w.right_hand_mesh = sw.mesh;
        if (sw.stance == 2 || sw.stance == 7) w.left_hand_mesh = sw.mesh;
        w.part_color1 = kSteelGlow1;
        w.part_color2 = kSteelGlow2;
        cat.weapons.push_back(std::move(w));
    }
    for (const ShowcaseWings& sw : kShowcaseWings) {
        OxWingDef w;
        w.code = sw.code;
        w.display_name = sw.title;
        w.tier = sw.tier;
        w.allowed_classes = all_classes;
        w.link_bone = kBack;
        w.local_offset = {0.0f, 0.05f, -0.05f};
        w.mesh_path = showcase_wings_path(sw);
        w.effect_kind = "None";
        cat.wings.push_back(std::move(w));
    }
    OxOffhandDef shield;
    shield.code = "DragonSlayerShield";
    shield.display_name = "Dragon Slayer Shield";
    shield.category = "Shield";
    shield.allowed_classes = {"DarkKnight"};
    shield.mesh_path = kShowcaseShield;
    cat.offhands.push_back(std::move(shield));
}

OxCharacterCatalog make_catalog() {
    OxCharacterCatalog cat;
    std::vector<std::string> all;
    for (const ClassRow& c : kClasses) all.push_back(c.code);
    uint8_t id = 0;
    for (const ClassRow& c : kClasses) {
        OxClassDef d;
        d.class_id = id++;
        d.code = c.code;
        d.tier1_name = c.title;
        d.tier2_name = fmt::format("{} Adept", c.title);
        d.tier3_name = fmt::format("{} Paragon", c.title);
        d.is_female = c.female;
        d.model_scale = c.scale;
        OxBaseBodySlots* tiers[3] = {&d.tier1_base, &d.tier2_base, &d.tier3_base};
        for (size_t t = 0; t < 3; ++t) {
            auto path = [&](const char* part) { return fmt::format("characters/{}/{}_{}.oxmesh", c.code, kBaseSets[t], part); };
            *tiers[t] = {path("Helm"), path("Armor"), path("Pants"), path("Gloves"), path("Boots")};
        }
        d.default_armor_code = armor_code(c);
        d.default_wing_code = (c.stance == 10 || c.stance == 11) ? kCape : kWings;
        d.default_weapon_code = c.weapon;
        if (c.offhand) d.default_offhand_code = c.offhand;
        cat.classes.push_back(std::move(d));

        OxArmorSetDef a;
        a.code = armor_code(c);
        a.display_name = fmt::format("{} Novice Set", c.title);
        a.allowed_classes = {c.code};
        a.keep_base_head_visible = c.female;
        a.helm_mesh = armor_path(c, "Helm");
        a.armor_mesh = armor_path(c, "Armor");
        a.pants_mesh = armor_path(c, "Pants");
        a.gloves_mesh = armor_path(c, "Gloves");
        a.boots_mesh = armor_path(c, "Boots");
        a.part_color1 = c.glow1;
        a.part_color2 = c.glow2;
        cat.armor_sets.push_back(std::move(a));

        OxWeaponDef w;
        w.code = c.weapon;
        w.display_name = spaced(c.weapon);
        w.category = c.category;
        w.allowed_classes = {c.code};
        w.stance = c.stance;
        w.is_two_handed = c.stance == 7 || c.stance == 11;
        w.is_skinned_to_rig = false;
        w.part_color1 = kSteelGlow1;
        w.part_color2 = kSteelGlow2;
        // The bow is drawn in the left hand; the claws are one on each hand.
        if (c.stance == 7) {
            w.left_hand_mesh = weapon_path(c);
        } else {
            w.right_hand_mesh = weapon_path(c);
            if (c.stance == 11) w.left_hand_mesh = weapon_path(c);
        }
        cat.weapons.push_back(std::move(w));
    }

    add_showcase_gear(cat, all);

    OxWingDef wings;
    wings.code = kWings;
    wings.display_name = "Novice Wings";
    wings.tier = 1;
    wings.allowed_classes = all;
    wings.link_bone = kBack;
    wings.local_offset = {0.0f, 0.05f, -0.05f};
    wings.mesh_path = "items/wings/NoviceWings/NoviceWings.oxmesh";
    wings.rig_path = "items/wings/NoviceWings/NoviceWings.oxrig";
    wings.effect_kind = "None";
    cat.wings.push_back(std::move(wings));

    OxWingDef cape;
    cape.code = kCape;
    cape.display_name = "Traveler's Cape";
    cape.tier = 1;
    cape.allowed_classes = all;
    cape.is_cape = true;
    cape.link_bone = kBack;
    cape.effect_kind = "None";
    OxCapeStripDef strip;
    strip.label = "Main";
    strip.albedo_path = "items/wings/TravelerCape/CapeCloth.png";
    strip.anchor_offset = {0.0f, 0.1f, -0.04f};
    strip.cols = 6;
    strip.rows = 8;
    strip.width_m = 0.5f;
    strip.height_m = 0.9f;
    strip.damping = 0.92f;
    strip.wind_scale = 0.6f;
    strip.curved_shoulders = true;
    cape.cape_strips.push_back(std::move(strip));
    cat.wings.push_back(std::move(cape));

    OxOffhandDef book;
    book.code = "ApprenticeBook";
    book.display_name = "Apprentice's Book";
    book.category = "Book";
    book.allowed_classes = {"Summoner"};
    book.mesh_path = "items/books/ApprenticeBook.oxmesh";
    cat.offhands.push_back(std::move(book));

    struct EmoteRow { const char* code; const char* name; const char* clip; };
    const EmoteRow emotes[] = {{"DanceApt", "Apt", "danceApt"},
                               {"DanceRaiseTheRoof", "Raise the Roof", "danceRaiseTheRoof"},
                               {"DanceRunningMan", "Running Man", "danceRunningMan"},
                               {"DanceMoonwalk", "Moonwalk", "danceMoonwalk"},
                               {"DanceMacarena", "Macarena", "danceMacarena"}};
    for (const auto& e : emotes) cat.emotes.push_back({e.code, e.name, e.clip, true});
    return cat;
}

// A weapon along its hand's -y axis, grip at the origin.
OxMesh weapon_mesh(const ClassRow& c) {
    MeshBuilder b;
    switch (c.stance) {
        case 7:  // bow: a bent stave
            for (int i = -3; i <= 3; ++i) {
                const float y = static_cast<float>(i) * 0.12f;
                b.box({0.0f, y, -0.02f * static_cast<float>(i * i)}, {0.012f, 0.065f, 0.012f}, 0);
            }
            break;
        case 9:  // staff or stick
            b.box({0.0f, 0.0f, 0.0f}, {0.018f, c.female ? 0.4f : 0.7f, 0.018f}, 0);
            b.box({0.0f, c.female ? 0.43f : 0.73f, 0.0f}, {0.04f, 0.04f, 0.04f}, 0);
            break;
        case 10:  // scepter: a shaft and a head
            b.box({0.0f, -0.2f, 0.0f}, {0.02f, 0.3f, 0.02f}, 0);
            b.box({0.0f, -0.53f, 0.0f}, {0.06f, 0.05f, 0.06f}, 0);
            break;
        case 11:  // claws on a knuckle plate
            b.box({0.0f, -0.02f, 0.0f}, {0.045f, 0.03f, 0.03f}, 0);
            for (int i = -1; i <= 1; ++i) b.tapered({0.03f * i, -0.1f, 0.02f}, {0.006f, 0.07f, 0.006f}, {0.2f, 0.2f}, 0);
            break;
        default:  // a sword: grip, guard and blade
            b.box({0.0f, 0.05f, 0.0f}, {0.015f, 0.06f, 0.015f}, 0);
            b.box({0.0f, -0.01f, 0.0f}, {0.08f, 0.012f, 0.02f}, 0);
            b.tapered({0.0f, -0.42f, 0.0f}, {0.03f, 0.4f, 0.006f}, {0.6f, 1.0f}, 0);
            break;
    }
    return finish_mesh(std::move(b), c.weapon, plated_material(c.weapon, fmt::format("items/weapons/{}", c.weapon)), nullptr);
}

// Items the offline game and the tool shots put in shops, bags and slots, beyond what the classes
// wear: each gets a small model of its kind so its cell shows a picture.
enum class Shape3d : uint8_t { Sword, Bow, Shield, Helm, Armor, Potion, Jewel, Wings, Pet, Coin, Staff };
struct LooseItem {
    const char* path;
    Shape3d shape;
    glm::vec3 colour;
};
const LooseItem kLooseItems[] = {
    {"items/weapons/swords/Daybreak/Daybreak.oxmesh", Shape3d::Sword, {0.85f, 0.72f, 0.4f}},
    {"items/weapons/swords/RuneBlade/RuneBlade.oxmesh", Shape3d::Sword, {0.45f, 0.55f, 0.75f}},
    {"items/weapons/swords/KnightBlade/KnightBlade.oxmesh", Shape3d::Sword, {0.7f, 0.7f, 0.72f}},
    {"items/weapons/swords/BoneBlade/BoneBlade.oxmesh", Shape3d::Sword, {0.88f, 0.84f, 0.72f}},
    {"items/weapons/bows/ShortBow/ShortBow.oxmesh", Shape3d::Bow, {0.55f, 0.38f, 0.2f}},
    {"items/shields/DragonSlayerShield/DragonSlayerShield.oxmesh", Shape3d::Shield, {0.6f, 0.22f, 0.16f}},
    {"items/armor_sets/Adamantine/AdamantineArmor.oxmesh", Shape3d::Armor, {0.5f, 0.55f, 0.6f}},
    {"items/armor_sets/DragonKnight/DragonKnightHelm.oxmesh", Shape3d::Helm, {0.62f, 0.18f, 0.14f}},
    {"items/armor_sets/DragonKnight/DragonKnightArmor.oxmesh", Shape3d::Armor, {0.62f, 0.18f, 0.14f}},
    {"items/armor_sets/Divine/DivineHelm.oxmesh", Shape3d::Helm, {0.9f, 0.85f, 0.6f}},
    {"items/armor_sets/LightPlate/LightPlateHelm.oxmesh", Shape3d::Helm, {0.62f, 0.62f, 0.58f}},
    {"items/consumables/LargeHealingPotion/largehealingpotion.oxmesh", Shape3d::Potion, {0.85f, 0.12f, 0.1f}},
    {"items/consumables/LargeManaPotion/largemanapotion.oxmesh", Shape3d::Potion, {0.15f, 0.25f, 0.9f}},
    {"items/consumables/LargeSdPotion/largesdpotion.oxmesh", Shape3d::Potion, {0.85f, 0.75f, 0.2f}},
    {"items/jewels/JewelOfBless/jewelofbless.oxmesh", Shape3d::Jewel, {0.55f, 0.75f, 0.95f}},
    {"items/wings/WingOfStorm/WingOfStorm.oxmesh", Shape3d::Wings, {0.75f, 0.8f, 0.9f}},
    {"items/pets/Imp/imp.oxmesh", Shape3d::Pet, {0.55f, 0.15f, 0.2f}},
    // The coin a zen drop is drawn with, one per coin of its pile.
    {"items/consumables/Zen/zen.oxmesh", Shape3d::Coin, {0.95f, 0.76f, 0.22f}},
    // The showcase hero's wings and weapons (kept last: the colours before them stay as they were).
    {"items/wings/WingsOfDragon/WingsOfDragon.oxmesh", Shape3d::Wings, {0.55f, 0.16f, 0.12f}},
    {"items/wings/WingsOfEternal/WingsOfEternal.oxmesh", Shape3d::Wings, {0.95f, 0.9f, 0.7f}},
    {"items/wings/WingsOfDimension/WingsOfDimension.oxmesh", Shape3d::Wings, {0.45f, 0.3f, 0.8f}},
    {"items/weapons/swords/LightingSword/LightingSword.oxmesh", Shape3d::Sword, {0.62f, 0.74f, 0.92f}},
    {"items/weapons/staffs/GrandViperStaff/GrandViperStaff.oxmesh", Shape3d::Staff, {0.3f, 0.55f, 0.35f}},
    {"items/wings/WingOfIllusion/WingOfIllusion.oxmesh", Shape3d::Wings, {0.7f, 0.85f, 0.95f}},
    {"items/wings/WingOfEternal/WingOfEternal.oxmesh", Shape3d::Wings, {0.98f, 0.82f, 0.55f}},
};

// A turn of `angle` radians about the z axis.
glm::mat3 turn_z(float angle) { return glm::mat3(glm::rotate(glm::mat4(1.0f), angle, glm::vec3(0, 0, 1))); }
glm::mat3 turn_y(float angle) { return glm::mat3(glm::rotate(glm::mat4(1.0f), angle, glm::vec3(0, 1, 0))); }

MeshBuilder loose_item_shape(Shape3d shape, const OxRig& rig) {
    MeshBuilder b;
    // The plated pieces the heroes hold glow as their armour does.
    if (shape == Shape3d::Sword || shape == Shape3d::Shield || shape == Shape3d::Staff) b.round_steps = kGearRoundSteps;
    switch (shape) {
        case Shape3d::Sword:
            b.box({0.0f, 0.05f, 0.0f}, {0.015f, 0.06f, 0.015f}, 0);
            b.box({0.0f, -0.01f, 0.0f}, {0.08f, 0.012f, 0.02f}, 0);
            b.tapered({0.0f, -0.42f, 0.0f}, {0.03f, 0.4f, 0.006f}, {0.6f, 1.0f}, 0);
            break;
        case Shape3d::Bow:
            for (int i = -3; i <= 3; ++i) {
                const float y = static_cast<float>(i) * 0.12f;
                b.box({-0.02f * static_cast<float>(i * i), y, 0.0f}, {0.012f, 0.065f, 0.012f}, 0);
            }
            b.box({0.0f, 0.0f, 0.0f}, {0.002f, 0.36f, 0.002f}, 0);  // the string
            break;
        case Shape3d::Shield:
            b.tapered({0.0f, 0.0f, 0.0f}, {0.22f, 0.28f, 0.02f}, {1.1f, 1.0f}, 0);
            b.box({0.0f, 0.0f, 0.025f}, {0.05f, 0.05f, 0.01f}, 0);  // the boss
            break;
        case Shape3d::Staff:  // a shaft and a head, as the starting staff
            b.box({0.0f, 0.0f, 0.0f}, {0.02f, 0.75f, 0.02f}, 0);
            b.tapered({0.0f, 0.8f, 0.0f}, {0.05f, 0.06f, 0.05f}, {0.5f, 0.5f}, 0);
            break;
        case Shape3d::Helm: return body_part(rig, "Helm", 0.015f, 1.0f, kGearRoundSteps);
        case Shape3d::Armor: return body_part(rig, "Armor", 0.015f, 1.0f, kGearRoundSteps);
        case Shape3d::Potion:
            b.tapered({0.0f, 0.0f, 0.0f}, {0.06f, 0.07f, 0.06f}, {0.7f, 0.7f}, 0);
            b.box({0.0f, 0.1f, 0.0f}, {0.02f, 0.035f, 0.02f}, 0);
            break;
        case Shape3d::Jewel:
            b.tapered({0.0f, 0.03f, 0.0f}, {0.06f, 0.03f, 0.06f}, {0.3f, 0.3f}, 0, turn_z(0.0f));
            b.tapered({0.0f, -0.03f, 0.0f}, {0.06f, 0.03f, 0.06f}, {0.3f, 0.3f}, 0, turn_z(3.14159265f));
            break;
        case Shape3d::Wings:
            b.wing_panel({0.2f, 0.05f, 0.0f}, {0.2f, 0.18f, 0.01f}, 0, true, turn_z(0.3f));
            b.wing_panel({-0.2f, 0.05f, 0.0f}, {0.2f, 0.18f, 0.01f}, 0, false, turn_z(-0.3f));
            break;
        case Shape3d::Coin:  // a flat octagon: two thin squares a quarter turn apart
            b.box({0.0f, 0.0f, 0.0f}, {0.05f, 0.006f, 0.05f}, 0);
            b.tapered({0.0f, 0.0f, 0.0f}, {0.05f, 0.006f, 0.05f}, {1.0f, 1.0f}, 0, turn_y(0.7853982f));
            break;
        case Shape3d::Pet:
            b.box({0.0f, 0.0f, 0.0f}, {0.08f, 0.07f, 0.06f}, 0);
            b.box({0.0f, 0.11f, 0.0f}, {0.05f, 0.05f, 0.05f}, 0);
            b.tapered({0.12f, 0.03f, -0.02f}, {0.07f, 0.05f, 0.005f}, {1.0f, 1.0f}, 0, turn_z(0.5f));
            b.tapered({-0.12f, 0.03f, -0.02f}, {0.07f, 0.05f, 0.005f}, {1.0f, 1.0f}, 0, turn_z(-0.5f));
            break;
    }
    return b;
}

}  // namespace

Result<std::vector<PackFile>> make_character_files(uint64_t seed) {
    std::vector<PackFile> out;
    const OxCharacterCatalog cat = make_catalog();
    const std::string json = ox_json_write_document(cat);
    out.push_back({std::string(kCatalogPath), std::vector<uint8_t>(json.begin(), json.end()), false});

    const OxRig rig = humanoid_rig();
    if (auto st = add_rig(out, std::string(kHumanoidRigPath), rig); !st) return std::unexpected(st.error());
    uint64_t state = seed;
    for (const ClassRow& c : kClasses) {
        const float slim = c.female ? 0.88f : 1.0f;
        for (size_t t = 0; t < kBaseSets.size(); ++t) {
            // Each tier's bare body a shade lighter, so the tiers tell apart.
            const glm::vec3 skin = jitter(state, glm::vec3(0.78f, 0.62f, 0.5f) * (0.9f + 0.05f * static_cast<float>(t)));
            const std::string tex = fmt::format("characters/{}/Textures/{}Skin.png", c.code, kBaseSets[t]);
            out.push_back({tex, colour_png(seed + t, skin), false});
            for (const char* part : kParts) {
                const std::string path = fmt::format("characters/{}/{}_{}.oxmesh", c.code, kBaseSets[t], part);
                const OxMesh mesh = finish_mesh(body_part(rig, part, 0.0f, slim), fmt::format("{}_{}", kBaseSets[t], part),
                                                flat_material(fmt::format("{}Skin", kBaseSets[t]), tex), &rig);
                if (auto st = add_mesh(out, path, mesh); !st) return std::unexpected(st.error());
            }
        }
    }
    return out;
}

Result<std::vector<PackFile>> make_item_files(uint64_t seed) {
    std::vector<PackFile> out;
    const OxRig rig = humanoid_rig();
    uint64_t state = seed ^ 0x17e5u;
    for (const ClassRow& c : kClasses) {
        const std::string stem = fmt::format("items/armor_sets/{0}/{0}", armor_code(c));
        add_gear_textures(out, stem, seed, jitter(state, c.colour));
        const float slim = c.female ? 0.88f : 1.0f;
        for (const char* part : kParts) {
            const OxMesh mesh = finish_mesh(body_part(rig, part, 0.015f, slim), fmt::format("{}_{}", armor_code(c), part),
                                            plated_material(armor_code(c), stem), &rig);
            if (auto st = add_mesh(out, armor_path(c, part), mesh); !st) return std::unexpected(st.error());
        }
        // A class with claws names the same mesh for both hands: write it once.
        if (auto st = add_mesh(out, weapon_path(c), weapon_mesh(c)); !st) return std::unexpected(st.error());
        add_gear_textures(out, fmt::format("items/weapons/{}", c.weapon), seed, jitter(state, {0.62f, 0.6f, 0.58f}));
    }

    // Wings: two feathered panels on a small rig of their own that beats them.
    OxRig wing_rig = rig_from_bones("NoviceWings", {{"WingRoot", -1, {0, 0, 0}},
                                                    {"L_Wing", 0, {0.06f, 0.02f, 0}},
                                                    {"R_Wing", 0, {-0.06f, 0.02f, 0}},
                                                    {"L_WingTip", 1, {0.35f, 0.1f, 0}},
                                                    {"R_WingTip", 2, {-0.35f, 0.1f, 0}}});
    wing_rig.clips.push_back(make_clip(wing_rig, "Idle", 2.0f, true,
                                       {{1, {0, 1, 0}, 0.25f, Shape::Sine, 1, 0, 0.2f}, {2, {0, 1, 0}, -0.25f, Shape::Sine, 1, 0, -0.2f}}));
    if (auto st = add_rig(out, "items/wings/NoviceWings/NoviceWings.oxrig", wing_rig); !st) return std::unexpected(st.error());
    MeshBuilder wb;
    const auto wrest = rest_positions(wing_rig);
    wb.wing_panel(wrest[1] + glm::vec3(0.2f, 0.05f, 0), {0.2f, 0.18f, 0.01f}, 1, true);
    wb.wing_panel(wrest[2] + glm::vec3(-0.2f, 0.05f, 0), {0.2f, 0.18f, 0.01f}, 2, false);
    if (auto st = add_mesh(out, "items/wings/NoviceWings/NoviceWings.oxmesh",
                           finish_mesh(std::move(wb), "NoviceWings", wing_material("NoviceWings", "items/wings/NoviceWings/NoviceWings.png"), &wing_rig));
        !st)
        return std::unexpected(st.error());
    out.push_back({"items/wings/NoviceWings/NoviceWings.png", feather_png(seed, {0.9f, 0.86f, 0.76f}), false});
    out.push_back({"items/wings/TravelerCape/CapeCloth.png", colour_png(seed, jitter(state, {0.45f, 0.12f, 0.1f})), false});

    MeshBuilder book;
    book.box({0, 0, 0}, {0.1f, 0.13f, 0.03f}, 0);
    if (auto st = add_mesh(out, "items/books/ApprenticeBook.oxmesh",
                           finish_mesh(std::move(book), "ApprenticeBook", flat_material("ApprenticeBook", "items/books/ApprenticeBook.png"), nullptr));
        !st)
        return std::unexpected(st.error());
    out.push_back({"items/books/ApprenticeBook.png", colour_png(seed, {0.4f, 0.22f, 0.12f}), false});

    for (const LooseItem& item : kLooseItems) {
        const std::string path = item.path;
        const std::string stem = path.substr(0, path.size() - std::string_view(".oxmesh").size());
        const std::string name = stem.substr(stem.rfind('/') + 1);
        const std::string tex = stem + ".png";
        const bool worn = item.shape == Shape3d::Helm || item.shape == Shape3d::Armor;
        const bool plated = worn || item.shape == Shape3d::Shield || item.shape == Shape3d::Sword || item.shape == Shape3d::Staff;
        const bool wing = item.shape == Shape3d::Wings;
        const OxMaterialDesc material = plated ? plated_material(name, stem)
                                        : wing ? wing_material(name, tex)
                                               : flat_material(name, tex);
        const OxMesh mesh = finish_mesh(loose_item_shape(item.shape, rig), name, material, worn ? &rig : nullptr);
        if (auto st = add_mesh(out, path, mesh); !st) return std::unexpected(st.error());
        const glm::vec3 colour = jitter(state, item.colour);
        if (plated) add_gear_textures(out, stem, seed, colour);
        else out.push_back({tex, wing ? feather_png(seed, colour) : colour_png(seed, colour), false});
    }

    // The showcase sets, a little thicker than the starting ones and rounded; a part the loose items
    // above already made is kept.
    for (const ShowcaseSet& set : kShowcaseSets) {
        const std::string stem = fmt::format("items/armor_sets/{0}/{0}", set.code);
        add_gear_textures(out, stem, seed, set.plate);
        const float slim = set.female ? 0.88f : 1.0f;
        for (const char* part : kParts) {
            const std::string path = showcase_part_path(set, part);
            if (std::any_of(out.begin(), out.end(), [&](const PackFile& f) { return f.path == path; })) continue;
            const OxMesh mesh = finish_mesh(body_part(rig, part, 0.022f, slim, kGearRoundSteps), fmt::format("{}{}", set.code, part),
                                            plated_material(set.code, stem), &rig);
            if (auto st = add_mesh(out, path, mesh); !st) return std::unexpected(st.error());
        }
    }
    return out;
}

}  // namespace zo::sample
