#pragma once
// What the crash dialog offers, as data: its texts (messages 1 to 10 of the language) and the
// buttons that fit the error and the state of the report.
#include <array>
#include <string>
#include <vector>

namespace crash {

inline constexpr std::size_t kCrashTextCount = 10;
// Messages 1 to 10 in their order: title, headline, offer, then the buttons send, show,
// continue, restart, close, and the progress and thanks texts of sending.
using TCrashTexts = std::array<std::string, kCrashTextCount>;

enum class TCrashAction { ShowReport, SendReport, Continue, Restart, Close };

struct TCrashDialogButton {
    TCrashAction action = TCrashAction::Close;
    std::string text;
};

struct TCrashDialogModel {
    std::string title, instruction, content, footer;
    std::vector<TCrashDialogButton> buttons;  // in the order shown
};

struct TCrashDialogState {
    bool canContinue = false;  // the error came out of an event handler and the program can go on
    bool haveReport = false;   // the report file exists (else nothing to show or send)
    bool sent = false;         // the report was handed to the mail program: thank the user
};

// Texts missing from the language (or before a language was applied) fall back to English, so
// the dialog never shows an empty button.
TCrashDialogModel BuildCrashDialog(const TCrashTexts& texts, const TCrashDialogState& state);

// The progress text while the report is handed over (message 9).
std::string SendingText(const TCrashTexts& texts);

}  // namespace crash
