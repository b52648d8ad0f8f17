// The chat in the bottom-left corner: the log with its tags, channel tints and linked-item chips,
// the item tooltip with its 3D preview, the height-drag strip, the filter tabs, the input row or
// footer hint, the switch rail, the hidden-log box and the queue banners; and the chat's word wrap.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "net_protocol/wire/item_record.h"
#include "shader_ui/ui_draw_list.h"

namespace zo {

struct UiState;
struct WorldState;
struct TextAtlas;

inline constexpr float kChatRowHeight = 19.0f;
// The fewest rows the closed chat keeps when it gives way to the top-left column: the newest line
// always shows, from its first row; collapsing the column's cards gives the chat its rows back.
inline constexpr uint64_t kChatLinesUnderColumn = 1;
inline constexpr float kChatTextSize = 12.0f;
inline constexpr std::string_view kChatTooltipTitle = "[ LINKED CHAT ITEM ]";
inline constexpr std::string_view kChatFooterOn = "Press [Enter] to chat  \u2022  [F5] Channel Tints: ON";
inline constexpr std::string_view kChatFooterOff = "Press [Enter] to chat  \u2022  [F5] Channel Tints: OFF";
inline constexpr std::string_view kChatLogHidden = "CHAT LOG HIDDEN";
inline constexpr std::string_view kChatLogHiddenHint = "Press [F2] or click here to restore messages";

// Where the chat lies this frame.
struct ChatGeometry {
    bool frame_shown = false;  // pinned or input open
    float panel_w = 0.0f;      // W
    uint64_t lines_fit = 0;
    uint64_t shown_lines = 0;  // N
    bool gives_way = false;    // the closed chat holds fewer rows for the top-left column
    float base = 0.0f;
    float bottom = 0.0f;       // B
    float x0 = 0.0f, top = 0.0f, width = 0.0f, height = 0.0f;  // the log box
    float rail_top = 0.0f;   // the frame's switch rail; with the log hidden, also the hidden-log box's top
    float frame_top = 0.0f;  // the highest y the frame covers (its drag strip, or the rail); 0 without a frame
};
ChatGeometry chat_geometry(const UiState& ui, float screen_w, float screen_h, bool banner_shown);
// The highest y the chat's frame covers this frame, or infinity while the frame is down. The open
// frame's height does not depend on the top-left column, which keeps its cards above this line.
float chat_frame_top(const UiState& ui, const WorldState& world, float screen_w, float screen_h);

// 3 excellent and ancient, 2 ancient, 1 excellent, else 0; the mount of group 18 and type 1807
// reads its excellent byte as bits 4, 2, 1.
uint8_t chat_item_rarity_tier(const ItemRecord& item);

// The queue banner's texts for the match queue, or none when it is not shown.
struct ChatQueueBanner {
    bool royale_prep = false;
    bool match_queue = false;
};
ChatQueueBanner chat_queue_banner(const UiState& ui, const WorldState& world);

// The match queue card's texts, formatted into the caller's buffers, and its bar's fill.
struct ChatQueueText {
    std::string_view title;
    std::string_view time;
    std::string_view line1;
    std::string_view line2;
    float fill = 0.0f;
};
struct ChatQueueBuffers {
    std::array<char, 32> time{};
    std::array<char, 128> line1{};
    std::array<char, 128> line2{};
};
ChatQueueText chat_queue_text(const WorldState& world, ChatQueueBuffers& buffers);
// The royale preparation bar: countdown / 30 within 0.03..1.
float chat_royale_prep_fill(uint32_t seconds);

// The text broken into lines no wider than `width` where possible.
std::vector<std::string> chat_wrap_lines(UiState& ui, uint8_t style, float size, std::string_view text, float width);
// The same wrap written as byte ranges over `out_text` (the rows joined), reusing both buffers.
void chat_wrap_into(TextAtlas& atlas, uint8_t style, float size, std::string_view text, float width,
                    std::string& out_text, std::vector<std::array<uint32_t, 2>>& out_rows);

void ui_panel_chat(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                   std::vector<UiRect>& blockers, float screen_w, float screen_h, WorldState& world, glm::vec2 cursor);

}  // namespace zo
