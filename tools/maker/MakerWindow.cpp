/*
 * Builds the maker's window and ties it to one MakerProject: widgets change the project, and
 * ProjectChanged and RefreshFields copy it back into the widgets. Button callbacks, drops and
 * timer turns run inside guard_, which puts what they throw on the status line. Thumbnails, the
 * end of the music and the build's progress are left by workers for Poll, which picks them up
 * every 0.05 seconds on the window's own thread, where widgets may be touched. One build runs at a
 * time: StartBuild starts it, and BuildDone joins it and, for a preview, starts the result as a
 * separate process.
 */
#include "MakerWindow.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Browser.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_File_Chooser.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Tabs.H>
#include <FL/fl_ask.H>
#include <FL/x.H>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>

#include "UriList.h"
#include "UseAsSaver.h"
#include "platform/backends/sdl/SdlMusicOutput.h"
#include "platform/system/Errors.h"
#include "transition/effects/StyleNames.h"

// POSIX leaves this declaration to the program. StartPreview passes it on, so that the saver gets
// this program's environment, the display's name included.
extern char** environ;
namespace fs = std::filesystem;

namespace {

// The pictures end at x = kSplit. The tabs start 10 further on and are 980 - 590 - 20 = 370 wide,
// which leaves a margin of 10 at the right edge.
constexpr int kWidth = 980, kHeight = 680, kSplit = 590;

// The fields of the show tab: the settings most people change, by their settings path.
struct ShowField {
    const char* Label;
    const char* Path;
    bool Seconds;  // shown in seconds, stored in milliseconds
};
constexpr ShowField kShowFields[] = {
    {"Title", "Title", false},
    {"Author", "Author", false},
    {"Caption", "Text", false},
    {"Caption size", "TextFont.Size", false},
    {"Caption colour", "TextFont.Color", false},
    {"Background", "Background", false},
    {"Interval (s)", "Interval", true},
};

std::string Meaning(const MakerProject& project, const std::string& path) {
    return std::string(ResolvePropertyPath(project.Settings.Ref(), path).Prop->Meaning);
}

// Fl::awake may be called from any thread and does no more than wake the main loop; the results
// themselves wait for the next turn of Poll.
void WakeUp() { Fl::awake(); }

std::string StyleLine(const StyleName& style) {
    return std::string(style.Family) + ": " + std::string(style.Name) + " (" +
           std::to_string(style.Number) + ")";
}

}  // namespace

// FLTK adds each new widget to the group that is open, so the order of creation and the end()
// calls decide which widget belongs to which tab, and the parent deletes its children.
MakerWindow::MakerWindow()
    : Fl_Double_Window(kWidth, kHeight),
      guard_([this](const std::string& error) { ShowStatus(error, true); }) {
    // Escape would close FLTK's windows; here it must not throw away a show.
    Call(this, [this] {
        if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape) return;
        hide();
    });

    // The pictures.
    auto* addFolder = new Fl_Button(10, 10, 100, 26, "&Add folder...");
    subfolders_ = new Fl_Check_Button(112, 10, 100, 26, "Subfolders");
    auto* addFiles = new Fl_Button(212, 10, 86, 26, "Add &files...");
    auto* byName = new Fl_Button(300, 10, 70, 26, "By &name");
    auto* byDate = new Fl_Button(372, 10, 70, 26, "By &date");
    auto* up = new Fl_Button(444, 10, 34, 26, "@8->");
    auto* down = new Fl_Button(480, 10, 34, 26, "@2->");
    auto* remove = new Fl_Button(516, 10, 64, 26, "&Remove");
    up->shortcut(FL_ALT + FL_Up);
    down->shortcut(FL_ALT + FL_Down);
    remove->shortcut(FL_Delete);
    up->tooltip("Move the selected picture earlier (Alt+Up)");
    down->tooltip("Move the selected picture later (Alt+Down)");
    gridScroll_ = new Fl_Scroll(10, 44, kSplit - 10, kHeight - 120);
    // The bar is always there, so the grid's width, which leaves room for it, fits however many
    // pictures there are.
    gridScroll_->type(Fl_Scroll::VERTICAL_ALWAYS);
    grid_ = new PictureGrid(10, 44, kSplit - 10 - Fl::scrollbar_size(), project_);
    gridScroll_->end();
    // Wrap makes functions without arguments; a drop brings its text, so it enters the guard
    // through Run instead.
    grid_->OnDrop = [this](const std::string& text) {
        guard_.Run([&] { AddPaths(PathsOfUriList(text)); });
    };
    grid_->OnChange = guard_.Wrap([this] { StyleChosen(); });

    Call(addFolder, [this] {
        // A cancelled chooser returns null and the project stays as it is; the other fl_ choosers
        // below are handled the same way.
        const char* dir = fl_dir_chooser("Add a folder of pictures", fs::current_path().c_str());
        if (!dir) return;
        project_.AddFolder(dir, subfolders_->value());
        ProjectChanged();
    });
    Call(addFiles, [this] {
        Fl_File_Chooser chooser(".", "Pictures (*.{jpg,jpeg,png,webp,heic,tif,tiff,gif,bmp})",
                                Fl_File_Chooser::MULTI, "Add pictures");
        // show() returns at once, so events are handled here until the chooser closes. Timers go
        // on meanwhile, and Poll with them.
        chooser.show();
        while (chooser.shown()) Fl::wait();
        std::vector<std::string> paths;
        // FLTK numbers the chosen files from 1.
        for (int i = 1; i <= chooser.count(); ++i) paths.emplace_back(chooser.value(i));
        AddPaths(paths);
    });
    Call(byName, [this] {
        project_.SortBy(PictureOrder::ByName);
        ProjectChanged();
    });
    Call(byDate, [this] {
        project_.SortBy(PictureOrder::ByDate);
        ProjectChanged();
    });
    // Selected() is negative when no picture is chosen. The selection follows the picture, so
    // pressing Alt+Up again moves the same one further. The two callbacks below hold copies of
    // this function, since the local one ends with the constructor.
    const auto move = [this](int delta) {
        if (grid_->Selected() < 0) return;
        grid_->Select(
            static_cast<int>(project_.Move(static_cast<std::size_t>(grid_->Selected()), delta)));
        ProjectChanged();
    };
    Call(up, [move] { move(-1); });
    Call(down, [move] { move(1); });
    Call(remove, [this] {
        if (grid_->Selected() < 0) return;
        project_.Remove(static_cast<std::size_t>(grid_->Selected()));
        ProjectChanged();
    });

    // The tabs.
    auto* tabs = new Fl_Tabs(kSplit + 10, 10, kWidth - kSplit - 20, kHeight - 86);
    const int tx = kSplit + 20, ty = 40, tw = kWidth - kSplit - 40;
    auto* show = new Fl_Group(tx - 10, ty - 4, tw + 20, kHeight - 116, "S&how");
    int y = ty + 6;
    for (const ShowField& field : kShowFields) {
        auto* input = new Fl_Input(tx + 100, y, tw - 100, 24, field.Label);
        // One setting may have an input on this tab and another on the tab of all settings. Each
        // gets its own entry, and the loop near the end of the constructor gives every entry its
        // tooltip and callback.
        fields_.push_back({input, field.Path, field.Seconds});
        y += 30;
    }
    auto* shuffle = new Fl_Check_Button(tx + 100, y, tw - 100, 24, "Shuffle");
    fields_.push_back({shuffle, "lRandomPic", false});
    y += 34;
    sounds_ = new Fl_Browser(tx + 100, y, tw - 100, 80, "Music");
    sounds_->align(FL_ALIGN_LEFT);
    sounds_->type(FL_HOLD_BROWSER);
    y += 84;
    auto* addSound = new Fl_Button(tx + 100, y, 100, 24, "Add &music...");
    auto* removeSound = new Fl_Button(tx + 204, y, 100, 24, "Remove music");
    playSound_ = new Fl_Button(tx + 308, y, tw - 208, 24, "Pla&y");
    playSound_->tooltip("Plays the chosen piece of music, or the first; again to stop");
    playSound_->shortcut(FL_ALT | 'y');  // also while it says Stop
    y += 34;
    logo_ = new Fl_Input(tx + 100, y, tw - 170, 24, "Logo");
    auto* chooseLogo = new Fl_Button(tx + tw - 66, y, 66, 24, "&Logo...");
    logo_->tooltip("A picture shown in a corner over every slide; empty for none");
    show->end();
    Call(addSound, [this] {
        if (const char* file =
                fl_file_chooser("Add music", "Music (*.{mp3,ogg,wav,flac,mid,midi})", nullptr)) {
            project_.Sounds.emplace_back(file);
            ProjectChanged();
        }
    });
    Call(removeSound, [this] {
        const int line = sounds_->value();
        if (line > 0) project_.Sounds.erase(project_.Sounds.begin() + line - 1);
        StopMusic();
        ProjectChanged();
    });
    Call(playSound_, [this] { PlayOrStopMusic(); });
    Call(chooseLogo, [this] {
        if (const char* file =
                fl_file_chooser("Logo", "Pictures (*.{jpg,jpeg,png,bmp,gif,webp})", nullptr)) {
            project_.Logo = file;
            ProjectChanged();
        }
    });
    // Taken over at each change, so that a save right after typing has the new text. The logo is a
    // member of the project and not a setting, so it does not go through FieldEdited.
    logo_->when(FL_WHEN_CHANGED);
    Call(logo_, [this] { project_.Logo = logo_->value(); });

    auto* transitions = new Fl_Group(tx - 10, ty - 4, tw + 20, kHeight - 116, "&Transitions");
    styles_ = new Fl_Check_Browser(tx, ty + 4, tw, 300);
    auto* all = new Fl_Button(tx, ty + 308, 70, 24, "All");
    auto* none = new Fl_Button(tx + 74, ty + 308, 70, 24, "N&one");
    player_ = new Fl_Box(tx + (tw - 288) / 2, ty + 340, 288, 216);
    player_->box(FL_DOWN_BOX);
    player_->tooltip("The chosen style on the first two pictures");
    transitions->end();
    // The table's first entry is not offered. The stable sort groups the families and keeps the
    // table's order inside each.
    std::vector<StyleName> byFamily(StyleNames().begin() + 1, StyleNames().end());
    std::stable_sort(byFamily.begin(), byFamily.end(),
                     [](const StyleName& a, const StyleName& b) { return a.Family < b.Family; });
    for (const auto& style : byFamily) {
        styles_->add(StyleLine(style).c_str());
        styleOfLine_.push_back(style.Number);
    }
    styles_->when(FL_WHEN_CHANGED);
    // One callback serves both the ticks and the highlighted line, so both are taken up each time.
    Call(styles_, [this] {
        StylesEdited();
        StyleChosen();
    });
    Call(all, [this] {
        styles_->check_all();
        StylesEdited();
    });
    Call(none, [this] {
        styles_->check_none();
        StylesEdited();
    });

    auto* settings = new Fl_Group(tx - 10, ty - 4, tw + 20, kHeight - 116, "All setti&ngs");
    auto* scroll = new Fl_Scroll(tx - 6, ty, tw + 12, kHeight - 124);
    y = ty + 4;
    ForEachProperty(project_.Settings.Ref(), [&](const std::string& path, const TPropertyAt&) {
        // SetSetting refuses these, so an input for them could only give errors.
        if (FilledByTool(path)) return;
        auto* input = new Fl_Input(tx + 170, y, tw - 190, 22);
        // Copied, because label() would keep a mere pointer to a path that need not last beyond
        // this walk.
        input->copy_label(path.c_str());
        input->labelsize(12);
        input->textsize(12);
        fields_.push_back({input, path, false});
        y += 26;
    });
    scroll->end();
    settings->end();

    auto* previewTab = new Fl_Group(tx - 10, ty - 4, tw + 20, kHeight - 116, "&Preview");
    auto* runPreview = new Fl_Button(tx, ty + 4, 160, 26, "Show pre&view");
    runPreview->tooltip("Runs the saver on the current settings in the pane below");
    // A window of its own and not a box, because StartPreview hands its X window id to the saver.
    // With tw = 350 it is 350 by 262.
    preview_ = new Fl_Window(tx, ty + 40, tw, tw * 3 / 4);
    preview_->color(FL_BLACK);
    preview_->end();
    previewTab->end();
    Call(runPreview, [this] {
        // Each preview is built at the same path and shown in the same pane, so the saver still
        // running there has to end first.
        StopPreview();
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tolvex-maker-XXXXXX";
        // mkdtemp writes the name it chose into pattern, which is therefore taken over only on
        // success. The folder is made once, serves later previews too and is removed in the
        // destructor.
        if (previewDir_.empty() && mkdtemp(pattern.data())) previewDir_ = pattern;
        if (previewDir_.empty())
            return ShowStatus("cannot make a temporary folder for the preview", true);
        StartBuild(previewDir_ + "/preview", true);
    });
    tabs->end();

    // Making it.
    auto* save = new Fl_Button(10, kHeight - 66, 150, 28, "&Save saver file...");
    auto* use = new Fl_Button(166, kHeight - 66, 160, 28, "&Use as screen saver");
    save->shortcut(FL_CTRL + 's');
    target_ = new Fl_Choice(334, kHeight - 66, 210, 28);
    target_->add("For Linu&x", FL_ALT + 'x', nullptr);
    target_->add("&Windows screen saver (.scr)", FL_ALT + 'w', nullptr);
    target_->value(0);
    std::error_code ignored;
    if (fs::exists(DefaultSaver(SaverTarget::Windows), ignored)) {
        target_->tooltip("The system the saver file is for: Alt+X Linux, Alt+W Windows");
    } else {
        // Greyed, and the tooltip says why.
        target_->mode(1, target_->mode(1) | FL_MENU_INACTIVE);
        target_->copy_tooltip(("A Windows screen saver needs the Windows program, which is not "
                               "installed (" +
                               DefaultSaver(SaverTarget::Windows) + ")")
                                  .c_str());
    }
    progress_ = new Fl_Progress(550, kHeight - 66, 84, 28);
    progress_->minimum(0);
    progress_->maximum(1);
    cancel_ = new Fl_Button(640, kHeight - 66, 80, 28, "&Cancel");
    cancel_->deactivate();
    auto* saveProject = new Fl_Button(kWidth - 250, kHeight - 66, 116, 28, "Save pro&ject...");
    auto* openProject = new Fl_Button(kWidth - 128, kHeight - 66, 116, 28, "Open project...");
    // ShowStatus writes here, so the box has to exist before Load is called at the end of the
    // constructor.
    status_ = new Fl_Box(10, kHeight - 32, kWidth - 20, 24);
    status_->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
    Call(save, [this] {
        // build_ stays joinable until BuildDone has joined it, so this also covers a build that
        // has ended but has not been taken up yet. StartBuild checks again; here it spares the
        // user a useless chooser.
        if (build_.joinable()) return;
        const SaverTarget target =
            target_->value() == 1 ? SaverTarget::Windows : SaverTarget::Linux;
        const std::string start =
            fs::current_path().string() + "/" +
            (project_.Settings.Title.empty() ? "show" : project_.Settings.Title);
        if (const char* file =
                fl_file_chooser("Save saver file", "*", SaverFileName(start, target).c_str()))
            StartBuild(file, false, target);
    });
    Call(use, [this] {
        // A preview sets buildOutput_ too, but its file lies in the temporary folder that goes
        // with the window, so it must not become the screen saver.
        if (buildOutput_.empty() || buildForPreview_ || !fs::exists(buildOutput_))
            return ShowStatus("save the saver file first, then use it as the screen saver", true);
        if (buildTarget_ == SaverTarget::Windows)
            return ShowStatus("a Windows screen saver runs on Windows: copy " + buildOutput_ +
                                  " there, right-click it and choose Install",
                              true);
        std::ostringstream log;
        // Made absolute because whatever starts the saver later need not share this program's
        // current folder.
        UseAsScreenSaver(fs::absolute(buildOutput_).string(), RunningDaemon(), log);
        ShowStatus(log.str());
    });
    // Only asks: the worker ends by itself, and BuildDone then reports it and frees the window for
    // the next build.
    Call(cancel_, [this] { cancelBuild_ = true; });
    Call(saveProject, [this] {
        if (const char* dir = fl_dir_chooser("Save project into folder", nullptr, 0)) {
            project_.Save(dir);
            ShowStatus(std::string("project saved in ") + dir);
        }
    });
    Call(openProject, [this] {
        // Open finishes before Load touches the window, so a folder that cannot be read leaves the
        // current project in place.
        if (const char* dir = fl_dir_chooser("Open project folder", nullptr, 0))
            Load(MakerProject::Open(dir), fs::path(dir).filename().string());
    });

    for (const Field& field : fields_) {
        field.Widget->tooltip(nullptr);
        field.Widget->copy_tooltip(Meaning(project_, field.Path).c_str());
        // An input would otherwise call back only on leaving it or on Enter; this way an edit
        // reaches the project at once.
        field.Widget->when(FL_WHEN_CHANGED);
        Call(field.Widget, [this, field] { FieldEdited(field); });
    }
    end();
    resizable(gridScroll_);
    // Needed before Load, because ProjectChanged asks it for thumbnails. Load comes last, since it
    // fills the widgets made above.
    thumbnailer_ = std::make_unique<Thumbnailer>(PictureGrid::kThumb, WakeUp);
    Fl::add_timeout(0.05, Poll, this);
    Load(MakerProject(), "");
}

MakerWindow::~MakerWindow() {
    // The timers go first, so that no turn runs on a window being taken down. The build's thread
    // writes to members through `this` and has to be joined before they go; the cancel flag
    // shortens that wait. The preview ends before the folder it runs from is removed.
    Fl::remove_timeout(Poll, this);
    Fl::remove_timeout(Animate, this);
    cancelBuild_ = true;
    if (build_.joinable()) build_.join();
    StopPreview();
    if (!previewDir_.empty()) fs::remove_all(previewDir_);
}

void MakerWindow::PlayOrStopMusic() {
    if (music_) {
        StopMusic();
        return;
    }
    if (project_.Sounds.empty()) return ShowStatus("There is no music to play", true);
    // Without a choice value() is 0 and the first piece is played.
    const int line = std::max(sounds_->value(), 1);
    // The device is opened for the listening only, so that the preview's saver can have it.
    auto music = std::make_unique<TSdlMusicOutput>();
    music->Load(project_.Sounds.at(static_cast<std::size_t>(line - 1)));
    // Cleared before Play, since the callback may set it as soon as the music starts.
    musicEnded_ = false;
    // Only a flag is set here: stopping would destroy the output from inside its own callback.
    // PollOnce does it on its next turn.
    music->Play([this] {
        musicEnded_ = true;
        WakeUp();
    });
    // Stored only after Load and Play have gone through, so a file that cannot be played leaves
    // the button on Play.
    music_ = std::move(music);
    playSound_->label("Stop");
}

void MakerWindow::StopMusic() {
    music_.reset();
    playSound_->label("Pla&y");
}

void MakerWindow::Load(MakerProject project, const std::string& name) {
    project_ = std::move(project);
    title_ = "Tolvex Maker" + (name.empty() ? std::string() : " - " + name);
    // FLTK keeps only the pointer given to label(), so the text lives in a member.
    label(title_.c_str());
    // The old index means nothing in the new list, so it is dropped before the grid is brought up
    // to date.
    grid_->Select(-1);
    ProjectChanged();
}

void MakerWindow::AddPaths(const std::vector<std::string>& paths) {
    std::vector<std::string> files;
    std::string error;
    for (const auto& path : paths) {
        std::error_code notFolder;
        // With the error code a path that does not exist counts as a file instead of throwing.
        if (!fs::is_directory(path, notFolder)) {
            files.push_back(path);  // shown unreadable when it is no picture
            continue;
        }
        // A folder that cannot be read leaves the others to be added.
        try {
            project_.AddFolder(path, subfolders_->value());
        } catch (const Exception& e) {
            if (error.empty()) error = e.what();
        }
    }
    project_.AddFiles(files);
    ProjectChanged();
    // Only the first error is kept, and it is shown after ProjectChanged, which would otherwise
    // cover it with the picture count.
    if (!error.empty()) ShowStatus(error, true);
}

void MakerWindow::ProjectChanged() {
    for (auto& picture : project_.Pictures) {
        // asked_ outlives a change of project, so a path is requested once however often it is
        // listed. The mark is set anew from unreadable_, because a project just opened starts with
        // none.
        if (asked_.insert(picture.Path).second) thumbnailer_->Request(picture.Path);
        picture.Unreadable = unreadable_.count(picture.Path) > 0;
    }
    grid_->Changed();
    sounds_->clear();
    for (const auto& sound : project_.Sounds) sounds_->add(fs::path(sound).filename().c_str());
    // Setting a value from code does not call an FLTK widget back, so filling the widgets here is
    // not taken for an edit.
    logo_->value(project_.Logo.c_str());
    RefreshFields();
    const auto styles = project_.Styles();
    for (std::size_t line = 0; line < styleOfLine_.size(); ++line)
        styles_->checked(static_cast<int>(line) + 1, std::find(styles.begin(), styles.end(),
                                                               styleOfLine_[line]) != styles.end());
    std::size_t unreadable = 0;
    for (const auto& picture : project_.Pictures) unreadable += picture.Unreadable;
    ShowStatus(std::to_string(project_.Pictures.size()) + " pictures" +
               (unreadable ? ", " + std::to_string(unreadable) + " unreadable (left out)" : ""));
}

void MakerWindow::RefreshFields() {
    for (const Field& field : fields_) {
        // The field being typed in is left alone: "2." in the interval is stored as 2000, and
        // writing that back would turn it into "2" under the user's hands.
        if (field.Widget == Fl::focus()) continue;
        const std::string value = project_.Setting(field.Path);
        if (auto* check = dynamic_cast<Fl_Check_Button*>(field.Widget)) {
            check->value(value == "True");
        } else if (auto* input = dynamic_cast<Fl_Input*>(field.Widget)) {
            if (field.Seconds) {
                std::ostringstream seconds;
                // 2500 is shown as 2.5; FieldEdited does the reverse.
                seconds << std::stoll(value) / 1000.0;
                input->value(seconds.str().c_str());
            } else {
                input->value(value.c_str());
            }
        }
    }
}

void MakerWindow::FieldEdited(const Field& field) {
    std::string value;
    if (auto* check = dynamic_cast<Fl_Check_Button*>(field.Widget))
        value = check->value() ? "True" : "False";
    else
        value = static_cast<Fl_Input*>(field.Widget)->value();
    if (field.Seconds) {
        std::size_t used = 0;
        double seconds = -1;
        try {
            seconds = std::stod(value, &used);
        } catch (const std::exception&) {
        }
        // Trailing text fails the first test: "2.5s" uses 3 of its 4 characters. An empty field
        // makes stod throw and leaves seconds at -1, and !(seconds >= 0) also refuses NaN. The
        // upper limit keeps the milliseconds at 2,000,000,000, within a 32-bit int.
        if (used != value.size() || !(seconds >= 0) || seconds > 2e6)
            throw Exception(field.Path + " " + value + ": expected seconds, e.g. 2.5");
        value = std::to_string(std::lround(seconds * 1000));
    }
    // A refused value throws past the lines below, so the guard's message stays. After a good one
    // the empty status clears an earlier error, and the refresh updates other inputs for the same
    // setting.
    project_.SetSetting(field.Path, value);
    ShowStatus("");
    RefreshFields();
}

void MakerWindow::StylesEdited() {
    std::vector<int> styles;
    for (std::size_t line = 0; line < styleOfLine_.size(); ++line)
        if (styles_->checked(static_cast<int>(line) + 1)) styles.push_back(styleOfLine_[line]);
    // The lines are grouped by family, so the numbers have to be put back in order.
    std::sort(styles.begin(), styles.end());
    // Caught here and not by the guard, to word the empty case for the user. The project then
    // keeps its former styles although no line is ticked.
    try {
        project_.SetStyles(styles);
        ShowStatus(std::to_string(styles.size()) + " transition styles");
    } catch (const Exception& e) {
        ShowStatus(styles.empty() ? "tick at least one transition style" : e.what(), true);
    }
}

// Plays the style on the highlighted line on the first two pictures that have thumbnails.
void MakerWindow::StyleChosen() {
    const int line = styles_->value();
    if (line <= 0) return;
    std::vector<const RgbPicture*> pictures;
    for (const auto& picture : project_.Pictures)
        if (const RgbPicture* thumb = grid_->Thumbnail(picture.Path); thumb && pictures.size() < 2)
            pictures.push_back(thumb);
    if (pictures.size() < 2) return ShowStatus("add two pictures to watch the transitions");
    // The box's frame takes 2 pixels on each side, which leaves 284 by 212.
    playerFrom_ = FitInto(*pictures[0], player_->w() - 4, player_->h() - 4);
    playerTo_ = FitInto(*pictures[1], player_->w() - 4, player_->h() - 4);
    playerStyle_ = styleOfLine_[static_cast<std::size_t>(line) - 1];
    playerProgress_ = 0;
    // Without this a second choice would leave two timers running, and the frames would advance
    // twice as fast.
    Fl::remove_timeout(Animate, this);
    Fl::add_timeout(0.04, Animate, this);
}

void MakerWindow::Animate(void* self) {
    auto* window = static_cast<MakerWindow*>(self);
    window->guard_.Run([window] { window->NextFrame(); });  // a frame that fails ends the play
}

void MakerWindow::NextFrame() {
    // playerProgress_ goes 0, 4, ... 140 but is drawn as 100 at most: 26 frames of transition,
    // then 10 more of the finished picture, about 0.4 seconds.
    playerFrame_ =
        TransitionFrame(playerFrom_, playerTo_, playerStyle_, std::min(playerProgress_, 100));
    // Fl_RGB_Image points at the pixels without copying them, so the frame is a member that lives
    // as long as the image shown.
    playerImage_ = std::make_unique<Fl_RGB_Image>(playerFrame_.Rgb.data(), playerFrame_.Width,
                                                  playerFrame_.Height, 3);
    player_->image(playerImage_.get());
    player_->redraw();
    // A pause on the finished picture, then again from the start.
    playerProgress_ = playerProgress_ >= 140 ? 0 : playerProgress_ + 4;
    Fl::repeat_timeout(0.04, Animate, this);
}

void MakerWindow::StartBuild(const std::string& output, bool preview, SaverTarget target) {
    if (build_.joinable()) return;
    BuildOptions options = project_.ToBuildOptions(output);
    options.Target = target;
    if (options.Pictures.empty())
        return ShowStatus("add pictures first: none can be read yet", true);
    if (preview) {
        // A preview needs no pictures larger than its pane.
        options.Picture.MaxWidth = preview_->w();
        options.Picture.MaxHeight = preview_->h();
    }
    // Everything is reset before the thread starts. From then on the worker writes buildError_,
    // buildLog_ and buildWritten_, and BuildDone reads them only after the join.
    cancelBuild_ = false;
    buildDone_ = false;
    done_ = 0;
    total_ = options.Pictures.size();
    buildOutput_ = output;
    buildForPreview_ = preview;
    buildTarget_ = target;
    buildError_.clear();
    cancel_->activate();
    ShowStatus(preview ? "making the preview..." : "saving " + output + "...");
    // The options hold their own copies of paths and settings, so the project can be edited while
    // the build runs. Cancel points at the window's flag, which the Cancel button and the
    // destructor set.
    build_ = std::jthread([this, options = std::move(options)]() mutable {
        options.Cancel = &cancelBuild_;
        options.OnProgress = [this](std::size_t done, std::size_t total) {
            done_ = done;
            total_ = total;
            Fl::awake();
        };
        // Its own guard: the window's would touch widgets from this thread.
        const Guard guard([this](const std::string& error) { buildError_ = error; });
        guard.Run([&] {
            std::ostringstream log;
            const BuildSummary summary = BuildSaverFile(options, log, false);
            buildLog_ = SummaryLine(summary);
            buildWritten_ = summary.Output;
        });
        // Set last, and reached after a failure too, because the guard lets nothing through. Until
        // it is set, PollOnce does not join, which would freeze the window.
        buildDone_ = true;
        Fl::awake();
    });
}

void MakerWindow::BuildDone() {
    // Short, as the worker has already set buildDone_. Afterwards build_ is no longer joinable,
    // and the next build may start.
    build_.join();
    cancel_->deactivate();
    progress_->value(0);
    if (!buildError_.empty()) {
        ShowStatus(buildError_ == "cancelled" ? "cancelled; no file written" : buildError_, true);
        if (buildForPreview_) buildOutput_.clear();
        return;
    }
    // The path the build reports replaces the one asked for; it is the one the preview and the
    // screen saver button use.
    buildOutput_ = buildWritten_;
    if (buildForPreview_) {
        StartPreview(buildOutput_);
        ShowStatus("preview running");
    } else {
        ShowStatus(buildLog_);
    }
}

void MakerWindow::StartPreview(const std::string& saverFile) {
    // The pane has an X window id only once it is shown, and the flush sends that to the display
    // before another process is told to draw there.
    preview_->show();
    Fl::flush();
    const std::string xid = std::to_string(fl_xid(preview_));
    const char* argv[] = {saverFile.c_str(), "-window-id", xid.c_str(), nullptr};
    // posix_spawn returns an error number, 0 on success. The pid is cleared on failure, so that
    // StopPreview has nothing to stop.
    if (posix_spawn(&previewPid_, saverFile.c_str(), nullptr, nullptr, const_cast<char**>(argv),
                    environ))
        previewPid_ = 0;
}

void MakerWindow::StopPreview() {
    // Needed for more than tidiness: kill with pid 0 would signal this program's own process
    // group.
    if (previewPid_ <= 0) return;
    kill(previewPid_, SIGTERM);
    // Waits until the saver has ended, so that its file can be replaced and no zombie process is
    // left.
    waitpid(previewPid_, nullptr, 0);
    previewPid_ = 0;
}

void MakerWindow::Poll(void* self) {
    auto* window = static_cast<MakerWindow*>(self);
    // Again first, so that a turn that fails never ends the polling.
    Fl::repeat_timeout(0.05, Poll, self);
    window->guard_.Run([window] { window->PollOnce(); });
}

// What the workers made since the last turn: thumbnails, the end of the music, the build's
// progress and end.
void MakerWindow::PollOnce() {
    ThumbnailsArrived();
    if (music_ && musicEnded_) StopMusic();
    if (build_.joinable()) {
        // Read once, so that the test for zero and the division use the same number while the
        // worker goes on. 1 of 4 pictures gives 0.25.
        const std::size_t total = total_;
        progress_->value(total ? static_cast<float>(done_) / total : 0.f);
        if (buildDone_) BuildDone();
    }
}

void MakerWindow::Call(Fl_Widget* widget, std::function<void()> work) {
    // FLTK keeps a bare pointer to the function. Each one has its own allocation, so its address
    // holds when the vector grows, and it lives as long as the window's list.
    callbacks_.push_back(std::make_unique<std::function<void()>>(guard_.Wrap(std::move(work))));
    widget->callback([](Fl_Widget*, void* data) { (*static_cast<std::function<void()>*>(data))(); },
                     callbacks_.back().get());
}

void MakerWindow::ThumbnailsArrived() {
    bool any = false;
    // A bounded batch a turn, so that input is never kept waiting behind a flood of them.
    for (int i = 0; i < 64; ++i) {
        auto result = thumbnailer_->Take();
        if (!result) break;
        if (!result->Picture) unreadable_.insert(result->Path);
        grid_->SetThumbnail(result->Path, result->Picture ? &*result->Picture : nullptr);
        any = true;
    }
    // A style chosen before two thumbnails were there starts once they arrive. After that
    // playerStyle_ holds its number, and further thumbnails do not restart the play.
    if (any && playerStyle_ < 0) StyleChosen();
}

void MakerWindow::ShowStatus(const std::string& text, bool error) {
    // Copied, because the text is often a temporary. This is for the window's thread alone; the
    // build's worker leaves its error in buildError_ instead.
    status_->copy_label(text.c_str());
    status_->labelcolor(error ? FL_RED : FL_FOREGROUND_COLOR);
    status_->redraw();
}
