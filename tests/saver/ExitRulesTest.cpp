/*
 * Drives a running saver form's input handlers directly and checks which input ends the show,
 * which is ignored, and when the password check is asked. The fixture starts a saver with one
 * picture and installs a fake check whose answers each test sets beforehand; as it stands, the
 * fake refuses. The outcome is read from the application's terminated flag, the fake's counters
 * and the form's mouse rule. The password check, the saver mode and the terminated flag are
 * global, so they have to be reset between tests or cases.
 */
#include <gtest/gtest.h>

#include "platform/app/Application.h"
#include "platform/system/PasswordCheck.h"
#include "saver/SaverFixture.h"
#include "saver/SaverMode.h"

namespace {

// A password check that answers as told and counts what it was asked.
struct FakeCheck final : TPasswordCheck {
    bool opens = true;
    std::optional<std::int32_t> flag = 1;  // nothing: the value is missing
    std::optional<bool> verdict = false;   // nothing: no verifier
    int verifies = 0;
    // 99 stays until Verify has run, so an expected 0 cannot come from a check that was never
    // asked.
    int cursorWhileVerifying = 99;

    bool Open() override { return opens; }
    // A missing flag reaches the caller as an exception, not as a value.
    std::int32_t UsePassword() override {
        if (!flag) throw Exception("missing");
        return *flag;
    }
    std::optional<bool> Verify(HWND) override {
        ++verifies;
        cursorWhileVerifying = dynamic_cast<THeadlessBackend&>(Application.Backend()).CursorCount;
        return verdict;
    }
    void Close() override {}
};

// The file is declared before the run because the run opens its path on construction. The fake
// belongs to the installed check after the move; `check` is a plain pointer to it and must not be
// used once the destructor has installed nullptr.
struct ExitRules : ::testing::Test {
    ExitRules() : file(MakeSaverFile({SolidPictureStream(8, 6, clRed)})), run(file->Path()) {
        auto owned = std::make_unique<FakeCheck>();
        check = owned.get();
        SetPasswordCheck(std::move(owned));
    }
    ~ExitRules() override {
        SetPasswordCheck(nullptr);
        SaverMode = smSaver;
    }
    bool Ended() { return Application.Terminated(); }
    void Move(int x, int y) { run.form->FormMouseMove(run.form.get(), 0, x, y); }

    std::unique_ptr<TTempFile> file;
    SaverRun run;
    FakeCheck* check = nullptr;
};

}  // namespace

TEST_F(ExitRules, TheFirstMovementSetsTheReferenceAndBothAxesMustMoveThree) {
    check->opens = false;  // nothing to ask: every exit is allowed
    Move(500, 400);
    EXPECT_EQ(run.form->MouseRule().LastMouseX(), 500);
    EXPECT_EQ(run.form->MouseRule().LastMouseY(), 400);
    // Each point stays under three on at least one axis: (600, 402) is 100 across but 2 down, and
    // (503, 401) is 3 across but 1 down.
    for (const TPoint p :
         {TPoint{600, 402}, TPoint{502, 700}, TPoint{498, 398}, TPoint{503, 401}}) {
        Move(p.X, p.Y);
        EXPECT_FALSE(Ended()) << p.X << "," << p.Y;
        EXPECT_EQ(run.form->MouseRule().LastMouseX(), 500) << "the reference stays";
        EXPECT_EQ(run.form->MouseRule().LastMouseY(), 400);
    }
    // Minus 3 and plus 3: the sign does not matter, and exactly three is enough. The movement that
    // counts also becomes the new reference.
    Move(497, 403);
    EXPECT_TRUE(Ended());
    EXPECT_EQ(run.form->MouseRule().LastMouseX(), 497);
}

TEST_F(ExitRules, MovementsCountOnlyWhenAllowedAndNotWhileStarting) {
    TKey key = 32;
    run.form->FormKeyDown(run.form.get(), key, 0);  // refused: five movements to skip
    ASSERT_EQ(run.form->MouseRule().MouseSkipCount(), 5);
    // From here the check would allow any exit, so whatever is still ignored is stopped by the
    // setting or by the start-up.
    check->opens = false;
    run.form->Settings->lExitMouseMove = false;
    Move(10, 10);
    Move(30, 30);
    EXPECT_EQ(run.form->MouseRule().MouseSkipCount(), 5) << "ignored entirely, the skip too";

    run.form->Settings->lExitMouseMove = true;
    run.form->Starting = true;
    Move(10, 10);
    EXPECT_EQ(run.form->MouseRule().MouseSkipCount(), 5) << "and while starting";
    // -1 means that no reference has been taken yet.
    EXPECT_EQ(run.form->MouseRule().LastMouseX(), -1);
    run.form->SlideViewMouseDown(run.form.get(), mbLeft, 0, 1, 1);
    EXPECT_FALSE(Ended()) << "clicks wait for the start-up too";
    run.form->FormKeyDown(run.form.get(), key, 0);
    EXPECT_TRUE(Ended()) << "keys do not";
}

TEST_F(ExitRules, SettingsDecideWhichInputEnds) {
    check->opens = false;
    run.form->Settings->lExitKeyPress = false;
    run.form->Settings->lExitMouseClick = false;
    TKey key = 13;
    run.form->FormKeyDown(run.form.get(), key, 0);
    run.form->SlideViewMouseDown(run.form.get(), mbRight, 0, 1, 1);
    EXPECT_FALSE(Ended());
    run.form->Settings->lExitMouseClick = true;
    run.form->SlideViewMouseDown(run.form.get(), mbMiddle, 0, 1, 1);
    EXPECT_TRUE(Ended());
}

// The refusal must leave (500, 400) as the reference. The last skipped movement is at (1100, 210);
// measured from there, (502, 402) would be far enough on both axes to ask again.
TEST_F(ExitRules, ARefusedExitSkipsFiveMovementsThenMeasuresFromTheOldReference) {
    Move(500, 400);
    TKey key = 32;
    run.form->FormKeyDown(run.form.get(), key, 0);
    EXPECT_FALSE(Ended());
    EXPECT_EQ(check->verifies, 1);
    EXPECT_EQ(check->cursorWhileVerifying, 0) << "the pointer shows while the user is asked";
    EXPECT_EQ(run.app.Backend().CursorCount, -1) << "and hides again after";
    EXPECT_EQ(run.form->MouseRule().MouseSkipCount(), 5);
    for (int i = 0; i < 5; ++i) Move(900 + i * 50, 10 + i * 50);
    EXPECT_EQ(check->verifies, 1) << "five movements ignored whatever their size";
    Move(502, 402);
    EXPECT_EQ(check->verifies, 1) << "measured from (500, 400)";
    Move(503, 403);
    EXPECT_EQ(check->verifies, 2);
    check->verdict = true;
    // A key asks again straight after a refused movement: the skip holds back movements only.
    run.form->FormKeyDown(run.form.get(), key, 0);
    EXPECT_TRUE(Ended());
}

// Only a verifier that answers false keeps the user in. The first three rows carry that verdict
// too, so they would be refused if Verify were reached; their count of 0 shows that the earlier
// answer decided.
TEST_F(ExitRules, EveryFailureOfThePasswordCheckLetsTheUserOut) {
    const struct {
        const char* what;
        bool opens;
        std::optional<std::int32_t> flag;
        std::optional<bool> verdict;
        int verifies;
    } cases[] = {
        {"no settings to read", false, 1, false, 0},    {"flag 0", true, 0, false, 0},
        {"flag missing", true, std::nullopt, false, 0}, {"no verifier", true, 1, std::nullopt, 1},
        {"password given", true, 1, true, 1},
    };
    for (const auto& c : cases) {
        // The flag stays set once a case has ended the show, and would make every later case pass.
        Application.ResetTerminated();
        check->opens = c.opens;
        check->flag = c.flag;
        check->verdict = c.verdict;
        check->verifies = 0;
        run.form->RequestExit();
        EXPECT_TRUE(Ended()) << c.what;
        EXPECT_EQ(check->verifies, c.verifies) << c.what;
    }
}

// The fake keeps its refusing defaults, so the exit and the count of 0 show that the check is
// bypassed in this mode.
TEST_F(ExitRules, OutsideTheSaverModeEveryRequestClosesAtOnce) {
    SaverMode = smConfigure;
    run.form->RequestExit();
    EXPECT_TRUE(Ended());
    EXPECT_EQ(run.form->MouseRule().MouseSkipCount(), 0);
    EXPECT_EQ(check->verifies, 0);
}

TEST_F(ExitRules, EndShowStopsTheTimerEvenWhenTheExitIsRefused) {
    run.RunUntil([&] { return run.form->ShowTimer->Enabled(); });
    ASSERT_TRUE(run.form->ShowTimer->Enabled());
    // Perform runs the handler before it returns, while the message posted below waits in the
    // queue until ProcessMessages.
    run.form->Perform(WM_ENDSHOW);
    EXPECT_FALSE(Ended());
    EXPECT_FALSE(run.form->ShowTimer->Enabled()) << "the show stays on its picture";
    check->verdict = true;
    PostMessage(run.form->Handle(), WM_ENDSHOW, 0, 0);
    Application.ProcessMessages();
    EXPECT_TRUE(Ended());
}
