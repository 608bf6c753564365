/*
 * Draws the project's pictures as rows of square cells and turns mouse and drop events into
 * selections, moves and dropped text. The list belongs to the project and is read afresh on each
 * draw, so code that alters its length has to call Changed() to refit the height and drop a stale
 * selection. Thumbnails sit in a map keyed by path, apart from the list, so reordering leaves them
 * valid. CellAt() reverses the cell layout of draw(), and the two must agree.
 */
#include "PictureGrid.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <filesystem>

PictureGrid::PictureGrid(int x, int y, int w, MakerProject& project)
    : Fl_Widget(x, y, w, kCell), project_(project) {
    box(FL_FLAT_BOX);
    color(FL_BACKGROUND2_COLOR);
}

// At least one column: a width under 112 would give 0, and other methods divide by this.
int PictureGrid::Columns() const { return std::max(1, w() / kCell); }

void PictureGrid::Changed() {
    // Rounds up: 7 pictures in 3 columns give (7 + 2) / 3 = 3 rows, 336 pixels high. The parent's
    // height is the minimum, so the space below a short list still takes clicks and drops.
    const int rows = (static_cast<int>(project_.Pictures.size()) + Columns() - 1) / Columns();
    size(w(), std::max(parent() ? parent()->h() : kCell, rows * kCell));
    if (selected_ >= static_cast<int>(project_.Pictures.size())) selected_ = -1;
    if (parent()) parent()->redraw();
    redraw();
}

// A null picture marks each entry with this path unreadable but leaves an earlier thumbnail in the
// map.
void PictureGrid::SetThumbnail(const std::string& path, const RgbPicture* picture) {
    if (picture) {
        Thumb& thumb = thumbs_[path];
        thumb.Picture = *picture;
        // Fl_RGB_Image points at these bytes without copying them, so they stay beside it in the
        // map entry and the image is rebuilt when they are replaced.
        thumb.Image = std::make_unique<Fl_RGB_Image>(thumb.Picture.Rgb.data(), thumb.Picture.Width,
                                                     thumb.Picture.Height, 3);
    }
    for (auto& item : project_.Pictures)
        if (item.Path == path) item.Unreadable = picture == nullptr;
    redraw();
}

const RgbPicture* PictureGrid::Thumbnail(const std::string& path) const {
    const auto found = thumbs_.find(path);
    return found == thumbs_.end() ? nullptr : &found->second.Picture;
}

void PictureGrid::Select(int index) {
    selected_ = index;
    redraw();
    if (OnChange) OnChange();
}

int PictureGrid::CellAt(int ex, int ey) const {
    const int column = (ex - x()) / kCell, row = (ey - y()) / kCell;
    // The left edge needs its own test because division truncates towards zero: 50 pixels left of
    // the grid would count as column 0. At a width of 350, the last 14 pixels lie past column 2
    // and hit nothing.
    if (ex < x() || column >= Columns()) return -1;
    const int index = row * Columns() + column;
    return index < static_cast<int>(project_.Pictures.size()) ? index : -1;
}

void PictureGrid::draw() {
    draw_box();
    int clipX, clipY, clipW, clipH;
    fl_clip_box(x(), y(), w(), h(), clipX, clipY, clipW, clipH);
    const int columns = Columns();
    for (int i = 0; i < static_cast<int>(project_.Pictures.size()); ++i) {
        const int cx = x() + i % columns * kCell, cy = y() + i / columns * kCell;
        // Only the rows on screen cost anything, however long the list.
        if (cy + kCell < clipY || cy > clipY + clipH) continue;
        const auto& picture = project_.Pictures[static_cast<std::size_t>(i)];
        if (i == selected_) {
            fl_color(FL_SELECTION_COLOR);
            fl_rectf(cx + 2, cy + 2, kCell - 4, kCell - 4);
        }
        const auto thumb = thumbs_.find(picture.Path);
        const int tx = cx + (kCell - kThumb) / 2, ty = cy + 4;
        if (thumb != thumbs_.end()) {
            auto& image = *thumb->second.Image;
            image.draw(tx + (kThumb - image.w()) / 2, ty + (kThumb - image.h()) / 2);
        } else {
            fl_color(FL_GRAY);
            fl_rectf(tx, ty, kThumb, kThumb);
        }
        if (picture.Unreadable) {
            fl_color(FL_RED);
            fl_line_style(FL_SOLID, 3);
            fl_line(tx, ty, tx + kThumb, ty + kThumb);
            fl_line(tx + kThumb, ty, tx, ty + kThumb);
            fl_line_style(0);
        }
        fl_color(i == selected_ ? FL_WHITE : FL_FOREGROUND_COLOR);
        fl_font(FL_HELVETICA, 10);
        const std::string name = std::filesystem::path(picture.Path).filename().string();
        fl_draw(name.c_str(), cx + 4, cy + kCell - 12, kCell - 8, 10,
                FL_ALIGN_CENTER | FL_ALIGN_CLIP);
    }
}

int PictureGrid::handle(int event) {
    switch (event) {
        case FL_PUSH:
            take_focus();
            dragFrom_ = CellAt(Fl::event_x(), Fl::event_y());
            Select(dragFrom_);
            return 1;
        case FL_DRAG:
            return 1;
        case FL_RELEASE: {
            const int to = CellAt(Fl::event_x(), Fl::event_y());
            // Move() takes a distance, not a target: dragging from 5 to 2 passes -3. The index it
            // returns becomes the selection.
            if (dragFrom_ >= 0 && to >= 0 && to != dragFrom_) {
                Select(static_cast<int>(
                    project_.Move(static_cast<std::size_t>(dragFrom_), to - dragFrom_)));
            }
            dragFrom_ = -1;
            return 1;
        }
        // FLTK delivers the dropped text as FL_PASTE only when these are accepted with 1.
        case FL_DND_ENTER:
        case FL_DND_DRAG:
        case FL_DND_RELEASE:
            return 1;
        case FL_PASTE:
            if (OnDrop && Fl::event_text())
                OnDrop(std::string(Fl::event_text(), static_cast<std::size_t>(Fl::event_length())));
            return 1;
        case FL_FOCUS:
        case FL_UNFOCUS:
            return 1;
        default:
            return Fl_Widget::handle(event);
    }
}
