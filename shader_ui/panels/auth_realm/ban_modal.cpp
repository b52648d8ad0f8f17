#include "shader_ui/panels/auth_realm/ban_modal.h"

#include <algorithm>
#include <cmath>

#include "platform/ascii.h"
#include "platform/utf8.h"
#include "shader_ui/panels/auth_realm/auth_screens.h"
#include "shader_ui/panels/text_formatters.h"
#include "shader_ui/panels/widgets/controls.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/panels/widgets/window_chrome.h"
#include "shader_ui/ui_state.h"

namespace zo {
namespace {

constexpr std::string_view kUpdateMarker = "update is now live";
constexpr std::string_view kBodySaved = "Your character progress, items & party state have been safely saved.";
constexpr std::string_view kBodyRemoved = "All characters, items, Account Vault, and active sessions have been closed.";
constexpr std::string_view kBodySuspended = "Administrative suspension applied to this account.";
constexpr glm::vec4 kBanLabelColour{0.855f, 0.73f, 0.525f, 1.0f};
constexpr glm::vec4 kButtonText{0.99f, 0.98f, 0.95f, 1.0f};

bool contains_ci(std::string_view text, std::string_view lower_needle) {
    return to_ascii_lower(text).find(lower_needle) != std::string::npos;
}

// Drops bytes that do not start a valid UTF-8 sequence, so the result is never longer.
std::string valid_utf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        char32_t cp = 0;
        size_t len = 0;
        if (utf8_decode_at(text, i, cp, len) && len > 0) {
            out.append(text.substr(i, len));
            i += len;
        } else {
            ++i;
        }
    }
    return out;
}

}  // namespace

BanModalKind ban_modal_kind(const EnforcementNotice& notice) {
    if (notice.maintenance) {
        return contains_ci(notice.body, kUpdateMarker) ? BanModalKind::Update : BanModalKind::Maintenance;
    }
    return notice.account_removed ? BanModalKind::Termination : BanModalKind::Suspension;
}

std::string ban_modal_message(std::string_view message) {
    std::string text = valid_utf8(message);
    std::string out(trim_unicode_white_space(text));
    const size_t open = out.find(" (");
    if (open != std::string::npos && out.find("remaining)", open) != std::string::npos) {
        // The server's countdown gives way to the live one in the status box.
        out.resize(open);
        while (!out.empty() && out.back() == '.') out.pop_back();
        out += '.';
    }
    return out;
}

void ban_modal_texts(const EnforcementNotice& notice, int64_t now_ms, BanModalTexts& t) {
    t.body_text.clear();
    t.countdown.clear();
    t.kind = ban_modal_kind(notice);
    t.title = t.kind == BanModalKind::Update ? kBanModalUpdateTitle : std::string_view(notice.title);
    if (!notice.body.empty()) t.body_text = ban_modal_message(notice.body);
    t.body = t.body_text;
    switch (t.kind) {
    case BanModalKind::Update:
    case BanModalKind::Maintenance:
        if (t.kind == BanModalKind::Update) {
            t.kicker = "MANDATORY CLIENT PATCH";
            t.heading = "Relaunch VardoZo to Apply the Latest Update";
        } else {
            t.kicker = "SCHEDULED REALM UPDATE";
            t.heading = "Connection Closed for Server Maintenance";
        }
        t.body_label = "PROGRESS STATUS";
        if (t.body.empty() || contains_ci(t.body, "relaunch the client")) t.body = kBodySaved;
        t.status_label = "NEXT STEP";
        t.status_value = "Relaunch the client shortly to download the update automatically.";
        break;
    case BanModalKind::Termination:
        t.kicker = "ACCOUNT TERMINATION";
        t.heading = "Your Account Has Been Permanently Removed";
        t.body_label = "DETAILS";
        if (t.body.empty() || t.body.find("permanently removed") != std::string::npos) t.body = kBodyRemoved;
        t.status_label = "SESSION CLOSED";
        t.status_value = "Restart the client to sign in with another account.";
        break;
    case BanModalKind::Suspension: {
        t.kicker = "ADMINISTRATIVE ENFORCEMENT";
        t.heading = "Your Account Has Been Suspended";
        t.body_label = "REASON";
        if (t.body.empty() || t.body == "Account suspended.") t.body = kBodySuspended;
        // A negative end from the server reads as no end.
        const uint64_t until = notice.until_ms > 0 ? static_cast<uint64_t>(notice.until_ms) : 0;
        const auto left = ui_format_time_until(until, now_ms);
        if (!left) {
            t.status_label = "SUSPENSION DURATION";
            t.status_value = "PERMANENT";
        } else if (!left->empty()) {
            t.status_label = "TIME REMAINING";
            t.countdown = std::move(*left);
            t.status_value = t.countdown;
        } else {
            t.status_label = "STATUS";
            t.status_value = kBanModalStatusExpired;
        }
        break;
    }
    }
    t.button = t.kind == BanModalKind::Update ? kBanModalButtonUpdate : kBanModalButtonExit;
}

void ui_draw_ban_modal(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float screen_w,
                       float screen_h, int64_t now_ms, glm::vec2 cursor) {
    if (!ui.auth.enforcement) return;
    BanModalTexts t;
    ban_modal_texts(*ui.auth.enforcement, now_ms, t);
    ui_push_solid_quad_params(ui, quads, {0.0f, 0.0f, screen_w, screen_h}, {0.015f, 0.014f, 0.013f, 0.86f},
                              glm::vec4(0.0f), 0.0f);
    regions.push_back(ClickRegion{make_ui_action(UiActionKind::NoAction), 0.0f, 0.0f, screen_w, screen_h});

    const float x0 = std::round(std::max((screen_w - kBanModalWidth) / 2.0f, 8.0f));
    const float y0 = std::round(std::max((screen_h - kBanModalHeight) / 2.0f, 8.0f));
    ui_title_bar(ui, quads, {x0, y0, kBanModalWidth, kBanModalHeight}, 44.0f, t.title);
    ui_modal_title(ui, quads, {x0 + 18.0f, y0 + 60.0f, 460.0f, 58.0f}, t.kicker, t.heading, kUiIvory);
    ui_modal_frame(ui, quads, {x0 + 18.0f, y0 + 126.0f, 460.0f, 58.0f}, t.body_label, t.body, std::nullopt);

    const float b = y0 + 192.0f;
    UiQuad card;
    card.rect = {x0 + 18.0f, b, 460.0f, 48.0f};
    card.color = {0.11f, 0.1f, 0.09f, 0.94f};
    card.border_color = {0.235f, 0.22f, 0.204f, 1.0f};
    card.geom_params = {8.0f, 1.0f, 0.0f, static_cast<float>(UiShader::Widget)};
    card.shader_params = {0.0f, 17.0f, 1.0f, 0.0f};
    quads.push_back(card);
    if (t.kind == BanModalKind::Suspension) {
        ui_draw_text_fit(ui, quads, t.status_label, x0 + 34.0f, b + 24.0f, 170.0f, 1, 10.6f, kBanLabelColour, false);
        ui_draw_text_right_mid(ui, quads, t.status_value, x0 + 18.0f + 460.0f - 16.0f, b + 24.0f, 260.0f, 1, 14.0f,
                               kUiGold);
    } else {
        ui_draw_text_fit_centered(ui, quads, t.status_label, x0 + 248.0f, b + 15.0f, 436.0f, 1, 10.6f, kBanLabelColour,
                                  true);
        const bool update_like = t.kind != BanModalKind::Termination;
        ui_draw_text_fit_centered(ui, quads, t.status_value, x0 + 248.0f, b + 33.0f, 436.0f, update_like ? 1 : 0, 11.5f,
                                  update_like ? kUiGold : kUiLight, true);
    }

    const UiRect button{std::round(x0 + 124.0f), y0 + 260.0f, 248.0f, 40.0f};
    ui_small_button(ui, quads, regions, button, t.button, 12.5f, 0.0f, 1.0f, kButtonText,
                    make_ui_action(UiActionKind::AuthExitGame), ui_point_in(button, cursor));
}

}  // namespace zo
