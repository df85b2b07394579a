/*
 * Builds the crash dialog's content as plain data from the language's texts and the state of the
 * report. Each text is looked up by its message number through one helper that falls back to
 * English.
 */
#include "crash/crash_dialog.h"

namespace crash {
namespace {

// Must keep the message order, because Text uses one index for this table and the language's
// texts.
constexpr std::array<const char*, kCrashTextCount> kFallback = {
    "Quillon error report",
    "Quillon has run into an unexpected error.",
    "You can send us an error report so that we can fix the problem.",
    "Send error report",
    "Show error report",
    "Continue program",
    "Restart program",
    "Close program",
    "Sending the error report...",
    "Thank you! The error report has been sent.",
};

std::string Text(const TCrashTexts& texts, std::size_t message) {
    // Message numbers start at 1 and must not exceed kCrashTextCount, as neither array access is
    // checked.
    const std::string& text = texts[message - 1];
    return text.empty() ? kFallback[message - 1] : text;
}

}  // namespace

TCrashDialogModel BuildCrashDialog(const TCrashTexts& texts, const TCrashDialogState& state) {
    TCrashDialogModel model;
    model.title = Text(texts, 1);
    model.instruction = Text(texts, 2);
    model.content = state.haveReport ? Text(texts, 3) : std::string();
    model.footer = state.sent ? Text(texts, 10) : std::string();
    if (state.haveReport) {
        model.buttons.push_back({TCrashAction::ShowReport, Text(texts, 5)});
        // Once the report was sent, the send button goes and the show button stays.
        if (!state.sent) {
            model.buttons.push_back({TCrashAction::SendReport, Text(texts, 4)});
        }
    }
    if (state.canContinue) {
        model.buttons.push_back({TCrashAction::Continue, Text(texts, 6)});
    }
    // Restart and Close do not depend on the state, so the dialog has at least these two buttons.
    model.buttons.push_back({TCrashAction::Restart, Text(texts, 7)});
    model.buttons.push_back({TCrashAction::Close, Text(texts, 8)});
    return model;
}

std::string SendingText(const TCrashTexts& texts) {
    return Text(texts, 9);
}

}  // namespace crash
