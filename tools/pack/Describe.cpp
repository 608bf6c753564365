#include "Describe.h"

#include "content/ContentFile.h"
#include "platform/system/Errors.h"

using Json = nlohmann::ordered_json;

namespace {

Json PropertyValue(const TPropertyAt& at);

Json ObjectValue(TObjectRef object) {
    Json json = Json::object();
    for (const TPropInfo& prop : object.Class->Properties)
        json[std::string(prop.Name)] = PropertyValue({object, &prop});
    return json;
}

std::string IdentOf(const TPropInfo& prop, std::int32_t value) {
    for (const auto& ident : prop.Idents)
        if (ident.Value == value) return std::string(ident.Name);
    return std::to_string(value);
}

Json PropertyValue(const TPropertyAt& at) {
    const TPropInfo& prop = *at.Prop;
    void* owner = at.Owner.Object;
    switch (prop.Kind) {
        case TPropKind::pkInteger:
        case TPropKind::pkCharset:
            return prop.GetOrd(owner);
        case TPropKind::pkColor:
            return static_cast<std::uint32_t>(prop.GetOrd(owner));
        case TPropKind::pkBoolean:
            return prop.GetOrd(owner) != 0;
        case TPropKind::pkEnumeration:
            return IdentOf(prop, prop.GetOrd(owner));
        case TPropKind::pkSet: {
            Json members = Json::array();
            const auto bits = static_cast<std::uint32_t>(prop.GetOrd(owner));
            for (const auto& ident : prop.Idents)
                if (bits & (1u << ident.Value)) members.push_back(std::string(ident.Name));
            return members;
        }
        case TPropKind::pkText:
        case TPropKind::pkCommaList:
            return prop.GetText(owner);
        case TPropKind::pkObject:
            return ObjectValue(prop.Nested(owner));
        case TPropKind::pkPicture:
            break;
    }
    return nullptr;
}

// One picture or logo stream: its graphic's class and size, or the reader's error.
Json ImageEntry(TContentFile& file, std::int64_t offset) {
    Json entry = {{"Offset", offset}};
    try {
        const auto image = file.ReadImageAt(offset);
        const TGraphic* graphic = image->Picture.Graphic();
        entry["Graphic"] = graphic ? Json(std::string(graphic->ClassName())) : Json(nullptr);
        entry["Width"] = image->Picture.Width();
        entry["Height"] = image->Picture.Height();
    } catch (const std::exception& e) {
        entry["Error"] = e.what();
    }
    return entry;
}

template <typename Offset, typename Size, typename Name>
Json ItemList(std::int32_t count, Offset offset, Size size, Name name) {
    Json list = Json::array();
    for (std::int32_t i = 0; i < count; ++i) {
        Json entry = {{"Offset", offset(i)}};
        // The size and name lists may be shorter than the offset list.
        try {
            entry["Size"] = size(i);
        } catch (const EListError&) {
            entry["Size"] = nullptr;
        }
        try {
            entry["FileName"] = name(i);
        } catch (const EListError&) {
            entry["FileName"] = nullptr;
        }
        list.push_back(entry);
    }
    return list;
}

}  // namespace

Json DescribeSaverFile(const std::string& path) {
    TContentFile file(path);
    const auto trailer = file.ReadTrailer();
    if (!trailer)
        throw EReadError(path + ": no content trailer (the file is shorter than 40 bytes)");
    TSSFileLocations settings;
    file.LoadSettings(settings, trailer->SettingsOffset);

    Json json;
    json["ContentLength"] = trailer->ContentLength;
    json["SettingsOffset"] = trailer->SettingsOffset;
    json["ContentStart"] = file.ContentStart(*trailer);
    json["Settings"] = ObjectValue(settings.Ref());

    Json pictures = Json::array();
    for (std::int32_t i = 0; i < settings.PicCount(); ++i)
        pictures.push_back(ImageEntry(file, settings.GetPicOffset(i)));
    json["Pictures"] = pictures;
    json["Logo"] =
        settings.LogoFileName.empty() ? Json(nullptr) : ImageEntry(file, settings.LogoFilePosition);
    const TSSFileLocations& s = settings;
    json["Sounds"] = ItemList(
        s.SndCount(), [&](int i) { return s.GetSndOffset(i); },
        [&](int i) { return s.GetSndSize(i); }, [&](int i) { return s.GetSndFileName(i); });
    json["Flash"] = ItemList(
        s.FlashCount(), [&](int i) { return s.GetFlashOffset(i); },
        [&](int i) { return s.GetFlashSize(i); }, [&](int i) { return s.GetFlashFileName(i); });
    return json;
}
