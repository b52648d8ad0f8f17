// Block codecs of the texture cache: a fast deterministic BC7 encoder (modes 6 and 5), BC4/BC5,
// and the CPU decode of cached textures back to RGBA8.
#pragma once

#include <array>
#include <cstdint>

#include "ox_formats/ox_bc_texture.h"

namespace zo {

// A mode-6 endpoint: 7-bit values and the 8-bit colour, both packed R in the low byte, then G, B, A.
struct Bc7Mode6Endpoint {
    uint32_t q = 0;
    uint8_t p = 0;
    uint32_t colour = 0;
};

struct Bc7Mode6Indices {
    std::array<uint8_t, 16> indices{};
    uint32_t error = 0;
};

using BcBlock = std::array<uint8_t, 16>;

// What the block encoder decided on the way, for tests and tuning.
struct Bc7BlockTrace {
    bool solid = false;
    uint32_t first_error = 0;  // mode 6 before the least-squares refit
    bool refit_tried = false;
    uint32_t refit_error = 0;
    bool mode5_tried = false;
    uint32_t mode5_error = 0;
    uint32_t final_error = 0;  // of the block written
};

// One block of 16 RGBA8 pixels (row-major) to a mode-6 or mode-5 block.
BcBlock bc7_encode_block(const uint8_t* pixels, Bc7BlockTrace* trace = nullptr);

// `flag` only picks the format byte: 0 (sRGB colour) when true, 1 (linear data) when false.
OxBcTexture encode_bc7(const RgbaMipChain& chain, bool flag);

Bc7Mode6Endpoint bc7_quantize_mode6_endpoint(const std::array<float, 4>& e);
Bc7Mode6Indices bc7_mode6_select_indices(const uint8_t* pixels, uint32_t c0, uint32_t c1);
BcBlock bc7_pack_mode6(uint32_t q0, uint8_t p0, uint32_t q1, uint8_t p1, std::array<uint8_t, 16> indices);

// One BC7 block (any mode) to 16 RGBA8 pixels in row-major order. A block with no valid mode
// decodes to opaque white.
void bc7_decode_block(const uint8_t* block, uint8_t* out_rgba);

std::array<uint8_t, 8> encode_bc4_block(const uint8_t* values);
std::array<uint8_t, 16> decode_bc4_block(const uint8_t* block);

OxBcTexture encode_bc5(const RgbaMipChain& chain);

// Decodes every mip, each at least 1 x 1. A mip larger than kOxBcMaxSide on a side (which
// read_ox_bc never returns) is an error rather than an allocation the process cannot make.
Result<RgbaMipChain> ox_bc_decode_rgba8(const OxBcTexture& texture);

// The BC7 partition tables, shared with the tests: subset of each pixel for two and three subsets,
// and the anchor pixels of subsets 1 and 2.
using Bc7PartitionTable = std::array<std::array<uint8_t, 16>, 64>;
extern const Bc7PartitionTable kBc7Partition2;
extern const Bc7PartitionTable kBc7Partition3;
extern const std::array<uint8_t, 64> kBc7Anchor2;
extern const std::array<uint8_t, 64> kBc7Anchor3Second;
extern const std::array<uint8_t, 64> kBc7Anchor3Third;

}  // namespace zo
