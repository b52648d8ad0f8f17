// The premium shop's emotes tab: a header card for the preview dance, the catalog of dances the
// account does not own (by section, two cards a row, each with its price button) and the vault of
// owned dances with their PLAY buttons.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

#include "shader_ui/ui_draw_list.h"

namespace zo {

struct UiState;

// One row of the catalog list: a section header, or a row of one or two dance cards.
struct DanceCatalogRow {
    bool header = false;
    uint8_t section = 0;
    uint8_t count = 0;             // header: the section's unowned dances
    std::array<uint8_t, 2> dances{};
    uint8_t dance_count = 0;       // card row: 1 or 2
};
struct DanceCatalogRows {
    std::array<DanceCatalogRow, 28> rows{};
    uint8_t count = 0;
    uint8_t unowned = 0;
};
DanceCatalogRows dance_catalog_rows(uint64_t owned_dances);

// The owned dances by price descending, ties by index ascending.
struct DanceVaultList {
    std::array<uint8_t, 44> dances{};
    uint8_t count = 0;
};
DanceVaultList dance_vault_list(uint64_t owned_dances);

// The dance the header describes and the shop's hero previews: the hovered card's, else the
// selection (21 when the selection is 44 or more).
uint8_t dance_preview_index(const UiState& ui);

void ui_draw_dance_catalog(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, UiRect content,
                           uint64_t owned_dances, glm::vec2 cursor);

}  // namespace zo
