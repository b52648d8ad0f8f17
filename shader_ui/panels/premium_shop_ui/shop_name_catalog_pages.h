// The premium shop's two name cosmetic pages, built on one design: NAMEPLATES (the 20 nameplate
// frames) and NICKNAME FX (the 30 nickname effects). Each has a header band previewing one item
// with its one fitting action, the shop catalog of the items not owned grouped into collections,
// and MY COLLECTION with the owned items, most expensive first.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

#include "shader_ui/ui_draw_list.h"

namespace zo {

struct NameplateFrameArt;
struct UiState;
struct WorldState;

// The page rectangle's split: the catalog column (left) and the collection column.
struct NameCatalogLayout {
    UiRect catalog;
    UiRect collection;
    UiRect catalog_list;     // the catalog's list viewport (x, top, width, height)
    UiRect collection_list;  // the collection's list viewport
    UiRect bottom_bar;
};
NameCatalogLayout shop_name_catalog_layout(UiRect page);

// Where a frame's art goes around a name of width name_w on a plate, its centre line at cy, for an
// art region of region_w x region_h texels.
UiRect shop_frame_art_rect(const NameplateFrameArt& art, UiRect plate, float cy, float name_w, float scale,
                           float region_w, float region_h);

// The frame art around a name of width name_w centred on the plate, its centre line at cy; nothing
// for an id outside 1..20 or a missing atlas region.
void ui_draw_nameplate_frame_art(UiState& ui, std::vector<UiQuad>& quads, uint8_t id, UiRect plate, float cy,
                                 float name_w, float scale);

void ui_draw_nameplate_catalog(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                               UiRect page, const WorldState& world, glm::vec2 cursor, uint8_t hover);
void ui_draw_nick_fx_catalog(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, UiRect page,
                             const WorldState& world, glm::vec2 cursor, uint8_t hover);

}  // namespace zo
