// Boot progress from the boot steps, which may run without a progress record.
#pragma once

#include <cstdint>
#include <string_view>

#include "render_engine/assets/boot_progress.h"

namespace zo {

inline void report(BootProgress* progress, uint8_t stage, uint32_t permille, std::string_view text) {
    if (progress) set_boot_progress_str(*progress, stage, permille, text);
}

}  // namespace zo
