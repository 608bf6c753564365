/*
 * Tells sounds by their first bytes and saver programs by a mark inside them, throwing with the
 * given path when the bytes do not fit. Sound kinds stand in one table, searched from the top, so
 * that the name in the message and the verdict for Windows come from the same row. No file is
 * opened here, so a caller can pass just the head of a sound.
 */
#include "InputChecks.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "platform/system/Errors.h"

namespace {

bool StartsWith(std::string_view bytes, std::string_view magic, std::size_t at = 0) {
    // The size test comes first, since substr throws when `at` is past the end. "WAVE" at 8 thus
    // needs 12 bytes, and shorter input is simply no match.
    return bytes.size() >= at + magic.size() && bytes.substr(at, magic.size()) == magic;
}

bool IsMpegAudioFrame(std::string_view bytes) {
    // A frame starts with eleven set bits: 0xFF, then the top three of the next byte. 0xFB passes,
    // 0x1F does not.
    return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
           (static_cast<unsigned char>(bytes[1]) & 0xE0) == 0xE0;
}

struct SoundKind {
    const char* Name;
    bool (*Is)(std::string_view bytes);
    bool PlaysOnWindows;  // MCI has a device for it
};

constexpr SoundKind kSoundKinds[] = {
    {"WAV", [](std::string_view b) { return StartsWith(b, "RIFF") && StartsWith(b, "WAVE", 8); },
     true},
    {"MP3", [](std::string_view b) { return StartsWith(b, "ID3") || IsMpegAudioFrame(b); }, true},
    {"OGG", [](std::string_view b) { return StartsWith(b, "OggS"); }, false},
    {"FLAC", [](std::string_view b) { return StartsWith(b, "fLaC"); }, false},
    {"MIDI", [](std::string_view b) { return StartsWith(b, "MThd"); }, true},
};

}  // namespace

void CheckSoundFile(const std::string& path, const std::string& bytes, SaverTarget target) {
    const auto kind = std::find_if(std::begin(kSoundKinds), std::end(kSoundKinds),
                                   [&](const SoundKind& k) { return k.Is(bytes); });
    if (kind == std::end(kSoundKinds))
        throw Exception(path + ": not a sound file the saver plays (WAV, MP3, OGG, FLAC or MIDI)");
    if (target == SaverTarget::Windows && !kind->PlaysOnWindows)
        throw Exception(path + ": " + kind->Name +
                        " music has no player on Windows; a Windows saver plays WAV, MP3 or MIDI");
}

void CheckSaverProgram(const std::string& path, const std::string& bytes, SaverTarget target) {
    // The mark the saver program carries, put together here so that this tool's own file
    // does not hold it in one piece.
    const std::string mark = std::string("tolvex saver ") + "program mark";
    const auto system = ProgramSystem(bytes);
    // Bytes of no known system are refused here, so *system below holds a value.
    if (!system || bytes.find(mark) == std::string::npos)
        throw Exception(
            path + ": not the tolvex saver program (--saver names " +
            (target == SaverTarget::Windows ? "build-windows/bin/tolvex.scr" : "build/bin/tolvex") +
            ")");
    if (*system != target)
        throw Exception(path + ": the tolvex program for " + TargetName(*system) + ", not for " +
                        TargetName(target) + " (--target chooses)");
}
