/*
 * Checks the SHA-256 code in three ways: against published digests, against itself with the input
 * cut in two, and against the sha256sum program where that is installed. The lengths sit around 56
 * and 64 because padding adds one byte and an 8-byte length to the data, which must together fill
 * whole 64-byte blocks.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

#include "update/sha256.h"

namespace {

using update::Sha256;
using update::Sha256Hex;

TEST(Sha256, KnownDigests) {
    // FIPS 180-4 examples; lengths around the 56- and 64-byte padding edges.
    EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // 56 bytes: with 1 + 8 bytes of padding that makes 65, so a second block is needed.
    EXPECT_EQ(Sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // Exactly 15625 blocks of 64 bytes, so the padding gets a block of its own.
    EXPECT_EQ(Sha256Hex(std::string(1000000, 'a')),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(Sha256, PiecewiseEqualsWhole) {
    std::string data(300, '\0');
    for (std::size_t i = 0; i < data.size(); ++i) {
        // The step 7 is odd, so the bytes repeat only after 256 places and a lost or shifted block
        // changes the digest.
        data[i] = static_cast<char>(i * 7 + 3);
    }
    // 0 adds an empty first piece, 64 and 128 end on a block edge, and 65 leaves one byte waiting
    // for the second piece.
    for (std::size_t split : {0u, 1u, 55u, 56u, 63u, 64u, 65u, 128u, 299u}) {
        Sha256 hash;
        hash.Add(std::string_view(data).substr(0, split));
        hash.Add(std::string_view(data).substr(split));
        EXPECT_EQ(update::DigestHex(hash.Finish()), Sha256Hex(data)) << split;
    }
}

// Independent check: coreutils' sha256sum on the same bytes, for every length around the block
// and padding edges.
TEST(Sha256, AgreesWithSha256sum) {
    if (std::system("command -v sha256sum >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "sha256sum not installed";
    }
    // The fixed seed gives the same bytes in every run, so a failure can be repeated.
    std::mt19937 random(12345);
    const std::string path = testing::TempDir() + "quillon_sha256_input.bin";
    for (std::size_t size : {0u, 1u, 55u, 56u, 57u, 63u, 64u, 65u, 119u, 120u, 4097u}) {
        std::string data(size, '\0');
        for (char& c : data) {
            c = static_cast<char>(random());
        }
        // The unnamed stream is closed at the end of this statement, so the bytes are on disk
        // before sha256sum opens the file.
        std::ofstream(path, std::ios::binary).write(data.data(), static_cast<std::streamsize>(data.size()));
        FILE* pipe = popen(("sha256sum '" + path + "'").c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        char out[65] = {};
        // sha256sum prints the 64 hex digits first and the file name after them; only the digits
        // are read.
        ASSERT_EQ(std::fread(out, 1, 64, pipe), 64u);
        pclose(pipe);
        EXPECT_EQ(Sha256Hex(data), std::string(out, 64)) << size;
    }
    std::remove(path.c_str());
}

}  // namespace
