#include "render_engine/pipelines/gpu_adapter.h"

namespace zo {

// The list of low-end adapter names arrives with device creation.
bool is_low_end_gpu(std::string_view) { return false; }

}  // namespace zo
