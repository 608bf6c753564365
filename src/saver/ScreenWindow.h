#pragma once
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "content/ContentFile.h"
#include "content/Image.h"
#include "content/SettingsRecord.h"
#include "platform/app/ImageControl.h"
#include "platform/app/Timer.h"
#include "platform/app/Window.h"
#include "platform/media/MediaPlayer.h"
#include "platform/system/PrivateDirectory.h"
#include "platform/system/Stream.h"
#include "saver/FirstPicture.h"
#include "saver/MouseMoveRule.h"
#include "saver/MusicQueue.h"
#include "saver/PictureAhead.h"
#include "saver/PictureSequence.h"
#include "saver/StyleChooser.h"
#include "transition/TransitionImage.h"

inline constexpr std::uint32_t WM_STARTSHOW = WM_USER + 1;  // $0401
inline constexpr std::uint32_t WM_ENDSHOW = WM_USER + 2;    // $0402

// The saver window: full screen and topmost, showing the pictures of its program file one
// after another through SlideView, with the logo above them, until an allowed exit.
class TfrmScrn : private TFirstPicture, public TWindow {
  public:
    // `programFile` is the saver file whose content it shows: its own by default.
    explicit TfrmScrn(std::string programFile = OwnExecutablePath());
    ~TfrmScrn() override;

    TTransitionImage SlideView;
    TMediaPlayer mpSaver;
    TTimer TimerFlash;

    std::unique_ptr<TTimer> ShowTimer;
    bool ShowStarted = false;
    bool Starting = true;
    std::unique_ptr<TSSFileLocations> Settings;
    std::unique_ptr<TImageControl> Logo;
    // Why the show could not start (the file named, then the cause); empty when it did.
    std::string StartFailure;
    // Where the slides' frames are made, on a worker thread; set before the start-up to
    // replace the saver file's own (a test's source it can hold back).
    std::shared_ptr<TFrameSource> FrameSource;

    // Where the sound and flash files may be extracted to, in order; set before the start-up
    // to choose other places.
    std::vector<std::string> TemporaryFolders = TPrivateDirectory::Bases();
    // Where the sound and flash files were extracted to; null until then, and when no
    // folder could be made.
    const TPrivateDirectory* ExtractionDirectory() const { return extracted_.get(); }

    // The show's state, each part owned by the piece that keeps it.
    const TPictureSequence& Pictures() const { return pictures_; }
    const TStyleChooser& StyleChoice() const { return styles_; }
    const TMusicQueue& Music() const { return music_; }
    const TMouseMoveRule& MouseRule() const { return mouseRule_; }

    void FormCreate(TObject* Sender);
    void FormActivate(TObject* Sender);
    void FormShow(TObject* Sender);
    void FormClose(TObject* Sender);
    void FormDestroy(TObject* Sender);
    void AppIdle(TObject* Sender, bool& Done);

    // The slide sequence.
    void WMStartShow(TMessage& Message);
    void ShowNextPicture(TObject* Sender);

    // The exit rules.
    void FormKeyDown(TObject* Sender, TKey& Key, TShiftState Shift);
    void SlideViewMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void FormMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void WMEndShow(TMessage& Message);
    void RequestExit();
    // Ends the show at once, as an allowed exit does, for a request to terminate the program.
    void EndShow();

    // The music.
    void PlayNextSound();
    void mpSaverNotify(TObject* Sender);
    void TimerFlashTimer(TObject* Sender);

    void WndProc(TMessage& message) override;

  private:
    void StartUp();
    // Reads the settings and the logo and extracts the sound and flash files; throws what
    // keeps the show from starting.
    void LoadContent(TContentFile& file);
    void SetUpPointer();
    // The music, and the background taken from the settings, for picture content.
    void StartMusic();
    void CoverScreen();
    std::string StartFailureText(const TContentFile* file, const std::exception& e) const;
    // One attempt at the picture at `offset`: false, with the failure reported, when it
    // cannot be shown.
    bool TryShowPicture(std::int32_t offset);
    void ReportSkipped(std::int32_t offset, const std::exception& e);
    // Starts making the frame of the picture the next step shows, where that is known now.
    void DecodeAhead();
    // Closed or told to end: a step still waiting for its picture gives up.
    bool ShowEnding() const;
    // The background with the caption, when no picture of the list can be shown.
    void ShowEmptyFrame();
    void SetUpLogo(const TImage& stored);

    std::string programFile_;
    std::unique_ptr<TPrivateDirectory> extracted_;
    TPictureSequence pictures_;
    TStyleChooser styles_;
    TMusicQueue music_;
    TMouseMoveRule mouseRule_;
    std::unique_ptr<TPictureAhead> ahead_;
    // The pictures already reported as failing.
    std::set<std::int32_t> reported_;
    bool showingEmpty_ = false;
};
