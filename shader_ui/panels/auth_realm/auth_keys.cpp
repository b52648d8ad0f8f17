#include "shader_ui/panels/auth_realm/auth_keys.h"

#include "shader_ui/panels/action_dispatcher/helper_actions.h"

namespace zo {
namespace {

constexpr int64_t kLoginField = 18;
constexpr int64_t kPasswordField = 19;
constexpr int64_t kRegisterFirst = 20;
constexpr int64_t kRegisterLast = 23;
constexpr int64_t kCreateNameField = 24;
constexpr int64_t kDeleteAccountField = 25;
constexpr uint8_t kCharacterSlots = 5;

void focus(UiState& ui, int64_t field) {
    ui.focused_field = field;
    ui.focused_index = 0;
}

}  // namespace

bool auth_screen_key_input(UiState& ui, bool tab, bool enter, WorldState& world) {
    AuthScreenState& a = ui.auth;
    if (!a.on_account_screens) return false;
    // The standby screen has no inputs; its keys go nowhere.
    if (!a.logged_in && a.realm_standby) return true;
    if (tab) {
        if (a.logged_in) {
            if (a.delete_account_open) {
                focus(ui, kDeleteAccountField);
            } else if (a.create_form_open) {
                focus(ui, kCreateNameField);
            } else {
                a.selected_slot = static_cast<uint8_t>((a.selected_slot + 1) % kCharacterSlots);
                a.delete_armed = false;
            }
        } else if (a.register_mode) {
            const int64_t f = ui.focused_field;
            focus(ui, f >= kRegisterFirst && f < kRegisterLast ? f + 1 : kRegisterFirst);
        } else {
            focus(ui, ui.focused_field == kLoginField ? kPasswordField : kLoginField);
        }
        return true;
    }
    if (enter) {
        ui.focused_field = -1;
        UiActionKind kind = UiActionKind::CharEnterWorld;
        if (!a.logged_in) {
            kind = a.register_mode ? UiActionKind::AuthCreateAccount : UiActionKind::AuthSignIn;
        } else if (a.delete_account_open) {
            kind = UiActionKind::AccountDeleteConfirm;
        } else if (a.create_form_open) {
            kind = UiActionKind::CharConfirmCreate;
        }
        dispatch_ui_action(ui, make_ui_action(kind), 0.0f, 0.0f, world);
        return true;
    }
    return false;
}

}  // namespace zo
