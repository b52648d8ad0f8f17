#include "shader_ui/panels/premium_shop_ui/shop_cosmetic_actions.h"

#include <algorithm>

#include <fmt/format.h>

#include "net_protocol/request_builders.h"
#include "shader_ui/panels/premium_shop_ui/cosmetic_catalogs.h"
#include "shader_ui/ui_helpers.h"
#include "shader_ui/ui_notices.h"
#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

namespace zo {

namespace {

constexpr std::string_view kCosmeticUnlockBody =
    "Permanent account-wide unlock. Equip anytime on any character on your account.";
constexpr std::string_view kGearShaderUnlockBody =
    "Permanent account-wide unlock! Infuse ALL gear or choose individual slots (Armor, Weapons, Wings).";

bool equip_frame(UiState& ui, WorldState& world, uint8_t id, bool announce) {
    const NameplateFrameDef* frame = premium_nameplate_frame(id);
    if (id != 0 && (!frame || !cosmetic_owned(world.owned_nameplate_frames, id))) return false;
    ui.shop_nameplate_frame = id;
    ui.shop_preview_equipped = false;
    if (world.net.cached_online != 0) {
        net_send_char_equip_nameplate_frame(world.net, id);
        return true;
    }
    world.hero_frame_style = id;
    if (!announce) return true;
    if (id == 0) ui_notice_push_info(world, "Removed active nameplate frame (Classic Frameless).");
    else ui_notice_push_info(world, fmt::format("Equipped sculpted nameplate frame: {}!", frame->name));
    return true;
}

bool equip_nick(UiState& ui, WorldState& world, uint8_t id, bool announce) {
    const NickStyleDef* style = premium_nick_style(id);
    if (id != 0 && (!style || !cosmetic_owned(world.owned_nick_styles, id))) return false;
    ui.shop_nick_style = id;
    ui.shop_preview_equipped = false;
    if (world.net.cached_online != 0) {
        net_send_char_equip_nick_style(world.net, id);
        return true;
    }
    world.local_player.name_style = id;
    if (!announce) return true;
    if (id == 0) ui_notice_push_info(world, "Restored classic nickname style.");
    else ui_notice_push_info(world, fmt::format("Equipped animated nickname effect: {}!", style->name));
    return true;
}

bool apply_shader(UiState& ui, WorldState& world, uint8_t id, uint8_t mask, bool announce) {
    const GearShaderDef* shader = premium_gear_shader(id);
    if (id != 0 && (!shader || !cosmetic_owned(world.owned_gear_shaders, id))) return false;
    if (id != 0) ui.shop_gear_shader = id;
    ui.shop_preview_equipped = id == 0;
    const uint8_t m = mask == 0 ? uint8_t{255} : mask;
    if (world.net.cached_online != 0) {
        net_send_char_equip_gear_shader(world.net, id, m);
        return true;
    }
    for (size_t i = 0; i < world.hero.gear_shaders.size(); ++i)
        if ((m >> i) & 1u) world.hero.gear_shaders[i] = id;
    if (!announce) return true;
    if (id == 0) ui_notice_push_info(world, "Cleared Mythic Gear Shader from selected slots.");
    else ui_notice_push_info(world, fmt::format("Infused selected gear slots with '{}'!", shader->name));
    return true;
}

}  // namespace

bool shop_equip_nameplate_frame(UiState& ui, WorldState& world, uint8_t id) { return equip_frame(ui, world, id, true); }
bool shop_equip_nick_style(UiState& ui, WorldState& world, uint8_t id) { return equip_nick(ui, world, id, true); }
bool shop_apply_gear_shader(UiState& ui, WorldState& world, uint8_t id, uint8_t mask) {
    return apply_shader(ui, world, id, mask, true);
}

void shop_select_nameplate_frame(UiState& ui, WorldState& world, uint8_t id) {
    const uint8_t sel = std::clamp<uint8_t>(id, 1, kNameplateFrameCount);
    const bool again = ui.shop_nameplate_frame == sel;
    ui.shop_nameplate_frame = sel;
    ui.shop_preview_equipped = false;
    if (again && world.hero_frame_style != sel) equip_frame(ui, world, sel, false);  // refused when not owned
}

void shop_select_nick_style(UiState& ui, WorldState& world, uint8_t id) {
    const uint8_t sel = std::clamp<uint8_t>(id, 1, kNickStyleCount);
    const bool again = ui.shop_nick_style == sel;
    ui.shop_nick_style = sel;
    ui.shop_preview_equipped = false;
    if (again && world.local_player.name_style != sel) equip_nick(ui, world, sel, false);
}

bool shop_unlock_nameplate_frame(UiState& ui, WorldState& world, uint8_t id) {
    const NameplateFrameDef* frame = premium_nameplate_frame(id);
    if (!frame) return false;
    ui.shop_nameplate_frame = id;
    ui.shop_preview_equipped = false;
    // Bought in the meantime (the server's sync, another click): equip instead of selling it again.
    if (cosmetic_owned(world.owned_nameplate_frames, id)) return equip_frame(ui, world, id, false);
    PremiumPurchaseKind kind;
    kind.kind = kPurchaseKindNameplateFrame;
    kind.id = id;
    ui_open_purchase_modal_text(ui, fmt::format("Nameplate Frame: {} ({})", frame->name, frame->style),
                                kCosmeticUnlockBody, frame->price, std::move(kind));
    return true;
}

bool shop_unlock_nick_style(UiState& ui, WorldState& world, uint8_t id) {
    const NickStyleDef* style = premium_nick_style(id);
    if (!style) return false;
    ui.shop_nick_style = id;
    ui.shop_preview_equipped = false;
    if (cosmetic_owned(world.owned_nick_styles, id)) return equip_nick(ui, world, id, false);
    PremiumPurchaseKind kind;
    kind.kind = kPurchaseKindNickStyle;
    kind.id = id;
    ui_open_purchase_modal_text(ui, fmt::format("Nickname FX: {} ({})", style->name, style->style),
                                kCosmeticUnlockBody, style->price, std::move(kind));
    return true;
}

bool shop_unlock_gear_shader(UiState& ui, WorldState& world, uint8_t id) {
    const GearShaderDef* shader = premium_gear_shader(id);
    if (!shader) return false;
    ui.shop_gear_shader = id;
    ui.shop_preview_equipped = false;
    const uint8_t mask = ui.shop_gear_mask == 0 ? uint8_t{255} : ui.shop_gear_mask;
    if (cosmetic_owned(world.owned_gear_shaders, id)) return apply_shader(ui, world, id, mask, false);
    PremiumPurchaseKind kind;
    kind.kind = kPurchaseKindGearShader;
    kind.id = id;
    kind.part_mask = static_cast<int8_t>(mask);
    ui_open_purchase_modal_text(ui, fmt::format("Mythic Gear Shader: {} ({})", shader->name, shader->tier),
                                kGearShaderUnlockBody, shader->price, std::move(kind));
    return true;
}

}  // namespace zo
