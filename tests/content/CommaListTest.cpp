#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/CommaList.h"

namespace {

using Items = TStringList;

TEST(CommaList, ReadingSplitsOnCommasAndBlanksAndKeepsQuotedItemsWhole) {
    struct Case {
        std::string text;
        Items items;
    };
    const Case cases[] = {
        {"647680,666117", {"647680", "666117"}},
        {"0, 5 ,x", {"0", "5", "x"}},
        {"a.wav,b c.wav", {"a.wav", "b", "c.wav"}},
        {"a.wav,\"b c.wav\"", {"a.wav", "b c.wav"}},
        {"1,2,", {"1", "2", ""}},
        {"a ,", {"a", ""}},
        {",", {"", ""}},
        {"a,,b", {"a", "", "b"}},
        {"a, ,b", {"a", "", "b"}},
        {"\"\"", {""}},
        {"", {}},
        {" \t\r\n ", {}},
        {"\t a\n", {"a"}},
        {"\"say \"\"hi\"\"\",x", {"say \"hi\"", "x"}},
        {"\"a,b\"c", {"a,b", "c"}},
        {"a\"b", {"a\"b"}},
        {"caf\u00E9,\u20AC", {"caf\u00E9", "\u20AC"}},
        // Never closed: the item runs to the end, less its last character.
        {"x,\"abc", {"x", "ab"}},
        {"\"ab\u00E9", {"ab"}},
        {"\"", {""}},
    };
    for (const auto& c : cases) EXPECT_EQ(CommaTextToList(c.text), c.items) << c.text;
}

TEST(CommaList, WritingQuotesWhatReadingWouldSplitAndReadsBackTheSameItems) {
    struct Case {
        Items items;
        std::string text;
    };
    const Case cases[] = {
        {{"x", "a,b"}, "x,\"a,b\""},
        {{"647680", "666117"}, "647680,666117"},
        {{""}, "\"\""},
        {{}, ""},
        {{"1", "2", ""}, "1,2,"},
        {{"", ""}, ","},
        {{"", "a"}, ",a"},
        {{"b c.wav"}, "\"b c.wav\""},
        {{"say \"hi\""}, "\"say \"\"hi\"\"\""},
        {{"tab\there", "\x01"}, "\"tab\there\",\"\x01\""},
        {{"caf\u00E9"}, "caf\u00E9"},
        {{" ", "\""}, "\" \",\"\"\"\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ListToCommaText(c.items), c.text);
        EXPECT_EQ(CommaTextToList(ListToCommaText(c.items)), c.items) << c.text;
    }
}

}  // namespace
