/*
 * Pins down what the main window looks like before anyone works with it: where named controls sit,
 * their classes and captions, what the dialogs offer, and that painting stays inside the client
 * area. Each test builds its own FormMainTest, so showing the report link or changing the DPI in
 * one cannot affect another. Layout is checked in design pixels, and painting is then repeated at
 * a second DPI through a recording canvas. The last test covers the lookup that turns a message
 * number into text from LangStrings.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/text.h"
#include "form_main_fixture.h"

namespace {

using apptest::FormMainTest;

// One expected control. The strings are compared for exact equality, so an empty caption asserts
// that the control has no text, not that the caption is ignored.
struct Placement {
    const char* name;
    const char* className;
    ui::TRect bounds;  // design pixels within the client area
    const char* caption;
};

// The places the host, the translation files and the later pages rely on.
TEST(Layout, NamedControlsSitWhereTheWindowDesignPutsThem) {
    // The five page buttons are 158 wide and start 185 apart (31, 216, 401, 586, 771), which
    // leaves 27 between neighbours. The five page panels share one rectangle, so which page the
    // user sees depends on visibility and stacking, not on position.
    const Placement placements[] = {
        {"ImageMain", "TImage", {0, 0, 960, 720}, ""},
        {"VirtualImageLogo", "TImage", {8, 6, 228, 33}, ""},
        {"RzBmpButtonMinimize", "TImgButton", {898, 10, 921, 31}, ""},
        {"RzBmpButtonClose", "TImgButton", {926, 10, 949, 31}, ""},
        {"RzBmpButtonSystem", "TBmpButton", {31, 70, 189, 160}, "System"},
        {"RzBmpButtonDrives", "TBmpButton", {216, 70, 374, 160}, "Festplatten"},
        {"RzBmpButtonCPU", "TBmpButton", {401, 70, 559, 160}, "Prozessor"},
        {"RzBmpButtonRAM", "TBmpButton", {586, 70, 744, 160}, "Arbeitsspeicher"},
        {"RzBmpButtonGPU", "TBmpButton", {771, 70, 929, 160}, "Grafikprozessor"},
        {"RzPanelSystem", "TPanel", {0, 180, 960, 692}, ""},
        {"RzPanelDrives", "TPanel", {0, 180, 960, 692}, ""},
        {"RzPanelCPU", "TPanel", {0, 180, 960, 692}, ""},
        {"RzPanelRAM", "TPanel", {0, 180, 960, 692}, ""},
        {"RzPanelGPU", "TPanel", {0, 180, 960, 692}, ""},
        {"RzPanelWait",
         "TPanel",
         {0, 41, 960, 691},
         "Einen Augenblick bitte, Ihr Computer wird analysiert..."},
        {"RzPanelMonitor", "TPanel", {0, 41, 960, 691}, ""},
        {"RzPanelNotification", "TPanel", {0, 41, 960, 691}, ""},
        {"LabelReport", "TLabel", {808, 698, 948, 715}, "HTML-Report erstellen"},
    };
    FormMainTest t;
    EXPECT_EQ(t.form->Name(), "FormMain");
    EXPECT_EQ(t.form->Caption(), "Quillon");
    EXPECT_EQ(t.form->ClientWidth(), 960);
    EXPECT_EQ(t.form->ClientHeight(), 720);
    for (const Placement& p : placements) {
        // The cast gives null both for an unknown name and for a component that is not a control,
        // so the ASSERT has to stop the test before the pointer is used.
        auto* control = dynamic_cast<ui::TControl*>(t.form->FindComponent(p.name));
        ASSERT_NE(control, nullptr) << p.name;
        EXPECT_EQ(control->ClassName(), p.className) << p.name;
        EXPECT_EQ(control->AbsoluteRect(), p.bounds) << p.name;
        EXPECT_EQ(control->Caption(), p.caption) << p.name;
    }
    EXPECT_EQ(t.form->RzPanelWait->Font(), (ui::TFontSpec{"Segoe UI", 19, false, ui::kAccentColor}));
    EXPECT_EQ(t.form->RzBmpButtonDrives->Font(), (ui::TFontSpec{"Segoe UI", 16, false, ui::kWhite}));
    for (ui::TPanel* page : t.form->PagePanels()) {
        EXPECT_EQ(page->Color(), ui::kPanelColor) << page->Name();
    }
}

TEST(Layout, EveryComponentHasAUniqueNameForTheTranslator) {
    FormMainTest t;
    std::set<std::string> names;
    // Names are lowered before insertion, so two that differ only in case count as duplicates:
    // insert() then reports false in second.
    for (core::TComponent* c : t.form->Components()) {
        EXPECT_FALSE(c->Name().empty()) << c->ClassName();
        EXPECT_TRUE(names.insert(core::LowerCase(c->Name())).second) << c->Name();
    }
    for (const char* name : {"ElComboBoxCPUMain", "ElComboBoxCPUSide", "ElComboBoxDrivesSelected",
                             "ElComboBoxGPUSelected", "LabelLanguage", "LabelVersion", "AdvMetroHintMain",
                             "AdvMetroTaskDialogError", "AdvMetroTaskDialogOKCancel"}) {
        EXPECT_NE(t.form->FindComponent(name), nullptr) << name;
    }
}

TEST(Layout, DialogsCarryTheProgramTitleAndTheirButtons) {
    FormMainTest t;
    EXPECT_EQ(t.form->AdvMetroTaskDialogError->GetStringProperty("Title"), "Quillon");
    EXPECT_EQ(t.form->AdvMetroTaskDialogError->MinimumWidth, 450);
    EXPECT_TRUE(t.form->AdvMetroTaskDialogError->CustomButtons.empty());
    EXPECT_EQ(t.form->AdvMetroTaskDialogOKCancel->GetStringsProperty("CustomButtons"),
              (std::vector<std::string>{"OK", "Abbrechen"}));
    // The fake host replies with the first custom button, "OK", and Execute must pass that
    // button's id through unchanged as 100.
    t.host.dialogAnswers = {ui::kFirstCustomButtonId};
    EXPECT_EQ(t.form->AdvMetroTaskDialogOKCancel->Execute(t.form->Host()), 100);
    EXPECT_EQ(t.host.dialogs.at(0).title, "Quillon");
}

TEST(Layout, WholeWindowPaintsInsideTheClientArea) {
    FormMainTest t;
    // The link's caption is among the texts expected below, so it has to be visible before
    // painting.
    t.form->LabelReport->Show();
    // 144 is one and a half times the standard 96, so rounding and font scaling get a chance to
    // push something over the edge.
    for (int dpi : {96, 144}) {
        t.form->SetDpi(dpi);
        ui::RecordingCanvas canvas;
        t.form->PaintAll(canvas);
        EXPECT_TRUE(canvas.AllInside(t.form->DeviceRect(dpi))) << dpi;
        const auto texts = canvas.Texts();
        for (const char* caption : {"System", "Grafikprozessor", "HTML-Report erstellen", "Quillon"}) {
            EXPECT_NE(std::find(texts.begin(), texts.end(), caption), texts.end())
                << caption << " at " << dpi;
        }
        // The auto-sized report link keeps its right edge.
        EXPECT_EQ(t.form->LabelReport->Left() + t.form->LabelReport->Width(), 948);
    }
}

}  // namespace

namespace {

// Message n reads LangStrings[n], with 1 and 75 as the two ends of the range. The numbers just
// past them, 0 and 76, and those further out must give an empty string and not reach into the
// table.
TEST(Messages, NumberedOneToSeventyFiveAndEmptyOutside) {
    apptest::FormMainTest t;
    t.form->LangStrings[1] = "first";
    t.form->LangStrings[75] = "last";
    EXPECT_EQ(t.form->Message(app::TMessage::CrashReportTitle), "first");
    EXPECT_EQ(t.form->Message(app::TMessage::PleaseWait), "last");
    for (int n : {0, -1, 76, 1000}) {
        EXPECT_EQ(t.form->Message(static_cast<app::TMessage>(n)), "") << n;
    }
}

}  // namespace
