#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// One row of a scaled copy: pixel k of `out` (3 bytes each) becomes the pixel in column
// columns[k] of the source row `in`, of which `inBytes` bytes may be read. Every column
// must lie inside the row.
void CopyScaledRow(std::uint8_t* out, const std::uint8_t* in, std::size_t inBytes,
                   std::span<const int> columns);

// The same without vector instructions: the result the fast path must match.
void CopyScaledRowPortable(std::uint8_t* out, const std::uint8_t* in, std::size_t inBytes,
                           std::span<const int> columns);

// The rows of a scaled copy all sample the same columns. Worked out once, every 16 bytes of
// a row then come from up to four 16-byte windows of its source row through byte shuffles,
// which serves any enlargement and reductions down to about a quarter. Other scales, and
// copies of few rows, go pixel by pixel through CopyScaledRow.
class ScaledRowPlan {
  public:
    static constexpr int kMaxWindows = 4;

    // For `rows` rows whose pixel k is column columns[k] of a source row of `inBytes` bytes;
    // `columns` must stay valid while the plan is used.
    void Prepare(std::span<const int> columns, std::size_t inBytes, std::size_t rows);
    // Pixels first .. end - 1 of a row, written from `out` on.
    void Copy(std::uint8_t* out, const std::uint8_t* in, std::size_t first, std::size_t end) const;

    struct Window {
        alignas(16) std::uint8_t Mask[16];  // window byte of each output byte, 0x80: none
        std::int32_t Base;                  // where the window starts in the source row
    };

  private:
    bool PlanChunks();

    std::span<const int> columns_;
    std::size_t inBytes_ = 0;
    int windows_ = 0;             // windows per chunk, 0: no plan
    std::vector<Window> chunks_;  // the windows of every chunk, chunk after chunk
};
