#include "shader_ui/panels/hud/potion_slots.h"

#include <array>

#include <fmt/format.h>

#include "platform/utf8.h"
#include "render_engine/app/settings/hotkeys.h"
#include "shader_ui/panels/hud/hud_common.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/text_drawing.h"
#include "shader_ui/ui_state.h"
#include "world_sim/inventory_and_items.h"
#include "world_sim/world_state.h"

namespace zo {

namespace {

constexpr std::array<float, kPotionSlotCount> kPotionX{956.5f, 1014.5f, 1072.5f, 1130.0f, 1188.0f};
constexpr std::array<std::string_view, kPotionSlotCount> kKindNames{
    "HEALING POTION / APPLE", "MANA POTION", "SHIELD (SD) POTION", "COMPLEX POTION / ALE", "ANTIDOTE / TOWN PORTAL"};
constexpr std::string_view kPotionArt = "ui:hud_slot_potion";

}  // namespace

std::string_view hud_potion_kind_name(size_t slot) { return slot < kKindNames.size() ? kKindNames[slot] : ""; }

std::string hud_potion_count_text(uint32_t count) {
    return count >= 1000 ? std::string("999+") : fmt::format("{}", count);
}

void hud_potion_row(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, const WorldState& world,
                    const HudBarFrame& f, std::optional<HudHoverCard>& card) {
    const bool picker = ui.skill_picker_open;
    for (size_t j = 0; j < kPotionSlotCount; ++j) {
        const float cx = hud_round(kPotionX[j] * kHudBarScale + f.bar_x);
        const bool hover = f.row_hovered && f.mx >= cx - 20.0f && f.mx <= cx + 20.0f;
        const std::string_view key = ui.settings_block.settings.hotkeys.potion_slots[j];
        const bool pinned = world.quick_slots[j].mode == kQuickSlotPinned;
        const QuickPotionChoice choice = ws_find_quick_potion_item(world, static_cast<uint8_t>(j));
        if (choice.item) {
            const ItemRecord& item = *choice.item;
            // The mesh path is only ever a pack key for the preview pass.
            if (!trim_unicode_white_space(item.model_path).empty()) {
                UiItemPreviewRequest& req = ui_push_item_preview(ui, item.model_path);
                req.rect = {cx - 18.0f, f.row_y - 18.0f, 36.0f, 36.0f};
                req.turn = static_cast<float>(j) * 0.91f + 0.25f;
                req.hover = hover ? 1 : 0;
                req.upgrade_level = item.level;
            } else {
                ui_draw_sprite_fit(ui, quads, kPotionArt, {cx - 17.0f, f.row_y - 17.0f, 34.0f, 34.0f}, 0.84f,
                                   hover ? glm::vec4(1.26f, 1.2f, 1.2f, 1.0f) : glm::vec4(1.0f));
            }
            // Straight into the top layer (its room is kept between frames): one unbroken run per count.
            hud_text(ui, ui.top_layer_quads, hud_potion_count_text(choice.count), cx + 15.0f, f.row_y + 10.0f, 1, 8.8f,
                     kHudCream, HudAlign::Right, true);
            if (hover && !picker) {
                card = HudHoverCard{
                    fmt::format("{} [{}]  \u2022  x{}", hud_ascii_upper(item.display_name), key, choice.count),
                    pinned ? fmt::format("Press [{}] or Left-Click to consume  \u2022  Right-Click slot to clear custom bind", key)
                           : fmt::format("Press [{}] to consume  \u2022  Pick any Potion/Elixir in Bag [I] & click slot to bind", key),
                    {},
                    glm::vec3(0.945f, 0.825f, 0.565f)};
            }
        } else {
            ui_push_atlas_quad(ui, quads, kPotionArt, {cx - 12.0f, f.row_y - 12.0f, 24.0f, 24.0f},
                               hover ? glm::vec4(1.14f, 1.06f, 0.94f, 0.82f) : glm::vec4(0.84f, 0.8f, 0.74f, 0.26f));
            if (hover && !picker) {
                card = HudHoverCard{
                    fmt::format("EMPTY POTION SLOT [{}]", key),
                    pinned ? fmt::format("Bound item & {} fallback out of stock  \u2022  Right-Click to clear custom pin",
                                         kKindNames[j])
                           : fmt::format("Auto-binds {}  \u2022  Or pick any Elixir/Potion in Bag [I] & click here",
                                         kKindNames[j]),
                    {},
                    glm::vec3(0.66f, 0.7f, 0.77f)};
            }
        }
        if (hover) hud_outline(ui, quads, {cx - 18.0f, f.row_y - 18.0f, 36.0f, 36.0f}, glm::vec4(0.855f, 0.73f, 0.525f, 0.65f));
        hud_text(ui, quads, hotkey_short_label(key), cx, f.label_y, 1, 10.0f, hover ? kHudGold : kHudMuted,
                 HudAlign::Centre, true);
        regions.push_back({make_ui_action(UiActionKind::QuickBeltBind, UiArgU64{j}), cx - 20.0f, f.row_y - 20.0f,
                           40.0f, 40.0f});
    }
}

}  // namespace zo
