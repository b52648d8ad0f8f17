// The item icon bake: every item of the server's item list rendered alone through the item preview
// pass, on a transparent background, into item_<id>.png sized by its inventory footprint.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ox_formats/ox_json_reader.h"
#include "platform/result.h"
#include "render_engine/engine/render_passes/frame_plan.h"

namespace zo {

struct EngineState;
struct ItemPartColors;
struct ItemPreviewMatrices;

// Relative to the current folder, as the bake's error texts name it.
inline constexpr std::string_view kWebIconDataDir = "SERVER/data/items";
inline constexpr uint32_t kWebIconTargetSide = 512;
inline constexpr uint32_t kWebIconBytesPerRow = kWebIconTargetSide * 4;
inline constexpr uint32_t kWebIconCellPixels = 64;
inline constexpr uint32_t kWebIconLargestSide = 256;
inline constexpr std::string_view kWebIconTextureLabel = "WebItemBake_512_Tex";
inline constexpr std::string_view kWebIconReadbackLabel = "WebItemBake_Readback";
inline constexpr std::string_view kWebIconWarmupLabel = "WebItemBake_Warmup";
inline constexpr std::string_view kWebIconPassEncoderLabel = "WebItemBake_Pass";
inline constexpr std::string_view kWebIconPassLabel = "WebItemBake_3dPass";
inline constexpr std::string_view kWebIconBufferError = "Invalid baked icon pixel buffer";

// One item to bake: an object, or an array of the three values in this order.
struct ItemPathRow {
    uint32_t itemId = 0;
    std::string codeName;
    std::string oxmeshPath;  // a pack key in any letter case, with either slash
};
// {"paths": [...]} or [[...]].
struct ItemPathsFile {
    std::vector<ItemPathRow> paths;
};
// An item's footprint in inventory cells.
struct ItemStatRow {
    uint32_t itemId = 0;
    uint8_t width = 0;
    uint8_t height = 0;
};
struct ItemStatsFile {
    std::vector<ItemStatRow> stats;
};
bool ox_json_read(OxJsonReader& r, ItemPathRow& out);
bool ox_json_read(OxJsonReader& r, ItemPathsFile& out);
bool ox_json_read(OxJsonReader& r, ItemStatRow& out);
bool ox_json_read(OxJsonReader& r, ItemStatsFile& out);
void ox_json_write(OxJsonWriter& w, const ItemPathRow& v);
void ox_json_write(OxJsonWriter& w, const ItemPathsFile& v);
void ox_json_write(OxJsonWriter& w, const ItemStatRow& v);
void ox_json_write(OxJsonWriter& w, const ItemStatsFile& v);

struct WebIconSize {
    uint32_t width = kWebIconCellPixels;
    uint32_t height = kWebIconCellPixels;
    bool operator==(const WebIconSize&) const = default;
};
// Item id to its icon size; a later row for an id replaces the earlier one.
using WebIconFootprints = std::unordered_map<uint32_t, WebIconSize>;
// 64 pixels a cell for 0 (taken as 1) to 3 cells, 256 from 4 on.
uint32_t web_icon_side(uint8_t cells);
WebIconFootprints web_icon_footprints(std::span<const ItemStatRow> rows);
// 64 x 64 for an item without a stats row.
WebIconSize web_icon_size(const WebIconFootprints& footprints, uint32_t item_id);

// The 256-byte record of the preview pass's slot 0: the transforms, 16 zero bytes, the part
// colours, the rest zero.
UiItem3dSlot web_icon_draw_record(const ItemPreviewMatrices& matrices, const ItemPartColors& colors);

// Control characters of a name or path from the file as \xNN, so a line on the console stays one
// line; everything else as written.
std::string web_icon_escape(std::string_view text);

// Where the bake reads and prints; tests replace them.
struct WebIconBakeHooks {
    std::filesystem::path data_dir{kWebIconDataDir};
    std::function<void(std::string_view)> write_stdout;  // empty: standard output
    std::function<void(std::string_view)> write_stderr;  // empty: standard error
};

Status bake_web_icons_with(EngineState& engine, const std::string& out_dir, const WebIconBakeHooks& hooks);

}  // namespace zo
