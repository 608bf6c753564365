#pragma once
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

// Writes JSON laid out as nlohmann's dump(2) lays it out, a member or an element at a
// time, so that a list of millions of entries never stands in memory whole. Texts that
// are no valid UTF-8 have the bad bytes replaced.
class TJsonWriter {
  public:
    explicit TJsonWriter(std::ostream& out) : out_(out) {}
    ~TJsonWriter() { Flush(); }
    TJsonWriter(const TJsonWriter&) = delete;
    TJsonWriter& operator=(const TJsonWriter&) = delete;

    void BeginObject() { Begin('{', '}'); }
    void BeginArray() { Begin('[', ']'); }
    void Key(std::string_view name);
    // A whole value: a member's after Key(), else the next element.
    void Value(const nlohmann::ordered_json& value);
    void End();
    // Hands what was written so far to the stream.
    void Flush();

  private:
    struct Level {
        char close;
        bool empty = true;
    };
    void Begin(char open, char close);
    void Separate();
    void Indent();
    void Scalar(const nlohmann::ordered_json& value);
    void Text(std::string_view text);

    std::ostream& out_;
    std::string buffer_;
    std::vector<Level> levels_;
    bool afterKey_ = false;
};
