#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

// An ordered list of texts, held compactly because a settings file may name millions of
// items: the texts one after another, each behind its length, and one 32-bit position per
// item. A replaced item gets its new text at the end; the space left behind is reclaimed
// once it outweighs the rest.
class TStringList {
  public:
    class const_iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = std::string_view;

        const_iterator() = default;
        const_iterator(const TStringList* list, std::size_t index) : list_(list), index_(index) {}
        std::string_view operator*() const { return (*list_)[index_]; }
        const_iterator& operator++() {
            ++index_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++index_;
            return before;
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) {
            return a.index_ == b.index_;
        }

      private:
        const TStringList* list_ = nullptr;
        std::size_t index_ = 0;
    };
    using iterator = const_iterator;
    using value_type = std::string_view;

    TStringList() = default;
    TStringList(std::initializer_list<std::string_view> items);

    std::size_t size() const { return starts_.size(); }
    bool empty() const { return starts_.empty(); }
    // The item at `index`, which must be below size(); valid until the list next changes.
    std::string_view operator[](std::size_t index) const;
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    void push_back(std::string_view item);
    void emplace_back(std::string_view item = {}) { push_back(item); }
    // Replaces the item at `index`, which must be below size().
    void Set(std::size_t index, std::string_view item);
    void clear();
    // Room for `items` items holding `chars` characters in all.
    void reserve(std::size_t items, std::size_t chars);

    friend bool operator==(const TStringList& a, const TStringList& b);

  private:
    std::uint32_t Write(std::string_view item);
    void Compact();

    std::string chars_;                  // each item: its length (7 bits a byte), its text
    std::vector<std::uint32_t> starts_;  // where each item begins in chars_
    std::size_t unused_ = 0;             // characters of replaced items
};

// Items are separated by commas or by blanks (codes 1..32); an item in double quotes may
// hold both, with "" standing for one quote. A trailing comma adds an empty item.
TStringList CommaTextToList(std::string_view text);
// The inverse: items joined by commas, quoted where reading would split or unquote them;
// a single empty item is written as "".
std::string ListToCommaText(const TStringList& items);
