#pragma once
// SHA-256 (FIPS 180-4) over bytes in memory, incrementally. The update check compares the digest of
// a downloaded installer with the one the update information names.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace update {

class Sha256 {
  public:
    using Digest = std::array<std::uint8_t, 32>;

    Sha256();
    void Add(std::string_view bytes);
    // Ends the message; the object is spent afterwards.
    Digest Finish();

  private:
    void Block(const std::uint8_t* block);

    std::array<std::uint32_t, 8> state_;
    std::array<std::uint8_t, 64> buffer_{};
    std::size_t buffered_ = 0;
    std::uint64_t totalBytes_ = 0;
};

// Lower-case hexadecimal text of a digest (64 characters).
std::string DigestHex(const Sha256::Digest& digest);
// Digest of a whole byte string as lower-case hex.
std::string Sha256Hex(std::string_view bytes);

}  // namespace update
