#include <gtest/gtest.h>

#include <string>
#include <utility>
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

// Item texts of every length class the list stores differently: empty, short, and long
// enough for the length to take two and three bytes in front of the text.
std::string ItemOf(std::size_t i) {
    static const std::size_t lengths[] = {0, 1, 5, 127, 128, 300, 16383, 16384};
    return std::string(lengths[i % std::size(lengths)], static_cast<char>('a' + i % 26));
}

TEST(CommaList, ReplacedItemsKeepTheirNeighboursWhileTheSpaceIsReclaimed) {
    // Start, replacement and the comma text each side, by hand.
    const std::vector<std::pair<std::size_t, std::string>> edits = {
        {1, "bb"},  // same length: in place
        {0, "a longer first"},
        {2, ""},
        {1, "x"},
        {2, "third, again"},
    };
    TStringList list = CommaTextToList("a,b,c");
    std::vector<std::string> expected = {"a", "b", "c"};
    for (const auto& [index, text] : edits) {
        list.Set(index, text);
        expected[index] = text;
        ASSERT_EQ(list.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(list[i], expected[i]) << i;
    }
    EXPECT_EQ(ListToCommaText(list), "\"a longer first\",x,\"third, again\"");

    // An item copied from the same list survives the list growing under it (read from a
    // text, the list holds no spare room).
    const std::string longItem(5000, 'x');
    TStringList copies = CommaTextToList(longItem + ",y");
    copies.push_back(copies[0]);
    copies.Set(1, copies[2]);
    EXPECT_EQ(copies, (TStringList{longItem, longItem, longItem}));

    // Many replacements of every length: the old texts are dropped along the way, and the
    // items read back as set.
    TStringList big;
    std::vector<std::string> mirror;
    for (std::size_t i = 0; i < 64; ++i) {
        big.push_back(ItemOf(i));
        mirror.push_back(ItemOf(i));
    }
    for (std::size_t i = 0; i < mirror.size(); ++i) ASSERT_EQ(big[i], mirror[i]) << i;
    for (std::size_t round = 0; round < 2000; ++round) {
        const std::size_t index = (round * 37) % mirror.size();
        mirror[index] = ItemOf(round + 3);
        big.Set(index, mirror[index]);
    }
    ASSERT_EQ(big.size(), mirror.size());
    for (std::size_t i = 0; i < mirror.size(); ++i) EXPECT_EQ(big[i], mirror[i]) << i;
}

TEST(CommaList, HundredThousandItemsReadAndWriteBackExactly) {
    // Numbers, quoted names with commas, quotes and blanks, and empty items, in turn.
    std::string text;
    std::vector<std::string> expected;
    for (int i = 0; i < 100000; ++i) {
        if (i > 0) text += ',';
        switch (i % 3) {
            case 0:
                text += std::to_string(i);
                expected.push_back(std::to_string(i));
                break;
            case 1:
                text += "\"pic " + std::to_string(i) + ", \"\"copy\"\".jpg\"";
                expected.push_back("pic " + std::to_string(i) + ", \"copy\".jpg");
                break;
            default:
                expected.emplace_back();
        }
    }
    const TStringList list = CommaTextToList(text);
    ASSERT_EQ(list.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(list[i], expected[i]) << i;
    EXPECT_EQ(ListToCommaText(list), text);
}

}  // namespace
