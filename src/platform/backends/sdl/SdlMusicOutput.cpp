#include "platform/backends/sdl/SdlMusicOutput.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <utility>

namespace {

constexpr const char* GeneralMidiSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
// Large buffers wake the mixer less often; music needs no short latency.
constexpr int BufferFrames = 4096;

// The mixer's end-of-music hook takes no context, so the one output's callback lives here.
// The hook runs on the audio thread, or inside Mix_HaltMusic on the caller's.
std::mutex hookMutex;
std::function<void()> pendingEnd;
bool outputExists = false;

void MusicFinished() {
    std::function<void()> ended;
    {
        const std::lock_guard lock(hookMutex);
        ended = std::exchange(pendingEnd, nullptr);
    }
    if (ended) ended();
}

[[noreturn]] void ThrowMixError(const std::string& what) {
    throw EMediaError(what + ": " + Mix_GetError());
}

}  // namespace

void TSdlMusicOutput::Free::operator()(_Mix_Music* music) const { Mix_FreeMusic(music); }

TSdlMusicOutput::TSdlMusicOutput() {
    if (outputExists) throw EMediaError("The music output is in use");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) ThrowMixError("No audio device");
    if (!std::getenv("SDL_SOUNDFONTS") && std::filesystem::exists(GeneralMidiSoundFont))
        Mix_SetSoundFonts(GeneralMidiSoundFont);
    // Formats whose decoder is missing simply fail to load later.
    Mix_Init(MIX_INIT_FLAC | MIX_INIT_MP3 | MIX_INIT_OGG | MIX_INIT_MID);
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, BufferFrames) < 0) {
        const std::string error = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        throw EMediaError("No audio device: " + error);
    }
    Mix_HookMusicFinished(MusicFinished);
    outputExists = true;
}

TSdlMusicOutput::~TSdlMusicOutput() {
    Stop();
    Mix_HookMusicFinished(nullptr);
    music_.reset();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    outputExists = false;
}

void TSdlMusicOutput::Load(const std::string& file) {
    Stop();
    music_.reset();
    music_.reset(Mix_LoadMUS(file.c_str()));
    if (!music_) ThrowMixError("Cannot open " + file);
}

void TSdlMusicOutput::Play(std::function<void()> ended) {
    Stop();
    if (!music_) throw EMediaError("No music is loaded");
    {
        const std::lock_guard lock(hookMutex);
        pendingEnd = std::move(ended);
    }
    if (Mix_PlayMusic(music_.get(), 0) < 0) {
        const std::lock_guard lock(hookMutex);
        pendingEnd = nullptr;
        ThrowMixError("Cannot play");
    }
}

void TSdlMusicOutput::Stop() {
    {
        const std::lock_guard lock(hookMutex);
        pendingEnd = nullptr;
    }
    // Returns with the audio thread done with the piece; the hook it calls finds nothing.
    Mix_HaltMusic();
}
