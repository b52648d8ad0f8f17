#include "render_engine/assets/gpu_mesh.h"

namespace zo {

void ensure_gpu_mesh(GpuMeshRegistry&, std::string_view) {}

}  // namespace zo
