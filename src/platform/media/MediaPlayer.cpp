/*
 * Plays one music piece at a time through an output opened on demand, and reports to the owner
 * through OnNotify. Open, Play and Stop first use up the one-shot notify choice, then send at once
 * the notification still owed by a play they cut short. Ends of pieces and undelayed notifications
 * pass through the application's queue, holding only a weak pointer to self_, so those arriving
 * after the player is gone do nothing.
 */
#include "platform/media/MediaPlayer.h"

#include <algorithm>

#include "platform/app/Application.h"
#include "platform/app/Clock.h"

namespace {

// The longest pause before a piece that keeps failing at once is started again.
constexpr std::uint32_t MaxRetryPauseMs = 8000;

}  // namespace

TMediaPlayer::TMediaPlayer(TComponent* owner)
    : TComponent(owner), delayed_(this), self_(std::make_shared<TMediaPlayer*>(this)) {
    delayed_.SetEnabled(false);
    delayed_.OnTimer = [this](TObject*) {
        delayed_.SetEnabled(false);
        Fire(OnNotify, this);
    };
}

TMediaPlayer::~TMediaPlayer() { MarkDestroying(); }

bool TMediaPlayer::TakeNotify(bool byDefault) {
    const bool notify = notifyOnce_.value_or(byDefault);
    notifyOnce_.reset();
    return notify;
}

void TMediaPlayer::Notified(std::uint32_t delay) {
    if (delay > 0) {
        delayed_.SetInterval(delay);
        delayed_.SetEnabled(true);
        return;
    }
    // Like a posted message: the owner hears of it after the command has returned.
    Application.Queue([self = std::weak_ptr(self_)] {
        if (const auto player = self.lock()) Fire((*player)->OnNotify, *player);
    });
}

void TMediaPlayer::CutShortPendingPlay() {
    if (play_ == 0) return;
    play_ = 0;
    if (notifyPending_) {
        notifyPending_ = false;
        Notified();
    }
}

void TMediaPlayer::Open() {
    const bool notify = TakeNotify(false);
    CutShortPendingPlay();
    if (!output_) output_ = Application.Backend().OpenMusicOutput();
    output_->Load(FileName);
    if (notify) Notified();
}

void TMediaPlayer::Play() {
    const bool notify = TakeNotify(true);
    CutShortPendingPlay();
    if (!output_) throw EMediaError("No music is open");
    const std::uint64_t play = ++plays_;
    output_->Play([self = std::weak_ptr(self_), play] {
        Application.Queue([self, play] {
            if (const auto player = self.lock()) (*player)->PlayEnded(play);
        });
    });
    // Set only once the output has accepted the piece: if Play throws, play_ stays 0 and no
    // notification is owed.
    play_ = play;
    notifyPending_ = notify;
    playStarted_ = GetTickCount();
}

void TMediaPlayer::PlayEnded(std::uint64_t play) {
    // If play 4 is replaced by play 5, a late end of 4 must not use up the notification of 5.
    if (play != play_) return;  // stopped or replaced meanwhile
    play_ = 0;
    quickEnds_ = GetTickCount() - playStarted_ < QuickEndMs ? quickEnds_ + 1 : 0;
    if (!notifyPending_) return;
    notifyPending_ = false;
    // A piece that fails at once would otherwise be started again and again at full speed.
    const std::uint32_t pause =
        quickEnds_ == 0 ? 0 : std::min(QuickEndMs << std::min(quickEnds_ - 1, 6), MaxRetryPauseMs);
    // The first quick end in a row waits QuickEndMs, the third four times that, up to the cap.
    Notified(pause);
}

void TMediaPlayer::Stop() {
    const bool notify = TakeNotify(false);
    CutShortPendingPlay();
    if (output_) output_->Stop();
    if (notify) Notified();
}

void TMediaPlayer::Close() {
    // Unlike Stop, closing drops the owed notification.
    play_ = 0;
    notifyPending_ = false;
    output_.reset();
}
