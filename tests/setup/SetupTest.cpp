/*
 * Drives the setup dialog with a scripted user and checks what it shows and what it leaves in
 * CONTROL.INI. Each test fills a SetupFolder, makes the form on the saver file in it and passes
 * the user's steps to RunDialog. The captions come in layers: built-in texts, then the language
 * file, then the saver's own settings. Controls are looked up by their built-in caption
 * throughout, even after the text on them has changed.
 */
#include "setup/SetupDialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/system/IniFile.h"
#include "setup/SetupFixture.h"

namespace {

// The mute value in CONTROL.INI, or "<none>".
std::string MuteIn(const SetupFolder& folder) {
    return IniReadString(folder.Path("CONTROL.INI"), "Setup", "mute").value_or("<none>");
}

}  // namespace

TEST(SetupDialog, WithoutLanguageFileOrSettingsFileItShowsTheSlideshowAndWritesNothing) {
    SetupFolder folder;
    TfrmSetup form(folder.WriteSaver("Summer", "Ann", "ann@example.org", "www.example.org"));
    // The title is not filled in until the dialog is shown; before that the brackets are empty.
    EXPECT_EQ(form.Window->Caption(), "Setup []");
    Window& w = RunDialog(form, folder, [](Window& w) { w.Control("&Ok").Click(); });
    EXPECT_EQ(w.Caption(), "Setup [Summer]");
    EXPECT_EQ(w.Control("Title:").Caption(), "Title:Summer");
    EXPECT_EQ(w.Control("Author:").Caption(), "Author:Ann");
    EXPECT_EQ(w.Control("Email:").Caption(), "ann@example.org");
    EXPECT_EQ(w.Control("Web address:").Caption(), "www.example.org");
    EXPECT_EQ(w.Control("&Ok").Caption(), "&Ok");
    EXPECT_FALSE(w.Control("Mute music").Checked());
    EXPECT_TRUE(w.Errors.empty());
    EXPECT_FALSE(w.Shown) << "OK closes the dialog";
    EXPECT_EQ(folder.Read("CONTROL.INI"), "<none>");
}

// A box ticked by the setting counts as changed too: with $10 it starts ticked, and OK alone
// rewrites the value as 1. With 0x0 or yes it starts clear and the text is left as it was.
// Clicking twice also counts, so "cco" without a file ends clear and still writes 0.
TEST(SetupDialog, TheMuteSettingIsShownAndWrittenOnlyWhenTheBoxChanged) {
    const struct {
        const char* ini;  // CONTROL.INI before, or null for none
        const char* steps;
        bool shownChecked;
        bool checked;  // when the steps are done
        bool closed;
        const char* after;  // the value of mute then, or null for no key
    } cases[] = {
        {nullptr, "o", false, false, true, nullptr},
        {"[Setup]\nmute=0\n", "o", false, false, true, "0"},
        {"[Setup]\nmute=1\n", "o", true, true, true, "1"},
        {"[Setup]\nmute=$10\n", "o", true, true, true, "1"},
        {"[Setup]\nmute=0x0\n", "o", false, false, true, "0x0"},
        {"[Setup]\nmute=yes\n", "o", false, false, true, "yes"},
        {"[Other]\nmute=1\n", "o", false, false, true, nullptr},
        {nullptr, "co", false, true, true, "1"},
        {nullptr, "cco", false, false, true, "0"},
        {"[Setup]\nmute=1\n", "co", true, false, true, "0"},
        {"[Setup]\nmute=1\n", "cco", true, true, true, "1"},
        {"[Setup]\nmute=0\n", "cco", false, false, true, "0"},
        // Enter is OK, Escape closes without writing, Space toggles the box.
        {nullptr, "e", false, false, true, nullptr},
        {nullptr, "se", false, true, true, "1"},
        {nullptr, "sse", false, false, true, "0"},
        {"[Setup]\nmute=1\n", "se", true, false, true, "0"},
        {nullptr, "sx", false, true, true, nullptr},
        {"[Setup]\nmute=1\n", "x", true, true, true, "1"},
        {nullptr, "s", false, true, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.ini ? c.ini : "no file ") << c.steps);
        // Each row gets a folder of its own, so a CONTROL.INI written by one row cannot be read by
        // the next.
        SetupFolder folder;
        if (c.ini) folder.Write("CONTROL.INI", c.ini);
        TfrmSetup form(folder.WriteSaver());
        bool checkedWhenShown = false, checked = false;
        // The box is read inside the script, before and after the steps, to tell the state loaded
        // from the file from the one the user left.
        const Window& w = RunDialog(form, folder, [&](Window& w) {
            checkedWhenShown = w.Control("Mute music").Checked();
            Act(w, c.steps);
            checked = w.Control("Mute music").Checked();
        });
        EXPECT_EQ(checkedWhenShown, c.shownChecked);
        EXPECT_EQ(checked, c.checked);
        // The scripted run returns when the steps are done even if nothing closed the dialog,
        // which is how the last row can find it still open.
        EXPECT_EQ(!w.Shown, c.closed);
        EXPECT_EQ(MuteIn(folder), c.after ? c.after : "<none>");
    }
}

// The key sits in the middle of the file, with another key before it and sections on both sides,
// so a rewrite that dropped or moved its surroundings would show.
TEST(SetupDialog, WritingTheSettingKeepsTheRestOfTheFile) {
    SetupFolder folder;
    folder.Write("CONTROL.INI",
                 "; written by hand\n[Other]\nkey=value\n\n[Setup]\nvolume=7\nmute=0\n\n"
                 "[Last]\nx=1\n");
    TfrmSetup form(folder.WriteSaver());
    RunDialog(form, folder, [](Window& w) { Act(w, "co"); });
    const std::string ini = folder.Path("CONTROL.INI");
    EXPECT_EQ(IniReadString(ini, "Setup", "mute").value_or(""), "1");
    EXPECT_EQ(IniReadString(ini, "Setup", "volume").value_or(""), "7");
    EXPECT_EQ(IniReadString(ini, "Other", "key").value_or(""), "value");
    EXPECT_EQ(IniReadString(ini, "Last", "x").value_or(""), "1");
    // The comment line is neither key nor value, so it is looked for in the raw bytes.
    EXPECT_NE(folder.Read("CONTROL.INI").find("; written by hand"), std::string::npos);
}

TEST(SetupDialog, AFileThatCannotBeWrittenIsReportedAndTheDialogStaysOpen) {
    SetupFolder folder;
    // A folder in the file's place cannot be written, whoever runs the test.
    std::filesystem::create_directory(folder.Dir / "CONTROL.INI");
    TfrmSetup form(folder.WriteSaver());
    // The click is needed: OK on an untouched, unticked box writes nothing and would not meet the
    // error.
    Window& w = RunDialog(form, folder, [](Window& w) { Act(w, "co"); });
    EXPECT_EQ(w.Errors,
              std::vector<std::string>{"Unable to write to " + folder.Path("CONTROL.INI") + "."});
    EXPECT_TRUE(w.Shown);
}

TEST(SetupDialog, TheLanguageFileSetsTheCaptionsAndTheSettingsFillThemIn) {
    SetupFolder folder;
    // An e acute in Windows-1252 and in UTF-8; no btnOK.
    folder.Write("tolvex.ini",
                 "[Language]\nTitle=Titr\xE9:\nAuthor=Auteur\xC3\xA9:\nEmail=Courriel\n"
                 "MuteMusic=Couper la musique\n");
    TfrmSetup form(folder.WriteSaver("Summer", "Ann", "ann@example.org", "www.example.org"));
    Window& w = RunDialog(form, folder);
    // The lone byte E9 is not valid UTF-8 and is converted from Windows-1252, while the author's
    // C3 A9 is kept as it is. Both captions end up as UTF-8, followed by the value from the
    // settings.
    EXPECT_EQ(w.Control("Title:").Caption(), "Titr\xC3\xA9:Summer");
    EXPECT_EQ(w.Control("Author:").Caption(), "Auteur\xC3\xA9:Ann");
    EXPECT_EQ(w.Control("Mute music").Caption(), "Couper la musique");
    // With a language file that lacks btnOK the button reads "OK"; with no language file at all it
    // keeps "&Ok".
    EXPECT_EQ(w.Control("&Ok").Caption(), "OK");
    // The links show the addresses whatever the language file says.
    EXPECT_EQ(w.Control("Email:").Caption(), "ann@example.org");
    EXPECT_EQ(w.Control("Web address:").Caption(), "www.example.org");
}

TEST(SetupDialog, AProgramWithoutContentReportsTheErrorAndOpensEmpty) {
    SetupFolder folder;
    // Section and key are in lower case here and still match, so the lookup ignores case.
    folder.Write("tolvex.ini", "[language]\nemail=Courriel\n");
    TfrmSetup form(folder.WriteBareProgram());
    Window& w = RunDialog(form, folder, [](Window& w) { w.Control("&Ok").Click(); });
    // The error does not stop the dialog: it opens with the language file's texts and can be
    // closed with OK.
    EXPECT_EQ(w.Errors, std::vector<std::string>{"Invalid stream format."});
    EXPECT_EQ(w.Caption(), "Setup []");
    EXPECT_EQ(w.Control("Title:").Caption(), "Title:");
    // The language file's texts stay where the settings did not replace them.
    EXPECT_EQ(w.Control("Email:").Caption(), "Courriel");
    EXPECT_EQ(w.Control("Web address:").Caption(), "Web address:");
    EXPECT_EQ(w.Control("&Ok").Caption(), "OK");
    EXPECT_FALSE(w.Shown);
}

// Five bytes cannot hold a trailer, and such a file is taken as having no content. The longer
// program in the test before is read as far as its trailer and reported.
TEST(SetupDialog, AFileTooShortForATrailerOpensEmptyWithoutAnError) {
    SetupFolder folder;
    folder.Write("CONTROL.INI", "[Setup]\nmute=1\n");
    TfrmSetup form(folder.Write("saver", "short"));
    Window& w = RunDialog(form, folder);
    EXPECT_TRUE(w.Errors.empty());
    EXPECT_EQ(w.Caption(), "Setup []");
    EXPECT_FALSE(w.Control("Mute music").Checked()) << "the setting is read only with content";
}

TEST(SetupDialog, TheLinksOpenTheirAddressesAndShowTheHandPointer) {
    SetupFolder folder;
    TfrmSetup form(folder.WriteSaver("Summer", "Ann", "ann@example.org", "file:///tmp/x.desktop"));
    std::vector<std::string> opened;
    // Replaces the step that opens an address, so the clicks are recorded and nothing is launched.
    // It is set before the dialog runs because the clicks happen while it is shown.
    form.OpenAddress = [&](const std::string& address) { opened.push_back(address); };
    std::vector<TDialogCursor> cursors;
    RunDialog(form, folder, [&](Window& w) {
        for (const char* link : {"Email:", "Web address:"}) {
            THeadlessDialogControl& label = w.Control(link);
            // The cursor is noted once with the pointer on the link and once after it has left,
            // giving two entries per link and four in all.
            label.Enter();
            cursors.push_back(w.Cursor);
            label.Click();
            label.Leave();
            cursors.push_back(w.Cursor);
        }
    });
    EXPECT_EQ(opened,
              (std::vector<std::string>{"mailto:ann@example.org", "http://file:///tmp/x.desktop"}));
    const auto hand = TDialogCursor::crHandPoint, normal = TDialogCursor::crDefault;
    EXPECT_EQ(cursors, (std::vector<TDialogCursor>{hand, normal, hand, normal}));
}
