#include "shader_ui/ui_root.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <limits>
#include <string_view>

#include "platform/ascii.h"
#include "platform/utf8.h"
#include "shader_ui/jewel_types.h"
#include "shader_ui/panels/auth_realm/auth_screens.h"
#include "shader_ui/panels/auth_realm/ban_modal.h"
#include "shader_ui/panels/character/character_window.h"
#include "shader_ui/panels/chat/chat_panel.h"
#include "shader_ui/panels/connection_notice.h"
#include "shader_ui/panels/emotes_ui/emote_configurator.h"
#include "shader_ui/panels/emotes_ui/emote_wheel.h"
#include "shader_ui/panels/game_panels.h"
#include "shader_ui/panels/guild/guild_crest_atlas.h"
#include "shader_ui/panels/game_system_menu.h"
#include "shader_ui/panels/server_update_banner.h"
#include "shader_ui/panels/hud/action_bar.h"
#include "shader_ui/panels/top_left_hud/top_left_hud.h"
#include "shader_ui/panels/input_and_scroll/item_list_queries.h"
#include "shader_ui/panels/input_and_scroll/keyboard_input.h"
#include "shader_ui/panels/inventory/account_vault_window.h"
#include "shader_ui/panels/inventory/hover_item_tooltip.h"
#include "shader_ui/panels/inventory/inventory_window.h"
#include "shader_ui/panels/inventory/item_slots.h"
#include "shader_ui/panels/inventory/npc_shop_ui.h"
#include "shader_ui/panels/jewel_bank/jewel_bank_window.h"
#include "shader_ui/panels/loot_modal_ui/loot_results.h"
#include "shader_ui/panels/reliquary_ui.h"
#include "shader_ui/panels/settings_window/settings_window.h"
#include "shader_ui/panels/settings_window/hotkeys_window.h"
#include "shader_ui/panels/top_left_hud/server_rates.h"
#include "shader_ui/panels/window_manager.h"
#include "shader_ui/panels/world_map/world_map.h"
#include "shader_ui/panels/world_content/bastion_hud.h"
#include "shader_ui/panels/world_content/faction_page.h"
#include "shader_ui/panels/world_content/world_content_modal.h"
#include "shader_ui/ui_frame_update.h"
#include "shader_ui/ui_state.h"
#include "world_sim/map_change.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

using PanelFn = void (*)(UiState&, std::vector<UiQuad>&, std::vector<ClickRegion>&, std::vector<UiRect>&, float, float,
                         WorldState&, glm::vec2);

// The lists one screen draws into; they reuse the storage of the last frame's lists so that a
// frame allocates nothing once the first has sized them.
struct Frame {
    UiState& ui;
    std::vector<UiQuad>& quads;
    std::vector<ClickRegion> regions;
    std::vector<UiRect> blockers;
    WorldState& world;
    glm::vec2 cursor;

    void call(std::string_view name, PanelFn fn, float x, float y) {
        note(name);
        fn(ui, quads, regions, blockers, x, y, world, cursor);
    }
    void note(std::string_view name) {
        if (ui.panel_trace) ui.panel_trace->push_back(name);
        if (ui.panel_marks) ui.panel_marks->push_back({name, quads.size(), ui.top_layer_quads.size()});
    }
    void append_deferred() {
        ui.tooltip_start = quads.size();
        quads.insert(quads.end(), ui.top_layer_quads.begin(), ui.top_layer_quads.end());
        ui.top_layer_quads.clear();
    }
};

// Where the HUD's panels look for the pointer while a window or menu above them holds it.
constexpr glm::vec2 kNoPointer{-1.0e6f, -1.0e6f};

bool rects_overlap(const UiRect& a, const UiRect& b) {
    return a.w > 0.0f && a.h > 0.0f && b.w > 0.0f && b.h > 0.0f && a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool holds(const UiRect& r, glm::vec2 p) { return p.x >= r.x && p.x <= r.x + r.w && p.y >= r.y && p.y <= r.y + r.h; }

bool inside_rect(const UiRect& inner, const UiRect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

UiRect docked_rect(const DockedWindowPlace& p) {
    return ui_docked_screen_rect(p, {p.x, p.y, kDockedWindowWidth, kDockedWindowHeight});
}

// The largest part of `r` outside `cover` that is a rectangle (empty when the cover holds it all).
UiRect largest_part_outside(const UiRect& r, const UiRect& cover) {
    const float left = cover.x - r.x, right = r.x + r.w - (cover.x + cover.w);
    const float top = cover.y - r.y, bottom = r.y + r.h - (cover.y + cover.h);
    UiRect best{};
    const auto take = [&](UiRect c) {
        if (c.w > 0.0f && c.h > 0.0f && c.w * c.h > best.w * best.h) best = c;
    };
    take({r.x, r.y, left, r.h});
    take({cover.x + cover.w, r.y, right, r.h});
    take({r.x, r.y, r.w, top});
    take({r.x, cover.y + cover.h, r.w, bottom});
    return best;
}

bool rift_draft_map(int32_t map) { return map == 90 || map == 91 || (map >= 192 && map <= 200); }

bool contains(std::string_view text, std::string_view needle) { return text.find(needle) != std::string_view::npos; }

// The estate jump of the full-screen estate and world-content screens.
void estate_jump(UiState& ui, const WorldState& world, bool world_content) {
    const auto& report = world.content.run_report;
    if (!report || !ui.estate_jump_armed || !ascii_iequals(report->kind, "estate") || report->report_u32_a == 0) return;
    if (world_content && contains(report->report_text_1, "Expedition")) return;
    ui.estate_selection = report->report_u32_a;
    ui.estate_jump_armed = false;
}

void draw_full_screen(Frame& f, bool estate, bool premium, float w, float h) {
    UiState& ui = f.ui;
    const WorldState& world = f.world;
    if (premium) {
        f.call("ui_panel_premium_shop", ui_panel_premium_shop, w, h);
        f.append_deferred();
        f.call("ui_panel_confirm_purchase_modal", ui_panel_confirm_purchase_modal, w, h);
    } else {
        estate_jump(ui, world, !estate);
        if (estate) {
            f.call("ui_panel_estate", ui_panel_estate, w, h);
        } else {
            f.call("ui_panel_world_content", ui_panel_world_content, w, h);
        }
        // A claim made from this page already had its notice: its result is marked presented so the
        // modal skips it (on the world content page, expedition returns still show).
        if (const auto& r = world.content.run_report; r && ui.actions.loot_reveal && r->report_id != 0 &&
                                                      ascii_iequals(r->kind, "estate") &&
                                                      (estate || !contains(r->report_text_1, "Expedition"))) {
            ui.actions.estate_last_result = r->report_id;
            ui.actions.loot_reveal = false;
        }
        f.call("ui_panel_loot_results", ui_panel_loot_results, w, h);
        const auto& report = world.content.run_report;
        const bool hide = estate ? report && (!ascii_iequals(report->kind, "estate") ||
                                              contains(report->report_text_1, "Expedition"))
                                 : report.has_value();
        if (hide) {
            ui.top_layer_quads.clear();
        } else {
            f.append_deferred();
        }
    }
    if (ui.game_menu_open) f.call("ui_main_menu_bar", ui_main_menu_bar, w, h);
}

// Where a docked window's drawing began in each list the window writes to.
struct DockedDrawMark {
    size_t quads, regions, blockers, top_layer, clips, icons, previews;
};

DockedDrawMark docked_draw_mark(const Frame& f) {
    const UiState& ui = f.ui;
    return {f.quads.size(),           f.regions.size(),          f.blockers.size(),
            ui.top_layer_quads.size(), ui.clip_entries.size(),    ui.item_icon_queue.size(),
            ui.item_preview_requests.size()};
}

// A window drawn in its own 320 x 800 layout is brought to the size it has on this screen: every
// quad, click region, blocker, clip, tooltip and 3D item it gave scales about its corner.
void scale_docked_draw(Frame& f, const DockedWindowPlace& p, const DockedDrawMark& m) {
    if (p.scale == 1.0f) return;
    const auto rect = [&](UiRect r) { return ui_docked_screen_rect(p, r); };
    const auto quads = [&](std::vector<UiQuad>& list, size_t from) {
        for (size_t i = from; i < list.size(); ++i) {
            glm::vec4& q = list[i].rect;
            const UiRect r = rect({q.x, q.y, q.z, q.w});
            q = {r.x, r.y, r.w, r.h};
        }
    };
    UiState& ui = f.ui;
    quads(f.quads, m.quads);
    quads(ui.top_layer_quads, m.top_layer);
    for (size_t i = m.regions; i < f.regions.size(); ++i) {
        ClickRegion& c = f.regions[i];
        const UiRect r = rect({c.x, c.y, c.w, c.h});
        c.x = r.x, c.y = r.y, c.w = r.w, c.h = r.h;
        // A scrollbar's track is followed by the pointer on the screen.
        if (auto* v = std::get_if<UiArgScrollbarV>(&c.action.args)) {
            v->track_top = p.y + (v->track_top - p.y) * p.scale;
            v->track_height *= p.scale;
        } else if (auto* h = std::get_if<UiArgScrollbarH>(&c.action.args)) {
            h->track_left = p.x + (h->track_left - p.x) * p.scale;
            h->track_width *= p.scale;
            h->thumb_width *= p.scale;
        }
    }
    for (size_t i = m.blockers; i < f.blockers.size(); ++i) f.blockers[i] = rect(f.blockers[i]);
    for (size_t i = m.clips; i < ui.clip_entries.size(); ++i) {
        UiClipEntry& c = ui.clip_entries[i];
        const UiRect r = rect({c.x, c.y, c.w, c.h});
        c.x = r.x, c.y = r.y, c.w = r.w, c.h = r.h;
    }
    for (size_t i = m.icons; i < ui.item_icon_queue.size(); ++i) {
        ItemIcon3d& c = ui.item_icon_queue[i];
        const UiRect r = rect({c.x, c.y, c.w, c.h});
        c.x = r.x, c.y = r.y, c.w = r.w, c.h = r.h;
    }
    for (size_t i = m.previews; i < ui.item_preview_requests.size(); ++i) {
        ui.item_preview_requests[i].rect = rect(ui.item_preview_requests[i].rect);
    }
    if (p.kind == WindowKind::Helper) {
        for (UiRect* r : {&ui.helper_window_rect, &ui.helper_picker_rect, &ui.helper_search_rect}) {
            if (r->w > 0.0f) *r = rect(*r);
        }
    }
}

void draw_docked_windows(Frame& f, float w) {
    UiState& ui = f.ui;
    const auto layout = ui_window_slots_layout(ui, w);
    const bool chaos_docked = std::any_of(layout.begin(), layout.end(), [](const DockedWindowPlace& p) {
        return p.kind == WindowKind::ChaosMachine;
    });
    // The chaos machine's placed rows belong to one mixing session.
    const uint32_t session = f.world.chaos_mix_count;
    if (!(chaos_docked && session == ui.chaos_session)) {
        ui.chaos_session = session;
        ui.chaos_grid_entries.clear();
    }
    ui_recheck_held_item(ui, f.world);
    if (layout.empty()) return;
    f.note("guild_logo_animate");
    guild_logo_animate(ui, f.world.world_clock);
    for (const DockedWindowPlace& p : layout) {
        const DockedDrawMark mark = docked_draw_mark(f);
        const glm::vec2 screen_cursor = f.cursor;
        f.cursor = ui_docked_local(p, screen_cursor);
        switch (p.kind) {
        case WindowKind::Inventory: f.call("ui_panel_inventory", ui_panel_inventory, p.x, p.y); break;
        case WindowKind::Character: f.call("ui_panel_character", ui_panel_character, p.x, p.y); break;
        case WindowKind::NpcShop: f.call("ui_panel_npc_shop", ui_panel_npc_shop, p.x, p.y); break;
        case WindowKind::AccountVault: f.call("ui_panel_account_vault", ui_panel_account_vault, p.x, p.y); break;
        case WindowKind::Guild: f.call("ui_panel_guild", ui_panel_guild, p.x, p.y); break;
        case WindowKind::Quests: f.call("ui_panel_quests", ui_panel_quests, p.x, p.y); break;
        case WindowKind::JewelBank:
            f.note("ui_panel_jewel_bank");
            ui_panel_jewel_bank(ui, f.quads, f.regions, p.x, p.y, f.world, f.cursor.x, f.cursor.y);
            break;
        case WindowKind::Trade: f.call("ui_panel_trade", ui_panel_trade, p.x, p.y); break;
        case WindowKind::ChaosMachine: f.call("ui_panel_chaos_machine", ui_panel_chaos_machine, p.x, p.y); break;
        case WindowKind::Helper: f.call("ui_panel_helper", ui_panel_helper, p.x, p.y); break;
        default: break;
        }
        f.cursor = screen_cursor;
        scale_docked_draw(f, p, mark);
    }
    f.call("ui_panel_jewel_drop_hint", ui_panel_jewel_drop_hint, w, 0.0f);
}

// The held item turns in the cursor layer, a pile for a jewel stack, over 34 px per grid cell.
void queue_held_ghost(UiState& ui, glm::vec2 cursor) {
    if (!ui.held_item) return;
    const ItemRecord& item = ui.held_item->item;
    if (trim_unicode_white_space(item.model_path).empty()) return;
    const float w = kHeldIconCell * static_cast<float>(std::max<uint8_t>(item.width, 1));
    const float h = kHeldIconCell * static_cast<float>(std::max<uint8_t>(item.height, 1));
    const UiRect rect{cursor.x - w / 2.0f - 1.0f, cursor.y - h / 2.0f - 1.0f, w + 2.0f, h + 2.0f};
    ui_queue_item_icon_3d(ui, rect, item, true, true);
}

bool pointer_over_hud_covers(const UiState& ui, float w, glm::vec2 p) {
    for (const DockedWindowPlace& place : ui_window_slots_layout(ui, w))
        if (holds(docked_rect(place), p)) return true;
    return std::any_of(ui.over_hud_rects.begin(), ui.over_hud_rects.end(), [&](const UiRect& r) { return holds(r, p); });
}

// The screen areas of the click regions and blockers from the given places on: what the panels
// drawn after those places cover. A screen-wide one is a backdrop that dims, not a panel.
void add_covers_after(const Frame& f, std::vector<UiRect>& covers, size_t first_region, size_t first_blocker, float w,
                      float h) {
    const auto add = [&](const UiRect& r) {
        if (!(r.w > 0.0f && r.h > 0.0f) || (r.w >= w && r.h >= h)) return;
        // A window's own controls add nothing to the window.
        for (const UiRect& c : covers)
            if (inside_rect(r, c)) return;
        covers.push_back(r);
    };
    for (size_t i = first_blocker; i < f.blockers.size(); ++i) add(f.blockers[i]);
    for (size_t i = first_region; i < f.regions.size(); ++i) {
        const ClickRegion& c = f.regions[i];
        add({c.x, c.y, c.w, c.h});
    }
}

// The screen areas of what this frame drew after the HUD: the docked windows, and what the panels
// after them cover.
void record_over_hud_covers(Frame& f, size_t first_region, size_t first_blocker, float w, float h) {
    std::vector<UiRect>& covers = f.ui.over_hud_rects;
    covers.clear();
    for (const DockedWindowPlace& place : ui_window_slots_layout(f.ui, w)) covers.push_back(docked_rect(place));
    add_covers_after(f, covers, first_region, first_blocker, w, h);
}

// Each quad of the ranges under a cover keeps only its largest rectangle outside the covers,
// through a clip of its own, or is dropped when none is left: frosted windows show what lies
// beneath them, and what they cover must not be part of it. Quads a panel clips itself are left to
// their own clip. The ranges (the HUD's quads, then its cards in the top layer) come in quad order.
struct QuadRange {
    size_t first = 0, end = 0;
};
void cut_under_covers(Frame& f, const std::vector<UiRect>& covers, std::vector<UiClipEntry>& cuts,
                      std::initializer_list<QuadRange> ranges) {
    UiState& ui = f.ui;
    cuts.clear();
    if (covers.empty()) return;
    size_t own = 0;  // the next clip entry that may hold the quads
    for (const QuadRange& range : ranges) {
        for (size_t i = range.first; i < range.end; ++i) {
            while (own < ui.clip_entries.size() && ui.clip_entries[own].end <= i) ++own;
            bool clipped = false;
            for (size_t k = own; k < ui.clip_entries.size() && !clipped; ++k)
                clipped = ui.clip_entries[k].start <= i && i < ui.clip_entries[k].end;
            glm::vec4& q = f.quads[i].rect;
            const UiRect rect{q.x, q.y, q.z, q.w};
            UiRect shown = rect;
            for (const UiRect& c : covers) {
                if (!rects_overlap(shown, c)) continue;
                shown = largest_part_outside(shown, c);
                if (shown.w <= 0.0f) break;
            }
            if (shown.w <= 0.0f) {
                q.z = q.w = 0.0f;
            } else if (!clipped && (shown.w != rect.w || shown.h != rect.h)) {
                cuts.push_back({shown.x, shown.y, shown.w, shown.h, i, i + 1});
            }
        }
    }
    // Clip entries are walked in quad order: each cut goes before the first entry that starts later.
    size_t at = 0;
    for (const UiClipEntry& cut : cuts) {
        while (at < ui.clip_entries.size() && ui.clip_entries[at].start <= cut.start) ++at;
        ui.clip_entries.insert(ui.clip_entries.begin() + static_cast<std::ptrdiff_t>(at), cut);
        ++at;
    }
}

void draw_game_screen(Frame& f, float w, float h) {
    UiState& ui = f.ui;
    WorldState& world = f.world;
    const int32_t map = ws_current_map_id(world);
    const bool suppressed = ui_world_hud_suppressed(world);
    // The HUD (with the centre notice drawn before it) lies under the windows and menus: a pointer
    // one of them holds is not the HUD's (the docked windows as this frame places them, the rest as
    // the last frame drew them).
    const size_t hud_first = f.quads.size();
    // The HUD's hover cards and tooltips go to the top layer; they are cut as the HUD is.
    const size_t hud_top_first = ui.top_layer_quads.size();
    if (!suppressed) f.call("ui_auth_fade", ui_auth_fade, w, h);
    const glm::vec2 pointer = f.cursor;
    if (pointer_over_hud_covers(ui, w, pointer)) f.cursor = kNoPointer;
    f.call("hud_game_panel", hud_game_panel, w, h);
    f.call("ui_panel_battle_pass_bar", ui_panel_battle_pass_bar, w, h);
    ui.friend_notice_layout = {};
    ui.map_hud_rect = {};

    const auto& content = world.content;
    if (map == 90) {
    } else if (map == 91 || (map >= 192 && map <= 200) || content.bastion.active) {
        f.call("ui_panel_bastion_hud", ui_panel_bastion_hud, w, h);
    } else if (content.rift_run.active) {
        f.call("ui_panel_rift_hud", ui_panel_rift_hud, w, h);
    } else if (content.trial_run.active) {
        f.call("ui_panel_trials_hud", ui_panel_trials_hud, w, h);
    }

    const bool tracker_hidden = suppressed || map == 95 || content.trial_run.active || content.bastion.active ||
                                content.rift_run.active;
    if (tracker_hidden) {
        ui.quest_tracker_drag = false;
        ui.quest_tracker.rect = UiRect{};
    } else {
        f.call("ui_panel_quest_tracker", ui_panel_quest_tracker, w, h);
    }

    f.call("ui_panel_helper_telemetry", ui_panel_helper_telemetry, w, h);
    f.call("hud_buff_bar", hud_buff_bar, w, h);
    f.call("hud_action_bar", hud_action_bar, w, h);
    const size_t hud_end = f.quads.size();
    const size_t hud_top_end = ui.top_layer_quads.size();
    f.cursor = pointer;
    const size_t over_regions = f.regions.size(), over_blockers = f.blockers.size();
    ui.hud_panel_rects.assign(f.blockers.begin(), f.blockers.end());

    draw_docked_windows(f, w);

    f.call("ui_panel_party_matching", ui_panel_party_matching, w, h);
    f.call("ui_panel_market", ui_panel_market, w, h);
    f.call("ui_panel_battle_pass", ui_panel_battle_pass, w, h);
    f.call("ui_panel_game_panel", ui_panel_game_panel, w, h);
    f.call("ui_panel_world_content", ui_panel_world_content, w, h);
    f.call("ui_panel_estate", ui_panel_estate, w, h);
    f.call("ui_panel_hall_of_fame", ui_panel_hall_of_fame, w, h);
    f.call("ui_panel_emote_configurator", ui_panel_emote_configurator, w, h);
    f.call("ui_panel_friends_mail", ui_panel_friends_mail, w, h);
    f.call("ui_panel_master_tree", ui_panel_master_tree, w, h);

    if (ui.world_content_request) {
        ui.world_content_request = false;
        if (!ui.auth.on_account_screens) {
            ui.actions.content_tab = 1;
            ui.world_content_open = true;
        }
    }

    f.call("ui_panel_faction", ui_panel_faction, w, h);
    f.call("ui_panel_refinery", ui_panel_refinery, w, h);
    f.note("ui_panel_reliquary");
    ui_panel_reliquary(ui, f.quads, f.regions, f.blockers, w, h, world, f.cursor);
    const auto& draft = content.rift_run.card_draft;
    if (!rift_draft_map(map) && draft && draft->draft_flag_byte == 1) {
        f.call("ui_panel_rift_draft", ui_panel_rift_draft, w, h);
    }
    f.call("ui_panel_loot_results", ui_panel_loot_results, w, h);

    queue_held_ghost(ui, f.cursor);

    f.call("ui_panel_pvp_match_hud", ui_panel_pvp_match_hud, w, h);
    f.call("ui_panel_server_rates", ui_panel_server_rates, w, h);
    f.note("top_layer");
    f.append_deferred();
    // A panel between may have emptied the top layer: the range ends with what was appended.
    const size_t hud_cards_end = std::min<size_t>(ui.tooltip_start + hud_top_end, f.quads.size());
    const size_t hud_cards_first = std::min<size_t>(ui.tooltip_start + hud_top_first, hud_cards_end);

    const size_t chat_first = f.quads.size();
    f.call("ui_panel_chat", ui_panel_chat, w, h);
    const size_t chat_end = f.quads.size();
    const size_t after_chat_regions = f.regions.size(), after_chat_blockers = f.blockers.size();
    f.call("ui_panel_social", ui_panel_social, w, h);
    f.call("ui_panel_friend_notices", ui_panel_friend_notices, w, h);
    f.call("hud_server_update_banner", hud_server_update_banner, w, h);
    f.call("hud_connection_notice", hud_connection_notice, w, h);
    f.call("ui_panel_emote_wheel", ui_panel_emote_wheel, w, h);

    f.call("ui_panel_stack_bundle_modal", ui_panel_stack_bundle_modal, w, h);
    f.call("ui_panel_incinerate_modal", ui_panel_incinerate_modal, w, h);
    f.call("ui_panel_confirm_sale_modal", ui_panel_confirm_sale_modal, w, h);
    f.call("ui_panel_confirm_purchase_modal", ui_panel_confirm_purchase_modal, w, h);

    f.call("ui_panel_offline_helper", ui_panel_offline_helper, w, h);
    f.call("ui_panel_hotkeys", ui_panel_hotkeys, w, h);
    f.call("ui_panel_settings", ui_panel_settings, w, h);
    if (ui.game_menu_open) f.call("ui_main_menu_bar", ui_main_menu_bar, w, h);

    record_over_hud_covers(f, over_regions, over_blockers, w, h);
    cut_under_covers(f, ui.over_hud_rects, ui.hud_clip_scratch, {{hud_first, hud_end}, {hud_cards_first, hud_cards_end}});
    // The chat lies above the windows before it and under the menus and windows after it.
    ui.over_chat_rects.clear();
    add_covers_after(f, ui.over_chat_rects, after_chat_regions, after_chat_blockers, w, h);
    cut_under_covers(f, ui.over_chat_rects, ui.chat_clip_scratch, {{chat_first, chat_end}});
}

}  // namespace

void ui_hide_world_ui_under_interface(UiState& ui, std::vector<UiQuad>& quads, size_t first, size_t end,
                                      const UiRect& corner_panel) {
    end = std::min(end, quads.size());
    // The windows and menus, and the bar's console, which the plates pass behind. The HUD's other
    // panels (the quest tracker, the banners) are not among them: a plate at their edge stays, as
    // it did before, or the realm's monsters would lose their plates near the tracker.
    const auto covered = [&](const UiRect& r) {
        return rects_overlap(r, ui.hud_console_rect) ||
               std::any_of(ui.over_hud_rects.begin(), ui.over_hud_rects.end(),
                           [&](const UiRect& c) { return rects_overlap(r, c); });
    };
    // A plate is its quads drawn one after another close together (the name's glyphs, the bar and
    // its numbers): it goes whole, so that no piece of a name is left beside a window.
    constexpr float kPlateGap = 6.0f;
    size_t group = first;
    UiRect box{};
    bool hide = false;
    const auto close = [&](size_t to) {
        if (hide)
            for (size_t k = group; k < to; ++k) quads[k].rect.z = quads[k].rect.w = 0.0f;
    };
    for (size_t i = first; i < end; ++i) {
        const glm::vec4& q = quads[i].rect;
        const UiRect r{q.x, q.y, q.z, q.w};
        if (!(r.w > 0.0f && r.h > 0.0f)) continue;
        const UiRect near{box.x - kPlateGap, box.y - kPlateGap, box.w + 2.0f * kPlateGap, box.h + 2.0f * kPlateGap};
        if (box.w > 0.0f && rects_overlap(r, near)) {
            const float x1 = std::max(box.x + box.w, r.x + r.w), y1 = std::max(box.y + box.h, r.y + r.h);
            box.x = std::min(box.x, r.x), box.y = std::min(box.y, r.y);
            box.w = x1 - box.x, box.h = y1 - box.y;
        } else {
            close(i);
            group = i;
            box = r;
            hide = false;
        }
        hide = hide || covered(r);
    }
    close(end);

    // The HUD's panels are frosted too; what of a plate lies under them is cut away, quad by quad,
    // so that a plate at a panel's edge keeps the rest of itself.
    std::vector<UiClipEntry>& cuts = ui.hud_clip_scratch;
    cuts.clear();
    for (size_t i = first; i < end; ++i) {
        glm::vec4& q = quads[i].rect;
        const UiRect rect{q.x, q.y, q.z, q.w};
        UiRect shown = rect;
        const auto cut = [&](const UiRect& panel) {
            if (shown.w > 0.0f && rects_overlap(shown, panel)) shown = largest_part_outside(shown, panel);
        };
        cut(corner_panel);
        for (const UiRect& panel : ui.hud_panel_rects) cut(panel);
        if (shown.w <= 0.0f || shown.h <= 0.0f) {
            q.z = q.w = 0.0f;
        } else if (shown.w != rect.w || shown.h != rect.h) {
            cuts.push_back({shown.x, shown.y, shown.w, shown.h, i, i + 1});
        }
    }
    ui.clip_entries.insert(ui.clip_entries.begin(), cuts.begin(), cuts.end());
}

void ui_recheck_held_item(UiState& ui, const WorldState& world) {
    if (world.net.cached_online == 0 || !ui.held_item) return;
    HeldItem& held = *ui.held_item;
    const ItemRecord* fresh = held.source == HeldItemSource::AccountVault
                                  ? inv_find_vault_item_at(world.vault_items, held.item.uid, held.source_cell)
                                  : inv_find_item_at(world.inventory, held.item.uid, held.item.location, held.source_cell);
    if (fresh) {
        held.item = *fresh;
        return;
    }
    if (held.source == HeldItemSource::InventoryBag && is_jewel_type(held.item.type_id)) {
        // A stack that ran out continues on the next one of the same jewel.
        for (const ItemRecord& it : world.inventory) {
            if (it.location == kItemBag && it.type_id == held.item.type_id) {
                held.item = it;
                held.source_cell = it.slot;
                return;
            }
        }
    }
    ui.held_item.reset();
}

void draw_ui_frame(UiState& ui, std::vector<UiQuad>& quads, float screen_w, float screen_h, WorldState& world) {
    const uint64_t now = world.clock.monotonic_ns();
    float dt = 1.0f / 60.0f;
    if (ui.last_frame_instant) {
        const uint64_t then = *ui.last_frame_instant;
        const double secs = now > then ? static_cast<double>(now - then) * 1e-9 : 0.0;
        dt = static_cast<float>(std::clamp(secs, 0.001, 0.05));
    }
    ui.frame_dt = dt;
    ui.last_frame_instant = now;
    ui.screen_size = {screen_w, screen_h};

    ui_sync_with_world(ui, world);
    if (world.net.cached_online == 0) ui_apply_offline_auto_stats(ui);

    Frame f{ui, quads, std::move(ui.click_regions), std::move(ui.blocker_rects), world, ui.cursor_pos};
    f.regions.clear();
    f.blockers.clear();
    ui.click_regions.clear();
    ui.blocker_rects.clear();
    ui_clear_item_icons(ui);
    ui.item_preview_viewports.clear();
    ui_clear_item_previews(ui);
    ui.top_layer_quads.clear();
    ui.clip_entries.clear();
    ui.hud_console_rect = {};
    // Past the end until a screen appends its deferred quads: a screen without them has no tooltip layer.
    ui.tooltip_start = std::numeric_limits<uint64_t>::max();

    const float w = screen_w;
    const float h = screen_h;
    const bool game_screen = !ui.auth.enforcement && !ui.auth.on_account_screens &&
                             ui.left_window != WindowKind::WorldMap && ui.right_window != WindowKind::WorldMap &&
                             !ui.estate_open && !ui.world_content_open && !ui.premium_shop_open;
    if (ui.auth.enforcement) {
        f.regions.reserve(kRootRegionsNotice);
        ui_draw_ban_modal(ui, quads, f.regions, w, h, world.clock.unix_ms(), f.cursor);
        ui.tooltip_start = quads.size();
    } else if (ui.auth.on_account_screens) {
        f.regions.reserve(kRootRegionsAccount);
        f.call("ui_panel_auth_screens", ui_panel_auth_screens, w, h);
    } else if (ui.left_window == WindowKind::WorldMap || ui.right_window == WindowKind::WorldMap) {
        f.regions.reserve(kRootRegionsAccount);
        f.call("ui_panel_world_map", ui_panel_world_map, w, h);
    } else if (ui.estate_open || ui.world_content_open || ui.premium_shop_open) {
        f.regions.reserve(ui.premium_shop_open && !ui.estate_open && !ui.world_content_open ? kRootRegionsGame
                                                                                              : kRootRegionsFullScreen);
        f.blockers.reserve(kRootBlockersFullScreen);
        draw_full_screen(f, ui.estate_open, !ui.estate_open && !ui.world_content_open, w, h);
    } else {
        f.regions.reserve(kRootRegionsGame);
        f.blockers.reserve(kRootBlockersGame);
        draw_game_screen(f, w, h);
    }
    if (!game_screen) {
        ui.over_hud_rects.clear();
        ui.hud_panel_rects.clear();
    }
    ui.click_regions = std::move(f.regions);
    ui.blocker_rects = std::move(f.blockers);
}

}  // namespace zo
