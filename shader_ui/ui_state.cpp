#include "shader_ui/ui_state.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "shader_ui/atlas/ui_atlas.h"

namespace zo {

UiState ui_state_new() {
    UiState ui;
    ui.auth.on_account_screens = true;
    ui.chat_view = chat_welcome_line();
    ui.settings_block = graphics_summary_text();
    // A steady frame then allocates nothing for these lists.
    ui.click_regions.reserve(kClickRegionCapacity);
    ui.blocker_rects.reserve(kBlockerRectCapacity);
    ui.top_layer_quads.reserve(kTopLayerQuadCapacity);
    ui.item_icon_queue.reserve(kItemIconQueueCapacity);
    ui.item_icon_paths.reserve(kItemIconQueueCapacity);
    ui.item_preview_viewports.reserve(kItemPreviewViewportCapacity);
    ui.nameplate_targets.reserve(kNameplateTargetCapacity);
    return ui;
}

UiState ui_state_create(TextAtlas atlas) {
    UiState ui = ui_state_new();
    ui.text_atlas = std::move(atlas);
    ui.cursor_pos = glm::vec2(960.0f, 540.0f);
    ui.bastion_layout = {false, false};
    return ui;
}

// ---- scroll lists ----------------------------------------------------------------------------

void ui_set_scroll_offset(UiState& ui, uint8_t region, uint64_t offset) {
    if (region == 0 || region >= kScrollRegionCount || region == static_cast<uint8_t>(ScrollRegion::Unstored)) return;
    uint64_t& stored = ui.scroll.offset[region];
    const uint64_t maximum = ui.scroll.maximum[region];
    if (region == static_cast<uint8_t>(ScrollRegion::ChatLog)) {
        // The chat view keeps its own scroll, counted back from the newest row: position 0 (the top
        // of the bar) is the oldest row.
        ChatView& chat = ui.chat_view;
        chat.scroll = chat.max_scroll - std::min(offset, chat.max_scroll);
    } else if (region == static_cast<uint8_t>(ScrollRegion::BattlePass)) {
        // The battle pass page has one home, the action state's page offset, which opening sets.
        ui.actions.battle_pass_page = std::min(offset, maximum);
    } else if (region == static_cast<uint8_t>(ScrollRegion::PremiumShopListHeld)) {
        stored = std::min(offset, std::max(stored, maximum));
    } else if (region >= kFirstScrollRegionWithMax) {
        stored = std::min(offset, maximum);
    } else {
        stored = offset;
    }
}

void ui_scroll_by(UiState& ui, uint8_t region, int32_t delta, int32_t max) {
    const int64_t current = static_cast<int64_t>(std::min<uint64_t>(ui_scroll_offset(ui, region), INT64_MAX / 2));
    assert(max >= 0 && "a scroll maximum is never negative");
    // Never clamp with lo > hi, even when asserts are off.
    const int64_t next = std::clamp<int64_t>(current + delta, 0, std::max<int64_t>(max, 0));
    ui_set_scroll_offset(ui, region, static_cast<uint64_t>(next));
}

uint64_t ui_scroll_offset(const UiState& ui, uint8_t region) {
    if (region == 0 || region >= kScrollRegionCount || region == static_cast<uint8_t>(ScrollRegion::Unstored)) return 0;
    if (region == static_cast<uint8_t>(ScrollRegion::ChatLog)) {
        const ChatView& chat = ui.chat_view;
        return chat.max_scroll - std::min(chat.scroll, chat.max_scroll);
    }
    if (region == static_cast<uint8_t>(ScrollRegion::BattlePass)) return ui.actions.battle_pass_page;
    return ui.scroll.offset[region];
}

// ---- draw list -------------------------------------------------------------------------------

void ui_push_solid_quad_params(const UiState& ui, std::vector<UiQuad>& quads, UiRect rect, glm::vec4 fill,
                               glm::vec4 border, float border_width) {
    UiQuad q;
    q.rect = glm::vec4(rect.x, rect.y, rect.w, rect.h);
    q.uv_rect = ui_atlas_white(ui.text_atlas);
    q.color = fill;
    q.border_color = border;
    q.geom_params = glm::vec4(0.0f, border_width, 0.0f, static_cast<float>(UiShader::Solid));
    quads.push_back(q);
}

void ui_push_atlas_quad_subrect(const UiState& ui, std::vector<UiQuad>& quads, std::string_view key, UiRect rect,
                                glm::vec4 fractions, glm::vec4 color, float desaturation) {
    // "Not above 0.05" also refuses NaN sizes.
    if (!(rect.w > 0.05f) || !(rect.h > 0.05f)) return;
    const auto region = ui_atlas_region(ui.text_atlas, key);
    if (!region) return;
    const float du = region->u1 - region->u0;
    const float dv = region->v1 - region->v0;
    UiQuad q;
    q.rect = glm::vec4(rect.x, rect.y, rect.w, rect.h);
    q.uv_rect = glm::vec4(region->u0 + fractions.x * du, region->v0 + fractions.y * dv, region->u0 + fractions.z * du,
                          region->v0 + fractions.w * dv);
    q.color = color;
    q.geom_params = glm::vec4(0.0f, 0.0f, 0.0f, static_cast<float>(UiShader::Solid));
    q.shader_params = glm::vec4(1.0f, 0.0f, 0.0f, std::clamp(desaturation, 0.0f, 1.0f));
    quads.push_back(q);
}

UiItemPreviewRequest& ui_push_item_preview(UiState& ui, std::string_view mesh_name) {
    UiItemPreviewRequest& r = ui.item_preview_requests.emplace_back();
    if (!ui.item_preview_names.empty()) {
        r.mesh_name = std::move(ui.item_preview_names.back());
        ui.item_preview_names.pop_back();
    }
    r.mesh_name.assign(mesh_name);
    return r;
}

void ui_clear_item_previews(UiState& ui) {
    // Handed back last first, so the next frame's first request gets this frame's first name.
    auto& requests = ui.item_preview_requests;
    for (auto it = requests.rbegin(); it != requests.rend(); ++it) ui.item_preview_names.push_back(std::move(it->mesh_name));
    requests.clear();
}

ItemIcon3d& ui_push_item_icon(UiState& ui, std::string_view mesh_path) {
    ItemIcon3d& icon = ui.item_icon_queue.emplace_back();
    if (!ui.item_icon_paths.empty()) {
        icon.mesh_path = std::move(ui.item_icon_paths.back());
        ui.item_icon_paths.pop_back();
    }
    icon.mesh_path.assign(mesh_path);
    return icon;
}

void ui_clear_item_icons(UiState& ui) {
    // Only as many as a full queue keeps: icons queued by other means would grow the pool each frame.
    auto& icons = ui.item_icon_queue;
    for (auto it = icons.rbegin(); it != icons.rend() && ui.item_icon_paths.size() < kItemIconQueueCapacity; ++it)
        ui.item_icon_paths.push_back(std::move(it->mesh_path));
    icons.clear();
}

}  // namespace zo
