#include "shader_ui/panels/premium_shop_ui/cosmetic_catalogs.h"

namespace zo {
namespace {

// Index id − 1 in every table.
constexpr std::array<NickStyleDef, kNickStyleCount> kNickStyles = {{
    {"Dodiduzer Gold", "CLASSIC", "Clean royal bullion gradient with a calm sunlit satin sheen.", 250},
    {"Infernal Ember", "CLASSIC", "Warm volcanic magma gradient glowing from ruby ember to gold.", 250},
    {"Glacial Frostbite", "CLASSIC", "Crisp arctic glacier blue fading smoothly into frosted silver-ice.", 250},
    {"Venomous Emerald", "CLASSIC", "Deep alchemical emerald shaded with luminous jade highlights.", 250},
    {"Arcane Amethyst", "ANIMATED", "Mystic violet-orchid plasma rippling continuously across every glyph.", 450},
    {"Crimson Bloodmoon", "ANIMATED", "Deep blood-ruby eclipse pulsing with a dramatic heartbeat glow.", 450},
    {"Stormcaller Bolt", "ANIMATED", "Electric cobalt steel struck by rapid high-voltage lightning flashes.", 500},
    {"Solar Eclipse", "ANIMATED", "Obsidian umbra crowned by a blazing gold-and-amber corona sweep.", 500},
    {"Prismatic Spectrum", "ANIMATED", "Continuous silky chromatic rainbow gliding smoothly across every glyph.", 600},
    {"Celestial Dawn", "CLASSIC", "Soft sunrise palette blending dawn rose, pearl gold, and sky blue.", 300},
    {"Abyssal Voidfire", "ANIMATED", "Rift-touched dark indigo rising with flickering magenta plasma flames.", 550},
    {"Frostfire Twin", "ANIMATED", "Glacial sapphire colliding dynamically against molten fire-orange.", 550},
    {"Liquid Mercury", "CLASSIC", "Polished chrome silver finish with clean studio metallic reflections.", 300},
    {"Sakura Blossom", "CLASSIC", "Gentle cherry-blossom petal pink with a pearlescent rose finish.", 300},
    {"Dragonscale Jade", "ANIMATED", "Iridescent shifting jade-teal scales laced with flowing antique gold.", 450},
    {"Cyber Synthwave", "ANIMATED", "Neon hot-magenta to laser-cyan horizon with animated scanline pulse.", 550},
    {"Starlight Nebula", "ANIMATED", "Deep cosmic indigo and violet nebula speckled with twinkling stars.", 550},
    {"Cursed Soulfire", "ANIMATED", "Spectral cyan-mint phantom flames rising from dark ectoplasm.", 550},
    {"Imperial Rose Gold", "CLASSIC", "Brushed champagne rose-gold jewelry finish with warm highlights.", 300},
    {"Mythic Dodiduzer", "MYTHIC", "Diamond-crowned sovereign gold and aurora spectrum with radiant sparkles.", 850},
    {"Cyber Glitch", "GLITCH FX", "Neon cyan-magenta digital glitch with chromatic RGB split & micro-jitter.", 800},
    {"Abyssal Glitch", "GLITCH FX", "Reality-tearing crimson & void-violet distortion pulse with glitch slices.", 900},
    {"Oceanic Wave", "WAVE FX", "Gentle animated wave motion across silky azure-turquoise ocean foam.", 700},
    {"Golden Tide", "WAVE FX", "Softly undulating liquid imperial gold with warm sunlit wave crests.", 750},
    {"Phantom Pulse", "WAVE FX", "Weightless moonlight-silver wave drifting with ethereal soul shimmer.", 750},
    {"Cotton Candy", "KAWAII FX", "Floating pastel pink & baby-blue heart particles, bubbles & sweet wave.", 950},
    {"Strawberry Milk", "KAWAII FX", "Rising strawberry-ruby heart particles, cream pearls & soft pastel wave.", 950},
    {"Peach Blossom", "KAWAII FX", "Drifting sakura-peach blossom petals, golden sparkle dust & gentle wave.", 1000},
    {"Kawaii Sparkle", "KAWAII FX", "Twinkling anime 4-point stars, pastel hearts & dreamy rainbow wave.", 1150},
    {"Princess Tiara", "MYTHIC KAWAII", "Top-tier royal diamond stars, rose hearts, pearl shimmer & graceful wave.",
     1350},
}};

constexpr std::array<NameplateFrameDef, kNameplateFrameCount> kNameplateFrames = {{
    {"Obsidian Dodiduzer", "CLASSIC",
     "Forged blackened-iron horizontal divider with antique-gold gothic filigree tips and a faceted blood-ruby core.",
     600},
    {"Crimson Bloodmoon", "DARK FANTASY",
     "Razor obsidian thorn finials framing a sleek forged rail crowned by a glowing bloodmoon ruby crescent.", 650},
    {"Glacial Frostborn", "ELEMENTAL",
     "Frosted silver bar tipped with razor arctic ice shards and anchored by a faceted frost-sapphire crystal.", 700},
    {"Imperial Dragonlord", "ROYAL",
     "Burnished sovereign gold divider with sculpted twin draconic wing finials and a blazing amber-gem heart.", 750},
    {"Abyssal Voidrift", "MYTHIC",
     "Void-forged obsidian divider pulsing with amethyst rune veins and a floating rift-crystal centerpiece.", 900},
    {"Cyber Neon Pulse", "CYBER FX",
     "Brushed dark titanium tactical rail lit with precision laser-cyan and neon-magenta circuit accents.", 950},
    {"Celestial Seraph", "MYTHIC",
     "Luminous white-gold seraphic wing finials connected by a pearl-inlaid rail and radiant sunlit halo gem.", 1100},
    {"Eclipse Dodiduzer", "LEGENDARY",
     "Legendary forged-steel rail fusing solar gold and lunar sapphire into a sovereign eclipse medallion.", 1250},
    {"Sakura Blossom", "KAWAII",
     "Delicate rose-gold filigree bar adorned with hand-sculpted sakura cherry blossoms and soft pearl beads.", 950},
    {"Cotton Candy Clouds", "KAWAII",
     "Dreamy pastel pink and baby-blue satin ribbon tipped with fluffy cotton-candy clouds and golden stars.", 1050},
    {"Kitty Velvet Ribbon", "KAWAII",
     "Silky rose-gold satin ribbon tied with twin velvet pink bows and a cute jeweled kitty-ear heart crest.", 1200},
    {"Princess Crystal Tiara", "MYTHIC KAWAII",
     "Jeweled rose-gold royal bar inlaid with crystal teardrops and crowned by a miniature pink diamond tiara.", 1400},
    {"Infernal Ember", "ELEMENTAL",
     "Charred volcanic basalt bar cracked with molten lava veins and a smoldering magma-diamond core.", 750},
    {"Dragonscale Jade", "ROYAL",
     "Imperial emerald-jade and antique gold horizontal ornament sculpted with eastern dragon filigree.", 800},
    {"Stormcaller Volt", "ELEMENTAL",
     "Cobalt tempest-steel rail with sculpted lightning-spear tips and a high-voltage storm crystal core.", 950},
    {"Cursed Soulfire", "DARK FANTASY",
     "Oxidized necromancer iron with spectral bone-claw finials and a haunting turquoise soulstone center.", 1050},
    {"Starlight Nebula", "MYTHIC",
     "Celestial midnight-gold astrolabe bar tipped with golden crescents and a radiant sapphire polar star.", 1150},
    {"Butterfly Fairy", "KAWAII",
     "Iridescent lavender-and-pink fairy butterfly wings joined by a slender champagne-gold vine and opal heart.",
     1100},
    {"Strawberry Cream", "KAWAII",
     "Sweet vanilla-cream and berry-pink satin ribbon accented with cute ruby strawberries and pearl hearts.", 1150},
    {"Celestial Moonbunny", "MYTHIC KAWAII",
     "Pastel lilac-and-gold moonbeam ribbon with crescent cloud tips and a sparkling dream-moon bunny crest.", 1350},
}};

constexpr std::array<NameplateFrameArt, kNameplateFrameCount> kFrameArt = {{
    {0.226f, 0.082f, 26.0f, 0.5009f, 5.0f}, {0.23f, 0.084f, 25.0f, 0.501f, 5.0f},
    {0.258f, 0.078f, 30.0f, 0.5001f, 4.5f}, {0.226f, 0.086f, 25.0f, 0.5051f, 5.0f},
    {0.235f, 0.08f, 26.0f, 0.5034f, 5.0f},  {0.222f, 0.092f, 26.0f, 0.5f, 5.0f},
    {0.232f, 0.095f, 28.0f, 0.5336f, 4.5f}, {0.184f, 0.098f, 28.0f, 0.4987f, 5.0f},
    {0.254f, 0.086f, 28.0f, 0.4977f, 4.5f}, {0.248f, 0.076f, 26.0f, 0.5006f, 4.5f},
    {0.22f, 0.082f, 27.0f, 0.4513f, 4.5f},  {0.228f, 0.128f, 30.0f, 0.6465f, 4.5f},
    {0.232f, 0.084f, 26.0f, 0.5f, 5.0f},    {0.21f, 0.084f, 26.0f, 0.5309f, 5.0f},
    {0.205f, 0.09f, 27.0f, 0.4994f, 5.0f},  {0.208f, 0.085f, 26.0f, 0.4986f, 5.0f},
    {0.186f, 0.086f, 27.0f, 0.4965f, 5.0f}, {0.145f, 0.132f, 31.0f, 0.5166f, 4.5f},
    {0.204f, 0.094f, 25.0f, 0.5095f, 4.5f}, {0.214f, 0.082f, 27.0f, 0.4965f, 4.5f},
}};

constexpr std::array<GearShaderDef, kGearShaderCount> kGearShaders = {{
    {"Kawaii Sakura Wave", "MYTHIC KAWAII",
     "Glossy +15-style flowing sakura-pink chrome waves, glowing pink aura shell & drifting sakura blossoms & hearts.",
     5500, {1.0f, 0.42f, 0.76f, 1.0f}, {0.62f, 0.88f, 1.0f, 1.0f}},
    {"Astral Void Cosmos", "SUPREME MYTHIC",
     "Screen-space 2K cosmic portal with pitch-black singularities, magenta-emerald nebulae & animated 3D star "
     "constellation lines.",
     9500, {0.68f, 0.28f, 1.0f, 1.0f}, {0.18f, 0.92f, 0.72f, 1.0f}},
    {"Molten Obsidian Core", "ELEMENTAL",
     "Charred volcanic obsidian plates veined with animated white-hot 3D molten lava cracks & rising embers.", 5000,
     {1.0f, 0.38f, 0.08f, 1.0f}, {0.22f, 0.12f, 0.1f, 1.0f}},
    {"Prismatic Diamond", "LEGENDARY",
     "Physical thin-film diamond rainbow iridescence shifting dynamically with camera angle & sparkling crystal "
     "facets.",
     6500, {0.64f, 0.92f, 1.0f, 1.0f}, {0.98f, 0.62f, 0.94f, 1.0f}},
    {"Dodiduzer 24K Bullion", "ROYAL",
     "Mirror-polished hammered 24K liquid imperial gold with animated sunlit caustic waves & golden halo.", 4500,
     {1.0f, 0.8f, 0.28f, 1.0f}, {0.68f, 0.42f, 0.1f, 1.0f}},
    {"Glacial Crystal Frost", "ELEMENTAL",
     "Sculpted translucent arctic frost-sapphire crystal with shimmering internal ice refraction & hoarfrost rim.",
     4000, {0.42f, 0.86f, 1.0f, 1.0f}, {0.14f, 0.38f, 0.82f, 1.0f}},
    {"Cursed Spectral Soulfire", "DARK FANTASY",
     "Haunting necromantic turquoise-emerald ectoplasm with upward-licking 3D phantom flames & drifting soul wisps.",
     5500, {0.18f, 0.96f, 0.78f, 1.0f}, {0.06f, 0.34f, 0.32f, 1.0f}},
    {"Cyber Holo-Matrix", "CYBER FX",
     "Matte dark carbon-titanium laced with animated neon cyan/magenta 3D cyber energy lattice & scanline waves.",
     5500, {0.12f, 0.94f, 1.0f, 1.0f}, {0.98f, 0.18f, 0.72f, 1.0f}},
    {"Crimson Bloodmoon", "DARK FANTASY",
     "Pitch-dark abyssal eclipse steel bathed in pulsing blood-ruby corona rims & swirling dark-crimson mist.", 4500,
     {0.96f, 0.14f, 0.22f, 1.0f}, {0.22f, 0.04f, 0.06f, 1.0f}},
    {"Celestial Seraphic Pearl", "MYTHIC",
     "Radiant opalescent white-gold mother-of-pearl alabaster with angelic sunlight waves & drifting seraph "
     "feathers.",
     6000, {1.0f, 0.92f, 0.68f, 1.0f}, {0.96f, 0.94f, 0.9f, 1.0f}},
    {"Bloodsoaked Outlaw", "SUPREME MYTHIC",
     "Physical Beer-Lambert flowing wet blood across gear, gravity-falling crimson drops & live Metaball blood pools "
     "on ground & bridges.",
     9500, {0.92f, 0.08f, 0.12f, 1.0f}, {0.28f, 0.02f, 0.03f, 1.0f}},
    {"Starlight Dreamwings", "SUPREME KAWAII",
     "Glossy crystal-pearl celestial armor accompanied by up to 4 real flying 3D Chibi winged spirit companions & "
     "pastel stardust.",
     9500, {0.76f, 0.58f, 1.0f, 1.0f}, {1.0f, 0.64f, 0.88f, 1.0f}},
    {"Frostfire Paradox", "MYTHIC",
     "Yin-Yang dual element splitting armor between blazing volcanic magma & sapphire glacier ice with a steaming "
     "plasma seam.",
     8000, {1.0f, 0.48f, 0.14f, 1.0f}, {0.28f, 0.82f, 1.0f, 1.0f}},
    {"Shadow Monarch", "MYTHIC",
     "Velvety pitch-black smoked obsidian sovereign armor trailed by silky stygian cobalt-violet ghost shadow "
     "ribbons.",
     8000, {0.34f, 0.44f, 1.0f, 1.0f}, {0.68f, 0.22f, 0.98f, 1.0f}},
    {"Stormcaller Arc-Tesla", "LEGENDARY",
     "Storm-forged dark cobalt steel crackling continuously with branching 3D high-voltage plasma arcs & electric "
     "bolt sparks.",
     7000, {0.38f, 0.84f, 1.0f, 1.0f}, {0.82f, 0.94f, 1.0f, 1.0f}},
    {"Living Abyssal Tide", "ELEMENTAL",
     "Translucent flowing ocean turquoise water armor alive with dual-layer sunlit underwater caustics, seafoam rim "
     "& glassy bubbles.",
     6500, {0.16f, 0.88f, 0.96f, 1.0f}, {0.06f, 0.34f, 0.56f, 1.0f}},
}};

constexpr uint8_t kFramesForged[] = {1, 2, 3, 4, 13, 14};
constexpr uint8_t kFramesArcane[] = {5, 6, 7, 8, 15, 16, 17};
constexpr uint8_t kFramesKawaii[] = {9, 10, 11, 12, 18, 19, 20};
constexpr std::array<CosmeticCollection, 3> kFrameCollections{{
    {"FORGED & ELEMENTAL", "600 \xE2\x80\x93 800 VC", kFramesForged},
    {"ARCANE, CYBER & MYTHIC", "900 \xE2\x80\x93 1,250 VC", kFramesArcane},
    {"KAWAII & PASTEL COLLECTION", "950 \xE2\x80\x93 1,400 VC", kFramesKawaii},
}};

constexpr uint8_t kNickClassic[] = {1, 2, 3, 4, 10, 13, 14, 19};
constexpr uint8_t kNickAnimated[] = {5, 6, 15, 7, 8, 11, 12, 16, 17, 18, 9};
constexpr uint8_t kNickWave[] = {23, 24, 25};
constexpr uint8_t kNickGlitch[] = {21, 20, 22};
constexpr uint8_t kNickKawaii[] = {26, 27, 28, 29, 30};
constexpr std::array<CosmeticCollection, 5> kNickCollections{{
    {"CLASSIC GRADIENTS", "250 \xE2\x80\x93 300 VC", kNickClassic},
    {"ANIMATED SHADERS", "450 \xE2\x80\x93 600 VC", kNickAnimated},
    {"WAVE FX", "700 \xE2\x80\x93 750 VC", kNickWave},
    {"GLITCH & MYTHIC FX", "800 \xE2\x80\x93 900 VC", kNickGlitch},
    {"KAWAII COLLECTION", "950 \xE2\x80\x93 1,350 VC", kNickKawaii},
}};

constexpr uint8_t kShadersKawaii[] = {12, 10, 1};
constexpr uint8_t kShadersSupreme[] = {11, 2, 14, 4, 7, 8};
constexpr uint8_t kShadersForged[] = {13, 15, 16, 3, 5, 9, 6};
constexpr std::array<CosmeticCollection, 3> kShaderCollections{{
    {"KAWAII & CELESTIAL INFUSIONS", "5,500 \xE2\x80\x93 9,500 VC", kShadersKawaii},
    {"SUPREME, COSMIC & SHADOW INFUSIONS", "5,500 \xE2\x80\x93 9,500 VC", kShadersSupreme},
    {"FORGED & ELEMENTAL INFUSIONS", "4,000 \xE2\x80\x93 8,000 VC", kShadersForged},
}};

constexpr std::array<GearSlotDef, kGearSlotCount> kGearSlots{{
    {"Helm", "ui:pdoll_helm", 2},
    {"Armor", "ui:pdoll_armor", 3},
    {"Pants", "ui:pdoll_pants", 4},
    {"Gloves", "ui:pdoll_gloves", 5},
    {"Boots", "ui:pdoll_boots", 6},
    {"Right Hand", "ui:pdoll_weapon", 0},
    {"Left Hand", "ui:pdoll_shield", 1},
    {"Wings", "ui:pdoll_wings", 7},
}};

template <typename T, size_t N>
const T* by_id(const std::array<T, N>& rows, uint8_t id) {
    return id >= 1 && id <= N ? &rows[id - 1] : nullptr;
}

}  // namespace

const NickStyleDef* premium_nick_style(uint8_t id) { return by_id(kNickStyles, id); }
const NameplateFrameDef* premium_nameplate_frame(uint8_t id) { return by_id(kNameplateFrames, id); }
const GearShaderDef* premium_gear_shader(uint8_t id) { return by_id(kGearShaders, id); }
const NameplateFrameArt* premium_nameplate_frame_art(uint8_t id) { return by_id(kFrameArt, id); }

std::span<const CosmeticCollection> nick_style_collections() { return kNickCollections; }
std::span<const CosmeticCollection> nameplate_frame_collections() { return kFrameCollections; }
std::span<const CosmeticCollection> gear_shader_collections() { return kShaderCollections; }
const std::array<GearSlotDef, kGearSlotCount>& gear_slot_defs() { return kGearSlots; }

}  // namespace zo
