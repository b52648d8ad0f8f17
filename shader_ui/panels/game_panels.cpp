#include "shader_ui/panels/game_panels.h"

#include "shader_ui/panels/abyss_ui/rift_draft.h"
#include "shader_ui/panels/abyss_ui/rift_hud.h"
#include "shader_ui/panels/battle_pass_ui/battle_pass_window.h"
#include "shader_ui/panels/chaos_machine/chaos_machine_window.h"
#include "shader_ui/panels/game_panel/game_panel_window.h"
#include "shader_ui/panels/guild/guild_window.h"
#include "shader_ui/panels/hall_of_fame/hall_of_fame_window.h"
#include "shader_ui/panels/market/market_window.h"
#include "shader_ui/panels/pvp_match_hud.h"
#include "shader_ui/panels/master_tree_ui/master_tree_window.h"
#include "shader_ui/panels/premium_shop_ui/premium_shop_window.h"
#include "shader_ui/panels/quests/quest_tracker.h"
#include "shader_ui/panels/quests/quests_window.h"
#include "shader_ui/panels/refinery_window.h"
#include "shader_ui/panels/trade/player_trade_window.h"
#include "shader_ui/panels/world_content/trials_hud.h"
#include "shader_ui/panels/zo_helper/helper_hud.h"
#include "shader_ui/panels/zo_helper/helper_window.h"
#include "shader_ui/ui_state.h"

namespace zo {


void ui_panel_premium_shop(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                           std::vector<UiRect>& blockers, float w, float h, WorldState& world, glm::vec2 cursor) {
    ui_panel_premium_shop_window(ui, quads, regions, blockers, w, h, world, cursor);
}

void ui_panel_battle_pass_bar(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                              std::vector<UiRect>& blockers, float w, float, WorldState& world, glm::vec2 cursor) {
    ui_panel_battle_pass_hud_bar(ui, quads, regions, blockers, w, world, cursor);
}

void ui_panel_rift_hud(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                       std::vector<UiRect>& blockers, float w, float h, WorldState& world, glm::vec2 cursor) {
    ui_draw_rift_hud(ui, quads, regions, blockers, w, h, world, cursor);
}

void ui_panel_trials_hud(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                         std::vector<UiRect>& blockers, float w, float, WorldState& world, glm::vec2 cursor) {
    ui_draw_trials_hud(ui, quads, regions, blockers, w, world, cursor);
}

void ui_panel_quest_tracker(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                            std::vector<UiRect>& blockers, float w, float h, WorldState& world, glm::vec2 cursor) {
    ui_panel_quest_tracker_hud(ui, quads, regions, blockers, w, h, world, cursor);
}

void ui_panel_helper_telemetry(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                               std::vector<UiRect>& blockers, float w, float h, WorldState& world, glm::vec2 cursor) {
    ui_panel_helper_telemetry_card(ui, quads, regions, blockers, w, h, world, cursor);
}

void ui_panel_guild(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, std::vector<UiRect>&,
                    float x, float y, WorldState& world, glm::vec2 cursor) {
    ui_panel_guild_window(ui, quads, regions, x, y, world, cursor);
}

void ui_panel_quests(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, std::vector<UiRect>&,
                     float x, float y, WorldState& world, glm::vec2 cursor) {
    ui_panel_quests_window(ui, quads, regions, x, y, world, cursor);
}

void ui_panel_trade(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, std::vector<UiRect>&,
                    float x, float y, WorldState& world, glm::vec2 cursor) {
    ui_panel_player_trade(ui, quads, regions, x, y, world, cursor);
}

void ui_panel_chaos_machine(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                            std::vector<UiRect>&, float x, float y, WorldState& world, glm::vec2 cursor) {
    ui_panel_chaos_machine_window(ui, quads, regions, x, y, world, cursor);
}

void ui_panel_helper(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                     std::vector<UiRect>& blockers, float x, float y, WorldState& world, glm::vec2 cursor) {
    ui_panel_helper_window(ui, quads, regions, blockers, x, y, ui.screen_size.x, world, cursor);
}

void ui_panel_market(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                     std::vector<UiRect>& blockers, float w, float h, WorldState& world, glm::vec2 cursor) {
    ui_panel_market_window(ui, quads, regions, blockers, w, h, world, cursor);
}

void ui_panel_battle_pass(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                          std::vector<UiRect>& blockers, float w, float h, WorldState& world, glm::vec2 cursor) {
    ui_panel_battle_pass_window(ui, quads, regions, blockers, w, h, world, cursor);
}

void ui_panel_game_panel(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                         std::vector<UiRect>& blockers, float w, float h, WorldState& world, glm::vec2 cursor) {
    ui_panel_game_panel_window(ui, quads, regions, blockers, w, h, world, cursor);
}

void ui_panel_hall_of_fame(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                           std::vector<UiRect>& blockers, float w, float h, WorldState& world, glm::vec2 cursor) {
    ui_panel_hall_of_fame_window(ui, quads, regions, blockers, w, h, world, cursor);
}

void ui_panel_master_tree(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                          std::vector<UiRect>& blockers, float w, float h, WorldState& world, glm::vec2 cursor) {
    ui_panel_master_tree_window(ui, quads, regions, blockers, w, h, world, cursor);
}

void ui_panel_refinery(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                       std::vector<UiRect>& blockers, float w, float h, WorldState& world, glm::vec2 cursor) {
    ui_draw_refinery(ui, quads, regions, blockers, w, h, world, cursor);
}

void ui_panel_rift_draft(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                         std::vector<UiRect>& blockers, float w, float h, WorldState& world, glm::vec2 cursor) {
    ui_draw_rift_draft(ui, quads, regions, blockers, w, h, world, cursor);
}

void ui_panel_pvp_match_hud(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                            std::vector<UiRect>& blockers, float w, float h, WorldState& world, glm::vec2 cursor) {
    ui_draw_pvp_match_hud(ui, quads, regions, blockers, w, h, world, cursor);
}

void ui_panel_offline_helper(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                             std::vector<UiRect>& blockers, float w, float h, WorldState& world, glm::vec2 cursor) {
    ui_panel_offline_helper_overlay(ui, quads, regions, blockers, w, h, world, cursor);
}

}  // namespace zo
