#include "render_engine/engine/render_passes/post_and_ui.h"

#include "render_engine/app/client_app/apply_settings.h"
#include "render_engine/engine/engine_state.h"

namespace zo {

// Least form until the frame-rendering work lands: settings are applied and the frame counted,
// nothing is recorded yet.
void render_frame(EngineState& engine, gpu::CommandEncoder& encoder, const gpu::TextureView& target_view,
                  float frame_value, bool software_cursor) {
    (void)encoder;
    (void)target_view;
    (void)software_cursor;
    apply_settings_changes(engine, frame_value);
    ++engine.frame_index;
}

// Least form until the overlay pass lands: nothing is recorded.
void draw_auth_gateway_overlay(EngineState& engine, gpu::CommandEncoder& encoder, const gpu::TextureView& target_view,
                               bool software_cursor, float alpha, float frame_value) {
    (void)engine;
    (void)encoder;
    (void)target_view;
    (void)software_cursor;
    (void)alpha;
    (void)frame_value;
}

}  // namespace zo
