// Page switching and the life of the processor-load sampler.
#include "app/form_main.h"

#include <utility>

#include "core/log.h"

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
    ColorPageButtonCaptions(sender);
    if (switchingPage_) {
        // A switch in progress processes pending messages half-way; running this click inside it
        // would let the first switch bring its own page back over this one. It runs afterwards.
        pendingPageClick_ = &sender;
        return;
    }
    switchingPage_ = true;
    struct SwitchEnd {
        TFormMain& form;
        ~SwitchEnd() {
            form.switchingPage_ = false;
            form.pendingPageClick_ = nullptr;
        }
    } switchEnd{*this};
    SwitchPage(sender);
    // Only the last click made meanwhile counts: its button is the one down.
    while (ui::TControl* next = std::exchange(pendingPageClick_, nullptr)) {
        ColorPageButtonCaptions(*next);
        SwitchPage(*next);
    }
}

void TFormMain::ColorPageButtonCaptions(ui::TControl& sender) {
    for (ui::TBmpButton* button : PageButtons()) {
        button->SetCaptionColor(ui::kWhite);
    }
    auto* clicked = dynamic_cast<ui::TBmpButton*>(&sender);
    if (clicked != nullptr && clicked->Down()) {
        clicked->SetCaptionColor(ui::kDarkTextColor);
    }
}

void TFormMain::SwitchPage(ui::TControl& sender) {
    auto* clicked = dynamic_cast<ui::TBmpButton*>(&sender);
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
    // Taken out of the field first: the wait below runs queued calls, which may close the window
    // again and reach this function for the same thread.
    std::unique_ptr<ISampler> sampler = std::move(thread);
    try {
        sampler->SetOnInterval(nullptr);
        sampler->SetSuspended(true);
        sampler->Terminate();
        // The worker may be blocked handing its last interval to the main thread: keep running the
        // queued calls while waiting, in slices that add up to the limit.
        bool ended = false;
        for (unsigned waited = 0; !ended && waited < kSamplerStopTimeoutMs; waited += kSamplerStopSliceMs) {
            ended = sampler->WaitFor(kSamplerStopSliceMs);
            if (!ended) {
                // A queued call that fails must not cut the stop short: its error is only logged.
                try {
                    ProcessMessages();
                } catch (...) {
                    core::log::Swallowed("TFormMain: a queued call while stopping a sampler");
                }
            }
        }
        if (!ended) {
            // Never kill a thread from outside (it may hold the heap or its lock): let it go instead.
            sampler->Detach();
        }
        sampler.reset();
    } catch (...) {
        // The remaining steps are skipped; the object goes back so that a later stop can try again.
        core::log::Swallowed("Main window: stopping a sampler");
        if (!thread) {
            thread = std::move(sampler);
        }
    }
}

}  // namespace app
