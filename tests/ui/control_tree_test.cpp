/*
 * Checks the control tree through forms that have no window host: hit testing in design and device
 * pixels, visibility, parent changes, deletion, radio groups and access to texts by property name.
 * The hit tests and tree tests each build a fresh Tree, so a moved, hidden or deleted control
 * cannot affect the next test. Controls come from form.Create, get their place through SetParent
 * and SetBounds, and are then compared by pointer with what the form finds at a point.
 */
#include <gtest/gtest.h>

#include "ui/bmp_button.h"
#include "ui/combo_box.h"
#include "ui/form.h"
#include "ui/label.h"
#include "ui/panel.h"
#include "ui/task_dialog.h"

namespace {

using ui::TControl;

// Bounds are relative to the parent. On the form the panel covers x 100 to 300 and y 100 to 200,
// Lower x 110 to 160 and Upper x 130 to 180, both labels at y 110 to 130. The points used in the
// tests below are form coordinates and depend on these numbers.
struct Tree {
    ui::TForm form{nullptr};
    ui::TPanel* panel;
    ui::TLabel* lower;
    ui::TLabel* upper;

    Tree() {
        form.SetClientSize(400, 300);
        panel = form.Create<ui::TPanel>();
        panel->SetName("Panel");
        panel->SetParent(&form);
        panel->SetBounds(100, 100, 200, 100);
        lower = form.Create<ui::TLabel>();
        lower->SetName("Lower");
        lower->SetParent(panel);
        lower->SetBounds(10, 10, 50, 20);
        // Upper joins the panel after Lower and therefore lies above it. Exchanging the two blocks
        // would turn the z-order round and break the overlap expectations.
        upper = form.Create<ui::TLabel>();
        upper->SetName("Upper");
        upper->SetParent(panel);
        upper->SetBounds(30, 10, 50, 20);  // overlaps Lower from x 30 to 60
    }
};

TEST(HitTest, TopmostChildWinsWhereSiblingsOverlap) {
    Tree t;
    // Less the panel's origin this is (45, 15), inside Lower's x range 10 to 60 and inside Upper's
    // 30 to 80.
    EXPECT_EQ(t.form.ControlAtPos(145, 115), t.upper);  // overlap, Upper is on top
    EXPECT_EQ(t.form.ControlAtPos(115, 115), t.lower);  // only Lower
    EXPECT_EQ(t.form.ControlAtPos(250, 180), t.panel);  // panel without child
    EXPECT_EQ(t.form.ControlAtPos(5, 5), &t.form);
    EXPECT_EQ(t.form.ControlAtPos(400, 10), nullptr);  // right edge is outside
}

TEST(HitTest, ZOrderChangesFollowBringToFrontAndSendToBack) {
    Tree t;
    t.lower->BringToFront();
    EXPECT_EQ(t.form.ControlAtPos(145, 115), t.lower);
    // Controls() runs from bottom to top: the last entry is the frontmost sibling, the first one
    // lies behind the others.
    EXPECT_EQ(t.panel->Controls().back(), t.lower);
    t.lower->SendToBack();
    EXPECT_EQ(t.form.ControlAtPos(145, 115), t.upper);
    EXPECT_EQ(t.panel->Controls().front(), t.lower);
}

TEST(HitTest, HiddenOrDisabledControlsLetThePointThrough) {
    Tree t;
    t.upper->Hide();
    EXPECT_EQ(t.form.ControlAtPos(145, 115), t.lower);
    // Upper is shown again before it is disabled, so the next result comes from the disabled state
    // alone.
    t.upper->Show();
    t.upper->SetEnabled(false);
    EXPECT_EQ(t.form.ControlAtPos(145, 115), t.lower);
    t.panel->SetEnabled(false);  // a disabled container takes its children with it
    // Lower itself is still enabled at this point, but the search does not descend into a disabled
    // panel and the form behind it answers.
    EXPECT_EQ(t.form.ControlAtPos(115, 115), &t.form);
}

TEST(HitTest, ChildrenAreClippedToTheirParent) {
    Tree t;
    t.upper->SetBounds(180, 10, 100, 20);  // reaches 80 pixels beyond the panel's right edge
    // Upper now spans x 280 to 380 on the form while the panel ends at 300. 290 lies in both; 330
    // lies in the label's bounds only and must not hit it.
    EXPECT_EQ(t.form.ControlAtPos(290, 115), t.upper);
    EXPECT_EQ(t.form.ControlAtPos(330, 115), &t.form);
}

TEST(HitTest, DevicePointsMapThroughTheFormDpi) {
    Tree t;
    // 144 dpi scales by 1.5, so the panel begins at device pixel 150 and Lower at 165.
    t.form.SetDpi(144);
    // Design (145, 115) lies at device (217.5, 172.5).
    EXPECT_EQ(t.form.ControlAtDevice(218, 173), t.upper);
    EXPECT_EQ(t.form.ControlAtDevice(145, 115),
              &t.form);  // the design numbers as device pixels miss the panel
    // 160 / 1.5 gives design pixel 106: inside the panel, which starts at 100, but short of Lower,
    // which starts at 110.
    EXPECT_EQ(t.form.ControlAtDevice(160, 160), t.panel);
}

TEST(Visibility, ShowingFollowsEveryParent) {
    Tree t;
    EXPECT_TRUE(t.lower->Showing());
    t.panel->Hide();
    // Visible() reports the control's own flag, which hiding the parent leaves alone. Showing()
    // also needs each parent up to the form to be visible.
    EXPECT_TRUE(t.lower->Visible());
    EXPECT_FALSE(t.lower->Showing());
    t.panel->Show();
    t.form.Hide();
    EXPECT_FALSE(t.lower->Showing());
}

TEST(Tree, AbsoluteRectAddsParentOffsets) {
    Tree t;
    // Left is 100 + 30 and top is 100 + 10; the size 50 x 20 then gives right 180 and bottom 130.
    EXPECT_EQ(t.upper->AbsoluteRect(), (ui::TRect{130, 110, 180, 130}));
    EXPECT_EQ(t.upper->Form(), &t.form);
}

TEST(Tree, ParentCyclesAreRefused) {
    Tree t;
    // Lower is a child of the panel, so accepting this would close a loop that no walk up or down
    // the tree could leave. The call is ignored and the old parent stays; the same holds for a
    // control named as its own parent.
    t.panel->SetParent(t.lower);
    EXPECT_EQ(t.panel->Parent(), &t.form);
    t.panel->SetParent(t.panel);
    EXPECT_EQ(t.panel->Parent(), &t.form);
}

TEST(Tree, DestroyedChildLeavesItsParent) {
    Tree t;
    // The label is deleted directly while its parent lives on. It has to take itself out of the
    // panel's list, or the hit test below would follow a dangling pointer.
    delete t.upper;
    EXPECT_EQ(t.panel->Controls().size(), 1u);
    EXPECT_EQ(t.form.ControlAtPos(145, 115), t.lower);
}

TEST(RadioGroup, ExactlyOneButtonOfAGroupIsDown) {
    ui::TForm form(nullptr);
    form.SetClientSize(500, 100);
    std::vector<ui::TBmpButton*> group;
    for (int i = 0; i < 3; ++i) {
        auto* b = form.Create<ui::TBmpButton>();
        b->SetParent(&form);
        b->SetBounds(i * 100, 0, 90, 90);
        b->SetGroupIndex(1);
        group.push_back(b);
    }
    auto* loner = form.Create<ui::TBmpButton>();  // another group
    loner->SetParent(&form);
    loner->SetGroupIndex(2);
    // Set before the group is used, so the later check shows that changes in group 1 leave a
    // button of group 2 down.
    loner->SetDown(true);

    group[0]->SetDown(true);
    // A click presses the third button and releases the first, which was down until now.
    group[2]->Click();
    EXPECT_FALSE(group[0]->Down());
    EXPECT_FALSE(group[1]->Down());
    EXPECT_TRUE(group[2]->Down());
    EXPECT_TRUE(loner->Down());

    group[2]->SetDown(false);  // the down button of a group cannot be raised by itself
    EXPECT_TRUE(group[2]->Down());
    group[2]->Click();  // clicking the down button keeps it down
    EXPECT_TRUE(group[2]->Down());
}

TEST(RadioGroup, ClickRunsAfterTheDownStateChanged) {
    ui::TForm form(nullptr);
    auto* a = form.Create<ui::TBmpButton>();
    a->SetParent(&form);
    a->SetGroupIndex(1);
    bool downInHandler = false;
    // The handler reads the state while the click is still being handled. The cast is valid
    // because this handler is attached to a TBmpButton only.
    a->OnClick = [&](TControl& s) { downInHandler = static_cast<ui::TBmpButton&>(s).Down(); };
    a->Click();
    EXPECT_TRUE(downInHandler);
}

struct PropertyCase {
    const char* property;
    const char* value;
};

TEST(StringProperties, TextsAreReachableByNameWithoutRegardToCase) {
    ui::TForm form(nullptr);
    auto* label = form.Create<ui::TLabel>();
    // The second name is written in lower case on purpose: it must reach the same text as Hint().
    for (const PropertyCase& c : {PropertyCase{"Caption", "Bezeichnung"}, PropertyCase{"hint", "Kopieren"}}) {
        EXPECT_TRUE(label->SetStringProperty(c.property, c.value)) << c.property;
        EXPECT_EQ(label->GetStringProperty(c.property), c.value) << c.property;
    }
    EXPECT_EQ(label->Caption(), "Bezeichnung");
    EXPECT_EQ(label->Hint(), "Kopieren");
    // An unknown name is reported by false or nullopt, not by an empty text, so callers can tell a
    // missing property from an empty one. The same goes for a list property on a control without a
    // list.
    EXPECT_FALSE(label->SetStringProperty("Title", "x"));
    EXPECT_EQ(label->GetStringProperty("Title"), std::nullopt);
    EXPECT_EQ(label->GetStringsProperty("Items"), std::nullopt);
}

TEST(StringProperties, ComboBoxItemsTranslateWithoutLosingTheSelection) {
    ui::TForm form(nullptr);
    auto* box = form.Create<ui::TComboBox>();
    box->SetItems({"Gesamtauslastung", "Temperatur"});
    box->SetItemIndex(1);
    EXPECT_EQ(box->GetStringProperty("Text"), "Temperatur");
    // The new list replaces the texts but index 1 stays selected, so the choice moves from
    // "Temperatur" to its translation "Temperature".
    EXPECT_TRUE(box->SetStringsProperty("Items", {"Total load", "Temperature"}));
    EXPECT_EQ(box->ItemIndex(), 1);
    EXPECT_EQ(box->GetStringsProperty("items"), (std::vector<std::string>{"Total load", "Temperature"}));
}

TEST(StringProperties, TaskDialogExposesItsTexts) {
    ui::TForm form(nullptr);
    auto* dialog = form.Create<ui::TTaskDialog>();
    for (const char* p : {"Title", "Instruction", "Content", "Footer"}) {
        EXPECT_TRUE(dialog->SetStringProperty(p, std::string(p) + "!"));
        EXPECT_EQ(dialog->GetStringProperty(p), std::string(p) + "!");
    }
    EXPECT_TRUE(dialog->SetStringsProperty("CustomButtons", {"OK", "Cancel"}));
    // The list set by name arrives in the dialog's public CustomButtons field, in the same order.
    EXPECT_EQ(dialog->CustomButtons, (std::vector<std::string>{"OK", "Cancel"}));
    EXPECT_EQ(dialog->GetStringProperty("Caption"), std::nullopt);
}

}  // namespace
