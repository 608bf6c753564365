/*
 * Simulates music playback by moving file names between the device's fields and logging each step.
 * Outputs share one device, so loading, playing or stopping through one of them affects the play
 * of another.
 */
#include "platform/backends/headless/ScriptedMusic.h"

#include <filesystem>
#include <utility>

#include "platform/system/Paths.h"

namespace {

std::string NameOf(const std::string& file) { return std::string(FileNameOf(file)); }

}  // namespace

void TScriptedMusic::EndPlay() {
    playing_.clear();
    // The callback is taken out before it runs, so it can call Play and the new callback is not
    // wiped.
    if (const auto ended = std::exchange(ended_, nullptr)) ended();
}

TScriptedMusicOutput::TScriptedMusicOutput(std::shared_ptr<TScriptedMusic> device)
    : device_(std::move(device)) {
    // Thrown before the count goes up, as no destructor runs to lower it.
    if (!device_->DeviceAvailable) throw EMediaError("No sound device");
    ++device_->OpenOutputs;
}

TScriptedMusicOutput::~TScriptedMusicOutput() {
    Stop();
    if (!device_->loaded_.empty() && !std::filesystem::exists(PathOf(device_->loaded_)))
        device_->ReleasedAfterFileWasGone = true;
    device_->loaded_.clear();
    --device_->OpenOutputs;
}

void TScriptedMusicOutput::Load(const std::string& file) {
    Stop();
    device_->Log.push_back("load " + file);
    // A failed load leaves nothing loaded, so a later Play throws too.
    device_->loaded_.clear();
    if (device_->Undecodable.count(NameOf(file))) throw EMediaError("Cannot decode " + file);
    device_->loaded_ = file;
}

void TScriptedMusicOutput::Play(std::function<void()> ended) {
    Stop();
    device_->Log.push_back("play");
    if (device_->loaded_.empty() || device_->Unplayable.count(NameOf(device_->loaded_)))
        throw EMediaError("Cannot play");
    device_->playing_ = device_->loaded_;
    device_->ended_ = std::move(ended);
}

void TScriptedMusicOutput::Stop() {
    if (device_->playing_.empty()) return;
    device_->Log.push_back("stop");
    device_->playing_.clear();
    // A stopped play drops its callback without calling it.
    device_->ended_ = nullptr;
}
