#pragma once
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Widget.H>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "MakerProject.h"
#include "TransitionPlayer.h"

// The pictures as a grid of thumbnails in show order: a click selects one, dragging it moves
// it, files dropped on it are added. Unreadable pictures show a red cross.
class PictureGrid : public Fl_Widget {
  public:
    static constexpr int kCell = 112, kThumb = 96;

    PictureGrid(int x, int y, int w, MakerProject& project);

    void Changed();  // after the list changed: size to fit it
    void SetThumbnail(const std::string& path, const RgbPicture* picture);
    const RgbPicture* Thumbnail(const std::string& path) const;
    int Selected() const { return selected_; }
    void Select(int index);

    std::function<void()> OnChange;  // the order or selection changed
    std::function<void(const std::string& uris)> OnDrop;

  protected:
    void draw() override;
    int handle(int event) override;

  private:
    struct Thumb {
        RgbPicture Picture;
        std::unique_ptr<Fl_RGB_Image> Image;
    };
    int Columns() const;
    int CellAt(int x, int y) const;

    MakerProject& project_;
    std::map<std::string, Thumb> thumbs_;
    int selected_ = -1;
    int dragFrom_ = -1;
};
