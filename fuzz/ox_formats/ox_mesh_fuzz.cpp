// Feeds arbitrary bytes to the .oxmesh reader.
#include <cstddef>
#include <cstdint>

#include "ox_formats/ox_mesh.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto mesh = zo::read_ox_mesh({data, size});
    if (mesh) {
        volatile size_t n = mesh->vertices.size() + mesh->indices.size();
        (void)n;
    }
    return 0;
}
