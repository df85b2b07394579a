// One table of registry operations run against the in-memory registry and the real one; both
// must give the expected answer at every step.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "platform/fake/fake_registry.h"
#include "platform/win32/win32_registry.h"

namespace platform {
namespace {

// Each step calls one registry through IRegistry and turns what comes back into text, which the
// test compares with a fixed string. The Show overloads do the turning and Answer joins the
// pieces, so one short string can cover several calls. The fake and the real registry hold
// separate state but get the same base path, and each step finds there what the earlier ones left.
// Moving or dropping a step can therefore change the answers of later ones. The real registry is
// written under the current user's root, so the fixture removes its keys again.
constexpr auto kRoot = RegRoot::CurrentUser;

std::string Show(bool value) {
    return value ? "true" : "false";
}

// Serves numbers and strings, which stream directly. Optional lists and raw values have no stream
// output, so they have overloads of their own below, which are preferred over this template.
template <typename T>
std::string Show(const std::optional<T>& value) {
    if (!value) {
        return "none";
    }
    std::ostringstream out;
    out << *value;
    return out.str();
}

std::string Show(const std::vector<std::string>& items) {
    std::string out = "[";
    for (const auto& item : items) {
        // The separator goes in once the text is longer than the opening bracket, so {"a", "b"}
        // gives [a|b] and an empty list gives [].
        out += (out.size() > 1 ? "|" : "") + item;
    }
    return out + "]";
}

std::string Show(const std::optional<std::vector<std::string>>& items) {
    return items ? Show(*items) : "none";
}

// Shows the type number and then every byte in decimal, so type, length and content are all
// compared: binary 0, 255, 7 becomes "3: 0 255 7".
std::string Show(const std::optional<RegValue>& value) {
    if (!value) {
        return "none";
    }
    std::ostringstream out;
    out << static_cast<int>(value->type) << ":";
    for (auto byte : value->data) {
        // Without the cast a byte would be streamed as a character, not as a number.
        out << ' ' << static_cast<int>(byte);
    }
    return out.str();
}

std::string TypeOf(const std::optional<RegValue>& value) {
    return value ? std::to_string(static_cast<int>(value->type)) : "none";
}

// Joins answers strictly left to right (the operands of '+' may be evaluated in any order).
struct Answer {
    std::string text;
    // Returns the same object so that calls chain. Steps write and read back within one chain, so
    // the write has to be evaluated before the read to its right.
    Answer& operator<<(const std::string& part) {
        text += part;
        return *this;
    }
    // Lets a step return an Answer where Step::run promises a string.
    operator std::string() const { return text; }
};

struct Step {
    const char* what;
    std::function<std::string(IRegistry&, const std::string&)> run;  // base key path in, answer out
    // The answers follow one another without a separator, so two successful calls read "truetrue".
    std::string expected;
};

// The steps build on each other and run in order. Values are written in name order because the
// real registry may enumerate them either in write order (Windows) or sorted (Wine).
const std::vector<Step>& Steps() {
    // Built once and shared by both registries; the lambdas capture nothing, so no state passes
    // from one registry to the other through them.
    static const std::vector<Step> steps = {
        {"create key with parents",
         [](IRegistry& r, const std::string& b) {
             // Asking for the middle key in lower case shows both that the parents were made and
             // that key paths ignore case.
             return Answer() << Show(r.CreateKey(kRoot, b + "\\A\\B\\C"))
                             << Show(r.KeyExists(kRoot, b + "\\a\\b"));
         },
         "truetrue"},
        {"write into missing key fails",
         [](IRegistry& r, const std::string& b) {
             // The second answer shows that the failed write did not create the key on the way.
             return Answer() << Show(r.WriteValue(kRoot, b + "\\Missing", "x", MakeDword(1)))
                             << Show(r.KeyExists(kRoot, b + "\\Missing"));
         },
         "falsefalse"},
        {"binary",
         [](IRegistry& r, const std::string& b) {
             return Answer() << Show(r.WriteValue(kRoot, b + "\\A", "Bin", MakeBinary({0, 255, 7})))
                             << Show(r.ReadValue(kRoot, b + "\\A", "Bin"));
         },
         "true3: 0 255 7"},
        {"dword",
         [](IRegistry& r, const std::string& b) {
             // The top bit is set, so a value passed through a signed type would come back
             // negative.
             return Answer() << Show(r.WriteValue(kRoot, b + "\\A", "Dw", MakeDword(0xDEADBEEF)))
                             << Show(ReadDword(r, kRoot, b + "\\A", "Dw"));
         },
         "true3735928559"},
        {"expand string stays unexpanded",
         [](IRegistry& r, const std::string& b) {
             // The trailing 2 is the type number of an expandable string; reading must keep both
             // the type and the percent signs.
             return Answer() << Show(r.WriteValue(kRoot, b + "\\A", "Exp",
                                                  MakeString("%SystemRoot%\\x", RegType::ExpandString)))
                             << Show(ReadString(r, kRoot, b + "\\A", "Exp"))
                             << TypeOf(r.ReadValue(kRoot, b + "\\A", "Exp"));
         },
         "true%SystemRoot%\\x2"},
        {"multi string",
         [](IRegistry& r, const std::string& b) {
             return Answer() << Show(r.WriteValue(kRoot, b + "\\A", "Multi",
                                                  MakeMultiString({"eins", "zwei"})))
                             << Show(ReadMultiString(r, kRoot, b + "\\A", "Multi"));
         },
         "true[eins|zwei]"},
        {"qword",
         [](IRegistry& r, const std::string& b) {
             // All eight bytes differ, so a swapped byte order or a lost half would change the
             // number.
             return Answer() << Show(r.WriteValue(kRoot, b + "\\A", "Qw", MakeQword(0x0102030405060708ULL)))
                             << Show(ReadQword(r, kRoot, b + "\\A", "Qw"));
         },
         "true72623859790382856"},
        {"string with non-ASCII text",
         [](IRegistry& r, const std::string& b) {
             // The raw bytes are UTF-16, low byte first: ü is 252 0, and the last 0 0 is the
             // stored terminator.
             return Answer() << Show(r.WriteValue(kRoot, b + "\\A", "Str", MakeString("Grüße")))
                             << Show(ReadString(r, kRoot, b + "\\A", "Str"))
                             << Show(r.ReadValue(kRoot, b + "\\A", "Str"));
         },
         "trueGrüße1: 71 0 114 0 252 0 223 0 101 0 0 0"},
        {"names ignore case",
         [](IRegistry& r, const std::string& b) { return Show(ReadDword(r, kRoot, b + "\\a", "dW")); },
         "3735928559"},
        {"enumerate values",
         [](IRegistry& r, const std::string& b) { return Show(r.EnumValues(kRoot, b + "\\A")); },
         "[Bin|Dw|Exp|Multi|Qw|Str]"},
        {"enumerate keys in name order",
         [](IRegistry& r, const std::string& b) {
             // Created out of name order on purpose: b2 comes before a1, and the B made earlier
             // must sort between them regardless of case.
             r.CreateKey(kRoot, b + "\\A\\b2");
             r.CreateKey(kRoot, b + "\\A\\a1");
             return Show(r.EnumKeys(kRoot, b + "\\A"));
         },
         "[a1|B|b2]"},
        {"wrong-type typed reads",
         [](IRegistry& r, const std::string& b) {
             const std::string k = b + "\\A";
             // A typed read gives nothing unless the stored type matches: a DWORD is not widened
             // to a QWORD, nor a QWORD cut down to a DWORD.
             return Answer() << Show(ReadDword(r, kRoot, k, "Str")) << Show(ReadString(r, kRoot, k, "Dw"))
                             << Show(ReadQword(r, kRoot, k, "Dw"))
                             << Show(ReadMultiString(r, kRoot, k, "Str"))
                             << Show(ReadDword(r, kRoot, k, "Qw"));
         },
         "nonenonenonenonenone"},
        {"overwrite changes the type",
         [](IRegistry& r, const std::string& b) {
             // "DW" replaces the value "Dw" instead of adding a second one. From here on Dw holds
             // "text", which a later step reads.
             return Answer() << Show(WriteString(r, kRoot, b + "\\A", "DW", "text"))
                             << Show(ReadDword(r, kRoot, b + "\\A", "Dw"))
                             << Show(ReadString(r, kRoot, b + "\\A", "Dw"));
         },
         "truenonetext"},
        {"read missing",
         [](IRegistry& r, const std::string& b) {
             // A missing key gives none for a value but an empty list for an enumeration, so the
             // lists alone do not tell a missing key from an empty one.
             return Answer() << Show(r.ReadValue(kRoot, b + "\\A", "Nope"))
                             << Show(r.ReadValue(kRoot, b + "\\Nope", "Str"))
                             << Show(r.EnumKeys(kRoot, b + "\\Nope"))
                             << Show(r.EnumValues(kRoot, b + "\\Nope"))
                             << Show(r.LastWriteTime(kRoot, b + "\\Nope").has_value());
         },
         "nonenone[][]false"},
        {"a value longer than a first guess of its size",
         [](IRegistry& r, const std::string& b) {
             std::vector<std::uint8_t> bytes(5000);
             for (std::size_t i = 0; i < bytes.size(); ++i) {
                 // The cast keeps the low byte, so index 37 gives 259 and stores 3. The varying
                 // pattern makes shifted or repeated data show up.
                 bytes[i] = static_cast<std::uint8_t>(i * 7);
             }
             const RegValue written = MakeBinary(bytes);
             const bool stored = r.WriteValue(kRoot, b + "\\A", "Long", written);
             const auto read = r.ReadValue(kRoot, b + "\\A", "Long");
             // Compares here rather than showing 5000 bytes, then deletes the value again.
             return Answer() << Show(stored) << Show(read && read->data == written.data)
                             << Show(r.DeleteValue(kRoot, b + "\\A", "Long"));
         },
         "truetruetrue"},
        {"a key read, deleted, made anew and read again",
         [](IRegistry& r, const std::string& b) {
             const std::string k = b + "\\Again";
             Answer answer;
             // After the delete the read must give none, and after the second create 2. An answer
             // still taken from the deleted key would show up at either place.
             answer << Show(r.CreateKey(kRoot, k)) << Show(WriteDword(r, kRoot, k, "V", 1))
                    << Show(ReadDword(r, kRoot, k, "V")) << Show(r.DeleteKey(kRoot, k))
                    << Show(ReadDword(r, kRoot, k, "V")) << Show(r.CreateKey(kRoot, k))
                    << Show(WriteDword(r, kRoot, k, "V", 2)) << Show(ReadDword(r, kRoot, k, "V"));
             // Reads of two keys in turn each give their own key's value.
             answer << Show(ReadString(r, kRoot, b + "\\A", "Dw")) << Show(ReadDword(r, kRoot, k, "V"));
             r.DeleteKey(kRoot, k);
             return answer;
         },
         "truetrue1truenonetruetrue2text2"},
        {"more keys than stay open, read in turn twice, one rewritten between",
         [](IRegistry& r, const std::string& b) {
             Answer answer;
             const auto key = [&](int i) { return b + "\\Many\\K" + std::to_string(i); };
             for (int i = 0; i < 10; ++i) {
                 // The first pass also creates the parent Many, which is what gets deleted at the
                 // end.
                 r.CreateKey(kRoot, key(i));
                 WriteDword(r, kRoot, key(i), "V", static_cast<std::uint32_t>(i));
             }
             for (int round = 0; round < 2; ++round) {
                 for (int i = 0; i < 10; ++i) {
                     answer << Show(ReadDword(r, kRoot, key(i), "V"));
                 }
             }
             // A value changed after its key was read is read anew.
             WriteDword(r, kRoot, key(3), "V", 103);
             // The bar keeps 103 apart from the twenty digits of the two rounds.
             answer << "|" << Show(ReadDword(r, kRoot, key(3), "V"));
             // Deleting the parent takes K3 with it, so the read that follows must find nothing
             // even though K3 was read just before.
             r.DeleteKey(kRoot, b + "\\Many");
             answer << Show(ReadDword(r, kRoot, key(3), "V"));
             return answer;
         },
         "01234567890123456789|103none"},
        {"last write time of an existing key",
         [](IRegistry& r, const std::string& b) {
             // Only the presence of a time is compared, since the time itself differs between
             // registries and runs.
             return Show(r.LastWriteTime(kRoot, b + "\\A").has_value());
         },
         "true"},
        {"delete value",
         [](IRegistry& r, const std::string& b) {
             // Deletes under another spelling of the name; the second delete answers false because
             // nothing is left to remove.
             return Answer() << Show(r.DeleteValue(kRoot, b + "\\A", "bin"))
                             << Show(ValueExists(r, kRoot, b + "\\A", "Bin"))
                             << Show(r.DeleteValue(kRoot, b + "\\A", "Bin"));
         },
         "truefalsefalse"},
        {"delete key tree",
         [](IRegistry& r, const std::string& b) {
             // B goes together with its subkey C, while its siblings a1 and b2 stay.
             return Answer() << Show(r.DeleteKey(kRoot, b + "\\A\\B"))
                             << Show(r.KeyExists(kRoot, b + "\\A\\B\\C"))
                             << Show(r.EnumKeys(kRoot, b + "\\A"));
         },
         "truefalse[a1|b2]"},
        {"delete missing key",
         [](IRegistry& r, const std::string& b) { return Show(r.DeleteKey(kRoot, b + "\\A\\B")); }, "false"},
    };
    return steps;
}

class RegistryParity : public ::testing::Test {
  protected:
    void SetUp() override {
        // Process id and tick count keep runs apart in the shared user registry: process 1234 at
        // tick 567890 works under 1234_567890.
        base_ = "Software\\QuillonTest\\" + std::to_string(GetCurrentProcessId()) + "_" +
                std::to_string(GetTickCount64());
    }
    // Also runs after a failed step, when keys may be left over. If the test has already deleted
    // the base key, this delete just answers false.
    void TearDown() override {
        real_.DeleteKey(kRoot, base_);
        // The common parent goes only when it has no subkeys, because another running test process
        // may have its own base key there.
        if (real_.EnumKeys(kRoot, "Software\\QuillonTest").empty()) {
            real_.DeleteKey(kRoot, "Software\\QuillonTest");
        }
    }

    std::string base_;
    fake::FakeRegistry fake_;
    win32::Win32Registry real_;
};

TEST_F(RegistryParity, SameAnswersStepByStep) {
    // Each registry is held against the expected text, not against the other, so a mistake common
    // to both still fails. A mismatch does not stop the loop, so later failures may only follow
    // from the first one.
    for (const auto& step : Steps()) {
        const std::string fakeAnswer = step.run(fake_, base_);
        const std::string realAnswer = step.run(real_, base_);
        EXPECT_EQ(fakeAnswer, step.expected) << "fake: " << step.what;
        EXPECT_EQ(realAnswer, step.expected) << "win32: " << step.what;
    }
    // True here also proves that the steps really wrote below the base key in the real registry.
    EXPECT_TRUE(real_.DeleteKey(kRoot, base_));
    EXPECT_FALSE(real_.KeyExists(kRoot, base_));
}

}  // namespace
}  // namespace platform
