#include "shader_ui/panels/zo_helper/catalog/moves_catalog.h"

namespace zo {

// Least form: no catalog yet, so every destination shows its built-in row.
std::optional<JsonMoveEntry> moves_catalog_lookup(std::string_view) { return std::nullopt; }

}  // namespace zo
