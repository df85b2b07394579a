/*
 * Sends mouse events to a form and checks what comes out on both sides: the handlers of the
 * control under the mouse, and the requests the form passes to its host. Coordinates go in as
 * device pixels; the form finds the control, keeps track of hover and press, and calls the
 * handlers with positions relative to that control. A RecordingFormHost stands in for the window
 * and keeps clipboard texts and repaint areas, and answers popup menus from a prepared list.
 */
#include <gtest/gtest.h>

#include "ui/combo_box.h"
#include "ui/form.h"
#include "ui/label.h"
#include "ui/panel.h"
#include "ui/recording_form_host.h"

namespace {

using ui::TControl;
using ui::TMouseButton;

// A covers x 0 to 99 and B x 100 to 199, both 50 pixels high. Until a test calls SetDpi, device
// and design pixels are the same. The handlers capture this object's address, so it must not be
// copied or moved.
struct InputForm {
    ui::TForm form{nullptr};
    ui::RecordingFormHost host;
    ui::TLabel* a;
    ui::TLabel* b;
    std::vector<std::string> log;

    InputForm() {
        form.SetClientSize(300, 100);
        form.SetHost(&host);
        a = Add("A", 0);
        b = Add("B", 100);
    }
    ui::TLabel* Add(const char* name, int left) {
        auto* l = form.Create<ui::TLabel>();
        l->SetName(name);
        l->SetParent(&form);
        l->SetBounds(left, 0, 100, 50);
        l->OnClick = [this](TControl& s) { log.push_back("click " + s.Name()); };
        l->OnMouseEnter = [this](TControl& s) { log.push_back("enter " + s.Name()); };
        l->OnMouseLeave = [this](TControl& s) { log.push_back("leave " + s.Name()); };
        l->OnMouseDown = [this](TControl& s, TMouseButton, int x, int y) {
            log.push_back("down " + s.Name() + " " + std::to_string(x) + "," + std::to_string(y));
        };
        return l;
    }
};

TEST(FormInput, PressAndReleaseOnTheSameControlClicks) {
    InputForm f;
    // There was no mouse move before, yet the press enters B first. The logged x is 120 less B's
    // left edge of 100.
    f.form.HandleMouseDown(TMouseButton::Left, 120, 10);
    f.form.HandleMouseUp(TMouseButton::Left, 130, 20);
    EXPECT_EQ(f.log, (std::vector<std::string>{"enter B", "down B 20,10", "click B"}));
}

TEST(FormInput, ReleaseOverAnotherControlDoesNotClick) {
    InputForm f;
    f.form.HandleMouseDown(TMouseButton::Left, 20, 10);
    f.form.HandleMouseUp(TMouseButton::Left, 120, 10);
    // Only clicks are counted, so the test does not depend on which enter and leave events the
    // release causes.
    EXPECT_EQ(
        std::count(f.log.begin(), f.log.end(), "click A") + std::count(f.log.begin(), f.log.end(), "click B"),
        0);
}

TEST(FormInput, RightButtonDoesNotClick) {
    InputForm f;
    f.form.HandleMouseDown(TMouseButton::Right, 20, 10);
    f.form.HandleMouseUp(TMouseButton::Right, 20, 10);
    // The right button still reports the press; only the click is reserved for the left one.
    EXPECT_EQ(f.log, (std::vector<std::string>{"enter A", "down A 20,10"}));
}

TEST(FormInput, HoverEntersAndLeavesOncePerControl) {
    InputForm f;
    f.form.HandleMouseMove(10, 10);
    // Still inside A, so this move adds nothing to the log.
    f.form.HandleMouseMove(20, 10);
    f.form.HandleMouseMove(150, 10);
    f.form.HandleMouseLeave();
    EXPECT_EQ(f.log, (std::vector<std::string>{"enter A", "leave A", "enter B", "leave B"}));
    EXPECT_FALSE(f.b->Hovered());
}

TEST(FormInput, CoordinatesAreScaledBackToDesignPixels) {
    InputForm f;
    f.form.SetDpi(192);
    f.form.HandleMouseDown(TMouseButton::Right, 240, 40);  // design (120, 20)
    EXPECT_EQ(f.log.back(), "down B 20,20");
}

TEST(FormInput, LosingTheMouseEndsThePressWithoutClick) {
    InputForm f;
    f.form.HandleMouseDown(TMouseButton::Left, 20, 10);
    EXPECT_TRUE(f.a->Pressed());
    f.form.HandleMouseLeave();
    EXPECT_FALSE(f.a->Pressed());
    // The release lands on the very control that was pressed, but the press ended when the mouse
    // left, so no click follows.
    f.form.HandleMouseUp(TMouseButton::Left, 20, 10);
    EXPECT_EQ(std::count(f.log.begin(), f.log.end(), "click A"), 0);
}

TEST(FormInput, ControlDestroyedUnderTheMouseIsForgotten) {
    InputForm f;
    f.form.HandleMouseDown(TMouseButton::Left, 20, 10);
    // At this moment A is both hovered and pressed, and the form has to drop both references.
    delete f.a;
    EXPECT_EQ(f.form.HoverControl(), nullptr);
    f.form.HandleMouseMove(150, 10);  // would touch the freed control if it were remembered
    f.form.HandleMouseUp(TMouseButton::Left, 150, 10);
    // The release over B adds no click, because the press belonged to the deleted control.
    EXPECT_EQ(f.log.back(), "enter B");
}

TEST(FormInput, HidingAControlEndsItsHover) {
    InputForm f;
    f.form.HandleMouseMove(10, 10);
    // The hover ends at once, without waiting for the next mouse move.
    f.a->Hide();
    EXPECT_EQ(f.form.HoverControl(), nullptr);
    EXPECT_FALSE(f.a->Hovered());
}

TEST(FormInput, CursorComesFromTheControlUnderTheMouse) {
    InputForm f;
    f.b->SetCursor(ui::TCursor::HandPoint);
    EXPECT_EQ(f.form.CursorAtDevice(150, 10), ui::TCursor::HandPoint);
    EXPECT_EQ(f.form.CursorAtDevice(20, 10), ui::TCursor::Arrow);
}

TEST(FormHost, ValueLabelCopiesItsCaption) {
    InputForm f;
    f.a->SetCaption("Intel(R) Core(TM)\r\ni7");
    // Replaces the logging handler from Add. The caption must arrive on the clipboard with its
    // line break unchanged.
    f.a->OnClick = ui::CopyCaptionToClipboard;
    f.form.HandleMouseDown(TMouseButton::Left, 20, 10);
    f.form.HandleMouseUp(TMouseButton::Left, 20, 10);
    EXPECT_EQ(f.host.clipboard, (std::vector<std::string>{"Intel(R) Core(TM)\r\ni7"}));
}

TEST(FormHost, WithoutAHostRequestsDoNothing) {
    ui::TForm form(nullptr);
    auto* label = form.Create<ui::TLabel>();
    label->SetParent(&form);
    ui::CopyCaptionToClipboard(*label);
    form.Minimize();
    form.Terminate();
    form.StartWindowDrag();
    // The result tells the caller that the corners were not rounded.
    EXPECT_FALSE(form.RoundWindowCorners());
}

TEST(FormHost, ChangesOfShowingControlsAskForRepaintOfTheirArea) {
    InputForm f;
    f.form.SetDpi(144);
    // Drops the requests made by the setup and the DPI change, so what follows comes from the
    // caption alone.
    f.host.invalidated.clear();
    f.b->SetCaption("neu");
    ASSERT_FALSE(f.host.invalidated.empty());
    // B's design area 100 to 200 by 0 to 50, times 1.5.
    EXPECT_EQ(f.host.invalidated.back(), (ui::TRect{150, 0, 300, 75}));
    f.host.invalidated.clear();
    f.b->Hide();
    f.b->SetCaption("unsichtbar");
    EXPECT_EQ(f.host.invalidated.size(), 1u);  // only the hiding itself
}

TEST(FormHost, ComboBoxAppliesThePickedItem) {
    InputForm f;
    auto* box = f.form.Create<ui::TComboBox>();
    box->SetParent(&f.form);
    box->SetBounds(0, 60, 200, 26);
    box->SetItems({"Gesamtauslastung", "Temperatur"});
    box->SetItemIndex(0);
    int changes = 0;
    box->OnChange = [&](TControl&) { ++changes; };
    // Holds one answer, for the first menu. The second click finds none left, which counts as
    // dismissing the menu.
    f.host.popupAnswers = {1};
    f.form.HandleMouseDown(TMouseButton::Left, 10, 70);
    f.form.HandleMouseUp(TMouseButton::Left, 10, 70);
    EXPECT_EQ(box->ItemIndex(), 1);
    EXPECT_EQ(changes, 1);
    f.form.HandleMouseDown(TMouseButton::Left, 10, 70);  // menu dismissed: nothing changes
    f.form.HandleMouseUp(TMouseButton::Left, 10, 70);
    EXPECT_EQ(box->ItemIndex(), 1);
    EXPECT_EQ(changes, 1);
}

}  // namespace
