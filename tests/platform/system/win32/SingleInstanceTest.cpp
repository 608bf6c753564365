/*
 * Checks that guards of one name see each other within a single process, that the name is free
 * again once its holder goes, and that differing names do not collide.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/system/SingleInstance.h"

TEST(SingleInstanceWin32, SecondGuardOfTheSameNameIsRefusedUntilTheFirstGoes) {
    const std::string name =
        "tolvex-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".scr";
    auto first = std::make_unique<TSingleInstance>(name);
    EXPECT_FALSE(first->AlreadyRunning());
    {
        const TSingleInstance second(name);
        EXPECT_TRUE(second.AlreadyRunning());
        const TSingleInstance other(name + "x");
        EXPECT_FALSE(other.AlreadyRunning());
    }
    first.reset();
    const TSingleInstance again(name);
    EXPECT_FALSE(again.AlreadyRunning());
}

TEST(SingleInstanceWin32, NameWithABackslashRunsUnguarded) {
    const TSingleInstance first("a\\b.scr");
    const TSingleInstance second("a\\b.scr");
    // Both guards are alive here, yet the shared name brings neither a refusal nor an exception.
    EXPECT_FALSE(second.AlreadyRunning());
}
