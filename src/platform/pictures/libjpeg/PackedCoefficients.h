#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

struct jpeg_decompress_struct;

// A progressive JPEG keeps the coefficients of the whole picture until its last scan: 128
// bytes for each 8 x 8 block, some 108 MB for an 18-megapixel photo without chroma
// subsampling, whatever scale the pixels come out at. Most coefficients are zero, so the
// decompressor's block arrays are kept packed, a block row at a time, with only the rows
// libjpeg works on unpacked: a fifth of the memory or less for real photos.
class TPackedCoefficients {
  public:
    // Takes over the block arrays of `info`, between jpeg_create_decompress and
    // jpeg_start_decompress; must outlive every call into libjpeg for it. Arrays whose
    // unpacked size would pass `limit` bytes are refused as libjpeg refuses them.
    TPackedCoefficients(jpeg_decompress_struct* info, long limit);
    ~TPackedCoefficients();
    TPackedCoefficients(const TPackedCoefficients&) = delete;
    TPackedCoefficients& operator=(const TPackedCoefficients&) = delete;

    // What the packed rows hold now, in bytes.
    std::size_t PackedBytes() const;
    // How many block rows were packed so far: each at most once per scan that reads it.
    std::size_t StoredRows() const;

    struct State;

  private:
    std::unique_ptr<State> state_;
};

// One row of `blocks` blocks of 64 coefficients: each block as a 64-bit mask of its non-zero
// coefficients and then their values; a row of zeros packs to nothing. `packed` holds
// PackedBound(blocks) bytes; returns the length used.
constexpr std::size_t PackedBound(std::size_t blocks) { return blocks * (8 + 2 * 64); }
std::size_t PackBlocks(const std::int16_t* coefficients, std::size_t blocks, std::uint8_t* packed);
void UnpackBlocks(const std::uint8_t* packed, std::size_t length, std::int16_t* coefficients,
                  std::size_t blocks);
