#pragma once
#include <cstdint>

#include "content/PropertyTable.h"
#include "platform/pictures/Picture.h"

// The image component of picture and logo streams: its bounds, its picture and its
// display flags. A new one is 105 x 105 at (0, 0) and visible.
class TImage final : public TStoredObject {
  public:
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Width = 105;
    std::int32_t Height = 105;
    TPicture Picture;
    bool AutoSize = false;
    bool Center = false;
    bool Proportional = false;
    bool Stretch = false;
    bool Transparent = false;
    bool Visible = true;

    const TClassInfo& ClassInfo() const override;
};

// The picture object behind "Picture.Data".
extern const TClassInfo kPictureClass;
