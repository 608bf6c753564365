#pragma once
#include <string>

// Throws Exception naming `path` unless `bytes` begin as a WAV, MP3, OGG, FLAC or MIDI file.
void CheckSoundFile(const std::string& path, const std::string& bytes);

// Throws Exception naming `path` unless `bytes` are our saver program (with or without a
// slideshow behind it).
void CheckSaverProgram(const std::string& path, const std::string& bytes);
