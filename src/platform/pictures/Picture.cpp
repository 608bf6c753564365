/*
 * Swaps the held graphic and reports each swap through OnChange; Assign stores a clone, while
 * TakeGraphic gives away the original.
 */
#include "platform/pictures/Picture.h"

void TPicture::SetGraphic(std::shared_ptr<TGraphic> graphic) {
    graphic_ = std::move(graphic);
    Changed();
}

void TPicture::Assign(const TPicture* other) {
    if (other == this) return;
    SetGraphic(other && other->graphic_ ? other->graphic_->Clone() : nullptr);
}

std::shared_ptr<TGraphic> TPicture::TakeGraphic() {
    auto graphic = std::move(graphic_);
    Changed();
    return graphic;
}
