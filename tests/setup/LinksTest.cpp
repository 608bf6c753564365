#include "setup/Links.h"

#include <gtest/gtest.h>

TEST(SetupLinks, OnlyHttpAndHttpsAddressesAreOpenedAsWritten) {
    const struct {
        const char* caption;
        const char* opened;
    } cases[] = {
        {"www.example.org", "http://www.example.org"},
        {"http://example.org", "http://example.org"},
        {"HTTP://Example.org/A", "HTTP://Example.org/A"},
        {"https://example.org", "https://example.org"},
        {"hTTps://example.org", "hTTps://example.org"},
        // An address with "http://" further on is no web address of its own.
        {"example.org/?back=http://x", "http://example.org/?back=http://x"},
        {"file:///usr/share/applications/x.desktop",
         "http://file:///usr/share/applications/x.desktop"},
        {"ftp://example.org", "http://ftp://example.org"},
        {"javascript:alert(1)", "http://javascript:alert(1)"},
        {"http:/example.org", "http://http:/example.org"},
        {"", "http://"},
    };
    for (const auto& c : cases) EXPECT_EQ(WebLinkAddress(c.caption), c.opened) << c.caption;
}

TEST(SetupLinks, TheEmailLinkAlwaysOpensAMailAddress) {
    for (const char* caption : {"ann@example.org", "http://example.org", "mailto:ann@x.org"})
        EXPECT_EQ(EmailLinkAddress(caption), std::string("mailto:") + caption);
}
