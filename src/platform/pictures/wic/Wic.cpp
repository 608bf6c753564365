/*
 * Decodes and encodes pictures in memory through WIC, with a factory kept for each thread. For
 * decoding, OpenWicFrame builds a chain of stream, decoder and frame, WicBgr puts a scaler if
 * needed and a converter behind it, and CopyWicRows pulls the pixels through that chain into a
 * bitmap. EncodeWic goes the other way, from bitmap rows into a growing memory stream that is read
 * back as a string. WIC failures checked on the way leave as EInvalidGraphic through Check.
 */
#include "platform/pictures/wic/Wic.h"

#include <algorithm>

#include "platform/system/Errors.h"

namespace {

// COM started on every thread that decodes (the saver decodes ahead on a worker), with the
// factory of that thread; both go when the thread ends.
struct TWicThread {
    TWicThread() {
        const HRESULT started = ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        // A thread already in COM (a dialog's) keeps its own apartment; WIC works in both.
        ownsCom = SUCCEEDED(started);
        ::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                           IID_PPV_ARGS(&factory));
    }
    // The factory is released by hand because members are destroyed only after this body, which
    // would be after COM has shut down. CoUninitialize must match a successful start, so a thread
    // whose start failed skips it.
    ~TWicThread() {
        factory.Reset();
        if (ownsCom) ::CoUninitialize();
    }
    bool ownsCom = false;
    ComPtr<IWICImagingFactory> factory;
};

// The thread's object is built at the first call and only once, so a factory that could not be
// created stays null and every later call on that thread throws too.
IWICImagingFactory& Factory() {
    thread_local TWicThread thread;
    if (!thread.factory) throw EInvalidGraphic("Windows Imaging Component is not available");
    return *thread.factory.Get();
}

// A failure text ending in "#" gets the system's code for what went wrong.
void Check(HRESULT result, const std::string& failure) {
    if (SUCCEEDED(result)) return;
    // Only the low 16 bits are shown: "error #" with result 0x88982F50 gives "error #12112", from
    // 0x2F50.
    const bool numbered = !failure.empty() && failure.back() == '#';
    throw EInvalidGraphic(numbered ? failure + std::to_string(result & 0xFFFF) : failure);
}

}  // namespace

TWicFrame OpenWicFrame(std::string_view bytes, const std::string& failure) {
    TWicFrame picture;
    IWICImagingFactory& factory = Factory();
    Check(factory.CreateStream(&picture.Stream), failure);
    // WIC only reads through the pointer; its interface just lacks the const.
    auto* data = reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data()));
    // The stream refers to the caller's memory and makes no copy. Pixels are decoded later, when
    // rows are copied, so the bytes must last until then.
    Check(picture.Stream->InitializeFromMemory(data, static_cast<DWORD>(bytes.size())), failure);
    Check(factory.CreateDecoderFromStream(picture.Stream.Get(), nullptr,
                                          WICDecodeMetadataCacheOnDemand, &picture.Decoder),
          failure);
    Check(picture.Decoder->GetFrame(0, &picture.Frame), failure);
    UINT width = 0, height = 0;
    Check(picture.Frame->GetSize(&width, &height), failure);
    picture.Width = static_cast<int>(width);
    picture.Height = static_cast<int>(height);
    return picture;
}

ComPtr<IWICBitmapSource> WicBgr(IWICBitmapSource* source, int width, int height,
                                const std::string& failure) {
    IWICImagingFactory& factory = Factory();
    ComPtr<IWICBitmapSource> sized = source;
    UINT w = 0, h = 0;
    Check(source->GetSize(&w, &h), failure);
    // Any difference brings in the scaler, a larger target as well as a smaller one. A caller
    // passing the frame's own size, as DecodePng does, skips it.
    if (static_cast<int>(w) != width || static_cast<int>(h) != height) {
        ComPtr<IWICBitmapScaler> scaler;
        Check(factory.CreateBitmapScaler(&scaler), failure);
        Check(scaler->Initialize(source, static_cast<UINT>(width), static_cast<UINT>(height),
                                 WICBitmapInterpolationModeFant),
              failure);
        sized = scaler;
    }
    ComPtr<IWICFormatConverter> converter;
    Check(factory.CreateFormatConverter(&converter), failure);
    // This only sets up the conversion; pixels are converted when CopyPixels asks for them. No
    // palette is needed, since the target format is not indexed.
    Check(converter->Initialize(sized.Get(), GUID_WICPixelFormat24bppBGR, WICBitmapDitherTypeNone,
                                nullptr, 0, WICBitmapPaletteTypeCustom),
          failure);
    return converter;
}

void CopyWicRows(IWICBitmapSource* bgr, int first, int count, TBitmap& into, int at,
                 const std::string& failure) {
    // This also keeps count - 1 below from wrapping to a huge unsigned number.
    if (count <= 0) return;
    // Only the target rows are tested here; a range outside the source is left for WIC to refuse.
    if (at < 0 || at + count > into.Height()) throw Exception("Picture rows outside the bitmap");
    const UINT stride = static_cast<UINT>(into.Stride());
    const WICRect rows{0, first, into.Width(), count};
    // The last row counts without its padding: 3 rows of 5 pixels at a stride of 16 need 16 * 2 +
    // 15 = 47 bytes.
    const UINT bytes = stride * static_cast<UINT>(count - 1) + static_cast<UINT>(into.Width()) * 3;
    Check(bgr->CopyPixels(&rows, stride, bytes, into.ScanLine(at)), failure);
}

std::string EncodeWic(const TBitmap& bitmap, const GUID& format, int quality) {
    const std::string failure = "Cannot encode the picture";
    IWICImagingFactory& factory = Factory();
    ComPtr<IStream> memory;
    // TRUE lets the stream free its memory block when it is released.
    Check(::CreateStreamOnHGlobal(nullptr, TRUE, &memory), failure);
    ComPtr<IWICBitmapEncoder> encoder;
    Check(factory.CreateEncoder(format, nullptr, &encoder), failure);
    Check(encoder->Initialize(memory.Get(), WICBitmapEncoderNoCache), failure);
    ComPtr<IWICBitmapFrameEncode> frame;
    ComPtr<IPropertyBag2> options;
    Check(encoder->CreateNewFrame(&frame, &options), failure);
    // The option has to be in the bag before the frame is initialized from it below; with quality
    // 0 the bag is passed on untouched.
    if (quality > 0) {
        PROPBAG2 name{};
        name.pstrName = const_cast<LPOLESTR>(L"ImageQuality");
        VARIANT value;
        ::VariantInit(&value);
        value.vt = VT_R4;
        // WIC takes the quality as a fraction: 85 becomes 0.85, and 250 is first held to 100 and
        // becomes 1.0.
        value.fltVal = static_cast<float>(std::clamp(quality, 1, 100)) / 100.0f;
        options->Write(1, &name, &value);
    }
    Check(frame->Initialize(options.Get()), failure);
    Check(frame->SetSize(static_cast<UINT>(bitmap.Width()), static_cast<UINT>(bitmap.Height())),
          failure);
    WICPixelFormatGUID pixels = GUID_WICPixelFormat24bppBGR;
    Check(frame->SetPixelFormat(&pixels), failure);
    // Rows go in one at a time at exactly width * 3 bytes, so padding in the bitmap never reaches
    // the encoder.
    for (int y = 0; y < bitmap.Height(); ++y) {
        // WIC only reads the row; its interface just lacks the const.
        auto* row = const_cast<BYTE*>(bitmap.ScanLine(y));
        const UINT bytes = static_cast<UINT>(bitmap.Width()) * 3;
        Check(frame->WritePixels(1, bytes, bytes, row), failure);
    }
    // The frame is committed before its encoder, and the stream holds the complete picture only
    // after both.
    Check(frame->Commit(), failure);
    Check(encoder->Commit(), failure);
    STATSTG stat{};
    Check(memory->Stat(&stat, STATFLAG_NONAME), failure);
    std::string bytes(static_cast<std::size_t>(stat.cbSize.QuadPart), '\0');
    // Encoding leaves the stream's position away from the start, and Read continues from wherever
    // it stands.
    const LARGE_INTEGER start{};
    Check(memory->Seek(start, STREAM_SEEK_SET, nullptr), failure);
    ULONG read = 0;
    Check(memory->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read), failure);
    bytes.resize(read);
    return bytes;
}
