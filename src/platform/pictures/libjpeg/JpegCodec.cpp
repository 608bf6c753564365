#include "platform/pictures/JpegImage.h"

// clang-format off
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <string_view>
#include <vector>

#include "platform/graphics/Resample.h"
#include "platform/pictures/JpegScans.h"
#include "platform/pictures/PictureLimit.h"
#include "platform/pictures/libjpeg/PackedCoefficients.h"
#include "platform/system/Errors.h"

namespace {

// Progressive pictures keep every coefficient of the whole picture, at full size whatever
// the scale: about 3 bytes a pixel, 6 without chroma subsampling. Up to some 90 (or 40)
// megapixels decode; beyond, libjpeg refuses, however little data the file holds. Decodes
// for pixels keep them packed, but refuse the same pictures.
constexpr long kMaxLibjpegMemory = 256L << 20;
// Each progressive scan costs a pass over the whole picture; real files use about ten.
constexpr int kMaxScans = 1000;

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

[[noreturn]] void JumpOut(j_common_ptr info) {
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

// Warnings (damaged or missing scan data, which libjpeg fills in) are not worth a word.
void Silence(j_common_ptr) {}

void LimitScans(j_common_ptr info) {
    if (!info->is_decompressor) return;
    if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number <= kMaxScans) return;
    info->err->msg_code = JERR_BAD_PROGRESSION;
    info->err->error_exit(info);
}

[[noreturn]] void ThrowJpegError(int code) {
    throw EInvalidGraphic("JPEG error #" + std::to_string(code));
}

// One libjpeg object (compressor or decompressor) whose failures come back as
// EInvalidGraphic. libjpeg reports errors by a call that must not return: it jumps back
// into Run, so the steps handed to Run must hold nothing that needs a destructor.
template <class Struct, void (*Destroy)(Struct*)>
class JpegSession {
  public:
    JpegSession() {
        info_.err = jpeg_std_error(&errors_.pub);
        errors_.pub.error_exit = JumpOut;
        errors_.pub.output_message = Silence;
    }
    ~JpegSession() { Destroy(&info_); }
    JpegSession(const JpegSession&) = delete;
    JpegSession& operator=(const JpegSession&) = delete;

    Struct* Info() { return &info_; }

    template <class Step>
    void Run(Step&& step) {
        if (!Guarded(step)) ThrowJpegError(errors_.pub.msg_code);
    }

  private:
    template <class Step>
    bool Guarded(Step& step) {
        if (setjmp(errors_.jump) != 0) return false;
        step();
        return true;
    }

    ErrorManager errors_{};
    Struct info_{};
};

class Decompressor : public JpegSession<jpeg_decompress_struct, jpeg_destroy_decompress> {
  public:
    // Creates the decompressor and reads the header of `bytes` (kept alive by the caller).
    // `forTranscoding`: the comment and application markers are kept for copying, and the
    // coefficients whole, since a compressor reads them through its own memory manager,
    // which knows only libjpeg's arrays. Otherwise a picture of several scans keeps its
    // coefficients packed.
    explicit Decompressor(std::string_view bytes, bool forTranscoding = false) {
        jpeg_decompress_struct* info = Info();
        progress_.progress_monitor = LimitScans;
        Run([&] {
            jpeg_create_decompress(info);  // clears everything but the error manager
            info->mem->max_memory_to_use = kMaxLibjpegMemory;
            info->progress = &progress_;
            if (forTranscoding) {
                jpeg_save_markers(info, JPEG_COM, 0xFFFF);
                for (int n = 0; n < 16; ++n) jpeg_save_markers(info, JPEG_APP0 + n, 0xFFFF);
            }
            jpeg_mem_src(info, reinterpret_cast<const unsigned char*>(bytes.data()),
                         static_cast<unsigned long>(bytes.size()));
            jpeg_read_header(info, TRUE);
        });
        if (!forTranscoding && jpeg_has_multiple_scans(info))
            packed_ = std::make_unique<TPackedCoefficients>(info, kMaxLibjpegMemory);
        ChooseScale(1);
    }

    // Decodes at 1/smallest or, for a picture beyond the limit, at the largest scale below
    // that fits: a very large photo still shows, and the saver shrinks it to the screen anyway.
    void ChooseScale(unsigned smallest) {
        jpeg_decompress_struct* info = Info();
        for (unsigned denominator : kJpegScaleDenominators) {
            if (denominator < smallest) continue;
            info->scale_num = 1;
            info->scale_denom = denominator;
            Run([&] { jpeg_calc_output_dimensions(info); });
            if (PictureFits(info->output_width, info->output_height)) return;
        }
        ThrowPictureTooLarge(info->image_width, info->image_height);
    }

  private:
    jpeg_progress_mgr progress_{};
    std::unique_ptr<TPackedCoefficients> packed_;
};

using Compressor = JpegSession<jpeg_compress_struct, jpeg_destroy_compress>;

bool IsInkColorSpace(J_COLOR_SPACE space) { return space == JCS_CMYK || space == JCS_YCCK; }

// Adobe writes CMYK inverted: each stored value is 255 minus the ink.
void CmykRowToBgr(const std::uint8_t* cmyk, std::uint8_t* bgr, int width) {
    for (int x = 0; x < width; ++x, cmyk += 4, bgr += 3) {
        const int k = cmyk[3];
        bgr[0] = static_cast<std::uint8_t>((cmyk[2] * k + 127) / 255);
        bgr[1] = static_cast<std::uint8_t>((cmyk[1] * k + 127) / 255);
        bgr[2] = static_cast<std::uint8_t>((cmyk[0] * k + 127) / 255);
    }
}

void ReadBgrRows(Decompressor& jpeg, TBitmap& bitmap) {
    jpeg_decompress_struct* info = jpeg.Info();
    std::array<JSAMPROW, 16> rows{};
    while (info->output_scanline < info->output_height) {
        const int first = static_cast<int>(info->output_scanline);
        const int count = std::min<int>(rows.size(), bitmap.Height() - first);
        for (int i = 0; i < count; ++i) rows[i] = bitmap.ScanLine(first + i);
        jpeg.Run([&] { jpeg_read_scanlines(info, rows.data(), static_cast<JDIMENSION>(count)); });
    }
}

void ReadCmykRows(Decompressor& jpeg, TBitmap& bitmap) {
    jpeg_decompress_struct* info = jpeg.Info();
    std::vector<std::uint8_t> cmyk(static_cast<std::size_t>(bitmap.Width()) * 4);
    JSAMPROW row = cmyk.data();
    while (info->output_scanline < info->output_height) {
        const int y = static_cast<int>(info->output_scanline);
        jpeg.Run([&] { jpeg_read_scanlines(info, &row, 1); });
        CmykRowToBgr(cmyk.data(), bitmap.ScanLine(y), bitmap.Width());
    }
}

// Collects the compressed bytes in a string, a block at a time.
class StringDestination {
  public:
    explicit StringDestination(jpeg_compress_struct* info) : block_(1 << 16) {
        manager_.self = this;
        manager_.pub.init_destination = Init;
        manager_.pub.empty_output_buffer = Flush;
        manager_.pub.term_destination = Finish;
        info->dest = &manager_.pub;
    }
    std::string Take() { return std::move(bytes_); }

  private:
    struct Manager {
        jpeg_destination_mgr pub;  // first, so that libjpeg's pointer leads back here
        StringDestination* self;
    };
    static StringDestination& Of(j_compress_ptr info) {
        return *reinterpret_cast<Manager*>(info->dest)->self;
    }
    static void Init(j_compress_ptr info) { Of(info).Restart(); }
    static boolean Flush(j_compress_ptr info) {
        Of(info).Append(info, Of(info).block_.size());
        Of(info).Restart();
        return TRUE;
    }
    static void Finish(j_compress_ptr info) {
        StringDestination& self = Of(info);
        self.Append(info, self.block_.size() - self.manager_.pub.free_in_buffer);
    }
    void Restart() {
        manager_.pub.next_output_byte = block_.data();
        manager_.pub.free_in_buffer = block_.size();
    }
    // No exception may cross libjpeg's frames: a failed append becomes a libjpeg error.
    void Append(j_compress_ptr info, std::size_t count) {
        bool appended = true;
        try {
            bytes_.append(reinterpret_cast<const char*>(block_.data()), count);
        } catch (const std::bad_alloc&) {
            appended = false;
        }
        if (appended) return;
        info->err->msg_code = JERR_OUT_OF_MEMORY;
        info->err->error_exit(reinterpret_cast<j_common_ptr>(info));
    }

    Manager manager_{};
    std::vector<JOCTET> block_;
    std::string bytes_;
};

// Starts the decode; true for a picture of inks, whose rows come as CMYK.
bool Start(Decompressor& jpeg) {
    jpeg_decompress_struct* info = jpeg.Info();
    const bool ink = IsInkColorSpace(info->jpeg_color_space);
    info->out_color_space = ink ? JCS_CMYK : JCS_EXT_BGR;
    jpeg.Run([&] { jpeg_start_decompress(info); });
    return ink;
}

std::unique_ptr<TBitmap> Decode(Decompressor& jpeg) {
    jpeg_decompress_struct* info = jpeg.Info();
    const bool ink = Start(jpeg);

    auto bitmap = std::make_unique<TBitmap>(static_cast<int>(info->output_width),
                                            static_cast<int>(info->output_height));
    if (ink)
        ReadCmykRows(jpeg, *bitmap);
    else
        ReadBgrRows(jpeg, *bitmap);
    // Whatever follows the last row (trailing markers, garbage) cannot spoil the picture,
    // so the decompressor is dropped without reading on to the end marker.
    return bitmap;
}

// Decodes at the scale `choose` sets, a progressive picture only in its turn.
template <class Work>
auto DecodeInTurn(std::string_view bytes, Work work) {
    CheckJpegDecodeCost(bytes);
    std::unique_lock<std::mutex> turn;  // outlives the decompressor and its coefficients
    Decompressor jpeg(bytes);
    if (jpeg.Info()->progressive_mode) turn = TakeProgressiveTurn();
    return work(jpeg);
}

void ChooseScaleCovering(Decompressor& jpeg, int width, int height) {
    const jpeg_decompress_struct* info = jpeg.Info();
    jpeg.ChooseScale(JpegScaleCovering(static_cast<int>(info->image_width),
                                       static_cast<int>(info->image_height), width, height));
}

}  // namespace

std::unique_ptr<TBitmap> DecodeJpeg(std::string_view bytes) { return DecodeInTurn(bytes, Decode); }

std::unique_ptr<TBitmap> DecodeJpegCovering(std::string_view bytes, int width, int height) {
    return DecodeInTurn(bytes, [&](Decompressor& jpeg) {
        ChooseScaleCovering(jpeg, width, height);
        return Decode(jpeg);
    });
}

void DecodeJpegInto(std::string_view bytes, TBitmap& target, const TRect& area) {
    DecodeInTurn(bytes, [&](Decompressor& jpeg) {
        ChooseScaleCovering(jpeg, area.Width(), area.Height());
        jpeg_decompress_struct* info = jpeg.Info();
        const bool ink = Start(jpeg);
        const int width = static_cast<int>(info->output_width);
        std::vector<std::uint8_t> read(std::size_t(width) * (ink ? 4 : 3));
        std::vector<std::uint8_t> bgr(ink ? std::size_t(width) * 3 : 0);
        int next = 0;  // the row libjpeg hands out next
        const auto row = [&](int y) -> const std::uint8_t* {
            if (y < next - 1) throw Exception("JPEG rows asked for out of order");
            for (; next <= y; ++next) {
                JSAMPROW into = read.data();
                jpeg.Run([&] { jpeg_read_scanlines(info, &into, 1); });
                if (ink) CmykRowToBgr(read.data(), bgr.data(), width);
            }
            return ink ? bgr.data() : read.data();
        };
        ResampleInto({width, static_cast<int>(info->output_height)}, row, target, area);
    });
}

TJPEGImage::TJPEGImage(std::string jpegBytes) : data_(std::move(jpegBytes)) {
    if (data_.empty()) return;
    Decompressor jpeg(data_);
    const jpeg_decompress_struct* info = jpeg.Info();
    width_ = static_cast<int>(info->output_width);
    height_ = static_cast<int>(info->output_height);
    grayscale_ = info->jpeg_color_space == JCS_GRAYSCALE;
    progressive_ = info->progressive_mode != 0;
}

std::string BaselineJpeg(std::string_view bytes) {
    CheckJpegDecodeCost(bytes);
    std::unique_lock<std::mutex> turn;
    Decompressor in(bytes, true);
    jpeg_decompress_struct* from = in.Info();
    if (from->progressive_mode) turn = TakeProgressiveTurn();
    jvirt_barray_ptr* coefficients = nullptr;
    in.Run([&] { coefficients = jpeg_read_coefficients(from); });
    Compressor out;
    jpeg_compress_struct* to = out.Info();
    out.Run([&] { jpeg_create_compress(to); });
    StringDestination destination(to);
    out.Run([&] {
        jpeg_copy_critical_parameters(from, to);  // sequential Huffman unless told otherwise
        to->optimize_coding = TRUE;
        jpeg_write_coefficients(to, coefficients);
        for (jpeg_saved_marker_ptr m = from->marker_list; m; m = m->next) {
            // The JFIF and Adobe markers are written anew with the frame.
            const auto says = [m](const char* name, unsigned length) {
                return m->data_length >= length && std::memcmp(m->data, name, length) == 0;
            };
            if (to->write_JFIF_header && m->marker == JPEG_APP0 && says("JFIF", 5)) continue;
            if (to->write_Adobe_marker && m->marker == JPEG_APP0 + 14 && says("Adobe", 5)) continue;
            jpeg_write_marker(to, m->marker, m->data, m->data_length);
        }
        jpeg_finish_compress(to);
    });
    return destination.Take();
}

std::string EncodeJpeg(const TBitmap& bitmap, int quality) {
    Compressor jpeg;
    jpeg_compress_struct* info = jpeg.Info();
    jpeg.Run([&] { jpeg_create_compress(info); });
    StringDestination out(info);
    jpeg.Run([&] {
        info->image_width = static_cast<JDIMENSION>(bitmap.Width());
        info->image_height = static_cast<JDIMENSION>(bitmap.Height());
        info->input_components = 3;
        info->in_color_space = JCS_EXT_BGR;
        jpeg_set_defaults(info);  // YCbCr with 2x2 chroma subsampling, baseline Huffman
        jpeg_set_quality(info, std::clamp(quality, 1, 100), TRUE);
        jpeg_start_compress(info, TRUE);
    });
    while (info->next_scanline < info->image_height) {
        // libjpeg only reads the row; its interface just lacks the const.
        JSAMPROW row =
            const_cast<std::uint8_t*>(bitmap.ScanLine(static_cast<int>(info->next_scanline)));
        jpeg.Run([&] { jpeg_write_scanlines(info, &row, 1); });
    }
    jpeg.Run([&] { jpeg_finish_compress(info); });
    return out.Take();
}
