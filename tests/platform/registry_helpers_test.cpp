// Typed reads over IRegistry: each helper accepts only its own value type.
#include <gtest/gtest.h>

#include "platform/fake/fake_registry.h"

namespace platform {
namespace {

constexpr auto kRoot = RegRoot::LocalMachine;
constexpr const char* kKey = "Software\\T";

// Stores one value of each kind under the same key, so a test can aim a helper at a value of
// another type simply by changing the value name.
class TypedReads : public ::testing::Test {
  protected:
    void SetUp() override {
        reg.Set(kRoot, kKey, "sz", MakeString("Grüße"));
        reg.Set(kRoot, kKey, "expand", MakeString("%SystemRoot%\\x", RegType::ExpandString));
        reg.Set(kRoot, kKey, "dword", MakeDword(0x12345678));
        reg.Set(kRoot, kKey, "qword", MakeQword(0x1122334455667788ULL));
        reg.Set(kRoot, kKey, "multi", MakeMultiString({"one", "zwei"}));
        reg.Set(kRoot, kKey, "binary", MakeBinary({1, 2, 3}));
        // Tagged as a Dword but holding two bytes where four are needed. The type check alone
        // would let it pass, so this value shows that ReadDword checks the length as well.
        reg.Set(kRoot, kKey, "shortDword", RegValue{RegType::Dword, {1, 2}});
    }
    fake::FakeRegistry reg;
};

TEST_F(TypedReads, RightTypeGivesValue) {
    EXPECT_EQ(ReadString(reg, kRoot, kKey, "sz"), "Grüße");
    EXPECT_EQ(ReadString(reg, kRoot, kKey, "expand"), "%SystemRoot%\\x");  // not expanded
    EXPECT_EQ(ReadDword(reg, kRoot, kKey, "dword"), 0x12345678u);
    EXPECT_EQ(ReadQword(reg, kRoot, kKey, "qword"), 0x1122334455667788ULL);
    EXPECT_EQ(ReadMultiString(reg, kRoot, kKey, "multi"), (std::vector<std::string>{"one", "zwei"}));
    EXPECT_EQ(ReadBinary(reg, kRoot, kKey, "binary"), (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST_F(TypedReads, WrongTypeOrShortDataGivesNullopt) {
    EXPECT_FALSE(ReadString(reg, kRoot, kKey, "dword"));
    EXPECT_FALSE(ReadString(reg, kRoot, kKey, "multi"));
    EXPECT_FALSE(ReadDword(reg, kRoot, kKey, "sz"));
    // Eight bytes would be more than enough for a Dword, so this read can only be refused because
    // of the type.
    EXPECT_FALSE(ReadDword(reg, kRoot, kKey, "qword"));
    EXPECT_FALSE(ReadDword(reg, kRoot, kKey, "shortDword"));
    EXPECT_FALSE(ReadQword(reg, kRoot, kKey, "dword"));
    EXPECT_FALSE(ReadMultiString(reg, kRoot, kKey, "sz"));
    EXPECT_FALSE(ReadDword(reg, kRoot, kKey, "missing"));
    EXPECT_FALSE(ReadString(reg, kRoot, "Software\\Missing", "sz"));
}

TEST_F(TypedReads, BinaryReadsRawDataOfAnyType) {
    // The number lies in memory with its low byte first, so 0x12345678 comes back as 78 56 34 12.
    EXPECT_EQ(ReadBinary(reg, kRoot, kKey, "dword"), (std::vector<std::uint8_t>{0x78, 0x56, 0x34, 0x12}));
}

TEST(TypedWrites, WriteHelpersNeedTheKey) {
    fake::FakeRegistry reg;
    // A write to a key that does not exist fails and does not create it; the same call succeeds
    // after CreateKey.
    EXPECT_FALSE(WriteString(reg, kRoot, kKey, "a", "x"));
    reg.CreateKey(kRoot, kKey);
    EXPECT_TRUE(WriteString(reg, kRoot, kKey, "a", "x"));
    EXPECT_TRUE(WriteDword(reg, kRoot, kKey, "b", 7));
    // Text is stored as UTF-16 with a closing zero unit: 'x' becomes 78 00, followed by 00 00.
    EXPECT_EQ(reg.ReadValue(kRoot, kKey, "a"), (RegValue{RegType::String, {'x', 0, 0, 0}}));
    EXPECT_EQ(ReadDword(reg, kRoot, kKey, "b"), 7u);
}

TEST(MultiStringRead, StopsAtTheEmptyStringAndToleratesMissingTerminator) {
    fake::FakeRegistry reg;
    // The units are 'a', zero, zero, 'b', zero. The second zero is an empty string and ends the
    // list, so "b" is not reached.
    reg.Set(kRoot, kKey, "m", RegValue{RegType::MultiString, {'a', 0, 0, 0, 0, 0, 'b', 0, 0, 0}});
    // The data stops right after 'b' with no zero unit, and that last string is still returned.
    reg.Set(kRoot, kKey, "open", RegValue{RegType::MultiString, {'a', 0, 0, 0, 'b', 0}});
    EXPECT_EQ(ReadMultiString(reg, kRoot, kKey, "m"), std::vector<std::string>{"a"});
    EXPECT_EQ(ReadMultiString(reg, kRoot, kKey, "open"), (std::vector<std::string>{"a", "b"}));
}

}  // namespace
}  // namespace platform
