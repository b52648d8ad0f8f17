#include "shader_ui/ui_helpers.h"

#include <algorithm>
#include <utility>

#include "shader_ui/panels/content_helpers.h"
#include "world_sim/hero/skill_book.h"

namespace zo {

// ---- purchase confirmation -------------------------------------------------------------------

void ui_open_purchase_modal(UiState& ui, std::string title, std::string body, int64_t price, PremiumPurchaseKind kind) {
    ui.focused_field = -1;
    ui.chat_view.input_open = false;
    ui.purchase_confirm_modal.reset();
    ui.purchase_confirm_modal = PremiumPurchase{std::move(title), std::move(body), std::move(kind), std::max<int64_t>(price, 1)};
}

void ui_open_purchase_modal_text(UiState& ui, std::string title, std::string_view body, int64_t price,
                                 PremiumPurchaseKind kind) {
    ui_open_purchase_modal(ui, std::move(title), std::string(body), price, std::move(kind));
}

void ui_open_battle_pass_vip_modal(UiState& ui, int64_t price, PremiumPurchaseKind kind) {
    ui_open_purchase_modal(ui, std::string(kBattlePassVipTitle), std::string(kBattlePassVipBody), price, std::move(kind));
}

// ---- templates and list removals -------------------------------------------------------------

std::string ui_fill_val_placeholder(std::string_view templ, std::string_view value) {
    static constexpr std::string_view kVal = "{val}";
    std::string out;
    out.reserve(templ.size() + value.size());
    size_t from = 0;
    for (size_t at = templ.find(kVal); at != std::string_view::npos; at = templ.find(kVal, from)) {
        out.append(templ.substr(from, at - from));
        out.append(value);
        from = at + kVal.size();
    }
    out.append(templ.substr(from));
    return out;
}

void world_items_remove_key(std::vector<ItemRecord>& items, std::string_view key) {
    std::erase_if(items, [&](const ItemRecord& i) { return i.uid == key; });
}

void party_members_remove_id(std::vector<PartyMember>& members, uint32_t id) {
    std::erase_if(members, [&](const PartyMember& m) { return static_cast<uint32_t>(m.member_id) == id; });
}

void chaos_grid_remove_key(std::vector<ChaosGridEntry>& entries, std::string_view key) {
    std::erase_if(entries, [&](const ChaosGridEntry& e) { return e.item_key == key; });
}

void tracked_quests_remove_ids(std::vector<uint32_t>& tracked, std::span<const uint32_t> ids) {
    std::erase_if(tracked, [&](uint32_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); });
}

std::optional<ItemRecord> find_vault_item_by_key(std::optional<ItemRecord> found, const std::vector<ItemRecord>& items,
                                                 std::string_view key) {
    if (found) return found;
    for (const ItemRecord& item : items) {
        if (item.location == kItemVault && item.uid == key) return item;
    }
    return std::nullopt;
}

std::vector<uint32_t> quest_ids_open_in_tab(const std::vector<QuestRecord>& quests, uint8_t tab) {
    std::vector<uint32_t> out;
    for (const QuestRecord& q : quests) {
        if (!q.completed && catalog_quest_category(q.category, tab)) out.push_back(q.quest_id);
    }
    return out;
}

// ---- helper skill selections -----------------------------------------------------------------

namespace {

constexpr std::string_view kSummonCompanion = "SummonCompanion";

bool never_a_helper_buff(uint16_t s) { return s == 401 || s == 407 || s == 408 || s == 908; }

}  // namespace

std::optional<BuffCandidate> helper_next_buff_candidate(std::span<const uint16_t> skill_ids, size_t& cursor,
                                                        const WorldState& world) {
    while (cursor < skill_ids.size()) {
        const uint16_t s = skill_ids[cursor++];
        if (never_a_helper_buff(s)) continue;
        if (ws_skill_requirement_error(world, s)) continue;
        const OxSkillDef* def = ws_skill_def(world.hero.skills, s);
        if (!def) continue;
        if (ws_skill_is_offensive(def->skillKind)) continue;
        const bool summon = def->skillKind == kSummonCompanion;
        if (def->buffEffectId == 0 && !summon) continue;
        const uint32_t score = s == 1003 ? 2000u : summon ? s + 200u : s + 1000u;
        return BuffCandidate{score, s, summon};
    }
    return std::nullopt;
}

std::optional<uint16_t> helper_next_attack_skill(std::span<const uint16_t> skill_ids, size_t& cursor,
                                                 const WorldState& world) {
    while (cursor < skill_ids.size()) {
        const uint16_t s = skill_ids[cursor++];
        if (ws_skill_requirement_error(world, s)) continue;
        const OxSkillDef* def = ws_skill_def(world.hero.skills, s);
        if (!def || !ws_skill_is_offensive(def->skillKind)) continue;
        if (def->skillId >= 901 && def->skillId <= 909) continue;
        return s;
    }
    return std::nullopt;
}

// ---- Base64 ----------------------------------------------------------------------------------

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int base64_value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

bool is_base64_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

}  // namespace

std::string base64_encode(std::span<const uint8_t> bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const uint32_t v = (uint32_t{bytes[i]} << 16) | (uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    const size_t rest = bytes.size() - i;
    if (rest == 1) {
        const uint32_t v = uint32_t{bytes[i]} << 16;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += "==";
    } else if (rest == 2) {
        const uint32_t v = (uint32_t{bytes[i]} << 16) | (uint32_t{bytes[i + 1]} << 8);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

std::optional<std::vector<uint8_t>> base64_decode(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::string kept;
    kept.reserve(text.size());
    for (char c : text) {
        if (!is_base64_space(c)) kept += c;
    }
    if (kept.empty() || kept.size() % 4 != 0) return std::nullopt;
    std::vector<uint8_t> out;
    out.reserve(kept.size() / 4 * 3);
    for (size_t g = 0; g < kept.size(); g += 4) {
        const int d1 = base64_value(kept[g]);
        const int d2 = base64_value(kept[g + 1]);
        if (d1 < 0 || d2 < 0) return std::nullopt;
        const bool pad3 = kept[g + 2] == '=';
        const bool pad4 = kept[g + 3] == '=';
        const int d3 = pad3 ? 0 : base64_value(kept[g + 2]);
        const int d4 = pad4 ? 0 : base64_value(kept[g + 3]);
        if (d3 < 0 || d4 < 0) return std::nullopt;
        out.push_back(static_cast<uint8_t>((d1 << 2) | (d2 >> 4)));
        if (!pad3) out.push_back(static_cast<uint8_t>(((d2 & 15) << 4) | (d3 >> 2)));
        if (!pad4) out.push_back(static_cast<uint8_t>(((d3 & 3) << 6) | d4));
    }
    return out;
}

}  // namespace zo
