// The NPC shop window (docked window kind 2): four stock tabs in a 14-row grid, the buyback list of
// the last ten sales, the MY CLASS filter, the carried balance and repair. It draws and registers
// click regions; the action dispatcher carries the clicks out.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "net_protocol/wire/item_record.h"
#include "shader_ui/ui_draw_list.h"

namespace zo {

struct UiState;
struct WorldState;

inline constexpr uint64_t kShopVisibleRows = 14;
inline constexpr uint64_t kShopBuybackShown = 10;
inline constexpr uint64_t kShopBuybackVisibleRows = 7;
inline constexpr uint64_t kShopBuybackTab = 4;
inline constexpr std::string_view kShopQeshKey = "priesttobiah";
inline constexpr std::string_view kShopTabLabels[4] = {"ALL", "WEAPONS", "ARMOR", "SUPPLIES"};
inline constexpr std::string_view kShopQeshTabLabels[4] = {"380 GEAR", "ANCIENTS", "SOCKETS", "FORGE"};

// The four tab labels for a shop key (the Qesh shop's own set in any letter case).
const std::string_view (&npc_shop_tab_labels(std::string_view shop_key))[4];
// The buyback row's tags joined by " · ", or "Standard Item" / "Stack x{}".
std::string npc_shop_buyback_tags(const ItemRecord& item);
// The same into `buf`, cut at its size.
std::string_view npc_shop_buyback_tags_into(std::span<char> buf, const ItemRecord& item);
// The buyback row's name: set name, name, " +{}" level and " (x{})" count.
std::string npc_shop_buyback_name(const ItemRecord& item);
std::string_view npc_shop_buyback_name_into(std::span<char> buf, const ItemRecord& item);

void ui_panel_npc_shop(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                       std::vector<UiRect>& blockers, float x, float y, WorldState& world, glm::vec2 cursor);

}  // namespace zo
