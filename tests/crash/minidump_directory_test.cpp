// The dump reader the Wine tests use on real dumps, checked here on a small hand-made file.
#include "crash/minidump_directory.h"

#include <gtest/gtest.h>

namespace {

using testing_crash::ReadMinidumpDirectory;

// Stores v low byte first and never grows b, so b must already hold at + 4 bytes.
void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}

// Header, a directory of three streams, exception (thread 9, code, address), threads, modules.
std::vector<std::uint8_t> SmallDump() {
    // Header 32, three 12-byte entries, then the streams: 244 bytes, so the module list ends
    // exactly at the end of the file.
    std::vector<std::uint8_t> b(32 + 36 + 168 + 4 + 4, 0);
    Put32(b, 0, testing_crash::kMinidumpSignature);
    Put32(b, 4, 0xA793);
    Put32(b, 8, 3);
    Put32(b, 12, 32);
    const std::uint32_t exceptionAt = 68, threadsAt = exceptionAt + 168, modulesAt = threadsAt + 4;
    const std::uint32_t entries[3][3] = {
        {testing_crash::kExceptionStream, 168, exceptionAt},
        {testing_crash::kThreadListStream, 4, threadsAt},
        {testing_crash::kModuleListStream, 4, modulesAt},
    };
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // Fields go in the order type, size, rva: entry 1 has its rva at 32 + 12 + 8 = 52.
            Put32(b, 32 + i * 12 + j * 4, entries[i][j]);
        }
    }
    Put32(b, exceptionAt, 9);
    Put32(b, exceptionAt + 8, 0xC0000005);
    Put32(b, exceptionAt + 24, 0x40001000);
    // High half of the 64-bit address: with the low half above it reads as 0x140001000.
    Put32(b, exceptionAt + 28, 0x1);
    Put32(b, threadsAt, 2);
    Put32(b, modulesAt, 17);
    return b;
}

TEST(MinidumpDirectory, ReadsTheStreamsTheTestsCheck) {
    // The temporary bytes may go after this call, as the result holds only copied numbers.
    const auto d = ReadMinidumpDirectory(SmallDump());
    ASSERT_TRUE(d.valid);
    EXPECT_EQ(d.streams.size(), 3u);
    EXPECT_EQ(d.exceptionThreadId, 9u);
    EXPECT_EQ(d.exceptionCode, 0xC0000005u);
    EXPECT_EQ(d.exceptionAddress, 0x140001000ull);
    EXPECT_EQ(d.threadCount, 2u);
    EXPECT_EQ(d.moduleCount, 17u);
}

TEST(MinidumpDirectory, RejectsDamagedFiles) {
    auto wrongSignature = SmallDump();
    wrongSignature[0] = 'X';
    auto streamPastEnd = SmallDump();
    // The rva of the first entry, the exception stream, now lies beyond the 244 bytes.
    Put32(streamPastEnd, 32 + 8, 100000);
    auto directoryPastEnd = SmallDump();
    // 1000 entries pass the reader's limit of 4096 but need 12000 bytes, so the range check
    // refuses them.
    Put32(directoryPastEnd, 8, 1000);
    auto cut = SmallDump();
    // Keeps the header whole but ends inside the first entry; the directory needs bytes 32 to 67.
    cut.resize(40);
    for (const auto& bytes :
         {wrongSignature, streamPastEnd, directoryPastEnd, cut, std::vector<std::uint8_t>{}}) {
        EXPECT_FALSE(ReadMinidumpDirectory(bytes).valid);
    }
}

}  // namespace
