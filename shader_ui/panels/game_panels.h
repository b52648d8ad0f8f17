// The item, character, social, world-content, progression, helper and shop panels the frame root calls.
// Least form: each panel draws nothing yet; its owner replaces the body. The frame root calls them
// with the panel's position (or the screen size), the world and the cursor.
#pragma once

#include <limits>
#include <vector>

#include <glm/vec2.hpp>

#include "shader_ui/panels/estate_ui/estate_window.h"
#include "shader_ui/ui_draw_list.h"

namespace zo {

struct UiState;
struct WorldState;

void ui_panel_premium_shop(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, std::vector<UiRect>& blockers, float x,
                           float y, WorldState& world, glm::vec2 cursor);
void ui_panel_confirm_purchase_modal(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, std::vector<UiRect>& blockers, float x,
                                     float y, WorldState& world, glm::vec2 cursor);
void ui_panel_battle_pass_bar(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, std::vector<UiRect>& blockers, float x,
                              float y, WorldState& world, glm::vec2 cursor);
void ui_panel_rift_hud(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, std::vector<UiRect>& blockers, float x,
                       float y, WorldState& world, glm::vec2 cursor);
void ui_panel_trials_hud(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, std::vector<UiRect>& blockers, float x,
                         float y, WorldState& world, glm::vec2 cursor);
void ui_panel_quest_tracker(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, std::vector<UiRect>& blockers, float x,
                            float y, WorldState& world, glm::vec2 cursor);
void ui_panel_helper_telemetry(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, std::vector<UiRect>& blockers, float x,
                               float y, WorldState& world, glm::vec2 cursor);
void ui_panel_guild(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, std::vector<UiRect>& blockers, float x,
                    float y, WorldState& world, glm::vec2 cursor);
void ui_panel_quests(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, std::vector<UiRect>& blockers, float x,
                     float y, WorldState& world, glm::vec2 cursor);
void ui_panel_trade(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, std::vector<UiRect>& blockers, float x,
                    float y, WorldState& world, glm::vec2 cursor);
void ui_panel_chaos_machine(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, std::vector<UiRect>& blockers, float x,
                            float y, WorldState& world, glm::vec2 cursor);
void ui_panel_helper(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, std::vector<UiRect>& blockers, float x,
                     float y, WorldState& world, glm::vec2 cursor);
// The party member frames with their top-left corner at (x, y); the top-left column places them.
// Frames that would reach below `bottom_limit` are not drawn (the chat's frame stands there).
void ui_panel_party_frames(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, std::vector<UiRect>& blockers, float x,
                           float y, WorldState& world, glm::vec2 cursor,
                           float bottom_limit = std::numeric_limits<float>::infinity());
void ui_panel_party_matching(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, std::vector<UiRect>& blockers, float x,
                             float y, WorldState& world, glm::vec2 cursor);
void ui_panel_market(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, std::vector<UiRect>& blockers, float x,
                     float y, WorldState& world, glm::vec2 cursor);
void ui_panel_battle_pass(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, std::vector<UiRect>& blockers, float x,
                          float y, WorldState& world, glm::vec2 cursor);
void ui_panel_game_panel(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, std::vector<UiRect>& blockers, float x,
                         float y, WorldState& world, glm::vec2 cursor);
void ui_panel_hall_of_fame(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, std::vector<UiRect>& blockers, float x,
                           float y, WorldState& world, glm::vec2 cursor);
void ui_panel_friends_mail(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, std::vector<UiRect>& blockers, float x,
                           float y, WorldState& world, glm::vec2 cursor);
void ui_panel_master_tree(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, std::vector<UiRect>& blockers, float x,
                          float y, WorldState& world, glm::vec2 cursor);
void ui_panel_refinery(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, std::vector<UiRect>& blockers, float x,
                       float y, WorldState& world, glm::vec2 cursor);
void ui_panel_rift_draft(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, std::vector<UiRect>& blockers, float x,
                         float y, WorldState& world, glm::vec2 cursor);
void ui_panel_pvp_match_hud(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, std::vector<UiRect>& blockers, float x,
                            float y, WorldState& world, glm::vec2 cursor);
void ui_panel_social(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, std::vector<UiRect>& blockers, float x,
                     float y, WorldState& world, glm::vec2 cursor);
void ui_panel_friend_notices(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, std::vector<UiRect>& blockers, float x,
                             float y, WorldState& world, glm::vec2 cursor);
void ui_panel_stack_bundle_modal(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, std::vector<UiRect>& blockers, float x,
                                 float y, WorldState& world, glm::vec2 cursor);
void ui_panel_incinerate_modal(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, std::vector<UiRect>& blockers, float x,
                               float y, WorldState& world, glm::vec2 cursor);
void ui_panel_confirm_sale_modal(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, std::vector<UiRect>& blockers, float x,
                                 float y, WorldState& world, glm::vec2 cursor);
void ui_panel_offline_helper(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, std::vector<UiRect>& blockers, float x,
                             float y, WorldState& world, glm::vec2 cursor);

}  // namespace zo
