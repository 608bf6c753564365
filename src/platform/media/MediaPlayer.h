#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/app/Component.h"
#include "platform/app/Timer.h"
#include "platform/media/MusicOutput.h"

// Plays one sound file at a time on the back end's music output and tells its owner through
// OnNotify, on the main thread, when a command that asked for it has ended: a play that ran
// out or failed, or one that a later command cut short. Main thread only.
class TMediaPlayer : public TComponent {
  public:
    explicit TMediaPlayer(TComponent* owner = nullptr);
    ~TMediaPlayer() override;

    std::string FileName;
    TNotifyEvent OnNotify;

    // Whether the next command asks for a notification, for that command only; afterwards
    // each command asks as it does by default (Play does, Open and Stop do not).
    void SetNotify(bool notify) { notifyOnce_ = notify; }

    // Closes the open file, if any, and opens FileName; throws EMediaError when it cannot.
    void Open();
    // Starts the open file from its start without waiting.
    void Play();
    // Stops playing; returns once the device has stopped.
    void Stop();
    // Stops, closes the file and lets the sound device go; a pending notification is dropped.
    void Close();

    // A play that ends this soon after it started counts as one that failed at once.
    static constexpr std::uint32_t QuickEndMs = 250;

  private:
    bool TakeNotify(bool byDefault);
    // A command that asked for a notification has ended: tell the owner, now or after the
    // pause that keeps pieces failing at once from starting again and again.
    void Notified(std::uint32_t delay = 0);
    void PlayEnded(std::uint64_t play);
    // Forgets the play in progress, which the output's next command stops, and tells of its
    // end if it asked for that.
    void CutShortPendingPlay();

    std::unique_ptr<TMusicOutput> output_;
    std::optional<bool> notifyOnce_;
    std::uint64_t play_ = 0;         // the play in progress; 0 when none
    bool notifyPending_ = false;     // its end is to be told
    std::uint64_t plays_ = 0;        // plays started so far
    std::uint32_t playStarted_ = 0;  // tick count at its start
    int quickEnds_ = 0;              // plays in a row that ended at once
    TTimer delayed_;
    // Lets queued calls find out whether the player still exists: it goes with the player.
    std::shared_ptr<TMediaPlayer*> self_;
};
