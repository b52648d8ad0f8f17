// The full-screen backdrops of the account and world-map screens: the class-creation key art (or
// video) cross-faded between classes, the character-select stage drawn behind the hero in the main
// pass, and the world-map continent with a soft blur behind the location card.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/gpu/gpu.h"
#include "platform/result.h"
#include "render_engine/assets/boot_video.h"
#include "render_engine/engine/render_passes/pass_timing.h"
#include "vfs_pack/pack_set.h"

namespace zo {

struct EngineState;

inline constexpr uint32_t kClassBackdropCount = 7;
inline constexpr std::string_view kClassBackdropPassLabel = "Pass_ClassCreateBackdrop";
inline constexpr std::string_view kWorldMapBackdropPassLabel = "Pass_WorldMapVideoBackdrop";
inline constexpr std::string_view kClassBackdropShaderPath = "shaders/ui/class_backdrop.wgsl";
inline constexpr std::string_view kStagePicturePath = "ui/loading/CharacterSelectStage.jpg";
inline constexpr std::string_view kStageVideo = "CharacterSelectStage.mp4";
inline constexpr std::string_view kContinentPicturePath = "ui/loading/WorldMapContinent.jpg";
inline constexpr std::string_view kContinentVideo = "WorldMapContinent.mp4";
inline constexpr std::string_view kRegionMaskPath = "ui/loading/WorldMapRegionsMask.png";
inline constexpr uint32_t kClassVideoWidth = 1920;
inline constexpr uint32_t kClassVideoHeight = 1080;
// A class picture that cannot be decoded shows this dark texel.
inline constexpr std::array<uint8_t, 4> kClassArtFallbackPixel{10, 9, 14, 255};
// The cross-fade between two classes, and the most one frame counts towards it.
inline constexpr float kClassFadeSeconds = 0.34f;
inline constexpr float kClassFadeMaxStep = 0.08f;

struct ClassBackdropInfo {
    std::string_view art;    // path in the packs
    std::string_view video;  // clip name
    std::array<float, 4> accent;  // sRGB r, g, b, intensity
};
inline constexpr std::array<ClassBackdropInfo, kClassBackdropCount> kClassBackdrops{{
    {"ui/classes/ClassArt_DarkKnight.jpg", "ClassVideo_DarkKnight.mp4", {0.92f, 0.42f, 0.24f, 1.05f}},
    {"ui/classes/ClassArt_DarkWizard.jpg", "ClassVideo_DarkWizard.mp4", {0.34f, 0.66f, 1.00f, 1.05f}},
    {"ui/classes/ClassArt_FairyElf.jpg", "ClassVideo_FairyElf.mp4", {0.42f, 0.88f, 0.56f, 1.00f}},
    {"ui/classes/ClassArt_MagicGladiator.jpg", "ClassVideo_MagicGladiator.mp4", {0.72f, 0.44f, 0.96f, 1.05f}},
    {"ui/classes/ClassArt_DarkLord.jpg", "ClassVideo_DarkLord.mp4", {0.94f, 0.68f, 0.30f, 1.05f}},
    {"ui/classes/ClassArt_Summoner.jpg", "ClassVideo_Summoner.mp4", {0.78f, 0.38f, 0.92f, 1.05f}},
    {"ui/classes/ClassArt_RageFighter.jpg", "ClassVideo_RageFighter.mp4", {0.98f, 0.56f, 0.20f, 1.10f}},
}};

struct ClassBackdropUniforms {
    std::array<float, 4> viewport_time_blend{};  // width, height, time, blend t
    std::array<float, 4> art_aspects{};          // current, previous, current index, previous index
    std::array<float, 4> accent_curr{};
    std::array<float, 4> accent_prev{};
};
static_assert(sizeof(ClassBackdropUniforms) == 64);

struct SanctumBackdropUniforms {
    std::array<float, 4> viewport_time_aspect{};  // render width, height, time, art aspect
    std::array<float, 4> stage_params{};          // hero screen x, hero feet y (uv), spare, spare
};
static_assert(sizeof(SanctumBackdropUniforms) == 32);

struct WorldMapBackdropUniforms {
    std::array<float, 4> viewport_time_aspect{};  // output width, height, time, art aspect
    std::array<float, 4> popup_blur{};            // card centre x, y (uv), focus blend, card radius y
};
static_assert(sizeof(WorldMapBackdropUniforms) == 32);

// The class backdrop's cross-fade: which class shows, which fades out, and how far.
struct ClassBackdropState {
    uint32_t current = 0;
    uint32_t previous = 0;
    float t = 1.0f;
    bool visible = false;  // drawn on the last frame; the frame driver clears it on other frames
};
// One frame of the fade for the selected class; true when the current class's video starts over
// (a class change, or the backdrop coming back into view).
bool step_class_backdrop(ClassBackdropState& state, uint32_t class_index, float dt_seconds);

// What the map window reports under the pointer.
struct WorldMapHover {
    bool hovered = false;
    float center_x = 0.5f;  // uv
    float center_y = 0.5f;
    float radius = 0.0f;
};
// The card blur's next fade (0..1) towards 1 while a region is hovered, else towards 0.
float step_world_map_fade(float fade, bool hovered, float dt_seconds);

// The GPU objects of the three backdrops; released with them.
struct UiBackdropsGpu {
    gpu::Device device;
    gpu::ShaderModule fullscreen_vs;
    gpu::Sampler linear_sampler;  // "class_backdrop_sampler", shared by the three

    gpu::ShaderModule class_fs;
    gpu::Buffer class_ubuf;
    gpu::BindGroupLayout class_bgl;
    gpu::PipelineLayout class_pl;
    gpu::RenderPipeline class_pipeline;
    std::array<gpu::Texture, kClassBackdropCount> class_art{};
    std::array<gpu::TextureView, kClassBackdropCount> class_art_views{};
    gpu::Texture class_video_texture;
    gpu::TextureView class_video_view;
    gpu::BindGroup class_bind_group;

    gpu::ShaderModule sanctum_vs;
    gpu::ShaderModule sanctum_fs;
    gpu::Buffer sanctum_ubuf;
    gpu::BindGroupLayout sanctum_bgl;
    gpu::BindGroup sanctum_bind_group;
    gpu::PipelineLayout sanctum_pl;
    gpu::RenderPipeline sanctum_pipeline;
    gpu::Texture sanctum_texture;
    gpu::TextureView sanctum_view;

    gpu::ShaderModule world_map_fs;
    gpu::Buffer world_map_ubuf;
    gpu::BindGroupLayout world_map_bgl;
    gpu::BindGroup world_map_bind_group;
    gpu::PipelineLayout world_map_pl;
    gpu::RenderPipeline world_map_pipeline;
    gpu::Texture world_map_texture;
    gpu::TextureView world_map_view;
    gpu::Texture region_mask;
    gpu::TextureView region_mask_view;
    gpu::Sampler mask_sampler;

    UiBackdropsGpu() = default;
    UiBackdropsGpu(const UiBackdropsGpu&) = delete;
    UiBackdropsGpu& operator=(const UiBackdropsGpu&) = delete;
    ~UiBackdropsGpu();
};

struct UiBackdrops {
    // Class creation.
    std::array<float, kClassBackdropCount> class_aspects{};
    std::array<std::optional<BgVideo>, kClassBackdropCount> class_videos;
    uint32_t class_video_levels = 1;
    ClassBackdropState class_state;
    struct Bound {
        uint32_t current = 0;
        uint32_t previous = 0;
        bool video_shown = false;
        bool operator==(const Bound&) const = default;
    };
    std::optional<Bound> class_bound;  // what class_backdrop_bg was last built for
    ClassBackdropUniforms class_uniforms;

    // Character-select stage.
    std::optional<BgVideo> sanctum_video;
    bool account_videos_released = false;  // the stage's and classes' videos, while the world shows
    bool sanctum_missing_logged = false;   // a frame found the stage's pipeline missing, and said so
    float sanctum_aspect = 16.0f / 9.0f;
    uint32_t sanctum_width = 1;
    uint32_t sanctum_height = 1;
    uint32_t sanctum_levels = 1;

    // World map.
    std::optional<BgVideo> world_map_video;
    float world_map_aspect = 16.0f / 9.0f;
    uint32_t world_map_width = 1;
    uint32_t world_map_height = 1;
    uint32_t world_map_levels = 1;
    float world_map_fade = 0.0f;
    float world_map_center_x = 0.5f;
    float world_map_center_y = 0.5f;
    float world_map_radius = 0.0f;
    WorldMapBackdropUniforms world_map_uniforms;

    std::unique_ptr<UiBackdropsGpu> gpu;
};

// Builds the three backdrops (the boot sequence and the headless set-up call it). Pictures come
// from the packs, else from the copies built into the program (class art has none: a missing one
// is a 1 x 1 texel); no videos open in the tool runs.
Result<UiBackdrops> create_ui_backdrops(const gpu::Device& device, const gpu::Queue& queue, const PackSet* packs,
                                        gpu::TextureFormat surface_format, uint32_t msaa_samples);

Result<gpu::RenderPipeline> create_class_backdrop_pipeline(const gpu::Device& device, const UiBackdropsGpu& objects,
                                                           gpu::TextureFormat surface_format);
Result<gpu::RenderPipeline> create_world_map_backdrop_pipeline(const gpu::Device& device, const UiBackdropsGpu& objects,
                                                               gpu::TextureFormat surface_format);
Result<gpu::RenderPipeline> create_sanctum_backdrop_pipeline(const gpu::Device& device, const UiBackdropsGpu& objects,
                                                             uint32_t msaa_samples);

// The class-creation and character-stage pipelines and videos, which only the account screens
// draw: released while the world shows (a paused video's decoder still holds its clip, frames and
// thread), and made again (for the surface format and sample count in force, the videos from
// `packs`) before the account screens draw. The pipelines come from the program's own shaders:
// making them fails only when the device does. The videos come back waiting as at the boot: the
// stage loops at once, a class clip plays on its next choice.
void release_account_backdrops(UiBackdrops& backdrops);
Status make_account_backdrops(UiBackdrops& backdrops, const PackSet* packs, gpu::TextureFormat surface_format,
                              uint32_t msaa_samples);

// The class and world-map pipelines for a new surface format; the old ones are released.
Status rebuild_backdrop_pipelines(UiBackdrops& backdrops, gpu::TextureFormat surface_format);
// The stage pipeline for a new sample count.
Status rebuild_sanctum_backdrop_pipeline(UiBackdrops& backdrops, uint32_t msaa_samples);
// The surface-format path's entry: rebuild_backdrop_pipelines on the engine's backdrops (nothing
// while they are not built).
void rebuild_class_backdrop_pipelines(EngineState& engine, gpu::TextureFormat swapchain_format);
// The MSAA path's entry: rebuild_sanctum_backdrop_pipeline on the engine's backdrops (nothing while
// they are not built).
void create_sanctum_backdrop_pipeline(EngineState& engine, uint32_t sample_count);

// The class-creation frame ("Pass_ClassCreateBackdrop") onto the target; `timing`, when given,
// is the frame's GPU pass timing.
Status draw_class_backdrop(UiBackdrops& backdrops, const gpu::Queue& queue, gpu::CommandEncoder& encoder,
                           gpu::TextureView target, float width, float height, float world_clock, float dt_seconds,
                           uint32_t class_index, PassTiming* timing = nullptr);
// The world-map frame ("Pass_WorldMapVideoBackdrop") onto the target.
void draw_world_map_backdrop(UiBackdrops& backdrops, const gpu::Queue& queue, gpu::CommandEncoder& encoder,
                             gpu::TextureView target, float width, float height, float world_clock, float dt_seconds,
                             const WorldMapHover& hover, PassTiming* timing = nullptr);

}  // namespace zo
