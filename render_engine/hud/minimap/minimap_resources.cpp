#include "render_engine/hud/minimap/minimap_resources.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <map>
#include <mutex>
#include <string>
#include <tuple>

#include <fmt/format.h>

#include "platform/embedded.h"
#include "platform/file_system.h"
#include "platform/log.h"
#include "platform/thread.h"
#include "render_engine/assets/mesh_textures.h"
#include "render_engine/hud/minimap/markers.h"
#include "render_engine/pipelines/shader_modules.h"

ZO_DECLARE_EMBEDDED(zo_minimap_varneth_satellite_png)
ZO_DECLARE_EMBEDDED(zo_minimap_varneth_blueprint_png)

namespace zo {
namespace {

constexpr std::string_view kVarnethSatellitePath = "ui/minimap/varneth/VarnethSatellite.png";
constexpr std::string_view kVarnethBlueprintPath = "ui/minimap/varneth/VarnethBlueprint.png";

constexpr MinimapMapImages kFixedMaps[] = {
    {1, "dungeon", "Dungeon", "minimap_dungeon_bg"},
    {2, "ithmar", "Ithmar", "minimap_ithmar_bg"},
    {3, "selvak", "Selvak", "minimap_selvak_bg"},
    {4, "losttower", "LostTower", "minimap_losttower_bg"},
    {6, "arena", "Arena", "minimap_arena_bg"},
    {7, "quorral", "Quorral", "minimap_quorral_bg"},
    {9, "devilsquare", "DevilSquare", "minimap_devilsquare_bg"},
    {11, "rerovizerir", "RerovIzerir", "minimap_rerovizerir_bg"},
    {18, "chaoscastle", "ChaosCastle", "minimap_chaoscastle_bg"},
    {24, "pethrine", "Pethrine", "minimap_pethrine_bg"},
    {51, "tiraval", "Tiraval", "minimap_tiraval_bg"},
    {90, "goblinestate", "GoblinEstate", "minimap_estate_bg"},
    {91, "bastiondefense", "BastionDefense", "minimap_bastion_bg"},
};
static_assert(std::size(kFixedMaps) == std::tuple_size_v<decltype(MinimapHud::map_bind_groups)>);

constexpr MinimapMapImages kExtraMaps[] = {
    {8, "sabrun", "Sabrun", "minimap_sabrun_bg"},
    {10, "aurvek", "Aurvek", "minimap_aurvek_bg"},
    {30, "valleyofwendal", "ValleyOfWendal", "minimap_valleyofwendal_bg"},
    {31, "landoftrials", "LandOfTrials", "minimap_landoftrials_bg"},
    {33, "okhar", "Okhar", "minimap_okhar_bg"},
    {34, "hollin", "Hollin", "minimap_hollin_bg"},
    {37, "bresmor", "Bresmor", "minimap_bresmor_bg"},
    {38, "bresmorrelics", "BresmorRelics", "minimap_bresmorrelics_bg"},
    {39, "bresmorboss", "BresmorBoss", "minimap_bresmorboss_bg"},
    {41, "barracks", "Barracks", "minimap_barracks_bg"},
    {42, "refuge", "Refuge", "minimap_refuge_bg"},
    {56, "swampofcalmness", "SwampOfCalmness", "minimap_swampofcalmness_bg"},
    {57, "yssfal", "Yssfal", "minimap_yssfal_bg"},
    {58, "yssfalhatchery", "YssfalHatchery", "minimap_yssfalhatchery_bg"},
    {63, "gorvath", "Gorvath", "minimap_gorvath_bg"},
    {80, "dunmere1", "Dunmere1", "minimap_dunmere1_bg"},
    {81, "dunmere2", "Dunmere2", "minimap_dunmere2_bg"},
    {95, "eclipsecaldera", "EclipseCaldera", "minimap_eclipsecaldera_bg"},
    {192, "bastionselvak", "BastionSelvak", "minimap_bastionselvak_bg"},
    {193, "bastiontiraval", "BastionTiraval", "minimap_bastiontiraval_bg"},
    {194, "bastionithmar", "BastionIthmar", "minimap_bastionithmar_bg"},
    {195, "bastiondungeon", "BastionDungeon", "minimap_bastiondungeon_bg"},
    {196, "bastionlosttower", "BastionLostTower", "minimap_bastionlosttower_bg"},
    {197, "bastionquorral", "BastionQuorral", "minimap_bastionquorral_bg"},
    {198, "bastionsabrun", "BastionSabrun", "minimap_bastionsabrun_bg"},
    {199, "bastionbresmor", "BastionBresmor", "minimap_bastionbresmor_bg"},
    {200, "bastionyssfal", "BastionYssfal", "minimap_bastionyssfal_bg"},
};

std::span<const uint8_t> minimap_builtin_satellite() {
    return embedded_bytes(zo_minimap_varneth_satellite_png, zo_minimap_varneth_satellite_png_size);
}
std::span<const uint8_t> minimap_builtin_blueprint() {
    return embedded_bytes(zo_minimap_varneth_blueprint_png, zo_minimap_varneth_blueprint_png_size);
}

// lo = min(lo, a_lo) and hi = max(hi, a_hi), sixteen bytes at a time (the build's vectoriser leaves
// loops of unknown length scalar, and 41 blueprints of a million texels each pass through here).
void minimap_min_max_into(uint8_t* lo, uint8_t* hi, const uint8_t* a_lo, const uint8_t* a_hi, size_t n) {
    using U8x16 = uint8_t __attribute__((vector_size(16)));
    size_t x = 0;
    for (; x + 16 <= n; x += 16) {
        U8x16 l, h, al, ah;
        std::memcpy(&l, lo + x, 16);
        std::memcpy(&h, hi + x, 16);
        std::memcpy(&al, a_lo + x, 16);
        std::memcpy(&ah, a_hi + x, 16);
        l = al < l ? al : l;
        h = h < ah ? ah : h;
        std::memcpy(lo + x, &l, 16);
        std::memcpy(hi + x, &h, 16);
    }
    for (; x < n; ++x) {
        lo[x] = std::min(lo[x], a_lo[x]);
        hi[x] = std::max(hi[x], a_hi[x]);
    }
}

using MinimapU8x16 = uint8_t __attribute__((vector_size(16)));

// The texel classes of a blueprint row by row, top to bottom: `row(y, classes)` takes each row's
// `width` classes. A texel's class needs the least and greatest red and blue within the samples'
// reach, a window clamped at the image's edge as clamp-to-edge sampling repeats the edge texel.
// Each row's window along the row is made once and kept while the rows below still reach it, so
// the pass works in a few rows of memory instead of whole-image planes.
template <typename RowSink>
void minimap_texel_class_rows(const RgbaImage& blueprint, RowSink&& row) {
    const uint32_t w = blueprint.width, h = blueprint.height;
    // The shader samples 0.65 / 1024 of the side away on both axes, each sample mixing the texel
    // pair round its point: from the texel under a pixel they reach r texels either way (2 at 1024).
    // The extra hundredth covers the shader and the sampler rounding a point apart.
    const auto reach = [](uint32_t side) { return static_cast<uint32_t>(std::floor(0.65 * side / 1024.0 + 0.51)) + 1; };
    const uint32_t rx = reach(w), ry = reach(h), ring = 2 * ry + 1;
    const size_t pw = w + 2 * size_t{rx}, w2 = 2 * size_t{w};
    std::vector<uint8_t> pad(2 * pw);
    // Per kept row: the least red then blue (2w), then the greatest red then blue (2w).
    std::vector<uint8_t> windows(ring * 2 * w2), lo(w2), hi(w2), classes(w);
    const auto window_of = [&](uint32_t y) { return &windows[(y % ring) * 2 * w2]; };
    const auto make_window = [&](uint32_t y) {
        uint8_t* red = pad.data();
        uint8_t* blue = red + pw;
        const uint8_t* px = &blueprint.pixels[size_t{y} * w * 4];
        for (uint32_t x = 0; x < w; ++x) {
            red[rx + x] = px[4 * size_t{x}];
            blue[rx + x] = px[4 * size_t{x} + 2];
        }
        std::fill_n(red, rx, red[rx]);
        std::fill_n(blue, rx, blue[rx]);
        std::fill_n(red + rx + w, rx, red[rx + w - 1]);
        std::fill_n(blue + rx + w, rx, blue[rx + w - 1]);
        uint8_t* out_lo = window_of(y);
        uint8_t* out_hi = out_lo + w2;
        std::copy_n(red, w, out_lo);
        std::copy_n(blue, w, out_lo + w);
        std::copy_n(red, w, out_hi);
        std::copy_n(blue, w, out_hi + w);
        for (uint32_t d = 1; d <= 2 * rx; ++d) {
            minimap_min_max_into(out_lo, out_hi, red + d, red + d, w);
            minimap_min_max_into(out_lo + w, out_hi + w, blue + d, blue + d, w);
        }
    };
    // Filtering mixes texels, so its value lies between the least and the greatest it mixed. The
    // casing, the widest mark, ends 1.65 x 0.085 (the widest line) = 0.140 from 0.5; 90 and 165 of
    // 255 keep 0.007 more against filtering's rounding. The safe tint is full from red 0.22 / 0.35
    // (160.3 of 255).
    constexpr uint8_t kWaterAtMost = 90, kLandAtLeast = 165, kFullTintAtLeast = 165;
    uint32_t made = 0;  // rows whose windows were made
    for (uint32_t y = 0; y < h; ++y) {
        const uint32_t first = y > ry ? y - ry : 0, last = std::min(y + ry, h - 1);
        while (made <= last) make_window(made++);
        std::copy_n(window_of(first), w2, lo.begin());
        std::copy_n(window_of(first) + w2, w2, hi.begin());
        for (uint32_t from = first + 1; from <= last; ++from)
            minimap_min_max_into(lo.data(), hi.data(), window_of(from), window_of(from) + w2, w2);
        const uint8_t* red_lo = lo.data();
        const uint8_t* blue_lo = lo.data() + w;
        const uint8_t* red_hi = hi.data();
        const uint8_t* blue_hi = hi.data() + w;
        // Sixteen texels at a time; each comparison is all ones in the lanes where it holds.
        uint32_t x = 0;
        for (; x + 16 <= w; x += 16) {
            MinimapU8x16 bhi, blo, rhi, rlo;
            std::memcpy(&bhi, blue_hi + x, 16);
            std::memcpy(&blo, blue_lo + x, 16);
            std::memcpy(&rhi, red_hi + x, 16);
            std::memcpy(&rlo, red_lo + x, 16);
            const MinimapU8x16 water = reinterpret_cast<MinimapU8x16>(bhi <= kWaterAtMost);
            const MinimapU8x16 land = reinterpret_cast<MinimapU8x16>(blo >= kLandAtLeast) & ~water;
            const MinimapU8x16 plain = reinterpret_cast<MinimapU8x16>(rhi == 0);
            const MinimapU8x16 safe = reinterpret_cast<MinimapU8x16>(rlo >= kFullTintAtLeast) & ~plain;
            const MinimapU8x16 c = (water & kMinimapTexelWater) | (land & plain & kMinimapTexelLand) |
                                   (land & safe & kMinimapTexelSafeLand);
            std::memcpy(&classes[x], &c, 16);
        }
        for (; x < w; ++x) {
            uint8_t c = kMinimapTexelNearCoast;
            if (blue_hi[x] <= kWaterAtMost) {
                c = kMinimapTexelWater;
            } else if (blue_lo[x] >= kLandAtLeast) {
                if (red_hi[x] == 0) c = kMinimapTexelLand;
                else if (red_lo[x] >= kFullTintAtLeast) c = kMinimapTexelSafeLand;
            }
            classes[x] = c;
        }
        row(y, classes.data());
    }
}

// One image the build reads: the starting map's pair first, then each map's satellite and
// blueprint in the order their bind groups are made.
struct MinimapImageJob {
    std::string path;
    bool varneth = false;    // the built-in bytes stand in for a missing (or too large) packed one
    bool blueprint = false;  // classed into cells as well
};

struct MinimapDecodedImage {
    RgbaImage image;
    MinimapBlueprintCells cells;
    std::string fault;  // what a worker caught instead
};

MinimapDecodedImage minimap_decode_image(const PackSet* packs, uint32_t max_side, const MinimapImageJob& job) {
    MinimapDecodedImage out;
    const auto fits = [&] { return out.image.width <= max_side && out.image.height <= max_side; };
    if (job.varneth) {
        const std::span<const uint8_t> builtin = job.blueprint ? minimap_builtin_blueprint() : minimap_builtin_satellite();
        out.image = load_image_rgba8_or_fallback(packs, job.path, builtin);
        if (!fits()) out.image = load_image_rgba8_or_fallback(nullptr, job.path, builtin);
    } else {
        out.image = load_image_rgba8_or_fallback(packs, job.path, {});
    }
    // A map image past the device's limit is not used, so it needs no cells.
    if (job.blueprint && (job.varneth || fits())) out.cells = minimap_blueprint_cells(out.image);
    return out;
}

// Decoding and classing are most of the creation's time and need no GPU: worker threads do them
// ahead of the calling thread, which takes the images in job order and does the uploads. At most
// `window` images wait decoded at a time (each is 4 MiB at 1024 x 1024). The calling thread decodes
// too while it waits, so the jobs finish even when no worker could start.
struct MinimapDecodeQueue {
    const PackSet* packs = nullptr;
    uint32_t max_side = 0;
    std::vector<MinimapImageJob> jobs;
    std::vector<std::optional<MinimapDecodedImage>> done;
    size_t window = 1;
    std::mutex mutex;
    std::condition_variable changed;
    size_t next = 0;   // the next job to start
    size_t taken = 0;  // jobs the calling thread has taken
    bool stop = false;
    std::vector<ThreadHandle> workers;

    MinimapDecodeQueue() = default;
    MinimapDecodeQueue(const MinimapDecodeQueue&) = delete;
    MinimapDecodeQueue& operator=(const MinimapDecodeQueue&) = delete;
    ~MinimapDecodeQueue() {
        {
            std::lock_guard lock(mutex);
            stop = true;
        }
        changed.notify_all();
        for (ThreadHandle& t : workers) join_thread(t);
    }

    bool can_start() const { return !stop && next < jobs.size() && next < taken + window; }

    // Runs job `next` with the lock released; returns with it held.
    void run_next(std::unique_lock<std::mutex>& lock) {
        const size_t i = next++;
        lock.unlock();
        MinimapDecodedImage image;
        try {
            image = minimap_decode_image(packs, max_side, jobs[i]);
        } catch (const std::exception& e) {
            image.fault = e.what();
        } catch (...) {
            image.fault = "unknown exception";
        }
        lock.lock();
        done[i] = std::move(image);
        changed.notify_all();
    }

    void work() {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [&] { return stop || next >= jobs.size() || can_start(); });
            if (!can_start()) return;
            run_next(lock);
        }
    }

    // Job `i`'s image; jobs are taken in order.
    MinimapDecodedImage take(size_t i) {
        std::unique_lock lock(mutex);
        while (!done[i]) {
            if (can_start()) run_next(lock);
            else changed.wait(lock);
        }
        MinimapDecodedImage out = std::move(*done[i]);
        done[i].reset();
        taken = i + 1;
        changed.notify_all();
        return out;
    }

    void start(uint32_t helpers) {
        done.resize(jobs.size());
        window = 2 * (size_t{helpers} + 1);
        for (uint32_t w = 0; w < helpers; ++w) {
            auto t = spawn_named_thread(fmt::format("zo-minimap-{}", w), 0, [this] { work(); });
            if (!t) {
                log_line("Minimap", "Cannot start an image worker (" + error_text(t.error()) +
                                        "); the calling thread decodes the rest");
                break;
            }
            workers.push_back(std::move(*t));
        }
    }
};

struct MinimapBuild {
    const gpu::Device& device;
    const gpu::Queue& queue;
    const PackSet* packs = nullptr;
    uint32_t max_side = 0;
    MinimapHud& hud;
    SharedTextureView varneth_satellite, varneth_blueprint;
    std::unordered_map<const GpuTextureView*, uint32_t> cells_of_blueprint;  // index into hud.cell_buffers
    MinimapDecodeQueue images;
    size_t next_image = 0;
};

// The blueprint's cells into one instance buffer, kept with the texture.
Status minimap_upload_cells(MinimapBuild& b, std::string_view label, const MinimapBlueprintCells& cells,
                            const SharedTextureView& view) {
    MinimapCellBuffer buffer;
    buffer.plain = cells.plain;
    buffer.coast = static_cast<uint32_t>(cells.cells.size()) - cells.plain;
    if (!cells.cells.empty()) {
        auto instances = gpu::create_buffer_init(
            b.device, fmt::format("minimap_cells_{}", label),
            std::span(reinterpret_cast<const uint8_t*>(cells.cells.data()), cells.cells.size() * sizeof(MinimapCell)),
            gpu::BufferUsageVertex);
        if (!instances) return forward_error(std::move(instances.error()));
        buffer.instances = *instances;
    }
    b.cells_of_blueprint[view.get()] = static_cast<uint32_t>(b.hud.cell_buffers.size());
    b.hud.cell_buffers.push_back(buffer);
    return {};
}

Result<SharedTextureView> minimap_upload(MinimapBuild& b, std::string_view label, bool srgb, MinimapDecodedImage decoded) {
    const bool blueprint = !srgb;  // the blueprint is the linear one
    RgbaMipChain chain;
    chain.width = decoded.image.width;
    chain.height = decoded.image.height;
    chain.levels.push_back(std::move(decoded.image));
    auto view = create_rgba_mip_texture(b.device, b.queue, label, srgb, chain);
    if (!view) return view;
    b.hud.textures.push_back(*view);
    if (blueprint) {
        if (auto st = minimap_upload_cells(b, label, decoded.cells, *view); !st) return forward_error(std::move(st.error()));
    }
    return view;
}

// The next image the build decoded, in job order.
Result<MinimapDecodedImage> minimap_next_image(MinimapBuild& b) {
    MinimapDecodedImage image = b.images.take(b.next_image++);
    if (!image.fault.empty()) return make_error("A minimap image could not be read: " + image.fault);
    return image;
}

// The map's own image when the packs hold a usable one; else the shared starting-map texture
// (an image past the device's size limit counts as unusable).
Result<SharedTextureView> minimap_map_texture(MinimapBuild& b, std::string_view path, std::string_view label, bool srgb,
                                              const SharedTextureView& shared) {
    if (!b.packs || !asset_exists(*b.packs, path)) return shared;
    auto image = minimap_next_image(b);
    if (!image) return forward_error(std::move(image.error()));
    if (image->image.width > b.max_side || image->image.height > b.max_side) {
        log_line("Minimap", fmt::format("{} is {}x{}, beyond the device's {}: the starting map's image stands in",
                                        path, image->image.width, image->image.height, b.max_side));
        return shared;
    }
    return minimap_upload(b, label, srgb, std::move(*image));
}

Result<gpu::BindGroup> minimap_create_map_bind_group(MinimapBuild& b, std::string_view label,
                                                     const SharedTextureView& satellite,
                                                     const SharedTextureView& blueprint) {
    MinimapHud& hud = b.hud;
    auto group = gpu::create_bind_group(
        b.device, {std::string(label), hud.bind_group_layout,
                   {gpu::bind_buffer(0, hud.uniform_buffer), gpu::bind_view(1, satellite->view),
                    gpu::bind_view(2, blueprint->view), gpu::bind_view(3, hud.overlay_texture->view),
                    gpu::bind_sampler(4, hud.sampler)}});
    if (group) {
        if (const auto it = b.cells_of_blueprint.find(blueprint.get()); it != b.cells_of_blueprint.end())
            hud.cells_of_bind_group[group->id] = it->second;
    }
    return group;
}

std::string minimap_image_path(const MinimapMapImages& map, bool blueprint) {
    return fmt::format("ui/minimap/{}/{}{}.png", map.folder, map.prefix, blueprint ? "Blueprint" : "Satellite");
}

Result<gpu::BindGroup> minimap_map_bind_group_from_packs(MinimapBuild& b, const MinimapMapImages& map) {
    auto satellite = minimap_map_texture(b, minimap_image_path(map, false), map.label, true, b.varneth_satellite);
    if (!satellite) return forward_error(std::move(satellite.error()));
    auto blueprint = minimap_map_texture(b, minimap_image_path(map, true), map.label, false, b.varneth_blueprint);
    if (!blueprint) return forward_error(std::move(blueprint.error()));
    return minimap_create_map_bind_group(b, map.label, *satellite, *blueprint);
}

// Every image the build will read, in the order it takes them: the starting map's pair from the
// packs (else the built-in one), then each map's own images the packs hold.
std::vector<MinimapImageJob> minimap_image_jobs(const PackSet* packs) {
    std::vector<MinimapImageJob> jobs;
    jobs.push_back({std::string(kVarnethSatellitePath), true, false});
    jobs.push_back({std::string(kVarnethBlueprintPath), true, true});
    if (!packs) return jobs;
    for (const auto maps : {std::span<const MinimapMapImages>(kFixedMaps), std::span<const MinimapMapImages>(kExtraMaps)})
        for (const MinimapMapImages& map : maps)
            for (const bool blueprint : {false, true}) {
                std::string path = minimap_image_path(map, blueprint);
                if (asset_exists(*packs, path)) jobs.push_back({std::move(path), false, blueprint});
            }
    return jobs;
}

template <typename T>
Status minimap_take(Result<T> r, T& into) {
    if (!r) return forward_error(std::move(r.error()));
    into = std::move(*r);
    return {};
}

Status minimap_build_hud(MinimapBuild& b, gpu::TextureFormat target_format) {
    MinimapHud& hud = b.hud;
    b.images.packs = b.packs;
    b.images.max_side = b.max_side;
    b.images.jobs = minimap_image_jobs(b.packs);
    // The calling thread decodes as well, so one fewer worker than the engine's texture batches use.
    b.images.start(texture_worker_count(reported_hardware_threads(), b.images.jobs.size()) - 1);
    for (const bool blueprint : {false, true}) {
        auto image = minimap_next_image(b);
        if (!image) return forward_error(std::move(image.error()));
        auto view = minimap_upload(b, blueprint ? "navimap_blueprint_512" : "minimap_astrolabe_1024", !blueprint,
                                   std::move(*image));
        if (auto st = minimap_take(std::move(view), blueprint ? b.varneth_blueprint : b.varneth_satellite); !st)
            return st;
    }

    auto overlay = create_solid_texture(b.device, b.queue, 0u, false, "minimap_empty_1x1_overlay");
    if (auto st = minimap_take(std::move(overlay), hud.overlay_texture); !st) return st;
    auto ubuf = gpu::create_buffer(b.device, {"minimap_uniforms_ubuf", sizeof(MinimapUniforms),
                                              gpu::BufferUsageUniform | gpu::BufferUsageCopyDst});
    if (auto st = minimap_take(std::move(ubuf), hud.uniform_buffer); !st) return st;
    gpu::SamplerDescriptor sd;
    sd.label = "minimap_clamp_sampler";
    sd.mag_filter = sd.min_filter = gpu::FilterMode::Linear;
    sd.mipmap_filter = gpu::FilterMode::Nearest;
    if (auto st = minimap_take(gpu::create_sampler(b.device, sd), hud.sampler); !st) return st;
    const auto frag = gpu::ShaderStageFragment;
    auto bgl = gpu::create_bind_group_layout(
        b.device, {"minimap_hud_bgl",
                   {gpu::uniform_entry(0, gpu::ShaderStageVertex | frag), gpu::texture_entry(1, frag),
                    gpu::texture_entry(2, frag), gpu::texture_entry(3, frag), gpu::sampler_entry(4, frag)}});
    if (auto st = minimap_take(std::move(bgl), hud.bind_group_layout); !st) return st;
    auto def = minimap_create_map_bind_group(b, "minimap_hud_bg", b.varneth_satellite, b.varneth_blueprint);
    if (auto st = minimap_take(std::move(def), hud.default_bind_group); !st) return st;

    for (size_t i = 0; i < std::size(kFixedMaps); ++i) {
        auto group = minimap_map_bind_group_from_packs(b, kFixedMaps[i]);
        if (auto st = minimap_take(std::move(group), hud.map_bind_groups[i]); !st) return st;
    }
    for (const MinimapMapImages& map : kExtraMaps) {
        auto group = minimap_map_bind_group_from_packs(b, map);
        if (!group) return forward_error(std::move(group.error()));
        if (auto old = hud.extra_map_bind_groups.find(map.map_id); old != hud.extra_map_bind_groups.end())
            gpu::release(b.device, old->second);
        hud.extra_map_bind_groups[map.map_id] = *group;
    }

    // The packs' shader text is not a format this GPU layer takes: the built-in module always serves.
    auto module = create_embedded_shader_module(b.device, "hud_minimap_shader_module", "hud_minimap");
    if (!module) return forward_error(std::move(module.error()));
    for (const auto& [entry, handle] : module->entries) hud.shader_modules.push_back(handle);
    auto layout = gpu::create_pipeline_layout(b.device, {"minimap_hud_pipeline_layout", {hud.bind_group_layout}});
    if (auto st = minimap_take(std::move(layout), hud.pipeline_layout); !st) return st;
    // One shader, three pipelines: each part folds the others' branches away at creation.
    const auto pipeline = [&](const char* label, uint32_t parts) {
        const bool cells = parts != kMinimapPartBox;
        gpu::RenderPipelineDescriptor d;
        d.label = label;
        d.layout = hud.pipeline_layout;
        d.vertex.entry_point = cells ? "vs_map_cells" : "vs_main";
        d.vertex.module = shader_entry(*module, d.vertex.entry_point);
        if (cells)
            d.vertex.buffers = {{sizeof(MinimapCell),
                                 gpu::VertexStepMode::Instance,
                                 {{gpu::VertexFormat::Float32x4, offsetof(MinimapCell, u0), 0},
                                  {gpu::VertexFormat::Float32, offsetof(MinimapCell, safe), 1}}}};
        gpu::FragmentState fs;
        fs.module = shader_entry(*module, "fs_minimap_hud");
        fs.entry_point = "fs_minimap_hud";
        fs.targets = {{target_format, gpu::blend_alpha(), gpu::ColorWriteAll}};
        fs.constants = {{kMinimapPartsConstant, parts}};
        d.fragment = std::move(fs);
        return gpu::create_render_pipeline(b.device, d);
    };
    if (auto st = minimap_take(pipeline("minimap_hud_render_pipeline", kMinimapPartBox), hud.pipeline); !st) return st;
    if (auto st = minimap_take(pipeline("minimap_tab_map_render_pipeline", kMinimapPartCoastCells), hud.tab_map_pipeline);
        !st)
        return st;
    return minimap_take(pipeline("minimap_tab_map_plain_render_pipeline", kMinimapPartPlainCells),
                        hud.tab_map_plain_pipeline);
}

float minimap_day_phase(int hour) {
    if (hour >= 5 && hour <= 7) return 0.0f;
    if (hour >= 8 && hour <= 17) return 1.0f;
    if (hour >= 18 && hour <= 20) return 2.0f;
    return 3.0f;
}

}  // namespace

std::vector<uint8_t> minimap_blueprint_texel_classes(const RgbaImage& blueprint) {
    const uint32_t w = blueprint.width, h = blueprint.height;
    const size_t n = size_t{w} * h;
    if (n == 0 || blueprint.pixels.size() < n * 4) return {};
    std::vector<uint8_t> classes(n);
    minimap_texel_class_rows(blueprint, [&](uint32_t y, const uint8_t* row) { std::copy_n(row, w, &classes[size_t{y} * w]); });
    return classes;
}

MinimapBlueprintCells minimap_blueprint_cells(const RgbaImage& blueprint) {
    // 8 tiles a side. A software rasteriser shades the pixel blocks along every edge once for each
    // side: finer cells leave less plain land to the full look but cost more edges.
    constexpr uint32_t kCell = 32;
    static_assert(kCell % 16 == 0, "a run of sixteen texels lies in one cell");
    MinimapBlueprintCells out;
    const uint32_t w = blueprint.width, h = blueprint.height;
    if (size_t{w} * h == 0 || blueprint.pixels.size() < size_t{w} * h * 4) return out;
    const uint32_t cols = (w + kCell - 1) / kCell, rows = (h + kCell - 1) / kCell;
    // A cell's kind: 0 all open water (no cell), 1 plain land, 2 plain safe land, 3 near a coast.
    // Each cell gathers the classes it holds as bits (1 << class), sixteen texels a lane.
    std::vector<uint8_t> kind(size_t{cols} * rows);
    std::vector<MinimapU8x16> seen(cols);
    std::vector<uint8_t> seen_tail(cols);
    minimap_texel_class_rows(blueprint, [&](uint32_t y, const uint8_t* classes) {
        uint32_t x = 0;
        for (; x + 16 <= w; x += 16) {
            MinimapU8x16 c;
            std::memcpy(&c, classes + x, 16);
            seen[x / kCell] |= (reinterpret_cast<MinimapU8x16>(c == kMinimapTexelNearCoast) & (1u << kMinimapTexelNearCoast)) |
                               (reinterpret_cast<MinimapU8x16>(c == kMinimapTexelWater) & (1u << kMinimapTexelWater)) |
                               (reinterpret_cast<MinimapU8x16>(c == kMinimapTexelLand) & (1u << kMinimapTexelLand)) |
                               (reinterpret_cast<MinimapU8x16>(c == kMinimapTexelSafeLand) & (1u << kMinimapTexelSafeLand));
        }
        for (; x < w; ++x) seen_tail[x / kCell] |= static_cast<uint8_t>(1u << classes[x]);
        if ((y + 1) % kCell != 0 && y + 1 != h) return;
        const uint32_t cy = y / kCell;
        for (uint32_t cx = 0; cx < cols; ++cx) {
            uint8_t bits = seen_tail[cx];
            for (int lane = 0; lane < 16; ++lane) bits |= seen[cx][lane];
            uint8_t k = 3;
            if (bits == 1u << kMinimapTexelWater) k = 0;
            else if (bits == 1u << kMinimapTexelLand) k = 1;
            else if (bits == 1u << kMinimapTexelSafeLand) k = 2;
            kind[size_t{cy} * cols + cx] = k;
            seen[cx] = MinimapU8x16{};
            seen_tail[cx] = 0;
        }
    });
    // Runs along each row, then runs of equal runs down the rows, as rectangles in cells.
    struct Rect {
        uint32_t x0, y0, x1, y1;
        uint8_t kind;
    };
    std::vector<Rect> rects;
    std::map<std::tuple<uint32_t, uint32_t, uint8_t>, size_t> open;  // runs ending on the row above
    for (uint32_t cy = 0; cy < rows; ++cy) {
        std::map<std::tuple<uint32_t, uint32_t, uint8_t>, size_t> next;
        for (uint32_t cx = 0; cx < cols;) {
            const uint8_t k = kind[size_t{cy} * cols + cx];
            uint32_t end = cx + 1;
            while (end < cols && kind[size_t{cy} * cols + end] == k) ++end;
            if (k != 0) {
                const auto key = std::make_tuple(cx, end, k);
                if (const auto it = open.find(key); it != open.end()) {
                    rects[it->second].y1 = cy + 1;
                    next[key] = it->second;
                } else {
                    next[key] = rects.size();
                    rects.push_back({cx, cy, end, cy + 1, k});
                }
            }
            cx = end;
        }
        open = std::move(next);
    }
    const auto cell = [&](const Rect& r) {
        return MinimapCell{static_cast<float>(r.x0 * kCell) / static_cast<float>(w),
                           static_cast<float>(r.y0 * kCell) / static_cast<float>(h),
                           static_cast<float>(std::min(w, r.x1 * kCell)) / static_cast<float>(w),
                           static_cast<float>(std::min(h, r.y1 * kCell)) / static_cast<float>(h),
                           r.kind == 2 ? 0.22f : 0.0f};
    };
    for (const Rect& r : rects)
        if (r.kind != 3) out.cells.push_back(cell(r));
    out.plain = static_cast<uint32_t>(out.cells.size());
    for (const Rect& r : rects)
        if (r.kind == 3) out.cells.push_back(cell(r));
    return out;
}

std::span<const MinimapMapImages> minimap_fixed_maps() { return kFixedMaps; }
std::span<const MinimapMapImages> minimap_extra_maps() { return kExtraMaps; }

std::optional<size_t> minimap_fixed_map_slot(uint32_t map_id) {
    for (size_t i = 0; i < std::size(kFixedMaps); ++i)
        if (kFixedMaps[i].map_id == map_id) return i;
    return std::nullopt;
}

MinimapHud::MinimapHud(MinimapHud&& other) noexcept { *this = std::move(other); }

MinimapHud& MinimapHud::operator=(MinimapHud&& other) noexcept {
    if (this == &other) return *this;
    minimap_release_hud(*this);
    device = std::move(other.device);
    overlay_texture = std::move(other.overlay_texture);
    pipeline = std::exchange(other.pipeline, {});
    tab_map_pipeline = std::exchange(other.tab_map_pipeline, {});
    tab_map_plain_pipeline = std::exchange(other.tab_map_plain_pipeline, {});
    cell_buffers = std::move(other.cell_buffers);
    other.cell_buffers.clear();
    cells_of_bind_group = std::move(other.cells_of_bind_group);
    other.cells_of_bind_group.clear();
    default_bind_group = std::exchange(other.default_bind_group, {});
    map_bind_groups = std::exchange(other.map_bind_groups, {});
    extra_map_bind_groups = std::move(other.extra_map_bind_groups);
    other.extra_map_bind_groups.clear();
    uniform_buffer = std::exchange(other.uniform_buffer, {});
    sampler = std::exchange(other.sampler, {});
    bind_group_layout = std::exchange(other.bind_group_layout, {});
    pipeline_layout = std::exchange(other.pipeline_layout, {});
    shader_modules = std::move(other.shader_modules);
    other.shader_modules.clear();
    textures = std::move(other.textures);
    other.textures.clear();
    other.device = {};
    return *this;
}

MinimapHud::~MinimapHud() { minimap_release_hud(*this); }

void minimap_release_hud(MinimapHud& hud) {
    if (hud.device) {
        const gpu::Device& d = hud.device;
        if (hud.pipeline) gpu::release(d, hud.pipeline);
        if (hud.tab_map_pipeline) gpu::release(d, hud.tab_map_pipeline);
        if (hud.tab_map_plain_pipeline) gpu::release(d, hud.tab_map_plain_pipeline);
        for (const MinimapCellBuffer& cells : hud.cell_buffers)
            if (cells.instances) gpu::release(d, cells.instances);
        if (hud.pipeline_layout) gpu::release(d, hud.pipeline_layout);
        for (gpu::ShaderModule m : hud.shader_modules) gpu::release(d, m);
        if (hud.default_bind_group) gpu::release(d, hud.default_bind_group);
        for (gpu::BindGroup g : hud.map_bind_groups)
            if (g) gpu::release(d, g);
        for (const auto& [id, g] : hud.extra_map_bind_groups) gpu::release(d, g);
        if (hud.bind_group_layout) gpu::release(d, hud.bind_group_layout);
        if (hud.sampler) gpu::release(d, hud.sampler);
        if (hud.uniform_buffer) gpu::release(d, hud.uniform_buffer);
    }
    hud.pipeline = {};
    hud.tab_map_pipeline = {};
    hud.tab_map_plain_pipeline = {};
    hud.cell_buffers.clear();
    hud.cells_of_bind_group.clear();
    hud.pipeline_layout = {};
    hud.shader_modules.clear();
    hud.default_bind_group = {};
    hud.map_bind_groups = {};
    hud.extra_map_bind_groups.clear();
    hud.bind_group_layout = {};
    hud.sampler = {};
    hud.uniform_buffer = {};
    hud.textures.clear();  // the shared views release their textures when the last holder goes
    hud.overlay_texture.reset();
    hud.device = {};
}

Result<MinimapHud> minimap_create_hud(const gpu::Device& device, const gpu::Queue& queue,
                                      gpu::TextureFormat target_format, const PackSet* packs) {
    MinimapHud hud;
    hud.device = device;
    MinimapBuild b{device, queue, packs, gpu::device_limits(device).max_texture_dimension_2d, hud, {}, {}, {}, {}, 0};
    if (auto st = minimap_build_hud(b, target_format); !st) return forward_error(std::move(st.error()));
    return hud;  // a failure above released what was made with `hud`
}

MinimapState minimap_create_resources(const gpu::Device& device, const gpu::Queue& queue, const PackSet* packs,
                                      const Clock& clock, gpu::TextureFormat swapchain_format) {
    MinimapState minimap;
    if (device) {
        auto hud = minimap_create_hud(device, queue, swapchain_format, packs);
        if (hud)
            minimap.hud = std::move(*hud);
        else
            log_line("Minimap", "The minimap's GPU objects could not be made: " + error_text(hud.error()));
    }
    minimap_initial_markers(minimap);
    if (clock.local_time) {
        const LocalTime t = clock.local_time();
        minimap.local_hour = static_cast<uint32_t>(std::clamp(t.hour, 0, 23));
        minimap.local_minute = static_cast<uint32_t>(std::clamp(t.minute, 0, 59));
        minimap.local_second = static_cast<uint32_t>(std::clamp(t.second, 0, 60));
        minimap.day_phase = minimap_day_phase(t.hour);
    }
    return minimap;
}

void minimap_load_dev_markers(MinimapState& minimap) {
#if defined(ZO_DEV_BUILD) && defined(ZO_DEV_SERVER_DATA_DIR)
    const std::filesystem::path dir{ZO_DEV_SERVER_DATA_DIR};
    const auto status = dir.empty() ? Result<FileStatus>(make_error("none")) : file_status_nofollow(dir);
    if (!status || status->kind != FileKind::Directory) return;
    log_line("Minimap", fmt::format("Markers from the server-data folder {}", dir.string()));
    // Markers are a development aid: a broken folder leaves the built-in ones.
    if (auto st = minimap_load_markers(minimap, dir); !st)
        log_line("Minimap", "Markers not loaded: " + error_text(st.error()));
#else
    (void)minimap;
#endif
}

}  // namespace zo
