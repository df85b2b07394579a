#pragma once
#include <cstdint>
#include <string>

namespace core {

// Nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
std::int64_t RoundHalfEven(double value);

// 0 -> "0 B"; >= 2^30 -> "%d GB"; >= 2^20 -> "%d MB"; > 1024 -> "%d KB"; else "%d B".
std::string FormatByteSize(std::uint64_t bytes);

}  // namespace core
