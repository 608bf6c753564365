/*
 * Checks that Guard turns whatever its work throws into one message for the callback and lets
 * nothing out. Run does the work at once, while Wrap returns a callable that does it later under
 * the same protection.
 */
#include "Guard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "platform/system/Errors.h"

namespace {

TEST(Guard, WhatAnyWorkThrowsIsShownAndGoesNoFurther) {
    struct Case {
        const char* What;
        std::function<void()> Work;
        const char* Shown;
    };
    // A null Shown means the text comes from the standard library and varies, so it only has to be
    // non-empty. The second case throws because position 1 lies past the end of an empty string.
    const Case cases[] = {
        {"our error", [] { throw Exception("pictures.txt: too large"); },
         "pictures.txt: too large"},
        {"the library's", [] { (void)std::string().substr(1); }, nullptr},
        {"the system's",
         [] {
             throw std::filesystem::filesystem_error(
                 "cannot list", "/x", std::make_error_code(std::errc::permission_denied));
         },
         nullptr},
        {"memory", [] { throw std::bad_alloc(); }, "out of memory: the last action was stopped"},
        {"no exception", [] { throw 7; }, "an unknown error stopped the last action"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> shown;
        const Guard guard([&](const std::string& error) { shown.push_back(error); });
        EXPECT_NO_THROW(guard.Run(c.Work)) << c.What;
        // Stops here on a wrong count, because shown[0] is read next.
        ASSERT_EQ(shown.size(), 1u) << c.What;
        if (c.Shown) {
            EXPECT_EQ(shown[0], c.Shown) << c.What;
        }
        EXPECT_FALSE(shown[0].empty()) << c.What;
    }
}

TEST(Guard, WrappedWorkRunsOnceAndAWorkThatHoldsShowsNothing) {
    int runs = 0;
    std::vector<std::string> shown;
    const Guard guard([&](const std::string& error) { shown.push_back(error); });
    const auto fine = guard.Wrap([&] { ++runs; });
    const auto failing = guard.Wrap([&] {
        ++runs;
        throw Exception("cannot write");
    });
    fine();
    EXPECT_TRUE(shown.empty());
    EXPECT_NO_THROW(failing());
    // Wrap itself runs nothing: the two calls above account for both runs.
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(shown, std::vector<std::string>{"cannot write"});
}

// A status line that cannot be set either still leaves the program running.
TEST(Guard, FailingToShowTheErrorEndsNothing) {
    const Guard guard([](const std::string&) { throw std::runtime_error("no status line"); });
    // Two exceptions are in play: "first" leads to the callback, whose own runtime_error must not
    // leave Run either.
    EXPECT_NO_THROW(guard.Run([] { throw Exception("first"); }));
}

}  // namespace
