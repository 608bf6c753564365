#pragma once
#include <string>

#include "platform/app/Component.h"

// Plays one sound file at a time and tells its owner when a play has ended.
class TMediaPlayer : public TComponent {
  public:
    using TComponent::TComponent;

    std::string FileName;
    TNotifyEvent OnNotify;
};
