/*
 * Exercises an in-memory registry tree whose key and value names ignore case but keep the spelling
 * they were first given. Keys must exist before WriteValue, whereas Set creates them on the way,
 * which is why some tests call CreateKey first and others do not. Queries on missing keys give
 * empty lists, false or no value. Write times come from a settable field, so results do not depend
 * on the real clock.
 */
#include "platform/fake/fake_registry.h"

#include <gtest/gtest.h>

namespace platform::fake {
namespace {

constexpr auto kHkcu = RegRoot::CurrentUser;
using Names = std::vector<std::string>;

TEST(FakeRegistryTree, CreateKeyMakesParentsAndNamesIgnoreCase) {
    FakeRegistry reg;
    ASSERT_TRUE(reg.CreateKey(kHkcu, "Software\\Maker\\App"));
    EXPECT_TRUE(reg.KeyExists(kHkcu, "software\\MAKER"));
    EXPECT_TRUE(reg.KeyExists(kHkcu, "SOFTWARE\\maker\\app"));
    EXPECT_FALSE(reg.KeyExists(RegRoot::LocalMachine, "Software\\Maker"));
    EXPECT_EQ(reg.EnumKeys(kHkcu, "software"), Names{"Maker"});  // keeps the case it was created with
}

TEST(FakeRegistryTree, WriteNeedsAnExistingKey) {
    FakeRegistry reg;
    // A failed write must also leave no key behind, as the next check shows.
    EXPECT_FALSE(reg.WriteValue(kHkcu, "Missing", "x", MakeDword(1)));
    EXPECT_FALSE(reg.KeyExists(kHkcu, "Missing"));
}

TEST(FakeRegistryTree, ValuesKeepFirstWriteOrderAndOverwriteInPlace) {
    FakeRegistry reg;
    reg.CreateKey(kHkcu, "K");
    reg.WriteValue(kHkcu, "K", "Zeta", MakeDword(1));
    reg.WriteValue(kHkcu, "K", "alpha", MakeDword(2));
    // Matches the first value despite its case: the data becomes 3, but the name stays "Zeta" and
    // keeps its place ahead of "alpha".
    reg.WriteValue(kHkcu, "K", "ZETA", MakeDword(3));
    EXPECT_EQ(reg.EnumValues(kHkcu, "K"), (Names{"Zeta", "alpha"}));
    EXPECT_EQ(ReadDword(reg, kHkcu, "K", "zeta"), 3u);
}

TEST(FakeRegistryTree, SubKeysEnumerateInNameOrderWithoutCase) {
    FakeRegistry reg;
    for (const char* name : {"b", "C", "a"}) {
        reg.CreateKey(kHkcu, std::string("K\\") + name);
    }
    // Created as b, C, a. A plain byte comparison would put "C" first, since capitals sort before
    // small letters. Unlike values, keys are sorted.
    EXPECT_EQ(reg.EnumKeys(kHkcu, "K"), (Names{"a", "b", "C"}));
    EXPECT_TRUE(reg.EnumKeys(kHkcu, "Nope").empty());
    EXPECT_TRUE(reg.EnumValues(kHkcu, "Nope").empty());
}

TEST(FakeRegistryTree, DeleteKeyRemovesWholeSubtree) {
    FakeRegistry reg;
    reg.Set(kHkcu, "A\\B\\C", "v", MakeDword(1));
    reg.CreateKey(kHkcu, "A\\Other");
    // Removing B takes C and its value along, but the sibling Other stays.
    EXPECT_TRUE(reg.DeleteKey(kHkcu, "a\\b"));
    EXPECT_FALSE(reg.KeyExists(kHkcu, "A\\B\\C"));
    EXPECT_FALSE(reg.ReadValue(kHkcu, "A\\B\\C", "v"));
    EXPECT_EQ(reg.EnumKeys(kHkcu, "A"), Names{"Other"});
    // The key is already gone, so a second deletion reports false.
    EXPECT_FALSE(reg.DeleteKey(kHkcu, "A\\B"));
    EXPECT_FALSE(reg.DeleteKey(kHkcu, ""));  // roots stay
}

TEST(FakeRegistryTree, DeleteValue) {
    FakeRegistry reg;
    reg.Set(kHkcu, "K", "v", MakeDword(1));
    // Deletes "v" although asked for "V"; the repeat finds nothing and returns false.
    EXPECT_TRUE(reg.DeleteValue(kHkcu, "K", "V"));
    EXPECT_FALSE(reg.DeleteValue(kHkcu, "K", "v"));
    EXPECT_FALSE(ValueExists(reg, kHkcu, "K", "v"));
}

TEST(FakeRegistryTree, LastWriteTimeIsStampedAndSettable) {
    FakeRegistry reg;
    EXPECT_FALSE(reg.LastWriteTime(kHkcu, "K"));
    reg.CreateKey(kHkcu, "K");
    EXPECT_EQ(reg.LastWriteTime(kHkcu, "K"), FakeRegistry::kDefaultWriteTime);

    // Later changes are stamped with this value, so writing a value moves the key's time from the
    // default to 5.
    reg.writeTime = 5;
    reg.WriteValue(kHkcu, "K", "v", MakeDword(1));
    EXPECT_EQ(reg.LastWriteTime(kHkcu, "K"), 5u);

    // Sets the time of one key directly, without a write; a missing key is refused rather than
    // created.
    EXPECT_TRUE(reg.SetLastWriteTime(kHkcu, "k", 42));
    EXPECT_EQ(reg.LastWriteTime(kHkcu, "K"), 42u);
    EXPECT_FALSE(reg.SetLastWriteTime(kHkcu, "Missing", 1));
}

}  // namespace
}  // namespace platform::fake
