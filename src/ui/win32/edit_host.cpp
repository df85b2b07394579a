/*
 * Ties system edit windows to TEdit models in both directions. Sync carries model changes into the
 * windows, comparing the model with the values last seen there; a user's edit comes back through
 * EditProc, which filters typed characters, and through Command, which answers EN_CHANGE by
 * calling ReadBack. Both directions update the same cached text and selection, which keeps a
 * change from bouncing back. A model can leave the form before Sync removes its window, so message
 * handling checks Alive before touching the model. SyncFocus follows the form's focus, and the
 * focus messages follow the user.
 */
#include "ui/win32/edit_host.h"

#include <commctrl.h>

#include <algorithm>
#include <exception>
#include <utility>

#include "core/log.h"
#include "core/text.h"
#include "platform/win32/wide.h"
#include "ui/dpi.h"
#include "ui/win32/handler_errors.h"

namespace ui::win32 {
namespace {

constexpr UINT_PTR kSubclassId = 1;
constexpr int kFirstChildId = 0x2000;

// Selections are counted in characters by the model and in UTF-16 units by the system control.
std::size_t Utf16Index(const std::string& text, std::size_t characters) {
    // A character outside the basic plane is one for the model and two UTF-16 units here: if a
    // text begins with one, model position 1 becomes 2.
    return platform::win32::Widen(core::CharPrefix(text, characters)).size();
}

std::size_t CharacterIndex(const std::wstring& text, std::size_t utf16) {
    return core::CharCount(platform::win32::Narrow(std::wstring_view(text).substr(0, utf16)));
}

std::wstring WindowText(HWND window) {
    const int length = GetWindowTextLengthW(window);
    std::wstring text(static_cast<std::size_t>(std::max(length, 0)) + 1, L'\0');
    const int copied = GetWindowTextW(window, text.data(), static_cast<int>(text.size()));
    text.resize(static_cast<std::size_t>(std::max(copied, 0)));
    return text;
}

int LineHeight(HWND window, HFONT font) {
    HDC dc = GetDC(window);
    if (dc == nullptr) {
        return 0;
    }
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    const bool measured = GetTextMetricsW(dc, &metrics) != FALSE;
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return measured ? metrics.tmHeight : 0;
}

bool KeyIsDown(int key) {
    return (GetKeyState(key) & 0x8000) != 0;
}

}  // namespace

TEditHosts::TEditHosts(HWND parent, TForm& form, std::function<bool(int, bool, bool)> keyDown)
    : parent_(parent), form_(form), keyDown_(std::move(keyDown)) {}

TEditHosts::~TEditHosts() {
    for (const auto& edit : edits_) {
        // The parent may have destroyed its children already. The subclass goes first, so messages
        // sent during DestroyWindow do not reach this half-destroyed object.
        if (IsWindow(edit->window)) {
            RemoveWindowSubclass(edit->window, &TEditHosts::EditProc, kSubclassId);
            DestroyWindow(edit->window);
        }
    }
}

void TEditHosts::CollectEdits(TControl& control, std::vector<TEdit*>& out) const {
    if (auto* edit = dynamic_cast<TEdit*>(&control)) {
        out.push_back(edit);
    }
    for (TControl* child : control.Controls()) {
        CollectEdits(*child, out);
    }
}

// Compares addresses without following edit.model, so it may be called when the model has already
// been deleted.
bool TEditHosts::Alive(const TEditWindow& edit) const {
    std::vector<TEdit*> models;
    CollectEdits(form_, models);
    return std::find(models.begin(), models.end(), edit.model) != models.end();
}

TEditHosts::TEditWindow* TEditHosts::Find(HWND window) {
    auto it =
        std::find_if(edits_.begin(), edits_.end(), [window](const auto& e) { return e->window == window; });
    return it == edits_.end() ? nullptr : it->get();
}

TEditHosts::TEditWindow* TEditHosts::Find(const TControl* model) {
    auto it =
        std::find_if(edits_.begin(), edits_.end(), [model](const auto& e) { return e->model == model; });
    return it == edits_.end() ? nullptr : it->get();
}

HWND TEditHosts::WindowOf(const TEdit* edit) const {
    auto it = std::find_if(edits_.begin(), edits_.end(), [edit](const auto& e) { return e->model == edit; });
    return it == edits_.end() ? nullptr : (*it)->window;
}

void TEditHosts::Sync() {
    if (parent_ == nullptr) {
        return;
    }
    std::vector<TEdit*> models;
    CollectEdits(form_, models);

    // Windows of edits that left the tree go first.
    std::erase_if(edits_, [&models](const auto& edit) {
        if (std::find(models.begin(), models.end(), edit->model) != models.end()) {
            return false;
        }
        // DestroyWindow can send WM_KILLFOCUS at once; with the subclass gone it does not enter
        // EditProc while edits_ is being rearranged.
        if (IsWindow(edit->window)) {
            RemoveWindowSubclass(edit->window, &TEditHosts::EditProc, kSubclassId);
            DestroyWindow(edit->window);
        }
        return true;
    });

    const int dpi = form_.Dpi();
    for (TEdit* model : models) {
        TEditWindow* edit = Find(model);
        if (edit == nullptr && !model->Showing()) {
            // Made when its page first shows: the system controls of pages not yet seen would
            // only delay the window's first paint.
            continue;
        }
        if (edit == nullptr) {
            // Ids can repeat after an edit is erased; Command and EditProc find edits by window
            // handle, so nothing here looks one up by id.
            const int id = kFirstChildId + static_cast<int>(edits_.size());
            HWND window = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | ES_LEFT | ES_AUTOHSCROLL, 0, 0, 0, 0,
                                          parent_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                          GetModuleHandleW(nullptr), nullptr);
            if (window == nullptr) {
                core::log::Error("Window: an edit control could not be created", model->Name());
                continue;
            }
            SetWindowSubclass(window, &TEditHosts::EditProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
            auto created = std::make_unique<TEditWindow>();
            created->model = model;
            created->window = window;
            edits_.push_back(std::move(created));
            edit = edits_.back().get();
        }

        TPaintContext scale{dpi, {}};
        HFONT font = fonts_.Get(scale.ScaleFont(model->Font()));
        if (font != edit->font) {
            edit->font = font;
            SendMessageW(edit->window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
            edit->rect = TRect{};  // the line height changed with the font
        }
        if (model->MaxLength() != edit->maxLength) {
            edit->maxLength = model->MaxLength();
            SendMessageW(edit->window, EM_SETLIMITTEXT, edit->maxLength, 0);
        }
        // Compared with the cached text, not the window's own. Setting the text moves the caret,
        // so a window whose model is unchanged is left alone while the user types; a changed
        // selection by itself needs no new text.
        if (model->Text() != edit->text) {
            Push(*edit);
        } else if (model->SelStart() != edit->selStart || model->SelLength() != edit->selLength) {
            const std::size_t start = Utf16Index(model->Text(), model->SelStart());
            const std::size_t end = Utf16Index(model->Text(), model->SelStart() + model->SelLength());
            SendMessageW(edit->window, EM_SETSEL, start, static_cast<LPARAM>(end));
            edit->selStart = model->SelStart();
            edit->selLength = model->SelLength();
        }

        // The system control holds one line, centred in the model's field like the model draws it.
        const TRect field = model->DeviceRect(dpi);
        const int inset = ScaleDpi(4, dpi);
        const int lineHeight = std::min(LineHeight(edit->window, font) + 2, field.bottom - field.top);
        // Example at 96 DPI, with a line height of 16 and a field from (100, 10) to (220, 34): the
        // inset is 4 and the line takes 18, so the window runs from (104, 13) to (216, 31).
        const TRect rect{field.left + inset, field.top + (field.bottom - field.top - lineHeight) / 2,
                         field.right - inset, 0};
        // A field narrower than its two insets gives a width of 0 instead of a negative one.
        const TRect placed{rect.left, rect.top, std::max(rect.left, rect.right), rect.top + lineHeight};
        const bool shown = model->Showing();
        if (!(placed == edit->rect) || shown != edit->shown) {
            SetWindowPos(edit->window, HWND_TOP, placed.left, placed.top, placed.right - placed.left,
                         placed.bottom - placed.top,
                         SWP_NOACTIVATE | (shown ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
            edit->rect = placed;
            edit->shown = shown;
        }
        EnableWindow(edit->window, model->Enabled() ? TRUE : FALSE);
    }
    // Comes last: it relies on the shown flags set above, and moving the focus sends messages that
    // run handlers, after which the collected model pointers may be stale.
    SyncFocus();
}

void TEditHosts::Push(TEditWindow& edit) {
    const std::string& text = edit.model->Text();
    // SetWindowTextW sends EN_CHANGE before it returns, so Command sees the flag and does not take
    // this text for typing.
    pushing_ = true;
    SetWindowTextW(edit.window, platform::win32::Widen(text).c_str());
    pushing_ = false;
    edit.text = text;
    const std::size_t start = Utf16Index(text, edit.model->SelStart());
    const std::size_t end = Utf16Index(text, edit.model->SelStart() + edit.model->SelLength());
    SendMessageW(edit.window, EM_SETSEL, start, static_cast<LPARAM>(end));
    edit.selStart = edit.model->SelStart();
    edit.selLength = edit.model->SelLength();
}

// Takes text and selection from the window, offers the text to the model and settles any
// difference in the model's favour. If the window holds "12a" and a change handler makes the model
// "12", the texts differ and Push writes "12" back.
void TEditHosts::ReadBack(TEditWindow& edit) {
    const std::wstring wide = WindowText(edit.window);
    DWORD start = 0, end = 0;
    SendMessageW(edit.window, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    edit.text = platform::win32::Narrow(wide);
    edit.selStart = CharacterIndex(wide, start);
    edit.selLength = CharacterIndex(wide, end) - edit.selStart;

    if (edit.model->Text() != edit.text) {
        // The model's change event may rewrite the text (a digits-only field); what it made of the
        // user's edit goes back into the window.
        edit.model->HostTextChanged(edit.text);
    }
    if (edit.model->Text() == edit.text) {
        edit.model->SetSelection(edit.selStart, edit.selLength);
    } else {
        Push(edit);
    }
}

void TEditHosts::SyncFocus() {
    HWND focus = GetFocus();
    TEditWindow* focusedEdit = Find(form_.FocusedControl());
    if (focusedEdit != nullptr && focusedEdit->shown && focusedEdit->model->Enabled()) {
        // The WM_SETFOCUS this causes finds the form's focus already on this model and stops
        // there, so the two sides do not chase each other.
        if (focus != focusedEdit->window) {
            SetFocus(focusedEdit->window);
        }
        return;
    }
    // The keyboard must not stay in an edit that lost the form's focus or went out of sight.
    if (focus != nullptr && Find(focus) != nullptr) {
        SetFocus(parent_);
    }
}

void TEditHosts::RestoreFocus() {
    SyncFocus();
}

bool TEditHosts::Command(HWND child, int code) {
    TEditWindow* edit = Find(child);
    if (edit == nullptr) {
        return false;
    }
    if (code == EN_CHANGE && !pushing_ && Alive(*edit)) {
        ReadBack(*edit);
    }
    return true;
}

// Returns true when the character is dealt with and result is the answer to the message; false
// leaves it to the system control. The model's text is not set here: inserting sends EN_CHANGE,
// and ReadBack carries the new text over.
bool TEditHosts::TypedCharacter(TEditWindow& edit, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    const auto unit = static_cast<wchar_t>(wParam);
    result = 0;
    if (IS_HIGH_SURROGATE(unit)) {
        pendingHighSurrogate_ = unit;  // the character is complete with the next message
        return true;
    }
    std::wstring typed;
    if (IS_LOW_SURROGATE(unit) && pendingHighSurrogate_ != 0) {
        typed.push_back(std::exchange(pendingHighSurrogate_, 0));
    }
    // An ordinary character after a lone high half drops that half, so it cannot join a later low
    // one.
    pendingHighSurrogate_ = 0;
    typed.push_back(unit);

    switch (unit) {
        case 0x01:  // Ctrl+A selects everything, as in every other text field of the system
            SendMessageW(edit.window, EM_SETSEL, 0, -1);
            return true;
        case L'\t':
        case L'\r':
        case L'\n':
        case 0x1B:  // Tab, Return and Escape act through their key-down messages; no beep for them
            return true;
        default:
            break;
    }
    // Backspace is the one control character below 0x20 that goes on to the model's filter.
    if (unit < 0x20 && unit != L'\b') {
        return false;  // clipboard and undo shortcuts: the system control's own handling
    }

    const std::string key = platform::win32::Narrow(typed);
    const std::string accepted = edit.model->FilterKey(key);
    if (accepted.empty()) {
        return true;
    }
    // The filter may replace the key. The result is sent unit by unit, since one WM_CHAR carries a
    // single UTF-16 unit.
    const std::wstring insert = accepted == key ? typed : platform::win32::Widen(accepted);
    for (wchar_t c : insert) {
        result = DefSubclassProc(edit.window, WM_CHAR, c, lParam);
    }
    return true;
}

LRESULT TEditHosts::HandleEditMessage(TEditWindow& edit, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CHAR: {
            LRESULT result = 0;
            if (Alive(edit) && TypedCharacter(edit, wParam, lParam, result)) {
                return result;
            }
            break;
        }
        case WM_KEYDOWN:
            // The control does not see these keys, and the WM_CHAR that follows is swallowed in
            // TypedCharacter. Handling one may remove this edit, so nothing uses it after the
            // call.
            if ((wParam == VK_TAB || wParam == VK_RETURN || wParam == VK_ESCAPE) && keyDown_) {
                keyDown_(static_cast<int>(wParam), KeyIsDown(VK_CONTROL), KeyIsDown(VK_SHIFT));
                return 0;
            }
            break;
        case WM_SETFOCUS: {
            // The control goes first, so its caret exists before the form's focus change runs
            // handlers.
            const LRESULT result = DefSubclassProc(edit.window, message, wParam, lParam);
            if (Alive(edit) && form_.FocusedControl() != edit.model) {
                form_.SetFocusedControl(edit.model);
            }
            return result;
        }
        case WM_KILLFOCUS: {
            const LRESULT result = DefSubclassProc(edit.window, message, wParam, lParam);
            if (!Alive(edit)) {
                return result;
            }
            // Done before Exit, so that the exit event sees the window's final text.
            ReadBack(edit);
            // Focus that moves within the window ends the edit (its exit event); focus that leaves
            // for another program comes back here when the window is active again.
            HWND next = reinterpret_cast<HWND>(wParam);
            if (next == parent_ || (next != nullptr && Find(next) != nullptr)) {
                // The parent has the keyboard, so no edit does: the form's focus is cleared unless
                // it has already moved to another control.
                if (next == parent_ && form_.FocusedControl() == edit.model) {
                    form_.SetFocusedControl(nullptr);
                }
                edit.model->Exit();
            }
            return result;
        }
        default:
            break;
    }
    return DefSubclassProc(edit.window, message, wParam, lParam);
}

LRESULT CALLBACK TEditHosts::EditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                      UINT_PTR /*id*/, DWORD_PTR self) {
    auto* hosts = reinterpret_cast<TEditHosts*>(self);
    TEditWindow* edit = hosts != nullptr ? hosts->Find(window) : nullptr;
    // The last message a window gets: the subclass must be off before the window is gone. This
    // also covers windows that the parent destroys along with itself.
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(window, &TEditHosts::EditProc, kSubclassId);
        return DefSubclassProc(window, message, wParam, lParam);
    }
    if (edit == nullptr) {
        return DefSubclassProc(window, message, wParam, lParam);
    }
    // The edit's events run the program's handlers: an exception stops here, as in the main window.
    try {
        return hosts->HandleEditMessage(*edit, message, wParam, lParam);
    } catch (const std::exception& e) {
        ReportHandlerError(hosts->parent_, e.what());
    } catch (...) {
        ReportHandlerError(hosts->parent_, nullptr);
    }
    // After an exception the message counts as handled; passing it on could run the control's own
    // processing twice.
    return 0;
}

}  // namespace ui::win32
