// The automation pipe while a menu or dialog of a small test window is open: the request that
// opened it is answered, later requests are answered inside the modal loop, and the menu and
// dialog can be read and operated through the pipe.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/message_loop.h"
#include "platform/win32/win32_dispatcher.h"
#include "ui/bmp_button.h"
#include "ui/task_dialog.h"
#include "ui/win32/automation_client.h"
#include "ui/win32/form_window.h"

namespace {

using ui::automation::TAnswer;
using ui::automation::TItem;

// The longest a single pipe request may take, in milliseconds. It keeps the script thread from
// waiting forever on a window that does not answer.
constexpr unsigned kRequestTimeoutMs = 15000;

// Sets an environment variable for the length of a scope and deletes it at the end; a value it had
// before is not brought back. Just the pointer to the name is kept, so the name must outlive the
// object, as a literal does.
class TScopedEnv {
  public:
    TScopedEnv(const wchar_t* name, const std::wstring& value) : name_(name) {
        SetEnvironmentVariableW(name, value.c_str());
    }
    ~TScopedEnv() { SetEnvironmentVariableW(name_, nullptr); }

  private:
    const wchar_t* name_;
};

// A window with three buttons that open a popup menu, an error task dialog and a message box,
// and record what came back.
struct ModalForm {
    // The click handlers capture this, so the form must stay where it was built and not be copied
    // or moved. They read the dialog pointer when clicked, which is why they can be set before the
    // dialog is created.
    ModalForm() : form(nullptr) {
        form.SetName("FormModal");
        form.SetClientSize(400, 300);
        AddButton("MenuButton", 10, [this] {
            // The call blocks until the menu closes, so the result is stored after the choice and
            // not at the click. It is the entry's position from 0, or -1 when the menu closes
            // without a choice.
            menuResults.push_back(form.Host()->ShowPopupMenu({"Alpha", "&Beta", "Gamma"}, 10, 80));
        });
        AddButton("DialogButton", 120, [this] {
            // The dialog object is reused and hands the final state of its check box back in this
            // property, so it is cleared first. Otherwise a tick from one run would show in the
            // next.
            dialog->VerificationChecked = false;
            dialogResults.push_back(dialog->Execute(form.Host()));
            verification.push_back(dialog->VerificationChecked);
        });
        AddButton("BoxButton", 230, [this] {
            form.Host()->ShowMessageBox("Box text", "Box title", ui::TMessageBoxIcon::Information,
                                        ui::TMessageBoxModality::Window);
            ++boxesClosed;
        });
        dialog = form.Create<ui::TTaskDialog>();
        dialog->Title = "Quillon";
        dialog->Instruction = "The update has failed.";
        dialog->Content = "The new version could not be downloaded.";
        dialog->Footer = "Please try again later.";
        // The buttons get their ids in this order from 100 on: "Retry" is 100 and "Give up" is
        // 101, the numbers the pipe lists and Execute returns.
        dialog->CustomButtons = {"Retry", "Give up"};
        dialog->Icon = ui::TTaskDialogIcon::Error;
        dialog->VerificationText = "Remember";
    }
    void AddButton(const char* name, int left, std::function<void()> onClick) {
        auto* button = form.Create<ui::TBmpButton>();
        button->SetName(name);
        button->SetParent(&form);
        button->SetBounds(left, 10, 100, 60);
        button->SetCaption(name);
        button->OnClick = [onClick](ui::TControl&) { onClick(); };
    }

    ui::TForm form;
    ui::TTaskDialog* dialog = nullptr;
    std::vector<int> menuResults;
    std::vector<int> dialogResults;
    std::vector<bool> verification;
    int boxesClosed = 0;
};

// Runs the window's message loop on this thread while `script` talks to it through the pipe
// from another thread; the script ends with a quit request.
class AutomatedWindow : public ::testing::Test {
  protected:
    // The calling thread owns the window and stays in the message loop while the script runs on a
    // second thread; a script on the loop's own thread would wait for answers nobody could give. A
    // failed ASSERT inside the script leaves just the script, so the wait for the window after it
    // still runs.
    void Run(const std::function<void()>& script) {
        // A window an earlier test destroyed after its loop ended left its quit message behind.
        MSG stale{};
        while (PeekMessageW(&stale, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
        // The process id keeps test programs running at the same time from meeting on one pipe
        // name.
        pipe_ = L"\\\\.\\pipe\\quillon-modal-test-" + std::to_wstring(GetCurrentProcessId());
        // Must be set before StartAutomationIfRequested, which is given no pipe name as an
        // argument.
        TScopedEnv env(L"QUILLON_AUTOMATION", pipe_);
        platform::win32::Win32Dispatcher dispatcher;
        ui::win32::TFormWindow window(f_.form);
        window.Window().Show(SW_SHOWNORMAL);
        window.StartAutomationIfRequested(dispatcher.Queue());
        // Runs on the loop's thread and wakes the script thread, which waits on this event after
        // the script.
        window.OnClose = [this] { SetEvent(windowGone_); };
        // Taken here because the same call inside the lambda would give the script thread's id,
        // and the quit message would miss the loop.
        const DWORD mainThread = GetCurrentThreadId();
        std::thread client([&] {
            script();
            // Whatever the script managed, the loop below must end: after a quit that was not
            // obeyed in time, end it from outside so the failure shows instead of a hang.
            if (WaitForSingleObject(windowGone_, 10000) != WAIT_OBJECT_0) {
                ADD_FAILURE() << "the window did not close after quit";
                // The exit code 1 makes the tests' check for 0 fail as well.
                PostThreadMessageW(mainThread, WM_QUIT, 1, 0);
            }
        });
        exitCode_ = platform::win32::RunMessageLoop();
        // The script thread uses locals of this function by reference, so it must be finished
        // before they are destroyed.
        client.join();
    }

    // Sends one request and waits for its answer. Just a failed delivery counts as a test failure
    // here; whether the window accepted the request is left in the answer's ok, so tests can also
    // expect a refusal.
    TAnswer Ask(const std::string& request) {
        const auto reply = ui::win32::SendAutomationRequest(pipe_, request, kRequestTimeoutMs);
        EXPECT_TRUE(reply.delivered) << request << ": " << reply.failure;
        return reply.answer;
    }

    // Keys the listed items by name; if two share a name, the later one wins. Looking up a missing
    // name with [] gives an empty item, so tests check with count first where a missing item
    // should stop them.
    std::map<std::string, TItem> List() {
        const TAnswer answer = Ask("list");
        EXPECT_TRUE(answer.ok) << answer.payload;
        std::map<std::string, TItem> byName;
        for (auto& item : ui::automation::ParseList(answer.payload)) {
            byName[item.name] = item;
        }
        return byName;
    }

    ModalForm f_;
    std::wstring pipe_;
    // A manual-reset event that starts unset. Once set it stays set, so the wait succeeds even if
    // the window closed before the wait began.
    HANDLE windowGone_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // Stays -1 until the loop has returned, so it cannot be taken for a proper end with 0.
    int exitCode_ = -1;

    void TearDown() override { CloseHandle(windowGone_); }
};

// Opens the menu three times: it is closed by an entry's text, by a position and by quitting. The
// pixels are checked after Run, once the screenshot is complete.
TEST_F(AutomatedWindow, PopupMenuIsListedChosenByTextOrPositionAndCaptured) {
    wchar_t shot[MAX_PATH];
    GetFullPathNameW(L"automation-menu-test.png", MAX_PATH, shot, nullptr);
    // Removes the picture of an earlier run, which could otherwise pass for this one's.
    DeleteFileW(shot);
    // One UTF-16 unit takes at most three bytes in UTF-8, so this holds any path that fits in
    // shot.
    char shotUtf8[MAX_PATH * 3];
    WideCharToMultiByte(CP_UTF8, 0, shot, -1, shotUtf8, sizeof shotUtf8, nullptr, nullptr);
    TItem gamma;

    Run([&] {
        ASSERT_TRUE(Ask("click MenuButton").ok) << "answered although the menu waits for the user";
        auto items = List();
        ASSERT_TRUE(items.count("MenuItem0") && items.count("MenuItem1") && items.count("MenuItem2"));
        EXPECT_EQ(items["MenuItem1"].caption, "&Beta");
        EXPECT_EQ(items["MenuItem1"].className, "TMenuItem");
        EXPECT_EQ(items["MenuItem1"].id, 1);
        EXPECT_EQ(items["MenuItem1"].enabled, true);
        EXPECT_EQ(items["MenuItem1"].checked, false);
        EXPECT_FALSE(Ask("menu-choose Delta").ok);
        // Positions run from 0 to 2, so 3 names no entry. Both refusals must leave the menu open
        // for the choice that follows.
        EXPECT_FALSE(Ask("menu-choose 3").ok);
        // The text is matched without regard to case or the "&" of the shortcut, so "beta" finds
        // "&Beta".
        EXPECT_TRUE(Ask("menu-choose beta").ok);

        ASSERT_TRUE(Ask("click MenuButton").ok);
        // Kept outside the script because the rectangle is needed for the pixel check after the
        // menu and window are gone.
        gamma = List()["MenuItem2"];
        EXPECT_TRUE(Ask(std::string("screenshot ") + shotUtf8).ok);
        EXPECT_TRUE(Ask("menu-choose 2").ok);
        EXPECT_EQ(List().count("MenuItem0"), 0u) << "the menu has closed";

        ASSERT_TRUE(Ask("click MenuButton").ok);
        EXPECT_TRUE(Ask("quit").ok) << "with the menu open";
    });

    EXPECT_EQ(exitCode_, 0);
    // "beta" gave 1, position 2 gave 2, and quitting with the menu open gave -1.
    EXPECT_EQ(f_.menuResults, (std::vector<int>{1, 2, -1}));
    // The menu lies over the window's painted background in the screenshot.
    ui::win32::TGdiplusSession gdiplus;
    Gdiplus::Bitmap image(shot);
    ASSERT_EQ(image.GetLastStatus(), Gdiplus::Ok);
    ASSERT_GT(gamma.width, 0);
    Gdiplus::Color inside, outside;
    // The middle of the third entry, against a point near the lower right corner of the 400 by 300
    // window, away from the menu opened at (10, 80).
    image.GetPixel(gamma.left + gamma.width / 2, gamma.top + gamma.height / 2, &inside);
    image.GetPixel(390, 290, &outside);
    // The mask drops the alpha byte, leaving red, green and blue to compare with the form's
    // colour.
    EXPECT_EQ(outside.GetValue() & 0xFFFFFF, f_.form.Color().ToRgb());
    EXPECT_NE(inside.GetValue() & 0xFFFFFF, f_.form.Color().ToRgb());
}

TEST_F(AutomatedWindow, TaskDialogAndMessageBoxAreListedAndPressed) {
    Run([&] {
        ASSERT_TRUE(Ask("click DialogButton").ok) << "answered although the dialog waits for the user";
        auto items = List();
        ASSERT_TRUE(items.count("TaskDialog"));
        // The reference stays good while later lookups add items, because a std::map does not move
        // its elements. It must not be used once items is assigned anew for the message box.
        const TItem& dialog = items["TaskDialog"];
        EXPECT_EQ(dialog.className, "TTaskDialog");
        EXPECT_EQ(dialog.caption, "Quillon");
        EXPECT_EQ(dialog.instruction, "The update has failed.");
        EXPECT_EQ(dialog.content, "The new version could not be downloaded.");
        EXPECT_EQ(dialog.footer, "Please try again later.");
        EXPECT_TRUE(dialog.visible);
        EXPECT_EQ(items["TaskDialogButton100"].caption, "Retry");
        EXPECT_EQ(items["TaskDialogButton101"].caption, "Give up");
        EXPECT_EQ(items["TaskDialogButton101"].id, 101);
        EXPECT_EQ(items["TaskDialogCheckBox"].caption, "Remember");
        EXPECT_EQ(items["TaskDialogCheckBox"].checked, false);

        // Pressing the check box by its text ticks it and leaves the dialog open, as the next list
        // shows.
        EXPECT_TRUE(Ask("dialog-press Remember").ok);
        EXPECT_EQ(List()["TaskDialogCheckBox"].checked, true);
        EXPECT_FALSE(Ask("dialog-press Maybe").ok);
        EXPECT_TRUE(Ask("dialog-press give up").ok);

        ASSERT_TRUE(Ask("click DialogButton").ok);
        // A number is taken as the button's id, here 100 for "Retry".
        EXPECT_TRUE(Ask("dialog-press 100").ok);

        ASSERT_TRUE(Ask("click BoxButton").ok);
        items = List();
        ASSERT_TRUE(items.count("MessageBox"));
        EXPECT_EQ(items["MessageBox"].caption, "Box title");
        EXPECT_EQ(items["MessageBox"].content, "Box text");
        // The number in the name is the button's id; 1 is the system's IDOK.
        EXPECT_EQ(items["MessageBoxButton1"].caption, "OK");
        EXPECT_TRUE(Ask("dialog-press OK").ok);
        EXPECT_EQ(List().count("MessageBox"), 0u) << "the box has closed";

        ASSERT_TRUE(Ask("click DialogButton").ok);
        // An open dialog does not count as a menu, and the refusal must leave it open for the quit
        // below.
        EXPECT_FALSE(Ask("menu-choose 0").ok) << "no menu is open";
        EXPECT_TRUE(Ask("quit").ok) << "with the dialog open";
    });

    EXPECT_EQ(exitCode_, 0);
    // "Give up" returned 101, "Retry" 100, and quitting with the dialog open 0. Just the first run
    // had its check box ticked, hence the single true in the next line.
    EXPECT_EQ(f_.dialogResults, (std::vector<int>{101, 100, 0}));
    EXPECT_EQ(f_.verification, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(f_.boxesClosed, 1);
}

}  // namespace
