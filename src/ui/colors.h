/*
 * Opaque colours, built at compile time from 0xRRGGBB values, that the controls share for fills,
 * text and accents.
 */
#pragma once
// The window's palette.
#include "ui/canvas.h"

namespace ui {

inline constexpr TColor kWindowColor = TColor::Rgb(0x262B37);
inline constexpr TColor kPanelColor = TColor::Rgb(0x343C4B);
inline constexpr TColor kAccentColor = TColor::Rgb(0x0ADC73);
inline constexpr TColor kDarkTextColor = TColor::Rgb(0x373E4E);
inline constexpr TColor kWhite = TColor::Rgb(0xFFFFFF);

}  // namespace ui
