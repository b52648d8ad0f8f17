#include "render_engine/capture/web_icons.h"

#include <algorithm>
#include <cstdio>

#include <fmt/format.h>

#include "platform/file_io.h"
#include "platform/file_system.h"
#include "render_engine/assets/mesh_registry.h"
#include "render_engine/capture/frame_capture.h"
#include "render_engine/capture/tool_scripts.h"
#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/render_passes/post_and_ui.h"
#include "render_engine/engine/render_targets.h"
#include "render_engine/engine/scene/item_preview3d.h"
#include "vfs_pack/asset_path.h"
#include "world_sim/world_state.h"
#include "world_sim/world_tick.h"

namespace zo {
namespace {

constexpr OxJsonField<ItemPathRow> kPathRowFields[] = {
    ox_json_field<&ItemPathRow::itemId>("itemId"),
    ox_json_field<&ItemPathRow::codeName>("codeName"),
    ox_json_field<&ItemPathRow::oxmeshPath>("oxmeshPath"),
};
constexpr OxJsonRecordDesc<ItemPathRow> kPathRowDesc{"ItemPathRow", kPathRowFields};
constexpr OxJsonField<ItemPathsFile> kPathsFileFields[] = {ox_json_field<&ItemPathsFile::paths>("paths")};
constexpr OxJsonRecordDesc<ItemPathsFile> kPathsFileDesc{"ItemPathsFile", kPathsFileFields};
constexpr OxJsonField<ItemStatRow> kStatRowFields[] = {
    ox_json_field<&ItemStatRow::itemId>("itemId"),
    ox_json_field<&ItemStatRow::width>("width"),
    ox_json_field<&ItemStatRow::height>("height"),
};
constexpr OxJsonRecordDesc<ItemStatRow> kStatRowDesc{"ItemStatRow", kStatRowFields};
constexpr OxJsonField<ItemStatsFile> kStatsFileFields[] = {ox_json_field<&ItemStatsFile::stats>("stats")};
constexpr OxJsonRecordDesc<ItemStatsFile> kStatsFileDesc{"ItemStatsFile", kStatsFileFields};

constexpr float kWebIconWarmupStep = 0.05f;
constexpr float kWebIconWarmupFrameRate = 60.0f;

void print_to(const std::function<void(std::string_view)>& hook, std::FILE* stream, const std::string& line) {
    if (hook) {
        hook(line);
        return;
    }
    std::fwrite(line.data(), 1, line.size(), stream);
    std::fflush(stream);
}

// Reads and parses one list file; the read error names the file as the bake's texts do, a parse
// error is the reader's own.
template <typename T>
Result<T> read_item_file(const std::filesystem::path& dir, std::string_view name) {
    const std::filesystem::path path = dir / name;
    auto bytes = read_file_bytes(path);
    if (!bytes) return std::unexpected(error_with_context("Read " + path.generic_string(), std::move(bytes.error())));
    return ox_json_read_document<T>(*bytes);
}

struct BakeTarget {
    gpu::Texture texture;
    gpu::TextureView view;
    gpu::TextureView linear_view;
    gpu::Buffer readback;
};

void release_bake_target(const gpu::Device& device, BakeTarget& t) {
    if (t.readback) gpu::release(device, t.readback);
    if (t.linear_view) gpu::release(device, t.linear_view);
    if (t.view) gpu::release(device, t.view);
    if (t.texture) gpu::release(device, t.texture);
    t = {};
}

Status create_bake_texture(const gpu::Device& device, BakeTarget& t) {
    gpu::TextureDescriptor td;
    td.label = std::string(kWebIconTextureLabel);
    td.size = {kWebIconTargetSide, kWebIconTargetSide, 1};
    td.format = gpu::TextureFormat::Rgba8UnormSrgb;
    td.usage = gpu::TextureUsageCopySrc | gpu::TextureUsageRenderAttachment;
    td.view_formats = {gpu::TextureFormat::Rgba8UnormSrgb, gpu::TextureFormat::Rgba8Unorm};
    auto texture = gpu::create_texture(device, td);
    if (!texture) return forward_error(std::move(texture.error()));
    t.texture = *texture;
    gpu::TextureViewDescriptor vd;
    vd.format = gpu::TextureFormat::Rgba8UnormSrgb;
    auto view = gpu::create_texture_view(device, t.texture, vd);
    if (!view) return forward_error(std::move(view.error()));
    t.view = *view;
    vd.format = gpu::TextureFormat::Rgba8Unorm;
    auto linear = gpu::create_texture_view(device, t.texture, vd);
    if (!linear) return forward_error(std::move(linear.error()));
    t.linear_view = *linear;
    return {};
}

Status create_bake_readback(const gpu::Device& device, BakeTarget& t) {
    gpu::BufferDescriptor bd;
    bd.label = std::string(kWebIconReadbackLabel);
    bd.size = uint64_t{kWebIconBytesPerRow} * kWebIconTargetSide;
    bd.usage = gpu::BufferUsageMapRead | gpu::BufferUsageCopyDst;
    auto buffer = gpu::create_buffer(device, bd);
    if (!buffer) return forward_error(std::move(buffer.error()));
    t.readback = *buffer;
    return {};
}

Status submit(EngineState& e, gpu::CommandEncoder&& encoder) {
    auto commands = gpu::finish(std::move(encoder));
    if (!commands) return forward_error(std::move(commands.error()));
    return gpu::queue_submit(e.queue, {std::move(*commands)});
}

// One item into the top-left w x h of the cleared target, read back and written as its icon.
Status bake_item(EngineState& e, const BakeTarget& t, const GpuMesh& mesh, const std::string& key, WebIconSize size,
                 const std::filesystem::path& file) {
    const float aspect = static_cast<float>(size.width) / static_cast<float>(size.height);
    const ItemPreviewMatrices m = ui_item3d_push_item(mesh.aabb_min, mesh.aabb_max, key, aspect, false, 0.0f, 0.0f);
    const ItemPartColors colors = ui_item3d_cached_entry(e.frame_setup.preview_colors, e.assets.character_catalog, key);
    const UiItem3dSlot record = web_icon_draw_record(m, colors);
    if (auto st = gpu::queue_write_buffer(e.queue, e.gpu.ui_item_draw_buf, 0,
                                          {reinterpret_cast<const uint8_t*>(&record), sizeof record});
        !st)
        return st;
    const UiItemPreview preview{key,
                                {0.0f, 0.0f, static_cast<float>(size.width), static_cast<float>(size.height)},
                                0,
                                0};
    gpu::CommandEncoder encoder = gpu::create_command_encoder(e.device, std::string(kWebIconPassEncoderLabel));
    draw_ui_item_previews(e, encoder, t.view, kWebIconPassLabel, std::span<const UiItemPreview>(&preview, 1), true);
    record_capture_copy(encoder, t.texture, t.readback, kWebIconBytesPerRow, kWebIconTargetSide, kWebIconTargetSide);
    if (auto st = submit(e, std::move(encoder)); !st) return st;
    auto pixels = read_back_pixel_rows(e.device, e.queue, t.readback, kWebIconBytesPerRow, size.width, size.height);
    if (!pixels) return forward_error(std::move(pixels.error()));
    if (pixels->size() < size_t{size.width} * size.height * 4) return make_error(std::string(kWebIconBufferError));
    return write_png_rgba8(file, *pixels, size.width, size.height);
}

Status bake(EngineState& e, const std::filesystem::path& out, const ItemPathsFile& paths,
            const WebIconFootprints& footprints, const WebIconBakeHooks& hooks, BakeTarget& t) {
    if (auto st = create_bake_texture(e.device, t); !st) return st;
    gpu::CommandEncoder warmup = gpu::create_command_encoder(e.device, std::string(kWebIconWarmupLabel));
    render_frame(e, warmup, t.view, kWebIconWarmupFrameRate, true);
    if (auto st = submit(e, std::move(warmup)); !st) return st;
    gpu::device_wait_idle(e.device);
    if (auto st = create_bake_readback(e.device, t); !st) return st;

    uint32_t baked = 0;
    uint32_t skipped = 0;
    std::string key;
    for (const ItemPathRow& row : paths.paths) {
        const WebIconSize size = web_icon_size(footprints, row.itemId);
        ensure_gpu_mesh(e.assets, e.device, e.queue, e.pipelines, row.oxmeshPath);
        normalize_asset_path_into(row.oxmeshPath, key);
        const GpuMesh* mesh = find_gpu_mesh(e.assets, key);
        if (!mesh) {
            ++skipped;
            print_to(hooks.write_stderr, stderr,
                     fmt::format("[WebIconBake] Missing mesh for item {} ({}): {}\n", row.itemId,
                                 web_icon_escape(row.codeName), web_icon_escape(row.oxmeshPath)));
            continue;
        }
        if (auto st = bake_item(e, t, *mesh, key, size, out / fmt::format("item_{}.png", row.itemId)); !st) return st;
        ++baked;
    }
    print_to(hooks.write_stdout, stdout,
             fmt::format("[WebIconBake] Complete: baked {} item icons ({} skipped) -> {}\n", baked, skipped,
                         out.string()));
    return {};
}

}  // namespace

bool ox_json_read(OxJsonReader& r, ItemPathRow& out) { return ox_json_read_record(r, kPathRowDesc, out); }
bool ox_json_read(OxJsonReader& r, ItemPathsFile& out) { return ox_json_read_record(r, kPathsFileDesc, out); }
bool ox_json_read(OxJsonReader& r, ItemStatRow& out) { return ox_json_read_record(r, kStatRowDesc, out); }
bool ox_json_read(OxJsonReader& r, ItemStatsFile& out) { return ox_json_read_record(r, kStatsFileDesc, out); }
void ox_json_write(OxJsonWriter& w, const ItemPathRow& v) { ox_json_write_record(w, kPathRowDesc, v); }
void ox_json_write(OxJsonWriter& w, const ItemPathsFile& v) { ox_json_write_record(w, kPathsFileDesc, v); }
void ox_json_write(OxJsonWriter& w, const ItemStatRow& v) { ox_json_write_record(w, kStatRowDesc, v); }
void ox_json_write(OxJsonWriter& w, const ItemStatsFile& v) { ox_json_write_record(w, kStatsFileDesc, v); }

uint32_t web_icon_side(uint8_t cells) {
    const uint32_t n = std::max<uint32_t>(cells, 1);
    return n <= 3 ? kWebIconCellPixels * n : kWebIconLargestSide;
}

WebIconFootprints web_icon_footprints(std::span<const ItemStatRow> rows) {
    WebIconFootprints table;
    for (const ItemStatRow& r : rows) table[r.itemId] = {web_icon_side(r.width), web_icon_side(r.height)};
    return table;
}

WebIconSize web_icon_size(const WebIconFootprints& footprints, uint32_t item_id) {
    const auto it = footprints.find(item_id);
    return it == footprints.end() ? WebIconSize{} : it->second;
}

UiItem3dSlot web_icon_draw_record(const ItemPreviewMatrices& matrices, const ItemPartColors& colors) {
    UiItem3dSlot slot{};
    slot.u.mvp = matrices.mvp;
    slot.u.model_rot = matrices.model_rot;
    slot.u.item_params = glm::vec4(0.0f);
    slot.u.part_color1 = colors.part_color1;
    slot.u.part_color2 = colors.part_color2;
    return slot;
}

std::string web_icon_escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) out += fmt::format("\\x{:02X}", b);
        else out += c;
    }
    return out;
}

Status bake_web_icons_with(EngineState& engine, const std::string& out_dir, const WebIconBakeHooks& hooks) {
    const std::filesystem::path out(out_dir);
    if (auto st = zo::create_directories(out); !st) return st;
    auto paths = read_item_file<ItemPathsFile>(hooks.data_dir, "paths.json");
    if (!paths) return forward_error(std::move(paths.error()));
    auto stats = read_item_file<ItemStatsFile>(hooks.data_dir, "stats.json");
    if (!stats) return forward_error(std::move(stats.error()));
    const WebIconFootprints footprints = web_icon_footprints(stats->stats);

    // With the flag clear a frame sets up neither the login backdrop camera nor the gateway overlay.
    engine.world_ready = false;
    if (engine.render_targets.output_width != kWebIconTargetSide ||
        engine.render_targets.output_height != kWebIconTargetSide) {
        engine.world.camera.aspect = 1.0f;
        RenderTargets targets = engine.gpu_ops.create_render_targets
                                    ? engine.gpu_ops.create_render_targets(engine, kWebIconTargetSide, kWebIconTargetSide)
                                    : create_render_targets(engine, kWebIconTargetSide, kWebIconTargetSide);
        replace_render_targets(engine, std::move(targets));
        engine.reset_temporal_history = true;
    }
    ws_world_tick(engine.world, kWebIconWarmupStep, false);

    BakeTarget target;
    Status result = bake(engine, out, *paths, footprints, hooks, target);
    release_bake_target(engine.device, target);
    return result;
}

Status bake_web_icons(EngineState& engine, const std::string& out_dir) {
    return bake_web_icons_with(engine, out_dir, {});
}

}  // namespace zo
