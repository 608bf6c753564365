// The saver window's life: creation, the start-up at its first activation, closing and
// destruction.
#include <algorithm>
#include <iostream>
#include <optional>
#include <vector>

#include "content/ContentFile.h"
#include "content/Extraction.h"
#include "content/MuteSetting.h"
#include "platform/app/Application.h"
#include "platform/app/Screen.h"
#include "platform/system/StaleDirectories.h"
#include "platform/system/TextCodecs.h"
#include "saver/FrameComposer.h"
#include "saver/SaverFrames.h"
#include "saver/ScreenWindow.h"

TfrmScrn::TfrmScrn(std::string programFile)
    : TFirstPicture(programFile),
      SlideView(this),
      mpSaver(this),
      TimerFlash(this),
      programFile_(std::move(programFile)) {
    // The design size and place, replaced at start-up.
    SetColor(clBtnFace);
    SetBounds((ScreenWidth() - 242) / 2, (ScreenHeight() - 116) / 2, 242, 116);

    SlideView.SetParent(this);
    SlideView.SetAlign(alClient);
    SlideView.SetCenter(true);
    SlideView.SetThreaded(false);
    SlideView.OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        SlideViewMouseDown(s, b, sh, x, y);
    };
    SlideView.OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) {
        FormMouseMove(s, sh, x, y);
    };
    mpSaver.OnNotify = [this](TObject* s) { mpSaverNotify(s); };
    TimerFlash.SetEnabled(false);
    TimerFlash.OnTimer = [this](TObject* s) { TimerFlashTimer(s); };

    OnActivate = [this](TObject* s) { FormActivate(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
    OnClose = [this](TObject* s) { FormClose(s); };
    OnKeyDown = [this](TObject* s, TKey& k, TShiftState sh) { FormKeyDown(s, k, sh); };
    OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) { FormMouseMove(s, sh, x, y); };
    FormCreate(this);
}

TfrmScrn::~TfrmScrn() {
    FormDestroy(this);
    // A window destroyed without being closed must not leave its idle handler behind.
    Application.OnIdle = nullptr;
}

void TfrmScrn::FormCreate(TObject*) {
    Starting = true;
    ShowTimer = std::make_unique<TTimer>(this);
    ShowTimer->SetEnabled(false);
    Settings = std::make_unique<TSSFileLocations>();
}

void TfrmScrn::FormActivate(TObject*) {
    if (!Starting) return;
    StartUp();
}

void TfrmScrn::StartUp() {
    // What earlier runs killed without unwinding left behind goes first.
    for (const std::string& base : TemporaryFolders) RemoveStaleDirectories(base);
    std::optional<TContentFile> file;
    try {
        file.emplace(programFile_);
        LoadContent(*file);
    } catch (const std::exception& e) {
        // A show that cannot start says why and ends: a window left standing with no
        // show would hide the failure from the user and the daemon's log alike.
        StartFailure = StartFailureText(file ? &*file : nullptr, e);
        Application.Terminate();
        return;
    }
    try {
        Settings->lMute = ReadMuteSetting(programFile_, Settings->lMute);
    } catch (const Exception&) {
        // A link in the setting's place is not read; the saver shows no box, so the content's
        // own choice stands as if there were no setting.
    }
    StartMusic();
    file.reset();
    CoverScreen();
    // A shuffled list knows its first picture only now, after the music's draws.
    if (Settings->lRandomPic) {
        pictures_.ShufflePictures();
        DecodeAhead();
    }
    Starting = false;
}

void TfrmScrn::LoadContent(TContentFile& file) {
    const TContentTrailer trailer = file.RequireTrailer();
    file.LoadSettings(*Settings, trailer.SettingsOffset);
    ShowTimer->SetInterval(static_cast<std::uint32_t>(std::max(Settings->Interval, 0)));
    ShowTimer->OnTimer = [this](TObject* s) { ShowNextPicture(s); };
    std::vector<std::int32_t> offsets, effects;
    for (std::int32_t i = 0; i < Settings->PicCount(); ++i)
        offsets.push_back(Settings->GetPicOffset(i));
    for (std::int32_t i = 0; i < Settings->EffectCount(); ++i)
        effects.push_back(Settings->GetEffect(i));
    pictures_ = TPictureSequence(std::move(offsets), Settings->lRandomPic);
    styles_ = TStyleChooser(std::move(effects), Settings->lRandomStyle);
    music_ = TMusicQueue(Settings->SndCount(), SoundRandomOf(Settings->SoundRandom));
    if (early_ && !FrameSource) {
        ahead_ = std::move(early_);
    } else {
        if (!FrameSource) FrameSource = std::make_shared<TSaverFrames>(programFile_, *Settings);
        ahead_ = std::make_unique<TPictureAhead>(FrameSource);
    }
    early_.reset();
    // The first picture is made while the rest starts.
    if (!Settings->lRandomPic) DecodeAhead();

    SetUpPointer();
    // Sound files, the logo, then flash files.
    if (Settings->SndCount() > 0 || Settings->FlashCount() > 0) {
        try {
            extracted_ = std::make_unique<TPrivateDirectory>(TemporaryFolders);
        } catch (const Exception& e) {
            // The pictures need no folder: they show all the same, only silent.
            std::cerr << OneLine("tolvex: " + programFile_ +
                                 ": no music or flash files: " + e.what())
                      << std::endl;
        }
    }
    std::unique_ptr<TImage> logo;
    if (extracted_)
        logo = ExtractContentItems(file, *Settings, *extracted_, trailer.ContentLength);
    else if (!Settings->LogoFileName.empty())
        logo = file.ReadImageAt(Settings->LogoFilePosition);
    if (logo) SetUpLogo(*logo);
}

void TfrmScrn::SetUpPointer() {
    if (Settings->lShowMouseCursor) {
        ShowCursor(true);
    } else {
        SetCursorPos(ScreenWidth(), ScreenHeight());
        ShowCursor(false);
    }
}

void TfrmScrn::StartMusic() {
    if (Settings->Ver != "photo") return;
    SlideView.SetColor(Settings->Background);
    music_.Start();
    PlayNextSound();
}

void TfrmScrn::CoverScreen() {
    SetColor(clBlack);
    SetBounds(0, 0, ScreenWidth(), ScreenHeight());
    Application.OnIdle = [this](TObject* s, bool& done) { AppIdle(s, done); };
    MakeTopmost(*this);
    mouseRule_.Forget();
    Show();
}

std::string TfrmScrn::StartFailureText(const TContentFile* file, const std::exception& e) const {
    if (dynamic_cast<const EContentError*>(&e) || !file) return OneLine(e.what());
    const bool contentRead = dynamic_cast<const EReadError*>(&e) ||
                             dynamic_cast<const EInvalidGraphic*>(&e) ||
                             dynamic_cast<const EListError*>(&e);
    return contentRead ? file->Damaged(e).what() : OneLine(programFile_ + ": " + e.what());
}

void TfrmScrn::SetUpLogo(const TImage& stored) {
    Logo = std::make_unique<TImageControl>(this);
    Logo->SetBounds(stored.Left, stored.Top, stored.Width, stored.Height);
    Logo->SetParent(this);  // after SlideView, so above it
    Logo->SetAutoSize(true);
    Logo->SetTransparent(Settings->LogoTransprent);
    Logo->Picture().Assign(&stored.Picture);
    const TRect bounds = Logo->BoundsRect();
    const TPoint at =
        LogoOrigin(Settings->LogoLayout, ScreenSize(), bounds.Size(), bounds.TopLeft());
    Logo->SetBounds(at.X, at.Y, bounds.Width(), bounds.Height());
}

// No task-bar entry to hide on our desktops.
void TfrmScrn::FormShow(TObject*) {}

void TfrmScrn::FormClose(TObject*) {
    Application.OnIdle = nullptr;
    ShowCursor(true);
}

void TfrmScrn::FormDestroy(TObject*) {
    // The player lets go of its piece before the file goes.
    mpSaver.Close();
    // Never waits for a picture under way: its thread ends on its own.
    ahead_.reset();
    if (extracted_) RemoveExtractedSounds(*Settings, *extracted_);
    // The flash files go with the directory: nothing of ours stays behind.
    extracted_.reset();
    Logo.reset();
    Settings.reset();
}

void TfrmScrn::AppIdle(TObject*, bool&) { PostMessage(Handle(), WM_STARTSHOW, 0, 0); }

void TfrmScrn::WndProc(TMessage& message) {
    switch (message.Msg) {
        case WM_STARTSHOW:
            WMStartShow(message);
            break;
        case WM_ENDSHOW:
            WMEndShow(message);
            break;
        default:
            TWindow::WndProc(message);
    }
}

// Flash files are carried but never played.
void TfrmScrn::TimerFlashTimer(TObject*) {}
