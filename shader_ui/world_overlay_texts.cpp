#include "shader_ui/world_overlay_texts.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "net_protocol/wire/item_record.h"
#include "net_protocol/wire/market_records.h"
#include "platform/ascii.h"
#include "platform/utf8.h"
#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/atlas/ui_atlas.h"
#include "shader_ui/atlas/utf8_codepoints.h"
#include "shader_ui/panels/text_formatters.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/text_drawing.h"
#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr uint8_t kBubbleStyle = kTextStyleRegular;
constexpr uint8_t kLabelStyle = kTextStyleSemiBold;

bool within_radius_xz(const WorldState& world, float x, float z) {
    const float dx = x - world.hero.position.x;
    const float dz = z - world.hero.position.z;
    return dx * dx + dz * dz <= kOverlayRadiusSq;
}

float baseline_on_h(UiState& ui, uint8_t style, float size, float line) {
    const GlyphEntry H = ui_glyph(ui.text_atlas, style, size, 'H');
    return std::round(line + 0.5f * H.height + H.y_offset - 0.5f);
}

bool shows_badges(const PlayerRecord& r, uint8_t badge_id) {
    return !r.byte_pairs.empty() || (badge_id != 0 && badge_id != 255);
}

std::string_view hero_guild_name(const UiState& ui, const WorldState& world) {
    std::string_view g = world.guild.has_guild ? std::string_view(world.guild.guild_name) : std::string_view{};
    if (trim_unicode_white_space(g).empty()) g = world.local_player.guild_name;
    if (trim_unicode_white_space(g).empty() && world.net.cached_online == 0) g = ui.offline_guild_name;
    return trim_unicode_white_space(g);
}

std::string_view hero_title(const WorldState& world) {
    std::string_view t = world.local_player.title;
    if (t.empty() && world.net.cached_online == 0) t = world.hero_offline_title;
    return t;
}

struct BubbleLayout {
    std::vector<std::string> lines;
    float left = 0.0f, top = 0.0f, w = 0.0f, h = 0.0f;
    float alpha = 0.0f;
    uint8_t colour_kind = 0;
    bool highlight = false;
};

struct BubbleAnchor {
    bool found = false;
    glm::vec3 point{};
    float reserved = 0.0f;
    bool check_radius = true;
};

BubbleAnchor bubble_anchor(const UiState& ui, const WorldState& world, const ChatBubble& b) {
    BubbleAnchor a;
    if (b.hero != 0) {
        const PlayerRecord& r = world.local_player;
        const uint8_t id = world.hero_badge_hide == 255 ? uint8_t{0} : r.badge_id;
        a.found = true;
        a.check_radius = false;
        a.point = world.hero.position + glm::vec3(0.0f, kOwnerHeadLift, 0.0f);
        a.reserved = (shows_badges(r, id) ? 44.0f : 0.0f) + (r.gm ? 48.0f : 0.0f) +
                     (hero_guild_name(ui, world).empty() ? 0.0f : 18.0f) + (hero_title(world).empty() ? 0.0f : 18.0f);
        return a;
    }
    for (const RemotePlayer& p : world.remote_players) {
        const PlayerRecord& r = p.record;
        const bool match = (r.player_id == b.speaker_id || static_cast<int64_t>(r.player_id) == -static_cast<int64_t>(b.speaker_id)) ||
                           (!b.speaker_name.empty() && ascii_iequals(r.name, b.speaker_name));
        if (!match) continue;
        a.found = true;
        a.point = ui_remote_player_anchor(p);
        a.reserved = (r.gm ? 84.0f : 36.0f) + (trim_unicode_white_space(r.guild_name).empty() ? 0.0f : 18.0f) +
                     (r.title.empty() ? 0.0f : 18.0f) + (shows_badges(r, r.badge_id) ? 44.0f : 0.0f);
        return a;
    }
    for (const WorldEntity& e : world.entities.entities) {
        if (e.id != b.speaker_id && !(!b.speaker_name.empty() && ascii_iequals(e.display_name, b.speaker_name))) continue;
        a.found = true;
        a.point = e.position + glm::vec3(0.0f, kOwnerHeadLift, 0.0f);
        return a;
    }
    return a;
}

bool overlaps(const BubbleLayout& e, float left, float top, float w, float h) {
    return e.left + e.w + 6.0f > left && e.top + e.h + 12.0f > top && left + w + 6.0f > e.left && top + h + 12.0f > e.top;
}

bool labels_overlap(const LootLabelBox& e, const LootLabelBox& l) {
    return e.left + e.w + 4.0f > l.left && e.top + e.h + 3.0f > l.top && l.left + l.w + 4.0f > e.left &&
           l.top + l.h + 3.0f > e.top;
}

constexpr std::string_view kSummonNames[7] = {"Goblin", "Stone Golem", "Assassin", "Elite Yeti",
                                              "Dark Knight", "Skorn", "Soldier"};

struct CombatLook {
    glm::vec3 face, lower;
    float size, pop, sheen;
};

}  // namespace

std::vector<std::string> ui_wrap_bubble_text(UiState& ui, std::string_view text, float max_w) {
    // The words, split on Unicode white space and joined with single spaces.
    std::string flat;
    const std::string_view t = ui_cap_text(text, kBubbleTextCap);
    size_t i = 0;
    while (i < t.size()) {
        size_t start = i;
        while (start < t.size()) {
            char32_t cp = 0;
            size_t len = 0;
            if (!(utf8_decode_at(t, start, cp, len) && is_unicode_white_space(cp))) break;
            start += len;
        }
        if (start >= t.size()) break;
        size_t end = start;
        while (end < t.size()) {
            char32_t cp = 0;
            size_t len = 0;
            if (utf8_decode_at(t, end, cp, len)) {
                if (is_unicode_white_space(cp)) break;
                end += len;
            } else {
                end += ui_invalid_utf8_length(t, end);
            }
        }
        if (!flat.empty()) flat.push_back(' ');
        flat.append(t.substr(start, end - start));
        i = end;
    }
    // Two lines at most, neither wider than the bubble holds: a word too wide for a line is broken
    // by characters, and a second line that cannot hold the rest ends in an ellipsis.
    const auto [first, rest] = ui_break_line(ui, kBubbleStyle, kBubbleTextSize, max_w, flat);
    std::vector<std::string> lines;
    lines.emplace_back(first);
    if (rest) {
        UiFitText second = ui_ellipsize(ui, kBubbleStyle, kBubbleTextSize, max_w, *rest);
        lines.push_back(second.owned ? std::move(*second.owned) : std::string(second.borrowed));
    }
    return lines;
}

LootLabelLook ui_loot_label_look(const GroundLoot& loot) {
    LootLabelLook look;
    const auto set = [&](glm::vec3 text, glm::vec3 accent) {
        look.text_color = glm::vec4(text, 1.0f);
        look.accent = glm::vec4(accent, 1.0f);
    };
    if (loot.zen_amount > 0) {
        // The amount is 64-bit: grouped from its full value rather than cut to 32 bits.
        look.text = fmt::format("{} Zen", ui_format_thousands(static_cast<uint64_t>(loot.zen_amount)));
        set({1.0f, 0.84f, 0.28f}, {0.88f, 0.68f, 0.22f});
        return look;
    }
    if (!loot.item) {
        look.text = "Item";
        set({0.95f, 0.96f, 0.99f}, {0.46f, 0.5f, 0.58f});
        return look;
    }
    const ItemRecord& item = *loot.item;
    if (item.type_id == 2409) {
        const std::string_view who = item.level <= 6 ? kSummonNames[item.level] : std::string_view("Voduriz");
        look.text = fmt::format("Orb of Summoning ({})", who);
        set({0.48f, 0.82f, 1.0f}, {0.34f, 0.66f, 0.96f});
        return look;
    }
    const bool ancient = item.ancient_set != 0;
    const bool excellent = item.excellent_flags != 0;
    if (ancient) set({0.36f, 0.88f, 1.0f}, {0.24f, 0.64f, 1.0f});
    else if (excellent) set({0.28f, 0.98f, 0.56f}, {0.2f, 0.84f, 0.44f});
    else if (item.kind == 20) set({1.0f, 0.8f, 0.32f}, {0.9f, 0.66f, 0.2f});
    else if (item.kind == 23 || item.kind == 24 || item.kind == 26) set({0.52f, 0.82f, 1.0f}, {0.36f, 0.62f, 0.92f});
    else if (item.level >= 7) set({1.0f, 0.84f, 0.36f}, {0.84f, 0.66f, 0.24f});
    else set({0.95f, 0.96f, 0.99f}, {0.46f, 0.5f, 0.58f});
    const std::string_view prefix = ancient ? "Ancient " : excellent ? "Excellent " : "";
    const std::string_view name = ui_cap_text(item_display_name(item), kPlateTextCap);
    const uint16_t count = item_stack_count(item);
    if (item.level > 0) look.text = fmt::format("{}{} +{}", prefix, name, item.level);
    else if (count < 2) look.text = fmt::format("{}{}", prefix, name);
    else look.text = fmt::format("{} (x{})", name, count);
    if (item.has_luck) look.text += " +Luck";
    if (item.has_skill) look.text += " +Skill";
    return look;
}

void ui_stack_loot_labels(std::vector<LootLabelBox>& labels) {
    std::stable_sort(labels.begin(), labels.end(), [](const LootLabelBox& a, const LootLabelBox& b) {
        if (a.top != b.top) return a.top > b.top;
        return a.loot_id < b.loot_id;
    });
    for (size_t i = 0; i < labels.size(); ++i) {
        LootLabelBox& l = labels[i];
        const float floor_top = std::max(l.top - kLootLabelMaxRise, 8.0f);
        bool moved = true;
        for (int scan = 0; scan < 6 && moved; ++scan) {
            moved = false;
            for (size_t j = 0; j < i; ++j) {
                if (!labels_overlap(labels[j], l)) continue;
                const float next = std::max(labels[j].top - 28.0f, floor_top);
                if (next != l.top) moved = true;
                l.top = next;
            }
        }
    }
}

void ui_draw_chat_bubbles(UiState& ui, std::vector<UiQuad>& quads, const WorldState& world, glm::vec2 screen,
                          const OverlayServices& services) {
    if (world.chat_bubbles.empty()) return;
    const float vw = screen.x;
    const float max_w = std::clamp(vw - 64.0f, 200.0f, 248.0f);
    const bool hero_has_guild = !hero_guild_name(ui, world).empty();
    std::vector<BubbleLayout> placed;
    placed.reserve(world.chat_bubbles.size());
    for (const ChatBubble& b : world.chat_bubbles) {
        const BubbleAnchor a = bubble_anchor(ui, world, b);
        if (!a.found) continue;
        if (a.check_radius && !within_radius_xz(world, a.point.x, a.point.z)) continue;
        const ScreenProjection pr = services.project(world.camera, a.point, screen);
        if (!pr.visible) continue;
        BubbleLayout l;
        // Faded out at alpha 0.02, that is with 0.013 s left; the time is compared too because
        // 0.013f / 0.65f rounds just above 0.02f. "Not above" also refuses a NaN timer.
        l.alpha = std::clamp(b.timer / 0.65f, 0.0f, 1.0f);
        if (!(l.alpha > 0.02f) || !(b.timer > 0.013f)) continue;
        l.lines = ui_wrap_bubble_text(ui, b.text, max_w);
        float widest = 0.0f;
        for (const std::string& s : l.lines)
            widest = std::max(widest, ui_measure_text(ui.text_atlas, kBubbleStyle, kBubbleTextSize, s));
        // A viewport narrower than 94 px crosses the width bounds: the bubble then takes what there is.
        const float hi = std::min(vw - 16.0f, 348.0f);
        l.w = std::ceil(hi >= 78.0f ? std::clamp(widest + 44.0f, 78.0f, hi) : std::max(hi, 1.0f));
        l.h = 16.0f * static_cast<float>(l.lines.size()) + 13.0f;
        l.left = std::round(std::clamp(pr.point.x - l.w / 2.0f, 8.0f, std::max(vw - l.w - 8.0f, 8.0f)));
        const float k = b.hero != 0 && hero_has_guild ? 33.0f : 16.0f;
        const float bottom = std::round(pr.point.y - 12.0f - k - a.reserved - 5.0f);
        l.top = std::round(std::max(bottom - (l.h + 6.0f), 8.0f));
        for (const BubbleLayout& e : placed)
            if (overlaps(e, l.left, l.top, l.w, l.h)) l.top = std::max(e.top - l.h - 12.0f, 8.0f);
        l.colour_kind = static_cast<uint8_t>(b.kind);
        l.highlight = b.gm != 0;
        placed.push_back(std::move(l));
    }
    for (const BubbleLayout& l : placed) {
        glm::vec3 fill, text;
        glm::vec4 accent;
        if (l.highlight) {
            fill = {0.122f, 0.102f, 0.068f}, accent = {0.91f, 0.753f, 0.384f, 0.96f}, text = {1.0f, 0.906f, 0.58f};
        } else if (l.colour_kind == 1) {
            fill = {0.078f, 0.106f, 0.14f}, accent = {0.42f, 0.745f, 0.98f, 0.96f}, text = {0.86f, 1.0f, 0.945f};
        } else {
            fill = {0.106f, 0.1f, 0.094f}, accent = {0.678f, 0.561f, 0.357f, 0.94f}, text = {0.965f, 0.906f, 0.945f};
        }
        UiQuad q;
        q.rect = glm::vec4(l.left - 3.0f, l.top, l.w + 6.0f, l.h + 9.0f);
        q.uv_rect = ui_atlas_white(ui.text_atlas);
        q.color = glm::vec4(fill, l.alpha);
        q.border_color = accent;
        q.geom_params = glm::vec4(0.0f, 0.0f, 0.0f, static_cast<float>(UiShader::Widget));
        q.shader_params = glm::vec4(0.0f, 22.0f, 6.0f, 0.0f);
        quads.push_back(q);
        for (size_t i = 0; i < l.lines.size(); ++i) {
            const float base = baseline_on_h(ui, kBubbleStyle, kBubbleTextSize, l.top + 16.0f + 16.0f * static_cast<float>(i));
            ui_draw_text_centered(ui, quads, l.lines[i], l.left + l.w / 2.0f, base, kBubbleStyle, kBubbleTextSize,
                                  glm::vec4(text, l.alpha));
        }
    }
}

void ui_draw_loot_labels(UiState& ui, std::vector<UiQuad>& quads, const WorldState& world, glm::vec2 screen,
                         const OverlayServices& services) {
    const OxMap& map = world.map;
    const auto blocked = [&](int64_t x, int64_t y) {
        if (x < 0 || x > 255 || y < 0 || y > 255) return true;
        const size_t i = static_cast<size_t>(y) * 256 + static_cast<size_t>(x);
        return i < map.attributes.size() && (map.attributes[i] & 0x0C) != 0;
    };
    // Keeps an offset off the blocked side of the cell.
    const auto keep_off = [](float o, bool low_blocked, bool high_blocked) {
        if (low_blocked && !high_blocked) return std::max(o, 0.08f);
        if (!low_blocked && high_blocked) return std::min(o, -0.08f);
        if (low_blocked && high_blocked) return std::clamp(o, -0.08f, 0.08f);
        return o;
    };
    struct Label {
        LootLabelBox box;
        LootLabelLook look;
        bool highlighted = false;
    };
    std::vector<Label> labels;
    for (const GroundLoot& loot : world.ground_loot) {
        const bool pending = world.pending_loot_pickup && *world.pending_loot_pickup == loot.loot_id;
        const bool modelless = std::find(ui.modelless_loot.begin(), ui.modelless_loot.end(), loot.loot_id) !=
                               ui.modelless_loot.end();
        if (!ui.loot_label_mode && !pending && !modelless) continue;
        const int64_t cx = loot.tile_x, cy = loot.tile_y;
        const float clamp_x = loot.offset_x == loot.offset_x ? loot.offset_x : 0.0f;
        const float clamp_y = loot.offset_y == loot.offset_y ? loot.offset_y : 0.0f;
        const float ox = keep_off(std::clamp(clamp_x, -0.38f, 0.38f), blocked(cx - 1, cy), blocked(cx + 1, cy));
        const float oy = keep_off(std::clamp(clamp_y, -0.38f, 0.38f), blocked(cx, cy - 1), blocked(cx, cy + 1));
        const float gx = static_cast<float>(cx) + 0.5f + ox;
        const float gy = static_cast<float>(cy) + 0.5f + oy;
        if (!within_radius_xz(world, gx, gy)) continue;
        // Zen piles (by the flag or the amount, as the scene draws them) sit lower; the record
        // carries no flag for raised items.
        const float lift = loot.is_zen || loot.zen_amount > 0 ? 0.14f : 0.22f;
        const ScreenProjection pr = services.project(world.camera, glm::vec3(gx, services.height_at(map, gx, gy) + lift, gy), screen);
        if (!pr.visible) continue;
        Label l;
        l.look = ui_loot_label_look(loot);
        l.highlighted = pending;
        const float tw = ui_measure_text(ui.text_atlas, kLabelStyle, kLootLabelTextSize, l.look.text);
        l.box.loot_id = loot.loot_id;
        l.box.w = std::ceil(std::max(tw + 26.0f, 66.0f));
        l.box.left = std::round(pr.point.x - l.box.w / 2.0f);
        l.box.top = std::round(pr.point.y - 26.0f);
        labels.push_back(std::move(l));
    }
    if (labels.empty()) return;
    std::vector<LootLabelBox> boxes;
    boxes.reserve(labels.size());
    for (const Label& l : labels) boxes.push_back(l.box);
    ui_stack_loot_labels(boxes);
    for (const LootLabelBox& b : boxes) {
        const auto it = std::find_if(labels.begin(), labels.end(), [&](const Label& l) { return l.box.loot_id == b.loot_id; });
        const Label& l = *it;
        const UiRect rect{b.left, b.top, b.w, b.h};
        ui.nameplate_targets.push_back(LootLabel{b.loot_id, rect});
        const glm::vec3 acc(l.look.accent);
        if (l.highlighted)
            ui_push_solid_quad_params(ui, quads, rect, glm::vec4(0.072f, 0.058f, 0.044f, 0.95f), glm::vec4(acc, 0.98f), 1.0f);
        else
            ui_push_solid_quad_params(ui, quads, rect, glm::vec4(0.026f, 0.021f, 0.017f, 0.86f),
                                      glm::vec4(0.65f * acc, 0.64f), 1.0f);
        ui_draw_text_centered(ui, quads, l.look.text, b.left + b.w / 2.0f,
                              baseline_on_h(ui, kLabelStyle, kLootLabelTextSize, b.top + 12.5f), kLabelStyle,
                              kLootLabelTextSize, l.look.text_color);
    }
}

void ui_draw_combat_texts(UiState& ui, std::vector<UiQuad>& quads, const WorldState& world, glm::vec2 screen,
                          const OverlayServices& services) {
    for (const CombatText& c : world.entities.combat_texts) {
        if (c.channel == 2) continue;
        if (c.channel != 1 && !within_radius_xz(world, c.position.x, c.position.z)) continue;
        const ScreenProjection pr = services.project(world.camera, c.position, screen);
        if (!pr.visible) continue;
        const float t = std::max(c.age / std::max(c.lifetime, 0.1f), 0.0f);
        const float f = std::clamp(c.age / 0.045f, 0.0f, 1.0f);
        const float fade = 1.0f - std::clamp((std::min(t, 1.0f) - 0.52f) / 0.48f, 0.0f, 1.0f);
        const float alpha = std::clamp(std::pow(fade, 1.3f) * f, 0.0f, 1.0f);
        if (!(alpha > 0.01f)) continue;
        const std::string v = ui_format_thousands_signed(c.amount);
        if (c.channel == 1) {
            const std::string text = c.text ? *c.text : fmt::format("+{} EXP", v);
            ui_draw_combat_text(ui, quads, ui_cap_text(text, kPlateTextCap), pr.point.x, pr.point.y, 15.5f, 1.0f,
                                {0.99f, 0.92f, 0.66f}, {0.84f, 0.66f, 0.28f}, 0.95f * alpha, 0.22f, 0.0f);
            continue;
        }
        std::string text = v;
        CombatLook look;
        switch (c.kind) {
        case 1: look = {{0.74f, 0.92f, 1.0f}, {0.18f, 0.54f, 0.96f}, 24.0f, 0.11f, 0.38f}; break;
        case 2: look = {{0.7f, 0.99f, 0.8f}, {0.12f, 0.78f, 0.38f}, 25.5f, 0.12f, 0.4f}; break;
        case 3: text = fmt::format("{}!", v), look = {{1.0f, 0.95f, 0.68f}, {0.94f, 0.62f, 0.08f}, 26.5f, 0.14f, 0.44f}; break;
        case 4: look = {{0.78f, 0.99f, 1.0f}, {0.14f, 0.76f, 0.92f}, 24.5f, 0.11f, 0.38f}; break;
        case 5: look = {{0.8f, 0.97f, 0.52f}, {0.34f, 0.72f, 0.12f}, 17.5f, 0.04f, 0.2f}; break;
        case 6: text = "MISS", look = {{0.94f, 0.97f, 1.0f}, {0.6f, 0.68f, 0.8f}, 20.5f, 0.08f, 0.28f}; break;
        case 7:
        case 8: text = fmt::format("-{}", v), look = {{1.0f, 0.6f, 0.62f}, {0.82f, 0.12f, 0.16f}, 19.5f, 0.06f, 0.28f}; break;
        case 9: text = fmt::format("+{}", v), look = {{0.74f, 1.0f, 0.86f}, {0.14f, 0.8f, 0.48f}, 20.5f, 0.07f, 0.32f}; break;
        case 10: text = fmt::format("COMBO! {}", v), look = {{0.86f, 0.99f, 1.0f}, {0.18f, 0.74f, 1.0f}, 28.0f, 0.16f, 0.48f}; break;
        default:
            look = c.emphasis ? CombatLook{{1.0f, 0.91f, 0.64f}, {0.9f, 0.58f, 0.18f}, 21.5f, 0.07f, 0.3f}
                              : CombatLook{{0.99f, 0.84f, 0.54f}, {0.88f, 0.42f, 0.12f}, 20.5f, 0.06f, 0.26f};
            break;
        }
        const float settle = 1.0f - std::clamp(c.age / 0.095f, 0.0f, 1.0f);
        const float scale = 1.0f + look.pop * settle * settle;
        ui_draw_combat_text(ui, quads, text, pr.point.x, pr.point.y, look.size, scale, look.face, look.lower, alpha,
                            look.sheen, 0.0f);
    }
}

}  // namespace zo
