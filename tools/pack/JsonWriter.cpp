#include "JsonWriter.h"

#include <algorithm>
#include <charconv>

using Json = nlohmann::ordered_json;

namespace {

// Texts that JSON takes as they are, between quotes.
bool Plain(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return c >= 0x20 && c < 0x7F && c != '"' && c != '\\'; });
}

template <typename Integer>
void AppendInteger(std::string& out, Integer value) {
    char digits[24];
    out.append(digits, std::to_chars(digits, std::end(digits), value).ptr);
}

}  // namespace

void TJsonWriter::Key(std::string_view name) {
    Separate();
    Text(name);
    buffer_ += ": ";
    afterKey_ = true;
}

void TJsonWriter::Value(const Json& value) {
    if (value.is_object()) {
        BeginObject();
        for (const auto& [name, member] : value.items()) {
            Key(name);
            Value(member);
        }
        return End();
    }
    if (value.is_array()) {
        BeginArray();
        for (const auto& element : value) Value(element);
        return End();
    }
    Separate();
    Scalar(value);
}

void TJsonWriter::End() {
    const Level level = levels_.back();
    levels_.pop_back();
    if (!level.empty) {
        buffer_ += '\n';
        Indent();
    }
    buffer_ += level.close;
    // Written out in pieces, so that the whole never stands in memory.
    if (buffer_.size() >= 1 << 16) Flush();
}

void TJsonWriter::Flush() {
    out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    buffer_.clear();
}

void TJsonWriter::Begin(char open, char close) {
    Separate();
    buffer_ += open;
    levels_.push_back({close});
}

// A member's value follows its key on the same line; everything else begins a line of
// its own, after a comma unless it is the first in its object or array.
void TJsonWriter::Separate() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (levels_.empty()) return;
    buffer_ += levels_.back().empty ? "\n" : ",\n";
    levels_.back().empty = false;
    Indent();
}

void TJsonWriter::Indent() { buffer_.append(2 * levels_.size(), ' '); }

// Numbers and plain texts are written here directly: a list of millions of entries spends
// most of its time on them.
void TJsonWriter::Scalar(const Json& value) {
    if (value.is_number_integer() && value.is_number_unsigned())
        return AppendInteger(buffer_, value.get<std::uint64_t>());
    if (value.is_number_integer()) return AppendInteger(buffer_, value.get<std::int64_t>());
    if (value.is_string()) return Text(value.get_ref<const std::string&>());
    buffer_ += value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void TJsonWriter::Text(std::string_view text) {
    if (!Plain(text)) {
        buffer_ += Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
        return;
    }
    buffer_ += '"';
    buffer_ += text;
    buffer_ += '"';
}
