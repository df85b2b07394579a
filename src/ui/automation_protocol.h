#pragma once
// The test-automation protocol: one request line in, one answer out. Kept apart from the pipe so
// parsing and formatting are checked without a window.
//
// Requests:  list | click <Name> | screenshot <path> | wait-visible <Name> <ms> |
//            menu-choose <text|index> | dialog-press <id|text> | quit
//            set <Name> <Property> <value> (the rest of the line; may be empty)
// Answers:   "ok" on the first line, then the payload (list: one JSON object per component, then
//            the open menu's items and the open dialog with its buttons), or "error: <reason>" on
//            a single line.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui::automation {

enum class TRequestKind { List, Click, Screenshot, WaitVisible, MenuChoose, DialogPress, Quit, Set };

struct TRequest {
    TRequestKind kind = TRequestKind::List;
    std::string name;             // Click, WaitVisible; MenuChoose, DialogPress: the item or button
    std::string path;             // Screenshot (the rest of the line, spaces allowed)
    std::uint32_t timeoutMs = 0;  // WaitVisible
    std::string property{};       // Set: the string property, e.g. Text
    std::string value{};          // Set: what it becomes
    bool operator==(const TRequest&) const = default;
};

// nullopt for an unknown verb, a missing or surplus argument, or a malformed timeout.
std::optional<TRequest> ParseRequest(std::string_view line);
std::string FormatRequest(const TRequest& request);

// One component as the list answer shows it; also an item of the open menu (class TMenuItem, id
// its position), the open dialog (TTaskDialog or TMessageBox, caption its title), its buttons
// (TDialogButton, id what the dialog returns) and its check box (TDialogCheckBox).
struct TItem {
    std::string name;
    std::string className;
    std::optional<std::string> caption;
    bool visible = false;                          // effective: the component and all its parents are visible
    int left = 0, top = 0, width = 0, height = 0;  // device pixels in the window's client area
    std::optional<std::uint32_t> color{};          // caption / font colour, 0xRRGGBB
    std::optional<bool> down{};                    // buttons with a down state
    std::optional<bool> enabled{};                 // menu items, dialog buttons
    std::optional<bool> checked{};                 // menu items, check boxes
    std::optional<int> id{};                       // menu items, dialog buttons
    std::optional<std::string> instruction{}, content{}, footer{};  // dialogs
    bool operator==(const TItem&) const = default;
};

std::string FormatItem(const TItem& item);  // one JSON object, no line break
// Reads what FormatItem writes (any order of keys); nullopt for anything else.
std::optional<TItem> ParseItem(std::string_view json);

std::string OkAnswer(std::string_view payload = {});
std::string ErrorAnswer(std::string_view reason);

struct TAnswer {
    bool ok = false;
    std::string payload;  // the lines after "ok", or the reason of an error
};
TAnswer ParseAnswer(std::string_view text);

// Splits a list payload into items; lines that do not parse are skipped.
std::vector<TItem> ParseList(std::string_view payload);

}  // namespace ui::automation
