#include "shader_ui/panels/helper_queries.h"

#include <algorithm>

#include "platform/ascii.h"
#include "shader_ui/panels/hud/skill_tooltip.h"
#include "world_sim/hero/skill_book.h"
#include "world_sim/map_change.h"
#include "world_sim/world_state.h"

namespace zo {

std::string_view helper_hero_class_text(const WorldState& world) {
    const std::string_view text = ascii_trim(world.local_player.class_name);
    return text.empty() ? ws_hero_class_code(world.hero) : text;
}

uint64_t helper_class_buff_slots(std::string_view class_text) {
    const auto is = [class_text](std::string_view code) { return ascii_iequals(class_text, code); };
    if (is("magicgladiator")) return 0;
    if (is("darkknight") || is("darkwizard") || is("darklord") || is("summoner")) return 2;
    if (is("ragefighter")) return 4;
    return 6;
}

std::vector<ItemSearchHit> helper_wishlist_search(const WorldState& world, std::string_view query,
                                                  std::vector<uint32_t> skip_ids, size_t limit) {
    if (limit == 0) return {};
    ItemSearchContext ctx = item_search_context(query, std::move(skip_ids));
    if (ctx.terms.empty()) return {};
    if (!world.item_defs.empty()) {
        for (const ItemDef& def : world.item_defs)
            item_name_alias_groups(ctx, static_cast<uint32_t>(def.type_id), def.name);
    } else {
        for (const CatalogEntry& e : visual_item_catalog()) item_name_alias_groups(ctx, e.type_id, e.name);
    }
    return item_search_results(std::move(ctx), limit);
}

bool helper_combo_unlocked(std::string_view class_text, uint8_t stage, int32_t level, int32_t resets,
                           int32_t grand_resets) {
    const bool early_combo_class = ascii_iequals(class_text, "darklord") || ascii_iequals(class_text, "ragefighter") ||
                                   ascii_iequals(class_text, "magicgladiator");
    if (stage == 0 && !early_combo_class) return false;
    return stage >= 2 || level >= 220 || resets > 0 || grand_resets > 0;
}

bool helper_combo_blocked(const WorldState& world) {
    const int32_t map = ws_current_map_id(world);
    return map == 18 || map == 24 || map == 64 || map == 95 || world.s6.royale_mode != 0;
}

bool helper_combo_available(const WorldState& world) {
    const PlayerRecord& p = world.local_player;
    return p.vip || p.vip_alt != 0 || p.combo_unlocked ||
           helper_combo_unlocked(helper_hero_class_text(world), p.evolution_stage, p.level, p.resets, p.grand_resets);
}

std::vector<uint16_t> helper_rotation_candidates(uint8_t slot, const std::array<uint16_t, 5>& slots,
                                                 const WorldState& world) {
    std::vector<uint16_t> out;
    helper_rotation_candidates_into(out, slot, slots, world);
    return out;
}

void helper_rotation_candidates_into(std::vector<uint16_t>& out, uint8_t slot, const std::array<uint16_t, 5>& slots,
                                     const WorldState& world) {
    out.clear();
    out.push_back(0);
    const bool combo_slot = slot <= 2 && world.local_player.helper_config.combo_mode;
    for (const uint16_t id : world.hero.skills.known_skills) {
        if (id == 0 || std::find(out.begin(), out.end(), id) != out.end()) continue;
        const OxSkillDef* def = ws_skill_def(world.hero.skills, id);
        if (!def || !skill_kind_is_offensive(def->skillKind)) continue;
        if (def->skillId >= 901 && def->skillId <= 909) continue;  // summons
        // Curses cannot open a combo.
        if (combo_slot && ((def->skillId >= 705 && def->skillId <= 708) || def->skillKind == "CurseDebuff")) continue;
        bool elsewhere = false;
        for (size_t k = 0; k < slots.size(); ++k)
            if (k != slot && slots[k] == id) elsewhere = true;
        if (!elsewhere) out.push_back(id);
    }
}

}  // namespace zo
