// The pool of registry keys kept open between reads: what it hands out, keeps and closes.
#include "platform/win32/registry_key_pool.h"

#include <gtest/gtest.h>

#include <string>

namespace platform::win32 {
namespace {

UniqueKey OpenSoftware() {
    UniqueKey key;
    ::RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_QUERY_VALUE, key.Put());
    return key;
}

// A handle the pool closed is no longer usable.
bool Usable(HKEY key) {
    return ::RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                              nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

TEST(RegistryKeyPool, HandsOutAKeptKeyOnceAndOnlyForItsRootAndPath) {
    TRegistryKeyPool pool;
    UniqueKey key = OpenSoftware();
    ASSERT_TRUE(key);
    const HKEY handle = key.Get();
    pool.Give(HKEY_CURRENT_USER, L"Software", std::move(key));
    EXPECT_FALSE(pool.Take(HKEY_LOCAL_MACHINE, L"Software"));
    EXPECT_FALSE(pool.Take(HKEY_CURRENT_USER, L"Software\\Other"));
    UniqueKey taken = pool.Take(HKEY_CURRENT_USER, L"Software");
    EXPECT_EQ(taken.Get(), handle);
    // While one reader has it, a second gets none and opens its own.
    EXPECT_FALSE(pool.Take(HKEY_CURRENT_USER, L"Software"));
    EXPECT_EQ(pool.Size(), 0u);
}

TEST(RegistryKeyPool, KeepsOneHandleOfAKeyGivenBackTwice) {
    TRegistryKeyPool pool;
    UniqueKey first = OpenSoftware();
    UniqueKey second = OpenSoftware();
    const HKEY secondHandle = second.Get();
    pool.Give(HKEY_CURRENT_USER, L"Software", std::move(first));
    pool.Give(HKEY_CURRENT_USER, L"Software", std::move(second));
    EXPECT_EQ(pool.Size(), 1u);
    EXPECT_FALSE(Usable(secondHandle));
    pool.Give(HKEY_CURRENT_USER, L"Software", UniqueKey());  // nothing to keep
    EXPECT_EQ(pool.Size(), 1u);
}

TEST(RegistryKeyPool, ClosesTheKeyUsedLongestAgoWhenFull) {
    TRegistryKeyPool pool;
    HKEY oldest = nullptr;
    for (std::size_t i = 0; i <= TRegistryKeyPool::kCapacity; ++i) {
        UniqueKey key = OpenSoftware();
        ASSERT_TRUE(key);
        if (i == 0) {
            oldest = key.Get();
        }
        pool.Give(HKEY_CURRENT_USER, L"Key" + std::to_wstring(i), std::move(key));
        if (i == 1) {
            // Taking and giving back makes the first key the one used last.
            pool.Give(HKEY_CURRENT_USER, L"Key0", pool.Take(HKEY_CURRENT_USER, L"Key0"));
        }
    }
    EXPECT_EQ(pool.Size(), TRegistryKeyPool::kCapacity);
    EXPECT_TRUE(Usable(oldest));
    EXPECT_TRUE(pool.Take(HKEY_CURRENT_USER, L"Key0"));
    EXPECT_FALSE(pool.Take(HKEY_CURRENT_USER, L"Key1"));
}

}  // namespace
}  // namespace platform::win32
