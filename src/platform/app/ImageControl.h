#pragma once
#include "platform/app/Control.h"
#include "platform/pictures/Picture.h"

// A control that shows a picture at its own size from its top-left corner. A transparent one
// showing a bitmap leaves out the pixels of the bitmap's bottom-left colour, so whatever lies
// below shows there; other graphics always draw opaque.
class TImageControl : public TGraphicControl {
  public:
    explicit TImageControl(TComponent* owner = nullptr);

    TPicture& Picture() { return picture_; }
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool value);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool value);

  protected:
    void Paint() override;

  private:
    void PictureChanged();
    bool DrawsTransparent() const;

    TPicture picture_;
    bool autoSize_ = false;
    bool transparent_ = false;
};
