/*
 * Checks the CHECK macros: a failing CHECK_EQ throws ProgrammerError with the expression text and
 * both operand values in its message, and passing checks throw nothing.
 */
#include "core/check.h"

#include <gtest/gtest.h>

TEST(Check, FailedComparisonThrowsWithBothOperands) {
    int count = 3;
    try {
        CHECK_EQ(count, 4);
        FAIL() << "CHECK_EQ did not throw";
    } catch (const ProgrammerError& e) {
        std::string what = e.what();
        EXPECT_NE(std::string::npos, what.find("count == 4 with 3 and 4")) << what;
    }
}

TEST(Check, PassingCheckDoesNothing) {
    EXPECT_NO_THROW(CHECK(1 + 1 == 2));
    EXPECT_NO_THROW(CHECK_LT(1, 2));
}
