#pragma once
// The two column blocks the information pages and the Drives page share, in 96-DPI pixels relative
// to the page: title column, value column and the value's width.

namespace app {

inline constexpr int kLeftTitleX = 26;
inline constexpr int kLeftValueX = 216;
inline constexpr int kLeftValueWidth = 264;
inline constexpr int kRightTitleX = 494;
inline constexpr int kRightValueX = 699;
inline constexpr int kRightValueWidth = 241;

}  // namespace app
