#pragma once
// Fits a text into a label of a given width and number of lines: paragraphs (split at line breaks)
// are wrapped at blanks (inside a word only where the word alone is too wide), and text that still
// does not fit ends in "…" on the last line. Widths come from a measuring function, so the rule is
// the same for the screen and for tests.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

inline constexpr std::string_view kEllipsis = "\xE2\x80\xA6";  // U+2026

struct TFittedText {
    std::vector<std::string> lines;
    bool cut = false;  // something of the text is not shown
};

using TMeasureWidth = std::function<int(std::string_view utf8)>;

// maxLines below 1 counts as 1. Without `wrap` each paragraph is one line. A final line break does
// not start another line.
TFittedText FitText(std::string_view text, int width, int maxLines, bool wrap, const TMeasureWidth& measure);

}  // namespace ui
