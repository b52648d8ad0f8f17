#include "shader_ui/panels/guild/guild_logo_upload.h"

#include <algorithm>
#include <filesystem>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "net_protocol/request_builders.h"
#include "ox_formats/image_decode.h"
#include "platform/ascii.h"
#include "platform/file_io.h"
#include "platform/utf8.h"
#include "shader_ui/panels/content_helpers.h"
#include "shader_ui/panels/guild_emblem_raster.h"

namespace zo {
namespace {

CrestFrame fitted_frame(const RgbaImage& image, float seconds) {
    RgbaImage fitted = guild_logo_rasterize(image);
    return CrestFrame{std::move(fitted.pixels), seconds};
}

std::string_view kind_label(ImageFileKind kind, std::string_view ext) {
    switch (kind) {
        case ImageFileKind::Png: return "PNG";
        case ImageFileKind::Jpeg: return "JPG";
        case ImageFileKind::WebP: return "WEBP";
        case ImageFileKind::Bmp: return "BMP";
        default: break;
    }
    if (ext == "png") return "PNG";
    if (ext == "jpg" || ext == "jpeg") return "JPG";
    if (ext == "webp") return "WEBP";
    if (ext == "bmp") return "BMP";
    return "IMG";
}

std::string display_name(std::string_view name) {
    std::string out;
    for (const char c : name) {
        if (out.size() == kCrestNameMax) break;
        if (c >= 32 && c <= 126) out.push_back(c);
    }
    return out.empty() ? std::string(kCrestDefaultName) : out;
}

bool hero_masters_guild(const WorldState& world) {
    if (!world.guild.has_guild) return false;
    return ui_str_eq_ignore_ascii_case(world.guild.own_role, "guild master") ||
           ui_str_eq_ignore_ascii_case(world.guild.master_name, world.local_player.name);
}

}  // namespace

Status ui_decode_image_file(UiState& ui, std::string_view name, std::span<const uint8_t> bytes) {
    if (bytes.empty()) return make_error("Empty image file");
    const ImageFileKind kind = image_file_kind(bytes);
    const size_t dot = name.rfind('.');
    const std::string ext = dot == std::string_view::npos ? std::string() : to_ascii_lower(name.substr(dot + 1));
    std::vector<CrestFrame> frames;
    std::string label;
    if (kind == ImageFileKind::Gif || ext == "gif") {
        bool opened = false;
        uint32_t first_w = 0, first_h = 0;
        auto ok = decode_gif_frames(bytes, kCrestSourceMaxSide, kCrestMaxFrames, [&](const RgbaImage& canvas, uint32_t cs) -> Status {
            if (frames.empty()) {
                first_w = canvas.width;
                first_h = canvas.height;
            }
            const float seconds = std::clamp(static_cast<float>(cs) / 100.0f, 0.03f, 2.0f);
            frames.push_back(fitted_frame(canvas, seconds));
            return {};
        }, opened);
        if (!ok && !opened) return make_error(fmt::format("GIF decode error: {}", ok.error().message));
        if (!ok && frames.empty() && ok.error().message == "GIF file holds no image") return make_error("GIF contained 0 frames");
        if (!ok) return make_error(fmt::format("GIF frame error: {}", ok.error().message));
        if (frames.empty()) return make_error("GIF contained 0 frames");
        label = frames.size() == 1 ? fmt::format("GIF {}x{}", first_w, first_h) : fmt::format("GIF ANIM ({}F)", frames.size());
    } else {
        auto image = decode_image_pixels(bytes, kCrestSourceMaxSide);
        if (!image) return make_error(fmt::format("Unsupported image ({}): {}", name, image.error().message));
        label = fmt::format("{} {}x{}", kind_label(kind, ext), image->width, image->height);
        frames.push_back(fitted_frame(*image, 1.0f));
    }
    ui.custom_logo_file_name = display_name(name);
    ui.custom_logo_format = std::move(label);
    ui.custom_logo_frames = std::move(frames);
    ui.custom_logo_active = true;
    ui.actions.emblem_mode = 1;  // the guild window shows the crest editor
    ui.custom_logo_generation = ui.custom_logo_generation == UINT64_MAX ? 1 : ui.custom_logo_generation + 1;
    return {};
}

Status guild_logo_read_file(UiState& ui, const std::string& path) {
    auto bytes = read_file_bytes(path, kCrestFileLimit);
    if (!bytes) return make_error(fmt::format("Failed reading {}: {}", path, bytes.error().message));
    const std::string last = std::filesystem::path(path).filename().string();
    const std::string_view name = is_valid_utf8(last) ? std::string_view(last) : std::string_view("GuildLogo");
    return ui_decode_image_file(ui, name, *bytes);
}

Status guild_logo_upload(UiState& ui, const std::string& path, WorldState& world) {
    if (auto ok = guild_logo_read_file(ui, path); !ok) return ok;
    if (world.net.cached_online == 0 || !hero_masters_guild(world)) return {};
    std::string text = guild_logo_encode_png(ui);
    if (text.empty()) return {};
    world.guild.crest_text = text;
    world.local_player.guild_emblem = text;
    net_send_guild_action_with_mark(world.net, "UPDATE_MARK", 0, "", "", "", guild_emblem_mark_bytes(ui), std::move(text));
    return {};
}

}  // namespace zo
