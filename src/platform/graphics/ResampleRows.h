#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// The row kernels of Resample and the fixed-point form they share.

// Weights have 14 fraction bits and add up to exactly kResampleOne on each output pixel.
inline constexpr int kResampleWeightBits = 14;
inline constexpr int kResampleOne = 1 << kResampleWeightBits;
// Filtered rows keep 7 bits below the colour value (255 << 7 still fits an int16) and four
// values a pixel: blue, green, red and a 0, so that a pixel fills 64 bits.
inline constexpr int kMidBits = 7;
inline constexpr int kMidValues = 4;

// Where each output index of one axis reads: Taps neighbouring source indices from First[i]
// on, with Taps weights each (Weights[i * Taps + k] for source First[i] + k).
struct AxisWeights {
    int Taps = 0;
    std::vector<int> First;
    std::vector<std::int16_t> Weights;
};

// Filters source rows across (3 bytes a pixel in, kMidValues int16 a pixel out) by the path
// of the SIMD level in force when it is made.
class AcrossFilter {
  public:
    AcrossFilter(const AxisWeights& across, int sourceWidth);
    void Run(const std::uint8_t* in, std::int16_t* out) const;

  private:
    const AxisWeights& across_;
    // For the vector path: the outputs whose reads all lie inside the row, and their
    // weights rearranged for it.
    std::size_t vectorOutputs_ = 0;
    int chunks_ = 0;
    std::vector<std::int16_t> vectorWeights_;
};

// sums[i] += w * row[i] for n values.
void AddFilteredRow(std::int32_t* sums, const std::int16_t* row, std::int32_t w, std::size_t n);
// Rounded sums (kMidValues a pixel, fixed point of both passes) to `pixels` pixels of 3 bytes.
void FinishRow(const std::int32_t* sums, std::uint8_t* out, std::size_t pixels);
