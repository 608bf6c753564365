#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "content/ContentFile.h"
#include "content/Image.h"
#include "content/SettingsRecord.h"
#include "platform/system/PrivateDirectory.h"

// The name a stored sound or flash file gets on disk: the text after its last "\", "/" or
// ":"; nothing when that is empty, "." or "..", and such an item is not extracted.
std::optional<std::string> ExtractionName(std::string_view storedName);

// Copies exactly `count` bytes from the stream's position into `out`, in pieces of at most
// 61440 bytes; fails with "Stream read error" when the stream ends first or `count` is
// negative.
void CopyBytes(TStream& stream, TFileWriter& out, std::int64_t count);

// Writes every sound item, then reads the logo, then writes every flash item into `dir`,
// in that order. A sound file that cannot be created fails with "Cannot create file %s"; a
// flash item whose name or file fails is skipped. Items that share part of their bytes, or
// that come to more than the content block's `blockSize` bytes together, fail with "<item>:
// overlaps other items"; a file that already holds the same bytes under its name is not
// written again. Returns the logo, or null when the settings name none.
std::unique_ptr<TImage> ExtractContentItems(TContentFile& file, const TSSFileLocations& settings,
                                            TPrivateDirectory& dir, std::int64_t blockSize);

// Deletes the extracted sound files; a file that is already gone is no error.
void RemoveExtractedSounds(const TSSFileLocations& settings, TPrivateDirectory& dir);
