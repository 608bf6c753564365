#pragma once
#include <string>

#include "content/SettingsRecord.h"
#include "saver/PictureAhead.h"

// The slides' frames as the show makes them: the picture read from the saver file, fitted to
// the screen and framed by ComposeFrame's rules.
class TSaverFrames final : public TFrameSource {
  public:
    // Keeps a copy of the settings: the worker may outlive the window that owns them.
    TSaverFrames(std::string programFile, const TSSFileLocations& settings);
    std::unique_ptr<TGraphic> Frame(std::int32_t offset, TSize screen, TAheadGate& gate) override;

  private:
    std::string programFile_;
    TSSFileLocations settings_;
};
