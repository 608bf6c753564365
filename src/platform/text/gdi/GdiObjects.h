#pragma once
// GDI objects held by RAII: fonts, bitmaps, memory DCs, and an object selected into a DC for
// a scope.
#include "platform/system/win32/Windows.h"

#include <memory>
#include <type_traits>

struct GdiObjectDeleter {
    void operator()(HGDIOBJ object) const { ::DeleteObject(object); }
};
struct MemoryDcDeleter {
    void operator()(HDC dc) const { ::DeleteDC(dc); }
};
using TGdiFont = std::unique_ptr<std::remove_pointer_t<HFONT>, GdiObjectDeleter>;
using TGdiBitmap = std::unique_ptr<std::remove_pointer_t<HBITMAP>, GdiObjectDeleter>;
using TMemoryDc = std::unique_ptr<std::remove_pointer_t<HDC>, MemoryDcDeleter>;

// Puts back the DC's previous object when it goes, so that the selected one may be deleted.
class TSelection {
  public:
    TSelection(HDC dc, HGDIOBJ object) : dc_(dc), previous_(::SelectObject(dc, object)) {}
    ~TSelection() {
        if (previous_ && previous_ != HGDI_ERROR) ::SelectObject(dc_, previous_);
    }
    TSelection(const TSelection&) = delete;
    TSelection& operator=(const TSelection&) = delete;

  private:
    HDC dc_;
    HGDIOBJ previous_;
};
