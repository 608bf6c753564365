/*
 * Builds dialogs from design records on FLTK and runs them in a loop of their own until they are
 * hidden. CreateDialog makes sure of a display first, then FlDialog makes the window and
 * AddControl fills it with one FLTK widget per design. Clicks come back through the events of the
 * control objects, while Enter, Escape and Space are caught by the window and passed to OnKey. The
 * widgets hold pointers or references to their control objects, so these stay at fixed addresses
 * and go before the window does.
 */
#include "platform/backends/fltk/FltkDialog.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/fl_ask.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <map>
#include <optional>
#include <thread>
#include <vector>

#include "platform/system/Errors.h"
#include "platform/text/freetype/FontFile.h"

namespace {

// The lowest byte is red and the third is blue: 0xFF8000 gives red 0, green 128, blue 255.
Fl_Color FlColor(TColor color) {
    const TColor rgb = ColorToRGB(color);
    return fl_rgb_color(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

// FLTK keeps fonts in a table of numbered slots, each named by a style letter and a family.
Fl_Font FlFont(const TDialogFont& font) {
    // The names stay in the map's nodes, since FLTK keeps only the pointer.
    static std::map<std::string, Fl_Font> slots;
    std::string name = MatchFontFamily(font.Name);
    name.insert(name.begin(), font.Bold ? 'B' : ' ');
    // The size is read before the insertion, so the first name gets FL_FREE_FONT, the second the
    // slot after it, and so on. A name already there keeps its number, and as no entry is ever
    // erased, numbers do not clash.
    const auto [slot, added] =
        slots.try_emplace(name, static_cast<Fl_Font>(FL_FREE_FONT + slots.size()));
    if (added) Fl::set_font(slot->second, slot->first.c_str());
    return slot->second;
}

// The sign is dropped: heights of -12 and 12 both give 12 pixels.
int PixelSize(const TDialogFont& font) { return font.Height < 0 ? -font.Height : font.Height; }

// The main and the keypad Enter count as one key. Other keys give no value, which leaves them to
// FLTK.
std::optional<TDialogKey> DialogKey(int key) {
    switch (key) {
        case FL_Enter:
        case FL_KP_Enter:
            return TDialogKey::dkEnter;
        case FL_Escape:
            return TDialogKey::dkEscape;
        case ' ':
            return TDialogKey::dkSpace;
        default:
            return std::nullopt;
    }
}

void Fire(const std::function<void()>& event) {
    if (event) event();
}

// A label that sizes itself to its text, draws no background and can be underlined; a link
// also takes clicks and reports the pointer.
class TextBox final : public Fl_Box {
  public:
    // Starts at size 0; SetText gives it its real one. The control is still being constructed at
    // this point, so its reference may only be stored here, not used.
    TextBox(const TDialogControlDesign& design, TDialogControl& control)
        : Fl_Box(design.Left, design.Top, 0, 0),
          control_(control),
          underline_(design.Font.Underline),
          link_(design.Kind == TDialogControlKind::dcLink) {
        box(FL_NO_BOX);
        align(FL_ALIGN_LEFT | FL_ALIGN_TOP | FL_ALIGN_INSIDE);
    }

    // FLTK reads '@' as the start of a symbol; doubled it stands for itself.
    void SetText(const std::string& text) {
        std::string escaped;
        for (const char c : text) escaped += c == '@' ? std::string("@@") : std::string(1, c);
        copy_label(escaped.c_str());
        // fl_measure uses the current font, so the label's font must be set on the widget before
        // SetText is called. A width of 0 going in means that lines are not wrapped.
        fl_font(labelfont(), labelsize());
        int w = 0, h = 0;
        fl_measure(label(), w, h);
        size(w, h);
    }

    int handle(int event) override {
        if (!link_) return Fl_Box::handle(event);
        switch (event) {
            case FL_ENTER:
                Fire(control_.OnMouseEnter);
                // FLTK sends the matching leave only to a widget that has accepted the enter by
                // returning 1.
                return 1;
            case FL_LEAVE:
                Fire(control_.OnMouseLeave);
                return 1;
            case FL_PUSH:
                // Accepting the push is what makes FLTK send the release to this widget.
                return 1;
            case FL_RELEASE:
                // Letting go outside the text cancels the click.
                if (Fl::event_inside(this)) Fire(control_.OnClick);
                return 1;
            default:
                return Fl_Box::handle(event);
        }
    }

    void draw() override {
        // Flush with its left edge, without the margin FLTK gives aligned labels.
        draw_label(x(), y(), w(), h(), align());
        if (!underline_ || w() == 0) return;
        fl_font(labelfont(), labelsize());
        fl_color(labelcolor());
        // With y 10, a font height of 16 and a descent of 4, the baseline is at 22 and the line is
        // drawn at 23.
        const int baseline = y() + fl_height() - fl_descent();
        fl_line(x(), baseline + 1, x() + w() - 1, baseline + 1);
    }

  private:
    TDialogControl& control_;
    bool underline_;
    bool link_;
};

class FlControl final : public TDialogControl {
  public:
    FlControl(Fl_Group& window, const TDialogControlDesign& design) {
        switch (design.Kind) {
            case TDialogControlKind::dcLabel:
            case TDialogControlKind::dcLink:
                widget_ = std::make_unique<TextBox>(design, *this);
                break;
            case TDialogControlKind::dcCheckBox:
                widget_ = std::make_unique<Fl_Check_Button>(design.Left, design.Top, design.Width,
                                                            design.Height);
                break;
            case TDialogControlKind::dcButton:
                widget_ = std::make_unique<Fl_Button>(design.Left, design.Top, design.Width,
                                                      design.Height);
                break;
        }
        // An FLTK group deletes the children it still has, so the widget must be destroyed, and
        // thereby taken out of the group, before the window is.
        window.add(widget_.get());
        // The font comes before SetCaption below, which measures the text with it.
        widget_->labelfont(FlFont(design.Font));
        widget_->labelsize(PixelSize(design.Font));
        widget_->labelcolor(FlColor(design.Font.Color));
        // Enter, Escape and Space go to the window, whatever was clicked last.
        widget_->clear_visible_focus();
        // Serves buttons and check boxes; a link fires OnClick from its own handle instead. The
        // raw pointer requires that this object is never moved.
        widget_->callback(
            [](Fl_Widget*, void* self) { Fire(static_cast<FlControl*>(self)->OnClick); }, this);
        if (design.Kind == TDialogControlKind::dcCheckBox) widget_->color(window.color());
        SetCaption(design.Caption);
    }

    std::string Caption() const override { return caption_; }
    void SetCaption(const std::string& caption) override {
        caption_ = caption;
        if (auto* text = dynamic_cast<TextBox*>(widget_.get()))
            text->SetText(caption_);
        else
            widget_->copy_label(caption_.c_str());
        // The labels have no background of their own: the window repaints behind them.
        if (widget_->window()) widget_->window()->redraw();
    }
    // Controls other than check boxes read as unchecked, and SetChecked does nothing on them.
    // Setting the value from code does not fire OnClick, as FLTK runs the callback only on user
    // action.
    bool Checked() const override { return CheckBox() && CheckBox()->value() != 0; }
    void SetChecked(bool checked) override {
        if (CheckBox()) CheckBox()->value(checked ? 1 : 0);
    }

  private:
    Fl_Check_Button* CheckBox() const { return dynamic_cast<Fl_Check_Button*>(widget_.get()); }

    std::string caption_;
    std::unique_ptr<Fl_Widget> widget_;
};

class KeyWindow final : public Fl_Double_Window {
  public:
    KeyWindow(int w, int h, TDialogWindow& dialog) : Fl_Double_Window(w, h), dialog_(dialog) {
        // A new FLTK group collects every widget made after it. This ends that, so controls get in
        // only through the explicit add.
        end();
    }

    int handle(int event) override {
        // FLTK offers a key nobody took a second time as a shortcut, so both events are checked.
        // Returning 1 also keeps FLTK from its own handling, such as closing the window on Escape.
        // With Alt, Ctrl or Meta held, or without an OnKey handler, the key takes the normal way.
        if (event == FL_KEYBOARD || event == FL_SHORTCUT) {
            const auto key = DialogKey(Fl::event_key());
            if (key && dialog_.OnKey && !(Fl::event_state() & (FL_ALT | FL_CTRL | FL_META))) {
                dialog_.OnKey(*key);
                return 1;
            }
        }
        return Fl_Double_Window::handle(event);
    }

  private:
    TDialogWindow& dialog_;
};

class FlDialog final : public TDialogWindow {
  public:
    explicit FlDialog(const TDialogDesign& design)
        : window_(std::make_unique<KeyWindow>(design.ClientWidth, design.ClientHeight, *this)) {
        window_->color(FlColor(design.Color));
        window_->xclass("tolvex");
        SetCaption(design.Caption);
    }

    TDialogControl& AddControl(const TDialogControlDesign& design) override {
        // Each control is allocated on its own, so the reference returned here and the pointer in
        // the widget's callback survive the growth of the vector.
        controls_.push_back(std::make_unique<FlControl>(*window_, design));
        return *controls_.back();
    }
    std::string Caption() const override { return caption_; }
    void SetCaption(const std::string& caption) override {
        caption_ = caption;
        window_->copy_label(caption_.c_str());
    }

    void ShowModal() override {
        // Runs before the window is placed and shown, so changes the handler makes to captions or
        // check boxes are there from the first drawing.
        Fire(OnShow);
        int x = 0, y = 0, w = 0, h = 0;
        Fl::screen_xywh(x, y, w, h, 0);
        // Centred on screen 0, whose origin need not be (0, 0): a 500 x 300 dialog on a 1920 x
        // 1080 screen at the origin goes to (710, 390).
        window_->position(x + (w - window_->w()) / 2, y + (h - window_->h()) / 2);
        // From here the call returns only once the window is hidden, by Close or by FLTK; events
        // are handled in the loop meanwhile.
        window_->show();
        while (window_->shown()) Fl::wait();
    }
    void Close() override { window_->hide(); }

    void SetCursor(TDialogCursor cursor) override {
        window_->cursor(cursor == TDialogCursor::crHandPoint ? FL_CURSOR_HAND : FL_CURSOR_DEFAULT);
    }

    void ShowError(const std::string& text) override {
        std::cerr << text << '\n';
        // Keeps FLTK from placing the message box under the pointer.
        fl_message_hotspot(0);
        fl_message_title("Tolvex");
        // The text goes in as an argument, not as the format, so a percent sign in it is shown as
        // it is.
        fl_alert("%s", text.c_str());
    }

  private:
    std::string caption_;
    // Declared first so that it goes last: a control removes itself from the window.
    std::unique_ptr<KeyWindow> window_;
    std::vector<std::unique_ptr<FlControl>> controls_;
};

// A busy X server turns connections away now and then (its queue of them is full), so a
// refusal counts only once it has lasted a second.
Display* OpenDisplay() {
    const char* name = std::getenv("DISPLAY");
    // Without a display name there is nothing to wait for, so this fails at once instead of
    // retrying.
    if (!name || !*name) throw Exception("No display");
    // 20 attempts with 50 ms after each make up the second.
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (Display* display = XOpenDisplay(name)) return display;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    throw Exception(std::string("Cannot open the display ") + name);
}

}  // namespace

std::unique_ptr<TDialogWindow> TFltkDialogToolkit::CreateDialog(const TDialogDesign& design) {
    // Must come before the first window is made: FLTK would otherwise open the display itself and
    // end the program on failure, where this throws an exception the caller can handle. Later
    // dialogs find the connection open and share it.
    if (!fl_display) fl_open_display(OpenDisplay());
    return std::make_unique<FlDialog>(design);
}
