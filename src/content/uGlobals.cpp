/*
 * Gives the slideshow settings record its property table and its indexed access to the string
 * lists. Generic property code reaches the fields through ClassInfo and the accessors in the
 * table, while callers that know the record use the getters by index. Both work on the same
 * members, with list items held as text and turned into numbers on reading. The entries carry no
 * help text or narrower limits, so CheckRange lets any int32 through for them.
 */
#include "content/uGlobals.h"

#include <array>

#include "content/FontProperties.h"
#include "platform/system/Errors.h"
#include "platform/system/Text.h"

namespace {

using T = TSSFileLocations;
using P = TPropsOf<T>;
constexpr auto kInt = TPropKind::pkInteger;
constexpr auto kBool = TPropKind::pkBoolean;

// Taking the member as a template argument leaves the lambdas without captures, which is what
// allows them to become the plain function pointers TPropInfo holds.
template <TStringList T::*List>
constexpr TPropInfo CommaList(std::string_view name) {
    return {
        .Name = name,
        .Kind = TPropKind::pkCommaList,
        .GetText = [](const void* o) { return ListToCommaText(static_cast<const T*>(o)->*List); },
        .SetText =
            [](void* o, std::string_view text) {
                // Assigns a newly parsed list, so the previous items are gone afterwards.
                static_cast<T*>(o)->*List = CommaTextToList(text);
            }};
}

// ForEachProperty visits in this order, and the record is stored in it, so entries must not be
// rearranged for looks.
const std::array kProperties = {
    P::Text<&T::Text>("Text"),
    P::Object<&T::TextFont, kFontClass>("TextFont"),
    P::Ord<&T::Background>("Background", TPropKind::pkColor),
    P::Ord<&T::lRandomStyle>("lRandomStyle", kBool),
    P::Ord<&T::lRandomPic>("lRandomPic", kBool),
    P::Ord<&T::lClearOldImage>("lClearOldImage", kBool),
    P::Ord<&T::lStretch>("lStretch", kBool),
    P::Ord<&T::Interval>("Interval", kInt),
    P::Ord<&T::SoundRandom>("SoundRandom", kInt),
    P::Ord<&T::lSoundLoop>("lSoundLoop", kBool),
    P::Ord<&T::lMute>("lMute", kBool),
    P::Ord<&T::lExitMouseMove>("lExitMouseMove", kBool),
    P::Ord<&T::lExitMouseClick>("lExitMouseClick", kBool),
    P::Ord<&T::lExitKeyPress>("lExitKeyPress", kBool),
    P::Ord<&T::lShowMouseCursor>("lShowMouseCursor", kBool),
    P::Ord<&T::lExitFSCommandQuit>("lExitFSCommandQuit", kBool),
    P::Text<&T::Title>("Title"),
    P::Text<&T::Author>("Author"),
    P::Text<&T::Email>("Email"),
    P::Text<&T::Web>("Web"),
    P::Text<&T::Ver>("Ver"),
    P::Text<&T::LogoFileName>("LogoFileName"),
    P::Ord<&T::LogoLayout>("LogoLayout", kInt),
    P::Ord<&T::LogoTransprent>("LogoTransprent", kBool),
    P::Ord<&T::LogoFilePosition>("LogoFilePosition", kInt),
    P::Ord<&T::HookPosition>("HookPosition", kInt),
    P::Ord<&T::HookSize>("HookSize", kInt),
    CommaList<&T::EffectCommaList>("EffectCommaList"),
    CommaList<&T::PicCommaList>("PicCommaList"),
    CommaList<&T::PicFileNamesCommaList>("PicFileNamesCommaList"),
    CommaList<&T::SndCommaList>("SndCommaList"),
    CommaList<&T::SndFileNamesCommaList>("SndFileNamesCommaList"),
    CommaList<&T::SndSizesCommaList>("SndSizesCommaList"),
    CommaList<&T::FlashCommaList>("FlashCommaList"),
    CommaList<&T::FlashFileNamesCommaList>("FlashFileNamesCommaList"),
    CommaList<&T::FlashSizesCommaList>("FlashSizesCommaList"),
    CommaList<&T::DescriptCommaList>("DescriptCommaList"),
};

// Keeps a view of the array above, not a copy.
const TClassInfo kClass = {"TSSFileLocations", kProperties};

// Returns a view into the list, valid only until that list changes. The index is tested as a
// signed number, so -1 is refused before the cast.
std::string_view Item(const TStringList& list, std::int32_t index) {
    if (index < 0 || index >= static_cast<std::int32_t>(list.size()))
        throw EListError("Index is out of bounds");
    return list[static_cast<std::size_t>(index)];
}

// Text that is no integer gives 0, while an index outside the list throws.
std::int32_t IntItem(const TStringList& list, std::int32_t index) {
    return StrToIntLenient(Item(list, index));
}

}  // namespace

const TClassInfo& TSSFileLocations::ClassInfo() const { return kClass; }

std::int32_t T::GetEffect(std::int32_t index) const { return IntItem(EffectCommaList, index); }
std::int32_t T::GetPicOffset(std::int32_t index) const { return IntItem(PicCommaList, index); }
void T::SetPicOffset(std::int32_t index, std::int32_t value) {
    // Done for the bounds check alone, so that Set is reached only with an existing index.
    Item(PicCommaList, index);
    PicCommaList.Set(static_cast<std::size_t>(index), std::to_string(value));
}
std::int32_t T::GetSndOffset(std::int32_t index) const { return IntItem(SndCommaList, index); }
std::string T::GetSndFileName(std::int32_t index) const {
    return std::string(Item(SndFileNamesCommaList, index));
}
std::int32_t T::GetSndSize(std::int32_t index) const { return IntItem(SndSizesCommaList, index); }
std::int32_t T::GetFlashOffset(std::int32_t index) const { return IntItem(FlashCommaList, index); }
std::string T::GetFlashFileName(std::int32_t index) const {
    return std::string(Item(FlashFileNamesCommaList, index));
}
std::int32_t T::GetFlashSize(std::int32_t index) const {
    return IntItem(FlashSizesCommaList, index);
}

// One "/" is added unless dir ends in it: "pics" and "pics/" both lead to "pics/a.jpg", and an
// empty dir gives "/a.jpg".
std::string JoinDirFile(std::string_view dir, std::string_view name) {
    std::string path(dir);
    if (!path.ends_with('/')) path += '/';
    return path += name;
}
