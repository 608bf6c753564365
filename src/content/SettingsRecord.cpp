/*
 * Binds the slideshow settings record to the property table, so that generic code can read, write,
 * describe and check its fields by name. Each entry joins a field's accessors with a line of help
 * and, for some integers, the range CheckRange enforces. ClassInfo hands out the table, and the
 * base class's Ref pairs it with an object. The indexed getters work on the same string lists that
 * the table exposes as comma text, so a change made through either route shows in the other.
 * Numbers in those lists are kept as text and converted on every read.
 */
#include "content/SettingsRecord.h"

#include <array>

#include "content/FontProperties.h"
#include "platform/system/Errors.h"
#include "platform/system/Paths.h"
#include "platform/system/TextCodecs.h"

namespace {

using P = TPropsOf<TSSFileLocations>;
constexpr auto kInt = TPropKind::pkInteger;
constexpr auto kBool = TPropKind::pkBoolean;
// Without explicit limits an entry accepts the whole int32 range. Limits matter only for kInt
// entries, since CheckRanges passes over the other kinds.
constexpr TPropInfo D(TPropInfo prop, std::string_view meaning, std::int64_t min = INT32_MIN,
                      std::int64_t max = INT32_MAX) {
    return Described(prop, meaning, min, max);
}

// The list is a template argument because GetText and SetText are plain function pointers: a
// lambda that captured the member pointer could not convert to one. Each list therefore gets its
// own pair of accessors.
template <TStringList TSSFileLocations::*List>
constexpr TPropInfo CommaList(std::string_view name) {
    return {.Name = name,
            .Kind = TPropKind::pkCommaList,
            .GetText =
                [](const void* o) {
                    // The pointer must really be a TSSFileLocations, as nothing checks the cast.
                    // TStoredObject::Ref supplies the address of the complete object, which is
                    // what this cast needs.
                    return ListToCommaText(static_cast<const TSSFileLocations*>(o)->*List);
                },
            .SetText =
                [](void* o, std::string_view text) {
                    // Replaces the whole list; earlier items are not merged with the new ones.
                    static_cast<TSSFileLocations*>(o)->*List = CommaTextToList(text);
                }};
}

// The order here is the stored order and also the order in which ForEachProperty visits, so moving
// an entry changes both. Names are what paths are matched against, including odd spellings such as
// LogoTransprent. A range is inclusive: SoundRandom accepts 0 to 3, and CheckRange answers 4 with
// "SoundRandom: 4 is outside 0..3".
const std::array kProperties = {
    D(P::Text<&TSSFileLocations::Text>("Text"),
      "caption drawn centred along the bottom of every picture"),
    D(P::Object<&TSSFileLocations::TextFont, kFontClass>("TextFont"), "font of the caption"),
    D(P::Ord<&TSSFileLocations::Background>("Background", TPropKind::pkColor),
      "colour around pictures that do not fill the screen"),
    D(P::Ord<&TSSFileLocations::lRandomStyle>("lRandomStyle", kBool),
      "pick each transition at random from EffectCommaList instead of in turn"),
    D(P::Ord<&TSSFileLocations::lRandomPic>("lRandomPic", kBool),
      "show the pictures in a shuffled order, shuffled again after each round"),
    D(P::Ord<&TSSFileLocations::lClearOldImage>("lClearOldImage", kBool),
      "clear the screen to the background before each transition"),
    D(P::Ord<&TSSFileLocations::lStretch>("lStretch", kBool),
      "scale every picture to the screen, small ones too"),
    D(P::Ord<&TSSFileLocations::Interval>("Interval", kInt),
      "milliseconds each picture stands after its transition", 0, INT32_MAX),
    D(P::Ord<&TSSFileLocations::SoundRandom>("SoundRandom", kInt),
      "music order: 0 or 1 in turn, 2 a piece at random each time, 3 one piece chosen at start", 0,
      3),
    D(P::Ord<&TSSFileLocations::lSoundLoop>("lSoundLoop", kBool),
      "kept for other programs; not used"),
    D(P::Ord<&TSSFileLocations::lMute>("lMute", kBool),
      "no music (the dialog's Mute choice overrides it)"),
    D(P::Ord<&TSSFileLocations::lExitMouseMove>("lExitMouseMove", kBool),
      "moving the mouse ends the show"),
    D(P::Ord<&TSSFileLocations::lExitMouseClick>("lExitMouseClick", kBool),
      "a mouse click ends the show"),
    D(P::Ord<&TSSFileLocations::lExitKeyPress>("lExitKeyPress", kBool),
      "a key press ends the show"),
    D(P::Ord<&TSSFileLocations::lShowMouseCursor>("lShowMouseCursor", kBool),
      "keep the mouse pointer visible"),
    D(P::Ord<&TSSFileLocations::lExitFSCommandQuit>("lExitFSCommandQuit", kBool),
      "kept for other programs; not used"),
    D(P::Text<&TSSFileLocations::Title>("Title"),
      "title shown by the configuration dialog and the XScreenSaver list"),
    D(P::Text<&TSSFileLocations::Author>("Author"), "author shown by the configuration dialog"),
    D(P::Text<&TSSFileLocations::Email>("Email"),
      "e-mail address shown by the configuration dialog"),
    D(P::Text<&TSSFileLocations::Web>("Web"), "web address shown by the configuration dialog"),
    D(P::Text<&TSSFileLocations::Ver>("Ver"), "content kind; \"photo\" is a picture slideshow"),
    D(P::Text<&TSSFileLocations::LogoFileName>("LogoFileName"),
      "name of the logo picture (filled in by tolvex-pack)"),
    D(P::Ord<&TSSFileLocations::LogoLayout>("LogoLayout", kInt),
      "logo corner: 1 top left, 2 top right, 3 bottom left, 4 bottom right, 0 as stored", 0, 4),
    D(P::Ord<&TSSFileLocations::LogoTransprent>("LogoTransprent", kBool),
      "leave out the logo's pixels of the colour of its bottom-left pixel"),
    D(P::Ord<&TSSFileLocations::LogoFilePosition>("LogoFilePosition", kInt),
      "where the logo lies in the file (filled in by tolvex-pack)", 0, INT32_MAX),
    D(P::Ord<&TSSFileLocations::HookPosition>("HookPosition", kInt),
      "kept for other programs; not used"),
    D(P::Ord<&TSSFileLocations::HookSize>("HookSize", kInt), "kept for other programs; not used"),
    D(CommaList<&TSSFileLocations::EffectCommaList>("EffectCommaList"),
      "transition styles by number 0..127 (--styles takes names)"),
    D(CommaList<&TSSFileLocations::PicCommaList>("PicCommaList"),
      "where the pictures lie in the file (filled in by tolvex-pack)"),
    D(CommaList<&TSSFileLocations::PicFileNamesCommaList>("PicFileNamesCommaList"),
      "the pictures' file names (filled in by tolvex-pack)"),
    D(CommaList<&TSSFileLocations::SndCommaList>("SndCommaList"),
      "where the music pieces lie in the file (filled in by tolvex-pack)"),
    D(CommaList<&TSSFileLocations::SndFileNamesCommaList>("SndFileNamesCommaList"),
      "the music pieces' file names (filled in by tolvex-pack)"),
    D(CommaList<&TSSFileLocations::SndSizesCommaList>("SndSizesCommaList"),
      "the music pieces' sizes in bytes (filled in by tolvex-pack)"),
    D(CommaList<&TSSFileLocations::FlashCommaList>("FlashCommaList"),
      "where the flash items lie in the file (filled in by tolvex-pack)"),
    D(CommaList<&TSSFileLocations::FlashFileNamesCommaList>("FlashFileNamesCommaList"),
      "the flash items' file names (filled in by tolvex-pack)"),
    D(CommaList<&TSSFileLocations::FlashSizesCommaList>("FlashSizesCommaList"),
      "the flash items' sizes in bytes (filled in by tolvex-pack)"),
    D(CommaList<&TSSFileLocations::DescriptCommaList>("DescriptCommaList"),
      "descriptions kept for other programs; not used"),
};

// Holds only a view of kProperties, so the array has to live as long as the program and be defined
// first.
const TClassInfo kClass = {"TSSFileLocations", kProperties};

// The one bounds check behind all the indexed accessors. The result is a view into the list, so it
// must not be kept across a change to that list; the accessors convert or copy it at once.
std::string_view Item(const TStringList& list, std::int32_t index) {
    // Negative indexes are caught before the cast to size_t, which would turn -1 into a huge
    // number. With three items 0 to 2 pass and 3 throws; an empty list refuses every index.
    if (index < 0 || index >= static_cast<std::int32_t>(list.size()))
        throw EListError("Index is out of bounds");
    return list[static_cast<std::size_t>(index)];
}

// Only a bad index throws. An item that is no integer reads as 0, so a caller cannot tell it from
// a stored "0".
std::int32_t IntItem(const TStringList& list, std::int32_t index) {
    return StrToIntLenient(Item(list, index));
}

}  // namespace

const TClassInfo& TSSFileLocations::ClassInfo() const { return kClass; }

// The index is checked against this list alone. Parallel lists, such as sound offsets, names and
// sizes, may differ in length, so an index that works for one can throw for another.
std::int32_t TSSFileLocations::GetEffect(std::int32_t index) const {
    return IntItem(EffectCommaList, index);
}
std::int32_t TSSFileLocations::GetPicOffset(std::int32_t index) const {
    return IntItem(PicCommaList, index);
}
void TSSFileLocations::SetPicOffset(std::int32_t index, std::int32_t value) {
    // Called only for its bounds check; the returned view is dropped. A bad index throws here,
    // before the list is touched.
    Item(PicCommaList, index);
    // Stored as decimal text like the other items: with the list "10,20", setting index 1 to 4096
    // makes the comma text "10,4096".
    PicCommaList.Set(static_cast<std::size_t>(index), std::to_string(value));
}
std::int32_t TSSFileLocations::GetSndOffset(std::int32_t index) const {
    return IntItem(SndCommaList, index);
}
// Returns a copy, so the name stays valid when the list changes later.
std::string TSSFileLocations::GetSndFileName(std::int32_t index) const {
    return std::string(Item(SndFileNamesCommaList, index));
}
std::int32_t TSSFileLocations::GetSndSize(std::int32_t index) const {
    return IntItem(SndSizesCommaList, index);
}
std::int32_t TSSFileLocations::GetFlashOffset(std::int32_t index) const {
    return IntItem(FlashCommaList, index);
}
std::string TSSFileLocations::GetFlashFileName(std::int32_t index) const {
    return std::string(Item(FlashFileNamesCommaList, index));
}
std::int32_t TSSFileLocations::GetFlashSize(std::int32_t index) const {
    return IntItem(FlashSizesCommaList, index);
}

// A separator is added unless dir already ends in one, so "pics" and "pics/" both give
// "pics/a.jpg" where the separator is "/". An empty dir also gets one. The name is appended
// unchanged, even if it starts with a separator.
std::string JoinDirFile(std::string_view dir, std::string_view name) {
    std::string path(dir);
    // The empty test has to come first, because back() on an empty string is undefined.
    if (path.empty() || !IsPathSeparator(path.back())) path += kPathSeparator;
    return path += name;
}
