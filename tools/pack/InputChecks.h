#pragma once
#include <string>

#include "SaverTarget.h"

// Throws Exception naming `path` unless `bytes` begin as a WAV, MP3, OGG, FLAC or MIDI file,
// and, for a Windows saver, as one that Windows plays (WAV, MP3 or MIDI).
void CheckSoundFile(const std::string& path, const std::string& bytes,
                    SaverTarget target = SaverTarget::Linux);

// Throws Exception naming `path` unless `bytes` are our saver program for `target` (with or
// without a slideshow behind it).
void CheckSaverProgram(const std::string& path, const std::string& bytes,
                       SaverTarget target = SaverTarget::Linux);
