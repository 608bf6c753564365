#include "UriList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

TEST(PathsOfUriList, AnyTextGivesTheLocalPathsItNames) {
    const std::string longName(100000, 'a');
    struct Case {
        std::string Text;
        std::vector<std::string> Paths;
    };
    const Case cases[] = {
        {"file:///home/ann/Holiday%202024/1.jpg\r\nfile:///home/ann/b%25.png\r\n",
         {"/home/ann/Holiday 2024/1.jpg", "/home/ann/b%.png"}},
        {"file://host/srv/photos\n", {"/srv/photos"}},  // another host: its path is tried here
        {"file://localhost/home/a%20b.png", {"/home/a b.png"}},
        {"FILE:///x.jpg\nfile:/home/k.jpg", {"/x.jpg", "/home/k.jpg"}},
        {"/plain/path.jpg", {"/plain/path.jpg"}},
        {"/photos/100%25.jpg", {"/photos/100%25.jpg"}},  // a plain path is not an address
        // A host and no path, alone or among others.
        {"file://host", {}},
        {"file://", {}},
        {"file://localhost\r", {}},
        {"file://host\nfile://\r\nfile://localhost\r\nfile:///a.jpg", {"/a.jpg"}},
        {"file:", {}},
        {"file:relative.jpg", {}},
        // Escapes cut short or not hexadecimal stay as they are.
        {"file:///bad%2", {"/bad%2"}},
        {"file:///a%", {"/a%"}},
        {"file:///%zz%4g%%41", {"/%zz%4g%A"}},
        {"file:///%e2%82%AC \xc3\xa9t\xc3\xa9.jpg", {"/\xe2\x82\xac \xc3\xa9t\xc3\xa9.jpg"}},
        {"file:///a%0Ab", {"/a\nb"}},  // a line break escaped is part of the name
        // A NUL would cut the name short and open another file.
        {"file:///a%00b\n/c\0d\nfile:///\0\n/ok"s, {"/ok"}},
        {"# dropped by a file manager\r\nfile:///p.jpg\r\n#file:///q.jpg\r\n", {"/p.jpg"}},
        {"http://example.com/p.jpg\nsmb://nas/share/p.jpg\ntrash:///p.jpg\n/local.jpg",
         {"/local.jpg"}},
        {"\n\n", {}},
        {"\r\n\r", {}},
        {"", {}},
        {"file:///" + longName + "%41\n", {"/" + longName + "A"}},
        {std::string(100000, '%'), {std::string(100000, '%')}},
    };
    for (const Case& c : cases) {
        const std::string shown = c.Text.substr(0, 80);
        std::vector<std::string> paths;
        EXPECT_NO_THROW(paths = PathsOfUriList(c.Text)) << shown;
        EXPECT_EQ(paths, c.Paths) << shown;
    }
}

}  // namespace
