#pragma once
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

class TPicture;

// How a property is stored and which value tags it accepts.
enum class TPropKind {
    pkInteger,      // 32-bit signed
    pkColor,        // TColor, also as a colour identifier
    pkCharset,      // 0..255, also as a charset identifier
    pkBoolean,      // false / true
    pkEnumeration,  // a member name of `Idents`
    pkSet,          // members of `Idents`, member value = bit number
    pkText,         // UTF-8 text
    pkCommaList,    // a string list, read and written as its comma text
    pkObject,       // a nested object reached by a dotted path ("TextFont.Height")
    pkPicture,      // the data of a picture: graphic class name and the graphic's bytes
};

struct TIdentValue {
    std::string_view Name;
    std::int32_t Value;
};

struct TClassInfo;

// An object seen through its property table. The accessors of the table know the
// object's real type; this only carries it.
struct TObjectRef {
    void* Object = nullptr;
    const TClassInfo* Class = nullptr;
};

// One declared property. Ordinal kinds (integer to set) go through GetOrd/SetOrd, texts
// and comma lists through GetText/SetText, objects through Nested, pictures through Picture.
struct TPropInfo {
    std::string_view Name;
    TPropKind Kind;
    std::span<const TIdentValue> Idents = {};
    // False for values derived from others (the font size from its height): the writer
    // leaves them out.
    bool Stored = true;
    std::int32_t (*GetOrd)(const void*) = nullptr;
    void (*SetOrd)(void*, std::int32_t) = nullptr;
    std::string (*GetText)(const void*) = nullptr;
    void (*SetText)(void*, std::string_view) = nullptr;
    TObjectRef (*Nested)(void*) = nullptr;
    TPicture& (*Picture)(void*) = nullptr;
    // For people: one line of what the value does, and the integers it may take.
    std::string_view Meaning = {};
    std::int64_t Min = INT32_MIN;
    std::int64_t Max = INT32_MAX;
};

// `prop` with its meaning and, for integers, the range it accepts.
constexpr TPropInfo Described(TPropInfo prop, std::string_view meaning,
                              std::int64_t min = INT32_MIN, std::int64_t max = INT32_MAX) {
    prop.Meaning = meaning;
    prop.Min = min;
    prop.Max = max;
    return prop;
}

// Throws Exception "<Name>: <value> is outside <min>..<max>" when an integer property does not
// accept `value`. The ranges are what people may choose; readers of stored records take any
// value, so SetPropertyText does not check them.
void CheckRange(const TPropInfo& prop, std::int64_t value);
// CheckRange for every integer property of the record.
void CheckRanges(TObjectRef root);

struct TClassInfo {
    std::string_view Name;
    std::span<const TPropInfo> Properties;  // in declared (and stored) order
};

// Table entries for a class T, from its members.
template <class T>
struct TPropsOf {
    // Any member that converts to and from int32: integers, colours, flags, enums, sets.
    template <auto Member>
    static constexpr TPropInfo Ord(std::string_view name, TPropKind kind,
                                   std::span<const TIdentValue> idents = {}) {
        using Value = std::remove_cvref_t<decltype(std::declval<T>().*Member)>;
        return {
            .Name = name,
            .Kind = kind,
            .Idents = idents,
            .GetOrd =
                [](const void* o) {
                    return static_cast<std::int32_t>(static_cast<const T*>(o)->*Member);
                },
            .SetOrd = [](void* o,
                         std::int32_t v) { static_cast<T*>(o)->*Member = static_cast<Value>(v); }};
    }
    template <auto Member>
    static constexpr TPropInfo Text(std::string_view name) {
        return {
            .Name = name,
            .Kind = TPropKind::pkText,
            .GetText = [](const void* o) { return static_cast<const T*>(o)->*Member; },
            .SetText = [](void* o,
                          std::string_view v) { static_cast<T*>(o)->*Member = std::string(v); }};
    }
    template <auto Member, const TClassInfo& Class>
    static constexpr TPropInfo Object(std::string_view name) {
        return {.Name = name, .Kind = TPropKind::pkObject, .Nested = [](void* o) {
                    return TObjectRef{&(static_cast<T*>(o)->*Member), &Class};
                }};
    }
};

// Objects that the component reader and writer fill and store through their table.
class TStoredObject {
  public:
    virtual ~TStoredObject() = default;
    virtual const TClassInfo& ClassInfo() const = 0;
    std::string_view ClassName() const { return ClassInfo().Name; }
    TObjectRef Ref() { return {dynamic_cast<void*>(this), &ClassInfo()}; }
    // Read-only walks (writer, inspection) share the one table of accessors.
    TObjectRef Ref() const { return const_cast<TStoredObject*>(this)->Ref(); }
};

// The declared property `name` (any letter case) of the object, or null.
const TPropInfo* FindProperty(const TClassInfo& cls, std::string_view name);

// A property reached by a dotted path, with the object that holds it.
struct TPropertyAt {
    TObjectRef Owner;
    const TPropInfo* Prop = nullptr;
};
// Follows "TextFont.Name" through nested objects; throws Exception naming the path when a
// part is not declared.
TPropertyAt ResolvePropertyPath(TObjectRef root, std::string_view path);

// Every property that holds a value, in declared order, nested objects expanded in place
// ("TextFont.Charset", ..., then "Background").
void ForEachProperty(TObjectRef root,
                     const std::function<void(const std::string& path, const TPropertyAt&)>& visit);

// A property's value as text: integers in decimal, colours and charsets by identifier when
// they have one, flags as True/False, sets as [fsBold,fsItalic], comma lists in comma form,
// pictures as their class and size, objects as their class name.
std::string GetPropertyText(const TPropertyAt& at);
// The inverse, for every kind but objects and pictures. Throws Exception naming the
// property when the text is no valid value.
void SetPropertyText(const TPropertyAt& at, std::string_view text);
