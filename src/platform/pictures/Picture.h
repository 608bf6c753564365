#pragma once
#include <functional>
#include <memory>

#include "platform/graphics/Graphic.h"

// Holds at most one graphic and tells its owner when it changes.
class TPicture {
  public:
    std::function<void()> OnChange;

    TGraphic* Graphic() const { return graphic_.get(); }
    // The graphic itself, kept alive for the caller after the picture changes.
    std::shared_ptr<TGraphic> SharedGraphic() const { return graphic_; }
    bool HasGraphic() const { return graphic_ != nullptr; }
    int Width() const { return graphic_ ? graphic_->Width() : 0; }
    int Height() const { return graphic_ ? graphic_->Height() : 0; }

    void SetGraphic(std::shared_ptr<TGraphic> graphic);
    // Copies the graphic of `other`; null (or an empty picture) clears this one.
    void Assign(const TPicture* other);
    // Hands the graphic over without copying it.
    std::shared_ptr<TGraphic> TakeGraphic();

  private:
    void Changed() {
        if (OnChange) OnChange();
    }
    std::shared_ptr<TGraphic> graphic_;
};
