// Value labels: text that does not fit is wrapped or ends in "…" with the whole text as hint; Tab
// moves the focus through them and Enter / Ctrl+C copy the focused one.
#include <gtest/gtest.h>

#include "ui/form.h"
#include "ui/panel.h"
#include "ui/recording_canvas.h"
#include "ui/recording_form_host.h"
#include "ui/text_fit.h"
#include "ui/value_label.h"

namespace {

// A std::string, so that the expected texts below can be joined with +.
const std::string kDots(ui::kEllipsis);

// Every byte 10 pixels wide, the ellipsis too.
int Measure(std::string_view text) {
    int width = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.substr(i, kDots.size()) == kDots) {
            // Skips all but one byte of the ellipsis; the loop's own step takes the last. The
            // whole sign thus counts 10 pixels, while another multi-byte character counts 10 for
            // each byte.
            i += kDots.size() - 1;
        }
        width += 10;
    }
    return width;
}

// lines is the most lines the text may take, and width the room for each. cut is expected whenever
// part of the text is left out.
struct FitCase {
    const char* name;
    const char* text;
    int width;
    int lines;
    bool wrap;
    std::vector<std::string> expected;
    bool cut;
};

class FitTextRule : public testing::TestWithParam<FitCase> {};

TEST_P(FitTextRule, WrapsOrEndsInAnEllipsis) {
    const FitCase& c = GetParam();
    const ui::TFittedText fitted = ui::FitText(c.text, c.width, c.lines, c.wrap, Measure);
    EXPECT_EQ(fitted.lines, c.expected);
    EXPECT_EQ(fitted.cut, c.cut);
}

// Width 80 holds 8 units: "Windows" takes 7 and the ellipsis 1, so the blank before it has to go.
// Width 100 holds exactly the 10 bytes of "SSE, SSE2,", and "AVX" moves to the next line. When a
// third line has no room, the second takes the dots although it would fit by itself. The lambda at
// the end names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Cases, FitTextRule,
    testing::Values(
        FitCase{"FitsUnchanged", "DDR4", 100, 1, false, {"DDR4"}, false},
        FitCase{"SingleLineTooWide", "Windows 11 Pro", 80, 1, false, {"Windows" + kDots}, true},
        FitCase{"WrapsAtBlanks", "SSE, SSE2, AVX", 100, 2, true, {"SSE, SSE2,", "AVX"}, false},
        FitCase{"LineBreaksStartLines",
                "1. A (8 MB)\r\n2. B (4 MB)\r\n",
                200,
                5,
                true,
                {"1. A (8 MB)", "2. B (4 MB)"},
                false},
        FitCase{
            "MoreLinesThanRoomEndsTheLastInDots", "a\r\nb\r\nc\r\n", 100, 2, true, {"a", "b" + kDots}, true},
        FitCase{
            "LongWordBrokenBetweenCharacters", "ABCDEFGHIJKL", 50, 3, true, {"ABCDE", "FGHIJ", "KL"}, false},
        FitCase{"LineBreakInSingleLineLabelIsCut", "first\r\nsecond", 200, 1, false, {"first" + kDots}, true},
        FitCase{"EmptyText", "", 100, 1, false, {}, false}),
    [](const testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });

TEST(FitText, NeverCutsInsideAUtf8Character) {
    // "ä" is two bytes: room for one of them is no room for the character.
    const ui::TFittedText fitted = ui::FitText("Kapazität", 90, 1, false, Measure);
    // The word has 10 bytes, so 100 pixels, and is too wide for 90. "Kapazit" with the ellipsis
    // takes 80; the 10 left over would hold just the first byte of "ä" and leave broken UTF-8.
    ASSERT_EQ(fitted.lines.size(), 1u);
    EXPECT_EQ(fitted.lines[0], "Kapazit" + kDots);
}

// Two value labels sit on a visible page and a third on a hidden panel. Clicking one copies its
// caption to the recording host.
struct ValueForm {
    ui::TForm form{nullptr};
    ui::RecordingFormHost host;
    ui::TPanel* page;
    ui::TValueLabel* a;
    ui::TValueLabel* b;
    ui::TValueLabel* hidden;

    ValueForm() {
        form.SetClientSize(400, 200);
        form.SetHost(&host);
        page = form.Create<ui::TPanel>();
        page->SetParent(&form);
        page->SetBounds(0, 0, 400, 200);
        a = Add(page, "A", 0);
        b = Add(page, "B", 30);
        auto* other = form.Create<ui::TPanel>();
        other->SetParent(&form);
        other->SetVisible(false);
        // This label's own flag stays visible; it is out of sight only through its parent, which
        // the Tab order has to respect.
        hidden = Add(other, "Hidden", 60);
    }
    ui::TValueLabel* Add(ui::TControl* parent, const char* name, int top) {
        auto* l = form.Create<ui::TValueLabel>();
        l->SetName(name);
        l->SetParent(parent);
        l->SetBounds(10, top, 100, 18);
        l->SetCaption(std::string("value ") + name);
        l->SetHint("In Zwischenablage kopieren");
        l->OnClick = [](ui::TControl& s) { ui::CopyCaptionToClipboard(s); };
        return l;
    }
};

TEST(ValueLabel, CutTextShowsTheWholeTextAsHint) {
    ValueForm f;
    ui::RecordingCanvas canvas;  // 7 pixels a character: 14 fit into 100
    f.a->SetCaption("Intel(R) Core(TM) i7-12700K");
    // Fitting needs a canvas to measure with, so the form is painted before Cut() and HintText()
    // are asked. The caption has 27 characters, 189 pixels, for a label 100 wide.
    f.form.PaintAll(canvas);
    EXPECT_TRUE(f.a->Cut());
    EXPECT_EQ(f.a->HintText(), "Intel(R) Core(TM) i7-12700K");
    EXPECT_FALSE(f.b->Cut());
    // "value B" fits, so the hint set in Add stays in use.
    EXPECT_EQ(f.b->HintText(), "In Zwischenablage kopieren");
}

TEST(ValueLabel, TabSkipsHiddenPagesAndWrapsAround) {
    ValueForm f;
    // The two flags are Ctrl and Shift. Nothing has the focus yet, so the first Tab goes to A.
    EXPECT_TRUE(f.form.HandleKeyDown(ui::TForm::kKeyTab, false, false));
    EXPECT_EQ(f.form.FocusedControl(), f.a);
    f.form.HandleKeyDown(ui::TForm::kKeyTab, false, false);
    EXPECT_EQ(f.form.FocusedControl(), f.b);
    f.form.HandleKeyDown(ui::TForm::kKeyTab, false, false);
    // After B comes A again and not the label on the hidden panel.
    EXPECT_EQ(f.form.FocusedControl(), f.a);
    f.form.HandleKeyDown(ui::TForm::kKeyTab, false, true);  // Shift+Tab
    // Going back from the first label wraps round to the last one that can be reached.
    EXPECT_EQ(f.form.FocusedControl(), f.b);
    EXPECT_TRUE(f.form.ShowFocusCues());
}

TEST(ValueLabel, EnterAndCtrlCCopyTheFocusedValue) {
    ValueForm f;
    f.b->SetCaption("1. A (8 MB)\r\n2. B (4 MB)\r\n");
    f.form.SetFocusedControl(f.b);
    // The result says whether the form used the key; a C without Ctrl is left to others.
    EXPECT_TRUE(f.form.HandleKeyDown(ui::TForm::kKeyReturn, false, false));
    EXPECT_TRUE(f.form.HandleKeyDown(ui::TForm::kKeyC, true, false));
    EXPECT_FALSE(f.form.HandleKeyDown(ui::TForm::kKeyC, false, false));  // plain C copies nothing
    // One entry for each of the two keys, both with the full caption and its line breaks.
    EXPECT_EQ(f.host.clipboard,
              (std::vector<std::string>{"1. A (8 MB)\r\n2. B (4 MB)\r\n", "1. A (8 MB)\r\n2. B (4 MB)\r\n"}));
}

TEST(ValueLabel, FocusFrameOnlyAfterKeyboardUse) {
    ValueForm f;
    // Paints the form onto a fresh canvas at each call and looks for a frame. The first check
    // shows that nothing else in this form draws one.
    auto framed = [&f] {
        ui::RecordingCanvas canvas;
        f.form.PaintAll(canvas);
        for (const auto& op : canvas.ops) {
            if (op.kind == "FrameRect") {
                return true;
            }
        }
        return false;
    };
    f.form.SetFocusedControl(f.a);  // as a mouse click does
    EXPECT_FALSE(framed());
    // Tab does two things here: it moves the focus from A to B and switches the focus cues on.
    f.form.HandleKeyDown(ui::TForm::kKeyTab, false, false);
    EXPECT_TRUE(framed());
}

TEST(ValueLabel, AccessibleNameIsTheTitleInItsCurrentLanguage) {
    ValueForm f;
    auto* title = f.form.Create<ui::TLabel>();
    title->SetCaption("Kapazität");
    // The value label refers to the title and reads its caption when asked, so a change of
    // language needs no second call.
    f.a->SetTitleLabel(title);
    EXPECT_EQ(f.a->AccessibleName(), "Kapazität");
    title->SetCaption("Capacity");
    EXPECT_EQ(f.a->AccessibleName(), "Capacity");

    // The window hears of each focus move with the title as name and the shown text as value.
    f.form.HandleKeyDown(ui::TForm::kKeyTab, false, false);
    // Moves on to B, which has no title label; for that reason only its value is checked below.
    f.form.HandleKeyDown(ui::TForm::kKeyTab, false, false);
    // Ends the test if a call is absent, before the list is indexed.
    ASSERT_EQ(f.host.focusCalls.size(), 2u);
    EXPECT_EQ(f.host.focusCalls[0].name, "Capacity");
    EXPECT_EQ(f.host.focusCalls[0].value, "value A");
    EXPECT_EQ(f.host.focusCalls[1].value, "value B");
}

}  // namespace
