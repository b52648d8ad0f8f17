// Names turned into other names: the pack path of an equipment asset named by its authoring path.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zo {

// Trimmed, forward slashes, the authoring folders and extension mapped to the pack's; none when
// blank. Letter case is left to the pack lookup.
std::optional<std::string> ws_equipment_asset_path(std::string_view authoring_path);

}  // namespace zo
