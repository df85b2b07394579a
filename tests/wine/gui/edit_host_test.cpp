// Text fields in the real window: the system edit control behind each TEdit model, driven by the
// window messages a keyboard, the clipboard and the mouse produce.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "platform/win32/wide.h"
#include "ui/bmp_button.h"
#include "ui/edit.h"
#include "ui/win32/form_window.h"

namespace {

using ui::win32::TFormWindow;

// A digits-only field like the monitoring threshold (key filter, change filter for pastes, "0" when
// left empty) above a free text field and a button.
struct EditForm {
    EditForm() : form(nullptr) {
        form.SetName("FormEdit");
        form.SetClientSize(400, 200);
        digits = form.Create<ui::TEdit>();
        digits->SetName("Digits");
        digits->SetParent(&form);
        digits->SetBounds(20, 20, 200, 24);
        digits->SetMaxLength(9);
        digits->OnKeyPress = [](ui::TControl&, std::string& key) {
            // The key arrives as UTF-8 text, so a letter such as "ä" has size 2 and is rejected by
            // its length. Clearing the key swallows it; backspace has to be let through, or
            // nothing could be deleted.
            if (key != "\b" && (key.size() != 1 || key[0] < '0' || key[0] > '9')) {
                key.clear();
            }
        };
        // Pasted text does not pass the key filter, so the field is cleaned here after the fact:
        // "4a5 6" becomes "456".
        digits->OnChange = [this](ui::TControl&) {
            ++changes;
            std::string kept;
            for (char c : digits->Text()) {
                if (c >= '0' && c <= '9') {
                    kept.push_back(c);
                }
            }
            // Writing back just when something was removed makes the filter settle: a further
            // change event finds the text already clean and stops.
            if (kept != digits->Text()) {
                digits->SetText(kept);
                // Puts the caret behind the last digit. The byte count serves as a character count
                // because just ASCII digits are left.
                digits->SetSelection(kept.size(), 0);
            }
        };
        digits->OnExit = [this](ui::TControl&) {
            ++exits;
            if (digits->Text().empty()) {
                digits->SetText("0");
            }
        };
        // Created after the digits field; the tests count on this order when they look the
        // controls up by number.
        name = form.Create<ui::TEdit>();
        name->SetName("Name");
        name->SetParent(&form);
        name->SetBounds(20, 60, 200, 24);
        button = form.Create<ui::TBmpButton>();
        button->SetName("Button");
        button->SetParent(&form);
        button->SetBounds(20, 120, 100, 40);
    }
    ui::TForm form;
    ui::TEdit* digits = nullptr;
    ui::TEdit* name = nullptr;
    ui::TBmpButton* button = nullptr;
    int changes = 0;
    int exits = 0;
};

// Shows the window and lets it paint, which places the edit controls.
class EditHost : public ::testing::Test {
  protected:
    // The order matters: the edit controls can be looked up just after the window has been shown
    // and painted.
    void SetUp() override {
        window_ = std::make_unique<TFormWindow>(f_.form);
        main_ = window_->Window().Handle();
        window_->Window().Show(SW_SHOW);
        Paint();
        // The controls are numbered from 0x2000 in the order of their models, so Digits is 0x2000
        // and Name 0x2001.
        digitsWindow_ = GetDlgItem(main_, 0x2000);
        nameWindow_ = GetDlgItem(main_, 0x2001);
        ASSERT_NE(digitsWindow_, nullptr);
        ASSERT_NE(nameWindow_, nullptr);
    }

    // RDW_UPDATENOW has the painting done before the call returns, so the tests need no message
    // loop.
    void Paint() { RedrawWindow(main_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW); }

    // Sends one WM_CHAR for each UTF-16 unit straight to the control, past the message queue. A
    // character outside the basic plane therefore arrives as two messages, as it does from a
    // keyboard.
    void Type(HWND edit, const std::wstring& text) {
        for (wchar_t c : text) {
            SendMessageW(edit, WM_CHAR, c, 1);
        }
    }

    static std::string WindowText(HWND window) {
        wchar_t text[256] = {};
        GetWindowTextW(window, text, 256);
        return platform::win32::Narrow(text);
    }

    // Declared before the window, so the window is destroyed first, while the form it was given
    // still exists.
    EditForm f_;
    std::unique_ptr<TFormWindow> window_;
    HWND main_ = nullptr;
    HWND digitsWindow_ = nullptr;
    HWND nameWindow_ = nullptr;
};

TEST_F(EditHost, EachFieldIsASystemEditControlOnItsModelsPlace) {
    wchar_t className[32] = {};
    GetClassNameW(digitsWindow_, className, 32);
    EXPECT_EQ(std::wstring(className), L"Edit");
    EXPECT_TRUE(IsWindowVisible(digitsWindow_));
    RECT r{};
    GetWindowRect(digitsWindow_, &r);
    // GetWindowRect answers in screen coordinates; this turns both corners into the main window's
    // client coordinates, the ones DeviceRect is compared in.
    MapWindowPoints(nullptr, main_, reinterpret_cast<POINT*>(&r), 2);
    const ui::TRect field = f_.digits->DeviceRect(f_.form.Dpi());
    // The control may be smaller than its field, for instance to leave room for a border, so just
    // its staying inside is checked. The width check at the end rules out an empty control.
    EXPECT_GE(r.left, field.left);
    EXPECT_LE(r.right, field.right);
    EXPECT_GE(r.top, field.top);
    EXPECT_LE(r.bottom, field.bottom);
    EXPECT_GT(r.right - r.left, 100);
}

TEST_F(EditHost, TypedCharactersPassTheKeyFilterAndReachTheModel) {
    SetFocus(digitsWindow_);
    EXPECT_EQ(f_.form.FocusedControl(), f_.digits);
    // The "x" and the space are swallowed by the key filter, leaving "123" with the caret at 3.
    Type(digitsWindow_, L"1x2 3");
    EXPECT_EQ(f_.digits->Text(), "123");
    EXPECT_EQ(WindowText(digitsWindow_), "123");
    EXPECT_EQ(f_.digits->SelStart(), 3u);
    Type(digitsWindow_, L"\b");
    EXPECT_EQ(f_.digits->Text(), "12");

    // At most nine characters, however many are typed.
    Type(digitsWindow_, L"345678901234");
    // "12" was left, so the seven digits 3 to 9 fill the field to its limit of nine and the
    // remaining "01234" is dropped.
    EXPECT_EQ(f_.digits->Text(), "123456789");
    EXPECT_EQ(WindowText(digitsWindow_), "123456789");
}

TEST_F(EditHost, CharactersBeyondTheBasicPlaneArriveWhole) {
    SetFocus(nameWindow_);
    // The surrogate pair for U+1F600, which is one character and four bytes in UTF-8.
    const std::wstring grin = {static_cast<wchar_t>(0xD83D), static_cast<wchar_t>(0xDE00)};
    Type(nameWindow_, L"a" + grin + L"\x00E4");
    EXPECT_EQ(f_.name->Text(), "a\xF0\x9F\x98\x80\xC3\xA4");
    EXPECT_EQ(f_.name->SelStart(), 3u);  // characters, not UTF-16 units
}

TEST_F(EditHost, ProgramChangesOfTextAndSelectionReachTheWindow) {
    f_.name->SetText("M\xC3\xBCller");
    f_.name->SelectAll();
    // The text and selection were changed in the model; the paint comes before the control is
    // asked for them.
    Paint();
    EXPECT_EQ(WindowText(nameWindow_), "M\xC3\xBCller");
    // Both start with values other than the expected ones, so an unanswered message cannot pass.
    DWORD start = 1, end = 0;
    SendMessageW(nameWindow_, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    // The six characters of the name; in UTF-8 it has seven bytes, so a byte offset would show up
    // here.
    EXPECT_EQ(end, 6u);

    // Focus given by the program moves the keyboard into the field.
    f_.name->SetFocus();
    EXPECT_EQ(GetFocus(), nameWindow_);
}

TEST_F(EditHost, PastedTextGoesThroughTheChangeFilter) {
    ASSERT_TRUE(OpenClipboard(main_));
    EmptyClipboard();
    const wchar_t pasted[] = L"4a5 6";
    // The clipboard needs movable memory, and sizeof includes the terminator CF_UNICODETEXT calls
    // for. Once SetClipboardData has accepted the block it belongs to the system, so it is not
    // freed here.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, sizeof pasted);
    ASSERT_NE(memory, nullptr);
    memcpy(GlobalLock(memory), pasted, sizeof pasted);
    GlobalUnlock(memory);
    SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();

    SetFocus(digitsWindow_);
    // Selects everything, so the paste replaces the content instead of adding to it.
    SendMessageW(digitsWindow_, EM_SETSEL, 0, -1);
    SendMessageW(digitsWindow_, WM_PASTE, 0, 0);
    EXPECT_EQ(f_.digits->Text(), "456");
    EXPECT_EQ(WindowText(digitsWindow_), "456");
}

TEST_F(EditHost, TabMovesTheKeyboardOnAndEndsTheField) {
    SetFocus(digitsWindow_);
    SendMessageW(digitsWindow_, EM_SETSEL, 0, -1);
    // With everything selected, one backspace empties the field, which OnExit needs in order to
    // fill in the "0".
    Type(digitsWindow_, L"\b");
    EXPECT_EQ(f_.digits->Text(), "");
    SendMessageW(digitsWindow_, WM_KEYDOWN, VK_TAB, 1);
    EXPECT_EQ(f_.form.FocusedControl(), f_.name);
    EXPECT_EQ(GetFocus(), nameWindow_);
    EXPECT_EQ(f_.exits, 1);
    Paint();
    EXPECT_EQ(f_.digits->Text(), "0");
    EXPECT_EQ(WindowText(digitsWindow_), "0");
}

TEST_F(EditHost, AClickBesideTheFieldTakesTheKeyboardAway) {
    SetFocus(digitsWindow_);
    // A point right of the button and below both text fields, so the click hits neither.
    SendMessageW(main_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(300, 150));
    SendMessageW(main_, WM_LBUTTONUP, 0, MAKELPARAM(300, 150));
    EXPECT_EQ(GetFocus(), main_);
    EXPECT_EQ(f_.exits, 1);
    EXPECT_NE(f_.form.FocusedControl(), f_.digits);
    Paint();
    EXPECT_EQ(GetFocus(), main_);  // the next paint does not pull the keyboard back
}

TEST_F(EditHost, AHiddenFieldHidesItsControlAndGivesUpTheKeyboard) {
    SetFocus(digitsWindow_);
    f_.digits->Hide();
    Paint();
    EXPECT_FALSE(IsWindowVisible(digitsWindow_));
    // A hidden control that kept the focus would go on receiving keys the user cannot see.
    EXPECT_NE(GetFocus(), digitsWindow_);
    f_.digits->Show();
    Paint();
    EXPECT_TRUE(IsWindowVisible(digitsWindow_));
}

// A field out of sight when the window first paints (a page not yet opened) gets its system control
// only once it shows: the window's first paint does not wait for controls nobody sees yet.
TEST(EditHostOnFirstNeed, AFieldOutOfSightGetsItsControlWhenItShows) {
    // Builds its own form and window because the fixture paints in SetUp, before a test could hide
    // the field.
    EditForm f;
    f.name->Hide();
    // Set while no system control exists yet, so the text has to come from the model when the
    // control is made.
    f.name->SetText("Sp\xC3\xA4ter");
    TFormWindow window(f.form);
    const HWND main = window.Window().Handle();
    window.Window().Show(SW_SHOW);
    RedrawWindow(main, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_NE(GetDlgItem(main, 0x2000), nullptr);
    // The number stays reserved for the hidden field: it has no window yet, but appears under
    // 0x2001 later.
    EXPECT_EQ(GetDlgItem(main, 0x2001), nullptr);

    f.name->Show();
    RedrawWindow(main, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    const HWND name = GetDlgItem(main, 0x2001);
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(IsWindowVisible(name));
    wchar_t text[32] = {};
    GetWindowTextW(name, text, 32);
    EXPECT_EQ(std::wstring(text), L"Sp\u00E4ter");
}

}  // namespace
