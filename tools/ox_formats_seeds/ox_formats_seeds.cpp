// Seed inputs for the ox_formats fuzz targets, made with the formats' own writers.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "ox_formats/ox_map.h"
#include "ox_formats/ox_mesh.h"
#include "ox_formats/ox_rig.h"
#include "ox_formats/skills_catalog.h"
#include "platform/file_io.h"

namespace {

namespace fs = std::filesystem;

bool write(const fs::path& dir, const std::string& name, std::span<const uint8_t> bytes) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    auto st = zo::write_file_atomic(dir / name, bytes);
    if (!st) {
        std::fprintf(stderr, "ox_formats_seeds: %s\n", zo::error_text(st.error()).c_str());
        return false;
    }
    return true;
}

bool write(const fs::path& dir, const std::string& name, std::string_view text) {
    return write(dir, name, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

zo::OxMesh small_mesh(size_t vertices) {
    zo::OxMesh m;
    m.name = "Seed";
    for (size_t i = 0; i < vertices; ++i) {
        zo::OxMeshVertex v;
        v.pos = {float(i), 0.5f, float(i % 3)};
        v.weights = {1, 0, 0, 0};
        m.vertices.push_back(v);
        m.indices.push_back(uint32_t(i));
    }
    zo::OxSubMesh sub;
    sub.index_count = uint32_t(vertices);
    sub.material = zo::ox_default_material();
    sub.material.normal_path = "n.png";
    m.submeshes.push_back(sub);
    m.bind_poses.push_back(glm::mat4(1.0f));
    return m;
}

zo::OxRig small_rig() {
    zo::OxRig rig;
    rig.name = "Seed";
    for (int i = 0; i < 3; ++i) {
        zo::OxBone b;
        b.name = i == 2 ? "Head" : "Bone" + std::to_string(i);
        b.parent = i - 1;
        b.rest_pos = {0, 0.5f, 0};
        rig.bones.push_back(b);
    }
    for (const char* name : {"Walk", "Fly_01"}) {
        zo::OxAnimClip clip;
        clip.name = name;
        clip.duration = 1.0f;
        clip.looping = true;
        zo::OxBoneTrack t;
        t.bone_index = 1;
        t.pos_keys = {{0.0f, {0, 0, 0}}, {1.0f, {1, 0, 0}}};
        t.rot_keys = {{0.0f, {0, 0, 0, 1}}, {0.5f, {0, 1, 0, 0}}};
        clip.tracks.push_back(t);
        rig.clips.push_back(clip);
    }
    return rig;
}

// A map with short grids keeps the seed small; one of each record.
zo::OxMap small_map() {
    zo::OxMap m;
    m.map_name = "Aurvek";
    m.water_level_y = 0.4f;
    m.heights = {0.0f, 1.5f, -2.0f, 3.25f};
    m.attributes = {0, 1, 4, 8};
    m.base_tile_layers = {1, 2};
    zo::OxTerrainLayerDraw layer;
    layer.index_count = 3;
    layer.material = zo::ox_default_material();
    m.terrain_layers.push_back(layer);
    zo::OxGrassBatch grass;
    grass.batch_name = "g";
    grass.mesh_path = "grass/g.oxmesh";
    grass.material = zo::ox_default_material();
    grass.instances.resize(1);
    m.grass_batches.push_back(grass);
    zo::OxPlacedObject obj;
    obj.instance_name = "b";
    obj.object_code = "ArchedFootbridge";
    obj.mesh_path = "props/ArchedFootbridge.oxmesh";
    m.placed_objects.push_back(obj);
    m.lights.resize(1);
    m.terrain_vertices.resize(3);
    m.terrain_indices = {0, 1, 2};
    m.water_vertices.resize(1);
    m.water_indices = {0, 0, 0};
    return m;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: ox_formats_seeds <fuzz build dir>\n");
        return 2;
    }
    const fs::path root = argv[1];
    bool ok = true;
    ok &= write(root / "ox_mesh_fuzz_seeds", "empty.oxmesh", zo::write_ox_mesh(small_mesh(0)));
    ok &= write(root / "ox_mesh_fuzz_seeds", "small.oxmesh", zo::write_ox_mesh(small_mesh(6)));

    ok &= write(root / "ox_rig_fuzz_seeds", "small.oxrig", zo::write_ox_rig(small_rig()));
    ok &= write(root / "ox_rig_fuzz_seeds", "empty.oxrig", zo::ox_rig_file_from_json(R"(["n",[],[]])"));

    ok &= write(root / "ox_map_fuzz_seeds", "small.oxmap", zo::write_ox_map(small_map()));

    const auto catalog = zo::embedded_skills_catalog();
    ok &= write(root / "skills_catalog_fuzz_seeds", "catalog.json", catalog);
    // A small document keeps the fuzzer's inputs short.
    auto parsed = zo::parse_skills_catalog(catalog);
    if (parsed) {
        parsed->skills.resize(2);
        parsed->buffs.resize(1);
        ok &= write(root / "skills_catalog_fuzz_seeds", "small.json", zo::json_write_document(*parsed));
    }
    return ok ? 0 : 1;
}
