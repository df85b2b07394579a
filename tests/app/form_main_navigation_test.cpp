/*
 * Covers how the main window moves between its pages and what hangs on that: button states, the
 * wait panel, the drop-down selectors, the load sampler and the title bar. A page click hides and
 * shows controls, pumps pending messages between the steps and calls the fill methods, which the
 * fixture records in calls. Since the pump hook can write to the same list, the tests can compare
 * the whole order of steps as text. Pumping also lets a second click arrive in mid-switch, so
 * nested clicks and failing pumps have tests of their own.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "form_main_fixture.h"

namespace {

using apptest::FakeSampler;
using apptest::FormMainTest;

struct PageCase {
    const char* button;
    const char* page;
};

// System is last because a new form already shows it; at that position its click is a real switch,
// coming from the GPU page.
constexpr PageCase kPages[] = {
    {"RzBmpButtonDrives", "RzPanelDrives"}, {"RzBmpButtonCPU", "RzPanelCPU"},
    {"RzBmpButtonRAM", "RzPanelRAM"},       {"RzBmpButtonGPU", "RzPanelGPU"},
    {"RzBmpButtonSystem", "RzPanelSystem"},
};

// One form goes through all pages, so each click must also release the button pressed before it.
// Comparing VisiblePages with a single name proves that the other pages are hidden.
TEST(Navigation, EachButtonShowsOnlyItsPageAndIsTheOneDown) {
    FormMainTest t;
    for (const PageCase& c : kPages) {
        auto* button = dynamic_cast<ui::TBmpButton*>(t.form->FindComponent(c.button));
        ASSERT_NE(button, nullptr) << c.button;
        t.Click(button);
        EXPECT_EQ(t.form->VisiblePages(), c.page) << c.button;
        for (ui::TBmpButton* b : t.form->PageButtons()) {
            EXPECT_EQ(b->Down(), b == button) << c.button << " / " << b->Name();
            EXPECT_EQ(b->CaptionColor(), b == button ? ui::kDarkTextColor : ui::kWhite)
                << c.button << " / " << b->Name();
        }
    }
}

TEST(Navigation, AtStartOnlyTheSystemPageShowsAndItsButtonIsDown) {
    FormMainTest t;
    EXPECT_EQ(t.form->VisiblePages(), "RzPanelSystem");
    EXPECT_TRUE(t.form->RzBmpButtonSystem->Down());
    EXPECT_EQ(t.form->RzBmpButtonSystem->CaptionColor(), ui::kDarkTextColor);
    EXPECT_EQ(t.form->RzBmpButtonCPU->CaptionColor(), ui::kWhite);
}

// The wait panel is treated like a page here: it hides the others when shown and disappears when
// another page follows.
TEST(Navigation, ShowPageHidesTheWaitPanelUnlessItIsThePage) {
    FormMainTest t;
    t.form->ShowPage(t.form->RzPanelWait);
    EXPECT_EQ(t.form->VisiblePages(), "RzPanelWait");
    t.form->ShowPage(t.form->RzPanelMonitor);
    EXPECT_EQ(t.form->VisiblePages(), "RzPanelMonitor");
    t.form->RzPanelNotification->Show();  // shown by hand behind the page
    // Puts the page behind its siblings while it stays visible. ShowPage must not skip a page just
    // because it is visible already, or a panel on top would keep covering it.
    t.form->RzPanelSystem->SendToBack();
    t.form->ShowPage(t.form->RzPanelSystem);  // visible already: still brought to front
    EXPECT_EQ(t.form->VisiblePages(), "RzPanelSystem");
    // The point lies within several panels that share this area, so the hit test tells which one
    // is in front.
    EXPECT_EQ(t.form->ControlAtPos(480, 400), t.form->RzPanelSystem);
}

// A call posted beforehand runs inside ShowPage. Callers must therefore expect other handlers,
// even another page click, to run before ShowPage returns.
TEST(Navigation, ShowPageProcessesPendingMessagesOnce) {
    FormMainTest t;
    int ran = 0;
    t.machine.dispatcher.Post([&] { ++ran; });
    t.form->ShowPage(t.form->RzPanelRAM);
    EXPECT_EQ(t.dispatcher.pumps, 1);
    EXPECT_EQ(ran, 1);
}

// Records, at each pump, which pages are visible and which selectors are shown.
void TraceSelectors(FormMainTest& t) {
    // Pump entries go into the same list as the recorded fill calls, so a single comparison covers
    // the order of both. Each entry gives the visible pages and the state of the four selectors at
    // that moment.
    t.dispatcher.onPump = [&t] {
        auto shown = [](ui::TComboBox* box) { return box->Visible() ? "shown" : "hidden"; };
        t.form->calls.push_back(
            std::string("pump ") + t.form->VisiblePages() + " cpu:" + shown(t.form->ElComboBoxCPUMain) + "/" +
            shown(t.form->ElComboBoxCPUSide) + " drives:" + shown(t.form->ElComboBoxDrivesSelected) +
            " gpu:" + shown(t.form->ElComboBoxGPUSelected));
    };
}

// The selectors vanish while the old page is still in front, the page changes next, and they
// return before the page is filled. The handler is set before the sampler is resumed, so no
// interval can pass without a receiver.
TEST(Navigation, CpuPageStepsRunInOrder) {
    FormMainTest t;
    t.form->MonInterval = 500;
    auto* sampler = new FakeSampler;
    // Taken before the form becomes the sampler's owner; the steps are read through it afterwards.
    const auto log = sampler->log;
    // Hands over the one sampler created above, so it may run just once: a second call would give
    // the same object two owners.
    t.form->SysProcMonFactory = [sampler](app::TFormMain&) {
        return std::unique_ptr<app::ISampler>(sampler);
    };
    TraceSelectors(t);
    t.Click(t.form->RzBmpButtonCPU);
    EXPECT_EQ(t.form->calls, (std::vector<std::string>{
                                 "pump RzPanelSystem cpu:hidden/hidden drives:shown gpu:shown",
                                 "pump RzPanelCPU cpu:hidden/hidden drives:shown gpu:shown",
                                 "pump RzPanelCPU cpu:shown/shown drives:shown gpu:shown",
                                 "FillCPUPage",
                                 "SetCPUChartsTimeRange",
                             }));
    EXPECT_EQ(log->steps,
              (std::vector<std::string>{"handler set", "resume", "thread texts Quillon Main Thread"}));
}

// The wait panel is up before the drives are read, and FillDrivesList notes the visible page to
// prove it. The selector is hidden after the filling and comes back only when the drives page has
// replaced the wait panel.
TEST(Navigation, DrivesPageIsFilledBehindTheWaitPanel) {
    FormMainTest t;
    TraceSelectors(t);
    t.Click(t.form->RzBmpButtonDrives);
    EXPECT_EQ(t.form->calls, (std::vector<std::string>{
                                 "pump RzPanelWait cpu:shown/shown drives:shown gpu:shown",
                                 "FillDrivesList RzPanelWait",
                                 "pump RzPanelWait cpu:shown/shown drives:hidden gpu:shown",
                                 "pump RzPanelDrives cpu:shown/shown drives:hidden gpu:shown",
                                 "pump RzPanelDrives cpu:shown/shown drives:shown gpu:shown",
                             }));
}

// The GPU selector stays hidden until its list is filled, so it never appears with old entries.
// RAM and System have no selector of their own and need a single pump, with the filling after it.
TEST(Navigation, GpuAndRamAndSystemPagesStepsRunInOrder) {
    FormMainTest t;
    TraceSelectors(t);
    t.Click(t.form->RzBmpButtonGPU);
    EXPECT_EQ(t.form->calls, (std::vector<std::string>{
                                 "pump RzPanelSystem cpu:shown/shown drives:shown gpu:hidden",
                                 "pump RzPanelGPU cpu:shown/shown drives:shown gpu:hidden",
                                 "FillGPUList",
                                 "pump RzPanelGPU cpu:shown/shown drives:shown gpu:shown",
                             }));
    t.form->calls.clear();
    t.Click(t.form->RzBmpButtonRAM);
    EXPECT_EQ(t.form->calls, (std::vector<std::string>{
                                 "pump RzPanelRAM cpu:shown/shown drives:shown gpu:shown",
                                 "FillRAMPage",
                                 "SetRAMChartTimeRange",
                             }));
    t.form->calls.clear();
    t.Click(t.form->RzBmpButtonSystem);
    EXPECT_EQ(t.form->calls, (std::vector<std::string>{
                                 "pump RzPanelSystem cpu:shown/shown drives:shown gpu:shown",
                                 "FillSystemPage",
                             }));
}

// Page switches process pending messages half-way, so a second page click can arrive while the
// first is still running. The page that ends up in front must be the one whose button is down.
struct NestedClickCase {
    const char* first;
    const char* second;
    const char* page;
};

// The second click comes at the first pump of the first switch. For Drives that is while the wait
// panel is up, so the panel must not remain in front afterwards.
constexpr NestedClickCase kNestedClicks[] = {
    {"RzBmpButtonCPU", "RzBmpButtonRAM", "RzPanelRAM"},
    {"RzBmpButtonGPU", "RzBmpButtonSystem", "RzPanelSystem"},
    {"RzBmpButtonCPU", "RzBmpButtonGPU", "RzPanelGPU"},
    {"RzBmpButtonDrives", "RzBmpButtonCPU", "RzPanelCPU"},
};

TEST(Navigation, ClickDuringAPageSwitchEndsOnTheLastClickedPage) {
    for (const NestedClickCase& c : kNestedClicks) {
        FormMainTest t;
        auto* first = dynamic_cast<ui::TBmpButton*>(t.form->FindComponent(c.first));
        auto* second = dynamic_cast<ui::TBmpButton*>(t.form->FindComponent(c.second));
        ASSERT_TRUE(first != nullptr && second != nullptr);
        bool clicked = false;
        // The second click pumps messages as well and so enters this hook again. The flag is set
        // before the click, as otherwise each click would start another without end.
        t.dispatcher.onPump = [&] {
            if (!clicked) {
                clicked = true;
                second->Click();  // as the message loop would deliver it (also through the wait panel)
            }
        };
        first->Click();
        // The hook refers to locals that are destroyed before t, so it is removed once the click
        // is done.
        t.dispatcher.onPump = nullptr;
        EXPECT_TRUE(clicked) << c.first;
        EXPECT_TRUE(second->Down()) << c.first << " then " << c.second;
        EXPECT_EQ(t.form->VisiblePages(), c.page) << c.first << " then " << c.second;
        for (ui::TBmpButton* b : t.form->PageButtons()) {
            EXPECT_EQ(b->CaptionColor(), b == second ? ui::kDarkTextColor : ui::kWhite)
                << c.first << " then " << c.second << " / " << b->Name();
        }
        // The selectors hidden during either switch are shown again.
        for (ui::TComboBox* box : {t.form->ElComboBoxCPUMain, t.form->ElComboBoxCPUSide,
                                   t.form->ElComboBoxDrivesSelected, t.form->ElComboBoxGPUSelected}) {
            // The outer switch continues after the inner one has finished, and neither may leave a
            // selector hidden.
            EXPECT_TRUE(box->Visible()) << c.first << " then " << c.second << " / " << box->Name();
        }
    }
}

// The exception leaves Click half-way through the switch. Whatever marks a switch as running must
// be released on that path too, or the RAM click would be taken for a nested one and its page
// would not be filled.
TEST(Navigation, ASwitchThatFailsDoesNotBlockLaterClicks) {
    FormMainTest t;
    t.dispatcher.onPump = [] { throw std::runtime_error("queued call failed"); };
    EXPECT_THROW(t.form->RzBmpButtonCPU->Click(), std::runtime_error);
    t.dispatcher.onPump = nullptr;
    t.form->calls.clear();
    t.Click(t.form->RzBmpButtonRAM);
    EXPECT_EQ(t.form->VisiblePages(), "RzPanelRAM");
    EXPECT_EQ(t.form->calls, (std::vector<std::string>{"FillRAMPage", "SetRAMChartTimeRange"}));
}

// The factory would build a new sampler on each call, so made counts how often it was asked. Three
// CPU visits and one RAM visit must share the first one. The last System visit leaves it
// suspended, so the RAM click has to resume it.
TEST(LoadSampler, CreatedOnceAndResumedOnEveryCpuOrRamVisit) {
    FormMainTest t;
    int made = 0;
    FakeSampler* sampler = nullptr;
    t.form->SysProcMonFactory = [&](app::TFormMain&) {
        ++made;
        sampler = new FakeSampler;
        return std::unique_ptr<app::ISampler>(sampler);
    };
    for (int i = 0; i < 3; ++i) {
        t.Click(t.form->RzBmpButtonCPU);
        sampler->suspended = true;  // its own handler suspends it when the pages are left
        t.Click(t.form->RzBmpButtonSystem);
    }
    t.Click(t.form->RzBmpButtonRAM);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(t.form->SysProcMon(), sampler);
    EXPECT_FALSE(sampler->suspended);
    // The interval handler reaches the window's handler.
    t.form->calls.clear();
    // Calls the handler directly, as the sampler would at the end of an interval.
    sampler->handler();
    EXPECT_EQ(t.form->calls, (std::vector<std::string>{"SysProcMonThreadInterval"}));
}

// Without a sampler there is nothing to resume, and both pages must still open.
TEST(LoadSampler, NoSamplerAvailableLeavesThePageWorking) {
    FormMainTest t;
    t.bundle.performance = nullptr;  // without the system's performance readings the factory makes none
    t.Click(t.form->RzBmpButtonCPU);
    t.Click(t.form->RzBmpButtonRAM);
    EXPECT_EQ(t.form->SysProcMon(), nullptr);
    EXPECT_EQ(t.form->VisiblePages(), "RzPanelRAM");
}

TEST(TitleBar, ButtonsAndDraggingReachTheHost) {
    FormMainTest t;
    t.Click(t.form->RzBmpButtonMinimize);
    EXPECT_EQ(t.host.minimizeCount, 1);
    t.Click(t.form->RzBmpButtonClose);
    EXPECT_EQ(t.host.terminateCount, 1);
    EXPECT_EQ(t.host.closeCount, 0);  // ending the application raises no close event

    // At y 40 this point is above the page buttons, which start at 70, and x 500 lies between the
    // logo's right edge at 228 and the minimize button at 898. Of the four presses, the two left
    // ones on background and logo start a drag.
    t.form->HandleMouseDown(ui::TMouseButton::Left, 500, 40);  // background between logo and buttons
    t.form->HandleMouseDown(ui::TMouseButton::Left, 20, 15);   // logo
    t.form->HandleMouseDown(ui::TMouseButton::Right, 500, 40);
    t.form->HandleMouseDown(ui::TMouseButton::Left, 100, 100);  // a page button does not drag
    EXPECT_EQ(t.host.dragCount, 2);
}

TEST(TitleBar, LanguageAndReportLinksChangeColourOnHover) {
    FormMainTest t;
    t.form->LabelReport->Show();
    // Takes the middle of a control in window coordinates, so the simulated mouse still hits it if
    // the label moves. For the report link, 808 to 948 and 698 to 715 give (878, 706).
    auto centre = [&](ui::TControl* c) {
        const ui::TRect r = c->AbsoluteRect();
        return std::pair{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    };
    const auto [lx, ly] = centre(t.form->LabelLanguage);
    const auto [rx, ry] = centre(t.form->LabelReport);
    t.form->HandleMouseMove(lx, ly);
    EXPECT_EQ(t.form->LabelLanguage->Font().color, ui::kAccentColor);
    // The two links use opposite colours: the language link turns from white to the accent colour
    // under the mouse, the report link from accent to white. Moving straight from one to the other
    // must restore the first.
    t.form->HandleMouseMove(rx, ry);
    EXPECT_EQ(t.form->LabelLanguage->Font().color, ui::kWhite);
    EXPECT_EQ(t.form->LabelReport->Font().color, ui::kWhite);
    // No other control receives the mouse here, so leaving the window has to reset the hovered
    // link by itself.
    t.form->HandleMouseLeave();
    EXPECT_EQ(t.form->LabelReport->Font().color, ui::kAccentColor);
}

}  // namespace
