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
    {"Kawaii Sakura Wave", {1.0f, 0.42f, 0.76f, 1.0f}},
    {"Astral Void Cosmos", {0.68f, 0.28f, 1.0f, 1.0f}},
    {"Molten Obsidian Core", {1.0f, 0.38f, 0.08f, 1.0f}},
    {"Prismatic Diamond", {0.64f, 0.92f, 1.0f, 1.0f}},
    {"Dodiduzer 24K Bullion", {1.0f, 0.8f, 0.28f, 1.0f}},
    {"Glacial Crystal Frost", {0.42f, 0.86f, 1.0f, 1.0f}},
    {"Cursed Spectral Soulfire", {0.18f, 0.96f, 0.78f, 1.0f}},
    {"Cyber Holo-Matrix", {0.12f, 0.94f, 1.0f, 1.0f}},
    {"Crimson Bloodmoon", {0.96f, 0.14f, 0.22f, 1.0f}},
    {"Celestial Seraphic Pearl", {1.0f, 0.92f, 0.68f, 1.0f}},
    {"Bloodsoaked Outlaw", {0.92f, 0.08f, 0.12f, 1.0f}},
    {"Starlight Dreamwings", {0.76f, 0.58f, 1.0f, 1.0f}},
    {"Frostfire Paradox", {1.0f, 0.48f, 0.14f, 1.0f}},
    {"Shadow Monarch", {0.34f, 0.44f, 1.0f, 1.0f}},
    {"Stormcaller Arc-Tesla", {0.38f, 0.84f, 1.0f, 1.0f}},
    {"Living Abyssal Tide", {0.16f, 0.88f, 0.96f, 1.0f}},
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
