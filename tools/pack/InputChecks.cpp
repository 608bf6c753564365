#include "InputChecks.h"

#include <string_view>

#include "platform/system/Errors.h"

namespace {

bool StartsWith(const std::string& bytes, std::string_view magic, std::size_t at = 0) {
    return bytes.size() >= at + magic.size() && bytes.compare(at, magic.size(), magic) == 0;
}

bool IsMpegAudioFrame(const std::string& bytes) {
    return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
           (static_cast<unsigned char>(bytes[1]) & 0xE0) == 0xE0;
}

}  // namespace

void CheckSoundFile(const std::string& path, const std::string& bytes) {
    const bool known = (StartsWith(bytes, "RIFF") && StartsWith(bytes, "WAVE", 8)) ||
                       StartsWith(bytes, "ID3") || IsMpegAudioFrame(bytes) ||
                       StartsWith(bytes, "OggS") || StartsWith(bytes, "fLaC") ||
                       StartsWith(bytes, "MThd");
    if (!known)
        throw Exception(path + ": not a sound file the saver plays (WAV, MP3, OGG, FLAC or MIDI)");
}

void CheckSaverProgram(const std::string& path, const std::string& bytes) {
    // The mark the saver program carries, put together here so that this tool's own file
    // does not hold it in one piece.
    const std::string mark = std::string("tolvex saver ") + "program mark";
    if (!StartsWith(bytes,
                    "\x7F"
                    "ELF") ||
        bytes.find(mark) == std::string::npos)
        throw Exception(path + ": not the tolvex saver program (--saver names build/bin/tolvex)");
}
