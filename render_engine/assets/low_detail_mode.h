// Reduced texture and map detail for loading: written by the main thread, the boot sequence and
// device creation, read by the asset loaders (a late reader uses the previous value).
#pragma once

#include <atomic>

namespace zo {

extern std::atomic<bool> low_detail_mode;

}  // namespace zo
