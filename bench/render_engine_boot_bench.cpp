// Boot costs: reading the character catalog against a general JSON parse of the same bytes (the
// baseline: the strict reader should stay within 1.5x of it), and decoding the boot meshes on four
// workers against one (the baseline: four should be at least 2.5x faster).
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "ox_formats/character_catalog.h"
#include "ox_formats/ox_mesh.h"
#include "render_engine/assets/mesh_textures.h"
#include "vfs_pack/asset_path.h"
#include "vfs_pack/pack_archive.h"
#include "vfs_pack/pack_set.h"
#include "vfs_pack/pack_writer.h"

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

// 96 meshes of 6,000 triangles each in one archive (about 1 MB of geometry apiece), written once.
struct MeshPack {
    zo::PackSet packs;
    std::vector<std::string> paths;
    std::filesystem::path dir;
    MeshPack() {
        dir = std::filesystem::temp_directory_path() / ("zo_boot_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        std::vector<zo::PackSource> sources;
        for (int m = 0; m < 96; ++m) {
            zo::OxMesh mesh;
            mesh.name = "bench" + std::to_string(m);
            for (uint32_t i = 0; i < 18000; ++i) {
                zo::OxMeshVertex v;
                v.pos = {float(i % 97), float(i % 89) * 0.5f, float(m)};
                v.normal = {0.0f, 1.0f, 0.0f};
                mesh.vertices.push_back(v);
                mesh.indices.push_back(i);
            }
            zo::OxSubMesh sub;
            sub.index_count = 18000;
            sub.material = zo::ox_default_material();
            mesh.submeshes.push_back(sub);
            zo::PackSource s;
            s.path = zo::normalize_asset_path("meshes/bench" + std::to_string(m) + ".oxmesh");
            s.data = zo::write_ox_mesh(mesh).value();
            paths.push_back(s.path);
            sources.push_back(std::move(s));
        }
        auto archive = zo::build_pack(*zo::active_pack_key(), sources);
        (void)zo::write_pack_file(dir / "01_bench.zpak", archive.value()).value();
        packs = zo::open_pack_set(dir).value();
    }
    ~MeshPack() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);  // a leftover folder in the temp dir is harmless
    }
};

void BM_MeshDecodeWorkers(benchmark::State& state) {
    static MeshPack pack;
    zo::BatchOptions options;
    options.workers = static_cast<uint32_t>(state.range(0));
    // An untimed first run, so neither side pays for the first reads of the archive.
    benchmark::DoNotOptimize(zo::decode_meshes_parallel(pack.packs, pack.paths, nullptr, options));
    for (auto _ : state) {
        auto meshes = zo::decode_meshes_parallel(pack.packs, pack.paths, nullptr, options);
        if (!meshes) state.SkipWithError(meshes.error().message.c_str());
        benchmark::DoNotOptimize(meshes);
    }
}
// 1 worker is the baseline.
BENCHMARK(BM_MeshDecodeWorkers)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace
