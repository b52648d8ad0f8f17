// Boot costs: reading the character catalog against a general JSON parse of the same bytes (the
// baseline: the strict reader should stay within 1.5x of it).
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <string>

#include "ox_formats/character_catalog.h"

namespace {

// About 2 MB: many armour sets, weapons and capes, as a large content pack would hold.
const std::string& big_catalog() {
    static const std::string text = [] {
        zo::OxCharacterCatalog c;
        for (int i = 0; i < 1600; ++i) {
            zo::OxArmorSetDef a;
            a.code = "Set" + std::to_string(i);
            a.display_name = "Armour set number " + std::to_string(i);
            a.allowed_classes = {"Knight", "Wizard", "Elf"};
            a.helm_mesh = "sets/" + a.code + "/helm.oxmesh";
            a.armor_mesh = "sets/" + a.code + "/armor.oxmesh";
            a.pants_mesh = "sets/" + a.code + "/pants.oxmesh";
            a.glow_rgb = {0.25f * (i % 4), 0.5f, 1.0f / (1 + i % 7)};
            c.armor_sets.push_back(a);
            zo::OxWeaponDef w;
            w.code = "Weapon" + std::to_string(i);
            w.display_name = "Weapon number " + std::to_string(i);
            w.category = "Sword";
            w.allowed_classes = {"Knight"};
            w.stance = 1;
            w.right_hand_mesh = "weapons/" + w.code + ".oxmesh";
            w.skill_id = static_cast<uint16_t>(i);
            c.weapons.push_back(w);
            zo::OxWingDef g;
            g.code = "Cape" + std::to_string(i);
            g.display_name = "Cape";
            g.allowed_classes = {"Lord"};
            g.is_cape = true;
            g.effect_kind = "Cloth";
            g.local_offset = {0.125f, -0.5f, 0.0625f};
            zo::OxCapeStripDef s;
            s.label = "strip";
            s.albedo_path = "capes/" + g.code + ".png";
            s.anchor_offset = {0.1f, 0.2f, 0.3f};
            s.cols = 6;
            s.rows = 10;
            s.width_m = 0.45f;
            s.height_m = 1.2f;
            s.damping = 0.98f;
            s.wind_scale = 1.0f;
            g.cape_strips = {s, s};
            c.wings.push_back(g);
        }
        return zo::ox_json_write_document(c);
    }();
    return text;
}

void BM_CharacterCatalogParse(benchmark::State& state) {
    const std::string& text = big_catalog();
    const std::span bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    for (auto _ : state) {
        auto catalog = zo::parse_character_catalog(bytes);
        if (!catalog) state.SkipWithError(catalog.error().message.c_str());
        benchmark::DoNotOptimize(catalog);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_CharacterCatalogParse)->Unit(benchmark::kMillisecond);

void BM_BaselineNlohmannParse(benchmark::State& state) {
    const std::string& text = big_catalog();
    for (auto _ : state) {
        auto doc = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_BaselineNlohmannParse)->Unit(benchmark::kMillisecond);

}  // namespace
