#include "render_engine/assets/low_detail_mode.h"

namespace zo {

std::atomic<bool> low_detail_mode{false};

}  // namespace zo
