#include "shader_ui/panels/inline_icons.h"

namespace zo {

// The icon catalogs come with their own issue; until then the atlas is built without them and the
// panels that draw these keys find no region and draw nothing.
void catalog_register_palette_icons(TextAtlas& /*atlas*/) {}
void catalog_register_resource_icons(TextAtlas& /*atlas*/) {}

}  // namespace zo
