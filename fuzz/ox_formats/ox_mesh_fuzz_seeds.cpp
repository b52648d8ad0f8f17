// Seeds for ox_mesh_fuzz: an empty mesh and a small one with a material and a bind pose.
#include "fuzz/seed_files.h"
#include "ox_formats/ox_mesh.h"

namespace ox_mesh_fuzz_seeds {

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

bool write_all(const std::filesystem::path& dir) {
    bool ok = zo::fuzz::write_seed(dir, "empty.oxmesh", zo::write_ox_mesh(small_mesh(0)));
    ok &= zo::fuzz::write_seed(dir, "small.oxmesh", zo::write_ox_mesh(small_mesh(6)));
    return ok;
}

}  // namespace ox_mesh_fuzz_seeds

ZO_FUZZ_SEEDS(ox_mesh_fuzz, ox_mesh_fuzz_seeds::write_all)
