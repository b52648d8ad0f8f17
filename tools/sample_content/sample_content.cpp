// The sample set as a whole: the UI pictures (cursors drawn here, the loading screen's pictures
// copied from the engine's own, its logo as the login crest, the art of sample_ui_art), effect
// textures, interface sounds, the boot and backdrop clips, and the packs and offline data folder
// they are written into.
#include "tools/sample_content/sample_content.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

#include <fmt/format.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include "platform/file_io.h"
#include "vfs_pack/asset_path.h"
#include "vfs_pack/pack_archive.h"
#include "vfs_pack/pack_writer.h"
#include "zo_audio/wav_writer.h"

namespace zo::sample {
namespace {

void append_bytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

std::vector<uint8_t> encode_png(int w, int h, const std::vector<Rgba>& pixels) {
    std::vector<uint8_t> out;
    stbi_write_png_to_func(append_bytes, &out, w, h, 4, pixels.data(), w * 4);
    return out;
}

// A 32x32 arrow with its tip at (0, 0): a light fill inside a dark outline, tinted per cursor.
std::vector<uint8_t> arrow_cursor(Rgba fill) {
    constexpr int kSize = 32;
    std::vector<Rgba> px(kSize * kSize, Rgba{0, 0, 0, 0});
    auto inside = [](int x, int y) { return y < 22 && x <= y / 2 + 1 && x >= 0; };
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            if (inside(x, y)) {
                const bool edge = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y + 1) || !inside(x, y - 1);
                px[y * kSize + x] = edge ? Rgba{20, 16, 12, 255} : fill;
            }
        }
    return encode_png(kSize, kSize, px);
}

// The talk cursor: a 128x128 sheet of four 64x64 frames, a speech bubble that grows a dot a frame.
std::vector<uint8_t> talk_sheet() {
    constexpr int kSize = 128;
    std::vector<Rgba> px(kSize * kSize, Rgba{0, 0, 0, 0});
    for (int frame = 0; frame < 4; ++frame) {
        const int ox = (frame % 2) * 64, oy = (frame / 2) * 64;
        for (int y = 6; y < 40; ++y)
            for (int x = 6; x < 58; ++x) {
                const bool edge = y == 6 || y == 39 || x == 6 || x == 57;
                px[(oy + y) * kSize + ox + x] = edge ? Rgba{30, 24, 16, 255} : Rgba{236, 226, 200, 255};
            }
        for (int dot = 0; dot <= frame && dot < 3; ++dot)
            for (int y = 20; y < 26; ++y)
                for (int x = 0; x < 6; ++x) px[(oy + y) * kSize + ox + 16 + dot * 12 + x] = Rgba{60, 50, 40, 255};
    }
    return encode_png(kSize, kSize, px);
}

// Notes of `seconds` each at 22,050 Hz mono, every one fading out from `level` (0 to 1).
std::vector<uint8_t> tone_wav(std::initializer_list<double> notes, double seconds, double level) {
    constexpr uint32_t kRate = 22050;
    const auto per_note = static_cast<size_t>(seconds * kRate);
    std::vector<int16_t> samples;
    samples.reserve(per_note * notes.size());
    for (double hz : notes) {
        for (size_t i = 0; i < per_note; ++i) {
            const double t = static_cast<double>(i) / kRate;
            const double fade = 1.0 - static_cast<double>(i) / per_note;
            const double v = std::sin(2.0 * std::numbers::pi * hz * t) * level * fade * fade;
            samples.push_back(static_cast<int16_t>(std::lround(v * 32767.0)));
        }
    }
    return zo::encode_wav_pcm16(kRate, 1, samples);
}

// A few interface sounds and a login theme loop, so that the client has sound without the real
// audio files. The theme is WAV data under the track's .mp3 name: the mixer tries WAV before MP3,
// and no MP3 encoder is at hand here.
std::vector<PackFile> audio_files() {
    const struct {
        const char* path;
        std::vector<uint8_t> data;
    } files[] = {
        {"ui/ButtonClick.wav", tone_wav({1320.0}, 0.04, 0.5)},
        {"ui/ButtonError.wav", tone_wav({220.0, 196.0}, 0.08, 0.5)},
        {"ui/ButtonHover.wav", tone_wav({1760.0}, 0.02, 0.25)},
        {"ui/WindowOpen.wav", tone_wav({660.0, 990.0}, 0.06, 0.4)},
        {"items/JewelDropDing.wav", tone_wav({1760.0, 2637.0}, 0.15, 0.45)},
        {"music/LoginTheme.mp3", tone_wav({220.0, 277.2, 329.6, 440.0, 329.6, 277.2, 246.9, 293.7}, 0.5, 0.2)},
    };
    std::vector<PackFile> out;
    for (const auto& f : files) out.push_back({std::string("audio/") + f.path, f.data, false});
    return out;
}

Result<std::vector<uint8_t>> read_input(const std::filesystem::path& path) {
    return add_context(read_file_bytes(path), fmt::format("Could not read {}", path.string()));
}

Status write_pack(const std::filesystem::path& dir, const PackKey& key, const SamplePack& pack) {
    std::vector<PackSource> sources;
    sources.reserve(pack.files.size());
    for (const PackFile& f : pack.files) {
        PackSource s;
        s.path = normalize_asset_path(f.path);
        s.data = f.data;
        s.flags = static_cast<uint32_t>(f.stored ? PackCompression::stored : PackCompression::deflate);
        sources.push_back(std::move(s));
    }
    auto archive = build_pack(key, sources);
    if (!archive) return std::unexpected(error_with_context(fmt::format("Could not build {}", pack.file_name), std::move(archive.error())));
    return write_pack_file(dir / pack.file_name, *archive);
}

bool open_cell(const OxMap& map, int32_t x, int32_t y) {
    if (x < 0 || y < 0 || x >= kOxMapSide || y >= kOxMapSide) return false;
    return (map.attributes[static_cast<size_t>(y) * kOxMapSide + static_cast<size_t>(x)] & kOxMapBlockedMask) == 0;
}

// Monsters are placed without a look at the map, so their grounds, widened by the wander range,
// must be open; and every spawn the client would make from the data must stand on a walkable cell.
Status check_population(const OfflineServerData& data, const OxMap& map) {
    for (const OfflineMonSpot& s : data.mon_spots.spots) {
        const int32_t w = std::max(s.wanderRange, 1);
        for (int32_t y = std::min(s.beginPosY, s.endPosY) - w; y <= std::max(s.beginPosY, s.endPosY) + w; ++y)
            for (int32_t x = std::min(s.beginPosX, s.endPosX) - w; x <= std::max(s.beginPosX, s.endPosX) + w; ++x)
                if (!open_cell(map, x, y)) return make_error(fmt::format("Monster spot {} covers a blocked cell ({}, {})", s.spotId, x, y));
    }
    const auto texts = write_offline_texts(data);
    auto spawns = build_offline_spawn_list(texts[0], texts[1], texts[2], texts[3], texts[4], texts[5]);
    if (!spawns) return std::unexpected(error_with_context("Offline data does not build", std::move(spawns.error())));
    for (const EntitySpawn& s : *spawns) {
        if (!open_cell(map, s.tile_x, s.tile_y))
            return make_error(fmt::format("{} {} stands on a blocked cell ({}, {})", s.kind, s.code_name, s.tile_x, s.tile_y));
    }
    return {};
}

}  // namespace

std::vector<uint8_t> png_bytes(int w, int h, const std::vector<Rgba>& pixels) { return encode_png(w, h, pixels); }

std::vector<uint8_t> jpg_bytes(int w, int h, const std::vector<Rgba>& pixels, int quality) {
    std::vector<uint8_t> out;
    stbi_write_jpg_to_func(append_bytes, &out, w, h, 4, pixels.data(), quality);
    return out;
}

std::vector<uint8_t> flat_png(uint64_t seed, int size, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    // One colour with a faint seeded speckle, so that a tiled surface does not look dead.
    std::vector<Rgba> px(static_cast<size_t>(size * size));
    uint64_t s = seed * 0x9E3779B97F4A7C15ull + static_cast<uint64_t>(r) * 65536u + static_cast<uint64_t>(g) * 256u + b + 1;
    auto vary = [&](uint8_t c, int d) { return static_cast<uint8_t>(std::clamp(static_cast<int>(c) + d, 0, 255)); };
    for (Rgba& p : px) {
        s ^= s << 13, s ^= s >> 7, s ^= s << 17;
        const int d = static_cast<int>(s % 9) - 4;
        p = {vary(r, d), vary(g, d), vary(b, d), a};
    }
    return encode_png(size, size, px);
}

Result<std::vector<PackFile>> make_ui_files(const Inputs& inputs) {
    std::vector<PackFile> out = {
        {"ui/cursors/CursorDefault.png", arrow_cursor({240, 232, 214, 255}), true},
        {"ui/cursors/CursorAttack.png", arrow_cursor({222, 84, 64, 255}), true},
        {"ui/cursors/CursorDontMove.png", arrow_cursor({120, 120, 120, 255}), true},
        {"ui/cursors/CursorGetItem.png", arrow_cursor({236, 196, 92, 255}), true},
        {"ui/cursors/CursorLoot.png", arrow_cursor({250, 214, 120, 255}), true},
        {"ui/cursors/CursorPush.png", arrow_cursor({150, 190, 236, 255}), true},
        {"ui/cursors/CursorTalkNpc.png", talk_sheet(), true},
        {"ui/cursors/CursorSitDown.png", arrow_cursor({140, 200, 140, 255}), true},
        {"ui/cursors/CursorLeanAgainst.png", arrow_cursor({190, 160, 220, 255}), true},
    };
    for (const char* name : {"LoadingWallpaperQel.jpg", "LoadingLogoQel.png"}) {
        auto bytes = read_input(inputs.loading_images / name);
        if (!bytes) return std::unexpected(bytes.error());
        if (std::string_view(name) == "LoadingLogoQel.png") {
            auto crest = make_crest_png(*bytes);
            if (!crest) return std::unexpected(crest.error());
            out.push_back({"ui/loading/AuthLogoQel.png", std::move(*crest), true});
        }
        out.push_back({fmt::format("ui/loading/{}", name), std::move(*bytes), true});
    }
    std::vector<PackFile> sprites = make_sprite_files(inputs.seed), class_art = make_class_art_files(inputs.seed);
    auto icons = make_skill_icon_files(inputs.seed);
    if (!icons) return std::unexpected(icons.error());
    for (std::vector<PackFile>* part : {&*icons, &sprites, &class_art})
        std::move(part->begin(), part->end(), std::back_inserter(out));
    return out;
}

namespace {

// A reflection strip for the gear's chrome: dark metal crossed by a few bright slanted streaks. The
// upgrade glow follows the bright texels, so a flat picture would light a whole body evenly.
std::vector<uint8_t> chrome_png(uint64_t seed, int size, uint8_t r, uint8_t g, uint8_t b) {
    std::vector<Rgba> px(static_cast<size_t>(size * size));
    const double phase = static_cast<double>(seed % 997) * 0.013;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const double u = static_cast<double>(x) / size, v = static_cast<double>(y) / size;
            const double streak = std::pow(0.5 + 0.5 * std::sin(6.2831853 * (2.0 * u + 0.7 * v) + phase), 8.0);
            const double fine = std::pow(0.5 + 0.5 * std::sin(6.2831853 * (5.0 * v - 1.0 * u) + 2.0 * phase), 16.0);
            const double k = std::clamp(0.10 + 0.85 * streak + 0.35 * fine, 0.0, 1.0);
            auto c = [&](uint8_t channel) { return static_cast<uint8_t>(std::lround(channel * k)); };
            px[static_cast<size_t>(y * size + x)] = {c(r), c(g), c(b), 255};
        }
    }
    return encode_png(size, size, px);
}

}  // namespace

std::vector<PackFile> make_vfx_files(uint64_t seed) {
    struct Tex { const char* name; uint8_t r, g, b; bool chrome; };
    const Tex textures[] = {{"ItemChromeGold", 230, 190, 90, true},  {"ItemChromeCyan", 110, 220, 235, true},
                            {"MagicSparkle", 240, 235, 255, true},   {"NebulaCosmos", 70, 50, 120, false},
                            {"TorchFireStrip", 255, 150, 50, false}, {"TorchSmokePuff", 90, 88, 86, false},
                            {"EmberSpark", 255, 110, 30, false},     {"AurvekZoFx", 180, 120, 240, false}};
    std::vector<PackFile> out;
    for (const Tex& t : textures)
        out.push_back({fmt::format("vfx/textures/{}.png", t.name),
                       t.chrome ? chrome_png(seed, 64, t.r, t.g, t.b) : flat_png(seed, 64, t.r, t.g, t.b), true});
    return out;
}

Status write_sample_content(const Inputs& inputs) {
    const std::filesystem::path packs = inputs.out_root / "packs";
    std::error_code ec;
    std::filesystem::create_directories(packs, ec);
    if (ec) return make_error(fmt::format("Could not create {}: {}", packs.string(), ec.message()));
    const auto& key = active_pack_key();
    if (!key) return std::unexpected(key.error());

    const OxMap map = make_map(inputs.seed);
    auto made = make_offline_data();
    if (!made) return std::unexpected(made.error());
    const OfflineServerData& offline = *made;
    if (auto st = check_population(offline, map); !st) return st;

    std::vector<SamplePack> set;
    auto add = [&](const char* name, Result<std::vector<PackFile>> files) -> Status {
        if (!files) return std::unexpected(files.error());
        set.push_back({name, std::move(*files)});
        return {};
    };
    for (auto st : {add("01_shaders_ui.zpak", make_ui_files(inputs)), add("02_characters.zpak", make_character_files(inputs.seed)),
                    add("03_items.zpak", make_item_files(inputs.seed)), add("04_map_varneth.zpak", make_map_files(inputs.seed, map)),
                    add("05_monsters.zpak", make_creature_files(inputs.seed, "monsters")),
                    add("06_npcs.zpak", make_creature_files(inputs.seed, "npcs")), add("07_vfx.zpak", make_vfx_files(inputs.seed)),
                    add("36_audio.zpak", audio_files())})
        if (!st) return st;
    // The loading screen's clip, in the archive the loading screen searches when it has no packs
    // yet: stored as it is (a video does not compress).
    auto clip = read_input(inputs.loading_clip);
    if (!clip) return std::unexpected(clip.error());
    set.push_back({"37_video_boot.zpak", {{"ui/loading/LoadingBackdropQel.mp4", std::move(*clip), true}}});
    // The account screens' backdrop clips, in the video archive the backdrops search first.
    SamplePack scenes{"38_video_scenes.zpak", {}};
    for (const SceneClip& c : kSceneClips) {
        auto bytes = read_input(inputs.loading_clip.parent_path() / c.file);
        if (!bytes) return std::unexpected(bytes.error());
        scenes.files.push_back({std::string(c.path), std::move(*bytes), true});
    }
    set.push_back(std::move(scenes));

    for (const SamplePack& pack : set)
        if (auto st = write_pack(packs, *key, pack); !st) return st;
    return write_offline_server_data(offline_server_data_folder(inputs.out_root), offline);
}

}  // namespace zo::sample
