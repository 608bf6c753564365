/*
 * Runs the screen saver's entry point from command line to result, without a real display. The
 * first tests check the parsing steps alone: mode, window id and the daemon's options. The later
 * ones write a small saver file, pass its path with the arguments to RunScreenSaver, and look at
 * the exit status, standard error and what the headless backend recorded. A HeadlessApp has to
 * exist before RunScreenSaver is called, and preview hosts must be registered with its backend
 * under the id that the arguments name.
 */
#include "program/ScreenSaver.h"

#include <gtest/gtest.h>

#include "content/ComponentWriter.h"
#include "content/ContentBuilder.h"
#include "platform/app/Application.h"
#include "platform/app/Timer.h"
#include "platform/app/Window.h"
#include "platform/backends/headless/HeadlessDialog.h"
#include "platform/pictures/BmpFile.h"
#include "platform/system/Errors.h"
#include "platform/system/SingleInstance.h"
#include "support/ContentFixtures.h"
#include "support/HeadlessApp.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <sstream>

namespace {

// The word PROGRAM takes the place of the executable's bytes, with the slideshow appended behind
// it. Finish must come before the text is read, as it completes the content.
std::string SaverWithRedPicture() {
    std::ostringstream out;
    TContentBuilder builder(out, "PROGRAM");
    builder.AddPicture(WriteImageStream("TBitmap", EncodeBmp(*SolidBitmap(8, 6, clRed))), "r.bmp");
    builder.Finish();
    return out.str();
}

std::string SaverTitled(const std::string& title) {
    std::ostringstream out;
    TContentBuilder builder(out, "PROGRAM");
    builder.Settings.Title = title;
    builder.Finish();
    return out.str();
}

// `saver` with the byte at the settings offset (the "T" of "TPF0") changed.
std::string WithDamagedSettings(std::string saver) {
    // The last 20 characters hold the offset as decimal text, and stoul skips blanks in front of
    // the digits. It counts from the start of the whole file, so it indexes the string directly.
    saver[std::stoul(saver.substr(saver.size() - 20))] = 'X';
    return saver;
}

// The callback adds its content before Finish, so a test can put in streams that will not load
// while the trailer stays well formed.
std::string SaverWith(const std::function<void(TContentBuilder&)>& add) {
    std::ostringstream out;
    TContentBuilder builder(out, "PROGRAM");
    add(builder);
    builder.Finish();
    return out.str();
}

// Without a slash rfind gives npos, and adding 1 wraps to 0, so the whole path is returned. The
// tests take the single-instance lock under this name, the one RunScreenSaver looks for.
std::string FileName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

}  // namespace

// At most one leading slash or dash is skipped and the next character decides: C, A and P choose
// their modes, and anything else runs the saver. So "S/C" goes by its S, and "//C" by its second
// slash. Only an empty argument means configure without a letter.
TEST(EntryPoint, TheFirstArgumentChoosesTheMode) {
    const struct {
        const char* arg;
        TSaverMode mode;
    } cases[] = {
        {"", smConfigure},        {"/C", smConfigure},      {"-C", smConfigure},
        {"C", smConfigure},       {"/C:4711", smConfigure}, {"/S", smSaver},
        {"/X", smSaver},          {"Z", smSaver},           {"ABC", smChangePassword},
        {"/A", smChangePassword}, {"-A", smChangePassword}, {"PQR", smPreview},
        {"/PREVIEW", smPreview},  {"-P", smPreview},        {"/", smSaver},
        {"S/C", smSaver},         {"//C", smSaver},
    };
    for (const auto& c : cases) EXPECT_EQ(ModeOf(c.arg), c.mode) << '"' << c.arg << '"';
}

TEST(EntryPoint, WindowIdsAreDecimalOrHexadecimal) {
    EXPECT_EQ(ParseWindowId("4711"), 4711u);
    EXPECT_EQ(ParseWindowId("0X1A00003"), 0x1A00003u);
    EXPECT_EQ(ParseWindowId("18446744073709551615"), UINT64_MAX);
    // The last two are both 2^64, one more than the largest id, and must be refused instead of
    // wrapping to 0. Signs, blanks and trailing letters are refused as well.
    for (const char* bad :
         {"", "12A", "-5", "0X", " 12", "0XG", "18446744073709551616", "0X10000000000000000"})
        EXPECT_THROW(ParseWindowId(bad), Exception) << '"' << bad << '"';
}

// No value means the command line is not the daemon's, while 0 means it is but names no window.
// The daemon's variable counts only beside a root option; an explicit window id wins over it, so
// "0x10" gives 16 despite "99". Options take one or two dashes and must match as whole words.
TEST(EntryPoint, TheScreenSaverDaemonsOptionsNameTheWindowToDrawIn) {
    using Args = std::vector<std::string>;
    const struct {
        Args args;
        // Null is a variable that is not set, "" one that is set but empty; with a root option
        // both give 0.
        const char* daemonWindow;
        std::optional<std::uint64_t> window;
    } cases[] = {
        {{"saver", "-root"}, nullptr, 0},
        {{"saver", "--root"}, "0x1a00007", 0x1a00007},
        {{"saver", "-root"}, "4711", 4711},
        {{"saver", "-root"}, "", 0},
        {{"saver", "-window-id", "0x10"}, "99", 16},
        {{"saver", "--window-id", "77"}, nullptr, 77},
        {{"saver", "/s", "--root"}, nullptr, 0},
        {{"saver", "/s"}, "99", std::nullopt},
        {{"saver"}, "99", std::nullopt},
        {{"saver", "root"}, nullptr, std::nullopt},
        {{"saver", "-rooted"}, nullptr, std::nullopt},
        {{"saver", "---root"}, nullptr, std::nullopt},
    };
    for (const auto& c : cases) {
        const char* env = c.daemonWindow ? c.daemonWindow : "(unset)";
        EXPECT_EQ(DaemonWindow(c.args, c.daemonWindow), c.window) << c.args.back() << ' ' << env;
    }
    EXPECT_THROW(DaemonWindow({"saver", "-window-id"}, nullptr), Exception);
    EXPECT_THROW(DaemonWindow({"saver", "-window-id", "window"}, nullptr), Exception);
    // A malformed variable is an error here, unlike an empty one.
    EXPECT_THROW(DaemonWindow({"saver", "-root"}, "not a window"), Exception);
}

TEST(EntryPoint, TheDaemonsCommandLineRunsTheSaverEvenBesideAnotherCopy) {
    HeadlessApp app;
    const TTempFile file(SaverWithRedPicture());
    // Holds the saver's name as a running copy would, which turns away a plain "/s" but must not
    // stop the daemon's call.
    const TSingleInstance first(FileName(file.Path()));
    ASSERT_FALSE(first.AlreadyRunning());
    bool shown = false;
    TTimer end;
    end.SetInterval(100);
    // RunScreenSaver returns only when the saver ends, so the closing has to be arranged
    // beforehand. A tick that finds no main form yet does nothing and leaves it to the next.
    end.OnTimer = [&](TObject*) {
        if (TWindow* form = Application.MainForm()) {
            shown = form->Visible();
            form->Close();
        }
    };
    EXPECT_EQ(RunScreenSaver({"tolvex", "--root"}, file.Path()), 0);
    EXPECT_TRUE(shown);
}

TEST(EntryPoint, ThePreviewStretchesTheFirstPictureOnePixelBeyondTheHost) {
    HeadlessApp app;
    const TTempFile file(SaverWithRedPicture());
    auto host = std::make_shared<THeadlessBackend::PreviewWindow>();
    host->Rect = {10, 20, 162, 132};  // 152 x 112
    app.Backend().PreviewWindows[4711] = host;
    EXPECT_EQ(RunScreenSaver({"tolvex", "/p", "4711"}, file.Path()), 0);
    ASSERT_NE(host->Drawn, nullptr);
    EXPECT_EQ(host->Drawn->Width(), 153);
    EXPECT_EQ(host->Drawn->Height(), 113);
    // With a width of 153 and a height of 113 this is the last pixel, so the stretched picture has
    // to fill the extra column and row too.
    EXPECT_EQ(PixelAt(*host->Drawn, 152, 112), clRed);
    EXPECT_EQ(host->VisibleWaits, 1) << "stays until the host is hidden";
}

TEST(EntryPoint, APreviewWithoutAHostToDrawInEndsQuietly) {
    HeadlessApp app;
    const TTempFile good(SaverWithRedPicture());
    auto hidden = std::make_shared<THeadlessBackend::PreviewWindow>();
    hidden->Visible = false;
    app.Backend().PreviewWindows[1] = hidden;

    // A host that is hidden, unknown, unreadable as an id or not given at all ends with status 0,
    // although the slideshow itself is good.
    EXPECT_EQ(RunScreenSaver({"tolvex", "/p", "1"}, good.Path()), 0);
    EXPECT_EQ(hidden->Drawn, nullptr) << "a host that never shows gets nothing";
    EXPECT_EQ(RunScreenSaver({"tolvex", "/p", "99"}, good.Path()), 0) << "no such window";
    EXPECT_EQ(RunScreenSaver({"tolvex", "/p", "window"}, good.Path()), 0);
    EXPECT_EQ(RunScreenSaver({"tolvex", "/p"}, good.Path()), 0);
}

// Each case must end with status 1 and one line on standard error naming the file and the reason.
// The expected text is compared as a beginning only, so the "damaged" cases may leave the detail
// after it open.
TEST(EntryPoint, ASaverOrPreviewWithoutAShowableSlideshowSaysWhyAndFails) {
    const std::string saver = SaverWithRedPicture();
    const std::string noTrailer = ": holds no slideshow (no content trailer at its end)";
    const std::string damaged = ": the slideshow is damaged: ";
    const struct {
        const char* what;
        std::string bytes;
        std::vector<std::string> args;
        std::string says;  // after "tolvex: <file>"
    } cases[] = {
        {"shorter than a trailer",
         "short",
         {"/s"},
         ": holds no slideshow (shorter than a content trailer)"},
        {"a program with nothing behind it", std::string(300, '\x7f') + "ELF", {"/s"}, noTrailer},
        {"a trailer of blanks", "PROGRAM" + std::string(40, ' '), {"/s"}, noTrailer},
        {"cut short", saver.substr(0, saver.size() - 100), {"/s"}, noTrailer},
        {"damaged settings", WithDamagedSettings(saver), {"/s"}, damaged + "Invalid stream format"},
        {"damaged settings, daemon's window",
         WithDamagedSettings(saver),
         {"-root"},
         damaged + "Invalid stream format"},
        {"damaged logo",
         SaverWith([](TContentBuilder& b) {
             // The picture is sound, so the failure can only come from the logo.
             b.AddPicture(WriteImageStream("TBitmap", EncodeBmp(*SolidBitmap(8, 6, clRed))), "r");
             b.AddLogo("TPF0 x", "logo.bmp");
         }),
         {"/s"},
         damaged},
        {"preview, shorter than a trailer",
         "short",
         {"/p", "7"},
         ": holds no slideshow (shorter than a content trailer)"},
        {"preview, a trailer of blanks", "PROGRAM" + std::string(40, ' '), {"/p", "7"}, noTrailer},
        {"preview, damaged first picture",
         SaverWith([](TContentBuilder& b) { b.AddPicture("TPF0 x", "r"); }),
         {"/p", "7"},
         damaged},
    };
    for (const auto& c : cases) {
        // A new application for each case keeps recorded errors and windows from carrying over to
        // the next.
        HeadlessApp app;
        auto host = std::make_shared<THeadlessBackend::PreviewWindow>();
        // The host is there for every case, so a preview that fails does so because of its file; a
        // missing host would end with status 0.
        app.Backend().PreviewWindows[7] = host;
        const TTempFile file(c.bytes);
        std::vector<std::string> args{"tolvex"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        testing::internal::CaptureStderr();
        const int status = RunScreenSaver(args, file.Path());
        // Ends the capture before the checks, so that their own messages are not swallowed.
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, 1) << c.what;
        EXPECT_TRUE(err.starts_with("tolvex: " + file.Path() + c.says)) << c.what << ": " << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.what << ": " << err;
        EXPECT_TRUE(app.Backend().Errors.empty()) << c.what << ": no message box";
        EXPECT_EQ(host->Drawn, nullptr) << c.what;
    }
}

TEST(EntryPoint, ASecondCopyEndsAtOnceButThePasswordChangeIsNeverRefused) {
    HeadlessApp app;
    const TTempFile file(SaverWithRedPicture());
    auto host = std::make_shared<THeadlessBackend::PreviewWindow>();
    app.Backend().PreviewWindows[5] = host;
    {
        // Lives only to the end of this block, where its destructor gives the name free for the
        // last preview.
        const TSingleInstance first(FileName(file.Path()));
        ASSERT_FALSE(first.AlreadyRunning());
        EXPECT_EQ(RunScreenSaver({"tolvex", "/s"}, file.Path()), 0);
        // A refused copy also returns 0, so the missing window is what shows that it never ran.
        EXPECT_TRUE(app.Backend().Topmost.empty()) << "no saver window";
        EXPECT_EQ(RunScreenSaver({"tolvex", "/p", "5"}, file.Path()), 0);
        EXPECT_EQ(host->Drawn, nullptr) << "a preview is refused too";
        EXPECT_EQ(RunScreenSaver({"tolvex", "/a", "5"}, file.Path()), 0);
    }
    EXPECT_EQ(RunScreenSaver({"tolvex", "/p", "5"}, file.Path()), 0);
    EXPECT_NE(host->Drawn, nullptr) << "once the first copy has gone";
}

TEST(EntryPoint, TheConfigureModeShowsTheDialogOfTheSaverFile) {
    HeadlessApp app;
    const TTempFile file(SaverTitled("Summer"));
    // "/c" and no argument at all must both lead to the dialog.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"tolvex", "/c"}, std::vector<std::string>{"tolvex"}}) {
        auto owned = std::make_unique<THeadlessDialogToolkit>();
        THeadlessDialogToolkit& toolkit = *owned;
        SetDialogToolkit(std::move(owned));
        std::string shown;
        // Plays the user: it is handed the dialog's window and notes the caption, which carries
        // the title stored in the saver file.
        toolkit.User = [&](THeadlessDialogWindow& w) { shown = w.Caption(); };
        EXPECT_EQ(RunScreenSaver(args, file.Path()), 0);
        EXPECT_EQ(shown, "Setup [Summer]") << args.size() << " arguments";
        // The callback refers to a string local to this turn of the loop, so the toolkit is taken
        // out before that string goes.
        SetDialogToolkit(nullptr);
    }
}
