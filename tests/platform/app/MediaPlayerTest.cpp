#include "platform/media/MediaPlayer.h"

#include <gtest/gtest.h>

#include "platform/app/Application.h"
#include "support/HeadlessApp.h"

namespace {

struct PlayerRun {
    PlayerRun() {
        player.FileName = "/music/one.ogg";
        player.OnNotify = [this](TObject* sender) {
            EXPECT_EQ(sender, &player);
            ++notified;
        };
    }
    TScriptedMusic& Music() { return *app.Backend().Music; }
    // Notifications arrive through the loop, never inside a command.
    int Notifications() {
        Application.ProcessMessages();
        return notified;
    }

    HeadlessApp app;
    TMediaPlayer player;
    int notified = 0;
};

}  // namespace

TEST(MediaPlayer, APlayTellsOfItsEndOnceAndOpenAndStopAskForNothing) {
    PlayerRun r;
    r.player.Open();
    r.player.Play();
    EXPECT_EQ(r.notified, 0) << "posted, not called from inside Play";
    EXPECT_EQ(r.Notifications(), 0);
    EXPECT_EQ(r.Music().Playing(), "/music/one.ogg");
    r.app.Clock().Advance(2000);
    r.Music().EndPlay();
    EXPECT_EQ(r.Notifications(), 1);
    r.player.Stop();
    r.player.Open();
    EXPECT_EQ(r.Notifications(), 1);
    EXPECT_EQ(r.Music().Log,
              (std::vector<std::string>{"load /music/one.ogg", "play", "load /music/one.ogg"}));
}

TEST(MediaPlayer, NotifyCountsForTheNextCommandOnly) {
    PlayerRun r;
    r.player.SetNotify(true);
    r.player.Open();  // asks this once
    EXPECT_EQ(r.Notifications(), 1);
    r.player.Open();  // back to its own default
    EXPECT_EQ(r.Notifications(), 1);

    r.player.SetNotify(false);
    r.player.Play();  // asks nothing this time
    r.app.Clock().Advance(2000);
    r.Music().EndPlay();
    EXPECT_EQ(r.Notifications(), 1);

    r.player.Play();  // asks again by default
    r.player.SetNotify(true);
    r.player.Stop();  // cuts the play short, which tells of its end, and asks for itself
    EXPECT_EQ(r.Notifications(), 3);
    EXPECT_TRUE(r.Music().Playing().empty());
}

TEST(MediaPlayer, APlayIsToldOfOnceWhenItsEndAndAStopCross) {
    PlayerRun r;
    r.player.Open();
    r.player.Play();
    r.app.Clock().Advance(2000);
    r.Music().EndPlay();  // the news is on its way ...
    r.player.SetNotify(false);
    r.player.Stop();  // ... when the owner stops the play itself
    r.player.Play();  // and the next play must not be taken for ended by it
    r.app.Clock().Advance(2000);
    EXPECT_EQ(r.Notifications(), 1);
    EXPECT_EQ(r.Music().Playing(), "/music/one.ogg");
    r.Music().EndPlay();
    EXPECT_EQ(r.Notifications(), 2);
}

TEST(MediaPlayer, FailuresAreErrorsAndNoNewsOfAPlayOutlivesThePlayer) {
    {
        PlayerRun r;
        EXPECT_THROW(r.player.Play(), EMediaError) << "nothing open";
        r.Music().Undecodable.insert("one.ogg");
        EXPECT_THROW(r.player.Open(), EMediaError);
        r.Music().DeviceAvailable = false;
        TMediaPlayer other;
        other.FileName = "/music/two.ogg";
        EXPECT_THROW(other.Open(), EMediaError);
    }
    PlayerRun r;
    auto player = std::make_unique<TMediaPlayer>();
    bool called = false;
    player->OnNotify = [&](TObject*) { called = true; };
    player->FileName = "/music/one.ogg";
    player->SetNotify(true);
    player->Open();  // a notification is queued
    player.reset();
    Application.ProcessMessages();
    EXPECT_FALSE(called);
    EXPECT_EQ(r.Music().OpenOutputs, 0) << "the device goes with the player";

    // Closing lets the device go too, and the play it stopped is not told of.
    TMediaPlayer closing;
    closing.OnNotify = [&](TObject*) { called = true; };
    closing.FileName = "/music/one.ogg";
    closing.Open();
    closing.Play();
    closing.Close();
    Application.ProcessMessages();
    EXPECT_FALSE(called);
    EXPECT_EQ(r.Music().OpenOutputs, 0);
    EXPECT_TRUE(r.Music().Playing().empty());
}
