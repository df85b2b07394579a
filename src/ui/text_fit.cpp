/*
 * Breaks a text into lines that fit a width, using a caller's measuring function. FitText splits
 * the text into paragraphs, wraps them if asked, drops lines beyond the limit and then shortens
 * whatever is still too wide. Text is cut by whole UTF-8 sequences, so a shortened line does not
 * end in half a character.
 */
#include "ui/text_fit.h"

#include <algorithm>

namespace ui {
namespace {

// Length of the UTF-8 sequence that starts at byte i (1 for stray continuation bytes).
std::size_t CodePointLength(std::string_view s, std::size_t i) {
    const auto b = static_cast<unsigned char>(s[i]);
    std::size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 1;
    // The lead byte gives the length, 0xE2 for example 3; the limit keeps a sequence truncated at
    // the end of the text from reaching past it.
    return std::min(n, s.size() - i);
}

void PopCodePoint(std::string& s) {
    while (!s.empty()) {
        const auto b = static_cast<unsigned char>(s.back());
        s.pop_back();
        // Continuation bytes (10xxxxxx) are removed until the lead byte has gone too: for C3 A9
        // both bytes go.
        if ((b & 0xC0) != 0x80) {
            return;
        }
    }
}

// The views point into text, which must outlive them. "a\r\n\r\nb" gives "a", "" and "b"; "a\n"
// gives just "a", and an empty text gives no paragraph.
std::vector<std::string_view> Paragraphs(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            out.push_back(text.substr(start, i - start));
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
            start = i + 1;
        }
    }
    if (start < text.size()) {
        out.push_back(text.substr(start));
    }
    return out;
}

// Greedy wrap of one paragraph; an empty paragraph is one empty line.
void WrapParagraph(std::string_view paragraph, int width, const TMeasureWidth& measure,
                   std::vector<std::string>& lines) {
    std::string line;
    std::size_t i = 0;
    bool any = false;
    while (i < paragraph.size()) {
        const std::size_t end = std::min(paragraph.find(' ', i), paragraph.size());
        const std::string_view word = paragraph.substr(i, end - i);
        const std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
        if (measure(candidate) <= width) {
            line = candidate;
        } else {
            if (!line.empty()) {
                lines.push_back(line);
                any = true;
            }
            // A word wider than the label is broken between characters.
            line.clear();
            for (std::size_t k = 0; k < word.size();) {
                const std::size_t n = CodePointLength(word, k);
                const std::string next = line + std::string(word.substr(k, n));
                // A single character wider than the width still gets a line of its own, so the
                // loop moves on; FitText shortens that line later. At one unit per character and
                // width 3, "abcdefgh" gives "abc" and "def", and "gh" stays open for the next
                // word.
                if (!line.empty() && measure(next) > width) {
                    lines.push_back(line);
                    any = true;
                    line = std::string(word.substr(k, n));
                } else {
                    line = next;
                }
                k += n;
            }
        }
        i = end + 1;
    }
    // With width 3, "abc" followed by two blanks has already been stored when the line ends up
    // empty; any then prevents an extra empty line.
    if (!line.empty() || !any) {
        lines.push_back(line);
    }
}

// The ellipsis is appended even to a line that fits, as text after it was dropped. Blanks and
// commas before it go, so "Intel, " becomes "Intel…"; if nothing fits, the ellipsis alone remains.
std::string Ellipsize(std::string line, int width, const TMeasureWidth& measure) {
    while (!line.empty() && measure(line + std::string(kEllipsis)) > width) {
        PopCodePoint(line);
    }
    while (!line.empty() && (line.back() == ' ' || line.back() == ',')) {
        line.pop_back();
    }
    return line + std::string(kEllipsis);
}

}  // namespace

TFittedText FitText(std::string_view text, int width, int maxLines, bool wrap, const TMeasureWidth& measure) {
    maxLines = std::max(maxLines, 1);
    TFittedText fitted;
    std::vector<std::string> lines;
    for (std::string_view paragraph : Paragraphs(text)) {
        if (wrap) {
            WrapParagraph(paragraph, width, measure, lines);
        } else {
            lines.emplace_back(paragraph);
        }
    }
    if (static_cast<int>(lines.size()) > maxLines) {
        lines.resize(static_cast<std::size_t>(maxLines));
        fitted.cut = true;
        lines.back() = Ellipsize(lines.back(), width, measure);
    }
    // Catches lines that were not wrapped and characters too wide for the label.
    for (std::string& line : lines) {
        if (measure(line) > width) {
            fitted.cut = true;
            line = Ellipsize(line, width, measure);
        }
    }
    fitted.lines = std::move(lines);
    return fitted;
}

}  // namespace ui
