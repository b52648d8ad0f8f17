// Facts about the GPU adapter that other modules test.
#pragma once

#include <string_view>

namespace zo {

// True for older or integrated adapters and software renderers, judged by the adapter's name.
bool is_low_end_gpu(std::string_view adapter_name);

}  // namespace zo
