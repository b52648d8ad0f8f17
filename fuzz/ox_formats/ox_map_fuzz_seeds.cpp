// Seeds for ox_map_fuzz: a map with short grids and one record of each kind.
#include "fuzz/seed_files.h"
#include "ox_formats/ox_map.h"

namespace ox_map_fuzz_seeds {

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

bool write_all(const std::filesystem::path& dir) {
    return zo::fuzz::write_seed(dir, "small.oxmap", zo::write_ox_map(small_map()));
}

}  // namespace ox_map_fuzz_seeds

ZO_FUZZ_SEEDS(ox_map_fuzz, ox_map_fuzz_seeds::write_all)
