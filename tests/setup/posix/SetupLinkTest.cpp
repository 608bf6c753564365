#include <gtest/gtest.h>

#include <filesystem>

#include "setup/SetupDialog.h"
#include "setup/SetupFixture.h"

// A CONTROL.INI that is a link, as a saver unpacked from someone's archive may carry, is not
// read through: the dialog names it and still shows the slideshow, and a change replaces the
// link with a file of its own, leaving the link's target as it was.
TEST(SetupDialog, ALinkedSettingsFileIsNamedNotReadAndReplacedByAChange) {
    const std::string theirs = "[Setup]\nmute=1\nHost example\n";
    const struct {
        const char* steps;
        const char* after;  // CONTROL.INI afterwards, or null when the link stays
    } cases[] = {{"o", nullptr}, {"co", "[Setup]\nmute=1\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.steps);
        SetupFolder folder;
        const std::string ini = folder.Path("CONTROL.INI");
        std::filesystem::create_symlink(folder.Write("ssh-config", theirs), ini);
        TfrmSetup form(folder.WriteSaver());
        bool checkedWhenShown = true;
        Window& w = RunDialog(form, folder, [&](Window& w) {
            checkedWhenShown = w.Control("Mute music").Checked();
            Act(w, c.steps);
        });
        ASSERT_EQ(w.Errors.size(), 1u);
        EXPECT_EQ(w.Errors[0].rfind(ini + ": is a link", 0), 0u) << w.Errors[0];
        EXPECT_FALSE(checkedWhenShown);
        EXPECT_EQ(w.Caption(), "Setup [Summer]");
        EXPECT_FALSE(w.Shown);
        EXPECT_EQ(folder.Read("ssh-config"), theirs);
        EXPECT_EQ(std::filesystem::is_symlink(ini), c.after == nullptr);
        if (c.after) {
            EXPECT_EQ(folder.Read("CONTROL.INI"), c.after);
        }
    }
}
