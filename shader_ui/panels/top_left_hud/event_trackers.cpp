// The invasion and world boss trackers: their show rules, blocks, rows and drawing.
#include "shader_ui/panels/top_left_hud/event_trackers.h"

#include <algorithm>
#include <array>
#include <limits>

#include <fmt/format.h>

#include "platform/ascii.h"
#include "shader_ui/panels/auth_realm/session_events.h"
#include "shader_ui/panels/hud/hud_common.h"
#include "shader_ui/panels/invasion_data.h"
#include "shader_ui/panels/top_left_hud/top_left_style.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

// The UI's copy of the "pin active invasion tracker" setting among the invasion switches.
constexpr size_t kMirrorPinActiveHud = 1;

constexpr float kCardX = 16.0f;
constexpr size_t kSpeciesShown = 4;  // species lines per list; the rest is counted in a note

constexpr std::string_view kInvasionsTitle = "ACTIVE INVASIONS";
constexpr std::string_view kLiveCount = "{} LIVE";
constexpr std::string_view kMoreSpecies = "+{} more species (Click)";
constexpr std::string_view kNoneOnYourMap = "NONE ON YOUR MAP ({})";
constexpr std::string_view kOnYourMap = "ON YOUR MAP \u00B7 {}";
constexpr std::string_view kMoreOnThisMap = "+{} more on this map (Click)";
constexpr std::string_view kElsewhere = "Elsewhere: {} maps \u00B7 {}/{} alive";
constexpr std::string_view kGoldenPrefix = "Golden ";
constexpr std::string_view kInvasionIcon = "ui:qel_icon_pve";

constexpr std::string_view kBossesTitle = "WORLD BOSSES";
constexpr std::string_view kAllAlive = "{} ALIVE";
constexpr std::string_view kSomeAlive = "{}/{} ALIVE";
constexpr std::string_view kBossHeader = "{} (LV. {})";
constexpr std::string_view kBossAliveLine = "Lv.{}  \u2022  {}  \u2022  ALIVE NOW (Click to Warp)";
constexpr std::string_view kBossRespawnLine = "Lv.{}  \u2022  {}  \u2022  Respawn in {}";
constexpr std::string_view kBossDetails = "Click to open World & Mini-Bosses details.";
constexpr std::string_view kBossLevel = "Lv.{}";
constexpr std::string_view kAlive = "ALIVE";
constexpr std::string_view kSoon = "SOON";
constexpr std::array<std::string_view, 6> kWorldBossKeys{
    "miniboss_nightmare", "miniboss_zarnak", "miniboss_threx", "miniboss_ivoril", "miniboss_medusa",
    "miniboss_lord_morghast"};

constexpr glm::vec4 kCardFill{1.0f, 1.0f, 1.0f, 0.985f};
constexpr glm::vec4 kNoColour{0.0f};

constexpr float kVariantChevron = 20.0f;
constexpr float kVariantCard = 23.0f;
constexpr float kVariantDivider = 26.0f;
constexpr float kVariantWash = 27.0f;

bool inside_corners(glm::vec2 p, float x0, float y0, float x1, float y1) {
    return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1;
}

UiRect rounded(float x, float y, float w, float h) { return {hud_round(x), hud_round(y), hud_round(w), hud_round(h)}; }

void solid(const UiState& ui, std::vector<UiQuad>& quads, UiRect r, glm::vec4 colour) {
    quads.push_back(hud_quad(ui, r, colour, kNoColour, glm::vec3(0.0f), kHudModeSolid, glm::vec4(0.0f)));
}

void widget(const UiState& ui, std::vector<UiQuad>& quads, UiRect r, glm::vec4 colour, glm::vec4 border, glm::vec4 p) {
    quads.push_back(hud_quad(ui, r, colour, border, glm::vec3(0.0f), kHudModeWidget, p));
}

void swallow(std::vector<ClickRegion>& regions, std::vector<UiRect>& blockers, UiRect r) {
    blockers.push_back(r);
    regions.push_back({make_ui_action(UiActionKind::NoAction), r.x, r.y, r.w, r.h});
}

// The card body, its left bar, the title, the count on the right and the fold chevron.
void draw_card_header(UiState& ui, std::vector<UiQuad>& quads, float top, float height, glm::vec4 edge, bool hovered,
                      bool collapsed, std::string_view title, std::string_view count, glm::vec4 count_colour) {
    widget(ui, quads, rounded(kCardX, top, kCardW, height), kCardFill, edge,
           glm::vec4(std::max(height, 24.0f), kVariantCard, 2.0f, hovered ? 1.0f : 0.0f));
    solid(ui, quads, rounded(kCardX, top, 2.0f, std::max(height, 12.0f)), edge);
    const float mid = hud_round(top + 14.0f);
    hud_text(ui, quads, title, 27.0f, mid, 1, 10.6f, kGold, HudAlign::Left, true);
    hud_text(ui, quads, count, 205.0f, mid, 1, 10.2f, count_colour, HudAlign::Right, true);
    widget(ui, quads, rounded(210.0f, mid - 5.5f, 11.0f, 11.0f), hovered ? kGold : kLight, kNoColour,
           glm::vec4(0.0f, kVariantChevron, collapsed ? 1.0f : 0.0f, 0.0f));
}

void draw_divider(UiState& ui, std::vector<UiQuad>& quads, float top, glm::vec4 colour) {
    widget(ui, quads, rounded(26.0f, top + kHeaderH - 5.5f, 194.0f, 11.0f), colour, kNoColour,
           glm::vec4(0.0f, kVariantDivider, 0.0f, 0.0f));
}

void add_species(InvasionBlock& block, std::span<const InvasionForce> forces, bool golden) {
    const size_t shown = std::min<size_t>(forces.size(), kSpeciesShown);
    for (size_t i = 0; i < shown; ++i) {
        std::string_view name = forces[i].name;
        if (golden && name.starts_with(kGoldenPrefix)) name.remove_prefix(kGoldenPrefix.size());
        block.lines.push_back({InvasionLineKind::Species, std::string(name), kNoColour, forces[i].alive, forces[i].total});
    }
}

void add_note(InvasionBlock& block, std::string text) {
    block.lines.push_back({InvasionLineKind::Note, std::move(text), kGold, 0, 0});
}

void draw_block(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, const InvasionBlock& block,
                float bt, bool last, glm::vec2 pointer) {
    const float h = block.height;
    const bool hovered = inside_corners(pointer, 20.0f, bt, 226.0f, bt + h);
    regions.push_back({make_ui_action(UiActionKind::InvasionOpen, UiArgU64{block.index}), 20.0f, bt, 206.0f, h});
    if (hovered) {
        widget(ui, quads, rounded(18.0f, bt - 2.0f, 210.0f, h + 4.0f), kHoverWash, kNoColour,
               glm::vec4(1.0f, kVariantWash, 1.0f, 0.0f));
    }
    if (!last) solid(ui, quads, rounded(27.0f, bt + h + 5.0f, 192.0f, 1.0f), glm::vec4(0.86f, 0.42f, 0.32f, 0.24f));
    ui_draw_sprite_fit(ui, quads, kInvasionIcon, rounded(26.0f, bt + 4.0f, 22.0f, 22.0f), 1.0f,
                       hovered ? glm::vec4(1.18f, 1.08f, 0.90f, 1.0f) : glm::vec4(1.08f, 1.02f, 0.94f, 1.0f));
    const EventTrackerEntry& e = *block.event;
    ui_draw_text_fit(ui, quads, e.event_name, 54.0f, bt + 9.0f, 114.0f, 1, 10.6f, kGold, false);
    hud_text(ui, quads, hud_countdown_text(e.seconds_to_change), 220.0f, bt + 9.0f, 1, 10.6f, kLight, HudAlign::Right, true);
    solid(ui, quads, rounded(54.0f, bt + 20.0f, 166.0f, 5.0f), glm::vec4(0.045f, 0.042f, 0.04f, 0.92f));
    if (block.progress > 0.01f) {
        solid(ui, quads, rounded(54.0f, bt + 20.0f, 166.0f * block.progress, 5.0f), glm::vec4(0.84f, 0.30f, 0.24f, 0.96f));
    }
    if (block.lines.empty()) return;
    solid(ui, quads, rounded(26.0f, bt + 32.0f, 194.0f, 1.0f), glm::vec4(0.44f, 0.32f, 0.26f, 0.36f));
    for (size_t i = 0; i < block.lines.size(); ++i) {
        const InvasionLine& line = block.lines[i];
        const float cy = bt + 43.0f + 16.0f * static_cast<float>(i);
        switch (line.kind) {
        case InvasionLineKind::Heading:
            ui_draw_text_ellipsis(ui, quads, line.text, 26.0f, cy, 194.0f, 1, 10.6f, line.colour);
            break;
        case InvasionLineKind::Species: {
            ui_draw_text_fit(ui, quads, line.text, 26.0f, cy, 148.0f, 0, 10.6f, line.alive > 0 ? kLight : kGrey, false);
            const uint32_t total = std::max<uint32_t>(line.total, 1);
            const std::string count =
                line.alive == 0 ? fmt::format("0/{}", total) : fmt::format("{}/{}", line.alive, total);
            hud_text(ui, quads, count, 220.0f, cy, 1, 10.6f, line.alive == 0 ? kGrey : kWarm, HudAlign::Right, true);
            break;
        }
        case InvasionLineKind::Note:
            ui_draw_text_fit(ui, quads, line.text, 26.0f, cy, 194.0f, 0, 10.6f, kGold, false);
            break;
        }
    }
}

std::string_view boss_continent(const EventTrackerEntry& e) {
    if (!e.spawn_lines.empty() && !e.spawn_lines.front().map_name.empty()) {
        return catalog_map_continent_name(e.spawn_lines.front().map_name);
    }
    return catalog_map_continent_name(e.location_text);
}

bool invasion_memo_holds(const InvasionTrackerMemo& memo, std::span<const EventTrackerEntry> events,
                         std::span<const uint32_t> live, std::string_view continent, float top, float bottom) {
    if (!memo.built || memo.event_count != events.size() || memo.top != top || memo.bottom != bottom ||
        memo.continent != continent || !std::ranges::equal(memo.live, live))
        return false;
    for (size_t i = 0; i < memo.blocks.size(); ++i) {
        const EventTrackerEntry& e = events[memo.blocks[i].index];
        if (e.event_name != memo.names[i] || e.spawn_lines != memo.rows[i]) return false;
    }
    return true;
}

}  // namespace

std::string hud_world_boss_status(const WorldBossEntry& entry) {
    if (entry.alive) return std::string(kAlive);
    if (entry.event->seconds_to_change == 0) return std::string(kSoon);
    return hud_countdown_text(entry.event->seconds_to_change);
}

std::string_view hud_hero_continent(uint32_t map_id) {
    constexpr uint32_t kNoMap = static_cast<uint32_t>(std::numeric_limits<int32_t>::max());
    // A map id outside the signed range names no zone: it counts as Varneth, like any unknown map.
    const auto banner = auth_zone_banner(static_cast<int32_t>(std::min(map_id, kNoMap)), 0);
    if (!banner) return kUnknownContinent;
    return catalog_map_continent_name(banner->title);
}

InvasionBlock hud_invasion_block(const EventTrackerEntry& event, uint32_t index, std::string_view hero_continent) {
    InvasionBlock block;
    block.event = &event;
    block.index = index;
    const bool golden = to_ascii_lower(event.event_name).find("golden") != std::string::npos;

    uint64_t alive = 0;
    uint64_t total = 0;
    std::vector<std::string_view> continents;
    for (const InvasionMonsterRow& row : event.spawn_lines) {
        alive += row.alive_count;
        total += row.spawn_count;
        const std::string_view c = catalog_map_continent_name(row.map_name);
        if (std::find(continents.begin(), continents.end(), c) == continents.end()) continents.push_back(c);
    }

    if (continents.size() < 2) {
        const auto forces = invasion_forces_by_continent(event.spawn_lines, hero_continent, ContinentFilter::All);
        add_species(block, forces, golden);
        if (forces.size() > kSpeciesShown) add_note(block, fmt::format(fmt::runtime(kMoreSpecies), forces.size() - kSpeciesShown));
    } else {
        const auto same = invasion_forces_by_continent(event.spawn_lines, hero_continent, ContinentFilter::SameContinent);
        const auto other = invasion_forces_by_continent(event.spawn_lines, hero_continent, ContinentFilter::OtherContinents);
        if (same.empty()) {
            block.lines.push_back({InvasionLineKind::Heading, fmt::format(fmt::runtime(kNoneOnYourMap), hero_continent), kGrey, 0, 0});
        } else {
            block.lines.push_back({InvasionLineKind::Heading, fmt::format(fmt::runtime(kOnYourMap), hero_continent), kWarm, 0, 0});
        }
        add_species(block, same, golden);
        if (same.size() > kSpeciesShown) add_note(block, fmt::format(fmt::runtime(kMoreOnThisMap), same.size() - kSpeciesShown));
        if (!other.empty()) {
            const auto maps = std::count_if(continents.begin(), continents.end(),
                                            [&](std::string_view c) { return !ascii_iequals(c, hero_continent); });
            uint64_t other_alive = 0;
            uint64_t other_total = 0;
            for (const InvasionForce& f : other) {
                other_alive += f.alive;
                other_total += f.total;
            }
            add_note(block, fmt::format(fmt::runtime(kElsewhere), maps, other_alive, other_total));
        }
    }

    block.height = block.lines.empty() ? 34.0f : 16.0f * static_cast<float>(block.lines.size()) + 42.0f;
    block.progress = std::min(static_cast<float>(static_cast<double>(alive) / static_cast<double>(std::max<uint64_t>(total, 1))), 1.0f);
    return block;
}

std::vector<WorldBossEntry> hud_world_boss_entries(std::span<const EventTrackerEntry> events) {
    std::array<WorldBossEntry, kWorldBossSlots> slots{};
    const size_t n = hud_world_boss_entries(events, slots);
    return {slots.begin(), slots.begin() + static_cast<std::ptrdiff_t>(n)};
}

size_t hud_world_boss_entries(std::span<const EventTrackerEntry> events, std::span<WorldBossEntry, kWorldBossSlots> out) {
    static_assert(kWorldBossKeys.size() == kWorldBossSlots);
    size_t n = 0;
    for (std::string_view key : kWorldBossKeys) {
        uint32_t boss_index = 0;
        for (const EventTrackerEntry& e : events) {
            if (!event_is_boss(e)) continue;
            if (ascii_iequals(e.event_key, key)) {
                bool alive = e.active;
                if (std::any_of(e.spawn_lines.begin(), e.spawn_lines.end(),
                                [](const InvasionMonsterRow& r) { return r.alive_count > 0; })) {
                    alive = true;
                }
                out[n++] = {&e, boss_index, alive};
                break;
            }
            ++boss_index;
        }
    }
    return n;
}

bool hud_event_trackers_shown(const UiState& ui) {
    return !ui.world_content_open && ui.invasion_option_mirrors[kMirrorPinActiveHud];
}

float hud_invasion_tracker_height(UiState& ui, float top, std::span<const EventTrackerEntry> events,
                                  std::span<const uint32_t> live_invasions, const WorldState& world, bool folded) {
    if (folded) return kHeaderH;
    InvasionTrackerMemo& memo = ui.hud_invasion_memo;
    const std::string_view continent = hud_hero_continent(world.hero.map_id);
    // Blocks that would start below the screen are not built: a server list of thousands of
    // live events draws one screen of them.
    const float bottom = std::max(ui.screen_size.y, 0.0f);
    if (!invasion_memo_holds(memo, events, live_invasions, continent, top, bottom)) {
        memo.blocks.clear();
        memo.names.clear();
        memo.rows.clear();
        float bt = top + 38.0f;
        for (uint32_t index : live_invasions) {
            if (index >= events.size()) continue;
            if (!(bt <= bottom)) break;
            memo.blocks.push_back(hud_invasion_block(events[index], index, continent));
            memo.names.push_back(events[index].event_name);
            memo.rows.push_back(events[index].spawn_lines);
            bt += memo.blocks.back().height + 10.0f;
        }
        memo.live.assign(live_invasions.begin(), live_invasions.end());
        memo.continent = continent;
        memo.event_count = events.size();
        memo.top = top;
        memo.bottom = bottom;
        memo.built = true;
    }
    float height = 48.0f;
    for (const InvasionBlock& b : memo.blocks) height += b.height + 10.0f;
    return height;
}

float hud_world_boss_tracker_height(std::span<const EventTrackerEntry> events, bool folded) {
    std::array<WorldBossEntry, kWorldBossSlots> slots{};
    const size_t n = hud_world_boss_entries(events, slots);
    if (n == 0) return 0.0f;
    return folded ? kHeaderH : 19.0f * static_cast<float>(n) + 44.0f;
}

void hud_event_trackers(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, std::vector<UiRect>& blockers,
                        float& y, std::span<const EventTrackerEntry> events, std::span<const uint32_t> live_invasions,
                        const WorldState& world, glm::vec2 pointer, HudTooltipCard& tooltip) {
    if (events.empty() || !hud_event_trackers_shown(ui)) return;
    const std::array<bool, 2>& folded = ui.actions.hud_sections_collapsed;
    if (!live_invasions.empty())
        hud_invasion_tracker(ui, quads, regions, blockers, y, events, live_invasions, world, pointer, {folded[0]});
    hud_world_boss_tracker(ui, quads, regions, blockers, y, events, pointer, tooltip, {folded[1]});
}

void hud_invasion_tracker(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, std::vector<UiRect>& blockers,
                          float& y, std::span<const EventTrackerEntry> events, std::span<const uint32_t> live_invasions,
                          const WorldState& world, glm::vec2 pointer, HudCardFold fold) {
    const float top = y;
    const bool header_hovered = inside_corners(pointer, kCardX, top, 230.0f, top + kHeaderH);
    const bool expanded = !fold.folded;

    const float height = hud_invasion_tracker_height(ui, top, events, live_invasions, world, fold.folded);
    std::span<InvasionBlock> blocks;
    if (expanded) {
        // The list is rebuilt every frame: the blocks point at this frame's entries.
        for (InvasionBlock& b : ui.hud_invasion_memo.blocks) b.event = &events[b.index];
        blocks = ui.hud_invasion_memo.blocks;
    }

    swallow(regions, blockers, {kCardX, top, kRowW, height});
    regions.push_back({make_ui_action(fold.toggles ? UiActionKind::HudToggleSectionA : UiActionKind::NoAction), kCardX, top,
                       kRowW, kHeaderH});
    const glm::vec4 edge = header_hovered ? glm::vec4(1.0f, 0.44f, 0.32f, 0.98f) : glm::vec4(0.92f, 0.34f, 0.24f, 0.88f);
    draw_card_header(ui, quads, top, height, edge, header_hovered, !expanded, kInvasionsTitle,
                     fmt::format(fmt::runtime(kLiveCount), live_invasions.size()), glm::vec4(1.0f, 0.5f, 0.38f, 1.0f));
    if (expanded) {
        draw_divider(ui, quads, top, glm::vec4(0.88f, 0.38f, 0.28f, 0.78f));
        float bt = top + 38.0f;
        for (size_t i = 0; i < blocks.size(); ++i) {
            draw_block(ui, quads, regions, blocks[i], bt, i + 1 == blocks.size(), pointer);
            bt += blocks[i].height + 10.0f;
        }
    }
    y = top + height + kTrackerCardGap;
}

void hud_world_boss_tracker(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, std::vector<UiRect>& blockers,
                            float& y, std::span<const EventTrackerEntry> events, glm::vec2 pointer, HudTooltipCard& tooltip,
                            HudCardFold fold) {
    std::array<WorldBossEntry, kWorldBossSlots> slots{};
    const std::span<const WorldBossEntry> entries(slots.data(), hud_world_boss_entries(events, slots));
    if (entries.empty()) return;
    const float top = y;
    const size_t n = entries.size();
    const size_t a = static_cast<size_t>(std::count_if(entries.begin(), entries.end(), [](const WorldBossEntry& e) { return e.alive; }));
    const bool header_hovered = inside_corners(pointer, kCardX, top, 230.0f, top + kHeaderH);
    const bool expanded = !fold.folded;
    const float height = hud_world_boss_tracker_height(events, fold.folded);

    swallow(regions, blockers, {kCardX, top, kRowW, height});
    regions.push_back({make_ui_action(fold.toggles ? UiActionKind::HudToggleSectionB : UiActionKind::NoAction), kCardX, top,
                       kRowW, kHeaderH});
    const glm::vec4 edge = header_hovered ? glm::vec4(0.98f, 0.80f, 0.42f, 0.98f)
                           : a == 0       ? glm::vec4(0.58f, 0.54f, 0.48f, 0.72f)
                                          : glm::vec4(0.86f, 0.68f, 0.34f, 0.90f);
    const std::string count = a == n ? fmt::format(fmt::runtime(kAllAlive), a) : fmt::format(fmt::runtime(kSomeAlive), a, n);
    draw_card_header(ui, quads, top, height, edge, header_hovered, !expanded, kBossesTitle, count, a == 0 ? kGrey : kWarm);

    if (expanded) {
        draw_divider(ui, quads, top, glm::vec4(0.84f, 0.68f, 0.38f, 0.76f));
        float ry = top + 36.0f;
        for (const WorldBossEntry& entry : entries) {
            const EventTrackerEntry& e = *entry.event;
            const float m = hud_round(ry + 9.5f);
            const bool hovered = inside_corners(pointer, 20.0f, ry, 226.0f, ry + 19.0f);
            regions.push_back({make_ui_action(UiActionKind::InvasionOpen, UiArgU64{100 + uint64_t{entry.boss_index}}),
                               20.0f, ry, 206.0f, 19.0f});
            const uint16_t level = catalog_invasion_monster_level(e.event_name, e.level_text);
            if (hovered) {
                widget(ui, quads, rounded(18.0f, ry, 210.0f, 19.0f), kHoverWash, kNoColour,
                       glm::vec4(1.0f, kVariantWash, 1.0f, 0.0f));
                const std::string_view continent = boss_continent(e);
                std::string highlights =
                    entry.alive ? fmt::format(fmt::runtime(kBossAliveLine), level, continent)
                                : fmt::format(fmt::runtime(kBossRespawnLine), level, continent,
                                              hud_countdown_text(e.seconds_to_change));
                hud_tooltip_write(tooltip, fmt::format(fmt::runtime(kBossHeader), to_ascii_upper(e.event_name), level),
                                  std::move(highlights), e.event_text_a.empty() ? std::string(kBossDetails) : e.event_text_a,
                                  kTooltipGold, ry + 25.0f);
            }
            hud_text(ui, quads, fmt::format(fmt::runtime(kBossLevel), level), 26.0f, m, 0, 10.6f, kGrey, HudAlign::Left, true);
            ui_draw_text_ellipsis(ui, quads, e.event_name, 66.0f, m, 108.0f, 0, 10.6f,
                                  hovered ? kGold : entry.alive ? kLight : kGrey);
            hud_text(ui, quads, hud_world_boss_status(entry), 220.0f, m, 1, 10.6f, entry.alive ? kWarm : kGrey,
                     HudAlign::Right, true);
            ry += 19.0f;
        }
    }
    y = top + height + kTrackerCardGap;
}

}  // namespace zo
