#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics/Bitmap.h"

// JPEG files of every kind the decoder meets, written with libjpeg directly so that the
// fixtures do not depend on the encoder under test.
enum class JpegKind { Colour, Grey, Progressive, Cmyk, Ycck };
std::string MakeJpeg(const TBitmap& source, JpegKind kind, int quality = 95);
// A progressive JPEG with luma sampled lumaH x lumaV against chroma (0 x 0: grey).
std::string MakeProgressiveJpeg(const TBitmap& source, int lumaH, int lumaV, int quality = 92);
// libjpeg's own plain decode at 1/`denominator`: BGR rows, one after another.
std::vector<std::uint8_t> LibjpegPixels(const std::string& bytes, unsigned denominator = 1);

// A CMYK or YCCK JPEG from its stored samples: rows of C, M, Y and K bytes, each 255 minus
// the ink, as Adobe writes them.
std::string MakeInkJpeg(const std::vector<std::vector<std::uint8_t>>& rows, int width,
                        JpegKind kind, int quality = 95);

// The offset of the first marker FF `code`, or npos.
std::size_t FindMarker(const std::string& jpeg, std::uint8_t code);
// Stores big-endian 16-bit `value` at `offset`.
void PutBigEndian16(std::string& bytes, std::size_t offset, unsigned value);
