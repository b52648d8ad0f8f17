#include "render_engine/engine/scene/gear_decorations.h"

#include "platform/ascii.h"
#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/scene/mesh_instances.h"

namespace zo {
namespace {

bool gear_path_has_books(std::string_view path) {
    constexpr std::string_view kWord = "books/";
    for (size_t i = 0; i + kWord.size() <= path.size(); ++i) {
        size_t k = 0;
        while (k < kWord.size() && ascii_lower(path[i + k]) == kWord[k]) ++k;
        if (k == kWord.size()) return true;
    }
    return false;
}

}  // namespace

void draw_item_level_sparkles(EngineState& e, std::string_view mesh_path, const glm::mat4& model, bool skinned,
                              uint32_t pose_slot, bool wide, float glow, float /*time*/, float /*phase*/) {
    const AuthScreenState& auth = e.ui.auth;
    if (!(glow > 0.01f) || (e.world_ready && auth.on_account_screens && auth.logged_in)) return;
    const bool book = gear_path_has_books(mesh_path);
    const glm::vec3 highlight{2.35f, 0.72f, 0.08f};
    push_mesh_instance_with_glow(e, mesh_path, model, skinned, pose_slot, {1.92f, 0.14f, 0.018f}, highlight, 0, 1.0f,
                                 book ? 0.009f : (wide ? 0.048f : 0.044f), (book ? 0.68f : 0.98f) * glow);
    push_mesh_instance_with_glow(e, mesh_path, model, skinned, pose_slot, {1.62f, 0.065f, 0.01f}, highlight, 0, 1.0f,
                                 book ? 0.016f : (wide ? 0.078f : 0.074f), (book ? 0.44f : 0.66f) * glow);
}

void draw_aura_shells(EngineState& e, std::string_view mesh_path, const glm::mat4& model, bool skinned,
                      uint32_t pose_slot, uint8_t style, bool wings, bool weapon) {
    if (style < 1 || style > 18) return;
    const float slot_kind = wings ? 2.0f : (weapon ? 1.0f : 0.0f);
    push_mesh_instance_with_glow(e, mesh_path, model, skinned, pose_slot, glm::vec3(1.0f), glm::vec3(1.0f), style,
                                 slot_kind, 0.044f, 0.36f);
}

void draw_mist_wisps(EngineState&, std::span<const glm::vec3>, float, float, float, float, bool) {}

void draw_gear_particles(EngineState&, const std::array<uint8_t, 8>&, uint8_t, glm::vec3, float, float) {}

void draw_dreamwings_pet(EngineState&, const std::array<uint8_t, 8>&, uint8_t, glm::vec3, float, float, bool) {}

}  // namespace zo
