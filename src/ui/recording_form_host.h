/*
 * Stands in for a real window: what a form asks for is counted or stored in public members, and
 * nothing reaches the screen, the clipboard or the system. A test first queues answers in the
 * deques and sets results such as roundCornersResult, then runs the form code and reads the
 * records. Menu and dialog calls store their arguments before they take the next queued answer, so
 * a call without a scripted answer is recorded too. Nothing here clears the counts and call lists,
 * so a test with several steps has to compare against earlier values or clear them itself.
 */
#pragma once
// IFormHost that records what a form asked for, with scripted answers for dialogs and menus.
// For native tests of window behaviour.
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "ui/form_host.h"
#include "ui/task_dialog.h"

namespace ui {

class RecordingFormHost : public IFormHost {
  public:
    struct DialogCall {
        std::string title, instruction, content, footer;
        std::vector<std::string> customButtons;
    };

    std::vector<TRect> invalidated;
    std::vector<std::string> clipboard;  // every text put on the clipboard, in order
    int minimizeCount = 0;
    int terminateCount = 0;
    int closeCount = 0;
    int dragCount = 0;
    int processMessagesCount = 0;
    int roundCornersCount = 0;
    bool roundCornersResult = true;
    bool windowVisible = true;
    std::vector<std::string> hints;
    std::vector<std::vector<std::string>> popupMenus;
    std::deque<int> popupAnswers;  // next answers of ShowPopupMenu; -1 when empty
    std::vector<DialogCall> dialogs;
    std::deque<int> dialogAnswers;  // next answers of ExecuteTaskDialog; 0 when empty
    struct MessageBoxCall {
        std::string text, title;
        TMessageBoxIcon icon;
        TMessageBoxModality modality;
    };
    // Has the same indexes as messageBoxCalls, because ShowMessageBox appends to both.
    std::vector<std::string> messageBoxes;  // texts of every message box, in order
    std::vector<MessageBoxCall> messageBoxCalls;
    // A negative x makes CursorPos return false, so by default no cursor position is available.
    int cursorX = -1, cursorY = -1;
    std::map<int, int> timers;  // running timers: id -> interval in ms
    struct FocusCall {
        std::string name, value;
    };
    std::vector<FocusCall> focusCalls;  // every focus change announced, in order

    void Invalidate(const TRect& r) override { invalidated.push_back(r); }
    // A string_view does not own its characters, so the text is copied to outlive the call.
    void SetClipboardText(std::string_view text) override { clipboard.emplace_back(text); }
    void FocusChanged(std::string_view name, std::string_view value, const TRect&) override {
        focusCalls.push_back({std::string(name), std::string(value)});
    }
    int beeps = 0;
    void MessageBeep() override { ++beeps; }
    void Minimize() override { ++minimizeCount; }
    void Terminate() override { ++terminateCount; }
    void Close() override { ++closeCount; }
    void SetWindowVisible(bool visible) override { windowVisible = visible; }
    void StartWindowDrag() override { ++dragCount; }
    void ProcessPendingMessages() override { ++processMessagesCount; }
    void ShowHint(std::string_view text, int, int) override { hints.emplace_back(text); }
    void HideHint() override {}
    bool RoundWindowCorners() override {
        ++roundCornersCount;
        return roundCornersResult;
    }
    int ShowPopupMenu(const std::vector<std::string>& items, int, int) override {
        popupMenus.push_back(items);
        return Next(popupAnswers, -1);
    }
    // Leaves the dialog object unchanged, so VerificationChecked keeps its value from before the
    // call. To choose the second custom button, queue 101.
    int ExecuteTaskDialog(TTaskDialog& d) override {
        dialogs.push_back({d.Title, d.Instruction, d.Content, d.Footer, d.CustomButtons});
        return Next(dialogAnswers, 0);
    }
    void ShowMessageBox(std::string_view text, std::string_view title, TMessageBoxIcon icon,
                        TMessageBoxModality modality) override {
        messageBoxes.emplace_back(text);
        messageBoxCalls.push_back({std::string(text), std::string(title), icon, modality});
    }
    bool CursorPos(int& x, int& y) const override {
        x = cursorX;
        y = cursorY;
        return cursorX >= 0;
    }

    // Starting a running id again replaces its interval: after (1, 500) and (1, 200) the map holds
    // 1 -> 200. Nothing fires here by itself.
    void StartControlTimer(int id, int intervalMs) override { timers[id] = intervalMs; }
    void StopControlTimer(int id) override { timers.erase(id); }

  private:
    // Takes answers first in, first out: with 2 and 0 queued, three popup menus return 2, 0 and
    // then the fallback -1.
    static int Next(std::deque<int>& answers, int fallback) {
        if (answers.empty()) {
            return fallback;
        }
        const int v = answers.front();
        answers.pop_front();
        return v;
    }
};

}  // namespace ui
