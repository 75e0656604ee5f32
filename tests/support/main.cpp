#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // A death test's child runs the test body again from main: the fork-only style does not
    // survive AddressSanitizer's threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
