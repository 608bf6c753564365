#include "JsonWriter.h"

using Json = nlohmann::ordered_json;

void TJsonWriter::Key(std::string_view name) {
    Separate();
    Scalar(Json(name));
    out_ << ": ";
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
        out_ << '\n';
        Indent();
    }
    out_ << level.close;
}

void TJsonWriter::Begin(char open, char close) {
    Separate();
    out_ << open;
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
    out_ << (levels_.back().empty ? "\n" : ",\n");
    levels_.back().empty = false;
    Indent();
}

void TJsonWriter::Indent() {
    for (std::size_t i = 0; i < levels_.size(); ++i) out_ << "  ";
}

void TJsonWriter::Scalar(const Json& value) {
    out_ << value.dump(-1, ' ', false, Json::error_handler_t::replace);
}
