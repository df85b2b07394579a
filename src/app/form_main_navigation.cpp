// Page switching and the life of the processor-load sampler.
#include "app/form_main.h"

namespace app {

void TFormMain::ShowPage(ui::TPanel* panel) {
    if (panel == nullptr) {
        return;
    }
    panel->Show();
    panel->BringToFront();
    if (panel != RzPanelWait) {
        RzPanelWait->Hide();
    }
    for (ui::TPanel* other : PagePanels()) {
        if (other != panel) {
            other->Hide();
        }
    }
    ProcessMessages();
}

void TFormMain::RzBmpButtonSystemClick(ui::TControl& sender) {
    for (ui::TBmpButton* button : PageButtons()) {
        button->SetCaptionColor(ui::kWhite);
    }
    auto* clicked = dynamic_cast<ui::TBmpButton*>(&sender);
    if (clicked != nullptr && clicked->Down()) {
        clicked->SetCaptionColor(ui::kDarkTextColor);
    }

    if (clicked == RzBmpButtonSystem) {
        ShowPage(RzPanelSystem);
        FillSystemPage();
    } else if (clicked == RzBmpButtonCPU) {
        // The selectors are hidden while the page comes to front so they do not flash over the old page.
        ElComboBoxCPUMain->Hide();
        ElComboBoxCPUSide->Hide();
        ProcessMessages();
        ShowPage(RzPanelCPU);
        ElComboBoxCPUMain->Show();
        ElComboBoxCPUSide->Show();
        ProcessMessages();
        FillCPUPage();
        SetCPUChartsTimeRange();
        StartLoadSampler();
    } else if (clicked == RzBmpButtonRAM) {
        ShowPage(RzPanelRAM);
        FillRAMPage();
        SetRAMChartTimeRange();
        StartLoadSampler();
    } else if (clicked == RzBmpButtonDrives) {
        // The drive scan takes a while; the wait panel stays in front until it is done.
        ShowPage(RzPanelWait);
        FillDrivesList();
        ElComboBoxDrivesSelected->Hide();
        ProcessMessages();
        ShowPage(RzPanelDrives);
        ElComboBoxDrivesSelected->Show();
        ProcessMessages();
    } else if (clicked == RzBmpButtonGPU) {
        ElComboBoxGPUSelected->Hide();
        ProcessMessages();
        ShowPage(RzPanelGPU);
        FillGPUList();
        ElComboBoxGPUSelected->Show();
        ProcessMessages();
    }
}

void TFormMain::StartLoadSampler() {
    if (!FSysProcMon) {
        if (SysProcMonFactory) {
            FSysProcMon = SysProcMonFactory(*this);
        }
        if (!FSysProcMon) {
            return;  // no sampler available: the charts keep their start line
        }
        FSysProcMon->SetOnInterval([this] { SysProcMonThreadInterval(); });
    }
    FSysProcMon->SetSuspended(false);
    FSysProcMon->SetThreadTexts(kMainThreadText);
}

void TFormMain::StopSampler(std::unique_ptr<ISampler>& thread) {
    if (!thread) {
        return;
    }
    try {
        thread->SetOnInterval(nullptr);
        thread->SetSuspended(true);
        thread->Terminate();
        if (!thread->WaitFor(kSamplerStopTimeoutMs)) {
            // Never kill a thread from outside (it may hold the heap or its lock): let it go instead.
            thread->Detach();
        }
        thread.reset();
    } catch (...) {
        // The remaining steps are skipped; the object stays so that a later stop can try again.
    }
}

}  // namespace app
