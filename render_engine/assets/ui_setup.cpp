#include "render_engine/assets/ui_setup.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_STATIC
#include <stb/stb_image_resize.h>
#pragma GCC diagnostic pop

#include "platform/embedded.h"
#include "platform/log.h"
#include "render_engine/app/client_app/pack_image.h"
#include "shader_ui/atlas/ui_atlas.h"
#include "shader_ui/atlas/ui_fonts.h"

ZO_DECLARE_EMBEDDED(zo_builtin_cursor_png)
ZO_DECLARE_EMBEDDED(zo_loading_logo_png)

namespace zo {
namespace {

constexpr std::string_view kUiAssetsLogTag = "UiAssets";
constexpr uint32_t kTalkSheetMinSide = 64;

constexpr UiImageRow kCursors[] = {
    {"cursor:default", "ui/cursors/CursorDefault.png"},
    {"cursor:attack", "ui/cursors/CursorAttack.png"},
    {"cursor:dont_move", "ui/cursors/CursorDontMove.png"},
    {"cursor:get_item", "ui/cursors/CursorGetItem.png"},
    {"cursor:loot", "ui/cursors/CursorLoot.png"},
    {"cursor:push", "ui/cursors/CursorPush.png"},
    {"cursor:talk", "ui/cursors/CursorTalkNpc.png"},
    {"cursor:sit_down", "ui/cursors/CursorSitDown.png"},
    {"cursor:lean_against", "ui/cursors/CursorLeanAgainst.png"},
};

// "nav_chevron" -> "NavChevron".
std::string camel(std::string_view name) {
    std::string out;
    bool upper = true;
    for (char c : name) {
        if (c == '_') {
            upper = true;
            continue;
        }
        out.push_back(upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c);
        upper = false;
    }
    return out;
}

struct SpriteTable {
    std::vector<std::pair<std::string, std::string>> owned;
    std::vector<UiImageRow> rows;
};

SpriteTable build_sprite_table() {
    SpriteTable t;
    auto& o = t.owned;
    auto add = [&](std::string key, std::string path) { o.emplace_back(std::move(key), std::move(path)); };
    auto group = [&](std::string_view key_prefix, std::string_view path_prefix, std::string_view path_suffix,
                     std::initializer_list<std::string_view> names) {
        for (std::string_view n : names)
            add(fmt::format("{}{}", key_prefix, n), fmt::format("{}{}{}", path_prefix, camel(n), path_suffix));
    };
    group("ui:marker_", "ui/minimap/icons/Marker", ".png",
          {"nav_chevron", "player", "party", "spot", "portal", "guard", "blacksmith", "potion", "npc", "waypoint"});
    add("ui:panel_master_frame", "ui/panels/MasterPanelFrame.png");
    add("ui:panel_divider", "ui/panels/PanelDivider.png");
    add("ui:panel_tab_active", "ui/panels/PanelTabActive.png");
    add("ui:panel_recessed_field", "ui/panels/RecessedField.png");
    add("ui:panel_list_selected", "ui/panels/ListRowSelected.png");
    add("ui:panel_stat_plaque", "ui/panels/StatRowPlaque.png");
    group("ui:art_", "ui/panels/content/Art", ".png",
          {"red_dragon", "white_wizard", "skeleton_king", "golden_sanctum", "blood_arena", "crimson_eclipse",
           "silver_vigil", "hollin_bastion", "eclipse_royale", "goblin_estate", "faction_war", "varneth_citadel"});
    for (int i = 0; i <= 6; ++i) add(fmt::format("ui:estate_plot_{}", i), fmt::format("ui/panels/estate/EstatePlot{}.png", i));
    add("ui:picon_star_gold", "ui/panels/icons/StarGold.png");
    add("ui:picon_star_empty", "ui/panels/icons/StarEmpty.png");
    add("ui:panel_btn_square", "ui/panels/BtnSquareSlot.png");
    add("ui:panel_mini_chip", "ui/panels/MiniChip.png");
    add("ui:picon_close", "ui/panels/icons/IconCloseX.png");
    group("ui:picon_", "ui/panels/icons/Icon", ".png", {"repair", "sort", "destroy"});
    add("ui:picon_battlepass", "ui/panels/icons/BattlePass.png");
    group("ui:picon_", "ui/panels/icons/Icon", ".png",
          {"jewel", "store", "quest", "auto", "expand", "guild", "vault", "shop", "warp", "settings", "hotkeys"});
    for (auto [key, file] : std::initializer_list<std::pair<std::string_view, std::string_view>>{
             {"dodiduzer", "BadgeCrownDodiduzer"}, {"royale", "BadgeRoyaleCaldera"}, {"arena", "BadgeArenaBlades"},
             {"hunter", "BadgeHunterVigil"}, {"assassin", "BadgeAssassinShroud"}, {"guilds", "BadgeGreatGuilds"},
             {"conquest", "BadgeConquestWealth"}})
        add(fmt::format("ui:badge_{}", key), fmt::format("ui/panels/icons/{}.png", file));
    group("ui:qel_icon_", "ui/panels/qel_icons/QelIcon", ".png", {"vault", "shop"});
    for (int i = 1; i <= 20; ++i)
        add(fmt::format("ui:nameplate_frame_{:02}", i), fmt::format("ui/nameplates/frames/NameplateFrame{:02}.png", i));
    for (int i = 1; i <= 16; ++i)
        add(fmt::format("ui:gear_shader_thumb_{:02}", i), fmt::format("ui/shop/gear_shaders/GearShader{:02}.png", i));
    add("ui:badge_vip", "ui/panels/icons/BadgeVipDodiduzer.png");
    add("ui:badge_off", "ui/panels/icons/BadgeOffDodiduzer.png");
    add("ui:picon_friends", "ui/panels/icons/IconFriendsMail.png");
    group("ui:qel_icon_", "ui/panels/qel_icons/QelIcon", ".png",
          {"content", "rankings", "covenant", "friends", "master", "refinery"});
    add("ui:qel_icon_battlepass", "ui/panels/qel_icons/QelIconBattlePass.png");
    group("ui:qel_icon_", "ui/panels/qel_icons/QelIcon", ".png",
          {"market", "quests", "stronghold", "party", "jewel", "guild", "settings", "hotkeys", "emotes", "pve", "pvp",
           "workers", "alchemy", "decrees", "outlaws", "world_content", "character", "shadow_vigil", "inventory",
           "world_map", "zo_helper"});
    group("ui:pdoll_", "ui/panels/paperdoll/SlotIcon_", ".png",
          {"pet", "helm", "wings", "pendant", "weapon", "armor", "shield", "gloves", "ring", "pants", "boots", "quiver",
           "dl_horse", "dl_raven", "cape", "staff", "scepter", "bow", "stick", "book", "claws", "sword_dual",
           "helm_hood", "helm_crown", "helm_tiara", "armor_robe"});
    int case_index = 0;
    for (std::string_view name : {"tavern_jewel", "warlords_380", "dodiduzer_socket", "travelers_supply",
                                  "alchemists_forge", "emperors_reliquary"}) {
        add(fmt::format("ui:reliquary_case_{}", case_index), fmt::format("ui/reliquary/case_{}_{}.png", case_index, name));
        ++case_index;
    }
    add("ui:hud_bp_bar", "ui/hud/HudBattlePassBar.png");
    add("ui:hud_bp_bar_active", "ui/hud/HudBattlePassBarActive.png");
    add("ui:hud_action_bar", "ui/hud/HudActionBar.png");
    add("ui:hud_action_bar_active", "ui/hud/HudActionBarActive.png");
    add("ui:hud_icon_shop_dragon", "ui/hud/HudIconShopDragon.png");
    add("ui:hud_icon_settings_rune", "ui/hud/HudIconSettingsRune.png");
    add("ui:hud_dragon_slot_frame", "ui/hud/HudDragonSlotFrame.png");
    add("ui:hud_slot_skill", "ui/hud/SlotIcon_HudSkill.png");
    add("ui:hud_slot_potion", "ui/hud/SlotIcon_HudPotion.png");
    add("ui:hud_slot_active", "ui/hud/SlotIcon_HudActive.png");
    for (auto [key, file] : std::initializer_list<std::pair<std::string_view, std::string_view>>{
             {"scroll_emperor", "RelicScrollEmperor"}, {"broken_sword", "RelicBrokenSword"},
             {"ring_honor", "RelicRingOfHonor"}, {"dark_stone", "RelicDarkStone"}})
        add(fmt::format("ui:relic_{}", key), fmt::format("ui/panels/relics/{}.png", file));
    constexpr std::pair<std::string_view, std::string_view> kClasses[] = {
        {"dw", "DarkWizard"}, {"dk", "DarkKnight"}, {"elf", "FairyElf"},   {"mg", "MagicGladiator"},
        {"dl", "DarkLord"},   {"sum", "Summoner"},  {"rf", "RageFighter"}, {"gm", "GameMaster"}};
    for (auto [a, cls] : kClasses) add(fmt::format("ui:avatar_{}", a), fmt::format("ui/avatars/Avatar_{}.png", cls));
    for (std::string_view a : {"dk", "dw", "elf", "mg", "dl", "sum", "rf"}) {
        const auto it = std::ranges::find(kClasses, a, &std::pair<std::string_view, std::string_view>::first);
        add(fmt::format("ui:class_portrait_{}", a), fmt::format("ui/classes/Portrait_{}.png", it->second));
    }
    t.rows.reserve(o.size());
    for (const auto& [key, path] : o) t.rows.push_back({key, path});
    return t;
}

std::span<const uint8_t> builtin_cursor() { return embedded_bytes(zo_builtin_cursor_png, zo_builtin_cursor_png_size); }
std::span<const uint8_t> builtin_logo() { return embedded_bytes(zo_loading_logo_png, zo_loading_logo_png_size); }

// The pack file's bytes, or none when it cannot be read.
std::optional<std::vector<uint8_t>> read_pack_bytes(const PackSet& packs, std::string_view path) {
    auto bytes = read_asset(packs, path);
    if (!bytes) return std::nullopt;
    return std::move(*bytes);
}

void insert(TextAtlas& atlas, std::string_view key, const RgbaImage& image) {
    if (!ui_atlas_insert_image(atlas, key, image)) log_line(kUiAssetsLogTag, fmt::format("No atlas room for {}", key));
}

float srgb_channel_to_linear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
float linear_to_srgb(float c) { return c <= 0.0031308f ? 12.92f * c : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f; }

// Fully transparent black texels take the alpha-weighted colour of their non-zero neighbours, so
// filtering at the crest's edge does not darken it.
void bleed_once(RgbaImage& image) {
    const std::vector<uint8_t> snap = image.pixels;
    const int w = static_cast<int>(image.width), h = static_cast<int>(image.height);
    auto zero = [&](size_t i) { return snap[i] == 0 && snap[i + 1] == 0 && snap[i + 2] == 0 && snap[i + 3] == 0; };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = (static_cast<size_t>(y) * w + x) * 4;
            if (!zero(i)) continue;
            float r = 0.0f, g = 0.0f, b = 0.0f, weight = 0.0f;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                    const size_t j = (static_cast<size_t>(ny) * w + nx) * 4;
                    if (zero(j)) continue;
                    const float wt = snap[j + 3] == 0 ? 1.0f : static_cast<float>(snap[j + 3]);
                    r += snap[j] * wt;
                    g += snap[j + 1] * wt;
                    b += snap[j + 2] * wt;
                    weight += wt;
                }
            if (weight <= 0.0f) continue;
            image.pixels[i] = static_cast<uint8_t>(r / weight);
            image.pixels[i + 1] = static_cast<uint8_t>(g / weight);
            image.pixels[i + 2] = static_cast<uint8_t>(b / weight);
        }
}

}  // namespace

std::span<const UiImageRow> ui_cursor_table() { return kCursors; }

std::span<const UiImageRow> ui_sprite_table() {
    static const SpriteTable table = build_sprite_table();
    return table.rows;
}

RgbaImage atlas_cursor_image(std::string_view key, RgbaImage image) {
    if (key != kTalkCursorKey || image.width < kTalkSheetMinSide || image.height < kTalkSheetMinSide) return image;
    RgbaImage out;
    out.width = image.width / 2;
    out.height = image.height / 2;
    out.pixels.resize(size_t{out.width} * out.height * 4);
    for (uint32_t y = 0; y < out.height; ++y)
        std::copy_n(image.pixels.begin() + static_cast<ptrdiff_t>(size_t{y} * image.width * 4), size_t{out.width} * 4,
                    out.pixels.begin() + static_cast<ptrdiff_t>(size_t{y} * out.width * 4));
    return out;
}

RgbaImage make_auth_logo_crest(const RgbaImage& logo) {
    const uint32_t w = logo.width, h = logo.height;
    const size_t texels = size_t{w} * h;
    std::vector<float> linear(texels * 4);
    for (size_t i = 0; i < texels; ++i) {
        const uint8_t* p = &logo.pixels[i * 4];
        float a = p[3] / 255.0f;
        if (std::max({p[0], p[1], p[2]}) < 48 && a < 0.1f) a = 0.0f;
        for (int c = 0; c < 3; ++c) linear[i * 4 + c] = srgb_channel_to_linear(p[c] / 255.0f) * a;
        linear[i * 4 + 3] = a;
    }
    const double width_for_ratio = w < 2 ? 1.0 : static_cast<double>(w);
    const auto out_h = static_cast<uint32_t>(std::max(1.0, std::round(h * double{kCrestWidth} / width_for_ratio)));
    std::vector<float> scaled(size_t{kCrestWidth} * out_h * 4);
    // Already premultiplied, so no channel is treated as alpha by the filter.
    stbir_resize_float_generic(linear.data(), static_cast<int>(w), static_cast<int>(h), static_cast<int>(w * 16),
                               scaled.data(), static_cast<int>(kCrestWidth), static_cast<int>(out_h),
                               static_cast<int>(kCrestWidth * 16), 4, STBIR_ALPHA_CHANNEL_NONE, 0, STBIR_EDGE_CLAMP,
                               STBIR_FILTER_TRIANGLE, STBIR_COLORSPACE_LINEAR, nullptr);
    RgbaImage out{kCrestWidth, out_h, std::vector<uint8_t>(scaled.size(), 0)};
    for (size_t i = 0; i < size_t{kCrestWidth} * out_h; ++i) {
        const float a = std::clamp(scaled[i * 4 + 3], 0.0f, 1.0f);
        if (!(a > 0.015f)) continue;
        for (int c = 0; c < 3; ++c) {
            const float straight = std::clamp(scaled[i * 4 + c] / a, 0.0f, 1.0f);
            out.pixels[i * 4 + c] = static_cast<uint8_t>(std::lround(linear_to_srgb(straight) * 255.0f));
        }
        out.pixels[i * 4 + 3] = static_cast<uint8_t>(std::lround(a * 255.0f));
    }
    bleed_once(out);
    bleed_once(out);
    return out;
}

void load_atlas_cursors(TextAtlas& atlas, const PackSet& packs) {
    for (const UiImageRow& row : ui_cursor_table()) {
        const auto bytes = read_pack_bytes(packs, row.path);
        auto image = decode_rgba_capped(bytes ? std::span<const uint8_t>(*bytes) : builtin_cursor(), kMaxUiImageSide);
        if (!image) {
            log_line(kUiAssetsLogTag, fmt::format("Cursor {} does not decode", row.path));
            continue;
        }
        insert(atlas, row.key, atlas_cursor_image(row.key, std::move(*image)));
    }
}

void load_atlas_crest(TextAtlas& atlas, const PackSet& packs) {
    const auto bytes = read_pack_bytes(packs, kAuthLogoPath);
    const auto image = decode_rgba_capped(bytes ? std::span<const uint8_t>(*bytes) : builtin_logo(), kMaxUiImageSide);
    if (!image || image->width == 0 || image->height == 0) {
        log_line(kUiAssetsLogTag, fmt::format("{} does not decode; no crest", kAuthLogoPath));
        return;
    }
    insert(atlas, kAuthLogoCrestKey, make_auth_logo_crest(*image));
}

void load_atlas_sprites(TextAtlas& atlas, const PackSet& packs, BootProgress* progress) {
    const std::span<const UiImageRow> rows = ui_sprite_table();
    const size_t total = rows.size();
    for (size_t k = 1; k <= total; ++k) {
        const UiImageRow& row = rows[k - 1];
        // A sprite the packs hold but that does not decode stays out; the program carries no copy
        // of the sprite art, so an absent one stays out as well.
        if (const auto bytes = read_pack_bytes(packs, row.path)) {
            if (auto image = decode_rgba_capped(*bytes, kMaxUiImageSide)) insert(atlas, row.key, *image);
            else log_line(kUiAssetsLogTag, fmt::format("Sprite {} does not decode", row.path));
        }
        if (progress && (k % 8 == 0 || k == total))
            set_boot_progress(*progress, 3, std::min<uint32_t>(940 + static_cast<uint32_t>(22 * k / total), 962),
                              fmt::format("Loading interface sprites ({}/{})...", k, total));
    }
}

void load_atlas_skill_icons(TextAtlas& atlas, const PackSet& packs, BootProgress* progress) {
    for (const SkillIconFolder& f : kSkillIconFolders) {
        for (const std::string& path : list_assets_with_prefix(packs, f.folder)) {
            if (!path.ends_with(".png")) continue;
            const size_t slash = path.rfind('/');
            const std::string_view file = std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1);
            const std::string_view stem = file.substr(0, file.rfind('.'));
            if (stem.empty()) continue;
            const auto bytes = read_pack_bytes(packs, path);
            if (!bytes) continue;
            auto image = decode_rgba_capped(*bytes, kMaxUiImageSide);
            if (!image) {
                log_line(kUiAssetsLogTag, fmt::format("Icon {} does not decode", path));
                continue;
            }
            insert(atlas, fmt::format("{}{}", f.key_prefix, ui_atlas_key(stem)), *image);
        }
        if (progress) set_boot_progress_str(*progress, 3, f.permille, "Loading skill & buff icons...");
    }
}

Result<UiState> load_boot_ui(const PackSet& packs, BootProgress* progress) {
    auto atlas = ui_text_atlas_from_packs(&packs);
    if (!atlas) return forward_error(std::move(atlas.error()));
    UiState ui = ui_state_create(std::move(*atlas));
    TextAtlas& a = ui.text_atlas;
    load_atlas_cursors(a, packs);
    load_atlas_crest(a, packs);
    if (progress) set_boot_progress_str(*progress, 3, 940, "Loading interface sprites...");
    load_atlas_sprites(a, packs, progress);
    load_atlas_skill_icons(a, packs, progress);
    return ui;
}

Result<UiAtlasTexture> create_ui_atlas_texture(const gpu::Device& device, const gpu::Queue& queue, TextAtlas& atlas,
                                               gpu::TextureUsages extra_usage) {
    // Copied from when it grows.
    gpu::TextureDescriptor desc = ui_atlas_texture_descriptor(ui_atlas_texture_rows(atlas));
    desc.usage |= extra_usage | gpu::TextureUsageCopySrc;
    auto texture = gpu::create_texture(device, desc);
    if (!texture) return forward_error(std::move(texture.error()));
    UiAtlasTexture out{*texture, {}, desc.size.height};
    // Only the blocks written so far hold anything: the rest stay as the texture's zeroing leaves
    // them. The CPU store's pages go back once their texels are on the GPU.
    if (auto st = upload_ui_atlas_dirty_rows(atlas, queue, out.texture); !st) {
        gpu::release(device, out.texture);
        return forward_error(std::move(st.error()));
    }
    auto view = gpu::create_texture_view(device, out.texture);
    if (!view) {
        gpu::release(device, out.texture);
        return forward_error(std::move(view.error()));
    }
    out.view = *view;
    return out;
}

Result<std::optional<UiAtlasTexture>> grow_ui_atlas_texture(const gpu::Device& device, const gpu::Queue& queue,
                                                            const TextAtlas& atlas, const UiAtlasTexture& current) {
    const uint32_t rows = ui_atlas_texture_rows(atlas);
    if (rows <= current.rows) return std::optional<UiAtlasTexture>{};
    gpu::TextureDescriptor desc = gpu::texture_descriptor(device, current.texture);
    desc.size.height = rows;
    auto texture = gpu::create_texture(device, desc);
    if (!texture) return forward_error(std::move(texture.error()));
    // Submitted now: the old texture's pending writes go out first, and the rows written next
    // (into the new texture) after the copy.
    auto encoder = gpu::create_command_encoder(device, "ui_atlas_grow");
    gpu::TexelCopyTextureInfo from, to;
    from.texture = current.texture;
    to.texture = *texture;
    gpu::copy_texture_to_texture(encoder, from, to, {kAtlasWidth, current.rows, 1});
    auto commands = gpu::finish(std::move(encoder));
    Status copied = commands ? gpu::queue_submit(queue, std::move(*commands)) : Status(std::unexpected(commands.error()));
    if (!copied) {
        gpu::release(device, *texture);
        return std::unexpected(error_with_context("Growing the UI atlas texture", std::move(copied.error())));
    }
    auto view = gpu::create_texture_view(device, *texture);
    if (!view) {
        gpu::release(device, *texture);
        return forward_error(std::move(view.error()));
    }
    return std::optional<UiAtlasTexture>{UiAtlasTexture{*texture, *view, rows}};
}

}  // namespace zo
