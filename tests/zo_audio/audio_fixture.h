// Audio fixtures for the tests: RIFF files chunk by chunk, WAV files from our writer, audio packs
// and loose folders.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <stdlib.h>

#include "platform/file_io.h"
#include "support/temp_dir.h"
#include "vfs_pack/asset_path.h"
#include "vfs_pack/pack_archive.h"
#include "vfs_pack/pack_writer.h"
#include "zo_audio/wav_writer.h"

namespace zo::test {

// The tests use the built-in pack key whatever the developer's environment says.
inline const bool kAudioTestsBuiltInPackKey = (::unsetenv("VARDOZO_PACK_KEY"), true);

inline void put_le(std::vector<uint8_t>& out, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// One chunk: id, declared size (the body's length unless given) and body; an odd body gets its
// pad byte unless `pad` is false.
inline std::vector<uint8_t> chunk(std::string_view id, std::vector<uint8_t> body, int64_t declared = -1,
                                  bool pad = true) {
    std::vector<uint8_t> out(id.begin(), id.end());
    put_le(out, declared < 0 ? body.size() : static_cast<uint64_t>(declared), 4);
    out.insert(out.end(), body.begin(), body.end());
    if (pad && body.size() % 2 == 1) out.push_back(0);
    return out;
}

inline std::vector<uint8_t> fmt_body(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
    std::vector<uint8_t> out;
    put_le(out, tag, 2);
    put_le(out, channels, 2);
    put_le(out, rate, 4);
    put_le(out, uint64_t{rate} * channels * bits / 8, 4);
    put_le(out, channels * bits / 8, 2);
    put_le(out, bits, 2);
    return out;
}

inline std::vector<uint8_t> pcm16_bytes(const std::vector<int16_t>& samples) {
    std::vector<uint8_t> out;
    for (int16_t s : samples) put_le(out, static_cast<uint16_t>(s), 2);
    return out;
}

// "RIFF" + size + "WAVE" + the chunks.
inline std::vector<uint8_t> riff(const std::vector<std::vector<uint8_t>>& chunks) {
    std::vector<uint8_t> body;
    for (const auto& c : chunks) body.insert(body.end(), c.begin(), c.end());
    std::vector<uint8_t> out{'R', 'I', 'F', 'F'};
    put_le(out, body.size() + 4, 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E'});
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

inline std::vector<uint8_t> tone_wav(uint32_t rate = 22050, uint16_t channels = 1, double seconds = 0.05,
                                     double frequency = 440.0) {
    return encode_wav_pcm16(rate, channels, sine_tone_pcm16(rate, channels, frequency, 0.5, seconds));
}

inline void write_file(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    auto st = write_file_atomic(path, bytes);
    ASSERT_TRUE(st) << error_text(st.error());
}

struct AudioFile {
    std::string path;  // as the catalogs name it ("ui/ButtonClick.wav")
    std::vector<uint8_t> bytes;
};

// An audio pack at `path`: each file stored under "audio/" + its path, normalised.
inline void write_audio_pack(const std::filesystem::path& path, const std::vector<AudioFile>& files) {
    const auto& key = active_pack_key();
    ASSERT_TRUE(key);
    std::vector<PackSource> sources;
    for (const auto& f : files) {
        PackSource s;
        s.path = normalize_asset_path("audio/" + f.path);
        s.data = f.bytes;
        sources.push_back(std::move(s));
    }
    auto archive = build_pack(*key, sources);
    ASSERT_TRUE(archive) << error_text(archive.error());
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    auto st = write_pack_file(path, *archive);
    ASSERT_TRUE(st) << error_text(st.error());
}

// An MP3 fixture of tests/zo_audio/data.
inline std::vector<uint8_t> mp3_fixture(std::string_view name) {
    auto bytes = read_file_bytes(test::tests_source_dir() / "zo_audio" / "data" / name);
    EXPECT_TRUE(bytes) << name;
    return bytes ? *bytes : std::vector<uint8_t>{};
}

inline std::shared_ptr<const std::vector<uint8_t>> shared_bytes(std::vector<uint8_t> bytes) {
    return std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
}

inline void write_loose_folder(const std::filesystem::path& folder, const std::vector<AudioFile>& files) {
    for (const auto& f : files) write_file(folder / f.path, f.bytes);
}

}  // namespace zo::test
