/*
 * Lists the settings from the property table and finds the one nearest to a mistyped name. Rows
 * fills a record with the build defaults and makes one Row for each property that ForEachProperty
 * visits. PrintSettingsTable collects all rows before it writes, because the aligned form needs
 * the longest path first. NearestSetting visits the same kind of record but uses only the paths.
 */
#include "SettingsTable.h"

#include <algorithm>
#include <vector>

#include "Build.h"
#include "content/SettingsRecord.h"
#include "platform/system/NearestName.h"

namespace {

struct Row {
    std::string Path, Type, Default, Allowed, Meaning;
};

std::string Range(const TPropInfo& prop) {
    // The 32-bit limits stand for "no bound". This test has to come before the next one, which
    // would match as well and print the lowest number. A range from 0 to INT32_MAX gives "0 or
    // more", one from 1 to 100 gives "1..100".
    if (prop.Min == INT32_MIN && prop.Max == INT32_MAX) return "any whole number";
    if (prop.Max == INT32_MAX) return std::to_string(prop.Min) + " or more";
    return std::to_string(prop.Min) + ".." + std::to_string(prop.Max);
}

std::string Names(const TPropInfo& prop, const char* separator) {
    std::string text;
    for (const auto& ident : prop.Idents) {
        if (!text.empty()) text += separator;
        text += ident.Name;
    }
    return text;
}

// The type and the values accepted, as a user writes them.
std::pair<std::string, std::string> TypeAndAllowed(const TPropInfo& prop) {
    switch (prop.Kind) {
        case TPropKind::pkInteger:
            return {"integer", Range(prop)};
        case TPropKind::pkColor:
            return {"colour", "#RRGGBB, CSS name (white), clWhite, $00BBGGRR"};
        case TPropKind::pkCharset:
            return {"charset", "0..255 or a name such as DEFAULT_CHARSET"};
        case TPropKind::pkBoolean:
            return {"flag", "True, False (1, 0)"};
        case TPropKind::pkEnumeration:
            return {"choice", Names(prop, ", ")};
        case TPropKind::pkSet:
            return {"set", std::string("[").append(Names(prop, ",")).append("] or fewer")};
        case TPropKind::pkText:
            return {"text", "any text"};
        case TPropKind::pkCommaList:
            return {"list", "items separated by commas"};
        // Objects and pictures end here with two blanks; a new kind without a case of its own
        // would too.
        default:
            return {"", ""};
    }
}

std::vector<Row> Rows() {
    TSSFileLocations settings;
    // The heading in PrintSettingsTable names this screen height, so the two have to change
    // together.
    SetBuildDefaults(settings, 1080);
    std::vector<Row> rows;
    ForEachProperty(settings.Ref(), [&](const std::string& path, const TPropertyAt& at) {
        auto [type, allowed] = TypeAndAllowed(*at.Prop);
        std::string value = GetPropertyText(at);
        // A long list is cut at the first comma from index 8 on, which keeps its items whole:
        // "*.jpeg,*.jpg,*.png,*.bmp,*.gif" is shown as "*.jpeg,*.jpg,...".
        if (at.Prop->Kind == TPropKind::pkCommaList && value.size() > 24)
            value.resize(value.find(',', 8)), value.append(",...");
        rows.push_back({path, type, value.empty() ? "(empty)" : value, allowed,
                        std::string(at.Prop->Meaning)});
    });
    return rows;
}

// Manual-page text: a backslash and a leading dot or quote would be read as markup.
std::string Roff(const std::string& text) {
    // The \& prints nothing, but the dot or quote is then no longer the first character of its
    // line.
    std::string out = !text.empty() && (text[0] == '.' || text[0] == '\'') ? "\\&" : "";
    for (const char c : text) {
        // A backslash is written in two steps, itself here and an e below: a\b becomes a\eb.
        if (c == '\\') out += '\\';
        out += c == '\\' ? 'e' : c;
    }
    return out;
}

}  // namespace

void PrintSettingsTable(std::ostream& out, bool man) {
    const std::vector<Row> rows = Rows();
    if (man) {
        for (const Row& row : rows)
            out << ".TP\n.B " << Roff(row.Path) << "\n"
                << Roff(row.Type) << ", default " << Roff(row.Default) << "; " << Roff(row.Allowed)
                << ".\n"
                << Roff(row.Meaning) << ".\n";
        return;
    }
    std::size_t width = 0;
    for (const Row& row : rows) width = std::max(width, row.Path.size());
    // Two more than the longest path, so both lines of a setting align: at a width of 20, a path
    // of 8 characters is followed by 14 spaces.
    const std::string indent(width + 2, ' ');
    out << "Settings of a saver file: --set NAME=VALUE, or the plain options for the common ones.\n"
           "Default is what a new saver file gets (the caption size is for a 1080-line "
           "screen).\n\n";
    for (const Row& row : rows) {
        out << row.Path << std::string(width + 2 - row.Path.size(), ' ') << row.Meaning << "\n"
            << indent << row.Type << ", default " << row.Default << "; " << row.Allowed << "\n";
    }
}

std::string NearestSetting(const std::string& name) {
    TSSFileLocations settings;
    std::vector<std::string> paths;
    ForEachProperty(settings.Ref(),
                    [&](const std::string& path, const TPropertyAt&) { paths.push_back(path); });
    // A mistyped last part ("Colour") is nearer to its own property than to a whole path.
    std::vector<std::string> leaves;
    // Without a dot rfind gives npos, and npos + 1 wraps to 0, so the whole path is its own leaf.
    // Leaves stay in the order of paths, as the index of one is used for the other below.
    for (const auto& path : paths) leaves.push_back(path.substr(path.rfind('.') + 1));
    const std::string leaf = name.substr(name.rfind('.') + 1);
    const std::string nearLeaf = NearestName(leaf, leaves);
    const std::string nearPath = NearestName(name, paths);
    if (!nearPath.empty()) return nearPath;
    if (nearLeaf.empty()) return {};
    // When several paths share this leaf, the first one visited is the answer.
    return paths[static_cast<std::size_t>(std::find(leaves.begin(), leaves.end(), nearLeaf) -
                                          leaves.begin())];
}
