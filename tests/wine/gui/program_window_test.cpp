// Starts the real program and drives its window through the automation pipe: page navigation,
// button states, caption colours, a screenshot, and an orderly end.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <optional>
#include <string>

#include "wine/program_under_test.h"

namespace {

using ui::automation::TItem;

// Runs the program as a separate process, sends it text requests through the automation pipe and
// judges it by the answers and by the list of its window items. Every test first waits until
// RzPanelSystem is visible, then clicks and reads the list afresh after each change, and finally
// sends quit and waits for the process to end. Expected captions come from the language files and
// copied text from the clipboard, so both are checked against a source outside the pipe.
constexpr unsigned kStartTimeoutMs = testing_wine::kProgramStartTimeoutMs;
constexpr unsigned kRequestTimeoutMs = testing_wine::kProgramRequestTimeoutMs;

class ProgramWindow : public ::testing::Test {
  protected:
    // A fatal failure here keeps the test body from running, so no request goes to a program that
    // did not start.
    void SetUp() override { ASSERT_TRUE(program_.Start()); }

    ui::automation::TAnswer Ask(const std::string& request, unsigned timeoutMs = kRequestTimeoutMs) {
        return program_.Ask(request, timeoutMs);
    }
    // A snapshot keyed by item name; it does not follow later clicks. Looking up a missing name
    // with [] would add an empty item, hence the count checks before lookups.
    std::map<std::string, TItem> List() { return program_.List(); }

    testing_wine::TProgramUnderTest program_;
};

TEST_F(ProgramWindow, PageButtonsSwitchPagesAndTheWindowClosesOnQuit) {
    // The program itself waits up to the time named in the request; the pipe gets 10 seconds more,
    // so that a late refusal still arrives as an answer.
    ASSERT_TRUE(
        Ask("wait-visible RzPanelSystem " + std::to_string(kStartTimeoutMs), kStartTimeoutMs + 10000).ok);

    const std::map<std::string, std::string> pageOf = {
        {"RzBmpButtonCPU", "RzPanelCPU"},       {"RzBmpButtonRAM", "RzPanelRAM"},
        {"RzBmpButtonDrives", "RzPanelDrives"}, {"RzBmpButtonGPU", "RzPanelGPU"},
        {"RzBmpButtonSystem", "RzPanelSystem"},
    };
    // The map would iterate alphabetically. This order starts with a page other than the one
    // already showing, so the first click has to change something, and it returns to the system
    // page last.
    const char* order[] = {"RzBmpButtonCPU", "RzBmpButtonRAM", "RzBmpButtonDrives", "RzBmpButtonGPU",
                           "RzBmpButtonSystem"};
    for (const char* button : order) {
        SCOPED_TRACE(button);
        const auto click = Ask(std::string("click ") + button);
        ASSERT_TRUE(click.ok) << click.payload;
        auto items = List();
        // All five pairs are checked after each click, so a page left open or a button left
        // pressed is noticed too.
        for (const auto& [otherButton, panel] : pageOf) {
            ASSERT_TRUE(items.count(otherButton) && items.count(panel)) << otherButton << " / " << panel;
            // One side is a std::string, so this compares the text and not the pointers.
            const bool current = otherButton == button;
            EXPECT_EQ(items[panel].visible, current) << panel;
            // The pressed state is optional and must be present before it is dereferenced.
            ASSERT_TRUE(items[otherButton].down.has_value());
            EXPECT_EQ(*items[otherButton].down, current) << otherButton;
            EXPECT_EQ(items[otherButton].color, current ? 0x373E4Eu : 0xFFFFFFu) << otherButton;
        }
        EXPECT_FALSE(items["RzPanelWait"].visible);
    }

    // The window is 960 x 720 design pixels; under Wine here the display runs at 96 DPI.
    auto items = List();
    EXPECT_EQ(items["FormMain"].width, 960);
    EXPECT_EQ(items["FormMain"].height, 720);

    wchar_t shot[MAX_PATH];
    // Made absolute against the test's own working directory, so that the path means the same file
    // to the other process.
    GetFullPathNameW(L"..\\quillon-gui-test.png", MAX_PATH, shot, nullptr);
    // A picture from an earlier run would otherwise satisfy the checks below.
    DeleteFileW(shot);
    // One UTF-16 unit needs at most three bytes in UTF-8, so the longest path fits.
    char shotUtf8[MAX_PATH * 3];
    WideCharToMultiByte(CP_UTF8, 0, shot, -1, shotUtf8, sizeof shotUtf8, nullptr, nullptr);
    const auto screenshot = Ask(std::string("screenshot ") + shotUtf8);
    EXPECT_TRUE(screenshot.ok) << screenshot.payload;
    WIN32_FILE_ATTRIBUTE_DATA info{};
    ASSERT_TRUE(GetFileAttributesExW(shot, GetFileExInfoStandard, &info));
    EXPECT_GT(info.nFileSizeLow, 1000u);

    EXPECT_TRUE(Ask("quit").ok);
    // The exit code is final only once the process has ended; before that GetExitCodeProcess
    // reports STILL_ACTIVE.
    EXPECT_EQ(WaitForSingleObject(program_.Process(), 5000), WAIT_OBJECT_0) << "the window did not close";
    // Starts as a failure, so that a failed query cannot pass for a clean exit.
    DWORD exitCode = 1;
    GetExitCodeProcess(program_.Process(), &exitCode);
    EXPECT_EQ(exitCode, 0u);
}

// A caption as the language file next to the program has it ("DE" reads de.ini).
std::string CaptionFromLanguageFile(const std::string& code, const wchar_t* key) {
    // Every code except "DE" reads the English file.
    const std::wstring file = code == "DE" ? L"..\\bin\\de.ini" : L"..\\bin\\en.ini";
    wchar_t path[MAX_PATH];
    // The private-profile functions look for a file without a full path in the Windows directory,
    // not in the working directory.
    GetFullPathNameW(file.c_str(), MAX_PATH, path, nullptr);
    wchar_t value[256] = {};
    // A missing file or key gives an empty string, which the callers must rule out before they
    // compare.
    GetPrivateProfileStringW(L"FormMain", key, L"", value, 256, path);
    char utf8[768];
    WideCharToMultiByte(CP_UTF8, 0, value, -1, utf8, sizeof utf8, nullptr, nullptr);
    return utf8;
}

TEST_F(ProgramWindow, LanguageMenuSwitchesTheCaptionsThroughThePipe) {
    ASSERT_TRUE(
        Ask("wait-visible RzPanelSystem " + std::to_string(kStartTimeoutMs), kStartTimeoutMs + 10000).ok);
    ASSERT_NE(CaptionFromLanguageFile("DE", L"RzBmpButtonCPU_Caption"),
              CaptionFromLanguageFile("EN", L"RzBmpButtonCPU_Caption"))
        << "the switch shows only where the two files differ";
    // Both directions, whichever language the window started in; English is left behind.
    for (const char* code : {"EN", "DE", "EN"}) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(Ask("click LabelLanguage").ok) << "answered while the menu is open";
        auto items = List();
        ASSERT_TRUE(items.count("MenuItem0") && items.count("MenuItem1")) << "the menu is listed";
        EXPECT_EQ(items["MenuItem0"].caption, "DE");
        EXPECT_EQ(items["MenuItem1"].caption, "EN");
        EXPECT_EQ(items["MenuItem1"].enabled, true);
        ASSERT_TRUE(Ask(std::string("menu-choose ") + code).ok);

        // The earlier snapshot still holds the menu items, so the list is read again.
        items = List();
        EXPECT_EQ(items.count("MenuItem0"), 0u) << "the menu has closed";
        EXPECT_EQ(items["LabelLanguage"].caption, code);
        const std::string cpu = CaptionFromLanguageFile(code, L"RzBmpButtonCPU_Caption");
        const std::string report = CaptionFromLanguageFile(code, L"LabelReport_Caption");
        // Without this, a missing entry in the language file would match an empty caption in the
        // window.
        ASSERT_FALSE(cpu.empty() || report.empty());
        EXPECT_EQ(items["RzBmpButtonCPU"].caption, cpu);
        EXPECT_EQ(items["LabelReport"].caption, report);
    }

    ASSERT_TRUE(Ask("click LabelLanguage").ok);
    EXPECT_TRUE(Ask("quit").ok) << "with the menu open";
    EXPECT_EQ(WaitForSingleObject(program_.Process(), 5000), WAIT_OBJECT_0) << "the window did not close";
}

// The clipboard's text as UTF-8; nullopt when it holds no text.
std::optional<std::string> ClipboardText() {
    // Opening fails, for example, while another process holds the clipboard; the caller sees the
    // same nullopt as for no text.
    if (!OpenClipboard(nullptr)) {
        return std::nullopt;
    }
    std::optional<std::string> text;
    // The handle stays the clipboard's property: it is not freed here, and the text is copied
    // before the clipboard is closed.
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* wide = static_cast<const wchar_t*>(GlobalLock(data))) {
            // The first call only measures. The size includes the terminator: "abc" gives 4, and
            // the resize below cuts the string back to 3.
            const int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
            // If the measuring fails, one zero byte remains, so the result is an empty text.
            std::string utf8(static_cast<std::size_t>(size > 0 ? size : 1), '\0');
            WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8.data(), size, nullptr, nullptr);
            utf8.resize(std::strlen(utf8.c_str()));
            text = utf8;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

// Clears older text before a click, so that it cannot be mistaken for the copied caption. Does
// nothing if the clipboard cannot be opened.
void EmptyTheClipboard() {
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        CloseClipboard();
    }
}

TEST_F(ProgramWindow, ClickingAValueLabelPutsItsExactCaptionOnTheClipboard) {
    ASSERT_TRUE(
        Ask("wait-visible RzPanelSystem " + std::to_string(kStartTimeoutMs), kStartTimeoutMs + 10000).ok);
    // A one-line value, and the page-file list whose lines end in CR LF.
    const struct {
        const char* page;
        const char* label;
        bool multiLine;
    } cases[] = {{"RzBmpButtonSystem", "LabelSystemOSVersion", false},
                 {"RzBmpButtonRAM", "LabelRAMVirtualPagefiles", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The label is clicked further down, so its page has to be opened first.
        ASSERT_TRUE(Ask(std::string("click ") + c.page).ok);
        auto items = List();
        ASSERT_TRUE(items.count(c.label));
        const std::string caption = items[c.label].caption.value_or("");
        ASSERT_FALSE(caption.empty()) << "Wine's machine fills this value";
        // Only a caption that really contains CR LF can show that the line ends survive the copy.
        if (c.multiLine) {
            ASSERT_NE(caption.find("\r\n"), std::string::npos) << caption;
        }
        EmptyTheClipboard();
        ASSERT_TRUE(Ask(std::string("click ") + c.label).ok);
        // An empty optional is unequal to every string, so a clipboard without text fails the
        // check.
        EXPECT_EQ(ClipboardText(), caption);
    }
    EXPECT_TRUE(Ask("quit").ok);
    EXPECT_EQ(WaitForSingleObject(program_.Process(), 5000), WAIT_OBJECT_0);
}

TEST_F(ProgramWindow, UnknownNamesAndRequestsAreRefusedWithoutHarm) {
    ASSERT_TRUE(
        Ask("wait-visible RzPanelSystem " + std::to_string(kStartTimeoutMs), kStartTimeoutMs + 10000).ok);
    EXPECT_FALSE(Ask("click NoSuchButton").ok);
    // The 300 is the program's own wait in milliseconds; the refusal comes as an answer, well
    // before the pipe's timeout.
    EXPECT_FALSE(Ask("wait-visible RzPanelCPU 300").ok) << "the CPU page is not open";
    EXPECT_FALSE(Ask("dance").ok);
    EXPECT_TRUE(Ask("list").ok) << "the program still answers";
    EXPECT_TRUE(Ask("quit").ok);
    EXPECT_EQ(WaitForSingleObject(program_.Process(), 5000), WAIT_OBJECT_0);
}

}  // namespace
