/*
 * Starts complete saver windows on generated files and checks what a user would notice: the area
 * covered, the pointer, the logo, the extracted files and the messages on failure. SaverRun does
 * the start-up in its constructor, so most checks can follow at once; those that need a picture on
 * screen first run the loop until ShowTimer is enabled. Input is injected into the headless back
 * end and takes effect when messages are processed. Some tests end the run in an inner block, to
 * look at what is left on disk or on the error stream.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "content/ComponentWriter.h"
#include "platform/app/Application.h"
#include "platform/pictures/BmpFile.h"
#include "saver/SaverFixture.h"
#include "support/ScopedEnv.h"

namespace fs = std::filesystem;

namespace {

// The whole file as bytes, read in binary mode so that nothing is translated. A file that cannot
// be opened gives an empty string, so comparing with expected text also shows that it exists.
std::string FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A 12 x 8 logo: white with a black centre, and magenta in the bottom-left corner (and a
// strip along the top, all but its first pixel) as the colour that a transparent logo
// leaves out.
std::string LogoStream() {
    auto logo = SolidBitmap(12, 8, clWhite);
    // Starts at 1 to keep the top-left pixel white. A logo that took its transparent colour from
    // that corner would lose its white area instead of the magenta.
    for (int x = 1; x < 12; ++x) SetPixelAt(*logo, x, 0, clFuchsia);
    for (int x = 4; x < 8; ++x) SetPixelAt(*logo, x, 4, clBlack);
    SetPixelAt(*logo, 0, 7, clFuchsia);
    TImage stored;
    // The place stored with the logo, away from any corner, so that a test can tell it from a
    // place worked out by a layout.
    stored.Left = 3;
    stored.Top = 5;
    return WriteImageStream("TBitmap", EncodeBmp(*logo), stored);
}

}  // namespace

TEST(ScreenWindow, StartUpCoversTheScreenOnTopAndParksThePointer) {
    const auto file = MakeSaverFile({SolidPictureStream(8, 6, clRed)},
                                    [](TSSFileLocations& s) { s.Background = clGreen; });
    SaverRun run(file->Path());
    TfrmScrn& form = *run.form;
    EXPECT_FALSE(form.Starting);
    // TRect serves here as a plain group of four numbers, the last two being width and height.
    EXPECT_EQ((TRect{form.Left(), form.Top(), form.Width(), form.Height()}), (TRect{0, 0, 64, 48}));
    EXPECT_EQ(form.Color(), clBlack);
    EXPECT_EQ(form.SlideView.Color(), clGreen) << "photo content takes the background";
    EXPECT_TRUE(run.app.Backend().Topmost.count(form.Handle()));
    EXPECT_TRUE(form.Visible());
    // The last pixel of a 64 x 48 screen, as coordinates start at 0.
    EXPECT_EQ(run.app.Backend().CursorPos, (TPoint{63, 47}));
    // A count below 0 means hidden. Hiding must happen once per run, since closing raises the
    // count by one and has to arrive back at 0.
    EXPECT_EQ(run.app.Backend().CursorCount, -1);
    // Still without a reference: moving the pointer to the corner has not been taken for a
    // movement by the user.
    EXPECT_EQ(form.MouseRule().LastMouseX(), -1);
    EXPECT_FALSE(form.SlideView.Picture().HasGraphic()) << "nothing shown during start-up";

    // Later activations change nothing.
    run.app.Backend().Inject({.kind = TInputEvent::Kind::Activate, .window = form.Handle()});
    Application.ProcessMessages();
    EXPECT_EQ(run.app.Backend().CursorCount, -1);

    form.Close();
    EXPECT_EQ(run.app.Backend().CursorCount, 0) << "shown again on closing";
    EXPECT_TRUE(Application.Terminated());
}

TEST(ScreenWindow, OtherContentKindsAndAVisiblePointer) {
    const auto file = MakeSaverFile({SolidPictureStream(8, 6, clRed)}, [](TSSFileLocations& s) {
        s.Background = clGreen;
        // Differs from "photo" in its first letter alone, which is enough to make the content
        // another kind and leave the green background unused.
        s.Ver = "Photo";
        s.lShowMouseCursor = true;
    });
    SaverRun run(file->Path());
    EXPECT_EQ(run.form->SlideView.Color(), clBlack) << "follows the window";
    EXPECT_EQ(run.app.Backend().CursorCount, 1);
    EXPECT_EQ(run.app.Backend().CursorPos, (TPoint{0, 0}));
}

TEST(ScreenWindow, SoundsAndFlashFilesLiveInAPrivateDirectoryUntilTheEnd) {
    const auto file = MakeSaverFile({SolidPictureStream(8, 6, clRed)}, {}, [](TContentBuilder& b) {
        b.AddSound("RIFF-one", "one.wav");
        // The stored name climbs out of its directory and its data is empty. Only the last part of
        // the name is used, so the file must land inside the private directory, with a size of 0.
        b.AddSound("", "..\\..\\two.mid");
        b.AddFlash("FWS", "C:\\x\\movie.swf");
    });
    // Declared outside the block so that the path is still known once the run has removed the
    // directory.
    fs::path dir;
    {
        SaverRun run(file->Path());
        ASSERT_NE(run.form->ExtractionDirectory(), nullptr);
        dir = run.form->ExtractionDirectory()->Path();
        EXPECT_EQ(FileBytes(dir / "one.wav"), "RIFF-one");
        EXPECT_TRUE(fs::exists(dir / "two.mid"));
        EXPECT_EQ(fs::file_size(dir / "two.mid"), 0u);
        EXPECT_EQ(FileBytes(dir / "movie.swf"), "FWS");
        // Exactly read, write and search for the owner, and nothing for the group or others.
        EXPECT_EQ(fs::status(dir).permissions() & fs::perms::all, fs::perms::owner_all);
        EXPECT_EQ(run.form->mpSaver.FileName, (dir / "one.wav").string());
    }
    EXPECT_FALSE(fs::exists(dir)) << "removed with everything in it";
}

TEST(ScreenWindow, WithoutATemporaryFolderThePicturesShowWithoutMusic) {
    const auto file = MakeSaverFile({SolidPictureStream(8, 6, clRed)}, {}, [](TContentBuilder& b) {
        b.AddSound("RIFF-one", "one.wav");
        b.AddFlash("FWS", "movie.swf");
        b.AddLogo(LogoStream(), "logo.bmp");
    });
    const fs::path missing = fs::path(file->Directory()) / "missing";
    // A slash after the name of a regular file makes the system treat it as a directory, which
    // gives the second kind of failure, "Not a directory".
    const std::string notAFolder = file->Path() + "/";
    // Capturing starts before the run and stops after its end, so the comparison below covers
    // everything the run writes to the error stream.
    testing::internal::CaptureStderr();
    {
        SaverRun run(file->Path(), {64, 48}, {}, [&](TfrmScrn& form) {
            // Set before the window is shown, because the directory is made during start-up. Both
            // entries must fail, in this order, for the message to name both.
            form.TemporaryFolders = {missing.string() + "/", notAFolder};
        });
        EXPECT_FALSE(run.form->Starting);
        EXPECT_TRUE(run.form->StartFailure.empty()) << run.form->StartFailure;
        EXPECT_EQ(run.form->ExtractionDirectory(), nullptr);
        EXPECT_NE(run.form->Logo, nullptr) << "the logo needs no folder";
        // ShowTimer being enabled is taken as the sign that the first picture is fully on screen.
        run.RunUntil([&] { return run.form->ShowTimer->Enabled(); });
        EXPECT_FALSE(Application.Terminated());
        EXPECT_EQ(run.Centre(), clRed);
        EXPECT_TRUE(run.app.Backend().Music->Log.empty()) << "nothing to play";
        EXPECT_TRUE(run.app.Backend().Errors.empty()) << "no message box";
    }
    const std::string err = testing::internal::GetCapturedStderr();
    // Compared in full, so one line must name both folders with their reasons and nothing else may
    // be printed.
    EXPECT_EQ(err, "tolvex: " + file->Path() +
                       ": no music or flash files: Cannot create a private directory in " +
                       missing.string() + "/ (No such file or directory), " + notAFolder +
                       " (Not a directory)\n");
    EXPECT_FALSE(fs::exists(missing));
}

TEST(ScreenWindow, ATemporaryFolderThatIsMissingLeavesTheMusicToTmp) {
    const auto file = MakeSaverFile({SolidPictureStream(8, 6, clRed)}, {},
                                    [](TContentBuilder& b) { b.AddSound("RIFF-one", "one.wav"); });
    // Set before the run and in force until the end of the test, so the window meets a TMPDIR that
    // does not exist when it looks for a folder.
    const ScopedEnv tmpdir("TMPDIR", file->Directory() + "/missing");
    SaverRun run(file->Path());
    ASSERT_NE(run.form->ExtractionDirectory(), nullptr);
    const std::string dir = run.form->ExtractionDirectory()->Path();
    EXPECT_TRUE(dir.starts_with("/tmp/tolvex-")) << dir;
    EXPECT_EQ(FileBytes(fs::path(dir) / "one.wav"), "RIFF-one");
    // The directory's path ends with a slash, so the name can be appended directly.
    EXPECT_EQ(run.app.Backend().Music->Playing(), dir + "one.wav");
}

TEST(ScreenWindow, NoSoundsOrFlashFilesMakeNoDirectory) {
    const auto file = MakeSaverFile({SolidPictureStream(8, 6, clRed)});
    SaverRun run(file->Path());
    EXPECT_EQ(run.form->ExtractionDirectory(), nullptr);
}

TEST(ScreenWindow, AShowThatCannotStartEndsTheProgramSayingWhy) {
    const auto damagedLogo =
        MakeSaverFile({SolidPictureStream(8, 6, clRed)}, {},
                      [](TContentBuilder& b) { b.AddLogo("TPF0 x", "l.bmp"); });
    // The second file is 100 + 3 + 40 = 143 bytes, long enough to pass the length check and fail
    // on the missing trailer instead.
    const TTempFile shortFile("short"),
        bare(std::string(100, '\x7f') + "ELF" + std::string(40, 'x'));
    const struct {
        std::string path, failure;
    } cases[] = {
        {shortFile.Path(),
         shortFile.Path() + ": holds no slideshow (shorter than a content trailer)"},
        {bare.Path(), bare.Path() + ": holds no slideshow (no content trailer at its end)"},
        {damagedLogo->Path(), damagedLogo->Path() + ": the slideshow is damaged: "},
    };
    for (const auto& c : cases) {
        SaverRun run(c.path);
        EXPECT_TRUE(Application.Terminated()) << c.path;
        // Only the start is compared, because the damaged logo's message continues with a detail
        // that the case leaves open.
        EXPECT_TRUE(run.form->StartFailure.starts_with(c.failure)) << run.form->StartFailure;
        // Construction of the run succeeds even so: the failure is kept in the window and ends the
        // program, rather than being thrown at the caller.
        EXPECT_TRUE(run.form->Starting) << "the show never starts";
        EXPECT_EQ(run.form->Width(), 242) << "left at its design size";
        EXPECT_TRUE(run.app.Backend().Errors.empty()) << "no message box";
    }
}

TEST(ScreenWindow, TheLogoSitsInItsCornerAboveThePicturesAndKeepsTheMouse) {
    for (const bool transparent : {false, true}) {
        const auto file = MakeSaverFile(
            {SolidPictureStream(8, 6, clRed)},
            [transparent](TSSFileLocations& s) {
                // Stretches the 8 x 6 picture over the whole screen, so that red lies beneath the
                // logo and shows through wherever the logo leaves pixels out.
                s.lStretch = true;
                s.LogoLayout = 4;
                s.LogoTransprent = transparent;
            },
            [](TContentBuilder& b) { b.AddLogo(LogoStream(), "logo.bmp"); });
        SaverRun run(file->Path());
        ASSERT_NE(run.form->Logo, nullptr);
        // Layout 4 is the bottom-right corner: 64 - 12 = 52 and 48 - 8 = 40.
        EXPECT_EQ(run.form->Logo->BoundsRect(), (TRect{52, 40, 64, 48}));
        run.RunUntil([&] { return run.form->ShowTimer->Enabled(); });
        const TBitmap& screen = run.app.Backend().ScreenOf(*run.form);
        EXPECT_EQ(PixelAt(screen, 32, 20), clRed);
        EXPECT_EQ(PixelAt(screen, 53, 42), clWhite);
        // Subtracting (52, 40) gives the logo's own pixel: (57, 44) is (5, 4) in the black centre,
        // (55, 40) is (3, 0) in the top strip and (52, 47) is (0, 7), the bottom-left corner.
        EXPECT_EQ(PixelAt(screen, 57, 44), clBlack);
        EXPECT_EQ(PixelAt(screen, 55, 40), transparent ? clRed : clFuchsia);
        EXPECT_EQ(PixelAt(screen, 52, 47), transparent ? clRed : clFuchsia);

        // Over the logo a movement is the logo's; over the picture it ends the show.
        run.app.Backend().Inject(
            {.kind = TInputEvent::Kind::MouseMove, .window = run.form->Handle(), .X = 54, .Y = 42});
        // Six and four pixels from the position before, enough to end the show if the window had
        // received both movements.
        run.app.Backend().Inject(
            {.kind = TInputEvent::Kind::MouseMove, .window = run.form->Handle(), .X = 60, .Y = 46});
        Application.ProcessMessages();
        EXPECT_EQ(run.form->MouseRule().LastMouseX(), -1);
        // The first movement over the picture only sets the reference; the next, ten pixels away
        // on both axes, ends the show.
        run.app.Backend().Inject(
            {.kind = TInputEvent::Kind::MouseMove, .window = run.form->Handle(), .X = 10, .Y = 10});
        run.app.Backend().Inject(
            {.kind = TInputEvent::Kind::MouseMove, .window = run.form->Handle(), .X = 20, .Y = 20});
        Application.ProcessMessages();
        EXPECT_TRUE(Application.Terminated());
    }
}

TEST(ScreenWindow, TheLogoKeepsItsStoredPlaceForOtherLayouts) {
    const auto file = MakeSaverFile(
        {SolidPictureStream(8, 6, clRed)}, [](TSSFileLocations& s) { s.LogoLayout = 7; },
        [](TContentBuilder& b) { b.AddLogo(LogoStream(), "l.bmp"); });
    SaverRun run(file->Path());
    ASSERT_NE(run.form->Logo, nullptr);
    // The stored place is (3, 5), so the far edges are 3 + 12 = 15 and 5 + 8 = 13.
    EXPECT_EQ(run.form->Logo->BoundsRect(), (TRect{3, 5, 15, 13})) << "at its own size";
}
