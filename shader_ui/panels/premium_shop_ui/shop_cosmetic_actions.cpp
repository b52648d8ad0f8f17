#include "shader_ui/panels/premium_shop_ui/shop_cosmetic_actions.h"

#include <fmt/format.h>

#include "net_protocol/request_builders.h"
#include "shader_ui/panels/premium_shop_ui/cosmetic_catalogs.h"
#include "shader_ui/ui_notices.h"
#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

namespace zo {

namespace {

bool owned_bit(uint32_t set, uint8_t id) { return id >= 1 && id <= 32 && ((set >> (id - 1)) & 1u) != 0; }

}  // namespace

bool shop_equip_nameplate_frame(UiState& ui, WorldState& world, uint8_t id) {
    const NameplateFrameDef* frame = premium_nameplate_frame(id);
    if (id != 0 && (!frame || !owned_bit(world.owned_nameplate_frames, id))) return false;
    ui.shop_nameplate_frame = id;
    ui.shop_preview_equipped = false;
    if (world.net.cached_online != 0) {
        net_send_char_equip_nameplate_frame(world.net, id);
        return true;
    }
    world.hero_frame_style = id;
    if (id == 0) ui_notice_push_info(world, "Removed active nameplate frame (Classic Frameless).");
    else ui_notice_push_info(world, fmt::format("Equipped sculpted nameplate frame: {}!", frame->name));
    return true;
}

bool shop_equip_nick_style(UiState& ui, WorldState& world, uint8_t id) {
    const NickStyleDef* style = premium_nick_style(id);
    if (id != 0 && (!style || !owned_bit(world.owned_nick_styles, id))) return false;
    ui.shop_nick_style = id;
    ui.shop_preview_equipped = false;
    if (world.net.cached_online != 0) {
        net_send_char_equip_nick_style(world.net, id);
        return true;
    }
    world.local_player.name_style = id;
    if (id == 0) ui_notice_push_info(world, "Restored classic nickname style.");
    else ui_notice_push_info(world, fmt::format("Equipped animated nickname effect: {}!", style->name));
    return true;
}

bool shop_apply_gear_shader(UiState& ui, WorldState& world, uint8_t id, uint8_t mask) {
    const GearShaderDef* shader = premium_gear_shader(id);
    if (id != 0 && (!shader || !owned_bit(world.owned_gear_shaders, id))) return false;
    if (id != 0) ui.shop_gear_shader = id;
    ui.shop_preview_equipped = id == 0;
    const uint8_t m = mask == 0 ? uint8_t{255} : mask;
    if (world.net.cached_online != 0) {
        net_send_char_equip_gear_shader(world.net, id, m);
        return true;
    }
    for (size_t i = 0; i < world.hero.gear_shaders.size(); ++i)
        if ((m >> i) & 1u) world.hero.gear_shaders[i] = id;
    if (id == 0) ui_notice_push_info(world, "Cleared Mythic Gear Shader from selected slots.");
    else ui_notice_push_info(world, fmt::format("Infused selected gear slots with '{}'!", shader->name));
    return true;
}

}  // namespace zo
