/*
 * Checks that the test program runs and can call Win32.
 */
#include <windows.h>

#include <gtest/gtest.h>

TEST(WineSmoke, RunsUnderWindowsApi) {
    EXPECT_NE(GetCurrentProcessId(), 0u);
}
