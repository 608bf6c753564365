/*
 * Prints the contents of a saver file as JSON: trailer values, the kind of program in front, the
 * settings, then pictures, logo, sounds and Flash items. The trailer leads to the settings, and
 * the offsets in the settings lead to the items. Images are really read, to learn their class and
 * size, while sounds and Flash items are listed from the settings alone. An image that cannot be
 * read becomes an "Error" entry and the listing goes on.
 */
#include "Describe.h"

#include <algorithm>
#include <unordered_map>

#include "JsonWriter.h"
#include "SaverTarget.h"
#include "SettingsJson.h"
#include "content/ContentFile.h"
#include "platform/system/Errors.h"

using Json = nlohmann::ordered_json;

namespace {

Json GraphicName(const TGraphic* graphic) {
    if (!graphic) return nullptr;
    return std::string(graphic->ClassName());
}

// Picture and logo streams, each read once however many entries name its offset.
class TImageDescriber {
  public:
    explicit TImageDescriber(TContentFile& file) : file_(file) {}

    // The stream's offset, then its graphic class and size or the reader's error.
    void WriteEntry(TJsonWriter& json, std::int64_t offset) {
        json.BeginObject();
        json.Key("Offset");
        json.Value(offset);
        // Loops over a reference to a member of this object; a Json returned by value could be
        // destroyed before the loop had used it.
        for (const auto& [name, value] : Description(offset).items()) {
            json.Key(name);
            json.Value(value);
        }
        json.End();
    }
    std::size_t Reads() const { return reads_; }

  private:
    static constexpr std::size_t kRemembered = 1 << 16;

    // The reference may point to unremembered_, so it holds only until the next call. References
    // into the map stay valid as the map grows.
    const Json& Description(std::int64_t offset) {
        if (const auto known = described_.find(offset); known != described_.end())
            return known->second;
        Json description = Describe(offset);
        // Past this many distinct streams the file is hostile; reading again costs time
        // only, remembering would cost memory without bound.
        if (described_.size() < kRemembered)
            return described_.emplace(offset, std::move(description)).first->second;
        unremembered_ = std::move(description);
        return unremembered_;
    }

    Json Describe(std::int64_t offset) {
        // Counted before the attempt, so failed readings are included. Their error text is
        // remembered like any description, and the stream is not tried again.
        ++reads_;
        Json description = Json::object();
        try {
            const auto image = file_.ReadImageAt(offset);
            description["Graphic"] = GraphicName(image->Picture.Graphic());
            description["Width"] = image->Picture.Width();
            description["Height"] = image->Picture.Height();
        } catch (const std::exception& e) {
            // Replaces the whole object, so no half-filled description stays beside the error.
            description = {{"Error", e.what()}};
        }
        return description;
    }

    TContentFile& file_;
    std::unordered_map<std::int64_t, Json> described_;
    Json unremembered_;
    std::size_t reads_ = 0;
};

// The callbacks fetch one field of entry i each. Size and name have separate try blocks, so a
// missing size still leaves the name in the entry; what is missing becomes null.
template <typename Offset, typename Size, typename Name>
void WriteItems(TJsonWriter& json, std::int32_t count, Offset offset, Size size, Name name) {
    json.BeginArray();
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
        json.Value(entry);
    }
    json.End();
}

}  // namespace

std::size_t DescribeSaverFile(const std::string& path, std::ostream& out) {
    TContentFile file(path);
    const auto trailer = file.ReadTrailer();
    if (!trailer)
        throw EReadError(path + ": no content trailer (the file is shorter than 40 bytes)");
    TSSFileLocations settings;
    // The last step that may fail before output starts; the JSON writer is created after it so
    // that `out` stays untouched on failure.
    file.LoadSettings(settings, trailer->SettingsOffset);

    TJsonWriter json(out);
    json.BeginObject();
    json.Key("ContentLength");
    json.Value(trailer->ContentLength);
    json.Key("SettingsOffset");
    json.Value(trailer->SettingsOffset);
    json.Key("ContentStart");
    json.Value(file.ContentStart(*trailer));
    // The program in front, by its header: a saver for Linux or for Windows.
    file.Stream().Seek(0);
    const auto system =
        ProgramSystem(file.Stream().ReadBytes(std::min<std::int64_t>(4, file.Size())));
    json.Key("Program");
    if (system)
        json.Value(TargetName(*system));
    else
        json.Value(nullptr);
    json.Key("Settings");
    json.Value(PropertiesJson(settings.Ref()));

    TImageDescriber images(file);
    json.Key("Pictures");
    json.BeginArray();
    for (std::int32_t i = 0; i < settings.PicCount(); ++i)
        images.WriteEntry(json, settings.GetPicOffset(i));
    json.End();
    json.Key("Logo");
    // The name tells whether there is a logo, not the position. The logo goes through the same
    // describer, so one that shares a picture's offset is not read twice.
    if (settings.LogoFileName.empty())
        json.Value(nullptr);
    else
        images.WriteEntry(json, settings.LogoFilePosition);
    const TSSFileLocations& s = settings;
    json.Key("Sounds");
    WriteItems(
        json, s.SndCount(), [&](int i) { return s.GetSndOffset(i); },
        [&](int i) { return s.GetSndSize(i); }, [&](int i) { return s.GetSndFileName(i); });
    json.Key("Flash");
    WriteItems(
        json, s.FlashCount(), [&](int i) { return s.GetFlashOffset(i); },
        [&](int i) { return s.GetFlashSize(i); }, [&](int i) { return s.GetFlashFileName(i); });
    json.End();
    // The writer must hand over all it holds before the newline goes straight to `out`.
    json.Flush();
    out << "\n";
    return images.Reads();
}
