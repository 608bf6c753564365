/*
 * Makes JPEG files for tests with libjpeg and also decodes with it, to give reference pixels. The
 * Make functions bring a bitmap or ready ink rows into the form Compress takes, which runs one
 * encode in memory. FindMarker and PutBigEndian16 locate and overwrite fields in a finished file.
 * Errors go to libjpeg's standard handler, which ends the process, so the input must be something
 * the library accepts.
 */
#include "JpegFixtures.h"

// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include <cstdlib>
#include <vector>

namespace {

// Luma sampled h x v against chroma; 0 x 0 keeps libjpeg's default.
struct Sampling {
    int h = 0, v = 0;
};

// Encodes rows of `components` bytes per pixel in `inSpace` as `fileSpace`.
std::string Compress(const std::vector<std::vector<JSAMPLE>>& rows, int width, int components,
                     J_COLOR_SPACE inSpace, J_COLOR_SPACE fileSpace, bool progressive, int quality,
                     Sampling sampling = {}) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    // libjpeg allocates the buffer with malloc, and pointer and size have their final values only
    // after jpeg_finish_compress. The caller owns the buffer, hence the free below.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(rows.size());
    info.input_components = components;
    info.in_color_space = inSpace;
    // The order matters: the defaults depend on in_color_space, and jpeg_set_colorspace resets the
    // sampling factors, so the caller's sampling has to follow it.
    jpeg_set_defaults(&info);
    jpeg_set_colorspace(&info, fileSpace);
    if (sampling.h > 0) {
        info.comp_info[0].h_samp_factor = sampling.h;
        info.comp_info[0].v_samp_factor = sampling.v;
    }
    jpeg_set_quality(&info, quality, TRUE);
    // The scan script depends on the components and the file's colour space, so this comes after
    // both are set.
    if (progressive) jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    for (const auto& row : rows) {
        JSAMPROW pointer = const_cast<JSAMPLE*>(row.data());
        jpeg_write_scanlines(&info, &pointer, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string bytes(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return bytes;
}

std::vector<std::vector<JSAMPLE>> BgrRows(const TBitmap& source) {
    std::vector<std::vector<JSAMPLE>> rows(static_cast<std::size_t>(source.Height()));
    for (int y = 0; y < source.Height(); ++y)
        rows[y].assign(source.ScanLine(y), source.ScanLine(y) + 3 * source.Width());
    return rows;
}

}  // namespace

std::string MakeProgressiveJpeg(const TBitmap& source, int lumaH, int lumaV, int quality) {
    // A lumaH of 0 asks for a grey file, and lumaV is then not used.
    if (lumaH == 0)
        return Compress(BgrRows(source), source.Width(), 3, JCS_EXT_BGR, JCS_GRAYSCALE, true,
                        quality);
    return Compress(BgrRows(source), source.Width(), 3, JCS_EXT_BGR, JCS_YCbCr, true, quality,
                    {lumaH, lumaV});
}

std::vector<std::uint8_t> LibjpegPixels(const std::string& bytes, unsigned denominator) {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    errors.emit_message = [](j_common_ptr, int) {};  // a cut file warns
    jpeg_create_decompress(&info);
    // libjpeg reads straight from bytes without copying them. At a cut end it supplies an end
    // marker itself, so decoding goes on to the last row.
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    jpeg_read_header(&info, TRUE);
    // Scaling has to be set between reading the header and starting. Sizes are rounded up, so 23
    // columns at 1/2 give 12, and output_width is read only after jpeg_start_decompress has
    // settled it.
    info.scale_num = 1;
    info.scale_denom = denominator;
    info.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&info);
    const std::size_t stride = std::size_t{info.output_width} * 3;
    std::vector<std::uint8_t> pixels(stride * info.output_height);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = pixels.data() + info.output_scanline * stride;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_destroy_decompress(&info);
    return pixels;
}

std::string MakeJpeg(const TBitmap& source, JpegKind kind, int quality) {
    const int width = source.Width();
    std::vector<std::vector<JSAMPLE>> rows(static_cast<std::size_t>(source.Height()));
    // Ink rows run red, green, blue, because cyan ink takes away red: a pure red pixel is stored
    // as 255, 0, 0, 255, meaning no cyan, full magenta and yellow, no black.
    const bool ink = kind == JpegKind::Cmyk || kind == JpegKind::Ycck;
    for (int y = 0; y < source.Height(); ++y) {
        const std::uint8_t* bgr = source.ScanLine(y);
        if (!ink) {
            rows[y].assign(bgr, bgr + 3 * width);
            continue;
        }
        // Stored inverted, as Adobe does: no black ink, and each colour's ink is 255 - value.
        for (int x = 0; x < width; ++x)
            rows[y].insert(rows[y].end(), {bgr[3 * x + 2], bgr[3 * x + 1], bgr[3 * x], 255});
    }
    switch (kind) {
        case JpegKind::Colour:
            return Compress(rows, width, 3, JCS_EXT_BGR, JCS_YCbCr, false, quality);
        case JpegKind::Grey:
            return Compress(rows, width, 3, JCS_EXT_BGR, JCS_GRAYSCALE, false, quality);
        case JpegKind::Progressive:
            return Compress(rows, width, 3, JCS_EXT_BGR, JCS_YCbCr, true, quality);
        case JpegKind::Cmyk:
        case JpegKind::Ycck:
            return MakeInkJpeg(rows, width, kind, quality);
    }
    return {};
}

std::string MakeInkJpeg(const std::vector<std::vector<std::uint8_t>>& rows, int width,
                        JpegKind kind, int quality) {
    // The rows are CMYK for both kinds; for Ycck libjpeg converts them while encoding.
    const J_COLOR_SPACE fileSpace = kind == JpegKind::Ycck ? JCS_YCCK : JCS_CMYK;
    return Compress(rows, width, 4, JCS_CMYK, fileSpace, false, quality);
}

// Gives the offset of the 0xFF byte, not of the data behind the marker, or npos when the pair does
// not occur.
std::size_t FindMarker(const std::string& jpeg, std::uint8_t code) {
    return jpeg.find(std::string{'\xFF', static_cast<char>(code)});
}

// JPEG stores 16-bit numbers high byte first: 300 becomes 01 2C. Both offset and offset + 1 must
// lie within bytes, and bits above the lowest 16 are dropped.
void PutBigEndian16(std::string& bytes, std::size_t offset, unsigned value) {
    bytes[offset] = static_cast<char>(value >> 8 & 0xFF);
    bytes[offset + 1] = static_cast<char>(value & 0xFF);
}
