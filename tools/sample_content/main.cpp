// Writes the sample packs into the folder given as the first argument: a UI pack with the mouse
// cursors, drawn here, and the loading screen's pictures, an audio pack of generated tones, and a
// boot-video pack with the loading screen's clip. The pictures' folder and the clip (made with
// ffmpeg by the build) are the second and third arguments. Later content (maps, meshes, catalogs)
// joins them as the client reads more.
#include <cmath>
#include <cstdio>
#include <numbers>
#include <filesystem>
#include <string>
#include <vector>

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

namespace {

struct Rgba {
    uint8_t r, g, b, a;
};

void append_png(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

std::vector<uint8_t> encode_png(int w, int h, const std::vector<Rgba>& pixels) {
    std::vector<uint8_t> out;
    stbi_write_png_to_func(append_png, &out, w, h, 4, pixels.data(), w * 4);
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

// The audio pack: a few interface sounds and a login theme loop, so that the client has sound
// without the real audio files. The theme is WAV data under the track's .mp3 name: the mixer tries
// WAV before MP3, and no MP3 encoder is at hand here.
int write_audio_pack(const std::filesystem::path& dir, const zo::PackKey& key) {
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
    std::vector<zo::PackSource> sources;
    for (const auto& f : files) {
        zo::PackSource s;
        s.path = zo::normalize_asset_path(std::string("audio/") + f.path);
        s.data = f.data;
        s.flags = static_cast<uint32_t>(zo::PackCompression::deflate);
        sources.push_back(std::move(s));
    }
    auto archive = zo::build_pack(key, sources);
    if (!archive) {
        std::fprintf(stderr, "sample_content: %s\n", zo::error_text(archive.error()).c_str());
        return 1;
    }
    if (auto st = zo::write_pack_file(dir / "36_audio.zpak", *archive); !st) {
        std::fprintf(stderr, "sample_content: %s\n", zo::error_text(st.error()).c_str());
        return 1;
    }
    return 0;
}

std::vector<uint8_t> read_or_report(const std::filesystem::path& path) {
    auto bytes = zo::read_file_bytes(path);
    if (!bytes) {
        std::fprintf(stderr, "sample_content: %s\n", zo::error_text(bytes.error()).c_str());
        return {};
    }
    return std::move(*bytes);
}

// The loading screen's clip, in the archive the loading screen searches when it has no packs yet:
// stored as it is (a video does not compress).
int write_boot_video_pack(const std::filesystem::path& dir, const zo::PackKey& key, const std::filesystem::path& clip) {
    zo::PackSource s;
    s.path = zo::normalize_asset_path("ui/loading/LoadingBackdropQel.mp4");
    s.data = read_or_report(clip);
    if (s.data.empty()) return 1;
    s.flags = static_cast<uint32_t>(zo::PackCompression::stored);
    auto archive = zo::build_pack(key, std::span(&s, 1));
    if (!archive) {
        std::fprintf(stderr, "sample_content: %s\n", zo::error_text(archive.error()).c_str());
        return 1;
    }
    if (auto st = zo::write_pack_file(dir / "37_video_boot.zpak", *archive); !st) {
        std::fprintf(stderr, "sample_content: %s\n", zo::error_text(st.error()).c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: sample_content <packs-dir> <loading-images-dir> <loading-clip>\n");
        return 2;
    }
    const std::filesystem::path images = argv[2];
    const std::filesystem::path dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);

    const auto& key = zo::active_pack_key();
    if (!key) {
        std::fprintf(stderr, "sample_content: %s\n", zo::error_text(key.error()).c_str());
        return 1;
    }
    const struct {
        const char* path;
        std::vector<uint8_t> data;
    } files[] = {
        {"ui/cursors/CursorDefault.png", arrow_cursor({240, 232, 214, 255})},
        {"ui/cursors/CursorAttack.png", arrow_cursor({222, 84, 64, 255})},
        {"ui/cursors/CursorGetItem.png", arrow_cursor({236, 196, 92, 255})},
        {"ui/cursors/CursorTalkNpc.png", talk_sheet()},
        {"ui/loading/LoadingWallpaperQel.jpg", read_or_report(images / "LoadingWallpaperQel.jpg")},
        {"ui/loading/LoadingLogoQel.png", read_or_report(images / "LoadingLogoQel.png")},
    };
    std::vector<zo::PackSource> sources;
    for (const auto& f : files) {
        if (f.data.empty()) return 1;
        zo::PackSource s;
        s.path = zo::normalize_asset_path(f.path);
        s.data = f.data;
        s.flags = static_cast<uint32_t>(zo::PackCompression::stored);
        sources.push_back(std::move(s));
    }
    auto archive = zo::build_pack(*key, sources);
    if (!archive) {
        std::fprintf(stderr, "sample_content: %s\n", zo::error_text(archive.error()).c_str());
        return 1;
    }
    if (auto st = zo::write_pack_file(dir / "01_shaders_ui.zpak", *archive); !st) {
        std::fprintf(stderr, "sample_content: %s\n", zo::error_text(st.error()).c_str());
        return 1;
    }
    if (int status = write_audio_pack(dir, *key); status != 0) return status;
    return write_boot_video_pack(dir, *key, argv[3]);
}
