#include "shader_ui/panels/premium_shop_ui/cosmetic_catalogs.h"

#include <array>

namespace zo {
namespace {

// Index id − 1.
constexpr std::array<NickStyleDef, kNickStyleCount> kNickStyles = {{
    {"Dodiduzer Gold"},     {"Infernal Ember"},     {"Glacial Frostbite"}, {"Venomous Emerald"},
    {"Arcane Amethyst"},    {"Crimson Bloodmoon"},  {"Stormcaller Bolt"},  {"Solar Eclipse"},
    {"Prismatic Spectrum"}, {"Celestial Dawn"},     {"Abyssal Voidfire"},  {"Frostfire Twin"},
    {"Liquid Mercury"},     {"Sakura Blossom"},     {"Dragonscale Jade"},  {"Cyber Synthwave"},
    {"Starlight Nebula"},   {"Cursed Soulfire"},    {"Imperial Rose Gold"}, {"Mythic Dodiduzer"},
    {"Cyber Glitch"},       {"Abyssal Glitch"},     {"Oceanic Wave"},      {"Golden Tide"},
    {"Phantom Pulse"},      {"Cotton Candy"},       {"Strawberry Milk"},   {"Peach Blossom"},
    {"Kawaii Sparkle"},     {"Princess Tiara"},
}};

constexpr std::array<NameplateFrameDef, kNameplateFrameCount> kNameplateFrames = {{
    {"Obsidian Dodiduzer"},  {"Crimson Bloodmoon"},      {"Glacial Frostborn"},   {"Imperial Dragonlord"},
    {"Abyssal Voidrift"},    {"Cyber Neon Pulse"},       {"Celestial Seraph"},    {"Eclipse Dodiduzer"},
    {"Sakura Blossom"},      {"Cotton Candy Clouds"},    {"Kitty Velvet Ribbon"}, {"Princess Crystal Tiara"},
    {"Infernal Ember"},      {"Dragonscale Jade"},       {"Stormcaller Volt"},    {"Cursed Soulfire"},
    {"Starlight Nebula"},    {"Butterfly Fairy"},        {"Strawberry Cream"},    {"Celestial Moonbunny"},
}};

constexpr std::array<GearShaderDef, kGearShaderCount> kGearShaders = {{
    {"Kawaii Sakura Wave"},       {"Astral Void Cosmos"},     {"Molten Obsidian Core"},  {"Prismatic Diamond"},
    {"Dodiduzer 24K Bullion"},    {"Glacial Crystal Frost"},  {"Cursed Spectral Soulfire"}, {"Cyber Holo-Matrix"},
    {"Crimson Bloodmoon"},        {"Celestial Seraphic Pearl"}, {"Bloodsoaked Outlaw"},  {"Starlight Dreamwings"},
    {"Frostfire Paradox"},        {"Shadow Monarch"},         {"Stormcaller Arc-Tesla"}, {"Living Abyssal Tide"},
}};

template <typename T, size_t N>
const T* by_id(const std::array<T, N>& rows, uint8_t id) {
    return id >= 1 && id <= N ? &rows[id - 1] : nullptr;
}

}  // namespace

const NickStyleDef* premium_nick_style(uint8_t id) { return by_id(kNickStyles, id); }
const NameplateFrameDef* premium_nameplate_frame(uint8_t id) { return by_id(kNameplateFrames, id); }
const GearShaderDef* premium_gear_shader(uint8_t id) { return by_id(kGearShaders, id); }

}  // namespace zo
