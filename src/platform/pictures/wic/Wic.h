#pragma once
// Pictures through the Windows Imaging Component, from memory. Only the wic pieces include
// this.
#include "platform/system/win32/Windows.h"
// after windows.h, which they need
#include <wincodec.h>
#include <wrl/client.h>

#include <string>
#include <string_view>

#include "platform/graphics/Bitmap.h"

using Microsoft::WRL::ComPtr;

// One picture's first frame, read from `bytes`, which the caller keeps alive.
struct TWicFrame {
    ComPtr<IWICStream> Stream;
    ComPtr<IWICBitmapDecoder> Decoder;
    ComPtr<IWICBitmapFrameDecode> Frame;
    int Width = 0, Height = 0;
};

// Each throws EInvalidGraphic(`failure`) when WIC fails; a `failure` that ends in "#" gets
// the system's code for it.

// The first frame of `bytes`, when a decoder of the system reads them.
TWicFrame OpenWicFrame(std::string_view bytes, const std::string& failure);
// `source` as 24-bit BGR, at width x height when that is smaller than the source.
ComPtr<IWICBitmapSource> WicBgr(IWICBitmapSource* source, int width, int height,
                                const std::string& failure);
// Rows first..first+count-1 of a 24-bit BGR source into `into` from its row `at` on.
void CopyWicRows(IWICBitmapSource* bgr, int first, int count, TBitmap& into, int at,
                 const std::string& failure);
// `bitmap` in the container format `format` (JPEG with `quality` 1..100; 0 for none).
std::string EncodeWic(const TBitmap& bitmap, const GUID& format, int quality);
