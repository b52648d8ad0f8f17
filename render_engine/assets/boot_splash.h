// The loading screen: a full-screen backdrop of the wallpaper (or the boot video) with the logo,
// the progress rail and two text labels on top. It draws from the moment the window exists until
// the engine runs, and afterwards serves as the account screens' blurred backdrop and as the veil
// over the first world frames. Every input has a copy built into the program, so with no packs
// the screen is made entirely of embedded data.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ox_formats/ox_bc_texture.h"
#include "platform/clock.h"
#include "platform/gpu/gpu.h"
#include "platform/result.h"
#include "render_engine/assets/boot_progress.h"
#include "render_engine/assets/boot_video.h"
#include "render_engine/engine/render_passes/pass_timing.h"
#include "vfs_pack/pack_set.h"

namespace zo {

inline constexpr std::string_view kBootSplashPassLabel = "BootSplash_Pass";
inline constexpr std::string_view kBootSplashShaderPath = "shaders/ui/boot_splash.wgsl";
inline constexpr std::string_view kLoadingWallpaperPath = "ui/loading/LoadingWallpaperQel.jpg";
inline constexpr std::string_view kLoadingLogoPath = "ui/loading/LoadingLogoQel.png";
inline constexpr std::string_view kBootFontSemiBoldPath = "ui/fonts/NotoSansCondensed-SemiBold.ttf";
inline constexpr std::string_view kBootFontRegularPath = "ui/fonts/NotoSansCondensed-Regular.ttf";
inline constexpr std::string_view kVersionFileName = "version.json";
inline constexpr std::string_view kDefaultInstalledVersion = "1.9.4";
// version.json is a few bytes; anything near this size is not one.
inline constexpr uint64_t kMaxVersionFileBytes = 64 * 1024;

inline constexpr std::array<uint8_t, 4> kWallpaperFallbackPixel{8, 7, 12, 255};
inline constexpr std::array<uint8_t, 4> kLogoFallbackPixel{0, 0, 0, 0};
inline constexpr gpu::Color kBootSplashClear{0.002, 0.002, 0.004, 1.0};

inline constexpr uint32_t kStatusLabelWidth = 1536;
inline constexpr uint32_t kStatusLabelHeight = 64;
inline constexpr uint32_t kVersionLabelWidth = 512;
inline constexpr uint32_t kVersionLabelHeight = 48;
inline constexpr uint32_t kWallpaperMaxLevels = 5;
inline constexpr uint32_t kLogoMaxLevels = 7;
// Seconds of drawing between two attempts to start a missing boot video, and the most one frame
// counts towards them.
inline constexpr float kVideoRetrySeconds = 0.6f;
inline constexpr float kVideoRetryMaxStep = 0.25f;

// The status line's default text for each stage (0..7).
inline constexpr std::array<std::string_view, 8> kBootStageTexts{
    "Initializing 3D graphics engine, please wait.",
    "Loading world map resources, please wait.",
    "Preparing PBR models and textures, please wait.",
    "Connecting to world server, please wait.",
    "Checking game file integrity & updates, please wait.",
    "Downloading & repairing game files, please wait.",
    "Cleaning obsolete game files, please wait.",
    "Applying client binary update, restarting...",
};

// The loading screen's eight drifting dust motes at a time in seconds: centre x and y (0..1 of
// the target), radius (of its height) and twinkle. Worked out on the CPU and sent to the shader,
// so the motes drawn and the boxes redrawn round them over the kept backdrop agree on every
// driver (each driver's sine is its own, and the seeds magnify its error ~4e4 times).
using BootMotes = std::array<std::array<float, 4>, 8>;
BootMotes boot_motes(float t);

// The shader's uniform block: 12 floats and the motes.
struct BootUniforms {
    std::array<float, 4> viewport_time_prog{};  // width, height, seconds, displayed progress
    std::array<float, 4> state_params{};        // master alpha, art aspect, bracket x, logo aspect
    std::array<float, 4> auth_params{};         // transition, mode selector (0), 0, 0
    BootMotes motes{};
};
static_assert(sizeof(BootUniforms) == 176);

// ---- pictures -----------------------------------------------------------------------------------

// Decodes an image to RGBA8 (at least 1 x 1); any failure, or a side above `max_side`, gives a
// 1 x 1 image of the fallback pixel.
RgbaImage decode_image_or_solid(std::span<const uint8_t> bytes, std::array<uint8_t, 4> fallback,
                                uint32_t max_side = kOxBcMaxSide);
// min(cap, floor(log2(max(w, h))) + 1).
uint32_t capped_mip_levels(uint32_t width, uint32_t height, uint32_t cap);
// The wallpaper as an opaque BGRA video frame with its reduced levels.
VideoFrame wallpaper_frame(const RgbaImage& image);
// The logo premultiplied in linear light: level 0 and the three-lobe Lanczos reductions, each
// encoded back to sRGB bytes (premultiplied colour, straight alpha byte).
std::vector<RgbaImage> premultiplied_logo_levels(const RgbaImage& image, uint32_t levels);
// Writes the levels of a video frame to levels 0..levels-1 of a texture.
Status write_video_frame_levels(const gpu::Queue& queue, gpu::Texture texture, const VideoFrame& frame,
                                uint32_t width, uint32_t height, uint32_t levels);

// ---- text ---------------------------------------------------------------------------------------

// A TrueType face for the labels, with its kern table (FreeType reads no GPOS kerning).
struct BootFont;
struct BootFontDeleter {
    void operator()(BootFont* font) const;
};
using BootFontPtr = std::unique_ptr<BootFont, BootFontDeleter>;
enum class BootFontSource : uint8_t { PackSemiBold, PackRegular, Embedded };

// The label font: with packs the SemiBold face, the Regular one only when SemiBold is missing,
// else (and whenever the chosen bytes do not parse) the embedded face. None when even that fails.
BootFontPtr load_boot_font(const PackSet* packs);
BootFontPtr parse_boot_font(std::vector<uint8_t> bytes, BootFontSource source);
BootFontSource boot_font_source(const BootFont& font);
// Glyphs rasterised by this font so far (the labels are composed only when their text changes).
uint64_t boot_font_glyphs_rasterised(const BootFont& font);

// Status line: the chosen text (status, else the stage's text) + "  [" + percent + "%]".
std::string boot_status_line(std::string_view status, uint8_t stage, int percent);
// "CLIENT v<installed>", with "  ->  v<detail>" when the detail is newer or not a version.
std::string boot_version_label(std::string_view installed, std::string_view detail);
// "v1.2.3" -> (1, 2, 3); fails unless three unsigned 32-bit parts lead; further parts are ignored.
std::optional<std::array<uint32_t, 3>> parse_version_triplet(std::string_view text);
// The installed version from version.json ("1.9.4" when it cannot be read). `dir` is the folder
// of the running program; the account screens' version label reads the same.
std::string read_installed_version(const std::filesystem::path& dir);

// Composes the status label (31 px, baseline row 43) into 1536 x 64 RGBA pixels; returns the
// bracket x (label-local, centre 0). `chosen_chars` is how many leading characters the text
// proper has (the bracketed percent excluded).
float compose_status_label(BootFont& font, std::u32string_view line, size_t chosen_chars, std::span<uint8_t> pixels);
// Composes the version label (24 px, baseline row 30) into 512 x 48 RGBA pixels.
void compose_version_label(BootFont& font, std::u32string_view text, std::span<uint8_t> pixels);
// The drop shadow in G from the glyph coverage in R, where the label is touched: A = 255.
void add_label_shadow(std::span<uint8_t> pixels, uint32_t width, uint32_t height);
// add_label_shadow, then the whole buffer into level 0 of the texture.
Status finish_label_texture(const gpu::Queue& queue, gpu::Texture texture, std::span<uint8_t> pixels, uint32_t width,
                            uint32_t height);

// ---- the renderer -------------------------------------------------------------------------------

// The GPU objects of the renderer; released with it.
struct BootSplashGpu {
    gpu::Device device;
    std::array<gpu::ShaderModule, 3> modules;  // fs_backdrop, fs_foreground_chrome, vs_backdrop
    gpu::Texture keyart;                        // the wallpaper, later the video frames
    gpu::Texture bar_frame;
    gpu::Texture sep_trim;
    gpu::Texture logo;
    gpu::Texture status_label;
    gpu::Texture version_label;
    std::array<gpu::TextureView, 6> views;  // keyart, bar frame, separator trim, logo, status, version
    gpu::Sampler clamp_sampler;
    gpu::Sampler repeat_sampler;
    gpu::Buffer uniforms;
    gpu::BindGroupLayout layout;
    gpu::BindGroup bind_group;
    gpu::PipelineLayout pipeline_layout;
    // Backdrop opaque, backdrop fade, chrome: the order the drawing selects by.
    std::array<gpu::RenderPipeline, 3> pipelines;
    // The two backdrops without the blur, drawn until the account-screen transition blurs the art.
    std::array<gpu::RenderPipeline, 2> sharp_backdrops;
    // The opaque sharp backdrop without the terms that are exactly neutral inside the window's
    // edge shading: none, the motes, the motes and the bottom band, the bottom band.
    std::array<gpu::RenderPipeline, 4> sharp_inner_backdrops;
    // The opaque sharp backdrop without the motes: the loading screen's kept backdrop, over which
    // only the boxes the motes can reach are drawn each frame.
    gpu::RenderPipeline still_backdrop;
    // Whether the loading screen keeps it: only on the software device. The motes' boxes are worked
    // out on the CPU from the vertex stage's formulas, whose seeds are sines of arguments up to
    // ~500 scaled by ~4e4; the software device's sines agree with the CPU's, a hardware GPU's need
    // not (and it draws the whole backdrop cheaply anyway).
    bool mote_boxes = false;
    // The chrome with only the logo, with only the band along the bottom: drawn over their own
    // rectangles when those are apart.
    std::array<gpu::RenderPipeline, 2> chrome_halves;
    uint32_t keyart_levels = 1;
    gpu::TextureFormat format = gpu::TextureFormat::Bgra8UnormSrgb;  // the targets'
    // Counts writes into the key art (the wallpaper, each video frame): a kept backdrop older
    // than the last write is stale.
    uint64_t keyart_serial = 0;
    // The backdrop at the end of the account-screen transition, fully opaque, is the same every
    // frame until the size, the key art or its aspect changes: it is drawn once into this texture
    // and put back texel for texel (the blurred backdrop costs a software rasteriser ~0.5 s a frame).
    gpu::ShaderModule copy_vs;
    gpu::ShaderModule copy_fs;
    gpu::BindGroupLayout copy_layout;
    gpu::PipelineLayout copy_pipeline_layout;
    gpu::RenderPipeline copy_pipeline;
    gpu::Texture cached_backdrop;
    gpu::TextureView cached_backdrop_view;
    gpu::BindGroup cached_backdrop_group;
    uint32_t cached_width = 0;
    uint32_t cached_height = 0;
    uint64_t cached_keyart_serial = 0;
    float cached_art_aspect = 0.0f;
    bool cached_still = false;           // the loading screen's backdrop without the motes, not the transition's end
    bool cached_backdrop_valid = false;  // drawn for the fields above
    // The kept backdrop is put back by a texture copy into targets that take one (a copy
    // destination of the same format, as large as the frame); the last few targets asked about.
    struct CopyTarget {
        gpu::Texture texture;
        bool takes_copy = false;
    };
    std::array<CopyTarget, 4> copy_targets{};
    uint32_t next_copy_target = 0;
    // While a video plays, each new frame's framed, blurred key art is evaluated into a texture of
    // a quarter of the target's size on each axis, and the kept backdrop is drawn from it with one
    // bilinear tap a pixel (the full-size blur costs a software rasteriser ~0.5 s a frame).
    gpu::ShaderModule keyart_fs;
    gpu::ShaderModule preblurred_fs;
    gpu::RenderPipeline keyart_pipeline;      // into the quarter texture
    gpu::RenderPipeline preblurred_pipeline;  // the opaque backdrop, from the quarter texture
    // It without the edge shading and the motes (exactly neutral inside the edge band at the
    // transition's end): without and with the bottom band. Null: drawn whole.
    std::array<gpu::RenderPipeline, 2> preblurred_inner;
    gpu::Texture keyart_quarter;
    gpu::TextureView keyart_quarter_view;
    gpu::BindGroup quarter_bind_group;  // "boot_splash_bg" with the quarter texture as the key art
    // The key art's levels 3 and 4, which the blur reads, fetched into levels 0 and 1 of a float
    // texture once per video frame: its taps then filter decoded texels instead of decoding eight
    // sRGB texels each (the same values, filtered alike). Null: the taps read the key art itself.
    gpu::Texture keyart_levels_copy;
    gpu::TextureView keyart_levels_copy_view;
    std::array<gpu::TextureView, 2> keyart_levels_copy_targets;
    gpu::BindGroup keyart_fetch_group;           // the key art, for the fetches
    std::array<gpu::RenderPipeline, 2> keyart_level_fetches;  // levels 3 and 4
    gpu::RenderPipeline copied_keyart_pipeline;  // the quarter key art from the copy
    gpu::BindGroup copied_keyart_group;          // "boot_splash_bg" with the copy as the key art
    uint32_t keyart_divisor = 4;        // its sides are the target's divided by this, rounded up
    // Every pass's descriptor, reused so that its attachment list and label keep their storage.
    gpu::RenderPassDescriptor pass;
    // Counters of the kept backdrop's draws (tests and benches read them).
    uint64_t kept_backdrop_draws = 0;
    uint64_t quarter_keyart_draws = 0;

    BootSplashGpu() = default;
    BootSplashGpu(const BootSplashGpu&) = delete;
    BootSplashGpu& operator=(const BootSplashGpu&) = delete;
    ~BootSplashGpu();
};

struct BootLabelKey {
    uint8_t percent = 255;
    uint8_t stage = 255;
    uint32_t status_version = UINT32_MAX;
    bool operator==(const BootLabelKey&) const = default;
};

struct BootSplashRenderer {
    std::vector<uint8_t> status_label_pixels;   // 1536 x 64 RGBA: R glyph, G shadow, A touched
    std::vector<uint8_t> version_label_pixels;  // 512 x 48, the same channels
    std::string version_label;                  // the last composed version text
    std::string version_label_installed;        // what it was composed from: a steady frame
    std::string version_label_detail;           // composes nothing and allocates nothing
    bool version_label_composed = false;
    std::string status_label;                   // the last composed status line
    std::string status_text;
    uint32_t status_version = 0;
    std::string detail_text;
    uint32_t detail_version = 0;
    std::string installed_version;
    BootFontPtr font;
    BootLabelKey label_key;
    float bracket_x = 9999.0f;
    float displayed_progress = 0.01f;
    std::optional<BgVideo> video;
    float video_retry_timer = 0.0f;
    uint32_t wallpaper_width = 1;
    uint32_t wallpaper_height = 1;
    float art_aspect = 1.0f;
    float logo_aspect = 1.0f;
    Clock clock;
    uint64_t created_ns = 0;
    BootUniforms last_uniforms;  // what the last draw sent
    std::unique_ptr<BootSplashGpu> gpu;
    PassTiming pass_timing;  // GPU time of the loading screen's pass, once started (off by default)
    bool keep_backdrop = true;  // off: every frame draws the backdrop itself (tests compare the two)
    // On a CPU adapter (the client sets it): while the login screen's kept backdrop shows a playing
    // video, every other video frame is passed over, so that the backdrop is drawn again at half
    // the video's frame rate. Each redraw costs such a device a pass over the whole screen.
    bool video_half_rate = false;
    bool video_frame_passed = false;  // the last new video frame was passed over, the next is shown
};

// What construction reads besides the packs; tests replace it.
struct BootSplashSources {
    std::filesystem::path program_dir;  // where version.json lies
    Clock clock;
};
BootSplashSources default_boot_splash_sources();

// `packs` is none at window bring-up: only the built-in shader, pictures and font are used then.
// Missing or undecodable inputs never fail; a GPU object that cannot be made does.
Result<BootSplashRenderer> create_boot_splash(const gpu::Device& device, const gpu::Queue& queue,
                                              gpu::TextureFormat format, const PackSet* packs);
Result<BootSplashRenderer> create_boot_splash(const gpu::Device& device, const gpu::Queue& queue,
                                              gpu::TextureFormat format, const PackSet* packs,
                                              const BootSplashSources& sources);

// The bar's next displayed progress: it eases toward the target (11 per second, 18 near the end,
// at most 0.08 s counted a frame) and jumps when the updater's stages (4..7) give way to the boot's.
float smooth_boot_progress(float displayed, float target, uint8_t stage, uint8_t previous_stage, float dt_seconds);
// The percent shown: round(displayed x 100) within 1..100.
int boot_percent(float displayed);

// One frame of the loading screen into `target` ("BootSplash_Pass"). `opacity` is the master alpha
// (below 0.999 the backdrop blends over what the target holds); `login_blend` is the account-screen
// transition (the chrome is gone by 0.52 and not drawn from 0.995).
// `target_texture` is the texture `target` views, when known (none: the kept backdrop is put back
// by a full-screen pass instead of a copy).
void draw_boot_splash(BootSplashRenderer& splash, gpu::CommandEncoder& encoder, const gpu::Queue& queue,
                      gpu::TextureView target, gpu::Texture target_texture, uint32_t width, uint32_t height,
                      float progress, uint8_t stage, float opacity, float login_blend, float dt_seconds);

// The side of the texture the blurred key art is evaluated into while a video plays: the target's
// divided by `divisor` (a quarter unless a test asks otherwise), rounded up, at least 1. Linear
// colour in half floats: finer than the 8-bit target the backdrop lands in.
inline constexpr gpu::TextureFormat kQuarterKeyartFormat = gpu::TextureFormat::Rgba16Float;
constexpr uint32_t quarter_keyart_side(uint32_t side, uint32_t divisor) {
    divisor = divisor == 0 ? 1 : divisor;
    return side == 0 ? 1 : (side + divisor - 1) / divisor;
}
// A rectangle of target pixels.
struct SplashRect {
    uint32_t x = 0, y = 0, w = 0, h = 0;
};
// Where the dust motes sent to the shader can change a pixel: for each mote a box of its centre
// +- 10.5 radii (its glow is exactly 0 beyond) and two pixels against the rounding of the
// interpolated position, clipped to the target. Motes that are not finite reach everywhere.
std::array<SplashRect, 8> boot_mote_boxes(uint32_t width, uint32_t height, const BootMotes& motes, size_t& count);

// True when the key art shows a frame of a playing video rather than the still wallpaper.
bool boot_video_showing(const BootSplashRenderer& splash);

// Drops the kept backdrop (its texture and the quarter texture too); the next steady frame draws
// it again.
void release_cached_backdrop(BootSplashGpu& g);

// Copies the status and detail texts when their versions changed.
void sync_boot_texts(BootSplashRenderer& splash, BootProgress& progress);

}  // namespace zo
