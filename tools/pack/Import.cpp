/*
 * Rebuilds a saver around another program: the old trailer leads to the settings, each item offset
 * in them is shifted, and the item bytes are streamed unchanged behind the new program.
 * ImportSaverFile makes its checks before WriteOutputFile opens the output, so a refused input
 * leaves the output alone. The settings as read are kept beside the moved copy, because the sound
 * check still looks items up at their old offsets.
 */
#include "Import.h"

#include <algorithm>

#include "Build.h"
#include "Files.h"
#include "InputChecks.h"
#include "content/ContentBuilder.h"
#include "content/ContentFile.h"
#include "platform/system/Errors.h"

namespace {

constexpr std::int64_t kCopyPiece = 1 << 20;

// The items lie in [begin, end): the content block up to the settings stream.
struct ItemSpan {
    // Shift is the new program's length less the block's old start and may be negative. With Begin
    // 1000 and a program of 1500 bytes it is 500, so offset 1200 becomes 1700.
    std::int64_t Begin, End, Shift;

    std::int32_t Moved(std::int64_t offset, const std::string& what) const {
        if (offset < Begin || offset >= End)
            throw Exception(what + " at offset " + std::to_string(offset) +
                            " lies outside the content block");
        return static_cast<std::int32_t>(offset + Shift);
    }
    void MoveList(TStringList& list, std::int32_t (TSSFileLocations::*get)(std::int32_t) const,
                  const TSSFileLocations& settings, const std::string& what) const {
        // The offsets are read by index from the untouched settings, which fits because `list` is
        // a copy of the same list there. Messages count items from 1.
        TStringList moved;
        for (std::int32_t i = 0; i < static_cast<std::int32_t>(list.size()); ++i)
            moved.push_back(
                std::to_string(Moved((settings.*get)(i), what + " " + std::to_string(i + 1))));
        list = moved;
    }
};

}  // namespace

std::string ImportSaverFile(const std::string& oldPath, const std::string& output,
                            const std::string& program, SaverTarget target) {
    const std::string programBytes = ReadSaverProgram(program, target);
    TContentFile old(oldPath);
    const auto trailer = old.ReadTrailer();
    if (!trailer) throw Exception(oldPath + ": no content trailer (shorter than 40 bytes)");
    const std::int64_t start = old.ContentStart(*trailer);
    if (trailer->ContentLength <= 0 || start < 0 || trailer->SettingsOffset < start ||
        trailer->SettingsOffset >= old.Size() - kTrailerSize)
        throw Exception(oldPath + ": the trailer does not describe a content block");
    TSSFileLocations settings;
    try {
        old.LoadSettings(settings, trailer->SettingsOffset);
    } catch (const Exception& e) {
        throw Exception(oldPath + ": settings unreadable (" + e.what() + ")");
    }

    const ItemSpan items{start, trailer->SettingsOffset,
                         static_cast<std::int64_t>(programBytes.size()) - start};
    // Has to precede the moves: Moved casts to 32 bits, and this bound on the end of the items
    // keeps each shifted offset in range.
    if (items.End + items.Shift + kTrailerSize > INT32_MAX)
        throw Exception(output + ": would be larger than 2 GiB");
    TSSFileLocations moved = settings;
    try {
        items.MoveList(moved.PicCommaList, &TSSFileLocations::GetPicOffset, settings, "picture");
        items.MoveList(moved.SndCommaList, &TSSFileLocations::GetSndOffset, settings, "sound");
        items.MoveList(moved.FlashCommaList, &TSSFileLocations::GetFlashOffset, settings,
                       "flash item");
        if (!settings.LogoFileName.empty())
            moved.LogoFilePosition = items.Moved(settings.LogoFilePosition, "the logo");
    } catch (const Exception& e) {
        throw Exception(oldPath + ": " + e.what());
    }
    // Windows has no player for some music the Linux program plays: known by its first bytes.
    TStream& in = old.Stream();
    for (std::int32_t i = 0; target == SaverTarget::Windows && i < settings.SndCount(); ++i) {
        const std::int64_t offset = settings.GetSndOffset(i);
        in.Seek(offset);
        // The moves above have shown that the offset lies before items.End, so at least one byte
        // is asked for. An item starting 5 bytes before the end gives 5, not 16.
        const std::string head = in.ReadBytes(std::min<std::int64_t>(16, items.End - offset));
        std::string name = "sound " + std::to_string(i + 1);
        if (i < static_cast<std::int32_t>(settings.SndFileNamesCommaList.size()))
            name += " (" + settings.GetSndFileName(i) + ")";
        CheckSoundFile(oldPath + ": " + name, head, target);
    }

    const std::string written = SaverFileName(output, target);
    WriteOutputFile(written, [&](std::ostream& out) {
        TContentBuilder builder(out, programBytes);
        builder.Settings = moved;
        in.Seek(items.Begin);
        // Copies at most 1 MiB at a time to bound the memory; 2.5 MiB go as 1, 1 and 0.5.
        for (std::int64_t left = items.End - items.Begin; left > 0;) {
            const std::int64_t piece = std::min(left, kCopyPiece);
            builder.AddRaw(in.ReadBytes(piece));
            left -= piece;
        }
        builder.Finish();
    });
    return written;
}
