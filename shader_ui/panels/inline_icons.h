// The UI's built-in vector icons, rasterised into the atlas when it is built.
#pragma once

namespace zo {

struct TextAtlas;

// The catalogs' SVG icon variants with fixed colour palettes ("ui:..." keys).
void catalog_register_palette_icons(TextAtlas& atlas);
// The estate resource and goblin-rank icons ("ui:sh_res_stone", "ui:sh_goblin_<rank>", ...).
void catalog_register_resource_icons(TextAtlas& atlas);

}  // namespace zo
