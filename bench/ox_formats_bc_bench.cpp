// Texture cache codecs: BC7/BC5 encoding of 2048² mip chains, the RGBA8 decode, the mip chain and
// the container writer. stb_dxt's BC1/BC3 on the same images is the speed floor.
// Images: a procedural photograph-like texture and a UI-like one, plus any image files listed in
// ZO_BENCH_IMAGES (colon-separated). Counters: Mpix/s per core (items), PSNR of level 0 in dB.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>

#include "bench/support/heap_allocations.h"
#include "ox_formats/bc_codecs.h"

extern "C" {
#include <stb_dxt.h>
}

namespace {

using namespace zo;

// Value noise summed over octaves: smooth regions, edges and fine grain, like a photograph.
RgbaImage photo_like(uint32_t size) {
    std::mt19937 rng(42);
    constexpr int kGrid = 257;
    std::vector<float> lattice(kGrid * kGrid * 3);
    for (auto& v : lattice) v = static_cast<float>(rng() % 1000) / 1000.0f;
    auto noise = [&](float x, float y, int c) {
        const int xi = static_cast<int>(x) % (kGrid - 1), yi = static_cast<int>(y) % (kGrid - 1);
        const float fx = x - std::floor(x), fy = y - std::floor(y);
        auto at = [&](int i, int j) { return lattice[(j * kGrid + i) * 3 + c]; };
        const float a = at(xi, yi) + (at(xi + 1, yi) - at(xi, yi)) * fx;
        const float b = at(xi, yi + 1) + (at(xi + 1, yi + 1) - at(xi, yi + 1)) * fx;
        return a + (b - a) * fy;
    };
    RgbaImage img{size, size, std::vector<uint8_t>(size_t{size} * size * 4)};
    for (uint32_t y = 0; y < size; ++y) {
        for (uint32_t x = 0; x < size; ++x) {
            uint8_t* p = &img.pixels[(size_t{y} * size + x) * 4];
            for (int c = 0; c < 3; ++c) {
                float v = 0, amp = 0.5f, freq = 4.0f / static_cast<float>(size);
                for (int o = 0; o < 9; ++o, amp *= 0.62f, freq *= 2.0f) v += amp * noise(x * freq, y * freq, c);
                // Channels share most of their structure, as in natural images; sensor grain on top.
                float luma = 0;
                amp = 0.5f, freq = 8.0f / static_cast<float>(size);
                for (int o = 0; o < 9; ++o, amp *= 0.6f, freq *= 2.0f) luma += amp * noise(x * freq, y * freq, 1);
                const float grain = static_cast<float>(rng() % 5) - 2.0f;
                p[c] = static_cast<uint8_t>(std::clamp((0.7f * luma + 0.4f * v) * 190.0f + grain, 0.0f, 255.0f));
            }
            p[3] = 255;
        }
    }
    return img;
}

// Flat panels, borders, a soft shadow, text-like strokes and icons with alpha cut-outs.
RgbaImage ui_like(uint32_t size) {
    std::mt19937 rng(7);
    RgbaImage img{size, size, std::vector<uint8_t>(size_t{size} * size * 4)};
    for (uint32_t y = 0; y < size; ++y) {
        for (uint32_t x = 0; x < size; ++x) {
            uint8_t* p = &img.pixels[(size_t{y} * size + x) * 4];
            const uint32_t cx = x % 256, cy = y % 256;
            const bool border = cx < 6 || cy < 6 || cx > 249 || cy > 249;
            const bool text = cy > 200 && cy < 214 && cx > 20 && cx < 230 && ((cx * 7 + cy * 3) % 11) < 4;
            const float d = std::hypot(float(cx) - 128.0f, float(cy) - 100.0f);
            if (d < 60.0f) {  // icon: a disc with an anti-aliased, transparent outside
                p[0] = 220;
                p[1] = static_cast<uint8_t>(80 + d);
                p[2] = 30;
                p[3] = 255;
            } else if (d < 64.0f) {
                p[0] = 220, p[1] = 140, p[2] = 30;
                p[3] = static_cast<uint8_t>(255.0f * (64.0f - d) / 4.0f);
            } else if (border || text) {
                p[0] = 235, p[1] = 200, p[2] = 120, p[3] = 255;
            } else {
                p[0] = 24, p[1] = 28, p[2] = 40;
                p[3] = static_cast<uint8_t>(cy > 230 ? 160 : 255);
            }
        }
    }
    (void)rng;
    return img;
}

std::vector<uint8_t> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

struct Sample {
    std::string name;
    RgbaMipChain chain;
    uint64_t chain_pixels = 0;
};

const std::vector<Sample>& samples() {
    static const std::vector<Sample> all = [] {
        std::vector<Sample> out;
        out.push_back({"photo_like_2048", build_rgba_mip_chain(photo_like(2048), false)});
        out.push_back({"ui_like_2048", build_rgba_mip_chain(ui_like(2048), true)});
        if (const char* list = std::getenv("ZO_BENCH_IMAGES")) {
            std::string s = list;
            size_t start = 0;
            while (start <= s.size()) {
                const size_t end = std::min(s.find(':', start), s.size());
                const std::string path = s.substr(start, end - start);
                start = end + 1;
                if (path.empty()) continue;
                auto chain = decode_texture_with_mips(read_file(path), true);
                if (chain) out.push_back({std::filesystem::path(path).filename().string(), std::move(*chain)});
            }
        }
        for (auto& s : out)
            for (const auto& l : s.chain.levels) s.chain_pixels += uint64_t{l.width} * l.height;
        return out;
    }();
    return all;
}

double psnr(const RgbaImage& a, const RgbaImage& b) {
    double se = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) {
        const double d = double(a.pixels[i]) - double(b.pixels[i]);
        se += d * d;
    }
    return se == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 * double(a.pixels.size()) / se);
}

void gather(const RgbaImage& img, uint32_t i, uint32_t j, uint8_t* out) {
    for (uint32_t k = 0; k < 16; ++k) {
        const uint32_t x = std::min(4 * i + k % 4, img.width - 1), y = std::min(4 * j + k / 4, img.height - 1);
        std::memcpy(out + 4 * k, &img.pixels[(size_t{y} * img.width + x) * 4], 4);
    }
}

// BC1 colour block decode (four-colour mode only, as stb_dxt writes for c0 > c1; else three-colour).
void decode_bc1(const uint8_t* b, uint8_t* out) {
    const uint32_t c0 = b[0] | b[1] << 8, c1 = b[2] | b[3] << 8;
    int pal[4][3];
    auto rgb = [](uint32_t c, int* o) {
        o[0] = int((c >> 11) & 31) * 255 / 31;
        o[1] = int((c >> 5) & 63) * 255 / 63;
        o[2] = int(c & 31) * 255 / 31;
    };
    rgb(c0, pal[0]);
    rgb(c1, pal[1]);
    for (int c = 0; c < 3; ++c) {
        if (c0 > c1) {
            pal[2][c] = (2 * pal[0][c] + pal[1][c]) / 3;
            pal[3][c] = (pal[0][c] + 2 * pal[1][c]) / 3;
        } else {
            pal[2][c] = (pal[0][c] + pal[1][c]) / 2;
            pal[3][c] = 0;
        }
    }
    const uint32_t bits = b[4] | b[5] << 8 | b[6] << 16 | uint32_t(b[7]) << 24;
    for (int k = 0; k < 16; ++k)
        for (int c = 0; c < 3; ++c) out[4 * k + c] = static_cast<uint8_t>(pal[(bits >> (2 * k)) & 3][c]);
}

// Level-0 PSNR of stb_dxt (BC1 for opaque samples, BC3 otherwise) for the quality comparison.
double stb_psnr(const RgbaImage& img, bool bc3) {
    RgbaImage out{img.width, img.height, std::vector<uint8_t>(img.pixels.size())};
    uint8_t px[64], dec[64], block[16];
    for (uint32_t j = 0; j < (img.height + 3) / 4; ++j)
        for (uint32_t i = 0; i < (img.width + 3) / 4; ++i) {
            gather(img, i, j, px);
            stb_compress_dxt_block(block, px, bc3 ? 1 : 0, STB_DXT_NORMAL);
            const uint8_t* colour = bc3 ? block + 8 : block;
            decode_bc1(colour, dec);
            if (bc3) {
                const auto a = decode_bc4_block(block);
                for (int k = 0; k < 16; ++k) dec[4 * k + 3] = a[k];
            } else {
                for (int k = 0; k < 16; ++k) dec[4 * k + 3] = 255;
            }
            for (uint32_t k = 0; k < 16; ++k) {
                const uint32_t x = 4 * i + k % 4, y = 4 * j + k / 4;
                if (x < img.width && y < img.height)
                    std::memcpy(&out.pixels[(size_t{y} * img.width + x) * 4], dec + 4 * k, 4);
            }
        }
    return psnr(img, out);
}

void BM_EncodeBc7Chain(benchmark::State& state, size_t which) {
    const Sample& s = samples().at(which);
    OxBcTexture tex;
    for (auto _ : state) {
        tex = encode_bc7(s.chain, true);
        benchmark::DoNotOptimize(tex.mips.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(s.chain_pixels));
    state.counters["psnr_db"] = psnr(s.chain.levels[0], ox_bc_decode_rgba8(tex).value().levels[0]);
    // The output digest, to compare builds and machines: the encoder is bit-exact by design.
    uint32_t digest = 2166136261u;
    for (const auto& m : tex.mips)
        for (uint8_t b : m.data) digest = (digest ^ b) * 16777619u;
    char label[32];
    std::snprintf(label, sizeof label, "digest=%08x", digest);
    state.SetLabel(label);
    // Share of level-0 blocks leaving early (solid or first error below 65) and written in mode 5.
    const RgbaImage& img = s.chain.levels[0];
    uint64_t blocks = 0, early = 0, mode5 = 0;
    uint8_t px[64];
    for (uint32_t j = 0; j < (img.height + 3) / 4; ++j)
        for (uint32_t i = 0; i < (img.width + 3) / 4; ++i) {
            gather(img, i, j, px);
            Bc7BlockTrace t;
            const BcBlock b = bc7_encode_block(px, &t);
            ++blocks;
            early += t.solid || t.first_error < 65;
            mode5 += (b[0] & 0x3F) == 0x20;
        }
    state.counters["early_exit"] = double(early) / double(blocks);
    state.counters["mode5"] = double(mode5) / double(blocks);
}

void BM_StbDxtChain(benchmark::State& state, size_t which, bool bc3) {
    const Sample& s = samples().at(which);
    std::vector<uint8_t> out;
    for (auto _ : state) {
        for (const RgbaImage& img : s.chain.levels) {
            const uint32_t bx = (img.width + 3) / 4, by = (img.height + 3) / 4;
            out.assign(size_t{bx} * by * (bc3 ? 16 : 8), 0);
            uint8_t px[64];
            for (uint32_t j = 0; j < by; ++j)
                for (uint32_t i = 0; i < bx; ++i) {
                    gather(img, i, j, px);
                    stb_compress_dxt_block(&out[(size_t{j} * bx + i) * (bc3 ? 16 : 8)], px, bc3 ? 1 : 0,
                                           STB_DXT_NORMAL);
                }
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(s.chain_pixels));
    state.counters["psnr_db"] = stb_psnr(s.chain.levels[0], bc3);
}

void BM_EncodeBc5Chain(benchmark::State& state) {
    const Sample& s = samples().at(0);
    for (auto _ : state) {
        auto tex = encode_bc5(s.chain);
        benchmark::DoNotOptimize(tex.mips.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(s.chain_pixels));
}

void BM_DecodeRgba8(benchmark::State& state, bool bc5) {
    const Sample& s = samples().at(bc5 ? 0 : 1);
    const OxBcTexture tex = bc5 ? encode_bc5(s.chain) : encode_bc7(s.chain, true);
    for (auto _ : state) {
        auto chain = ox_bc_decode_rgba8(tex);
        if (!chain) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(chain);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(s.chain_pixels));
}

void BM_BuildMipChain(benchmark::State& state, bool cutout) {
    const RgbaImage& base = samples().at(1).chain.levels[0];
    for (auto _ : state) {
        state.PauseTiming();
        RgbaImage copy = base;
        state.ResumeTiming();
        auto chain = build_rgba_mip_chain(std::move(copy), cutout);
        benchmark::DoNotOptimize(chain.levels.data());
    }
    // Counted in source pixels of the full image.
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(base.width) * base.height);
}

void BM_WriteOxBc(benchmark::State& state) {
    const OxBcTexture tex = encode_bc7(samples().at(1).chain, true);
    uint64_t allocations = 0;
    for (auto _ : state) {
        const uint64_t before = bench::heap_allocations();
        auto bytes = write_ox_bc(tex);
        allocations = bench::heap_allocations() - before;
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["allocations"] = double(allocations);
}

const int kRegistered = [] {
    for (size_t i = 0; i < samples().size(); ++i) {
        const std::string& n = samples()[i].name;
        benchmark::RegisterBenchmark(("encode_bc7/" + n).c_str(), BM_EncodeBc7Chain, i)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("stb_dxt_bc1/" + n).c_str(), BM_StbDxtChain, i, false)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("stb_dxt_bc3/" + n).c_str(), BM_StbDxtChain, i, true)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("encode_bc5/photo_like_2048", BM_EncodeBc5Chain)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("decode_rgba8/bc7_ui_like_2048", BM_DecodeRgba8, false)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("decode_rgba8/bc5_photo_like_2048", BM_DecodeRgba8, true)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("build_rgba_mip_chain/2048", BM_BuildMipChain, false)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("build_rgba_mip_chain/2048_cutout", BM_BuildMipChain, true)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("write_ox_bc/ui_like_2048", BM_WriteOxBc)->Unit(benchmark::kMillisecond);
    return 0;
}();

}  // namespace
