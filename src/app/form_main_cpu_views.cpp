// The CPU page's two view selectors (load or temperature) and the sensor library they start.
#include "app/form_main.h"

namespace app {

// The file name is appended to the folder without a separator, so the folder has to come with its
// trailing one. Returns whether the library could be loaded, without starting its monitor.
bool TFormMain::LoadSensorLibraryFromProgramFolder() {
    const std::string folder =
        platform_.modules != nullptr ? platform_.modules->ProgramFolder() : std::string();
    return SensorLibrary.LoadSensorLibrary(folder + std::string(sensors::BridgeMonitor::kLibraryName));
}

void TFormMain::ShowSensorLibraryError() {
    AdvMetroTaskDialogError->Instruction = Message(TMessage::SensorLibraryLoadFailed);
    AdvMetroTaskDialogError->Content = Message(TMessage::SensorLibraryNoReadings);
    AdvMetroTaskDialogError->Footer = Message(TMessage::SensorLibraryReinstall);
    AdvMetroTaskDialogError->Execute(Host());
}

// Shows one of two views and, for temperatures, makes sure the sensor library runs. The controls
// are switched before the question is asked, so a refusal has to switch them back. The panels may
// be null, as for the side selector, which has none.
void TFormMain::SwitchCPUView(ui::TComboBox* box, ui::TControl* loadChart, ui::TControl* loadPanel,
                              ui::TControl* temperatureChart, ui::TControl* temperaturePanel) {
    // Any index other than 1, also -1 for no choice, means the load view.
    const bool temperature = box->ItemIndex() == 1;
    loadChart->SetVisible(!temperature);
    if (loadPanel != nullptr) {
        loadPanel->SetVisible(!temperature);
    }
    temperatureChart->SetVisible(temperature);
    if (temperaturePanel != nullptr) {
        temperaturePanel->SetVisible(temperature);
    }
    if (!temperature) {
        return;
    }
    // Reading processor temperatures is asked for first; a library started for the GPU page asks again.
    const bool loaded = SensorLibrary.IsLoaded();
    // A running library of another variant is used as it is, without a question or a restart.
    if (loaded && SensorLibrary.GetSensorLibraryVariant() != 1) {
        return;
    }
    AdvMetroTaskDialogOKCancel->Instruction = Message(TMessage::SensorLibraryAsk);
    AdvMetroTaskDialogOKCancel->Content = Message(TMessage::SensorLibraryAskExplanation);
    AdvMetroTaskDialogOKCancel->Footer = Message(TMessage::SensorLibraryAskVirusScanners);
    if (AdvMetroTaskDialogOKCancel->Execute(Host()) != ui::kFirstCustomButtonId) {
        // The selector goes back to load first, so the repeated call takes the early return above
        // and cannot ask or repeat again.
        box->SetItemIndex(0);
        SwitchCPUView(box, loadChart, loadPanel, temperatureChart, temperaturePanel);
        return;
    }
    // The library stays loaded and only its monitor is restarted: closed first, then the variant
    // is set, then it is started with it.
    if (loaded) {
        SensorLibrary.CloseMonitor();
        SensorLibrary.SetSensorLibraryVariant(false);
        SensorLibrary.InitMonitor(AppDataDir);
        return;
    }
    if (LoadSensorLibraryFromProgramFolder()) {
        SensorLibrary.SetSensorLibraryVariant(false);
        SensorLibrary.InitMonitor(AppDataDir);
    } else {
        // The temperature view stays chosen, and empty.
        ShowSensorLibraryError();
    }
}

void TFormMain::ElComboBoxCPUMainChange(ui::TControl& /*sender*/) {
    SwitchCPUView(ElComboBoxCPUMain, ChartCPU, RzPanelCPUUsageCurrent, ChartCPUTemperature,
                  RzPanelCPUTemperatureCurrent);
}

void TFormMain::ElComboBoxCPUSideChange(ui::TControl& /*sender*/) {
    SwitchCPUView(ElComboBoxCPUSide, ChartCPUProcs, nullptr, ChartCPUProcsTemperature, nullptr);
}

}  // namespace app
