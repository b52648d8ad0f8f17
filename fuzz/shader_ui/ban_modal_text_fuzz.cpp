// Arbitrary server texts through the account-notice rules: the result is valid UTF-8, never longer
// than the message, and every kind and end time gives a status line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/utf8.h"
#include "shader_ui/panels/auth_realm/ban_modal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int64_t until = 0;
    uint8_t flags = 0;
    if (size >= 9) {
        std::memcpy(&until, data, 8);
        flags = data[8];
        data += 9;
        size -= 9;
    }
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string cut = zo::ban_modal_message(text);
    // One "." may be added after a cut of at least two bytes (" ("), so the result never grows.
    if (cut.size() > text.size() || !zo::is_valid_utf8(cut)) std::abort();

    zo::EnforcementNotice notice{std::string(text), std::string(text), until, (flags & 1) != 0, (flags & 2) != 0};
    zo::BanModalTexts t;
    zo::ban_modal_texts(notice, static_cast<int64_t>(flags) * 1'000'000'007LL, t);
    if (t.status_label.empty() || t.status_value.empty() || t.button.empty()) std::abort();
    if (!zo::is_valid_utf8(t.body) || t.body.empty()) std::abort();
    return 0;
}
