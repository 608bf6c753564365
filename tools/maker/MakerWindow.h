#pragma once
#include <FL/Fl_Check_Browser.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Progress.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Scroll.H>
#include <FL/Fl_Window.H>

#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Guard.h"
#include "MakerProject.h"
#include "PictureGrid.h"
#include "Thumbnailer.h"
#include "platform/media/MusicOutput.h"

class Fl_Box;
class Fl_Browser;
class Fl_Button;
class Fl_Check_Button;
class Fl_Choice;

// The maker's one window: the pictures on the left, the show, the transitions, every setting
// and the preview on tabs at the right, and the buttons that make the saver file below.
class MakerWindow : public Fl_Double_Window {
  public:
    MakerWindow();
    ~MakerWindow() override;

    void Load(MakerProject project, const std::string& name);
    void AddPaths(const std::vector<std::string>& paths);

  private:
    struct Field {
        Fl_Widget* Widget;
        std::string Path;
        bool Seconds;
    };

    void ProjectChanged();
    void RefreshFields();
    void FieldEdited(const Field& field);
    void StylesEdited();
    void StyleChosen();
    void StartBuild(const std::string& output, bool preview,
                    SaverTarget target = SaverTarget::Linux);
    void BuildDone();
    void ShowStatus(const std::string& text, bool error = false);
    void ThumbnailsArrived();
    void NextFrame();
    void StopPreview();
    void StartPreview(const std::string& saverFile);

    void PlayOrStopMusic();
    void StopMusic();

    // `work` as the widget's callback, inside the window's guard.
    void Call(Fl_Widget* widget, std::function<void()> work);
    static void Poll(void* self);
    void PollOnce();
    static void Animate(void* self);

    Guard guard_;  // first, so that every callback made can use it
    std::vector<std::unique_ptr<std::function<void()>>> callbacks_;
    MakerProject project_;
    PictureGrid* grid_;
    Fl_Scroll* gridScroll_;
    Fl_Check_Button* subfolders_;
    std::vector<Field> fields_;
    Fl_Check_Browser* styles_;
    std::vector<int> styleOfLine_;
    Fl_Box* player_;
    std::unique_ptr<Fl_RGB_Image> playerImage_;
    RgbPicture playerFrame_, playerFrom_, playerTo_;
    int playerStyle_ = -1, playerProgress_ = 0;
    Fl_Browser* sounds_;
    Fl_Button* playSound_;
    std::atomic<bool> musicEnded_ = false;  // set on the audio thread, so before music_
    std::unique_ptr<TMusicOutput> music_;
    Fl_Input* logo_;
    Fl_Window* preview_;
    Fl_Choice* target_;  // the system the saver file is saved for
    Fl_Progress* progress_;
    Fl_Button* cancel_;
    Fl_Box* status_;
    std::string title_;

    std::unique_ptr<Thumbnailer> thumbnailer_;
    std::set<std::string> asked_, unreadable_;  // thumbnails asked for, each once
    std::jthread build_;
    std::atomic<bool> cancelBuild_{false}, buildDone_{false};
    std::atomic<std::size_t> done_{0}, total_{0};
    std::string buildOutput_, buildError_, buildLog_, buildWritten_;
    bool buildForPreview_ = false;
    SaverTarget buildTarget_ = SaverTarget::Linux;
    std::string previewDir_;
    pid_t previewPid_ = 0;
};
